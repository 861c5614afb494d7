#pragma once
// The start-up's check of the data set's level (nivel_datos.h), read through a query object under
// a protected read, so it sits above the transactions and the query objects that the checks at
// lock time run below.

#include "database/dbobj.h"

namespace dravolt {

// Reads the data set's level of `db` and raises ErrorBase with the message above when it is above
// `nivel_maximo`; otherwise the connection keeps `nivel_maximo` for its named locks to check. A
// data set whose level cannot be read (no config01) is left to the start-up to report: nothing
// is kept.
void verifico_nivel_datos(DBConn& db, int nivel_maximo);

}  // namespace dravolt
