// What the clerk changed in the manifest: the header counts as changed when it is saved, and
// closing without saving asks first. Every page's commands mark their changes here.
#include "mic/forms/frm_manifiestos.h"

#include "widgets/aviso_cambios.h"
#include "mic/te_mic.h"

namespace dravolt {

void TFrm_Manifiestos::marco_cambio()
{
    if (cargando)
        return;
    marco_cabecera();
    aviso->marco();
}

void TFrm_Manifiestos::marco_cabecera()
{
    if (!cargando && gl_mic)
        gl_mic->tiene_cambios = true;
}

}  // namespace dravolt
