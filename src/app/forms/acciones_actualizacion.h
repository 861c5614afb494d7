#pragma once
// The main window's online-update check (hourly and at the first activation) and the action
// that applies the pending updates of the customs reference database.

namespace dravolt {

class TPrincipal;

void instalo_acciones_actualizacion(TPrincipal& principal);

}  // namespace dravolt
