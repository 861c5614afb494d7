/*
 * Opens an SMTP connection with libcurl, keeps it idle, closes it with a goodbye and turns
 * failures into Spanish text. pruebo_conexion_smtp parses the port, derives the protection from it
 * and calls Connect, which builds the address, configures a handle, runs it and stores it in
 * m_conexion only on success. That pointer is the whole connection state: releasing it sends QUIT
 * if needed and frees the handle. The functions that take a void* run the same address, set-up and
 * error steps on a handle the caller owns.
 */
#include "network/prueba_smtp.h"

#include "base/bitacora.h"
#include "network/peticion_http.h"

#include <QFile>
#include <QUrl>

#include <chrono>
#include <curl/curl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <string>

namespace dravolt {

namespace {

constexpr int kPuertoTlsImplicito = 465;

// call_once makes this callable from several threads: one runs curl_global_init and the others
// wait until it has finished. Connect calls it before curl_easy_init; the second call from
// ejecuto_smtp then does nothing.
void inicio_biblioteca()
{
    static std::once_flag una_vez;
    std::call_once(una_vez, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString texto_error(CURLcode codigo, const QString& servidor, const char* detalle, TlsSmtp tls)
{
    // The buffer stays empty when libcurl has nothing specific to say, so the generic text for the
    // code takes its place.
    const QString det = QString::fromUtf8(detalle && *detalle ? detalle : curl_easy_strerror(codigo)).trimmed();
    QString texto;
    switch (codigo) {
    case CURLE_COULDNT_RESOLVE_HOST:
        texto = QStringLiteral("No se encontró el servidor de correo %1").arg(servidor);
        break;
    case CURLE_COULDNT_CONNECT:
        texto = QStringLiteral("No se pudo conectar con el servidor de correo %1").arg(servidor);
        break;
    case CURLE_OPERATION_TIMEDOUT:
        texto = QStringLiteral("El servidor de correo %1 no respondió a tiempo").arg(servidor);
        break;
    case CURLE_USE_SSL_FAILED:
        texto = QStringLiteral("El servidor de correo %1 no acepta el cambio a conexión segura (STARTTLS)").arg(servidor);
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        texto = QStringLiteral("El certificado del servidor de correo %1 no es válido para esa dirección o no es de confianza")
                    .arg(servidor);
        break;
    case CURLE_SSL_CACERT_BADFILE:
        texto = QStringLiteral("No se pudo leer el archivo de certificados de confianza");
        break;
    case CURLE_SSL_CONNECT_ERROR:
        texto = QStringLiteral("No se pudo establecer una conexión segura (TLS 1.2 o superior) con el servidor de correo %1")
                    .arg(servidor);
        break;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        texto = QStringLiteral("El servidor de correo %1 cerró la conexión").arg(servidor);
        break;
    case CURLE_WEIRD_SERVER_REPLY:
        texto = tls == TlsSmtp::Implicito
                    ? QStringLiteral("El servidor de correo %1 no respondió como un servidor SMTP con conexión segura").arg(servidor)
                    : QStringLiteral("El servidor de correo %1 no respondió como un servidor SMTP").arg(servidor);
        break;
    default:
        texto = QStringLiteral("Error de comunicación con el servidor de correo %1").arg(servidor);
        break;
    }
    return det.isEmpty() ? texto : texto + QStringLiteral(" (") + det + QLatin1Char(')');
}

// While it lives, a write to a connection the server has closed (the TLS layer writes straight to
// the socket) fails with an error instead of ending the program with SIGPIPE.
class SinSigpipe {
public:
    // Blocks SIGPIPE for the calling thread only, so the object must be created and destroyed on
    // the thread that does the writing. The previous mask is kept, which lets these guards nest.
    SinSigpipe()
    {
        sigemptyset(&m_senal);
        sigaddset(&m_senal, SIGPIPE);
        sigset_t pendientes;
        sigpending(&pendientes);
        // Remembers a SIGPIPE that was already waiting, so that the destructor does not swallow a
        // signal this guard did not cause.
        m_pendiente_antes = sigismember(&pendientes, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_senal, &m_previa);
    }
    ~SinSigpipe()
    {
        // A SIGPIPE raised meanwhile has to be taken off the pending set before the old mask
        // returns; unblocking it first would deliver it and end the program. The zero time-out
        // makes sigtimedwait return at once.
        if (!m_pendiente_antes) {
            sigset_t pendientes;
            sigpending(&pendientes);
            if (sigismember(&pendientes, SIGPIPE) == 1) {
                const timespec cero{0, 0};
                sigtimedwait(&m_senal, nullptr, &cero);
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_previa, nullptr);
    }
    SinSigpipe(const SinSigpipe&) = delete;
    SinSigpipe& operator=(const SinSigpipe&) = delete;

private:
    sigset_t m_senal;
    sigset_t m_previa;
    bool m_pendiente_antes = false;
};

// Waits until the socket can be read (or written), at most `ms`.
void espero_socket(curl_socket_t s, bool escritura, int ms)
{
    // The result of poll is ignored because the callers simply retry and check their deadline
    // again. The clamp to 0 matters: time may run out between that check and this call, and a
    // negative time-out would make poll wait without limit.
    pollfd p{int(s), short(escritura ? POLLOUT : POLLIN), 0};
    ::poll(&p, 1, qMax(0, ms));
}

// QUIT and the server's answer to it, within `espera_ms`. The transfer library closes a connection
// made for the application to talk on without a goodbye, so the test says it itself.
void despido(CURL* c, int espera_ms)
{
    curl_socket_t s = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(c, CURLINFO_ACTIVESOCKET, &s) != CURLE_OK || s == CURL_SOCKET_BAD)
        return;
    using Reloj = std::chrono::steady_clock;
    // A single deadline covers both sending and reading, so a slow send leaves less time for the
    // answer.
    const auto limite = Reloj::now() + std::chrono::milliseconds(espera_ms);
    auto resta = [&] {
        return int(std::chrono::duration_cast<std::chrono::milliseconds>(limite - Reloj::now()).count());
    };
    static const char quit[] = "QUIT\r\n";
    size_t enviado = 0;
    // curl_easy_send may take only part of the bytes, or none (CURLE_AGAIN), so the loop goes on
    // from `enviado`. `sizeof quit - 1` is 6: the terminating NUL is not sent.
    while (enviado < sizeof quit - 1) {
        if (resta() <= 0)
            return;
        size_t n = 0;
        const CURLcode r = curl_easy_send(c, quit + enviado, sizeof quit - 1 - enviado, &n);
        if (r == CURLE_AGAIN) {
            espero_socket(s, true, resta());
            continue;
        }
        if (r != CURLE_OK)
            return;
        enviado += n;
    }
    std::string respuesta;
    // One complete line is enough, whatever its status code, since the connection is closed next
    // in either case. The answer may come in pieces, hence the accumulated string.
    while (respuesta.find("\r\n") == std::string::npos && resta() > 0) {
        char buf[256];
        size_t n = 0;
        const CURLcode r = curl_easy_recv(c, buf, sizeof buf, &n);
        if (r == CURLE_AGAIN) {
            espero_socket(s, false, resta());
            continue;
        }
        // CURLE_OK with 0 bytes means that the server has closed the connection; without this exit
        // the loop would spin until the deadline.
        if (r != CURLE_OK || n == 0)
            return;
        respuesta.append(buf, n);
    }
}

}  // namespace

TlsSmtp tls_smtp(bool validar_mail, int puerto)
{
    // Validation is decided first, so port 465 without it still gives a plain connection. With it,
    // 465 gives Implicito and 587, for example, Requerido.
    if (!validar_mail)
        return TlsSmtp::Ninguno;
    return puerto == kPuertoTlsImplicito ? TlsSmtp::Implicito : TlsSmtp::Requerido;
}

int leo_puerto_smtp(const QString& texto)
{
    bool ok = false;
    // toInt refuses the whole text if anything but a number remains: " 25 " gives 25, while "25a"
    // and an empty text raise, as do 0 and 65536.
    const int puerto = texto.trimmed().toInt(&ok);
    if (!ok || puerto < 1 || puerto > 65535)
        throw ErrorBase(QStringLiteral("\"%1\" no es un número de puerto válido (de 1 a 65535)").arg(texto));
    return puerto;
}

ErrorSmtp::ErrorSmtp(const QString& texto, int codigo) : ErrorBase(texto), m_codigo(codigo) {}

// Owns the CURL handle. `conectada` stays false until the connection has succeeded, so a failed
// attempt frees its handle without trying to say QUIT.
struct ClienteSmtp::Conexion {
    CURL* curl = nullptr;
    int espera_ms = 0;
    bool conectada = false;
    ~Conexion()
    {
        if (!curl)
            return;
        // Declared before the goodbye so that it also covers curl_easy_cleanup, which may still
        // write the TLS closing message.
        const SinSigpipe sin_sigpipe;
        if (conectada)
            despido(curl, espera_ms);
        curl_easy_cleanup(curl);
    }
};

ClienteSmtp::ClienteSmtp() = default;

ClienteSmtp::~ClienteSmtp()
{
    Disconnect();
}

bool ClienteSmtp::Connected() const
{
    return m_conexion != nullptr;
}

void ClienteSmtp::Disconnect()
{
    m_conexion.reset();
}

QByteArray url_smtp(const QString& Host, int Port, TlsSmtp tls)
{
    const QString host = Host.trimmed();
    QUrl url;
    url.setScheme(tls == TlsSmtp::Implicito ? QStringLiteral("smtps") : QStringLiteral("smtp"));
    url.setHost(host, QUrl::StrictMode);
    url.setPort(Port);
    if (host.isEmpty())
        throw ErrorBase(QStringLiteral("Falta el servidor de correo (Host)"));
    if (!url.isValid() || url.host().isEmpty() || Port < 1 || Port > 65535)
        throw ErrorBase(QStringLiteral("\"%1\" no es un nombre ni una dirección de servidor válidos").arg(Host));
    return url.toEncoded();
}

void configuro_conexion_smtp(void* curl, const QByteArray& url, TlsSmtp tls, long espera_ms, char* detalle)
{
    CURL* c = static_cast<CURL*>(curl);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_PROXY, "");                 // straight to the server
    // Keeps libcurl from using signals for its time-outs, as a program with threads needs. It also
    // stops libcurl from ignoring SIGPIPE itself, which is why transfers run under SinSigpipe.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // libcurl keeps this pointer instead of copying the text, so the buffer must outlive its use
    // by the handle or be detached, as Connect does.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detalle);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, espera_ms);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, espera_ms);
    // Each answer of the server, the one to QUIT included, waits no longer than that.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long((espera_ms + 999) / 1000));

    // CURLUSESSL_ALL makes the transfer fail when STARTTLS is not available, instead of going on
    // in plain text. Implicito needs nothing here, because the smtps scheme already starts TLS.
    curl_easy_setopt(c, CURLOPT_USE_SSL, tls == TlsSmtp::Requerido ? long(CURLUSESSL_ALL) : long(CURLUSESSL_NONE));
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = QFile::encodeName(archivo_ca_adicional());
    if (!ca.isEmpty()) {
        // CAINFO takes the place of libcurl's default certificate file, so the built-in
        // certificate directory, if there is one, is set again beside it.
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
        if (const char* sistema = curl_version_info(CURLVERSION_NOW)->capath)
            curl_easy_setopt(c, CURLOPT_CAPATH, sistema);
    }
}

int ejecuto_smtp(void* curl)
{
    inicio_biblioteca();
    const SinSigpipe sin_sigpipe;
    return int(curl_easy_perform(static_cast<CURL*>(curl)));
}

QString texto_error_smtp(int codigo, const QString& servidor, const char* detalle, TlsSmtp tls)
{
    return texto_error(CURLcode(codigo), servidor, detalle, tls);
}

void ClienteSmtp::Connect()
{
    // The old connection goes first, so after a failed Connect the client is disconnected even if
    // it was connected before.
    Disconnect();
    const QByteArray direccion = url_smtp(Host, Port, UseTLS);
    const QString servidor = Host.trimmed() + QLatin1Char(':') + QString::number(Port);

    inicio_biblioteca();
    auto conexion = std::make_unique<Conexion>();
    conexion->curl = curl_easy_init();
    if (!conexion->curl)
        throw ErrorSmtp(QStringLiteral("No se pudo preparar la comunicación"), CURLE_FAILED_INIT);
    CURL* c = conexion->curl;
    char detalle[CURL_ERROR_SIZE] = {0};
    // At least 1 ms, because libcurl reads 0 as no total limit and as its own long default for
    // connecting.
    const long espera = long(qMax(1, Timeout));
    configuro_conexion_smtp(c, direccion, UseTLS, espera, detalle);
    curl_easy_setopt(c, CURLOPT_CONNECT_ONLY, 1L);          // greeting, EHLO and TLS; no login

    const CURLcode r = CURLcode(ejecuto_smtp(c));
    // Must come before the throw as well: `detalle` is destroyed before `conexion`, whose cleanup
    // still uses the handle.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);      // `detalle` ends with this call
    if (r != CURLE_OK) {
        const QString texto = texto_error(r, servidor, detalle, UseTLS);
        qCWarning(lcGeneral).noquote() << "Prueba SMTP sin conexión:" << texto;
        throw ErrorSmtp(texto, int(r));
    }
    conexion->conectada = true;
    conexion->espera_ms = int(espera);
    m_conexion = std::move(conexion);
}

QStringList pruebo_conexion_smtp(const QString& host, const QString& puerto, bool validar_mail, int espera_ms)
{
    QStringList mensajes;
    ClienteSmtp EnvioMail;
    try {
        EnvioMail.Host = host;
        // The port is parsed before the protection is chosen, since that depends on it. A bad port
        // raises here, and nothing is sent to the network.
        EnvioMail.Port = leo_puerto_smtp(puerto);
        EnvioMail.UseTLS = tls_smtp(validar_mail, EnvioMail.Port);
        EnvioMail.Timeout = espera_ms;
        EnvioMail.Connect();
    } catch (const ErrorBase& e) {
        mensajes << QStringLiteral("Error : ") + e.texto();
    }
    // Asked outside the try block so that the final verdict follows an error too: a bad port gives
    // its "Error : " line and then "NO Conectado".
    if (EnvioMail.Connected()) {
        EnvioMail.Disconnect();
        mensajes << QStringLiteral("Conectado ok");
    } else {
        mensajes << QStringLiteral("NO Conectado");
    }
    return mensajes;
}

}  // namespace dravolt
