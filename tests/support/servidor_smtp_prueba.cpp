/*
 * One server thread accepts clients one after another and takes each through a scripted SMTP
 * dialogue chosen by the configured mode. sirvo() polls the listening socket and hands each client
 * to atiendo(), which owns the connection through a Canal: that object hides whether bytes travel
 * in clear or through TLS, so the dialogue code stays the same after a handshake. The stop flag is
 * checked between waits, and the destructor sets it before joining the thread. Recorded commands
 * and TLS versions are shared with the test's thread under m_mutex, while the counters are atomic.
 */
#include "support/servidor_smtp_prueba.h"

#include "base/ajustes.h"
#include "network/peticion_http.h"
#include "platform/registro.h"

#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace dravolt::pruebas {

namespace {

// Serves both as the listen backlog and as the total of clients accepted in the server's life:
// after the fourth, sirvo() ends.
constexpr int kMaximoConexiones = 4;
constexpr int kEsperaMs = 5000;            // the longest a connection is served

using Reloj = std::chrono::steady_clock;

// One connection, plain or (after the handshake) through TLS.
class Canal {
public:
    Canal(int socket, const std::atomic<bool>& parando) : m_socket(socket), m_parando(parando)
    {
        // One deadline covers the whole connection; receiving a line does not renew it.
        m_limite = Reloj::now() + std::chrono::milliseconds(kEsperaMs);
    }
    ~Canal()
    {
        // The order matters: SSL_shutdown still writes its closing alert to the socket, so the
        // descriptor is closed last.
        if (m_ssl) {
            SSL_shutdown(m_ssl);
            SSL_free(m_ssl);
        }
        if (m_ctx)
            SSL_CTX_free(m_ctx);
        ::close(m_socket);
    }

    bool vivo() const { return !m_parando && Reloj::now() < m_limite; }
    bool seguro() const { return m_ssl != nullptr; }
    std::string version() const { return m_ssl ? SSL_get_version(m_ssl) : std::string(); }

    bool escribo(const std::string& s)
    {
        if (m_ssl)
            return SSL_write(m_ssl, s.data(), int(s.size())) == int(s.size());
        // MSG_NOSIGNAL turns a write to a departed client into an error instead of SIGPIPE; the
        // TLS branch relies on the mask set in sirvo().
        return ::send(m_socket, s.data(), s.size(), MSG_NOSIGNAL) == ssize_t(s.size());
    }

    // The next line without its end; false when the client is gone or time is up.
    bool leo_linea(std::string& linea)
    {
        for (;;) {
            // Searches what is already buffered before reading more: if "EHLO a\r\nQUIT\r\n"
            // arrives in one read, this call yields "EHLO a" and the next yields "QUIT" without
            // touching the socket.
            const size_t fin = m_pendiente.find("\r\n");
            if (fin != std::string::npos) {
                linea = m_pendiente.substr(0, fin);
                m_pendiente.erase(0, fin + 2);
                return true;
            }
            char buf[1024];
            const int n = leo(buf, sizeof buf);
            if (n <= 0)
                return false;
            m_pendiente.append(buf, size_t(n));
        }
    }

    // Waits until the client closes (or time is up), discarding what it sends.
    void espero_cierre()
    {
        char buf[256];
        while (leo(buf, sizeof buf) > 0) {
        }
    }

    bool inicio_tls(const OpcionesSmtp& o)
    {
        m_ctx = SSL_CTX_new(TLS_server_method());
        if (!m_ctx)
            return false;
        if (o.version_tls_maxima > 0) {
            // Higher security levels can make OpenSSL refuse the old protocol versions that a low
            // maximum asks for, so the level drops to 0 along with the minimum.
            SSL_CTX_set_security_level(m_ctx, 0);
            SSL_CTX_set_min_proto_version(m_ctx, TLS1_VERSION);
            SSL_CTX_set_max_proto_version(m_ctx, o.version_tls_maxima);
        }
        const QByteArray cert = QFile::encodeName(o.certificado);
        const QByteArray clave = QFile::encodeName(o.clave);
        if (SSL_CTX_use_certificate_file(m_ctx, cert.constData(), SSL_FILETYPE_PEM) != 1
            || SSL_CTX_use_PrivateKey_file(m_ctx, clave.constData(), SSL_FILETYPE_PEM) != 1)
            return false;
        m_ssl = SSL_new(m_ctx);
        SSL_set_fd(m_ssl, m_socket);
        while (vivo()) {
            const int r = SSL_accept(m_ssl);
            if (r == 1)
                return m_pendiente.empty();   // nothing may arrive in clear after STARTTLS
            const int e = SSL_get_error(m_ssl, r);
            if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE)
                break;
            espero_datos();
        }
        // Clearing the pointer keeps seguro() false and stops the destructor from freeing the
        // session twice; the context is left for the destructor.
        SSL_free(m_ssl);
        m_ssl = nullptr;
        return false;
    }

private:
    bool espero_datos()
    {
        pollfd p{m_socket, POLLIN, 0};
        // Short 50 ms slices let the callers' loops notice the stop flag or the deadline soon.
        return ::poll(&p, 1, 50) == 1;
    }

    int leo(char* buf, int n)
    {
        while (vivo()) {
            if (m_ssl) {
                const int r = SSL_read(m_ssl, buf, n);
                if (r > 0)
                    return r;
                const int e = SSL_get_error(m_ssl, r);
                if (e != SSL_ERROR_WANT_READ)
                    return 0;
                espero_datos();
                continue;
            }
            // Polling first keeps a plain recv from blocking past the deadline when the client is
            // silent.
            if (!espero_datos())
                continue;
            const ssize_t r = ::recv(m_socket, buf, size_t(n), 0);
            // An orderly close and a receive error both become 0, which leo_linea() reports as
            // false.
            return r > 0 ? int(r) : 0;
        }
        return 0;
    }

