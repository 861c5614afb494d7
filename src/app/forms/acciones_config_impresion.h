#pragma once
// The main window's template configuration action `config_impresion`: the form "Configuración de
// Impresión", filled with cargo_form and shown modally.

namespace dravolt {

class TPrincipal;

void instalo_acciones_config_impresion(TPrincipal& principal);

}  // namespace dravolt
