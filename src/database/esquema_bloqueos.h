#pragma once
// How schema work keeps out of the business transactions and locks only what it makes.
//
// esquema::aseguro_tablas is never part of a business transaction and locks no more than the
// objects it makes. On PostgreSQL it takes, in name order, the lock of each table it makes or
// changes (nombre_bloqueo_objeto) and holds it only for its own short transaction. Called while
// the connection is inside a transaction, it makes what is missing on a connection of its own,
// committed at once, so the caller's transaction neither holds those locks nor undoes the
// tables; a table to change that the caller's transaction already uses is refused (ErrorBD,
// logged): it is completed at the next start. On SQLite, whose writers all share the database's
// one write lock, what is missing is made inside the caller's transaction (under a savepoint).

#include "database/dbobj.h"

#include <QString>

namespace dravolt::esquema {

// The name of the lock (bloqueo_nombrado) held while the object of this name (a table, in the
// connection's current schema, as every named lock) is made or changed.
QString nombre_bloqueo_objeto(DBConn& db, const QString& objeto);
// How many times a workstation that meets another one making the same objects looks again
// (4). Tests set 1 to see the lock alone keep workstations apart.
int& intentos_por_otra_estacion();

}  // namespace dravolt::esquema
