// Failed logins counted by several workstations at once, each a process of its own with its one
// connection, on SQLite and PostgreSQL: no failure is lost and a name keeps one row per
// workstation. And a PostgreSQL server restarted under a running program: the count goes on.

#include "database/transaccion.h"
#include "security/consultas_seguridad.h"
#include "security/intentos_ingreso.h"
#include "support/bases_prueba.h"
#include "support/espera_prueba.h"
#include "support/servidor_pg_propio.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <memory>
#include <vector>


using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

constexpr int kProcesos = 8;
constexpr int kFallos = 50;
// "process|SQLite file|PostgreSQL schema|folder|workstation": set only in the workstation
// processes.
constexpr const char* kVariableEstacion = "DRAVOLT_PRUEBA_ESTACION_INTENTOS";

int fallos_guardados(DBConn& db, const QString& usuario, const QString& estacion)
{
    // On PostgreSQL a workstation's row is keyed by its address ("@" and the address).
    const auto filas = leo_ligado(db, QStringLiteral("select fallos from SEG_INTENTOS where usuario=? and estacion in (?,?)"),
                                  {usuario, estacion, QStringLiteral("@") + estacion});
    return filas.size() == 1 ? filas.front().value(0).toInt() : -static_cast<int>(filas.size());
}

}  // namespace

// One workstation process: connects, says it is ready and, once every process is, fails the
// name "ana" as fast as it can. Runs only as a process started by the test below.
TEST(EstacionIntentos, FallaUnNombre)
{
    const QString datos = qEnvironmentVariable(kVariableEstacion);
    if (datos.isEmpty())
        GTEST_SKIP() << "solo como proceso de EstacionesIntentos";
    const QStringList p = datos.split(QLatin1Char('|'));
    ASSERT_EQ(p.size(), 5);
    DBConn db;
    ASSERT_NO_FATAL_FAILURE(conecto_estacion(db, p[1], p[2]));
    ControlIntentos intentos;
    intentos.estacion = intentos.direccion = p[4];
    intentos.uso_base(&db);
    ASSERT_EQ(intentos.base(), &db);
    ASSERT_NO_FATAL_FAILURE(aviso_listo_y_espero(p[3], p[0]));
    for (int n = 0; n < kFallos; ++n)
        intentos.admito_intento(QStringLiteral("ana"));
}

class EstacionesIntentos : public PruebaBD {};

// Eight processes on two workstations fail one name 50 times each at the same moment: the
// name's row holds all 400 failures, each workstation's row its 200, and there is no other row.
TEST_P(EstacionesIntentos, OchoProcesosCuentanCadaFallo)
{
    {
        ControlIntentos intentos;
        intentos.uso_base(&db());
        ASSERT_EQ(intentos.base(), &db());
    }
    const QString carpeta = carpeta_temporal_pruebas() + QStringLiteral("/estaciones_intentos_") + QString::number(es_postgres());
    QDir(carpeta).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QString archivo = es_postgres() ? QString() : db().archivo();
    QString esquema;
    if (es_postgres())
        esquema = leo_ligado(db(), QStringLiteral("select current_schema()"), {}).front().value(0).toString();

    std::vector<std::unique_ptr<QProcess>> procesos;
    for (int e = 1; e <= kProcesos; ++e) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        const QString estacion = e % 2 ? QStringLiteral("caja") : QStringLiteral("mostrador");
        entorno.insert(QString::fromLatin1(kVariableEstacion),
                       QStringList{QString::number(e), archivo, esquema, carpeta, estacion}.join(QLatin1Char('|')));
        p->setProcessEnvironment(entorno);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EstacionIntentos.FallaUnNombre")});
        ASSERT_TRUE(p->waitForStarted(kLimiteEspera));
        procesos.push_back(std::move(p));
    }
    ASSERT_NO_FATAL_FAILURE(doy_la_salida(carpeta, procesos));
    for (auto& p : procesos) {
        EXPECT_TRUE(termino_bien(*p, 240000));
        const QString salida = QString::fromLocal8Bit(p->readAll());
        EXPECT_EQ(p->exitCode(), 0) << salida.toStdString();
        EXPECT_TRUE(salida.contains(QStringLiteral("[  PASSED  ] 1 test"))) << salida.toStdString();
        EXPECT_FALSE(salida.contains(QStringLiteral("sólo en memoria")) || salida.contains(QStringLiteral("en memoria hasta")))
            << salida.toStdString();
    }
    EXPECT_EQ(fallos_guardados(db(), QStringLiteral("ana"), QString::fromLatin1(ESTACION_TODAS)), kProcesos * kFallos);
    EXPECT_EQ(fallos_guardados(db(), QStringLiteral("ana"), QStringLiteral("caja")), kProcesos * kFallos / 2);
    EXPECT_EQ(fallos_guardados(db(), QStringLiteral("ana"), QStringLiteral("mostrador")), kProcesos * kFallos / 2);
    EXPECT_EQ(leo_ligado(db(), QStringLiteral("select count(*) from SEG_INTENTOS"), {}).front().value(0).toInt(), 3);
}

