#pragma once
// Databases for tests. Every database test runs one body on each engine: SQLite through the
// SQLite3 ODBC driver (a fresh file registered as a user data source of the test's odbc.ini)
// and PostgreSQL through its ODBC driver (the data source named by DRAVOLT_TEST_PG_DSN, a fresh
// schema per test). The PostgreSQL cases are skipped only when no server is configured.

#include "database/dbobj.h"
#include "support/qt_gtest.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <memory>
#include <vector>
#include <string>

namespace dravolt::pruebas {

enum class Motor { SQLite, PostgreSQL };

std::string nombre_motor(const ::testing::TestParamInfo<Motor>& info);
void PrintTo(Motor m, std::ostream* os);

// Registers a user data source in the test's odbc.ini (ODBCINI).
void registro_fuente_odbc(const QString& nombre, const QString& driver,
                          const QList<QPair<QString, QString>>& valores);
// A workstation process of a test that runs several at once (the test program itself, running
// one test): `db` connected as the program connects, to the SQLite file `archivo` through a data
// source of its own, or, when `archivo` is empty, to the test's PostgreSQL data source with
// `esquema` first in its search path. A connection that fails fails the test: call it under
// ASSERT_NO_FATAL_FAILURE.
void conecto_estacion(DBConn& db, const QString& archivo, const QString& esquema);
// The workstations start together: each says in `carpeta` that it is ready ("listoN") and waits
// until the test lets them go ("ya"), which the test does once every one is ready. A workstation
// that ended before (it failed) fails the test with its output.
void aviso_listo_y_espero(const QString& carpeta, const QString& estacion);
void doy_la_salida(const QString& carpeta, const std::vector<std::unique_ptr<QProcess>>& estaciones);
// Whether the workstation process `p` ended normally, already or within `limite_ms`. (QProcess's own
// wait says false for a process that ended while the test let events run.)
bool termino_bien(QProcess& p, int limite_ms);
// A new SQLite file in the test's temporary folder, registered as a user data source; returns
// the data source's name.
QString creo_fuente_sqlite(const QString& prefijo = QStringLiteral("PRUEBA"));

class PruebaBD : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override;
    void TearDown() override;

    DBConn& db() { return *m_db; }
    // Another connection to the same database, as a second workstation would have.
    std::unique_ptr<DBConn> otra_conexion();
    bool es_postgres() const { return GetParam() == Motor::PostgreSQL; }
    // A second database of the test's own (the customs reference database of the tests that need
    // one): a new SQLite file, or a new schema prefijo_<process>_<number> of the test server on
    // another connection, dropped when the test ends. Raises ErrorBase when it cannot be opened.
    std::unique_ptr<DBConn> segunda_base(const QString& prefijo);

    QString alias;        // the data source of this test's database

private:
    std::unique_ptr<DBConn> conecto();
    std::unique_ptr<DBConn> m_db;
    QString m_esquema;    // PostgreSQL: the schema that holds this test's tables
    QStringList m_esquemas_segundas;   // PostgreSQL: the schemas of the second databases
};

#define INSTANCIO_MOTORES(Suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(Motores, Suite,                                                       \
                             ::testing::Values(::dravolt::pruebas::Motor::SQLite,                  \
                                               ::dravolt::pruebas::Motor::PostgreSQL),             \
                             ::dravolt::pruebas::nombre_motor)

// Runs the SQL files of a folder of db/ ("main" or "dna"), in name order, on the connection:
// what a new installation's databases start with.
void cargo_sql_inicial(DBConn& db, const QString& carpeta);
// Splits an SQL script into statements at the semicolons outside literals and comments.
QStringList sentencias_sql(const QString& guion);

// Makes, on the PostgreSQL server of `db`, the roles without login that print queries and online
// updates run under for the session's role, as scripts/setup --roles does (database/roles_sql.h).
// PruebaBD does it once per process.
void creo_roles_restringidos(DBConn& db);

// The folder of this test process's temporary files.
QString carpeta_temporal_pruebas();

}  // namespace dravolt::pruebas
