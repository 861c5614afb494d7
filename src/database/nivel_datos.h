#pragma once
// A desk whose program is older than its data set's does not write to it. The desks of one office
// keep out of each other's way through named locks (dialecto.h), which a later program may name
// otherwise, and a later program may change the schema: an older desk that went on writing would
// take locks nobody else takes.
//
// The data set's level is its upgrade level, config01.drav_0; a program knows the steps up to its
// own highest. The start-up reads the level before it writes anything and refuses a higher one
// (nivel_datos_inicio.h); the connection then keeps the highest level it may write to
// (DBConn::nivel_datos_maximo), and every named lock taken on it checks the stored level again in
// the lock's own statement (on SQLite, where there are no named locks, in a statement of its own
// where a server would take one): a newer program's upgrade made while this one runs stops this
// one's next save, and nothing of that save is stored.

#include "database/dbobj.h"

#include <QString>

namespace dravolt {

// "Esta base de datos ya la usa una versión más nueva de Dravolt; ... Instale la nueva versión
// del programa en esta estación."
QString mensaje_programa_anterior();

// The select that reads the data set's level (one row, one column).
const QString& lectura_nivel();
// Refuses a data set whose level `nivel` is above `nivel_maximo`, the highest this program
// writes to, with the message above; `como` says in the log how the data set stands at that
// level.
void refuso_nivel_superior(int nivel, int nivel_maximo, const char* como);

// PostgreSQL: the condition a named lock's statement ends with when the connection keeps a level
// (empty otherwise). It fails the statement, before the lock is taken, when the stored level is
// above the connection's: a lock sent in one message with other statements stops them too.
QString condicion_nivel_datos(const DBConn& db);
// The failure of that condition raised as the message above (ErrorBase); any other failure
// returns, for the caller to raise.
void relanzo_si_nivel_datos(const DBConn& db, const ErrorBD& e);

// SQLite: the stored level checked in a statement of its own when the connection keeps a level;
// raises the message above when it is higher.
void verifico_nivel_guardado(DBConn& db);

}  // namespace dravolt
