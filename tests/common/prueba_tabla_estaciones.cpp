// Eight workstations, each a process of its own with its one connection as the program has,
// open a screen whose object finds its table missing, all at the same moment: the table is made
// once, with its index and its later column, and every workstation goes on. The workstations do
// not look again after meeting one another's work, so the table's lock alone must keep them
// apart. Then the lock itself: named for the table, held only for the schema work, never by the
// caller's business transaction.

#include "database/esquema.h"
#include "database/esquema_bloqueos.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "support/bases_prueba.h"
#include "support/espera_prueba.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <memory>
#include <vector>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

constexpr int kEstaciones = 8;
// "station|SQLite file|PostgreSQL schema|folder": set only in the workstation processes.
constexpr const char* kVariableEstacion = "DRAVOLT_PRUEBA_ESTACION_TABLA";

constexpr int kTablas = 4;

// What the object of screen n asks for: its table, an index and a column added later.
QStringList sentencias_objeto(int n)
{
    return {QStringLiteral("create table TR_ESTACIONES%1 (codigo integer, nombre varchar(40))").arg(n),
            QStringLiteral("create unique index TR_ESTACIONES%1PX on TR_ESTACIONES%1 (codigo)").arg(n),
            QStringLiteral("alter table TR_ESTACIONES%1 add nota varchar(20)").arg(n)};
}

}  // namespace

// One workstation: connects, says it is ready and, once every workstation is, opens one screen
// after another, each making sure of its object's table and writing its row in it. Runs only as a process started by the test below.
TEST(EstacionTabla, AseguraSuTabla)
{
    const QString datos = qEnvironmentVariable(kVariableEstacion);
    if (datos.isEmpty())
        GTEST_SKIP() << "solo como proceso de TablaEstaciones";
    const QStringList p = datos.split(QLatin1Char('|'));
    ASSERT_EQ(p.size(), 4);
    const int estacion = p[0].toInt();
    DBConn db;
    ASSERT_NO_FATAL_FAILURE(conecto_estacion(db, p[1], p[2]));
    // No second look after an "already exists": what keeps the workstations apart is the lock.
    esquema::intentos_por_otra_estacion() = 1;
    ASSERT_NO_FATAL_FAILURE(aviso_listo_y_espero(p[3], QString::number(estacion)));
    for (int n = 0; n < kTablas; ++n) {
        try {
            esquema::aseguro_tablas(db, sentencias_objeto(n));
            db.ejecuto(QStringLiteral("insert into TR_ESTACIONES%1 (codigo, nombre, nota) values (%2, 'E', 'N')")
                           .arg(n)
                           .arg(estacion));
        } catch (const ErrorBase& e) {
            ADD_FAILURE() << "estación " << estacion << ", tabla " << n << ": " << e.texto().toStdString();
        }
    }
}

class TablaEstaciones : public PruebaBD {};

