#pragma once
// The unique index of a company's manifest numbers (TR600007X02 on numero and empresa, an empty
// number being none). The manifests' table check makes it at every start while no number
// repeats; data of an older installation copied in whole may hold a number twice for a company,
// so the copy takes it away inside its transaction (undoing the copy puts it back) and makes it
// again afterwards, outside any transaction, when no number repeats (otherwise it waits, logged,
// for the first start after they are resolved).

#include "database/dbobj.h"

#include <QString>

namespace dravolt {

QString sentencia_numero_unico_mic();
void quito_numero_unico_mic(DBConn& db);
void repongo_numero_unico_mic(DBConn& db);

}  // namespace dravolt
