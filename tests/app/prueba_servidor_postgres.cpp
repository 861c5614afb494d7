// Several workstations on one PostgreSQL server: scripts/setup creates the role and the two
// databases on the test run's server, registers two workstations in homes of their own, each
// starts the program's start-up work, and one sees what the other saved; online reference
// updates are applied once for all.
#include "app/actualizacion_online.h"
#include "database/clave_scram.h"
#include "database/dbobj.h"
#include "database/vtxquery.h"
#include "parties/te_chofer.h"
#include "printing/consulta_lectura.h"
#include "support/espera_prueba.h"
#include "support/grabador_mensajes.h"
#include "support/servidor_pg_propio.h"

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
using dravolt::pruebas::ServidorPgPropio;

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
    if (!p.waitForStarted(::dravolt::pruebas::kLimiteEspera))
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
        const bool termino = p->waitForStarted(::dravolt::pruebas::kLimiteEspera) && p->waitForFinished(300000);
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
        ASSERT_TRUE(q.waitForFinished(::dravolt::pruebas::kLimiteEspera));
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
        for (const char* uso : {"_consulta", "_actualiza"})
            psql(QStringLiteral("drop role if exists ") + rol + QLatin1String(uso));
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
        const QByteArray previo = qgetenv("ODBCINI");
        qputenv("ODBCINI", e.home.filePath(QStringLiteral("odbc.ini")).toLocal8Bit());
        auto c = std::make_unique<DBConn>();
        TDBParameters p;
        p.Alias = alias;
        p.Username = rol;
        p.Password = QStringLiteral("secreta");
        const bool bien = c->Connect(p);
        qputenv("ODBCINI", previo);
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
    EXPECT_TRUE(r.salida.contains(QStringLiteral("Roles %1_consulta y %1_actualiza listos").arg(rol))) << r.salida.toStdString();
    EXPECT_FALSE(r.salida.contains(QStringLiteral("secreta")));
    // The administrator step of an existing server changes nothing when run again.
    r = setup(comun() << QStringLiteral("--roles") << QStringLiteral("--admin") << QStringLiteral("dravolt"), admin.entorno());
    EXPECT_EQ(r.codigo, 0) << r.salida.toStdString();
    EXPECT_TRUE(r.salida.contains(QStringLiteral("Roles %1_consulta y %1_actualiza listos").arg(rol))) << r.salida.toStdString();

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

    // From here on the process sees the data sources as the workstations do (both registered
    // the same), so the print query and the updates open their own second connections.
    struct FuentesDeEstacion {
        QByteArray antes = qgetenv("ODBCINI");
        explicit FuentesDeEstacion(const Estacion& e) { qputenv("ODBCINI", e.home.filePath(QStringLiteral("odbc.ini")).toLocal8Bit()); }
        ~FuentesDeEstacion() { qputenv("ODBCINI", antes); }
    } fuentes(a);

    // A print query runs under the query role made by the setup: what it may read it reads, and
    // what the text check would miss the server refuses to the program's own role as well.
    {
        auto mic_a = conecto(a, QStringLiteral("MIC"));
        auto mic_b = conecto(b, QStringLiteral("MIC"));
        ModeloFilas m;
        EXPECT_NO_THROW(ejecuto_consulta_lectura(*mic_a, QStringLiteral("select nombre from TR600110"), m));
        omito_verificacion_texto_sql(true);
        for (const QString& sql :
             {QStringLiteral("select 1, query_to_xml('select pg_terminate_backend(pid) from pg_stat_activity where pid <> "
                             "pg_backend_pid()', true, false, '') as not"),
              QStringLiteral("select set_config('role', session_user, true)"),
              QStringLiteral("select 1, table_to_xml('tr600110', true, false, '') as materialized")})
            EXPECT_THROW(ejecuto_consulta_lectura(*mic_a, sql, m), ErrorBase) << sql.toStdString();
        omito_verificacion_texto_sql(false);
        EXPECT_NO_THROW(mic_b->ejecuto(QStringLiteral("select 1"))) << "the other workstation was disconnected";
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

    // A workstation whose server answers but holds no such databases: the check says the
    // connection failed, and nothing was registered or kept.
    const Resultado r = setup(comun(), e.entorno(), "secreta\n");
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.salida.contains(QStringLiteral("la conexion fallo"))) << r.salida.toStdString();
    EXPECT_TRUE(e.ini().isEmpty()) << e.ini().toStdString();
    QFile ajustes_usuario(e.home.filePath(QStringLiteral("config/user.ini")));
    EXPECT_FALSE(ajustes_usuario.open(QIODevice::ReadOnly) && ajustes_usuario.readAll().contains("PASSWD"));
}

