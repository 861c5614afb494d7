#pragma once
// The user security of the main window: installs the first-activation hook that creates the
// security component (owned by the window), starts it on the main connection and gives the
// window the logged user's name for its caption.

#include <QString>

namespace dravolt {

class TPrincipal;

void instalo_seguridad(TPrincipal& principal);

// The hook itself: starts the security on the main connection; the user's name, empty when
// security is off. When security cannot start, the program is already ending.
QString inicio_seguridad_principal(TPrincipal& principal);

}  // namespace dravolt
