#pragma once
// A second instantiation of a database test suite, "ConTrazaYSellos", runs its tests again with
// the SQL trace and the change stamps on: the saves then write their literal statements one by
// one, a way of their own that the plain runs never take.

#include "database/dbobj.h"
#include "database/vtxquery.h"

#include <gtest/gtest.h>

#include <QString>

#define INSTANCIO_MOTORES_CON_TRAZA(Suite)                                                         \
    INSTANTIATE_TEST_SUITE_P(ConTrazaYSellos, Suite,                                               \
                             ::testing::Values(::dravolt::pruebas::Motor::SQLite,                  \
                                               ::dravolt::pruebas::Motor::PostgreSQL),             \
                             ::dravolt::pruebas::nombre_motor)

namespace dravolt::pruebas {

// Whether the running test belongs to the "ConTrazaYSellos" instantiation.
inline bool con_traza_y_sellos()
{
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    return t && QString::fromUtf8(t->test_suite_name()).startsWith(QLatin1String("ConTrazaYSellos/"));
}

// The change stamps' table, which the program's installation holds.
inline void creo_tabla_de_sellos(DBConn& db)
{
    db.ejecuto(QStringLiteral("create table TABLESUPDATE (tabla varchar(100), vigencia varchar(20))"));
    db.ejecuto(QStringLiteral("create unique index TABLESUPDATEpx on TABLESUPDATE (tabla)"));
}

}  // namespace dravolt::pruebas
