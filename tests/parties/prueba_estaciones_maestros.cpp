// Eight workstations, each a process of its own with its one connection as the program has,
// open a company and save drivers at the same moment, round after round: every read and every
// save goes through, none meets a busy database.

#include "partes_prueba.h"
#include "support/espera_prueba.h"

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
constexpr int kVueltas = 25;
// "station|SQLite file|PostgreSQL schema|folder|company key": set only in the workstation
// processes.
constexpr const char* kVariableEstacion = "DRAVOLT_PRUEBA_ESTACION_MAESTROS";
const QString kNombreEmpresa = QStringLiteral("TRANSPORTES COMPARTIDOS");

}  // namespace

// One workstation: connects, says it is ready and, once every workstation is, goes round after
// round as a clerk's screens do: the company object made when a screen opens (its tables made
// sure of) and the company read, then a new driver saved. Runs only as a process started by the
// test below.
TEST(EstacionMaestros, LeeYGuarda)
{
    const QString datos = qEnvironmentVariable(kVariableEstacion);
    if (datos.isEmpty())
        GTEST_SKIP() << "solo como proceso de EstacionesMaestros";
    const QStringList p = datos.split(QLatin1Char('|'));
    ASSERT_EQ(p.size(), 5);
    const int estacion = p[0].toInt();
    DBConn db;
    ASSERT_NO_FATAL_FAILURE(conecto_estacion(db, p[1], p[2]));
    ASSERT_NO_FATAL_FAILURE(aviso_listo_y_espero(p[3], QString::number(estacion)));
    for (int vuelta = 0; vuelta < kVueltas; ++vuelta) {
        const char* paso = "la creación de la empresa";
        try {
            empresa e(db);
            paso = "la lectura de la empresa";
            ASSERT_TRUE(e.cargo(p[4].toInt())) << "vuelta " << vuelta;
            EXPECT_EQ(e.nombre, kNombreEmpresa);
            paso = "la creación del chofer";
            chofer ch(db);
            paso = "el guardado del chofer";
            ch.nombre = QStringLiteral("CHOFER %1-%2").arg(estacion).arg(vuelta);
            ch.salvo();
        } catch (const ErrorBase& e) {
            ADD_FAILURE() << "estación " << estacion << ", vuelta " << vuelta << ", en " << paso << ": "
                          << e.texto().toStdString();
        }
    }
}

class EstacionesMaestros : public PruebaPartes {};

TEST_P(EstacionesMaestros, OchoEstacionesLeenYGuardanALaVez)
{
    int cod_empresa = 0;
    {
        empresa e(db());
        completo_esquema_partes(db());
        e.inicializo();
        e.nombre = kNombreEmpresa;
        e.salvo();
        cod_empresa = e.codigo;
        chofer ch(db());
    }
    ASSERT_GT(cod_empresa, 0);
    const QString carpeta = carpeta_temporal_pruebas() + QStringLiteral("/estaciones_maestros_") + QString::number(es_postgres());
    QDir(carpeta).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QString archivo = es_postgres() ? QString() : db().archivo();
    const QString esquema = es_postgres() ? texto(QStringLiteral("select current_schema()")) : QString();

    std::vector<std::unique_ptr<QProcess>> estaciones;
    for (int e = 1; e <= kEstaciones; ++e) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QString::fromLatin1(kVariableEstacion),
                       QStringList{QString::number(e), archivo, esquema, carpeta, QString::number(cod_empresa)}.join(QLatin1Char('|')));
        p->setProcessEnvironment(entorno);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EstacionMaestros.LeeYGuarda")});
        ASSERT_TRUE(p->waitForStarted(kLimiteEspera));
        estaciones.push_back(std::move(p));
    }
    ASSERT_NO_FATAL_FAILURE(doy_la_salida(carpeta, estaciones));
    for (auto& p : estaciones) {
        EXPECT_TRUE(termino_bien(*p, 240000));
        const QString salida = QString::fromLocal8Bit(p->readAll());
        EXPECT_EQ(p->exitCode(), 0) << salida.toStdString();
        EXPECT_TRUE(salida.contains(QStringLiteral("[  PASSED  ] 1 test"))) << salida.toStdString();
    }
    EXPECT_EQ(cuento(QStringLiteral("TR600028")), kEstaciones * kVueltas);
    EXPECT_EQ(entero(QStringLiteral("select count(distinct codigo) from TR600028")), kEstaciones * kVueltas);
}

INSTANCIO_MOTORES(EstacionesMaestros);
