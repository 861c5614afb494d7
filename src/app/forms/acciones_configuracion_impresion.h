#pragma once
// The main window's printing configuration commands: the field assembly rules window
// (`Conf_Campos_Mic`), the print-query administration (`adminDeConfiguracionDeImpresion`,
// Ctrl+Alt+D) and the font lister of PDF files (`ListoFuentesEnPDF`); and the PDF import
// services the document commands call.

namespace dravolt {

class TPrincipal;

// Installs the PDF import of a manifest (into gl_mic) and of a CRT (into gl_crt) in the
// document commands' services; called before the main window's actions are wired.
void instalo_servicios_importacion_pdf();

// Whether the print-query administration may open for the logged user (an administrator's task
// while user security is on, unless a rule opens it); and the action disabled when it may not.
bool abro_consultas_impresion(TPrincipal& principal);
void cierro_consultas_impresion_sin_permiso(TPrincipal& principal);

// Gives the three actions their work and enables them.
void instalo_acciones_configuracion_impresion(TPrincipal& principal);

}  // namespace dravolt
