#pragma once
// The main window's manifest listings: "listado" (manifests), "listado_mercaderiaPorTractor"
// (goods by truck and trailer) and "menu_mic_crt" (manifests and CRTs by vehicle owner).

namespace dravolt {

class TPrincipal;

void instalo_acciones_listados_mic(TPrincipal& principal);

}  // namespace dravolt
