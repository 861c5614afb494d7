#pragma once
// Rebuilding a document's printed values from its data, discarding the corrections made on its
// printed sheets: the main window's "rearmar" actions for manifests and CRTs, and the
// printed-fields screen put into the document commands' services.

namespace dravolt {

class TPrincipal;

// Rebuilds the stored print values of manifest (kind 1) or CRT (kind 2) `codigo`. False, with
// the message shown, when the assembly fails; the stored values are then as they were.
bool rearmo_impresion(int tipo, int codigo);

// Gives rearmar_mic_impr and rearmar_crt_impr their work (the manifest or CRT picker, then the
// rebuild) and enables them.
void instalo_acciones_rearmado(TPrincipal& principal);

// The printed-fields screen for the document commands; before their actions are wired.
void instalo_servicios_impresion();

}  // namespace dravolt
