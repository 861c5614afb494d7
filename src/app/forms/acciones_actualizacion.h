#pragma once
// What the main window asks of the central web server: the online-update check (hourly and at
// the first activation), the action that applies the pending updates of the customs reference
// database, and the about box's external address.

namespace dravolt {

class TPrincipal;

void instalo_acciones_actualizacion(TPrincipal& principal);

}  // namespace dravolt
