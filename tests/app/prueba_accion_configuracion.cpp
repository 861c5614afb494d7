// The main window's configuration action (F4): the dialog opens filled from the settings, and
// the configuration record is loaded again only when it closes with OK.
#include "app/dialogos_prueba.h"
#include "app/forms/acciones_configuracion.h"
#include "app/forms/principal.h"
#include "base/ajustes.h"
#include "base/carpetas_trabajo.h"
#include "app/forms/form_config.h"
#include "database/te_config.h"
#include "platform/registro.h"
#include "support/bases_prueba.h"
#include "support/grabador_mensajes.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Fixture that gives the dialog two stores to read and write: one config01 row (user aduanero) and
// a HOST entry in the settings. The window gets its action last, once the database, gl_config and
// the settings are ready.
class AccionConfiguracion : public PruebaBD {
protected:
    void SetUp() override
    {
        PruebaBD::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before db() is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Settings live in a file that outlasts a test. Removing it keeps values saved by an
        // earlier case, such as smtp.despues.example, out of this one.
        QFile::remove(archivo_colmena(Colmena::Usuario));
        db().ejecuto(QStringLiteral("create table config01 (drav_0 integer, userDna varchar(25), pwdDna varchar(25), "
                                    "verifico_clienteDuplicado integer, noEnvioWebLastre integer)"));
        db().ejecuto(QStringLiteral("insert into config01 values (15, 'aduanero', 'secreta', 0, 0)"));
        gl_config = std::make_unique<config>(db());
        gl_config->cargo();
        // Written after cargo(), so the text the dialog shows has to come from the settings and
        // not from the record loaded above.
        ASSERT_TRUE(grabo_registro(QStringLiteral("HOST"), QStringLiteral("smtp.antes.example")));
        ventana = std::make_unique<TPrincipal>();
        instalo_acciones_configuracion(*ventana);
    }
    void TearDown() override
    {
        // The window goes before the configuration record, the reverse of how they were built, and
        // the base closes its part last.
        ventana.reset();
        gl_config.reset();
        PruebaBD::TearDown();
    }

    std::unique_ptr<TPrincipal> ventana;
    GrabadorMensajes mensajes;
};

}  // namespace

TEST_P(AccionConfiguracion, AceptarRecargaLaConfiguracion)
{
    QAction* accion = ventana->busco_accion(QStringLiteral("configuracion"));
    ASSERT_NE(accion, nullptr);
    EXPECT_TRUE(accion->isEnabled());
    EXPECT_EQ(accion->shortcut(), QKeySequence(Qt::Key_F4));
    QString host_mostrado;
    {
        PasosDialogos pasos;
        pasos.luego<TfrmConfig>([&](TfrmConfig* f) {
            // Read before the next line overwrites it, so it holds what the dialog showed on
            // opening.
            host_mostrado = f->txtHost->text();
            f->txtHost->setText(QStringLiteral("smtp.despues.example"));
            f->txtUsuarioAduana->setText(QStringLiteral("otro aduanero"));
            f->OK->click();
        });
        accion->trigger();
    }
    EXPECT_TRUE(mensajes.mensajes.empty());
    EXPECT_EQ(host_mostrado, "smtp.antes.example");
    // The record holds what the dialog saved, read back from the settings and config01.
    EXPECT_EQ(gl_config->EnvioMail_Host, "smtp.despues.example");
    // The user name is kept in config01 and the host in the settings, so the two checks together
    // cover both stores.
    EXPECT_EQ(gl_config->userDna, "otro aduanero");
    EXPECT_EQ(gl_config->dir_temp, carpeta_trabajo_defecto(QStringLiteral("DIR_TEMP")));
}

TEST_P(AccionConfiguracion, CancelarNoRecarga)
{
    // This marker is in neither store. A reload would replace it with smtp.antes.example, so
    // finding it afterwards proves that no reload took place.
    gl_config->EnvioMail_Host = QStringLiteral("en memoria");
    {
        PasosDialogos pasos;
        pasos.luego<TfrmConfig>([](TfrmConfig* f) {
            f->txtHost->setText(QStringLiteral("no se guarda"));
            f->CancelBtn->click();
        });
        ventana->busco_accion(QStringLiteral("configuracion"))->trigger();
    }
    EXPECT_EQ(gl_config->EnvioMail_Host, "en memoria");
    EXPECT_EQ(leo_registro(QStringLiteral("HOST")), "smtp.antes.example");
}

TEST_P(AccionConfiguracion, UnRechazoDejaElDialogoAbierto)
{
    int intentos = 0;
    {
        PasosDialogos pasos;
        pasos.luego<TfrmConfig>([&](TfrmConfig* f) {
                 ++intentos;
                 // An empty PDF folder is what makes the OK below be refused.
                 f->txtPDF->clear();
                 f->OK->click();            // refused: the dialog stays
                 EXPECT_TRUE(f->isVisible());
             })
            .luego<TfrmConfig>([&](TfrmConfig* f) {
                // This step needs the dialog to be still open after the refusal. Had the first OK
                // closed it, the count would stay at 1.
                ++intentos;
                f->CancelBtn->click();
            });
        ventana->busco_accion(QStringLiteral("configuracion"))->trigger();
    }
    EXPECT_EQ(intentos, 2);
    EXPECT_EQ(mensajes.textos(TipoMensaje::Error), std::vector<QString>{"Directorio PDF invalido"});
    // The settings file was removed in SetUp and no test line writes DIR_PDF, so an empty value
    // means the refused OK stored nothing.
    EXPECT_EQ(leo_registro(QStringLiteral("DIR_PDF")), QString());
}

INSTANCIO_MOTORES(AccionConfiguracion);
