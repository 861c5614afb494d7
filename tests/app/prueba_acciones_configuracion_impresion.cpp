// The main window's printing configuration commands: enabled once installed (the query
// administration also by Ctrl+Alt+D), each opening its window with no global object made.
#include "app/dialogos_prueba.h"
#include "app/forms/acciones_configuracion_impresion.h"
#include "app/forms/principal.h"
#include "printing/forms/frm_conf_armado.h"
#include "printing/forms/frm_importacion_pdf.h"
#include "printing/forms/frm_impresion_configuracion.h"
#include "support/grabador_mensajes.h"

#include <QAction>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

TEST(AccionesConfiguracionImpresion, HabilitadasYAbrenSusVentanas)
{
    GrabadorMensajes mensajes;
    TPrincipal ventana;
    const QStringList nombres = {QStringLiteral("Conf_Campos_Mic"), QStringLiteral("adminDeConfiguracionDeImpresion"),
                                 QStringLiteral("ListoFuentesEnPDF")};
    for (const QString& n : nombres) {
        ASSERT_NE(ventana.busco_accion(n), nullptr) << n.toStdString();
        EXPECT_FALSE(ventana.busco_accion(n)->isEnabled()) << n.toStdString();
    }
    instalo_acciones_configuracion_impresion(ventana);
    for (const QString& n : nombres)
        EXPECT_TRUE(ventana.busco_accion(n)->isEnabled()) << n.toStdString();
    EXPECT_EQ(ventana.busco_accion(QStringLiteral("adminDeConfiguracionDeImpresion"))->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+Alt+D")));

    QStringList abiertas;
    {
        PasosDialogos pasos;
        pasos.luego<Tfrm_conf_armado>([&](Tfrm_conf_armado* f) {
                 abiertas << f->windowTitle() + QLatin1Char('/') + f->objectName();
                 f->reject();
             })
            .luego<TfrmImpresionConfiguracion>([&](TfrmImpresionConfiguracion* f) {
                abiertas << f->windowTitle() + QLatin1Char('/') + f->objectName();
                f->reject();
            })
            .luego<TFrm_ListoFuentesPDF>([&](TFrm_ListoFuentesPDF* f) {
                abiertas << f->windowTitle() + QLatin1Char('/') + f->objectName();
                f->reject();
            });
        for (const QString& n : nombres)
            ventana.busco_accion(n)->trigger();
    }
    EXPECT_EQ(abiertas, (QStringList{QStringLiteral("Armado de Campos de Impresion/frm_conf_armado"),
                                     QStringLiteral("Configuracion/frmImpresionConfiguracion"),
                                     QStringLiteral("Listo Fuentes en PDF/Frm_ListoFuentesPDF")}));
    EXPECT_TRUE(mensajes.mensajes.empty());
}
