/*
 * Gives the main window and the about box their callbacks for the central server: the external
 * address, the check for updates and the action that applies them. The two update callbacks look
 * at gl_db_dna each time they run, not when installed, and work through an ActualizacionOnline
 * made for that one call.
 */
#include "app/forms/acciones_actualizacion.h"

#include "base/mensajes.h"
#include "database/dbobj.h"
#include "network/httpsclientx.h"
#include "network/servidor_central.h"
#include "app/actualizacion_online.h"
#include "app/forms/acerca.h"
#include "app/forms/principal.h"

namespace dravolt {

void instalo_acciones_actualizacion(TPrincipal& principal)
{
    // The about box shows the workstation's external address as the central server sees it;
    // offline it shows nothing, after a short wait.
    instalo_consulta_ip_externa([] {
        THttpsClient pag;
        pag.TotalTimeout = 3000;
        pag.SocketTimeout = 3000;
        const QString ip = pag.Get(url_servidor_central(QStringLiteral("/ws/update.exe/ip"))).trimmed();
        // Any status other than 200 gives an empty text, so the body of an error page is not shown
        // as an address.
        return pag.httpRes == 200 ? ip : QString();
    });

    principal.consulto_actualizaciones = [] {
        // Without the customs database the window gets default numbers instead of an error.
        if (!gl_db_dna)
            return NumerosActualizacion{};
        const EstadoActualizacionOnline e = ActualizacionOnline(*gl_db_dna).verifico();
        return NumerosActualizacion{e.publicada, e.aplicada, e.error};
    };
    // The closures copy this pointer, so the window must outlive the handlers.
    TPrincipal* ventana = &principal;
    principal.asigno_manejador(QStringLiteral("actualizo_dna"), [ventana] {
        if (!gl_db_dna)
            return;
        AvisosActualizacion avisos;
        avisos.progreso = [ventana](int pasada, int pendientes, const QString&) {
            // Reports with pass 0 are left out; the window's progress starts with pass 1.
            if (pasada > 0)
                ventana->muestro_progreso_actualizacion(pasada, pendientes);
        };
        avisos.descarga = [ventana](qint64 recibidos, qint64 total) {
            ventana->muestro_descarga_actualizacion(recibidos, total);
        };
        avisos.error = [](const QString& texto) { muestro_mensaje_error(texto); };
        const ResultadoActualizacionOnline r = ActualizacionOnline(*gl_db_dna).aplico_pendientes(avisos);
        ventana->termino_actualizacion();
        // Run from the menu, the action always says what happened.
        if (const QString resumen = resumen_actualizacion_online(r); !resumen.isEmpty())
            muestro_informacion(resumen);
    });
}

}  // namespace dravolt
