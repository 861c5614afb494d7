/*
 * Runs the new, modify and delete commands for consolidations on the one shared object
 * gl_consolidado. New empties it and the other two load it from the chooser, before the editor
 * opens or the deletion is confirmed.
 */
#include "app/forms/acciones_consolidado.h"

#include "base/mensajes.h"
#include "reference/forms/utiles_formularios.h"
#include "crt/forms/frmconsolidado.h"
#include "crt/forms/frmselconsolidados.h"
#include "crt/te_consolidado.h"
#include "app/forms/principal.h"

namespace dravolt {

namespace {

void abro_editor(TPrincipal& p)
{
    TfrmConsolidado f(&p);
    f.cargo_form();
    f.exec();
}

// The consolidation chosen in the chooser, loaded into gl_consolidado; false when none was
// chosen or it could not be loaded.
bool elijo_consolidado(TPrincipal& p)
{
    int clave = 0;
    {
        // The inner block destroys the chooser before the load begins; only the key outlives it.
        TfrmSelConsolidados s(&p);
        if (s.exec() != QDialog::Accepted)
            return false;
        clave = s.consolidado();
    }
    if (clave <= 0)
        return false;
    bool cargado = false;
    // Two failures are told apart from success: an error caught by sin_errores, and a load that
    // returns false without one.
    return sin_errores([&] { cargado = gl_consolidado->Cargo(clave); }) && cargado;
}

void nuevo_consolidado(TPrincipal& p)
{
    // Clears what an earlier command left in the shared object, which the editor would otherwise
    // show.
    gl_consolidado->inicializar();
    abro_editor(p);
}

void modificar_consolidado(TPrincipal& p)
{
    if (elijo_consolidado(p))
        abro_editor(p);
}

void eliminar_consolidado(TPrincipal& p)
{
    if (!elijo_consolidado(p))
        return;
    if (!pregunto_confirmacion(QStringLiteral("Seguro desea eliminar el Consolidado ") + gl_consolidado->Nombre
                              + QLatin1Char('?')))
        return;
    sin_errores([] { gl_consolidado->eliminar(); });
}

}  // namespace

void instalo_acciones_consolidado(TPrincipal& p)
{
    // The handlers use gl_consolidado without testing it, so they are installed only when it
    // exists.
    if (!gl_consolidado)
        return;
    p.asigno_manejador(QStringLiteral("nuevoConsolidado"), [&p] { nuevo_consolidado(p); });
    p.asigno_manejador(QStringLiteral("ModificarConsolidado"), [&p] { modificar_consolidado(p); });
    p.asigno_manejador(QStringLiteral("eliminarConsolidado"), [&p] { eliminar_consolidado(p); });
}

}  // namespace dravolt
