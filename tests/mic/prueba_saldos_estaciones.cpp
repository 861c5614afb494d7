// Manifests saved at the same moment by several workstations, each a process of its own with its
// one connection as the program has: every CRT line's balance mark ends as the allocations say.

#include "base_mic.h"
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

constexpr int kEstaciones = 4;
constexpr int kCrts = 60;
constexpr int kPrimerCrt = 1000;
// "station|SQLite file|PostgreSQL schema|folder|manifest key": set only in the workstation
// processes.
constexpr const char* kVariableEstacion = "DRAVOLT_PRUEBA_ESTACION_MIC";

}  // namespace

// One workstation: connects, loads its stored manifest, makes it carry one package of line 1 of
// every CRT, says it is ready, and saves when every workstation is ready (a re-save: no key is
// allocated, so nothing else serializes the saves). Runs only as a process started by the test
// below.
TEST(EstacionManifiestos, GuardaSuManifiesto)
{
    const QString datos = qEnvironmentVariable(kVariableEstacion);
    if (datos.isEmpty())
        GTEST_SKIP() << "solo como proceso de SaldosEstaciones";
    const QStringList p = datos.split(QLatin1Char('|'));
    ASSERT_EQ(p.size(), 5);
    const int estacion = p[0].toInt();
    DBConn db;
    ASSERT_NO_FATAL_FAILURE(conecto_estacion(db, p[1], p[2]));
    crt saldos(db);
    gl_afectaciones_crt = std::make_unique<afectaciones_crt>(db);
    gl_mic = std::make_unique<mic>(db);
    gl_mic->uso_crt(&saldos);
    mic& m = *gl_mic;
    ASSERT_TRUE(m.cargo(p[4].toInt()));
    for (int i = 0; i < kCrts; ++i) {
        Mic_linea& l = m.crts.agrego_crt(kPrimerCrt + i).lineas.agrego_linea(1);
        l.bultos = 1;
        l.pesobruto = 10;
        l.valor = 100;
        l.tipoBulto = QStringLiteral("BUL");
    }
    ASSERT_NO_FATAL_FAILURE(aviso_listo_y_espero(p[3], QString::number(estacion)));
    EXPECT_TRUE(m.salvo(false));
    gl_mic.reset();
    gl_afectaciones_crt.reset();
}

class SaldosEstaciones : public PruebaMic {};

TEST_P(SaldosEstaciones, ManifiestosGuardadosALaVezDejanCadaMarcaBien)
{
    // Every workstation carries one package of each line: the lines of kEstaciones packages end
    // fully carried, those with one more keep a balance.
    QStringList con_saldo;
    for (int i = 0; i < kCrts; ++i) {
        const bool sobra = i % 2 == 1;
        nuevo_crt(kPrimerCrt + i, QStringLiteral("S-%1").arg(i), {double(kEstaciones + (sobra ? 1 : 0))});
        if (sobra)
            con_saldo << QString::number(kPrimerCrt + i);
    }
    const QString carpeta = carpeta_temporal_pruebas() + QStringLiteral("/estaciones_") + QString::number(es_postgres());
    QDir(carpeta).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QString archivo = es_postgres() ? QString() : db().archivo();
    const QString esquema = es_postgres() ? texto(QStringLiteral("select current_schema()")) : QString();
    QStringList manifiestos;
    for (int e = 1; e <= kEstaciones; ++e) {
        m().inicializo();
        m().numero = QStringLiteral("E%1").arg(e);
        ASSERT_TRUE(m().salvo(false));
        manifiestos << QString::number(m().id());
    }

    std::vector<std::unique_ptr<QProcess>> estaciones;
    for (int e = 1; e <= kEstaciones; ++e) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QString::fromLatin1(kVariableEstacion),
                       QStringList{QString::number(e), archivo, esquema, carpeta, manifiestos[e - 1]}.join(QLatin1Char('|')));
        p->setProcessEnvironment(entorno);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=EstacionManifiestos.GuardaSuManifiesto")});
        ASSERT_TRUE(p->waitForStarted(kLimiteEspera));
        estaciones.push_back(std::move(p));
    }
    ASSERT_NO_FATAL_FAILURE(doy_la_salida(carpeta, estaciones));
    for (auto& p : estaciones) {
        EXPECT_TRUE(termino_bien(*p, 240000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }

    EXPECT_EQ(cuento(QStringLiteral("TR600007")), kEstaciones);
    EXPECT_EQ(cuento(QStringLiteral("TR600009")), kEstaciones * kCrts);
    EXPECT_EQ(filas(QStringLiteral("select numero from TR600003 where saldo = 1 order by numero")), con_saldo);
}

INSTANCIO_MOTORES(SaldosEstaciones);