    int m_socket;
    // Refers to the server's own flag, which outlives the Canal because the destructor joins the
    // thread first.
    const std::atomic<bool>& m_parando;
    Reloj::time_point m_limite;
    // Bytes received but not yet returned as a line.
    std::string m_pendiente;
    SSL_CTX* m_ctx = nullptr;
    SSL* m_ssl = nullptr;
};

std::string verbo(const std::string& linea)
{
    // "ehlo cliente" gives "EHLO"; with no space, find returns npos and the whole line is taken,
    // so "quit" gives "QUIT".
    std::string v = linea.substr(0, linea.find(' '));
    for (char& c : v)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return v;
}

}  // namespace

ServidorSmtpPrueba::ServidorSmtpPrueba(ModoSmtp modo) : ServidorSmtpPrueba(OpcionesSmtp{modo, {}, {}, true, 0}) {}

ServidorSmtpPrueba::ServidorSmtpPrueba(const OpcionesSmtp& opciones) : m_opciones(opciones)
{
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so the system picks a free one at bind and getsockname reads it back.
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof dir;
    // If a step fails, the port remains -1 and no thread starts.
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0
        || ::listen(m_socket, kMaximoConexiones) != 0
        || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&dir), &largo) != 0)
        return;
    m_puerto = ntohs(dir.sin_port);
    m_hilo = std::thread([this] { sirvo(); });
}

ServidorSmtpPrueba::~ServidorSmtpPrueba()
{
    m_parando = true;
    // The thread polls m_socket, so it must finish before the descriptor is closed.
    if (m_hilo.joinable())
        m_hilo.join();
    if (m_socket >= 0)
        ::close(m_socket);
}

std::vector<std::string> ServidorSmtpPrueba::comandos() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_comandos;
}

std::vector<std::string> ServidorSmtpPrueba::versiones_tls() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_versiones;
}

void ServidorSmtpPrueba::sirvo()
{
    // TLS writes go straight to the socket: a client that has gone must not end the test program.
    sigset_t senales;
    sigemptyset(&senales);
    sigaddset(&senales, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &senales, nullptr);
    while (!m_parando && m_conexiones < kMaximoConexiones) {
        pollfd espera{m_socket, POLLIN, 0};
        if (::poll(&espera, 1, 50) != 1)
            continue;
        const int cliente = ::accept(m_socket, nullptr, nullptr);
        if (cliente < 0)
            continue;
        ++m_conexiones;
        // Served on this same thread: another client waits in the listen queue until this one is
        // done.
        atiendo(cliente);
    }
}

void ServidorSmtpPrueba::atiendo(int cliente)
{
    Canal canal(cliente, m_parando);
    const ModoSmtp modo = m_opciones.modo;
    if (modo == ModoSmtp::CierraEnSeguida)
        return;
    if (modo == ModoSmtp::Mudo) {
        canal.espero_cierre();
        return;
    }
    auto anoto_tls = [&] {
        std::lock_guard<std::mutex> l(m_mutex);
        m_versiones.push_back(canal.version());
    };
    if (modo == ModoSmtp::TlsImplicito) {
        if (!canal.inicio_tls(m_opciones)) {
            ++m_fallos_tls;
            return;
        }
        anoto_tls();
    }
    if (!canal.escribo("220 prueba.local ESMTP listo\r\n"))
        return;
    std::string linea;
    while (canal.leo_linea(linea)) {
        {
            // Recorded before the answer goes out, so a test that has read the answer finds its
            // command in comandos().
            std::lock_guard<std::mutex> l(m_mutex);
            m_comandos.push_back(linea);
        }
        const std::string v = verbo(linea);
        // Worked out again for each line because the handshake changes it: once secured, EHLO
        // stops listing STARTTLS and a second STARTTLS gets 454.
        const bool ofrece_tls = modo == ModoSmtp::Starttls && m_opciones.anuncio_starttls && !canal.seguro();
        if (v == "EHLO") {
            // A hyphen after the code announces more lines; a space marks the last one.
            canal.escribo(ofrece_tls ? "250-prueba.local\r\n250-8BITMIME\r\n250 STARTTLS\r\n"
                                     : "250-prueba.local\r\n250 8BITMIME\r\n");
        } else if (v == "HELO") {
            canal.escribo("250 prueba.local\r\n");
        } else if (v == "STARTTLS" && ofrece_tls) {
            // This answer must leave in clear, before the handshake, since the client waits for it
            // to start TLS.
            canal.escribo("220 listo para TLS\r\n");
            if (!canal.inicio_tls(m_opciones)) {
                ++m_fallos_tls;
                return;
            }
            anoto_tls();
        } else if (v == "STARTTLS") {
            canal.escribo("454 TLS no disponible\r\n");
        } else if (v == "QUIT") {
            canal.escribo("221 adios\r\n");
            return;
        } else {
            canal.escribo("502 comando no implementado\r\n");
        }
    }
}

void confio_en_certificado(const QString& archivo_pem)
{
    Registro maquina(Colmena::Maquina);
    if (archivo_pem.isEmpty())
        maquina.borro_valor(clave_programa(), QLatin1String(VALOR_ARCHIVO_CA));
    else
        maquina.grabo_texto(clave_programa(), QLatin1String(VALOR_ARCHIVO_CA), archivo_pem);
}

}  // namespace dravolt::pruebas
