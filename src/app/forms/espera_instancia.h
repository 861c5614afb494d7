#pragma once
// The wait of a second start for the program already open in the account, as the user sees it.

#include "app/forms/instancia_unica.h"

class QWidget;

namespace dravolt {

// At the first call a line on stderr and a small window, "Dravolt ya está abierto en esta
// cuenta; esperando que responda…", with a button to stop waiting; each call lets the window's
// events run and is false once the user stopped. The window goes with the last copy of the wait.
InstanciaUnica::Espera espera_con_aviso(QWidget* padre = nullptr);

}  // namespace dravolt
