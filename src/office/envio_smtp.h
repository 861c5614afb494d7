#pragma once
// Mail sent straight by SMTP with the program's mail settings: a UTF-8 text part in
// quoted-printable and each attachment in Base64 under its file name.
//
// With "Validar E-Mail" the connection follows the configuration dialog's test: TLS 1.2 or later
// with certificate and host name verified, implicit on port 465, STARTTLS required elsewhere;
// then the user name and password log in. Without it the connection is plain and no user name
// or password travels. The blind copy goes only into the envelope. Two connection tries; every
// step has a time-out.

#include "network/prueba_smtp.h"

#include <QString>
#include <QStringList>

namespace dravolt {

class config;

struct DatosSmtp {
    QString host;
    QString puerto;             // as stored: checked with leo_puerto_smtp
    QString usuario;
    QString clave;              // never logged nor shown
    QString remitente;          // the sender's address (the user name when empty)
    QString nombre_remitente;
    QString cco;                // blind copy, envelope only
    bool validar = false;
    int espera_ms = 20000;
};

// The mail settings of the program's configuration (HOST, PORT, USER, SMTP_PASSWD, REMITENTE,
// NOMBRE_REMITENTE, COPIA, VALIDAR_MAIL). With no REMITENTE the sender is `casilla_cuenta`, the
// address of the account the clerk chose to send from.
DatosSmtp datos_smtp_configurados(const config& ajustes, const QString& casilla_cuenta = QString());

// The message of a send whose sender address is known nowhere.
QString mensaje_falta_remitente();

struct MensajeSmtp {
    QStringList para;
    QStringList cc;
    QString asunto;
    QString cuerpo;
    QStringList adjuntos;       // full paths
};

// Sends the message; false with the reason in `error` (Spanish).
bool envio_smtp(const DatosSmtp& datos, const MensajeSmtp& m, QString* error);

// The same with the protection given instead of the one of the settings and port (tests run
// their TLS peers on other ports than 465).
bool envio_smtp_con_tls(const DatosSmtp& datos, const MensajeSmtp& m, TlsSmtp tls, QString* error);

// A header value in RFC 2047 (UTF-8, Base64) when it is not plain ASCII; line breaks removed.
QByteArray encabezado_rfc2047(const QString& valor);

}  // namespace dravolt
