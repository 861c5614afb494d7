#include "app/forms/acciones_mic_web.h"

#include "app/forms/principal.h"
#include "mic/forms/form_ingreso_aut_mic.h"
#include "mic/forms/frmdescargarmic.h"
#include "mic/forms/frmimportarmic.h"
#include "mic/servicios_web_mic.h"
#include "mic/te_mic.h"

#include <QGuiApplication>

namespace dravolt {

namespace {

template <typename Forma>
void muestro(TPrincipal& p)
{
    if (!gl_mic)
        return;
    Forma f(&p);
    f.exec();
}

}  // namespace

void instalo_acciones_mic_web(TPrincipal& p)
{
    GanchosServiciosMic g;
    g.cursor_ocupado = [] { QGuiApplication::setOverrideCursor(Qt::WaitCursor); };
    g.cursor_normal = [] { QGuiApplication::restoreOverrideCursor(); };
    instalo_ganchos_servicios_mic(std::move(g));
    p.asigno_manejador(QStringLiteral("autorizar_mic"), [&p] { muestro<Tform_ingreso_aut_mic>(p); });
    p.asigno_manejador(QStringLiteral("mic_descargar"), [&p] { muestro<TfrmDescargarMIC>(p); });
    p.asigno_manejador(QStringLiteral("mic_importar"), [&p] { muestro<TfrmImportarMic>(p); });
}

}  // namespace dravolt
