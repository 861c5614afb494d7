// The main window's mail commands: both enabled once installed, each opening its form; the
// configuration dialog's mail-program combo filled by the mail client, storing the program
// chosen although the combo shows the programs sorted by name.
#include "app/dialogos_prueba.h"
#include "app/forms/acciones_correo.h"
#include "app/forms/principal.h"
#include "base/ajustes.h"
#include "widgets/comboboxvtx.h"
#include "app/forms/form_config.h"
#include "widgets/listviewex.h"
#include "office/cliente_correo.h"
#include "office/forms/frmdirecccorreo.h"
#include "office/forms/frmenviarcorreo.h"
#include "support/grabador_mensajes.h"

#include <QAction>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

TEST(AccionesCorreo, AbrenSusFormularios)
{
    GrabadorMensajes mensajes;
    TPrincipal ventana;
    QAction* enviar = ventana.busco_accion(QStringLiteral("enviar_voucher"));
    QAction* direcciones = ventana.busco_accion(QStringLiteral("direcciones_correo"));
    ASSERT_NE(enviar, nullptr);
    ASSERT_NE(direcciones, nullptr);
    // Both actions are present but disabled until the installation, so the later enabled checks
    // prove what the call did.
    EXPECT_FALSE(enviar->isEnabled());
    EXPECT_FALSE(direcciones->isEnabled());
    instalo_acciones_correo(ventana);
    EXPECT_TRUE(enviar->isEnabled());
    EXPECT_TRUE(direcciones->isEnabled());

    QStringList titulos;
    {
        PasosDialogos pasos;
        pasos.luego<TfrmEnviarCorreo>([&](TfrmEnviarCorreo* f) {
                 titulos << f->windowTitle();
                 // The company list must open on its entry for all companies, before anything is
                 // chosen.
                 EXPECT_EQ(f->empresas->currentText(), QStringLiteral("-- Todas las Empresas"));
                 f->reject();
             })
            .luego<TfrmDireccCorreo>([&](TfrmDireccCorreo* f) {
                titulos << f->windowTitle();
                EXPECT_EQ(f->origen->headerItem()->text(2), QStringLiteral("Tipo"));
                f->reject();
            });
        enviar->trigger();
        direcciones->trigger();
    }
    // The titles are gathered in opening order, which shows that each action opened its own form.
    EXPECT_EQ(titulos, (QStringList{"Envio de Vouchers via mail", "Direcciones de Correo"}));
    EXPECT_TRUE(mensajes.mensajes.empty());
    // The installation leaves a static hook in TfrmConfig and a global mail client, and both
    // outlive the window. They are cleared so that later tests start without them.
    TfrmConfig::cargo_clientes_correo = nullptr;
    gl_mail_client.reset();
}

TEST(AccionesCorreo, ComboDeProgramasDeCorreo)
{
    TPrincipal ventana;
    instalo_acciones_correo(ventana);
    ASSERT_TRUE(TfrmConfig::cargo_clientes_correo);
    // Both settings are in place before the list of programs is read. The second makes the SMTP
    // program the current one, which the combo must show when it is filled.
    ASSERT_TRUE(grabo_registro(QStringLiteral("COMANDO_CORREO"), QStringLiteral("correo %para%")));
    ASSERT_TRUE(grabo_registro(QStringLiteral("MailClient"), QString::fromUtf8(PROGRAMA_SMTP)));
    const QStringList programas = gl_mail_client->programas();
    // With fewer than two programs there would be no other one to switch to.
    ASSERT_GE(programas.size(), 2);

    TComboBoxVtx combo;
    TfrmConfig::cargo_clientes_correo(combo);
    QStringList vistos;
    for (int i = 0; i < combo.count(); ++i)
        vistos << combo.itemText(i);
    QStringList ordenados = programas;
    ordenados.sort();
    // The combo is sorted while programas keeps the client's own order, so a position in one is
    // not a position in the other.
    EXPECT_EQ(vistos, ordenados);
    EXPECT_EQ(combo.currentText(), QString::fromUtf8(PROGRAMA_SMTP));

    // Choosing another program stores that one, whatever its place in the combo.
    combo.setCurrentIndex(combo.findText(QString::fromUtf8(PROGRAMA_COMANDO)));
    // The choice has to reach the stored setting and also the client object, which is already in
    // memory.
    EXPECT_EQ(leo_registro(QStringLiteral("MailClient")), QString::fromUtf8(PROGRAMA_COMANDO));
    EXPECT_EQ(gl_mail_client->programa_elegido(), QString::fromUtf8(PROGRAMA_COMANDO));

    // Settings outlast the test, so the command is emptied again here.
    ASSERT_TRUE(grabo_registro(QStringLiteral("COMANDO_CORREO"), QString()));
    TfrmConfig::cargo_clientes_correo = nullptr;
    gl_mail_client.reset();
}
