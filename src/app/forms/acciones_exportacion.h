#pragma once
// The master-data export commands of the main window: `exportarDatosDravoltre` (the XML file of
// the master data) and `mic_exportar` (the export lists). Installing them enables them.

namespace dravolt {

class TPrincipal;

void instalo_acciones_exportacion(TPrincipal& principal);

}  // namespace dravolt
