#pragma once
// The user's side of the certificate store: the dialog that asks a certificate's password
// (typed hidden, never kept beyond the run), and the import of a PKCS#12 file with its result
// told in a message box, from the representative form or from the command line.

#include "platform/almacen_certificados.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace dravolt {

// Asks a password in a dialog "Certificado" with the text hidden; nothing when cancelled.
std::optional<QString> pido_clave_certificado(const QString& pregunta, QWidget* padre = nullptr);
// The same as the store's password question.
PidoClaveCertificado pido_clave_con_dialogo(QWidget* padre = nullptr);

// Imports the file into the store, asking its password with `pido_clave` (the dialog when
// empty); then "Certificado importado: " + its common name in the information box, or the
// reason in the error box (nothing when the user cancelled). True when it was imported.
bool importo_certificado(const QString& archivo, QWidget* padre = nullptr, const PidoClaveCertificado& pido_clave = {});

// The command-line switch "/CERTIFICADO=<file>": -1 when the arguments do not hold it;
// otherwise the file is imported as above and the program's exit code returned (0 imported,
// 1 not).
int importo_certificado_por_argumentos(const QStringList& argumentos, const PidoClaveCertificado& pido_clave = {});

}  // namespace dravolt
