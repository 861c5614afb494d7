#pragma once
// The two independent verifiers of the program's XML signatures: the xmlsec1 command (Debian
// package xmlsec1) and xml-crypto under Node.js (tests/support/verificador_xml, installed by
// scripts/install-deps with `npm ci`). Each checks the last child of the document element.

#include <QString>

namespace dravolt::pruebas {

struct Veredicto {
    bool valida = false;
    QString salida;     // what the verifier wrote, for failure messages
};

// xmlsec1 --verify with the trusted CA file (PEM), only URI="" references, the node
// "/*/*[last()]".
Veredicto verifico_con_xmlsec1(const QString& texto, const QString& archivo_ca);
// xml-crypto, with the signer's certificate given as PEM bytes.
Veredicto verifico_con_xmlcrypto(const QString& texto, const QByteArray& certificado_pem);

}  // namespace dravolt::pruebas
