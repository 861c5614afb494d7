// The main window's printing configuration commands: enabled once installed (the query
// administration also by Ctrl+Alt+D), each opening its window with no global object made.
#include "app/dialogos_prueba.h"
#include "app/forms/acciones_configuracion_impresion.h"
#include "app/forms/principal.h"
#include "printing/forms/frm_conf_armado.h"
#include "printing/forms/frm_importacion_pdf.h"
#include "printing/forms/frm_impresion_configuracion.h"
#include "security/securityvtx.h"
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
    // The actions exist before the installation but are disabled, so the later enabled check shows
    // the effect of the install call.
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
        // The steps are queued in the order of nombres, since the loop below triggers the actions
        // in that order and each step waits for its own form type.
        pasos.luego<Tfrm_conf_armado>([&](Tfrm_conf_armado* f) {
                 // Title and object name are joined in one entry, so a single list comparison
                 // checks which window opened, under what name and in what order.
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

namespace {

// The dialogs a security needs and these tests never open.
class DialogosMudos : public DialogosSeguridad {
public:
    // Every answer here is a refusal or nothing: false, an empty optional or a null pointer. If
    // the security did ask something, it would get no login, no password and no activation.
    bool pido_login(const QString&, QString&, QString&) override { return false; }
    bool espero_reintento(qint64) override { return false; }
    std::optional<QString> pido_clave_administrador() override { return std::nullopt; }
    bool pido_cambio_clave(TSecurity&, QString&) override { return false; }
    std::optional<bool> pido_activacion(TSecurity&) override { return std::nullopt; }
    bool agrego_entrada_menu(const QString&, const QString&, bool, std::function<void()>) override { return false; }
    QObject* ventana_activa() override { return nullptr; }
    bool griso_items(QObject*, const QString&, bool) override { return false; }
};

}  // namespace

TEST(AccionesConfiguracionImpresion, ConSeguridadLasConsultasSonDelAdministrador)
{
    // regla: 0 none, 1 a rule whose task is on, 2 a rule whose task is off
    struct Caso { const char* nombre; bool activa; std::vector<int> grupos; int regla; bool abre; };
    // The first two rows open without any rule, one because security is off and the other because
    // the user is in group 0. For group 3 with security on, the absence of a rule counts as a
    // refusal, and with a rule its task decides.
    const Caso casos[] = {
        {"sin seguridad", false, {3}, 0, true},
        {"administrador", true, {0}, 0, true},
        {"usuario sin regla", true, {3}, 0, false},
        {"usuario con regla encendida", true, {3}, 1, true},
        {"usuario con regla apagada", true, {3}, 2, false},
    };
    for (const auto& c : casos) {
        GrabadorMensajes mensajes;
        TPrincipal ventana;
        DialogosMudos dialogos;
        // The security takes the dialogs by reference, so they are declared first and have to
        // outlive it.
        auto* seguridad = new TSecurity(&ventana, dialogos);
        seguridad->Seguridad_activa = c.activa;
        seguridad->User.Id = 7;
        seguridad->User.Grupos = c.grupos;
        if (c.regla) {
            // The rule is filed under the window's object name and the action's name, and governs
            // its Enabled property with the values True and False.
            TFormComponent& r = seguridad->Forms.addForm(ventana.objectName())
                                    .addComponent(QStringLiteral("adminDeConfiguracionDeImpresion"), QStringLiteral("Enabled"),
                                                  QStringLiteral("True"), QStringLiteral("False"), 1);
            r.addTarea(5, 0, true);
            // Task 5 is the one linked to the rule above. regla 1 makes it active and regla 2
            // leaves it inactive, which is the only difference between the last two cases.
            seguridad->Tareas.addTarea(5).activa = c.regla == 1;
        }
        ventana.Seguridad = seguridad;
        instalo_acciones_configuracion_impresion(ventana);
        QAction* accion = ventana.busco_accion(QStringLiteral("adminDeConfiguracionDeImpresion"));
        ASSERT_NE(accion, nullptr);
        EXPECT_EQ(abro_consultas_impresion(ventana), c.abre) << c.nombre;

        // The handler refuses whoever may not, even when the action is triggered.
        int abiertas = 0;
        {
            PasosDialogos pasos;
            // A step is queued only when the window is expected. In the refused cases there is no
            // form to answer, and abiertas stays at 0.
            if (c.abre)
                pasos.luego<TfrmImpresionConfiguracion>([&](TfrmImpresionConfiguracion* f) {
                    ++abiertas;
                    f->reject();
                });
            accion->trigger();
        }
        EXPECT_EQ(abiertas, c.abre ? 1 : 0) << c.nombre;
        // A refusal shows exactly one error and an allowed opening shows none, so the user learns
        // why nothing opened.
        EXPECT_EQ(mensajes.textos(TipoMensaje::Error).size(), c.abre ? 0u : 1u) << c.nombre;

        cierro_consultas_impresion_sin_permiso(ventana);
        // The installation leaves the action enabled, as the trigger above relies on. It is the
        // call just before this check that turns it off for whoever may not use it.
        EXPECT_EQ(accion->isEnabled(), c.abre) << c.nombre;
        // The window must not keep a pointer to an object that the next line destroys.
        ventana.Seguridad = nullptr;
        // Deleted by hand because locals are destroyed in reverse order: dialogos would go before
        // ventana, and a security left to its parent window would outlive the dialogs it refers
        // to.
        delete seguridad;
    }
}
