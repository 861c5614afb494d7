#include "common/dbobj.h"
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
