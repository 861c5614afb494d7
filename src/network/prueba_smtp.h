#pragma once
// The SMTP connection test of the configuration dialog: it connects to the mail server with the
// values on screen, saved or not, and tells whether the connection was made. It only connects
// (with the switch to TLS when mail validation is asked for): it neither logs in nor sends mail,
// so no user name or password ever travels.
//
// With validation, TLS 1.2 or later is required and the server's certificate and host name are
// verified against the system's certificate store plus the optional certificate file of the
// machine setting ARCHIVO_CA_HTTPS; on port 465 TLS starts with the connection, on any other
// port the server must accept the switch to TLS (STARTTLS) or the connection fails. Without
// validation the connection is plain. Every attempt has a short time-out, also for the goodbye
// to the server. Nothing secret is logged.

#include "base/errores.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace dravolt {

// How the connection is protected.
enum class TlsSmtp {
    Ninguno,        // plain connection
    Implicito,      // TLS from the first byte (port 465)
    Requerido,      // plain greeting, then the switch to TLS, which the server must accept
};

// The protection of the test: none without validation; implicit TLS on port 465, otherwise TLS
// required after connecting.
TlsSmtp tls_smtp(bool validar_mail, int puerto);

// A port as typed: an integer from 1 to 65535 (blanks around it allowed). Raises ErrorBase with
// a Spanish message naming the text otherwise.
int leo_puerto_smtp(const QString& texto);

// A failed connection: the Spanish text says what happened (no connection, no answer in time,
// no TLS offered, a certificate refused ...), with the transfer library's detail in brackets.
class ErrorSmtp : public ErrorBase {
public:
    ErrorSmtp(const QString& texto, int codigo);
    int codigo() const { return m_codigo; }     // the transfer library's error number

private:
    int m_codigo;
};

// ---- Shared with the mail sender ----

// The server's address for the transfer library (smtps:// for implicit TLS, else smtp://).
// Raises ErrorBase for an empty host, a text that is not a host name or address, or a bad port.
QByteArray url_smtp(const QString& host, int puerto, TlsSmtp tls);
// Sets on a transfer handle (a CURL*) the address, the time-outs of every step and the rules of
// the protection: TLS 1.2 or later with certificate and host name verified; STARTTLS required
// for TlsSmtp::Requerido. `detalle` (CURL_ERROR_SIZE bytes) receives the library's detail.
void configuro_conexion_smtp(void* curl, const QByteArray& url, TlsSmtp tls, long espera_ms, char* detalle);
// Runs the transfer (without SIGPIPE); the library's result code.
int ejecuto_smtp(void* curl);
// The Spanish text of a failed transfer, with the library's detail in brackets.
QString texto_error_smtp(int codigo, const QString& servidor, const char* detalle, TlsSmtp tls);

// The SMTP client of the test (one connection at a time).
class ClienteSmtp {
public:
    ClienteSmtp();
    ~ClienteSmtp();                             // disconnects
    ClienteSmtp(const ClienteSmtp&) = delete;
    ClienteSmtp& operator=(const ClienteSmtp&) = delete;

    QString Host;
    int Port = 25;
    TlsSmtp UseTLS = TlsSmtp::Ninguno;
    int Timeout = 10000;                        // ms, for the whole connection and each answer

    // Connects: the server's greeting, EHLO, and the TLS step the protection asks for. Raises
    // ErrorBase for a host that is not a host name or address, ErrorSmtp for a failed connection.
    void Connect();
    bool Connected() const;
    // Says goodbye (QUIT) and closes; nothing when not connected.
    void Disconnect();

private:
    struct Conexion;
    std::unique_ptr<Conexion> m_conexion;
};

// What the test shows, in order, for the texts on screen: after an error "Error : " and its
// message, then "Conectado ok" when the connection was made (and closed again) or "NO Conectado"
// otherwise.
QStringList pruebo_conexion_smtp(const QString& host, const QString& puerto, bool validar_mail,
                                 int espera_ms = 10000);

}  // namespace dravolt
