/*
 * Readies an already constructed main window in one pass: services and command groups are
 * installed, most of them on the window itself, and the menus are built at the end. The start-up
 * calls it after the program's objects are made and before the window is shown. That order matters
 * because the first activation runs the update check and the security hook a single time, so a
 * hook installed later would miss it.
 */
#include "app/forms/ventana_principal.h"

#include "printing/forms/servicios_impresion.h"
#include "app/contextos.h"
#include "app/forms/acciones_actualizacion.h"
#include "app/forms/acciones_config_impresion.h"
#include "app/forms/acciones_configuracion.h"
#include "app/forms/acciones_configuracion_impresion.h"
#include "app/forms/acciones_consolidado.h"
#include "app/forms/acciones_correo.h"
#include "app/forms/acciones_crt.h"
#include "app/forms/acciones_documentos.h"
#include "app/forms/acciones_envio_dna.h"
#include "app/forms/acciones_exportacion.h"
#include "app/forms/acciones_listados_mic.h"
#include "app/forms/acciones_mic.h"
#include "app/forms/acciones_mic_web.h"
#include "app/forms/acciones_partes.h"
#include "app/forms/acciones_rearmado.h"
#include "app/forms/acciones_referencia.h"
#include "app/forms/acciones_seguridad.h"
#include "app/forms/principal.h"

namespace dravolt {

void preparo_ventana_principal(TPrincipal& principal)
{
    instalo_servicios_importacion_pdf();
    // contexto_salida_impresion is handed over without being called here.
    instalo_servicios_impresion(contexto_salida_impresion);
    instalo_servicio_campos_impresion();
    instalo_servicios_envio_dna();
    instalo_acciones_actualizacion(principal);
    instalo_acciones_referencia(principal);
    instalo_acciones_configuracion(principal);
    instalo_acciones_config_impresion(principal);
    instalo_acciones_partes(principal);
    instalo_acciones_exportacion(principal);
    instalo_acciones_consolidado(principal);
    instalo_acciones_crt(principal);
    instalo_seguridad(principal);
    instalo_acciones_correo(principal);
    instalo_acciones_mic_web(principal);
    instalo_acciones_mic(principal);
    instalo_acciones_configuracion_impresion(principal);
    instalo_acciones_rearmado(principal);
    instalo_acciones_envio_dna(principal);
    instalo_acciones_listados_mic(principal);
    instalo_servicios_documentos();
    instalo_acciones_documentos(principal);
    // Stays after the installs; gl_menu must be loaded by now, since without it the window is left
    // with no menus or toolbars.
    principal.crear_menues();
}

}  // namespace dravolt
