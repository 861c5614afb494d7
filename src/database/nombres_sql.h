#pragma once
// Table and column names that come from data (the field assembly rules name reference tables
// and columns) reach SQL only when they are plain identifiers that the database knows.

#include "database/dbobj.h"

#include <QString>

namespace dravolt {

// A plain identifier: a letter or "_", then letters, digits or "_".
bool es_identificador_sql(const QString& nombre);
// Both names are plain identifiers and the table of that database has that column (a read of
// no rows under a savepoint, so a refusal leaves an open transaction usable).
bool existe_columna_sql(DBConn& db, const QString& tabla, const QString& columna);

}  // namespace dravolt
