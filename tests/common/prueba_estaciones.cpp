// The connection and transaction objects with several workstations on one database: refused
// data sources, consistent reads, writers that wait instead of failing, the commit's own error.

#include "base/ajustes.h"
#include "database/bloqueo_exclusivo.h"
#include "database/consultas.h"
#include "database/esquema.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "support/bases_prueba.h"
#include "support/espera_prueba.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <thread>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dravolt;
using namespace dravolt::pruebas;

TEST(ConexionSinDialecto, SeRechazaNombrandoLaFuente)
{
    // The driver manager connects "DSN=X;Y" to X, but no data source (and so no dialect) is
    // registered under the name "X;Y": refused, naming it.
    const QString alias = creo_fuente_sqlite() + QStringLiteral(";X");
    DBConn c;
    TDBParameters p;
    p.Alias = alias;
    EXPECT_FALSE(c.Connect(p));
    EXPECT_FALSE(c.IsConnected());
    EXPECT_TRUE(c.ultimo_error().contains(alias)) << c.ultimo_error().toStdString();
    EXPECT_TRUE(c.ultimo_error().contains(QStringLiteral("No está registrada"))) << c.ultimo_error().toStdString();
}

TEST(ConexionSqlite, LaFuenteSeAbreSobreSuArchivo)
{
    const QString alias = creo_fuente_sqlite();
    DBConn a, b;
    TDBParameters p;
    p.Alias = alias;
    ASSERT_TRUE(a.Connect(p)) << a.ultimo_error().toStdString();
    ASSERT_TRUE(b.Connect(p));
    EXPECT_EQ(a.TipoMotor, QStringLiteral("SQLITE"));
    EXPECT_FALSE(a.archivo().isEmpty());
    EXPECT_EQ(a.identidad(), b.identidad());
    TVtxQuery q(a);
    EXPECT_EQ(primer_campo(q, {QStringLiteral("PRAGMA journal_mode")}).AsString().toLower(), QStringLiteral("wal"));
    DBConn otra;
    p.Alias = creo_fuente_sqlite();
    ASSERT_TRUE(otra.Connect(p));
    EXPECT_NE(otra.identidad(), a.identidad());
}

class PruebaEstaciones : public PruebaBD {
protected:
    void SetUp() override
    {
        PruebaBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db().ejecuto(QStringLiteral("create table CAB (id integer, version integer)"));
        db().ejecuto(QStringLiteral("create table LIN (id integer, version integer)"));
        db().ejecuto(QStringLiteral("insert into CAB values (1, 1)"));
        db().ejecuto(QStringLiteral("insert into LIN values (1, 1)"));
    }
    static int valor(DBConn& c, const QString& consulta)
    {
        TVtxQuery q(c);
        return primer_campo(q, {consulta}).AsInteger();
    }
};

TEST_P(PruebaEstaciones, UnaLecturaVeUnaSolaVersion)
{
    auto otra = otra_conexion();
    ASSERT_TRUE(otra);
    Transaccion lectura(db(), Transaccion::Modo::Lectura);
    EXPECT_EQ(valor(db(), QStringLiteral("select version from CAB where id=1")), 1);
    {
        // Another workstation re-saves header and lines between the two reads.
        Transaccion t(*otra);
        otra->ejecuto(QStringLiteral("update CAB set version=2 where id=1"));
        otra->ejecuto(QStringLiteral("update LIN set version=2 where id=1"));
        t.commit();
    }
    EXPECT_EQ(valor(db(), QStringLiteral("select version from LIN where id=1")), 1);
    lectura.commit();
    EXPECT_EQ(valor(db(), QStringLiteral("select version from LIN where id=1")), 2);
    // Inside a write transaction a read keeps that transaction's view and ends nothing.
    Transaccion t(db());
    {
        Transaccion dentro(db(), Transaccion::Modo::Lectura);
        EXPECT_EQ(db().nivel_transaccion(), 1);
    }
    EXPECT_EQ(db().nivel_transaccion(), 1);
}

