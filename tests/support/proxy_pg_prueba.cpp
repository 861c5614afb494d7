/*
 * Copies TCP bytes between clients and a PostgreSQL server on the loopback address, and can break
 * one connection at its commit. One thread accepts clients and gives each of them its own thread,
 * which opens a server connection and copies both ways until a side closes or the destructor
 * raises the stop flag. The armed cut, the refusal flag and the counters are atomics, so a test
 * may change them while traffic flows; the mutex guards the list of threads. The last function
 * puts such a relay in front of an existing database and opens a second connection through it.
 */
#include "support/proxy_pg_prueba.h"

#include "database/dbobj.h"
#include "database/vtxquery.h"
#include "support/servidor_pg_propio.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace dravolt::pruebas {

namespace {

// The simple-query message COMMIT: 'Q', its length (4 + 7), the text and its NUL.
const QByteArray kCommit = QByteArray("Q\0\0\0\x0b" "COMMIT\0", 12);

// Returns a connected socket that the caller must close, or -1; a socket whose connect fails is
// closed here.
int conecto_servidor(int puerto)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(puerto));
    if (s >= 0 && ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
        return s;
    if (s >= 0)
        ::close(s);
    return -1;
}

bool envio_todo(int s, const char* datos, ssize_t n)
{
    // send may take fewer bytes than offered: with 10 bytes and a first send of 4, the next round
    // offers the remaining 6. MSG_NOSIGNAL turns a closed peer into an error return instead of a
    // SIGPIPE that would end the process.
    while (n > 0) {
        const ssize_t k = ::send(s, datos, static_cast<size_t>(n), MSG_NOSIGNAL);
        if (k <= 0)
            return false;
        datos += k;
        n -= k;
    }
    return true;
}

}  // namespace

ProxyPg::ProxyPg(int puerto_servidor) : m_puerto_servidor(puerto_servidor)
{
    m_escucha = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_escucha < 0)
        return;
    const int si = 1;
    ::setsockopt(m_escucha, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
    // The zeroed port asks the kernel for a free one, which getsockname reads back. On an early
    // return m_puerto stays 0 and no thread exists.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof a;
    if (::bind(m_escucha, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_escucha, 16) != 0
        || ::getsockname(m_escucha, reinterpret_cast<sockaddr*>(&a), &largo) != 0)
        return;
    m_puerto = ntohs(a.sin_port);
    m_aceptador = std::thread([this] { acepto(); });
}

ProxyPg::~ProxyPg()
{
    // The order matters: once the accepting thread is joined nothing more can be added to m_pasos,
    // so the list can be walked. The copying threads do not take the mutex, so joining them under
    // it cannot deadlock.
    m_fin = true;
    if (m_aceptador.joinable())
        m_aceptador.join();
    std::lock_guard<std::mutex> l(m_mutex);
    for (std::thread& t : m_pasos)
        t.join();
    if (m_escucha >= 0)
        ::close(m_escucha);
}

void ProxyPg::acepto()
{
    while (!m_fin) {
        // The 50 ms limit lets the loop look at m_fin again even when nobody connects; a bare
        // accept would block the destructor.
        pollfd p{m_escucha, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int cliente = ::accept(m_escucha, nullptr, nullptr);
        if (cliente < 0)
            continue;
        if (m_rechazo) {
            ::close(cliente);
            continue;
        }
        std::lock_guard<std::mutex> l(m_mutex);
        m_pasos.emplace_back([this, cliente] { paso(cliente); });
    }
}

void ProxyPg::paso(int cliente)
{
    const int servidor = conecto_servidor(m_puerto_servidor);
    bool cortado = false;
    bool hablo_el_cliente = false;   // the client spoke last, the server has not answered since
    char bufer[65536];
    while (servidor >= 0 && !m_fin) {
        pollfd p[2] = {{cliente, POLLIN, 0}, {servidor, POLLIN, 0}};
        if (::poll(p, 2, 50) <= 0)
            continue;
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(cliente, bufer, sizeof bufer, 0);
            if (n <= 0)
                break;
            // Only a change of speaker counts: reads from client, client, server, client add 2, so
            // a request split over several reads is one round trip.
            if (!hablo_el_cliente)
                ++m_envios;
            hablo_el_cliente = true;
            // This view copies nothing and holds only while bufer is unchanged, so the search
            // comes before bufer is reused.
            const QByteArray trozo = QByteArray::fromRawData(bufer, static_cast<qsizetype>(n));
            int corte = m_corte;
            // The exchange disarms the cut in the same step that claims it: if two connections
            // commit at once, one is cut and the other goes on to the normal forwarding.
            if (corte != static_cast<int>(Corte::Ninguno) && trozo.contains(kCommit)
                && m_corte.compare_exchange_strong(corte, static_cast<int>(Corte::Ninguno))) {
                // Corte::Commit matches neither branch, so its message is simply not forwarded.
                if (corte == static_cast<int>(Corte::CommitEnCurso)) {
                    // The server gets the commit; nobody waits for its answer.
                    envio_todo(servidor, bufer, n);
                } else if (corte == static_cast<int>(Corte::RespuestaCommit)) {
                    // The server gets the commit and answers it; the answer is dropped.
                    envio_todo(servidor, bufer, n);
                    pollfd r{servidor, POLLIN, 0};
                    while (!m_fin && ::poll(&r, 1, 50) <= 0) {
                    }
                    ::recv(servidor, bufer, sizeof bufer, 0);
                }
                cortado = true;
                break;
            }
            if (!envio_todo(servidor, bufer, n))
                break;
        }
        if (p[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(servidor, bufer, sizeof bufer, 0);
            if (n <= 0 || !envio_todo(cliente, bufer, n))
                break;
            hablo_el_cliente = false;
        }
    }
    if (servidor >= 0)
        ::close(servidor);
    // The program hears of the cut only once its side is closed: by then the cut is counted.
    if (cortado) {
        // Set before the client socket closes, so a client that reconnects at once already meets
        // the refusal.
        if (m_rechazo_tras_corte)
            m_rechazo = true;
        ++m_cortados;
    }
    ::shutdown(cliente, SHUT_RDWR);
    ::close(cliente);
}

ConexionPorProxy conexion_por_proxy(DBConn& db)
{
    const auto primero = [&db](const char* sentencia) {
        TVtxQuery q(db);
        q.SQL.Add(QString::fromLatin1(sentencia));
        q.Open();
        return q.Fields(0).AsString();
    };
    const int puerto = primero("select inet_server_port()").toInt();
    const QString esquema = primero("select current_schema()");
    ConexionPorProxy r;
    auto proxy = std::make_unique<ProxyPg>(puerto);
    if (puerto <= 0 || esquema.isEmpty() || proxy->puerto() <= 0)
        return r;
    // Declared after the relay and so destroyed before it, which keeps the relay running while the
    // connection closes; ConexionPorProxy has its members in the same order.
    auto c = std::make_unique<DBConn>();
    TDBParameters p;
    p.Alias = registro_fuente_pg(QStringLiteral("PG_PROXY_"), QString::number(proxy->puerto()));
    p.Username = QStringLiteral("dravolt");
    if (!c->Connect(p))
        return r;
    // A new session starts with its own default search path. This statement and the login also
    // pass through the relay and are counted, so call cuento_envios() before measuring.
    c->ejecuto(QStringLiteral("set search_path to ") + esquema);
    r.proxy = std::move(proxy);
    r.db = std::move(c);
    return r;
}

}  // namespace dravolt::pruebas