// The verifier computed here is the one the server computes from the password itself, salt and
// iterations being equal: the same bytes are derived from ASCII, blanks, letters the preparation
// maps or drops, and texts it leaves raw.
TEST_F(ServidorCompartido, ElVerificadorScramEsElQueCalculaElServidor)
{
    DBConn c;
    TDBParameters p;
    p.Alias = dsn;
    p.Username = QStringLiteral("dravolt");
    ASSERT_TRUE(c.Connect(p)) << c.ultimo_error().toStdString();
    const QString claves[] = {
        QStringLiteral("secreta"),
        QStringLiteral("  con blancos  "),
        QStringLiteral("ñandú"),
        QStringLiteral("\uFB01n"),                 // a ligature that becomes "fin"
        QStringLiteral("\u216B"),                  // the Roman numeral twelve: "XII"
        QStringLiteral("a\u00A0b\u3000c"),         // spaces other than ASCII's
        QStringLiteral("a\u00ADb\u200Dc"),         // characters that are dropped
        QStringLiteral("\uFB01\U0001F600"),        // a character too new to prepare: left raw
        QStringLiteral("\uFB01\u0639"),            // left-to-right and Arabic mixed: left raw
        QStringLiteral("\u05D0\u05D1\u05D2"),
    };
    int n = 0;
    for (const QString& clave : claves) {
        const QString nombre = rol + QStringLiteral("_v%1").arg(++n);
        c.ejecuto(QStringLiteral("create role ") + nombre + QStringLiteral(" password ")
                  + literal_texto_sql(clave, c.TipoMotor));
        TVtxQuery q(c);
        q.SQL.Add(QStringLiteral("select rolpassword from pg_authid where rolname='") + nombre + QLatin1Char('\''));
        q.Open();
        const QString del_servidor = q.Fields(0).AsString();
        q.Close();
        c.ejecuto(QStringLiteral("drop role ") + nombre);
        const QStringList partes = del_servidor.split(QLatin1Char('$'));
        ASSERT_EQ(partes.size(), 3) << del_servidor.toStdString();
        const QByteArray sal = QByteArray::fromBase64(partes[1].section(QLatin1Char(':'), 1).toLatin1());
        const int iteraciones = partes[1].section(QLatin1Char(':'), 0, 0).toInt();
        EXPECT_EQ(verificador_scram(clave, sal, iteraciones), del_servidor) << n;
    }
    // A fresh salt each time, the usual iterations.
    const QString v = verificador_scram(QStringLiteral("secreta"));
    EXPECT_TRUE(v.startsWith(QStringLiteral("SCRAM-SHA-256$4096:"))) << v.toStdString();
    EXPECT_NE(v, verificador_scram(QStringLiteral("secreta")));
}

