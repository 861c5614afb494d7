// Eight workstations, each a process of its own with its one connection as the program has,
// open a screen whose object finds its table missing, all at the same moment: the table is made
// once, with its index and its later column, and every workstation goes on.

#include "common/esquema.h"
#include "common/transaccion.h"
#include "common/vtxquery.h"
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
        ASSERT_TRUE(p->waitForStarted(30000));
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

INSTANCIO_MOTORES(TablaEstaciones);
