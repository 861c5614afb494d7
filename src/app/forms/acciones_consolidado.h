#pragma once
// The consolidation commands of the main window: new, modify and delete. Installing them gives
// each action its work and enables it; sending stays with the customs messaging.

namespace dravolt {

class TPrincipal;

void instalo_acciones_consolidado(TPrincipal& principal);

}  // namespace dravolt
