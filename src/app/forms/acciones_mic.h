#pragma once
// The main window's manifest commands: a new manifest (nuevo_manifiesto) and the change of one
// chosen in the manifest picker (modificar_manifiesto).

namespace dravolt {

class TPrincipal;

void instalo_acciones_mic(TPrincipal& principal);

}  // namespace dravolt
