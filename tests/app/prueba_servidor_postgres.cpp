// Several workstations on one PostgreSQL server: scripts/setup creates the role and the two
// databases on the test run's server, registers two workstations in homes of their own, each
// starts the program's start-up work, and one sees what the other saved; online reference
// updates are applied once for all.
#include "app/actualizacion_online.h"
#include "common/dbobj.h"
#include "common/vtxquery.h"
#include "parties/te_chofer.h"
#include "support/grabador_mensajes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace dravolt;

namespace {

struct Resultado {
    int codigo = -1;
    QString salida;   // standard output and error together
};

// One workstation: a home with its own ODBC data sources, settings and data folder.
struct Estacion {
    QTemporaryDir home;
    QProcessEnvironment entorno() const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("HOME"), home.path());
        e.insert(QStringLiteral("ODBCINI"), home.filePath(QStringLiteral("odbc.ini")));
        e.insert(QStringLiteral("DRAVOLT_CONFIG_DIR"), home.filePath(QStringLiteral("config")));
        e.insert(QStringLiteral("DRAVOLT_DATA_DIR"), home.filePath(QStringLiteral("datos")));
        e.insert(QStringLiteral("DRAVOLT_BUILD_DIR"), QStringLiteral(DRAVOLT_BUILD_DIR));
        return e;
    }
    QString ini() const
    {
        QFile f(home.filePath(QStringLiteral("odbc.ini")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

Resultado corro(const QString& programa, const QStringList& argumentos, const QProcessEnvironment& entorno,
                const QByteArray& entrada = QByteArray())
{
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(QStringLiteral(DRAVOLT_SOURCE_DIR));
    p.start(programa, argumentos);
    if (!p.waitForStarted(10000))
        return {};
    p.write(entrada);
    p.closeWriteChannel();
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// The same program started at once by several workstations; their results in order.
std::vector<Resultado> a_la_vez(const QString& programa, const QStringList& argumentos,
                                const std::vector<QProcessEnvironment>& entornos)
{
    std::vector<std::unique_ptr<QProcess>> procesos;
    for (const QProcessEnvironment& e : entornos) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(e);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->setWorkingDirectory(QStringLiteral(DRAVOLT_SOURCE_DIR));
        procesos.push_back(std::move(p));
    }
    for (auto& p : procesos)
        p->start(programa, argumentos);
    std::vector<Resultado> r;
    for (auto& p : procesos) {
        const bool termino = p->waitForStarted(10000) && p->waitForFinished(300000);
        r.push_back({termino && p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1,
                     QString::fromUtf8(p->readAll())});
    }
    return r;
}

// Four workstations start the program on a database nobody started yet, at the same moment:
// every one finishes the start-up at the last level.
void cuatro_inicios_a_la_vez(const std::vector<QProcessEnvironment>& entornos)
{
    const auto r = a_la_vez(QStringLiteral(DRAVOLT_BUILD_DIR "/dravolt-ajustes"), {QStringLiteral("inicio")}, entornos);
    for (const Resultado& x : r) {
        EXPECT_EQ(x.codigo, 0) << x.salida.toStdString();
        EXPECT_TRUE(x.salida.contains(QStringLiteral("Nivel 80"))) << x.salida.toStdString();
    }
}

Resultado setup(const QStringList& argumentos, const QProcessEnvironment& entorno, const QByteArray& entrada = {})
{
    return corro(QStringLiteral(DRAVOLT_SOURCE_DIR "/scripts/setup"), argumentos, entorno, entrada);
}

Resultado ajustes(const QStringList& argumentos, const QProcessEnvironment& entorno)
{
    return corro(QStringLiteral(DRAVOLT_BUILD_DIR "/dravolt-ajustes"), argumentos, entorno);
}

class ServidorCompartido : public ::testing::Test {
protected:
    void SetUp() override
    {
        dsn = QString::fromLocal8Bit(qgetenv("DRAVOLT_TEST_PG_DSN"));
        if (dsn.isEmpty())
            GTEST_SKIP() << "PostgreSQL no configurado (DRAVOLT_TEST_PG_DSN)";
        // Server and port of the test run's data source.
        QProcess q;
        q.start(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-s"), QStringLiteral("-n"), dsn});
        ASSERT_TRUE(q.waitForFinished(10000));
        for (const QString& l : QString::fromUtf8(q.readAll()).split(QLatin1Char('\n'))) {
            if (l.startsWith(QLatin1String("Servername="), Qt::CaseInsensitive))
                host = l.section(QLatin1Char('='), 1).trimmed();
            if (l.startsWith(QLatin1String("Port="), Qt::CaseInsensitive))
                puerto = l.section(QLatin1Char('='), 1).trimmed();
        }
        ASSERT_FALSE(host.isEmpty());
        ASSERT_FALSE(puerto.isEmpty());
        const QString sufijo = QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(++contador);
        db_main = QStringLiteral("ws_mic_") + sufijo;
        db_dna = QStringLiteral("ws_dna_") + sufijo;
        rol = QStringLiteral("ws_rol_") + sufijo;
    }
    void TearDown() override
    {
        if (dsn.isEmpty())
            return;
        for (const QString& base : {db_main, db_dna})
            psql(QStringLiteral("drop database if exists ") + base);
        psql(QStringLiteral("drop role if exists ") + rol);
    }
    void psql(const QString& sentencia)
    {
        corro(QStringLiteral("psql"),
              {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), host, QStringLiteral("-p"), puerto,
               QStringLiteral("-U"), QStringLiteral("dravolt"), QStringLiteral("-d"), QStringLiteral("postgres"),
               QStringLiteral("-c"), sentencia},
              QProcessEnvironment::systemEnvironment());
    }
    QStringList comun() const
    {
        return {QStringLiteral("--postgres"), host + QLatin1Char(':') + puerto, QStringLiteral("--db-main"), db_main,
                QStringLiteral("--db-dna"), db_dna, QStringLiteral("--user"), rol};
    }
    QStringList crear() const { return comun() + QStringList{QStringLiteral("--create"), QStringLiteral("--admin"), QStringLiteral("dravolt")}; }

    // A connection to a workstation's data source, as its program makes it.
    std::unique_ptr<DBConn> conecto(const Estacion& e, const QString& alias)
    {
        qputenv("ODBCINI", e.home.filePath(QStringLiteral("odbc.ini")).toLocal8Bit());
        auto c = std::make_unique<DBConn>();
        TDBParameters p;
        p.Alias = alias;
        p.Username = rol;
        p.Password = QStringLiteral("secreta");
        const bool bien = c->Connect(p);
        qputenv("ODBCINI", ini_antes);
        EXPECT_TRUE(bien) << c->ultimo_error().toStdString();
        return c;
    }

    QString dsn, host, puerto, db_main, db_dna, rol;
    QByteArray ini_antes = qgetenv("ODBCINI");
    static inline int contador = 0;
};

TEST_F(ServidorCompartido, DosEstacionesSobreUnServidor)
{
    Estacion admin, a, b;
    Resultado r = setup(crear(), admin.entorno(), "secreta\n");
    ASSERT_EQ(r.codigo, 0) << r.salida.toStdString();
    EXPECT_TRUE(r.salida.contains(QStringLiteral("Cargada la base ") + db_main)) << r.salida.toStdString();
    EXPECT_TRUE(r.salida.contains(QStringLiteral("Cargada la base ") + db_dna));
    EXPECT_FALSE(r.salida.contains(QStringLiteral("secreta")));

    // A second creation refuses to touch databases that hold the program's tables.
    r = setup(crear(), admin.entorno(), "secreta\n");
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.salida.contains(QStringLiteral("ya tiene las tablas del programa"))) << r.salida.toStdString();
    r = setup(crear() << QStringLiteral("--use-existing"), admin.entorno());
    EXPECT_EQ(r.codigo, 0) << r.salida.toStdString();
    EXPECT_TRUE(r.salida.contains(QStringLiteral("se conserva como esta")));

    for (Estacion* e : {&a, &b}) {
        r = setup(comun(), e->entorno(), "secreta\n");
        ASSERT_EQ(r.codigo, 0) << r.salida.toStdString();
        EXPECT_TRUE(r.salida.contains(QStringLiteral("Conexion correcta"))) << r.salida.toStdString();
        EXPECT_TRUE(e->ini().contains(QStringLiteral("Database=") + db_main));
        EXPECT_FALSE(e->ini().contains(QStringLiteral("secreta")));
        EXPECT_EQ(QFileInfo(e->home.filePath(QStringLiteral("odbc.ini"))).permissions() & 0x0077, 0);
        // The program's settings hold the role and its password, in the owner-only user hive.
        const QString hive = e->home.filePath(QStringLiteral("config/user.ini"));
        EXPECT_EQ(QFileInfo(hive).permissions() & 0x0077, 0);
    }

    // A registration is left alone unless replaced.
    r = setup(QStringList(comun()).replaceInStrings(db_main, QStringLiteral("otra_base")), a.entorno(), "secreta\n");
    EXPECT_TRUE(r.salida.contains(QStringLiteral("ya esta registrada"))) << r.salida.toStdString();
    EXPECT_TRUE(a.ini().contains(QStringLiteral("Database=") + db_main));
    r = setup(comun() << QStringLiteral("--replace"), a.entorno(), "secreta\n");
    EXPECT_EQ(r.codigo, 0) << r.salida.toStdString();
    EXPECT_EQ(a.ini().count(QStringLiteral("[MIC]")), 1);

    // Both workstations start: the first brings the schema to its level, the second finds it there.
    for (Estacion* e : {&a, &b}) {
        r = ajustes({QStringLiteral("inicio")}, e->entorno());
        EXPECT_EQ(r.codigo, 0) << r.salida.toStdString();
        EXPECT_TRUE(r.salida.contains(QStringLiteral("Nivel 80"))) << r.salida.toStdString();
    }

    // One workstation's save is seen from the other.
    int codigo = 0;
    {
        auto mic_a = conecto(a, QStringLiteral("MIC"));
        chofer ch(*mic_a);
        ch.nombre = QString::fromUtf8("Ñandú “el rápido” 🚚");
        ch.salvo();
        codigo = ch.Codigo;
    }
    {
        auto mic_b = conecto(b, QStringLiteral("MIC"));
        chofer ch(*mic_b);
        ASSERT_TRUE(ch.cargo(codigo));
        EXPECT_EQ(ch.nombre, QString::fromUtf8("Ñandú “el rápido” 🚚"));
    }

    // An online update of the reference database, applied at once from both workstations, is
    // applied once and seen by both.
    // Qt keeps a connection to the thread that made it: the second workstation connects in its own.
    const QStringList lineas = {QStringLiteral("insert into DUA00007 (codigo, nombre) values (999, 'PAIS DE PRUEBA')")};
    std::atomic<int> aplicadas{0};
    std::atomic<bool> conectada{false}, adelante{false};
    std::thread otra([&] {
        auto dna_b = conecto(b, QStringLiteral("DNA"));
        conectada = true;
        while (!adelante)
            std::this_thread::yield();
        if (ActualizacionOnline(*dna_b).aplico_actualizacion_online(1, lineas))
            ++aplicadas;
    });
    while (!conectada)
        std::this_thread::yield();
    auto dna_a = conecto(a, QStringLiteral("DNA"));
    adelante = true;
    if (ActualizacionOnline(*dna_a).aplico_actualizacion_online(1, lineas))
        ++aplicadas;
    otra.join();
    EXPECT_EQ(aplicadas.load(), 1);
    TVtxQuery q(*dna_a);
    q.SQL.Add(QStringLiteral("select count(*) from DUA00007 where codigo = 999"));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 1);
    q.Close();
    EXPECT_EQ(ActualizacionOnline(*dna_a).doy_ult_online(), 1);
    auto dna_b = conecto(b, QStringLiteral("DNA"));
    EXPECT_EQ(ActualizacionOnline(*dna_b).doy_ult_online(), 1);
}

TEST_F(ServidorCompartido, CuatroPrimerosIniciosALaVezLleganAlUltimoNivel)
{
    Estacion admin, e[4];
    Resultado r = setup(crear(), admin.entorno(), "secreta\n");
    ASSERT_EQ(r.codigo, 0) << r.salida.toStdString();
    std::vector<QProcessEnvironment> entornos;
    for (Estacion& x : e) {
        r = setup(comun(), x.entorno(), "secreta\n");
        ASSERT_EQ(r.codigo, 0) << r.salida.toStdString();
        entornos.push_back(x.entorno());
    }
    cuatro_inicios_a_la_vez(entornos);
}

TEST(InicioSimultaneo, CuatroPrimerosIniciosSobreUnArchivoLleganAlUltimoNivel)
{
    // The embedded default: the SQLite files of one data folder, reached by four workstations.
    QTemporaryDir compartida;
    Estacion e[4];
    std::vector<QProcessEnvironment> entornos;
    for (Estacion& x : e) {
        QProcessEnvironment registro = x.entorno();
        registro.insert(QStringLiteral("DRAVOLT_DATA_DIR"), compartida.path());
        const Resultado r = setup({}, registro);
        ASSERT_EQ(r.codigo, 0) << r.salida.toStdString();
        entornos.push_back(x.entorno());
    }
    cuatro_inicios_a_la_vez(entornos);
}

TEST_F(ServidorCompartido, EntradasMalasSeRechazanSinTocarNada)
{
    Estacion e;
    struct Caso {
        QStringList argumentos;
        const char* mensaje;
    };
    const Caso casos[] = {
        {{QStringLiteral("--postgres"), host + QStringLiteral(":") + puerto, QStringLiteral("--db-main"),
          QStringLiteral("mic'; drop table x"), QStringLiteral("--create")},
         "Nombre de base principal no valido"},
        {{QStringLiteral("--postgres"), host + QStringLiteral(":") + puerto, QStringLiteral("--db-dna"),
          QStringLiteral("con blanco")},
         "Nombre de base de aduana no valido"},
        {{QStringLiteral("--postgres"), host + QStringLiteral(":99999")}, "Puerto no valido"},
        {{QStringLiteral("--postgres"), QStringLiteral("mal host")}, "Servidor no valido"},
        {{QStringLiteral("--postgres"), QStringLiteral("127.0.0.1:1"), QStringLiteral("--create"),
          QStringLiteral("--admin"), QStringLiteral("dravolt")},
         "no responde"},
        {{QStringLiteral("--postgres"), host + QStringLiteral(":") + puerto, QStringLiteral("--db-main"), QStringLiteral("igual"),
          QStringLiteral("--db-dna"), QStringLiteral("igual")},
         "deben ser distintas"},
    };
    for (const Caso& c : casos) {
        const Resultado r = setup(c.argumentos, e.entorno(), "secreta\n");
        EXPECT_EQ(r.codigo, 1) << c.mensaje;
        EXPECT_TRUE(r.salida.contains(QLatin1String(c.mensaje))) << r.salida.toStdString();
    }
    EXPECT_TRUE(e.ini().isEmpty());

    // A workstation whose server answers but holds no such databases: the registration stays,
    // the check says the connection failed.
    const Resultado r = setup(comun(), e.entorno(), "secreta\n");
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.salida.contains(QStringLiteral("la conexion fallo"))) << r.salida.toStdString();
}

}  // namespace
