// The embedded default a first start prepares (the program and dravolt-ajustes preparo alike),
// and where an installed program finds the files it ships.
#include "app/primer_inicio.h"
#include "database/dbobj.h"
#include "database/vtxquery.h"
#include "platform/instalacion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "support/bases_prueba.h"
#include "support/espera_prueba.h"
#include "support/utiles_prueba.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

int modo(const QString& archivo)
{
    struct stat st {};
    if (::stat(QFile::encodeName(archivo).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

QByteArray contenido(const QString& archivo)
{
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escribo(const QString& archivo, const QByteArray& datos)
{
    QDir().mkpath(QFileInfo(archivo).absolutePath());
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(datos);
}

// The answer of one statement on a SQLite file, as text ("" on error).
QString consulto(const QString& archivo, const char* sql)
{
    sqlite3* s = nullptr;
    QString r;
    if (sqlite3_open_v2(QFile::encodeName(archivo).constData(), &s, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(s, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(s);
    return r;
}

// A home of its own: data folder and the user's data-source file.
struct Cuenta {
    QTemporaryDir casa;
    VariableMovida datos{"DRAVOLT_DATA_DIR", casa.filePath(QStringLiteral("datos"))};
    VariableMovida ini{"ODBCINI", casa.filePath(QStringLiteral("odbc.ini"))};
    QString carpeta() const { return casa.filePath(QStringLiteral("datos")); }
    QString base(const char* nombre) const { return QDir(carpeta()).filePath(QLatin1String(nombre)); }
    QString fuentes() const { return casa.filePath(QStringLiteral("odbc.ini")); }
};

const QString kArchivos = QStringLiteral(DRAVOLT_SOURCE_DIR);

// "number|folder of the start signal|data folder|data-source file": set only in the processes of
// the simultaneous starts.
constexpr const char* kVariableInicio = "DRAVOLT_PRUEBA_PRIMER_INICIO";

// The names of the files in a folder and below it, hidden ones included.
QStringList todo_en(const QString& carpeta)
{
    QStringList r;
    const QDir d(carpeta);
    for (const QFileInfo& i : d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        r << (i.isDir() && !i.isSymLink() ? i.fileName() + QLatin1Char('/') + todo_en(i.filePath()).join(QLatin1Char(',')) : i.fileName());
    return r;
}

}  // namespace

TEST(BaseEmbebida, PrimeraVezLaHaceEnteraYLaSegundaNoCambiaNada)
{
    Cuenta c;
    const PreparacionEmbebida r = preparo_base_embebida(kArchivos);
    ASSERT_TRUE(r.bien) << r.error.toStdString();
    EXPECT_EQ(r.hechos.size(), 4) << r.hechos.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(modo(c.carpeta()), 0700);
    for (const char* b : {"mic.db", "dna.db"}) {
        EXPECT_EQ(modo(c.base(b)), 0600) << b;
        EXPECT_EQ(consulto(c.base(b), "pragma journal_mode"), QStringLiteral("wal")) << b;
        EXPECT_FALSE(consulto(c.base(b), "select count(*) from config01").isEmpty()) << b;
        EXPECT_FALSE(QFileInfo::exists(c.base(b) + QStringLiteral(".new"))) << b;
    }
    // The reference database holds every shipped file's tables, the late ones included.
    for (const char* sql : {"select count(*) from DUA00047", "select count(*) from IMPTE004", "select count(*) from IMPTE001"})
        EXPECT_FALSE(consulto(c.base("dna.db"), sql).isEmpty()) << sql;
    const QByteArray ini = contenido(c.fuentes());
    EXPECT_EQ(modo(c.fuentes()), 0600);
    EXPECT_TRUE(ini.contains("[MIC]\nDriver=SQLite3\nDatabase=" + QFile::encodeName(c.base("mic.db")) + "\n"));
    EXPECT_TRUE(ini.contains("[DNA]\nDriver=SQLite3\nDatabase=" + QFile::encodeName(c.base("dna.db")) + "\n"));

    const QByteArray mic = contenido(c.base("mic.db"));
    const PreparacionEmbebida otra = preparo_base_embebida(kArchivos);
    ASSERT_TRUE(otra.bien) << otra.error.toStdString();
    EXPECT_TRUE(otra.hechos.isEmpty()) << otra.hechos.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(contenido(c.fuentes()), ini);
    EXPECT_EQ(contenido(c.base("mic.db")), mic);
}

// What exists is left as it is: a data source of either name (any case, any driver) and a
// database file; a reference database made before the late tables existed receives them.
TEST(BaseEmbebida, CompletaLoQueFaltaSinTocarLoQueExiste)
{
    Cuenta c;
    const QByteArray propia = "[mic]\nDriver=PostgreSQL Unicode\nServername=servidor\nDatabase=dravolt_mic\n";
    escribo(c.fuentes(), propia);
    QDir().mkpath(c.carpeta());
    {
        // A reference database of an older version: config01 only.
        sqlite3* s = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(c.base("dna.db")).constData(), &s), SQLITE_OK);
        const QByteArray sql = contenido(kArchivos + QStringLiteral("/db/dna/00_config01.sql"));
        ASSERT_EQ(sqlite3_exec(s, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(s);
    }
    const PreparacionEmbebida r = preparo_base_embebida(kArchivos);
    ASSERT_TRUE(r.bien) << r.error.toStdString();
    const QStringList esperados = {
        QStringLiteral("Creada la base %1").arg(c.base("mic.db")),
        QStringLiteral("Creada la tabla DUA00047 en %1").arg(c.base("dna.db")),
        QStringLiteral("Creada la tabla IMPTE004 en %1").arg(c.base("dna.db")),
        QStringLiteral("Creada la tabla IMPTE001 en %1").arg(c.base("dna.db")),
        QStringLiteral("Registrada la fuente de datos DNA"),
    };
    EXPECT_EQ(r.hechos, esperados);
    const QByteArray ini = contenido(c.fuentes());
    EXPECT_TRUE(ini.startsWith(propia));
    EXPECT_EQ(ini.count("[MIC]") + ini.count("[mic]"), 1);
    EXPECT_TRUE(ini.contains("[DNA]"));
}

// A shipped file that does not run leaves no database, no side file and no data source behind,
// and says which file it was; missing files are named too.
TEST(BaseEmbebida, UnArchivoQueFallaNoDejaNadaAMedias)
{
    struct Caso {
        const char* nombre;
        QByteArray segundo_sql;   // empty: no db/main folder at all
        const char* en_error;
    };
    const Caso casos[] = {
        {"sentencia que falla", "create table otra (x int);\ninsert into no_existe values (1);\n", "02_roto.sql"},
        {"sin archivos", QByteArray(), "db/main"},
    };
    for (const Caso& caso : casos) {
        Cuenta c;
        QTemporaryDir compartida;
        if (!caso.segundo_sql.isEmpty()) {
            escribo(compartida.filePath(QStringLiteral("db/main/01_bien.sql")), "create table config01 (x int);\n");
            escribo(compartida.filePath(QStringLiteral("db/main/02_roto.sql")), caso.segundo_sql);
        }
        const PreparacionEmbebida r = preparo_base_embebida(compartida.path());
        EXPECT_FALSE(r.bien) << caso.nombre;
        EXPECT_TRUE(r.error.contains(QLatin1String(caso.en_error))) << caso.nombre << ": " << r.error.toStdString();
        EXPECT_EQ(QDir(c.carpeta()).entryList(QDir::Files), QStringList()) << caso.nombre;
        EXPECT_FALSE(QFileInfo::exists(c.fuentes())) << caso.nombre;
    }
}

TEST(CarpetaArchivosPrograma, JuntoAlProgramaSinImportarLaCarpetaActual)
{
    const QString esperada = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/dravolt"));
    {
        VariableMovida sin("DRAVOLT_SHARE_DIR", QString());
        const QString antes = QDir::currentPath();
        EXPECT_EQ(carpeta_archivos_programa(), esperada);
        QTemporaryDir otra;
        QDir::setCurrent(otra.path());
        EXPECT_EQ(carpeta_archivos_programa(), esperada);
        QDir::setCurrent(antes);
    }
    QTemporaryDir movida;
    VariableMovida con("DRAVOLT_SHARE_DIR", movida.path());
    EXPECT_EQ(carpeta_archivos_programa(), QDir(movida.path()).absolutePath());
}

TEST(PrimerInicio, SoloSobreLasFuentesPorDefectoCuandoFaltaAlguna)
{
    Cuenta c;
    escribo(c.fuentes(), "");
    EXPECT_TRUE(es_primer_inicio({}));
    escribo(c.fuentes(), "[MIC]\nDriver=SQLite3\nDatabase=/no/existe.db\n");
    EXPECT_TRUE(es_primer_inicio({}));
    escribo(c.fuentes(), "[MIC]\nDriver=SQLite3\nDatabase=/no/existe.db\n[dna]\nDriver=SQLite3\nDatabase=/no/existe2.db\n");
    EXPECT_FALSE(es_primer_inicio({}));
    // Other data sources named on the command line: nothing is made for MIC and DNA.
    escribo(c.fuentes(), "");
    EXPECT_FALSE(es_primer_inicio({QStringLiteral("/alias=OTRA")}));
    EXPECT_FALSE(es_primer_inicio({QStringLiteral("/ALIAS_ADUANA=OTRA")}));
    EXPECT_TRUE(es_primer_inicio({QStringLiteral("/CERTIFICADO=x.p12")}));
}

// One start of the account, as a double click on the menu entry makes it: it prepares what is
// missing and opens both data sources as the program does. Runs only as a process of the test below.
TEST(PrimerInicioProceso, PreparaYAbre)
{
    const QString datos = qEnvironmentVariable(kVariableInicio);
    if (datos.isEmpty())
        GTEST_SKIP() << "solo como proceso de PrimerInicio.VariosALaVez";
    const QStringList p = datos.split(QLatin1Char('|'));
    ASSERT_EQ(p.size(), 4);
    // The account of the test that started this process (the test program gives each process
    // folders of its own).
    VariableMovida carpeta("DRAVOLT_DATA_DIR", p[2]);
    VariableMovida fuentes("ODBCINI", p[3]);
    ASSERT_NO_FATAL_FAILURE(aviso_listo_y_espero(p[1], p[0]));
    const PreparacionEmbebida r = preparo_base_embebida(kArchivos);
    ASSERT_TRUE(r.bien) << r.error.toStdString();
    for (const char* fuente : {"MIC", "DNA"}) {
        DBConn db;
        TDBParameters parametros;
        parametros.Alias = QLatin1String(fuente);
        ASSERT_TRUE(db.Connect(parametros)) << fuente << ": " << db.ultimo_error().toStdString();
        TVtxQuery q(db);
        q.SQL.Add(QStringLiteral("select count(*) from config01"));
        q.Open();
        EXPECT_FALSE(q.Eof()) << fuente;
    }
}

// Two and four starts of one account at the same moment, several times over: every one ends
// prepared and opens both databases, the data-source file holds each source once, and no work
// file is left behind.
TEST(PrimerInicio, VariosALaVezTerminanTodosConUnaFuenteDeCadaNombre)
{
    for (const int procesos : {2, 4, 2, 4, 4}) {
        Cuenta c;
        QTemporaryDir salida;
        std::vector<std::unique_ptr<QProcess>> inicios;
        for (int n = 1; n <= procesos; ++n) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
            entorno.insert(QString::fromLatin1(kVariableInicio),
                           QStringList{QString::number(n), salida.path(), c.carpeta(), c.fuentes()}.join(QLatin1Char('|')));
            p->setProcessEnvironment(entorno);
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PrimerInicioProceso.PreparaYAbre")});
            ASSERT_TRUE(p->waitForStarted(kLimiteEspera));
            inicios.push_back(std::move(p));
        }
        ASSERT_NO_FATAL_FAILURE(doy_la_salida(salida.path(), inicios));
        for (auto& p : inicios) {
            EXPECT_TRUE(termino_bien(*p, 120000)) << procesos;
            const QString texto = QString::fromLocal8Bit(p->readAll());
            EXPECT_EQ(p->exitCode(), 0) << procesos << ": " << texto.toStdString();
            EXPECT_TRUE(texto.contains(QStringLiteral("[  PASSED  ] 1 test"))) << texto.toStdString();
        }
        const QByteArray ini = contenido(c.fuentes());
        EXPECT_EQ(ini.count("[MIC]"), 1) << procesos << ": " << ini.toStdString();
        EXPECT_EQ(ini.count("[DNA]"), 1) << procesos << ": " << ini.toStdString();
        EXPECT_EQ(modo(c.fuentes()), 0600);
        QStringList quedan = QDir(c.carpeta()).entryList(QDir::Files, QDir::Name);
        quedan.removeAll(QStringLiteral("mic.db"));
        quedan.removeAll(QStringLiteral("dna.db"));
        for (const QString& f : quedan)
            EXPECT_TRUE(f.endsWith(QLatin1String("-wal")) || f.endsWith(QLatin1String("-shm"))) << f.toStdString();
        EXPECT_EQ(QDir(c.casa.path()).entryList({QStringLiteral("odbc.ini.*")}, QDir::Files), QStringList());
    }
}

// What an account's first start finds planted, by itself or by another account: it is refused
// with a message naming the place and what to do, and nothing is written outside the account's
// own files (the other account's folder and files stay byte for byte as they were).
TEST(PrimerInicio, EnlacesYCarpetasAjenasSeRechazanSinEscribirFuera)
{
    const bool raiz = ::geteuid() == 0;
    struct Caso {
        const char* nombre;
        std::function<void(Cuenta&, const QString& ajena)> planto;
        const char* en_mensaje;
        bool solo_root;
    };
    const auto enlace = [](const QString& destino, const QString& en) {
        QDir().mkpath(QFileInfo(en).absolutePath());
        ASSERT_TRUE(QFile::link(destino, en));
    };
    const Caso casos[] = {
        {"carpeta de datos enlazada a otra", [&](Cuenta& c, const QString& ajena) { enlace(ajena, c.carpeta()); },
         "es un enlace", false},
        {"carpeta de datos de otra cuenta",
         [](Cuenta& c, const QString&) {
             ASSERT_TRUE(QDir().mkpath(c.carpeta()));
             ASSERT_EQ(::chown(QFile::encodeName(c.carpeta()).constData(), 65534, 65534), 0);
         },
         "pertenece a otra cuenta", true},
        {"carpeta de datos que todos pueden escribir",
         [](Cuenta& c, const QString&) {
             ASSERT_TRUE(QDir().mkpath(c.carpeta()));
             ASSERT_EQ(::chmod(QFile::encodeName(c.carpeta()).constData(), 0777), 0);
         },
         "chmod 700", false},
        {"carpeta de datos dentro de una carpeta que todos pueden cambiar",
         [](Cuenta& c, const QString&) { ASSERT_EQ(::chmod(QFile::encodeName(c.casa.path()).constData(), 0777), 0); },
         "no es sólo de esta cuenta", false},
        {"mic.db enlazada a la base de otra cuenta",
         [&](Cuenta& c, const QString& ajena) { enlace(ajena + QStringLiteral("/base.db"), c.base("mic.db")); },
         "es un enlace", false},
        {"mic.db enlace colgante hacia otra carpeta",
         [&](Cuenta& c, const QString& ajena) { enlace(ajena + QStringLiteral("/nueva.db"), c.base("mic.db")); },
         "es un enlace", false},
        {"dna.db enlace colgante hacia otra carpeta",
         [&](Cuenta& c, const QString& ajena) { enlace(ajena + QStringLiteral("/nueva.db"), c.base("dna.db")); },
         "es un enlace", false},
        {"odbc.ini enlazado al archivo de otra cuenta",
         [&](Cuenta& c, const QString& ajena) { enlace(ajena + QStringLiteral("/odbc.ini"), c.fuentes()); },
         "es un enlace", false},
        {"odbc.ini enlace colgante", [&](Cuenta& c, const QString& ajena) { enlace(ajena + QStringLiteral("/nuevo.ini"), c.fuentes()); },
         "es un enlace", false},
        {"cerrojo de la preparación enlazado",
         [&](Cuenta& c, const QString& ajena) {
             ASSERT_TRUE(QDir().mkpath(c.carpeta()));
             ::chmod(QFile::encodeName(c.carpeta()).constData(), 0700);
             enlace(ajena + QStringLiteral("/base.db"), c.base(".preparacion.lock"));
         },
         "es un enlace", false},
        {"cerrojo de la preparación que es una tubería propia",
         [&](Cuenta& c, const QString&) {
             ASSERT_TRUE(QDir().mkpath(c.carpeta()));
             ::chmod(QFile::encodeName(c.carpeta()).constData(), 0700);
             ASSERT_EQ(::mkfifo(QFile::encodeName(c.base(".preparacion.lock")).constData(), 0600), 0);
         },
         "hay una tubería (FIFO)", false},
        {"cerrojo de la preparación que es una carpeta",
         [&](Cuenta& c, const QString&) { ASSERT_TRUE(QDir().mkpath(c.base(".preparacion.lock"))); },
         "hay una carpeta", false},
        {"cerrojo de la preparación de otra cuenta",
         [&](Cuenta& c, const QString&) {
             ASSERT_TRUE(QDir().mkpath(c.carpeta()));
             ::chmod(QFile::encodeName(c.carpeta()).constData(), 0700);
             escribo(c.base(".preparacion.lock"), "");
             ASSERT_EQ(::chown(QFile::encodeName(c.base(".preparacion.lock")).constData(), 65534, 65534), 0);
         },
         "pertenece a otra cuenta", true},
    };
    for (const Caso& caso : casos) {
        if (caso.solo_root && !raiz)
            continue;
        Cuenta c;
        QTemporaryDir otra;
        const QString ajena = otra.filePath(QStringLiteral("ajena"));
        ASSERT_TRUE(QDir().mkpath(ajena));
        escribo(ajena + QStringLiteral("/base.db"), "no es una base de esta cuenta");
        escribo(ajena + QStringLiteral("/odbc.ini"), "[OTRA]\nDriver=SQLite3\nDatabase=/otra.db\n");
        ::chmod(QFile::encodeName(ajena).constData(), 0777);
        if (raiz) {
            for (const QString& f : {ajena, ajena + QStringLiteral("/base.db"), ajena + QStringLiteral("/odbc.ini")})
                ASSERT_EQ(::chown(QFile::encodeName(f).constData(), 65534, 65534), 0);
        }
        const QStringList antes = todo_en(ajena);
        const QByteArray base_antes = contenido(ajena + QStringLiteral("/base.db"));
        const QByteArray ini_antes = contenido(ajena + QStringLiteral("/odbc.ini"));
        ASSERT_NO_FATAL_FAILURE(caso.planto(c, ajena)) << caso.nombre;

        const PreparacionEmbebida r = preparo_base_embebida(kArchivos);
        EXPECT_FALSE(r.bien) << caso.nombre;
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(caso.en_mensaje))) << caso.nombre << ": " << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QStringLiteral("vuelva a iniciar"))) << caso.nombre << ": " << r.error.toStdString();
        EXPECT_EQ(todo_en(ajena), antes) << caso.nombre;
        EXPECT_EQ(contenido(ajena + QStringLiteral("/base.db")), base_antes) << caso.nombre;
        EXPECT_EQ(contenido(ajena + QStringLiteral("/odbc.ini")), ini_antes) << caso.nombre;
        // The data-source file was not touched (no source registered on a refused preparation).
        QFileInfo ini(c.fuentes());
        EXPECT_TRUE(!ini.exists() || ini.isSymLink() || !contenido(c.fuentes()).contains("[MIC]")) << caso.nombre;
        ::chmod(QFile::encodeName(c.carpeta()).constData(), 0700);
        ::chown(QFile::encodeName(c.carpeta()).constData(), ::geteuid(), ::getegid());
    }
}

// The data folder moved away and replaced by another while a preparation waits for another
// start's lock: the preparation says so in Spanish, not with the database engine's text.
TEST(PrimerInicio, UnaCarpetaReemplazadaDuranteLaPreparacionSeDiceClaro)
{
    Cuenta c;
    ASSERT_TRUE(QDir().mkpath(c.carpeta()));
    ::chmod(QFile::encodeName(c.carpeta()).constData(), 0700);
    // Another start holds the lock.
    const QByteArray cerrojo = QFile::encodeName(c.base(".preparacion.lock"));
    const int fd = ::open(cerrojo.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    PreparacionEmbebida r;
    std::thread preparacion([&] { r = preparo_base_embebida(kArchivos); });
    // The preparation waits for the lock (the system lists it as blocked on that file).
    const QString inodo = QStringLiteral(":%1 ").arg(st.st_ino);
    const auto espera_el_cerrojo = [&] {
        QFile locks(QStringLiteral("/proc/locks"));
        if (!locks.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& linea : locks.readAll().split('\n'))
            if (linea.contains("->") && QString::fromLatin1(linea).contains(inodo))
                return true;
        return false;
    };
    EXPECT_ESPERA(espera_el_cerrojo());
    ASSERT_TRUE(QDir().rename(c.carpeta(), c.carpeta() + QStringLiteral(".movida")));
    ASSERT_TRUE(QDir().mkpath(c.carpeta()));
    ::chmod(QFile::encodeName(c.carpeta()).constData(), 0700);
    ::flock(fd, LOCK_UN);
    ::close(fd);
    preparacion.join();
    EXPECT_FALSE(r.bien);
    EXPECT_TRUE(r.error.contains(QStringLiteral("fue reemplazada por otra"))) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QStringLiteral("vuelva a iniciar"))) << r.error.toStdString();
    EXPECT_FALSE(r.error.contains(QStringLiteral("I/O"))) << r.error.toStdString();
}
