#include "app/forms/acciones_correo.h"

#include "app/forms/principal.h"
#include "common/forms/comboboxvtx.h"
#include "common/forms/form_config.h"
#include "office/cliente_correo.h"
#include "office/envio_vouchers.h"
#include "office/forms/servicio_paginas_escritorio.h"

namespace dravolt {

void instalo_acciones_correo(TPrincipal& principal)
{
    (void)principal;
    instalo_servicio_paginas_escritorio();
    // Mailed pages stay until the mail program has read them; a week later they go.
    limpio_carpeta_correo(7);
    if (!gl_mail_client)
        gl_mail_client = std::make_unique<TMailClient>();
    TfrmConfig::cargo_clientes_correo = [](TComboBoxVtx& combo) {
        if (!gl_mail_client)
            return;
        gl_mail_client->Cargo_Combo_Programas(combo);
        QObject::connect(&combo, &QComboBox::currentIndexChanged, &combo,
                         [](int indice) {
                             if (gl_mail_client)
                                 gl_mail_client->ProgramasChange(indice);
                         });
    };
}

}  // namespace dravolt
