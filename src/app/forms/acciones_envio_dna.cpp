/*
 * Connects the customs-sending windows to the main window's actions. What gets wired depends on
 * the global objects present when installation runs: without gl_mic and gl_mics_a_enviar no
 * handler is assigned, and the consolidation command also needs gl_consolidado. Both sending
 * commands build their context first and open the modal window only if that succeeds.
 */
#include "app/forms/acciones_envio_dna.h"

#include "base/mensajes.h"
#include "reference/forms/utiles_formularios.h"
#include "crt/te_consolidado.h"
#include "mic/te_mic.h"
#include "customs/forms/envio_consolidado_form.h"
#include "customs/forms/envio_ws.h"
#include "customs/forms/limpiar_envios_dna.h"
#include "customs/forms/restaurar.h"
#include "customs/mensaje_dna.h"
#include "app/contextos.h"
#include "app/forms/principal.h"

#include <optional>

namespace dravolt {

void instalo_servicios_envio_dna()
{
    instalo_restauro_dna();
}

void instalo_acciones_envio_dna(TPrincipal& p)
{
    if (!gl_mic || !gl_mics_a_enviar)
        return;
    p.asigno_manejador(QStringLiteral("enviar_dna"), [&p] {
        // The optional lets the context be built inside the sin_errores lambda and outlive it; a
        // false result returns before the empty optional could be dereferenced.
        std::optional<ContextoEnvioDna> contexto;
        if (!sin_errores([&] { contexto.emplace(contexto_envio_dna()); }))
            return;
        TenvioWS f(*contexto, &p);
        f.exec();
    });
    p.asigno_manejador(QStringLiteral("Limpiar_envios_DNA"), [&p] {
        if (!pregunto_confirmacion(QStringLiteral("Esto limpiara la lista de envios a DNA de todas las empresas. ¿Desea continuar?")))
            return;
        Tfrm_limpiarEnviosDNA f(&p);
        f.exec();
    });
    if (gl_consolidado)
        p.asigno_manejador(QStringLiteral("enviar_consolidado"), [&p] {
            std::optional<ContextoEnvioConsolidado> contexto;
            if (!sin_errores([&] { contexto.emplace(contexto_envio_consolidado()); }))
                return;
            TfrmEnvConsDna f(*contexto, &p);
            f.exec();
        });
}

}  // namespace dravolt
