#include "app/forms/acciones_actualizacion.h"

#include "app/actualizacion_online.h"
#include "app/forms/unit1.h"
#include "common/dbobj.h"
#include "common/mensajes.h"

namespace dravolt {

void instalo_acciones_actualizacion(TPrincipal& principal)
{
    principal.consulto_actualizaciones = [] {
        if (!gl_db_dna)
            return NumerosActualizacion{};
        const EstadoActualizacionOnline e = ActualizacionOnline(*gl_db_dna).verifico();
        return NumerosActualizacion{e.publicada, e.aplicada, e.error};
    };
    TPrincipal* ventana = &principal;
    principal.asigno_manejador(QStringLiteral("actualizo_dna"), [ventana] {
        if (!gl_db_dna)
            return;
        AvisosActualizacion avisos;
        avisos.progreso = [ventana](int pasada, int pendientes, const QString&) {
            if (pasada > 0)
                ventana->muestro_progreso_actualizacion(pasada, pendientes);
        };
        avisos.error = [](const QString& texto) { muestro_mensaje_error(texto); };
        ActualizacionOnline(*gl_db_dna).aplico_pendientes(avisos);
        ventana->termino_actualizacion();
    });
}

}  // namespace dravolt
