#pragma once
// The CRT commands of the main window: new, modify, delete the CRTs no manifest carries, settle,
// the CRT listing and the CRT's customs images. Installing them gives each action its work and
// enables it.

namespace dravolt {

class TPrincipal;

void instalo_acciones_crt(TPrincipal& principal);

}  // namespace dravolt
