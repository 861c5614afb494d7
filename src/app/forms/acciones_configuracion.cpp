#include "app/forms/acciones_configuracion.h"

#include "app/forms/principal.h"
#include "common/forms/form_config.h"
#include "common/te_config.h"

namespace dravolt {

void instalo_acciones_configuracion(TPrincipal& principal)
{
    TPrincipal* ventana = &principal;
    principal.asigno_manejador(QStringLiteral("configuracion"), [ventana] {
        TfrmConfig frmConfig(ventana);
        frmConfig.cargo_form();
        if (frmConfig.exec() == QDialog::Accepted && gl_config)
            gl_config->cargo();
    });
}

}  // namespace dravolt
