#pragma once
// The master tables of the program's start-up objects, gathered for the forms that hand them to
// the units below (lists, pickers, the manifest services' entries). The same tables the program
// gathers for its own actions (app/contextos.h, maestros()); raises ErrorBase "El objeto <global>
// no fue creado" when one of them does not exist yet.

#include "parties/maestros.h"

namespace dravolt {

Maestros maestros_del_programa();

}  // namespace dravolt
