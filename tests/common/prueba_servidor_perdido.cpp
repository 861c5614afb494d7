// A PostgreSQL server that restarts or freezes under a running program: the operation that meets
// it fails with the lost-connection message within the time-outs, and the next one works.
// Each test runs a throw-away server of its own, in a folder of its own, on a free port
// (DRAVOLT_TEST_PG_PUERTO_PROPIO, when set, names the first one: that one and the next).

#include "common/ajustes.h"
#include "common/consultas.h"
#include "common/transaccion.h"
#include "common/vtxquery.h"
#include "support/bases_prueba.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <QTemporaryDir>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

QString guion(const char* nombre)
{
    return QStringLiteral(DRAVOLT_SOURCE_DIR "/scripts/") + QLatin1String(nombre);
}

bool corro(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    // The test registers its own data source: the system odbc.ini, which every other test
    // process reads at the same time, is left alone.
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("DRAVOLT_PG_SIN_FUENTE"), QStringLiteral("1"));
    p.setProcessEnvironment(e);
    p.start(programa, argumentos);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A TCP port of 127.0.0.1 that nothing listens on now.
int puerto_libre()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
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

// The connection and statement time-outs of the settings (0: the installation's defaults).
void tiempos_limite(int conexion, int sentencia)
{
    grabo_registro_entero(QString::fromLatin1(VALOR_BD_TIEMPO_CONEXION), conexion);
    grabo_registro_entero(QString::fromLatin1(VALOR_BD_TIEMPO_SENTENCIA), sentencia);
}

}  // namespace

class ServidorPerdido : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DRAVOLT_TEST_PG_DSN"))
            GTEST_SKIP() << "PostgreSQL no configurado (DRAVOLT_TEST_PG_DSN)";
        // A folder and a port of this process: test programs of other runs on the same machine
        // never stop or freeze this server.
        ASSERT_TRUE(m_dir.isValid());
        m_carpeta = m_dir.path();
        const QByteArray propio = qgetenv("DRAVOLT_TEST_PG_PUERTO_PROPIO");
        const bool congelado = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                                   .contains(QStringLiteral("Congelado"));
        bool arrancado = false;
        for (int intento = 0; intento < 3 && !arrancado; ++intento) {
            const int puerto = propio.isEmpty() ? puerto_libre() : propio.toInt() + (congelado ? 1 : 0);
            ASSERT_GT(puerto, 0);
            m_puerto = QString::number(puerto);
            arrancado = corro(guion("pg-test-start"), {m_carpeta, m_puerto});
        }
        ASSERT_TRUE(arrancado) << "no arrancó el servidor propio";
        m_fuente = QStringLiteral("PG_PROPIO_") + m_puerto;
        registro_fuente_odbc(m_fuente, QStringLiteral("PostgreSQL Unicode"),
                             {{QStringLiteral("Servername"), QStringLiteral("127.0.0.1")},
                              {QStringLiteral("Port"), m_puerto},
                              {QStringLiteral("Database"), QStringLiteral("dravolt_test")},
                              {QStringLiteral("Username"), QStringLiteral("dravolt")}});
    }
    void TearDown() override
    {
        tiempos_limite(0, 0);
        if (!m_carpeta.isEmpty()) {
            congelo(false);
            corro(guion("pg-test-stop"), {m_carpeta});
        }
    }
    std::unique_ptr<DBConn> conecto()
    {
        auto c = std::make_unique<DBConn>();
        TDBParameters p;
        p.Alias = m_fuente;
        p.Username = QStringLiteral("dravolt");
        if (!c->Connect(p))
            return nullptr;
        return c;
    }
    // Stops (or lets go on) the server's processes, as a machine that stopped answering.
    void congelo(bool si)
    {
        QFile f(m_carpeta + QStringLiteral("/data/postmaster.pid"));
        if (!f.open(QIODevice::ReadOnly))
            return;
        const QString pid = QString::fromLatin1(f.readLine()).trimmed();
        QProcess hijos;
        hijos.start(QStringLiteral("pgrep"), {QStringLiteral("-P"), pid});
        hijos.waitForFinished();
        QStringList pids = QString::fromLatin1(hijos.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        pids << pid;
        for (const QString& p : pids)
            ::kill(p.trimmed().toInt(), si ? SIGSTOP : SIGCONT);
    }
    static void guardo(DBConn& c, int n)
    {
        Transaccion t(c);
        c.ejecuto(QStringLiteral("insert into PERDIDO values (%1)").arg(n));
        t.commit();
    }

    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/dravolt-pg-perdido-XXXXXX")};
    QString m_puerto, m_carpeta, m_fuente;
};

