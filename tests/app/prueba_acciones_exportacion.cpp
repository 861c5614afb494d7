// The main window's master-data export commands: both enabled once installed, each opening its
// form as the main window prepares it.
#include "app/dialogos_prueba.h"
#include "app/forms/acciones_exportacion.h"
#include "app/forms/principal.h"
#include "office/forms/formexpodatosdravoltre.h"
#include "office/forms/frmexportar.h"
#include "support/grabador_mensajes.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

TEST(AccionesExportacion, AbrenSusFormularios)
{
    GrabadorMensajes mensajes;
    TPrincipal ventana;
    QAction* datos = ventana.busco_accion(QStringLiteral("exportarDatosDravoltre"));
    QAction* listas = ventana.busco_accion(QStringLiteral("mic_exportar"));
    ASSERT_NE(datos, nullptr);
    ASSERT_NE(listas, nullptr);
    EXPECT_FALSE(datos->isEnabled());
    instalo_acciones_exportacion(ventana);
    EXPECT_TRUE(datos->isEnabled());
    EXPECT_TRUE(listas->isEnabled());

    // Both flags are set inside the steps and checked after the triggers. They start false, so a
    // form that never opened would fail the test.
    bool timer_activo = false;
    bool etiquetas_vacias = false;
    {
        PasosDialogos pasos;
        pasos.luego<TfrmExpoDatosDravoltre>([&](TfrmExpoDatosDravoltre* f) {
                 // A single-shot timer stops being active once it has fired. Accepting either
                 // state keeps the check independent of whether that happened before this step
                 // ran.
                 timer_activo = f->Timer1->isActive() || f->Timer1->isSingleShot();
                 EXPECT_EQ(f->windowTitle(), QStringLiteral("Exportacion de Datos"));
                 f->okClick();        // no folder: refused, the form stays
                 f->reject();
             })
            .luego<TformExportar>([&](TformExportar* f) {
                // The counters for trucks and drivers must be blank when the form opens, before
                // any export has run.
                etiquetas_vacias = f->lblCamiones->text().isEmpty() && f->lblChoferes->text().isEmpty();
                EXPECT_EQ(f->windowTitle(), QStringLiteral("Exportar datos"));
                f->reject();
            });
        datos->trigger();
        listas->trigger();
    }
    EXPECT_TRUE(timer_activo);
    EXPECT_TRUE(etiquetas_vacias);
    // The one error comes from the OK without a folder. Rejecting the forms adds none.
    EXPECT_EQ(mensajes.textos(TipoMensaje::Error), std::vector<QString>{"El campo destino no puede estar vacio"});
}
