#pragma once
// The main window's commands and services, installed once the start-up work has made the
// program's objects.

namespace dravolt {

class TPrincipal;

// Installs every command of the main window, the printing, export and send services they hand
// their work to, and builds its menus.
void preparo_ventana_principal(TPrincipal& principal);

}  // namespace dravolt
