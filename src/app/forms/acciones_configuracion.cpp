/*
 * Opens the configuration dialog for its action and loads gl_config again only after OK, so a
 * cancelled dialog leaves the record in memory as it was.
 */
#include "app/forms/acciones_configuracion.h"

#include "database/te_config.h"
#include "security/securityvtx.h"
#include "app/forms/form_config.h"
#include "app/forms/principal.h"

namespace dravolt {

void instalo_acciones_configuracion(TPrincipal& principal)
{
    TPrincipal* ventana = &principal;
    principal.asigno_manejador(QStringLiteral("configuracion"), [ventana] {
        TfrmConfig frmConfig(ventana);
        // With user security on, only an administrator changes what the whole workstation uses.
        const auto* seguridad = qobject_cast<const TSecurity*>(ventana->Seguridad);
        // Workstation values open in three cases: no security object, security switched off, or an
        // administrator logged in.
        frmConfig.permito_valores_equipo(!seguridad || !seguridad->Seguridad_activa || seguridad->User.es_administrador());
        frmConfig.cargo_form();
        if (frmConfig.exec() == QDialog::Accepted && gl_config)
            gl_config->cargo();
    });
}

}  // namespace dravolt
