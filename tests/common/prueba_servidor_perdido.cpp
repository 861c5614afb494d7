// A PostgreSQL server that restarts or freezes under a running program: the operation that meets
// it fails with the lost-connection message within the time-outs, and the next one works.
// Runs a throw-away server of its own (port DRAVOLT_TEST_PG_PUERTO_PROPIO, 55451 by default).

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

#include <signal.h>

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

}  // namespace

class ServidorPerdido : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DRAVOLT_TEST_PG_DSN"))
            GTEST_SKIP() << "PostgreSQL no configurado (DRAVOLT_TEST_PG_DSN)";
        const QByteArray propio = qgetenv("DRAVOLT_TEST_PG_PUERTO_PROPIO");
        // One server per test, so that the tests may run side by side.
        const int base = propio.isEmpty() ? 55451 : propio.toInt();
        const bool congelado = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                                   .contains(QStringLiteral("Congelado"));
        m_puerto = QString::number(base + (congelado ? 1 : 0));
        m_carpeta = QDir::tempPath() + QStringLiteral("/dravolt-pg-perdido-") + m_puerto;
        ASSERT_TRUE(corro(guion("pg-test-start"), {m_carpeta, m_puerto})) << "no arrancó el servidor propio";
        m_fuente = QStringLiteral("PG_PROPIO_") + m_puerto;
        registro_fuente_odbc(m_fuente, QStringLiteral("PostgreSQL Unicode"),
                             {{QStringLiteral("Servername"), QStringLiteral("127.0.0.1")},
                              {QStringLiteral("Port"), m_puerto},
                              {QStringLiteral("Database"), QStringLiteral("dravolt_test")},
                              {QStringLiteral("Username"), QStringLiteral("dravolt")}});
        grabo_registro_entero(QString::fromLatin1(VALOR_BD_TIEMPO_CONEXION), 2);
        grabo_registro_entero(QString::fromLatin1(VALOR_BD_TIEMPO_SENTENCIA), 2);
    }
    void TearDown() override
    {
        grabo_registro_entero(QString::fromLatin1(VALOR_BD_TIEMPO_CONEXION), 0);
        grabo_registro_entero(QString::fromLatin1(VALOR_BD_TIEMPO_SENTENCIA), 0);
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
    auto c = conecto();
    ASSERT_TRUE(c);
    c->ejecuto(QStringLiteral("drop table if exists PERDIDO"));
    c->ejecuto(QStringLiteral("create table PERDIDO (n integer)"));
    congelo(true);
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_THROW(guardo(*c, 1), ErrorBD);
    EXPECT_LT(reloj.elapsed(), 15000);
    // Connecting to a frozen server is bounded too.
    reloj.restart();
    EXPECT_FALSE(conecto());
    EXPECT_LT(reloj.elapsed(), 15000);
    congelo(false);
    EXPECT_NO_THROW(guardo(*c, 2));
}
