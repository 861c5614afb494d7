#pragma once
// The mail side of the main window: the page service of the desktop, the mail programs of the
// configuration dialog.

namespace dravolt {

class TPrincipal;

void instalo_acciones_correo(TPrincipal& principal);

}  // namespace dravolt
