#pragma once
// Fixture of the tests that work on two databases: the test's database plays the main
// database, and a second database of its own plays the customs reference database (a second
// SQLite file, or a second schema on the same PostgreSQL server, dropped when the test ends).

#include "database/dbobj.h"
#include "support/bases_prueba.h"

#include <QString>

#include <memory>

namespace dravolt::pruebas {

class PruebaDosBases : public PruebaBD {
protected:
    // The PostgreSQL schema of the second database is named prefijo_<process>_<number>.
    explicit PruebaDosBases(const char* prefijo_esquema) : m_prefijo(QString::fromLatin1(prefijo_esquema)) {}

    void SetUp() override;
    void TearDown() override;

    DBConn& dna() { return *m_dna; }

private:
    QString m_prefijo;
    std::unique_ptr<DBConn> m_dna;
};

}  // namespace dravolt::pruebas
