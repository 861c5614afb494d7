// The embedded default a first start prepares (the program and dravolt-ajustes preparo alike),
// and where an installed program finds the files it ships.
#include "app/primer_inicio.h"
#include "platform/instalacion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/utiles_prueba.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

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
