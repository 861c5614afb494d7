#pragma once
// The parties and fleet commands of the main window: new, modify and delete of customers,
// companies, representatives, owners, trucks, trailers and drivers, and the three fleet lists.
// Installing them gives each action its work and enables it.

namespace dravolt {

class TPrincipal;

void instalo_acciones_partes(TPrincipal& principal);

}  // namespace dravolt
