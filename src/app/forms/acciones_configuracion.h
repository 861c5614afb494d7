#pragma once
// The main window's configuration action `configuracion` (F4): the configuration dialog, filled
// from the settings; when it closes with OK the configuration record is loaded again.

namespace dravolt {

class TPrincipal;

void instalo_acciones_configuracion(TPrincipal& principal);

}  // namespace dravolt