TEST_F(ServidorPerdido, TrasReiniciarElServidorLaSiguienteOperacionFunciona)
{
    auto c = conecto();
    ASSERT_TRUE(c);
    c->ejecuto(QStringLiteral("drop table if exists PERDIDO"));
    c->ejecuto(QStringLiteral("create table PERDIDO (n integer)"));
    guardo(*c, 1);
    ASSERT_TRUE(corro(guion("pg-test-stop"), {m_carpeta}));
    ASSERT_TRUE(corro(guion("pg-test-start"), {m_carpeta, m_puerto}));
    // The save that meets the lost connection says so (never a half-done save reported).
    try {
        guardo(*c, 2);
        FAIL() << "la conexión perdida debió notarse";
    } catch (const ErrorBD& e) {
        EXPECT_EQ(e.texto(), mensaje_conexion_perdida());
    }
    EXPECT_EQ(c->nivel_transaccion(), 0);
    // The next one opens the connection again and succeeds, and so do the ones after it.
    for (int n = 3; n < 6; ++n)
        EXPECT_NO_THROW(guardo(*c, n));
    TVtxQuery q(*c);
    EXPECT_EQ(primer_campo(q, {QStringLiteral("select count(*) from PERDIDO")}).AsInteger(), 4);
}

TEST_F(ServidorPerdido, UnServidorCongeladoNoDetieneMasQueElTiempoLimite)
{
    // Set-up and the operation after the thaw run with the installation's time-outs: on a loaded
    // machine a fresh backend may take longer than the short ones used for the frozen part.
    QElapsedTimer reloj;
    reloj.start();
    auto c = conecto();
    const qint64 conexion_viva = reloj.elapsed();
    ASSERT_TRUE(c);
    c->ejecuto(QStringLiteral("drop table if exists PERDIDO"));
    c->ejecuto(QStringLiteral("create table PERDIDO (n integer)"));
    reloj.restart();
    guardo(*c, 1);
    const qint64 guardado_vivo = reloj.elapsed();

    // Short time-outs from here on (the statement guard reads the settings again).
    tiempos_limite(2, 2);
    // A statement on a server that does not answer is given up after the statement time-out
    // plus the connection time-out; a connection after the connection time-out.
    const qint64 limite_sentencia = (segundos_sentencia_bd() + segundos_conexion_bd()) * 1000;
    const qint64 limite_conexion = segundos_conexion_bd() * 1000;
    // Past the limit nothing waits on the server: the watchdog wakes and shuts the socket, the
    // driver reports the error and undoes on the closed socket (or libpq gives up its wait).
    // That is CPU work only, no more than the same operation against the live server measured
    // just now, on the same loaded machine; 2 s cover the scheduler's delays on top.
    const qint64 margen_guardado = 2000 + 5 * guardado_vivo;
    const qint64 margen_conexion = 2000 + 5 * conexion_viva;

    congelo(true);
    reloj.restart();
    try {
        guardo(*c, 2);
        ADD_FAILURE() << "el servidor congelado debió notarse";
    } catch (const ErrorBD& e) {
        EXPECT_EQ(e.texto(), mensaje_conexion_perdida());
    }
    const qint64 guardado_congelado = reloj.elapsed();
    // It was the time-out that ended it (the server really was frozen), and not much later.
    EXPECT_GE(guardado_congelado, limite_sentencia);
    EXPECT_LT(guardado_congelado, limite_sentencia + margen_guardado)
        << "guardado en vivo " << guardado_vivo << " ms";
    EXPECT_EQ(c->nivel_transaccion(), 0);
    // Connecting to a frozen server is bounded too.
    reloj.restart();
    EXPECT_FALSE(conecto());
    const qint64 conexion_congelada = reloj.elapsed();
    EXPECT_LT(conexion_congelada, limite_conexion + margen_conexion) << "conexión en vivo " << conexion_viva << " ms";

    tiempos_limite(0, 0);
    congelo(false);
    // The next operation opens the connection again and succeeds; the frozen save left nothing.
    EXPECT_NO_THROW(guardo(*c, 3));
    TVtxQuery q(*c);
    EXPECT_EQ(primer_campo(q, {QStringLiteral("select count(*) from PERDIDO")}).AsInteger(), 2);
    EXPECT_EQ(primer_campo(q, {QStringLiteral("select count(*) from PERDIDO where n = 2")}).AsInteger(), 0);
}
