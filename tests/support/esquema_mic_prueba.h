#pragma once
// What the numbered upgrades add to the tables that the objects' constructors make: for the
// manifest and CRT tables the container and line-container tables, the later header columns,
// the image and long description tables, the own customs offices and the CRT date columns; for
// the parties the later truck and company columns.

#include "database/dbobj.h"

namespace dravolt::pruebas {

// Run on a main database after the manifest and CRT objects were created on it.
void completo_esquema_mic(DBConn& db);

// The columns the numbered upgrades add to the truck and company tables; a column that exists
// already is left alone. Run after the party objects were created.
void completo_esquema_partes(DBConn& db);

// The global objects a manifest's documents are read through, as the program makes them at
// start-up: CRTs, manifests and their parties on the main database, the reference look-ups on
// the reference one; both schemas completed as above.
void creo_objetos_documentos(DBConn& db, DBConn& dna);

}  // namespace dravolt::pruebas
