#include "app/forms/acciones_correo.h"

#include "widgets/comboboxvtx.h"
#include "office/cliente_correo.h"
#include "office/envio_vouchers.h"
#include "office/forms/ajustes_smtp_programa.h"
#include "office/forms/frmdirecccorreo.h"
#include "office/forms/frmenviarcorreo.h"
#include "office/forms/servicio_paginas_escritorio.h"
#include "app/contextos.h"
#include "app/forms/form_config.h"
#include "app/forms/principal.h"

namespace dravolt {

void instalo_acciones_correo(TPrincipal& principal)
{
    TPrincipal* ventana = &principal;
    principal.asigno_manejador(QStringLiteral("enviar_voucher"), [ventana] {
        TfrmEnviarCorreo formulario(maestros, ventana);
        formulario.exec();
    });
    principal.asigno_manejador(QStringLiteral("direcciones_correo"), [ventana] {
        TfrmDireccCorreo formulario(ventana);
        formulario.CargoForm();
        formulario.exec();
    });
    instalo_servicio_paginas_escritorio();
    // Mailed pages stay until the mail program has read them; a week later they go.
    limpio_carpeta_correo(7);
    if (!gl_mail_client)
        gl_mail_client = std::make_unique<TMailClient>(ajustes_smtp_programa);
    TfrmConfig::cargo_clientes_correo = [](TComboBoxVtx& combo) {
        if (!gl_mail_client)
            return;
        // The combo keeps its items sorted by name: each item carries the program's position in
        // the mail client's list, and that position is what is chosen and stored.
        const int elegido = gl_mail_client->Cargo_Combo_Programas(combo);
        combo.setCurrentIndex(combo.findData(elegido));
        QObject::connect(&combo, &QComboBox::currentIndexChanged, &combo, [&combo](int) {
            if (gl_mail_client && combo.currentIndex() >= 0)
                gl_mail_client->ProgramasChange(combo.GetCodigo());
        });
    };
}

}  // namespace dravolt
