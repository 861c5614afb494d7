#pragma once
// The start-up work (app/trabajo_inicio.h): the program's entry reads its switches and runs it;
// the upgrade steps run on its queries.

#include "database/vtxquery.h"
#include "app/trabajo_inicio.h"

#include <QString>
#include <QStringList>

namespace dravolt {

// Reads the /ALIAS and /ALIAS_ADUANA switches: each argument upper-cased, split at "=", read
// until the first empty argument; a switch given twice takes its last value.
void leo_parametros_inicio(const QStringList& argumentos, QString& alias, QString& alias_aduana);

namespace pasos {

// The start-up form's queries, on which the upgrade steps run, created on the main connection
// when still missing.
TVtxQuery& cons_act(Tt& t);
TVtxQuery& cons_act1(Tt& t);
TVtxQuery& cons_act_exec(Tt& t);

}  // namespace pasos

}  // namespace dravolt