INSTANCIO_MOTORES(EstacionesIntentos);

// A throw-away PostgreSQL server of the test's own, in a folder of its own on a free port, so
// that restarting it stops no other test.
class IntentosServidorReiniciado : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DRAVOLT_TEST_PG_DSN"))
            GTEST_SKIP() << "PostgreSQL no configurado (DRAVOLT_TEST_PG_DSN)";
        ASSERT_TRUE(m_servidor.arranco()) << "no arrancó el servidor propio";
        m_fuente = m_servidor.registro_fuente(QStringLiteral("PG_INTENTOS_"));
    }
    std::unique_ptr<DBConn> conecto()
    {
        auto c = std::make_unique<DBConn>();
        TDBParameters p;
        p.Alias = m_fuente;
        p.Username = QStringLiteral("dravolt");
        return c->Connect(p) ? std::move(c) : nullptr;
    }

    ServidorPgPropio m_servidor{QStringLiteral("intentos")};
    QString m_fuente;
};

// The server restarts between two failures: the next failure is stored on the connection opened
// again, and so is every one after it, in the same row.
TEST_F(IntentosServidorReiniciado, LaCuentaSigueTrasReiniciarElServidor)
{
    auto c = conecto();
    ASSERT_TRUE(c);
    ControlIntentos intentos;
    intentos.estacion = intentos.direccion = QStringLiteral("caja");
    intentos.uso_base(c.get());
    ASSERT_EQ(intentos.base(), c.get());
    for (int n = 0; n < 5; ++n)
        intentos.admito_intento(QStringLiteral("ana"));
    ASSERT_TRUE(m_servidor.detengo());
    ASSERT_TRUE(m_servidor.arranco_de_nuevo());
    intentos.admito_intento(QStringLiteral("ana"));
    auto otra = conecto();
    ASSERT_TRUE(otra);
    EXPECT_EQ(fallos_guardados(*otra, QStringLiteral("ana"), QString::fromLatin1(ESTACION_TODAS)), 6)
        << "the first failure after the restart is stored";
    for (int n = 0; n < 4; ++n)
        intentos.admito_intento(QStringLiteral("ana"));
    EXPECT_EQ(fallos_guardados(*otra, QStringLiteral("ana"), QString::fromLatin1(ESTACION_TODAS)), 10);
    EXPECT_EQ(fallos_guardados(*otra, QStringLiteral("ana"), QStringLiteral("caja")), 10);
    EXPECT_EQ(intentos.fallos_nombre(QStringLiteral("ana")), 10);
    // The security database's other calls open the connection again too.
    intentos.exito(QStringLiteral("ana"));
    EXPECT_EQ(fallos_guardados(*otra, QStringLiteral("ana"), QStringLiteral("caja")), 0);
}
