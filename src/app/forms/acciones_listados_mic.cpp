#include "app/forms/acciones_listados_mic.h"

#include "mic/forms/frmlistadomics.h"
#include "app/forms/principal.h"

namespace dravolt {

namespace {

// Each listing is made for one use, shown modally and released.
template <typename Form>
void abro(TPrincipal* p)
{
    Form f(p);
    f.exec();
}

}  // namespace

void instalo_acciones_listados_mic(TPrincipal& p)
{
    p.asigno_manejador(QStringLiteral("listado"), [&p] { abro<TfrmListadoMics>(&p); });
    p.asigno_manejador(QStringLiteral("listado_mercaderiaPorTractor"), [&p] { abro<TfrmListadoMercaderiaPorTractor>(&p); });
    p.asigno_manejador(QStringLiteral("menu_mic_crt"), [&p] { abro<TfrmListadoMICCRT>(&p); });
}

}  // namespace dravolt