TEST_P(TablaEstaciones, UnaTablaQueFaltaSeHaceUnaVez)
{
    const QString carpeta = carpeta_temporal_pruebas() + QStringLiteral("/tabla_estaciones_") + QString::number(es_postgres());
    QDir(carpeta).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QString archivo = es_postgres() ? QString() : db().archivo();
    QString esquema_pg;
    if (es_postgres()) {
        TVtxQuery q(db());
        q.SQL.Add(QStringLiteral("select current_schema()"));
        q.Open();
        esquema_pg = q.Fields(0).AsString();
    }
    std::vector<std::unique_ptr<QProcess>> estaciones;
    for (int e = 1; e <= kEstaciones; ++e) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QString::fromLatin1(kVariableEstacion),
                       QStringList{QString::number(e), archivo, esquema_pg, carpeta}.join(QLatin1Char('|')));
        p->setProcessEnvironment(entorno);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EstacionTabla.AseguraSuTabla")});
        ASSERT_TRUE(p->waitForStarted(kLimiteEspera));
        estaciones.push_back(std::move(p));
    }
    // Every workstation ready, or one of them already ended (it failed: its output says why).
    ASSERT_NO_FATAL_FAILURE(doy_la_salida(carpeta, estaciones));
    for (auto& p : estaciones) {
        EXPECT_TRUE(termino_bien(*p, 240000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }
    // Every workstation wrote its row in every table; each index was made once and holds.
    for (int n = 0; n < kTablas; ++n) {
        TVtxQuery q(db());
        q.SQL.Add(QStringLiteral("select count(*), count(distinct codigo), count(nota) from TR_ESTACIONES%1").arg(n));
        q.Open();
        EXPECT_EQ(q.Fields(0).AsInteger(), kEstaciones) << "tabla " << n;
        EXPECT_EQ(q.Fields(1).AsInteger(), kEstaciones) << "tabla " << n;
        EXPECT_EQ(q.Fields(2).AsInteger(), kEstaciones) << "tabla " << n;
        q.Close();
        EXPECT_TRUE(esquema::existe_nombre(db(), QStringLiteral("TR_ESTACIONES%1PX").arg(n))) << "tabla " << n;
        EXPECT_THROW(db().ejecuto(QStringLiteral("insert into TR_ESTACIONES%1 (codigo) values (1)").arg(n)), ErrorBD);
    }
}

namespace {

// The advisory locks a connection's backend holds or waits for.
int bloqueos_consultivos(DBConn& mirador, DBConn& de)
{
    TVtxQuery q(de);
    q.SQL.Add(QStringLiteral("select pg_backend_pid()"));
    q.Open();
    const int pid = q.Fields(0).AsInteger();
    q.Close();
    TVtxQuery l(mirador);
    l.SQL.Add(QStringLiteral("select count(*) from pg_locks where locktype = 'advisory' and pid = %1").arg(pid));
    l.Open();
    return l.Fields(0).AsInteger();
}

class IntentosUno {
public:
    IntentosUno() : m_antes(esquema::intentos_por_otra_estacion()) { esquema::intentos_por_otra_estacion() = 1; }
    ~IntentosUno() { esquema::intentos_por_otra_estacion() = m_antes; }

private:
    int m_antes;
};

}  // namespace

// A table found missing inside a business transaction is made on its own and committed at once:
// the caller's transaction holds no schema lock afterwards, another workstation sees the table
// before that transaction ends, and undoing the transaction leaves the table. A table the
// transaction already uses is not changed under it: refused, and the transaction goes on.
TEST_P(TablaEstaciones, LaTablaQueFaltaDentroDeUnaTransaccionSeHaceAparte)
{
    if (!es_postgres())
        GTEST_SKIP() << "SQLite admite un solo escritor en toda la base: la tabla se hace en la transacción";
    db().ejecuto(QStringLiteral("create table TR_NEGOCIO (n integer)"));
    auto otra = otra_conexion();
    ASSERT_TRUE(otra);
    {
        Transaccion negocio(db());
        db().ejecuto(QStringLiteral("insert into TR_NEGOCIO values (1)"));
        EXPECT_TRUE(esquema::aseguro_tablas(db(), {QStringLiteral("create table TR_APARTE (codigo integer)"),
                                                   QStringLiteral("create index TR_APARTEPX on TR_APARTE (codigo)")}));
        EXPECT_EQ(db().nivel_transaccion(), 1);
        EXPECT_EQ(bloqueos_consultivos(*otra, db()), 0) << "the business transaction holds a schema lock";
        EXPECT_TRUE(esquema::existe_tabla(*otra, QStringLiteral("TR_APARTE")));
        EXPECT_TRUE(esquema::existe_nombre(*otra, QStringLiteral("TR_APARTEPX")));
        db().ejecuto(QStringLiteral("insert into TR_APARTE values (7)"));

        try {
            esquema::aseguro_tablas(db(), {QStringLiteral("create table TR_NEGOCIO (n integer, nota varchar(10))")});
            ADD_FAILURE() << "a table in use by the transaction was changed under it";
        } catch (const ErrorBD& e) {
            EXPECT_TRUE(e.texto().contains(QStringLiteral("TR_NEGOCIO"))) << e.texto().toStdString();
            EXPECT_TRUE(e.texto().contains(QStringLiteral("al iniciar el programa"))) << e.texto().toStdString();
        }
        EXPECT_EQ(db().nivel_transaccion(), 1);
        db().ejecuto(QStringLiteral("insert into TR_NEGOCIO values (2)"));   // the transaction goes on
    }   // undone
    EXPECT_TRUE(esquema::existe_tabla(db(), QStringLiteral("TR_APARTE")));
    EXPECT_FALSE(esquema::existe_columna(db(), QStringLiteral("TR_NEGOCIO"), QStringLiteral("nota")));
    TVtxQuery q(db());
    q.SQL.Add(QStringLiteral("select (select count(*) from TR_APARTE) + (select count(*) from TR_NEGOCIO)"));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 0);
    q.Close();
    // Outside the transaction the column is added as usual.
    esquema::aseguro_tablas(db(), {QStringLiteral("create table TR_NEGOCIO (n integer, nota varchar(10))")});
    EXPECT_TRUE(esquema::existe_columna(db(), QStringLiteral("TR_NEGOCIO"), QStringLiteral("nota")));
}

// The lock is the table's: while another connection holds TR_UNA's, a workstation makes TR_OTRA
// without meeting it (its lock time-out never fires) and cannot make TR_UNA (the time-out ends
// its wait); once it is free, TR_UNA is made.
TEST_P(TablaEstaciones, ElBloqueoEsDeLaTablaQueSeHace)
{
    if (!es_postgres())
        GTEST_SKIP() << "SQLite admite un solo escritor en toda la base";
    IntentosUno intentos;
    auto duena = otra_conexion();
    auto otra = otra_conexion();
    ASSERT_TRUE(duena && otra);
    otra->ejecuto(QStringLiteral("SET lock_timeout = '1s'"));
    const QStringList una = {QStringLiteral("create table TR_UNA (codigo integer)")};
    const QStringList otra_tabla = {QStringLiteral("create table TR_OTRA (codigo integer)")};
    {
        Transaccion t(*duena);
        bloqueo_nombrado(*duena, esquema::nombre_bloqueo_objeto(*duena, QStringLiteral("TR_UNA")));
        try {
            EXPECT_TRUE(esquema::aseguro_tablas(*otra, otra_tabla));
        } catch (const ErrorBase& e) {
            ADD_FAILURE() << "making another table waited: " << e.texto().toStdString();
        }
        EXPECT_THROW(esquema::aseguro_tablas(*otra, una), ErrorBD);
        EXPECT_FALSE(esquema::existe_tabla(*otra, QStringLiteral("TR_UNA")));
        EXPECT_EQ(otra->nivel_transaccion(), 0);
        t.commit();
    }
    EXPECT_TRUE(esquema::aseguro_tablas(*otra, una));
    EXPECT_TRUE(esquema::existe_tabla(db(), QStringLiteral("TR_UNA")));
    EXPECT_TRUE(esquema::existe_tabla(db(), QStringLiteral("TR_OTRA")));
}

INSTANCIO_MOTORES(TablaEstaciones);
