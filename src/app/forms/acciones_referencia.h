#pragma once
// The main window's reference-data actions: new, change, reassign and delete cities; new, change
// and delete the user's own customs offices; new, change and delete package types, and the
// customs code printed for a package type.
//
// Records are picked by the code the chosen entry carries, so that two records of one name are
// never confused; a pick that finds nothing, or that is cancelled, opens nothing.

namespace dravolt {

class TPrincipal;

void instalo_acciones_referencia(TPrincipal& principal);

}  // namespace dravolt
