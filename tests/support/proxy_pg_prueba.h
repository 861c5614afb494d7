#pragma once
// A TCP relay between the program and a PostgreSQL server of the test, on a free port of
// 127.0.0.1, that can cut one commit: the COMMIT message never reaches the server, or it does
// and the server's answer never reaches the program, or it does and the connection is cut at
// once, while the server may still be running the commit. Each way both sides of that connection
// are closed, as a network that fails at that moment; the next connection passes whole.

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace dravolt {
class DBConn;
}

namespace dravolt::pruebas {

class ProxyPg {
public:
    enum class Corte { Ninguno, Commit, RespuestaCommit, CommitEnCurso };

    explicit ProxyPg(int puerto_servidor);
    ~ProxyPg();
    ProxyPg(const ProxyPg&) = delete;
    ProxyPg& operator=(const ProxyPg&) = delete;

    // 0 when it could not listen.
    int puerto() const { return m_puerto; }
    // Arms one cut, for the next simple-query COMMIT that passes on any connection. With
    // `rechazo_despues`, every connection after the cut is closed at once (a server out of reach)
    // until rechazo(false).
    void corto(Corte c, bool rechazo_despues = false)
    {
        m_cortados = 0;
        m_rechazo_tras_corte = rechazo_despues;
        m_corte = static_cast<int>(c);
    }
    void rechazo(bool si) { m_rechazo = si; }
    // How many commits were cut since the last corto().
    int cortados() const { return m_cortados; }
    // How many times a client spoke after the server had answered (or first on its connection),
    // on every connection since the last cuento_envios(): the round trips the program made.
    void cuento_envios() { m_envios = 0; }
    int envios() const { return m_envios; }

private:
    void acepto();
    void paso(int cliente);

    int m_puerto = 0;
    int m_puerto_servidor = 0;
    int m_escucha = -1;
    std::atomic<bool> m_fin{false};
    std::atomic<int> m_corte{0};
    std::atomic<int> m_cortados{0};
    std::atomic<int> m_envios{0};
    std::atomic<bool> m_rechazo{false};
    std::atomic<bool> m_rechazo_tras_corte{false};
    std::thread m_aceptador;
    std::mutex m_mutex;
    std::vector<std::thread> m_pasos;
};

// A relay in front of the server of `db` (a connection to the test's PostgreSQL database) and a
// second connection through it, to the same database and working in the same schema: the round
// trips of what runs on that connection are counted by the relay. Null members when the relay or
// the connection could not be made.
struct ConexionPorProxy {
    std::unique_ptr<ProxyPg> proxy;
    std::unique_ptr<DBConn> db;
};
ConexionPorProxy conexion_por_proxy(DBConn& db);

}  // namespace dravolt::pruebas