TEST_P(PruebaEstaciones, ElCommitInformaSuPropioError)
{
    if (es_postgres()) {
        db().ejecuto(QStringLiteral("create table PADRE (id integer primary key)"));
        db().ejecuto(QStringLiteral("create table HIJO (padre integer references PADRE (id) deferrable initially deferred)"));
    } else {
        db().ejecuto(QStringLiteral("PRAGMA foreign_keys = ON"));
        db().ejecuto(QStringLiteral("create table PADRE (id integer primary key)"));
        db().ejecuto(QStringLiteral("create table HIJO (padre integer references PADRE (id) deferrable initially deferred)"));
    }
    Transaccion t(db());
    db().ejecuto(QStringLiteral("insert into HIJO values (7)"));   // checked only at commit
    try {
        t.commit();
        FAIL() << "el commit debió fallar";
    } catch (const ErrorBD& e) {
        // The commit's own refusal, not the undoing's: on PostgreSQL the clerk reads it in Spanish
        // and the server's state (a foreign-key violation) stays with the error.
        if (es_postgres())
            EXPECT_TRUE(e.sqlstate().contains(QStringLiteral("23503")) && e.texto().contains(QStringLiteral("no confirmó")))
                << e.sqlstate().toStdString() << " " << e.texto().toStdString();
        else
            EXPECT_TRUE(e.texto().contains(QStringLiteral("foreign key"), Qt::CaseInsensitive)) << e.texto().toStdString();
        EXPECT_FALSE(e.texto().contains(QStringLiteral("rollback"), Qt::CaseInsensitive)) << e.texto().toStdString();
    }
    EXPECT_EQ(db().nivel_transaccion(), 0);
    EXPECT_EQ(valor(db(), QStringLiteral("select count(*) from HIJO")), 0);
}

TEST_P(PruebaEstaciones, EscritoresConcurrentesEsperanSuTurno)
{
    // Two workstations, each reading then writing in one transaction, as every save does: none
    // may fail because the other wrote in between.
    const QString fuente = alias;
    const bool pg = es_postgres();
    std::atomic<int> fallos{0};
    std::atomic<int> hechos{0};
    QString esquema;
    {
        TVtxQuery q(db());
        if (pg)
            esquema = primer_campo(q, {QStringLiteral("select current_schema()")}).AsString();
    }
    auto estacion = [&](int n) {
        DBConn c;
        TDBParameters p;
        p.Alias = fuente;
        if (pg)
            p.Username = QStringLiteral("dravolt");
        if (!c.Connect(p)) {
            ++fallos;
            return;
        }
        if (pg)
            c.ejecuto(QStringLiteral("SET search_path TO ") + esquema);
        for (int i = 0; i < 25; ++i) {
            try {
                Transaccion t(c);
                TVtxQuery q(c);
                const int v = primer_campo(q, {QStringLiteral("select max(version) from LIN")}).AsInteger();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                c.ejecuto(QStringLiteral("insert into LIN values (%1, %2)").arg(n).arg(v + 1));
                t.commit();
                ++hechos;
            } catch (const ErrorBase& e) {
                ADD_FAILURE() << e.texto().toStdString();
                ++fallos;
            }
        }
    };
    std::thread a(estacion, 10), b(estacion, 20);
    a.join();
    b.join();
    EXPECT_EQ(fallos.load(), 0);
    EXPECT_EQ(hechos.load(), 50);
    EXPECT_EQ(valor(db(), QStringLiteral("select count(*) from LIN")), 51);
    if (!pg) {   // every version read was the last one written: the writers never overlapped
        EXPECT_EQ(valor(db(), QStringLiteral("select max(version) from LIN")), 51);
    }
}

// Only SQLite locks the whole database against a second writer.
class PruebaEstacionesSQLite : public PruebaEstaciones {};

TEST_P(PruebaEstacionesSQLite, BaseOcupadaDaElMensajeDeEspera)
{
    grabo_registro_entero(QString::fromLatin1(VALOR_BD_TIEMPO_OCUPADA), 1);
    auto otra = otra_conexion();
    grabo_registro_entero(QString::fromLatin1(VALOR_BD_TIEMPO_OCUPADA), 0);
    ASSERT_TRUE(otra);
    Transaccion t(db());
    db().ejecuto(QStringLiteral("update CAB set version=3"));
    // The other workstation gives up after its 1 s and says why (it would wait for ever otherwise:
    // this transaction stays open until it has).
    try {
        Transaccion suya(*otra);
        FAIL() << "la otra estación no debió poder escribir";
    } catch (const ErrorBD& e) {
        EXPECT_EQ(e.texto(), mensaje_base_ocupada());
    }
    EXPECT_EQ(otra->nivel_transaccion(), 0);
    t.commit();
    Transaccion ahora(*otra);   // free again
    ahora.commit();
}

