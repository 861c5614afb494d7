#pragma once
// The one HTTP(S) request engine under the program's two HTTP clients (libcurl, synchronous).
//
// Every request:
// - speaks http or https only (no other scheme, also not after a redirect), and never goes from
//   https down to http on a redirect;
// - verifies the server's certificate and host name against the system's certificate store plus
//   the optional certificate file of the machine setting ARCHIVO_CA_HTTPS;
// - has a connection time-out and a time-out on a silent connection, and may have a total one;
// - sends its user and password (and an Authorization header) only to the host, port and scheme
//   it was addressed to: a redirect elsewhere goes without them.
// Nothing secret (passwords, Authorization values, headers, query strings) is written to the log.

#include "base/errores.h"

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace dravolt {

// Requests that fail, by server and path only.
Q_DECLARE_LOGGING_CATEGORY(lcHttp)

// A request that got no complete answer: no connection, a certificate refused, a time-out, an
// answer cut short. The text is Spanish and names the server, never a secret.
class ErrorHttp : public ErrorBase {
public:
    ErrorHttp(const QString& texto, int codigo);
    int codigo() const { return m_codigo; }   // the transfer library's error number

private:
    int m_codigo;
};

// Authentication kinds of a proxy, as stored in the registry value AUTENTICATION.
enum class AutenticacionProxy { Ninguna = 0, Basica = 1, Digest = 2, Ntlm = 3 };

struct ProxyHttp {
    QString host;                 // empty: no proxy
    int puerto = 0;               // 0 (or out of range): the default port of the proxy's scheme
    int autenticacion = 0;        // AutenticacionProxy; any other number sends no credentials
    QString usuario;
    QString clave;                // never logged
};

// The registry key of the proxy, HKEY_CURRENT_USER.
inline constexpr const char* CLAVE_PROXY = "Software\\Veltrasco\\Proxy";
// Machine setting (program key): a PEM file of certificates trusted besides the system's.
inline constexpr const char* VALOR_ARCHIVO_CA = "ARCHIVO_CA_HTTPS";

// The proxy of the user hive's Proxy key. The key is created when missing and each of its values
// HOST, PORT, AUTENTICATION, USER, PASS that does not exist is written with its default (empty
// or 0). A value stored with another type reads as empty or 0. Without a readable key: no proxy.
ProxyHttp leo_proxy_registro();

// The certificate file of the machine setting ARCHIVO_CA_HTTPS; empty when unset.
QString archivo_ca_adicional();

struct ParteFormulario {
    QByteArray nombre;            // the form field's name
    QByteArray datos;             // its content
    QString nombre_archivo;       // when not empty, sent as a file under this name
};

struct PeticionHttp {
    QByteArray metodo = "GET";    // GET, POST or PUT
    QString url;                  // whole, as the caller built it
    QByteArray cuerpo;            // POST and PUT
    QList<ParteFormulario> partes;   // when not empty: a multipart form instead of `cuerpo`
    // Extra headers in order. An empty value is sent as an empty header; a name of Content-Type
    // or User-Agent replaces the engine's own.
    QList<QPair<QString, QString>> encabezados;
    QString usuario;              // empty: no server authentication
    QString clave;
    // true: Basic credentials with the first request; false: the server's challenge (Basic,
    // Digest, NTLM, Negotiate) is answered.
    bool autenticacion_preventiva = false;
    // Unset: the system's proxy (the http_proxy, https_proxy and no_proxy environment);
    // set with an empty host: no proxy at all.
    std::optional<ProxyHttp> proxy;
    int espera_conexion_ms = 300000;      // to connect (TLS included)
    int espera_inactividad_ms = 300000;   // longest silence once the request is on its way
    int espera_total_ms = 0;              // the whole request; 0: no limit beyond the other two
    // The largest body accepted, in bytes; a longer answer ends the request as failed. 0: none.
    qint64 limite_cuerpo = 0;
    // Called on the request's thread as bytes arrive: received so far and announced (0: unknown).
    std::function<void(qint64 recibidos, qint64 total)> progreso;
};

struct RespuestaHttp {
    bool completa = false;        // a whole answer arrived (any status)
    int estado = 0;               // HTTP status of the last answer; 0 when none arrived
    QByteArray cuerpo;            // what arrived of its body (all of it when completa)
    QByteArray tipo_contenido;    // its Content-Type header
    int codigo_error = 0;         // the transfer library's error number when not completa
    QString error;                // Spanish text when not completa
};

// Runs the request and waits for it. Never raises: a failure is told by `completa` and `error`.
RespuestaHttp ejecuto_peticion(const PeticionHttp& peticion);

// The character set that a Content-Type header declares ("text/xml; charset=ISO-8859-1"), empty
// when it declares none.
QByteArray charset_declarado(const QByteArray& tipo_contenido);
// A body as text: in the declared character set when it declares one that is known; otherwise
// the encoding its byte-order mark names, else Windows-1252.
QString texto_segun_charset(const QByteArray& cuerpo, const QByteArray& tipo_contenido);
// Whether a body is well-formed text: a body with a byte-order mark is valid in the encoding the
// mark names, and no body holds a NUL character. Empty bodies are well-formed.
bool es_texto_bien_formado(const QByteArray& cuerpo);

// A text cut into lines at carriage return, line feed, or the pair; a line break at the end
// starts no further line, so an empty text has no lines.
QStringList lineas_de_texto(const QString& texto);

// "https://host:port/path", for messages and the log: no user information, no query.
QString url_para_mostrar(const QString& url);

}  // namespace dravolt
