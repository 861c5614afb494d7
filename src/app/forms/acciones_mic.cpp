/*
 * Wires the commands that create and change a manifest, both of which end in TFrm_Manifiestos.
 */
#include "app/forms/acciones_mic.h"

#include "mic/forms/frm_manifiestos.h"
#include "mic/forms/leer_mic.h"
#include "mic/te_mic.h"
#include "app/forms/principal.h"

namespace dravolt {

void instalo_acciones_mic(TPrincipal& p)
{
    p.asigno_manejador(QStringLiteral("nuevo_manifiesto"), [&p] { TFrm_Manifiestos::nuevo(&p); });
    p.asigno_manejador(QStringLiteral("modificar_manifiesto"), [&p] {
        if (!gl_mic)
            return;
        const int cod = Tleer_mic::elijo(&p, QStringLiteral("Modificar MIC/DTA"), true);
        // Only a positive key from the picker opens the form; zero or less ends the command
        // quietly.
        if (cod > 0)
            TFrm_Manifiestos::modifico(&p, cod);
    });
}

}  // namespace dravolt