TEST_P(PruebaEstacionesSQLite, MirarLasTablasNoEsperaAlQueGuarda)
{
    // Every object a screen makes looks at its tables first. While another workstation's save
    // holds the database, a workstation whose tables are all there looks and reads at once; one
    // that must add a column waits for the save like any writer, and says so when it lasts.
    const QStringList tablas = {QStringLiteral("create table CAB (id integer, version integer)"),
                                QStringLiteral("create index CABPX on CAB (id)")};
    esquema::aseguro_tablas(db(), tablas);
    grabo_registro_entero(QString::fromLatin1(VALOR_BD_TIEMPO_OCUPADA), 1);
    auto otra = otra_conexion();
    grabo_registro_entero(QString::fromLatin1(VALOR_BD_TIEMPO_OCUPADA), 0);
    ASSERT_TRUE(otra);
    Transaccion guardado(db());
    db().ejecuto(QStringLiteral("update CAB set version=3"));
    try {
        EXPECT_FALSE(esquema::aseguro_tablas(*otra, tablas));
        EXPECT_EQ(valor(*otra, QStringLiteral("select version from CAB where id=1")), 1);
    } catch (const ErrorBase& e) {
        ADD_FAILURE() << "looking at tables that are there waited for the save: " << e.texto().toStdString();
    }
    EXPECT_EQ(otra->nivel_transaccion(), 0);
    try {
        esquema::aseguro_tablas(*otra, {QStringLiteral("create table CAB (id integer, version integer, nota varchar(20))")});
        ADD_FAILURE() << "a column was added while another workstation saved";
    } catch (const ErrorBD& e) {
        EXPECT_EQ(e.texto(), mensaje_base_ocupada());
    }
    EXPECT_EQ(otra->nivel_transaccion(), 0);
    guardado.commit();
    esquema::aseguro_tablas(*otra, {QStringLiteral("create table CAB (id integer, version integer, nota varchar(20))")});
    EXPECT_EQ(valor(*otra, QStringLiteral("select count(nota) from CAB")), 0);
}

INSTANCIO_MOTORES(PruebaEstaciones);
INSTANTIATE_TEST_SUITE_P(SoloSQLite, PruebaEstacionesSQLite, ::testing::Values(::dravolt::pruebas::Motor::SQLite),
                         ::dravolt::pruebas::nombre_motor);

// A database file the program cannot write is reported as such, naming the file, whatever makes
// it read-only, and never as another workstation at work.
namespace {

// "database file": set only in the process that checks a read-only folder.
constexpr const char* kVariableSoloLectura = "DRAVOLT_PRUEBA_CARPETA_SOLO_LECTURA";

// A new SQLite file (rollback journal) holding table T with one row.
bool creo_base_con_una_fila(const QString& archivo)
{
    sqlite3* s = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(archivo).constData(), &s, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr) == SQLITE_OK
              && sqlite3_exec(s, "create table T (n integer); insert into T values (1);", nullptr, nullptr, nullptr)
                     == SQLITE_OK;
    sqlite3_close(s);
    return ok;
}

// Each way a workstation writes fails with the read-only message naming the file; reading works.
void escrituras_dicen_solo_lectura(DBConn& c, const QString& archivo, const char* caso)
{
    const QString esperado = mensaje_base_solo_lectura(archivo);
    TVtxQuery q(c);
    EXPECT_EQ(primer_campo(q, {QStringLiteral("select count(*) from T")}).AsInteger(), 1) << caso;
    struct Escritura {
        const char* nombre;
        std::function<void()> corre;
    };
    const Escritura escrituras[] = {
        {"preparación de la base", [&] {
             BloqueoExclusivo b(c, QStringLiteral("inicio"), 1);
             c.ejecuto(QStringLiteral("create table U (n integer)"));
         }},
        {"sentencia", [&] { c.ejecuto(QStringLiteral("insert into T values (2)")); }},
        {"guardado", [&] {
             Transaccion t(c);
             c.ejecuto(QStringLiteral("insert into T values (3)"));
             t.commit();
         }},
    };
    for (const Escritura& e : escrituras) {
        try {
            e.corre();
            ADD_FAILURE() << caso << ", " << e.nombre << ": debió fallar";
        } catch (const ErrorBase& error) {
            EXPECT_EQ(error.texto(), esperado) << caso << ", " << e.nombre;
        }
        EXPECT_EQ(c.nivel_transaccion(), 0) << caso << ", " << e.nombre;
    }
}

}  // namespace

