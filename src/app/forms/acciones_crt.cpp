/*
 * Ties the CRT commands to their windows, each handler starting from the main window as parent.
 * Modify and images first ask for a CRT in the picker and go on with its code, while the others
 * open their form directly.
 */
#include "app/forms/acciones_crt.h"

#include "crt/forms/frm_crt.h"
#include "crt/forms/frm_crt_imagenes.h"
#include "crt/forms/frmelimino_crt.h"
#include "crt/forms/frmlistadocrts.h"
#include "crt/forms/sel_crt.h"
#include "crt/te_crt.h"
#include "app/forms/principal.h"

namespace dravolt {

namespace {

template <typename Formulario>
void abro(TPrincipal& p)
{
    Formulario f(&p);
    f.exec();
}

void modificar_crt(TPrincipal& p)
{
    const int cod = Tsel_crt::elijo(&p);
    // A code of 0 or less means no CRT was chosen, and the command ends silently.
    if (cod > 0)
        TFrm_Crt::modifico(&p, cod, true);
}

void crt_imagenes(TPrincipal& p)
{
    const int cod = Tsel_crt::elijo(&p);
    if (cod > 0)
        TfrmCrtImagenes::abro(&p, cod);
}

}  // namespace

void instalo_acciones_crt(TPrincipal& p)
{
    // Without the CRT object none of the six actions receives a handler.
    if (!gl_crt)
        return;
    p.asigno_manejador(QStringLiteral("nuevo_crt"), [&p] { TFrm_Crt::nuevo(&p); });
    p.asigno_manejador(QStringLiteral("modificar_crt"), [&p] { modificar_crt(p); });
    p.asigno_manejador(QStringLiteral("eliminar_crt"), [&p] { abro<Tfrmelimino_crt>(p); });
    p.asigno_manejador(QStringLiteral("saldar_crt"), [&p] { abro<Tfrm_saldar_crts>(p); });
    p.asigno_manejador(QStringLiteral("listadocrt"), [&p] { abro<TfrmListadoCrts>(p); });
    p.asigno_manejador(QStringLiteral("crt_imagenes"), [&p] { crt_imagenes(p); });
}

}  // namespace dravolt
