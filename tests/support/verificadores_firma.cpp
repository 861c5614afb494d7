/*
 * Each verifier writes its input to a temporary directory, runs an external command on it and
 * turns the way the process ended into a Veredicto. The directory is local to the verifier, so its
 * files last until corro() has finished waiting.
 */
#include "support/verificadores_firma.h"

#include "support/espera_prueba.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace dravolt::pruebas {

namespace {

Veredicto corro(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    // Error output joins standard output, so salida holds both.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    Veredicto v;
    if (!p.waitForStarted(kLimiteEspera)) {
        v.salida = programa + QStringLiteral(" no se pudo ejecutar (¿corrió scripts/install-deps?)");
        return v;
    }
    p.waitForFinished(kLimiteEspera);
    v.salida = QString::fromUtf8(p.readAll());
    // Both conditions are needed: the exit code means nothing after a crash.
    v.valida = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return v;
}

QString escribo(const QTemporaryDir& d, const QString& nombre, const QByteArray& datos)
{
    const QString ruta = d.filePath(nombre);
    // The local QFile closes on return, flushing the data before the verifier opens the path.
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(datos);
    return ruta;
}

}  // namespace

Veredicto verifico_con_xmlsec1(const QString& texto, const QString& archivo_ca)
{
    QTemporaryDir d;
    const QString doc = escribo(d, QStringLiteral("firmado.xml"), texto.toUtf8());
    // In a document shaped as root(a, b), the XPath selects b, the root's last child element.
    return corro(QStringLiteral("xmlsec1"),
                 {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), archivo_ca,
                  QStringLiteral("--enabled-reference-uris"), QStringLiteral("empty"), QStringLiteral("--node-xpath"),
                  QStringLiteral("/*/*[last()]"), doc});
}

Veredicto verifico_con_xmlcrypto(const QString& texto, const QByteArray& certificado_pem)
{
    QTemporaryDir d;
    const QString doc = escribo(d, QStringLiteral("firmado.xml"), texto.toUtf8());
    const QString pem = escribo(d, QStringLiteral("firmante.pem"), certificado_pem);
    const QString guion = QStringLiteral(DRAVOLT_SOURCE_DIR "/tests/support/verificador_xml/verifico.js");
    // Checked beforehand so that a missing package gives a clear message instead of Node's module
    // error.
    if (!QFile::exists(QStringLiteral(DRAVOLT_SOURCE_DIR "/tests/support/verificador_xml/node_modules/xml-crypto")))
        return {false, QStringLiteral("xml-crypto no está instalado: correr scripts/install-deps")};
    return corro(QStringLiteral("node"), {guion, doc, pem});
}

}  // namespace dravolt::pruebas