// A throw-away server of the test's own that asks every role but the administrator for its
// password and logs every statement.
class ServidorConClaves : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DRAVOLT_TEST_PG_DSN"))
            GTEST_SKIP() << "PostgreSQL no configurado (DRAVOLT_TEST_PG_DSN)";
        ASSERT_TRUE(m_servidor.arranco()) << "no arrancó el servidor propio";
        puerto = m_servidor.puerto();
        QFile hba(m_servidor.carpeta() + QStringLiteral("/data/pg_hba.conf"));
        ASSERT_TRUE(hba.open(QIODevice::WriteOnly | QIODevice::Truncate));
        hba.write("local all dravolt trust\nhost all dravolt 127.0.0.1/32 trust\n"
                  "local all all scram-sha-256\nhost all all 127.0.0.1/32 scram-sha-256\n");
        hba.close();
        ASSERT_EQ(psql(QStringLiteral("alter system set log_statement = 'all'")).codigo, 0);
        ASSERT_EQ(psql(QStringLiteral("select pg_reload_conf()")).codigo, 0);
    }
    Resultado psql(const QString& sentencia)
    {
        return corro(QStringLiteral("psql"),
                     {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-tA"), QStringLiteral("-h"),
                      QStringLiteral("127.0.0.1"), QStringLiteral("-p"), puerto, QStringLiteral("-U"), QStringLiteral("dravolt"),
                      QStringLiteral("-d"), QStringLiteral("postgres"), QStringLiteral("-c"), sentencia},
                     QProcessEnvironment::systemEnvironment());
    }
    QString registro_servidor() const
    {
        QFile f(m_servidor.carpeta() + QStringLiteral("/server.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QStringList comun() const
    {
        return {QStringLiteral("--postgres"), QStringLiteral("127.0.0.1:") + puerto, QStringLiteral("--user"),
                QStringLiteral("rol_claves")};
    }

    ServidorPgPropio m_servidor{QStringLiteral("claves")};
    QString puerto;
};

// The role is created from its verifier alone, so the password is in no statement the server
// logs; a workstation keeps nothing until the password has opened both databases; and a
// password is taken whole, blanks at its ends included, typed or piped.
TEST_F(ServidorConClaves, LaClaveDelRolNoViajaYUnaClaveMalaNoSeGuarda)
{
    const QByteArray clave = "  Clave con blancos  ";
    Estacion admin;
    Resultado r = setup(QStringList(comun()) << QStringLiteral("--create") << QStringLiteral("--admin") << QStringLiteral("dravolt"),
                        admin.entorno(), clave + "\n");
    ASSERT_EQ(r.codigo, 0) << r.salida.toStdString();
    EXPECT_TRUE(psql(QStringLiteral("select rolpassword from pg_authid where rolname='rol_claves'"))
                    .salida.startsWith(QStringLiteral("SCRAM-SHA-256$4096:")));
    const QString registro = registro_servidor();
    EXPECT_TRUE(registro.contains(QStringLiteral("CREATE ROLE \"rol_claves\""))) << "every statement is logged";
    EXPECT_FALSE(registro.contains(QStringLiteral("Clave con blancos"))) << "the password is in the server's log";

    struct Caso {
        const char* nombre;
        QByteArray entrada;
        bool por_terminal;
        bool conecta;
    };
    const Caso casos[] = {
        {"sin los blancos", "Clave con blancos\n", false, false},
        {"otra clave", "Otra clave\n", false, false},
        {"con una linea de Windows", clave + "\r\n", false, true},
        {"tecleada con sus blancos", clave + "\n", true, true},
    };
    for (const Caso& c : casos) {
        Estacion e;
        if (c.por_terminal) {
            // The script on a terminal of its own, the password typed on it.
            const QString orden = QStringLiteral(DRAVOLT_SOURCE_DIR "/scripts/setup ") + comun().join(QLatin1Char(' '));
            r = corro(QStringLiteral("script"), {QStringLiteral("-q"), QStringLiteral("-e"), QStringLiteral("-c"), orden,
                                                 QStringLiteral("/dev/null")},
                      e.entorno(), c.entrada);
        } else {
            r = setup(comun(), e.entorno(), c.entrada);
        }
        QFile ajustes_usuario(e.home.filePath(QStringLiteral("config/user.ini")));
        const bool guardada = ajustes_usuario.open(QIODevice::ReadOnly) && ajustes_usuario.readAll().contains("PASSWD");
        if (c.conecta) {
            EXPECT_EQ(r.codigo, 0) << c.nombre << r.salida.toStdString();
            EXPECT_TRUE(r.salida.contains(QStringLiteral("Conexion correcta"))) << c.nombre << r.salida.toStdString();
            EXPECT_TRUE(e.ini().contains(QStringLiteral("[MIC]"))) << c.nombre;
            EXPECT_TRUE(guardada) << c.nombre;
        } else {
            EXPECT_EQ(r.codigo, 1) << c.nombre;
            EXPECT_TRUE(r.salida.contains(QStringLiteral("No se guardo nada"))) << c.nombre << r.salida.toStdString();
            EXPECT_TRUE(e.ini().isEmpty()) << c.nombre << e.ini().toStdString();
            EXPECT_FALSE(guardada) << c.nombre;
        }
    }
    // Passwords the data source's connection could not carry are refused before anything is done.
    for (const QByteArray& mala : {QByteArray("con;punto y coma\n"), QByteArray("{entre llaves}\n")}) {
        Estacion e;
        r = setup(comun(), e.entorno(), mala);
        EXPECT_EQ(r.codigo, 1) << mala.constData();
        EXPECT_TRUE(r.salida.contains(QStringLiteral("no podria conectarse"))) << r.salida.toStdString();
        EXPECT_TRUE(e.ini().isEmpty());
    }
}

}  // namespace
