/*
 * Runs a private PostgreSQL cluster for one test by calling the start and stop scripts with a
 * temporary folder and a port. arranco picks the port and must come first, since arranco_de_nuevo
 * and the data source registration reuse the stored one. The destructor stops a server still
 * marked as started before the folder member goes away.
 */
#include "support/servidor_pg_propio.h"

#include "support/bases_prueba.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace dravolt::pruebas {

int puerto_libre()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding to port 0 lets the kernel choose a free port, which getsockname reads back. It is
    // released before returning, so another process can take it before the server does.
    a.sin_port = 0;
    socklen_t largo = sizeof a;
    int puerto = 0;
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &largo) == 0)
        puerto = ntohs(a.sin_port);
    if (s >= 0)
        ::close(s);
    return puerto;
}

ServidorPgPropio::ServidorPgPropio(const QString& prefijo)
    : m_dir(QDir::tempPath() + QStringLiteral("/dravolt-pg-") + prefijo + QStringLiteral("-XXXXXX"))
{
}

ServidorPgPropio::~ServidorPgPropio()
{
    if (m_arrancado)
        detengo();
}

bool ServidorPgPropio::guion(const char* nombre, const QStringList& argumentos) const
{
    QProcess p;
    // setProcessEnvironment replaces the whole environment, so the system one is copied and
    // extended.
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("DRAVOLT_PG_SIN_FUENTE"), QStringLiteral("1"));
    p.setProcessEnvironment(e);
    p.start(QStringLiteral(DRAVOLT_SOURCE_DIR "/scripts/") + QLatin1String(nombre), argumentos);
    // A hang guard only: with the machine busy a new cluster's set-up and start take minutes, and
    // a set-up cut short leaves a folder no later try can start.
    return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool ServidorPgPropio::arranco(int puerto_fijo)
{
    if (!m_dir.isValid())
        return false;
    // Without a fixed port each try asks for a new one; a fixed port is retried as it is. A server
    // already started skips the loop and the result is true.
    for (int intento = 0; intento < 3 && !m_arrancado; ++intento) {
        const int puerto = puerto_fijo ? puerto_fijo : puerto_libre();
        if (puerto <= 0)
            continue;
        m_puerto = QString::number(puerto);
        m_arrancado = guion("pg-test-start", {m_dir.path(), m_puerto});
    }
    return m_arrancado;
}

bool ServidorPgPropio::detengo()
{
    const bool hecho = guion("pg-test-stop", {m_dir.path()});
    // After a failed stop the mark stays, so the destructor tries again.
    if (hecho)
        m_arrancado = false;
    return hecho;
}

bool ServidorPgPropio::arranco_de_nuevo()
{
    m_arrancado = guion("pg-test-start", {m_dir.path(), m_puerto});
    return m_arrancado;
}

QString registro_fuente_pg(const QString& prefijo, const QString& puerto)
{
    const QString fuente = prefijo + puerto;
    registro_fuente_odbc(fuente, QStringLiteral("PostgreSQL Unicode"),
                         {{QStringLiteral("Servername"), QStringLiteral("127.0.0.1")},
                          {QStringLiteral("Port"), puerto},
                          {QStringLiteral("Database"), QStringLiteral("dravolt_test")},
                          {QStringLiteral("Username"), QStringLiteral("dravolt")}});
    return fuente;
}

}  // namespace dravolt::pruebas
