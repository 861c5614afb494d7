/*
 * Gives each of the two export commands a handler that builds its form on the stack and shows it
 * modally.
 */
#include "app/forms/acciones_exportacion.h"

#include "office/forms/formexpodatosdravoltre.h"
#include "office/forms/frmexportar.h"
#include "app/contextos.h"
#include "app/forms/principal.h"

#include <QTimer>

namespace dravolt {

void instalo_acciones_exportacion(TPrincipal& principal)
{
    TPrincipal* ventana = &principal;
    principal.asigno_manejador(QStringLiteral("exportarDatosDravoltre"), [ventana] {
        TfrmExpoDatosDravoltre formulario(maestros, ventana);
        // A zero-interval timer fires only when events are processed, so its work starts once
        // exec() runs the form's loop.
        formulario.Timer1->start(0);
        formulario.exec();
    });
    principal.asigno_manejador(QStringLiteral("mic_exportar"), [ventana] {
        TformExportar formulario(ventana);
        formulario.cargo_form();
        formulario.exec();
    });
}

}  // namespace dravolt
