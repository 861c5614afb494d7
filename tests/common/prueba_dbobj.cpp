#include "database/dbobj.h"
#include "support/bases_prueba.h"

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

TEST(Dialecto, TablaDePalabras)
{
    struct Caso { const char* descripcion; const char* dialecto; };
    const Caso casos[] = {
        {"Microsoft Access Driver (*.mdb)", "ACCESS"},
        {"InterBase 6 driver", "INTERBASE"},
        {"Adaptive Server Anywhere", "SYBASE"},
        {"ib7 odbc", "INTERBASE"},
        {"SQL Server Native Client", "SQLSERVER"},
        {"Oracle in OraClient", "ORACLE"},
        {"MySQL ODBC 8.0", "MYSQL"},
        {"Microsoft dBase Driver", "DBF"},
        {"SQLite3", "SQLITE"},
        {"PostgreSQL Unicode", "POSTGRESQL"},
        {"psqlodbcw", "POSTGRESQL"},
        {"ACCESS to SQL SERVER", "SQLSERVER"},        // a later word wins
        {"dBASE over Oracle and MySQL", "DBF"},
        {"", ""},
        {"Some Unknown Driver", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(dialecto_de_descripcion(QString::fromUtf8(c.descripcion)), QString::fromUtf8(c.dialecto))
            << c.descripcion;
}

// SQLite's busy and locked codes, basic or extended, become the busy database's message; its
// read-only codes the read-only message naming the file; any other code keeps SQLite's own text.
TEST(ErrorSqlite, OcupadaConCodigoBasicoOExtendido)
{
    const QString propio = QStringLiteral("UNIQUE constraint failed: CAB.numero");
    const QString archivo = QStringLiteral("/datos/mic.db");
    enum Mensaje { Propio, Ocupada, SoloLectura };
    struct Caso { int codigo; Mensaje mensaje; };
    const Caso casos[] = {
        {5, Ocupada},             // SQLITE_BUSY
        {6, Ocupada},             // SQLITE_LOCKED
        {5 | (1 << 8), Ocupada},  // SQLITE_BUSY_RECOVERY
        {5 | (2 << 8), Ocupada},  // SQLITE_BUSY_SNAPSHOT
        {6 | (1 << 8), Ocupada},  // SQLITE_LOCKED_SHAREDCACHE
        {8, SoloLectura},         // SQLITE_READONLY
        {8 | (3 << 8), SoloLectura},   // SQLITE_READONLY_ROLLBACK
        {8 | (6 << 8), SoloLectura},   // SQLITE_READONLY_DIRECTORY
        {1, Propio},              // SQLITE_ERROR
        {19, Propio},             // SQLITE_CONSTRAINT
        {19 | (8 << 8), Propio},  // SQLITE_CONSTRAINT_UNIQUE: 8 only in the extended byte
        {10 | (5 << 8), Propio},  // SQLITE_IOERR_DIR_FSYNC: 5 only in the extended byte
        {0, Propio},
    };
    for (const auto& c : casos) {
        const QString esperado = c.mensaje == Ocupada       ? mensaje_base_ocupada()
                                 : c.mensaje == SoloLectura ? mensaje_base_solo_lectura(archivo)
                                                            : propio;
        EXPECT_EQ(texto_error_sqlite(c.codigo, propio, archivo), esperado) << c.codigo;
    }
    EXPECT_EQ(mensaje_base_solo_lectura(archivo), QStringLiteral("La base de datos /datos/mic.db es de solo lectura"));
}

// A lost connection is known from the SQLSTATE alone, whatever the driver's state: the class 08
// and the server ending the session; nothing else.
TEST(ConexionPerdida, PorElSqlstate)
{
    const std::pair<const char*, bool> casos[] = {
        {"08000", true}, {"08001", true}, {"08003", true}, {"08006", true}, {"08007", true}, {"08S01", true},
        {"08P01", true}, {"57P01", true}, {"57P02", true}, {"57P03", true},
        {"57014", false},   // a statement cancelled (its time-out): the connection stays
        {"57P04", false}, {"40001", false}, {"40P01", false}, {"23505", false}, {"53100", false}, {"HY000", false},
        {"", false},
    };
    for (const auto& [sqlstate, perdida] : casos)
        EXPECT_EQ(conexion_perdida(QString::fromLatin1(sqlstate)), perdida) << sqlstate;
}

TEST(Entrecomillo, QuitaComillasYRecorta)
{
    struct Caso { const char* texto; bool dobles; bool recorto; const char* esperado; };
    const Caso casos[] = {
        {"O'Brien", false, false, "'OBrien'"},
        {"a`b'c\"d", false, false, "'abc\"d'"},
        {"a`b'c\"d", true, false, "'abc d'"},
        {"  x  ", false, true, "'x'"},
        {"  x  ", false, false, "'  x  '"},
        {"   ", false, true, "'   '"},          // trimming would leave nothing: kept
        {"", false, true, "''"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(entrecomillo(QString::fromUtf8(c.texto), c.dobles, c.recorto), QString::fromUtf8(c.esperado))
            << c.texto;
    EXPECT_EQ(cambio_blancos_por_ceros_db(QStringLiteral(" 1 2 ")), QStringLiteral("01020"));
}
