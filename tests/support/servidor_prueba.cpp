/*
 * Provides two loopback servers for HTTP tests and resets settings that steer the program's
 * requests. In ServidorPrueba, routes go in through get, post and put, which wrap the handler so
 * that the request is recorded before it is answered; arranco then binds a port and listens on a
 * separate thread, and the mutex guards the recorded list between server and test. ServidorCrudo
 * instead serves a single connection over a plain socket and keeps the header text as it arrived.
 */
#include "support/servidor_prueba.h"

#include "base/ajustes.h"
#include "network/peticion_http.h"
#include "network/servidor_central.h"
#include "platform/registro.h"
#include "support/espera_prueba.h"

#include <QDir>
#include <QFile>


#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace dravolt::pruebas {

std::string PedidoRecibido::valor(const std::string& encabezado) const
{
    const auto it = encabezados.find(encabezado);
    return it == encabezados.end() ? std::string() : it->second;
}

ServidorPrueba::ServidorPrueba() : m_srv(std::make_unique<httplib::Server>()) {}

ServidorPrueba::ServidorPrueba(const QString& certificado, const QString& clave)
    : m_srv(std::make_unique<httplib::SSLServer>(QFile::encodeName(certificado).constData(),
                                                 QFile::encodeName(clave).constData())),
      m_seguro(true)
{
}

ServidorPrueba::~ServidorPrueba()
{
    // Set before the join so that a handler waiting in espero leaves early; otherwise stopping
    // would last as long as its wait.
    m_parando = true;
    if (m_hilo.joinable()) {
        m_srv->stop();
        m_hilo.join();
    }
}

httplib::Server::Handler ServidorPrueba::registro(httplib::Server::Handler h)
{
    return [this, h](const httplib::Request& req, httplib::Response& res) {
        {
            // The lock covers only the recording. The handler runs outside it, so one that waits
            // does not block the test's reads, and one that calls pedidos() does not deadlock.
            std::lock_guard<std::mutex> l(m_mutex);
            m_pedidos.push_back({req.method, req.path, req.target, req.headers, req.body, req.params, req.files});
        }
        h(req, res);
    };
}

void ServidorPrueba::get(const std::string& patron, httplib::Server::Handler h)
{
    m_srv->Get(patron, registro(std::move(h)));
}

void ServidorPrueba::post(const std::string& patron, httplib::Server::Handler h)
{
    m_srv->Post(patron, registro(std::move(h)));
}

void ServidorPrueba::put(const std::string& patron, httplib::Server::Handler h)
{
    m_srv->Put(patron, registro(std::move(h)));
}

void ServidorPrueba::arranco()
{
    m_srv->set_read_timeout(5, 0);
    m_srv->set_write_timeout(5, 0);
    // Binding happens before the thread starts, so base() has the real port once this returns. On
    // failure no thread exists and the destructor has nothing to stop.
    m_puerto = m_srv->bind_to_any_port("127.0.0.1");
    if (m_puerto <= 0)
        return;
    m_hilo = std::thread([this] { m_srv->listen_after_bind(); });
    // Stopping a server that has not started listening yet would not stop it.
    if (!espero_que([this] { return m_srv->is_running(); }))
        ADD_FAILURE() << "waited " << kLimiteEspera / 1000 << " s for the test server to listen on port " << m_puerto;
}

QString ServidorPrueba::base() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_seguro ? QStringLiteral("https") : QStringLiteral("http")).arg(m_puerto);
}

std::vector<PedidoRecibido> ServidorPrueba::pedidos() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_pedidos;
}

size_t ServidorPrueba::cantidad_pedidos() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_pedidos.size();
}

void ServidorPrueba::espero(int ms) const
{
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Sleeps in 20 ms slices to notice a shutdown; a wait of 50 ms thus ends after about 60.
    while (!m_parando && std::chrono::steady_clock::now() < fin)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

ServidorCrudo::ServidorCrudo()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof dir;
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0
        || ::listen(m_socket, 1) != 0 || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&dir), &largo) != 0)
        return;
    m_puerto = ntohs(dir.sin_port);
    m_hilo = std::thread([this] {
        // The wait is limited to 5000 ms, so the join in cabecera() or the destructor does not
        // hang when no client connects.
        pollfd espera{m_socket, POLLIN, 0};
        if (::poll(&espera, 1, 5000) != 1)
            return;
        const int c = ::accept(m_socket, nullptr, nullptr);
        if (c < 0)
            return;
        std::string leido;
        char buf[4096];
        pollfd datos{c, POLLIN, 0};
        // The header can arrive in several reads, so reading goes on until its closing blank line.
        while (leido.find("\r\n\r\n") == std::string::npos && ::poll(&datos, 1, 5000) == 1) {
            const ssize_t n = ::read(c, buf, sizeof buf);
            if (n <= 0)
                break;
            leido.append(buf, size_t(n));
        }
        const char respuesta[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        (void)!::write(c, respuesta, sizeof respuesta - 1);
        ::close(c);
        std::lock_guard<std::mutex> l(m_mutex);
        // Adding 2 keeps the line end of the last header and drops the blank line: "GET /
        // HTTP/1.1\r\n\r\n" is stored as "GET / HTTP/1.1\r\n".
        m_cabecera = leido.substr(0, leido.find("\r\n\r\n") + 2);
    });
}

ServidorCrudo::~ServidorCrudo()
{
    if (m_hilo.joinable())
        m_hilo.join();
    if (m_socket >= 0)
        ::close(m_socket);
}

std::string ServidorCrudo::cabecera()
{
    // Joining waits until the thread has finished with its connection, so call this once the
    // client has sent its request. Later calls return the stored text at once.
    if (m_hilo.joinable())
        m_hilo.join();
    std::lock_guard<std::mutex> l(m_mutex);
    return m_cabecera;
}

void limpio_ajustes_http()
{
    for (const char* v : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        qunsetenv(v);
    Registro(Colmena::Usuario).borro_clave(QLatin1String(CLAVE_PROXY));
    fijo_ajuste_maquina(VALOR_ARCHIVO_CA, QString());
    fijo_ajuste_maquina(VALOR_SERVIDOR_CENTRAL, QString());
}

void fijo_ajuste_maquina(const char* nombre, const QString& valor)
{
    Registro maquina(Colmena::Maquina);
    // Empty text removes the value, which is how limpio_ajustes_http clears the machine settings;
    // an empty text cannot be stored through here.
    if (valor.isEmpty())
        maquina.borro_valor(clave_programa(), QLatin1String(nombre));
    else
        maquina.grabo_texto(clave_programa(), QLatin1String(nombre), valor);
}


}  // namespace dravolt::pruebas