TEST(BaseSoloLectura, UnArchivoQueNoSePuedeEscribirLoDice)
{
    struct Caso {
        const char* nombre;
        std::function<bool(const QString&)> prepara;   // false: the case cannot be made here
    };
    const Caso casos[] = {
        // A file of a later format version, which this SQLite may read but not write: read-only
        // for every user, root too.
        {"versión de escritura posterior", [](const QString& archivo) {
             QFile f(archivo);
             if (!f.open(QIODevice::ReadWrite) || !f.seek(18))
                 return false;
             return f.write(QByteArray(1, char(3))) == 1;
         }},
        // A file without write permission (root may still write it).
        {"archivo sin permiso de escritura", [](const QString& archivo) {
             return ::geteuid() != 0 && ::chmod(QFile::encodeName(archivo).constData(), 0444) == 0;
         }},
    };
    for (const Caso& c : casos) {
        QTemporaryDir dir(carpeta_temporal_pruebas() + QStringLiteral("/solo-lectura-XXXXXX"));
        ASSERT_TRUE(dir.isValid());
        const QString archivo = QFileInfo(dir.path()).canonicalFilePath() + QStringLiteral("/mic.db");
        ASSERT_TRUE(creo_base_con_una_fila(archivo)) << c.nombre;
        if (!c.prepara(archivo))
            continue;
        const QString alias = QStringLiteral("SOLO_LECTURA");
        registro_fuente_odbc(alias, QStringLiteral("SQLite3"), {{QStringLiteral("Database"), archivo}});
        DBConn db;
        TDBParameters p;
        p.Alias = alias;
        ASSERT_TRUE(db.Connect(p)) << c.nombre << ": " << db.ultimo_error().toStdString();
        escrituras_dicen_solo_lectura(db, archivo, c.nombre);
    }
}

// The check of a database in a folder of a read-only file system. Runs only as a process started
// by the test below.
TEST(BaseSoloLectura, EnCarpetaDeSoloLectura)
{
    const QString archivo = qEnvironmentVariable(kVariableSoloLectura);
    if (archivo.isEmpty())
        GTEST_SKIP() << "solo como proceso de UnaCarpetaDeSoloLecturaNoEsOtraEstacion";
    DBConn db;
    TDBParameters p;
    p.Path = archivo;
    ASSERT_TRUE(db.Connect(p)) << db.ultimo_error().toStdString();
    escrituras_dicen_solo_lectura(db, archivo, "carpeta de solo lectura");
}

TEST(BaseSoloLectura, UnaCarpetaDeSoloLecturaNoEsOtraEstacion)
{
    // The folder is made read-only where the test runs: mounted read-only in a mount namespace
    // of its own (any user, root too), else, for a user other than root, by its permissions.
    QTemporaryDir dir(carpeta_temporal_pruebas() + QStringLiteral("/carpeta-solo-lectura-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString carpeta = QFileInfo(dir.path()).canonicalFilePath();
    const QString archivo = carpeta + QStringLiteral("/mic.db");
    ASSERT_TRUE(creo_base_con_una_fila(archivo));
    QProcess prueba;
    prueba.start(QStringLiteral("unshare"), {QStringLiteral("-r"), QStringLiteral("-m"), QStringLiteral("true")});
    const bool con_espacio_propio = prueba.waitForFinished(kLimiteEspera) && prueba.exitStatus() == QProcess::NormalExit
                                    && prueba.exitCode() == 0;
    if (con_espacio_propio) {
        QProcess hijo;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QString::fromLatin1(kVariableSoloLectura), archivo);
        hijo.setProcessEnvironment(entorno);
        hijo.setProcessChannelMode(QProcess::MergedChannels);
        hijo.start(QStringLiteral("unshare"),
                   {QStringLiteral("-r"), QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                    QStringLiteral("mount --bind -o ro \"$1\" \"$1\" && exec \"$2\" --gtest_filter=BaseSoloLectura.EnCarpetaDeSoloLectura"),
                    QStringLiteral("sh"), carpeta, QCoreApplication::applicationFilePath()});
        ASSERT_TRUE(hijo.waitForFinished(120000));
        const QString salida = QString::fromLocal8Bit(hijo.readAll());
        EXPECT_EQ(hijo.exitCode(), 0) << salida.toStdString();
        EXPECT_TRUE(salida.contains(QStringLiteral("[  PASSED  ] 1 test"))) << salida.toStdString();
    } else if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(carpeta).constData(), 0555), 0);
        DBConn db;
        TDBParameters p;
        p.Path = archivo;
        ASSERT_TRUE(db.Connect(p)) << db.ultimo_error().toStdString();
        // The file itself stays writable: the lock beside it is what cannot be made.
        try {
            BloqueoExclusivo b(db, QStringLiteral("inicio"), 1);
            ADD_FAILURE() << "debió fallar";
        } catch (const ErrorBase& e) {
            EXPECT_EQ(e.texto(), mensaje_base_solo_lectura(archivo));
        }
        ::chmod(QFile::encodeName(carpeta).constData(), 0755);
    } else {
        GTEST_SKIP() << "sin espacios de nombres de montaje, root no tiene carpetas de solo lectura";
    }
}
