#pragma once
// The customs sending commands of the main window: sending the pending manifests, sending a
// consolidation and clearing the pending list; and the restore window handed to the document
// commands.

namespace dravolt {

class TPrincipal;

// Installs the restore window as the document commands' customs restore service.
void instalo_servicios_envio_dna();
void instalo_acciones_envio_dna(TPrincipal& principal);

}  // namespace dravolt
