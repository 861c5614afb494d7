/*
 * Wires the commands that bring in manifests or their authorization, and installs the cursor hooks
 * of the manifest services. Each handler checks gl_mic when it is used, not when it is installed,
 * so the actions are wired even without it.
 */
#include "app/forms/acciones_mic_web.h"

#include "database/te_config.h"
#include "reference/forms/utiles_formularios.h"
#include "mic/forms/form_ingreso_aut_mic.h"
#include "mic/forms/frmdescargarmic.h"
#include "mic/forms/frmimportarmic.h"
#include "mic/servicios_web_mic.h"
#include "mic/te_mic.h"
#include "app/contextos.h"
#include "app/forms/principal.h"

#include <QGuiApplication>

#include <optional>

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
    // Qt keeps override cursors on a stack, so each call to cursor_ocupado needs a matching
    // cursor_normal or the wait cursor stays.
    g.cursor_ocupado = [] { QGuiApplication::setOverrideCursor(Qt::WaitCursor); };
    g.cursor_normal = [] { QGuiApplication::restoreOverrideCursor(); };
    instalo_ganchos_servicios_mic(std::move(g));
    p.asigno_manejador(QStringLiteral("autorizar_mic"), [&p] { muestro<Tform_ingreso_aut_mic>(p); });
    p.asigno_manejador(QStringLiteral("mic_descargar"), [&p] { muestro<TfrmDescargarMIC>(p); });
    p.asigno_manejador(QStringLiteral("mic_importar"), [&p] {
        if (!gl_mic)
            return;
        // Filled inside sin_errores; the window is built only after a true result.
        std::optional<ContextoImportacionMic> contexto;
        if (!sin_errores([&] { contexto.emplace(contexto_importacion_mic()); }))
            return;
        TfrmImportarMic f(*contexto, gl_config.get(), &p);
        f.exec();
    });
}

}  // namespace dravolt
