/*
 * Ties the template configuration action to a modal form made anew for each use; nothing opens
 * while gl_plantilla_impresion does not exist.
 */
#include "app/forms/acciones_config_impresion.h"

#include "printing/forms/form_config_impresion.h"
#include "printing/te_impresion.h"
#include "app/forms/principal.h"

namespace dravolt {

void instalo_acciones_config_impresion(TPrincipal& p)
{
    p.asigno_manejador(QStringLiteral("config_impresion"), [&p] {
        if (!gl_plantilla_impresion)
            return;
        TfrmConfigImpresion f(&p);
        f.cargo_form();
        f.exec();
    });
}

}  // namespace dravolt
