#pragma once
// The global business objects: each exists once, created at start-up in a fixed order (which is
// also the order in which a new database receives its tables) and kept until the program ends.
// Each global is declared by the unit that owns its class.

#include "database/dbobj.h"

namespace dravolt {

// Creates every global business object on the main (M) and customs reference (D) connections,
// writing the start-up log line of each. Raises ErrorBase naming the object whose creation
// failed; the objects of later rows are not created then.
void creo_objetos(DBConn& M, DBConn& D);

// Releases the global objects in the reverse of their creation order, then the start-up work
// and both connections. The program calls it once before it ends.
void libero_objetos();

}  // namespace dravolt
