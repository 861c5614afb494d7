// The main window's customs sending actions: each opens its screen (the clearing only after its
// question is answered OK), and the restore window is the document commands' restore service.
#include "app/forms/acciones_envio_dna.h"
#include "app/forms/principal.h"
#include "printing/forms/servicios_documentos.h"
#include "crt/manifiestos_del_crt.h"
#include "crt/te_consolidado.h"
#include "crt/te_crt.h"
#include "customs/forms/envio_consolidado_form.h"
#include "customs/forms/envio_ws.h"
#include "customs/forms/limpiar_envios_dna.h"
#include "database/te_config.h"
#include "customs/mensaje_dna.h"
#include "customs/utilsoapdna.h"
#include "customs/x509cert.h"
#include "mic/te_mic.h"
#include "office/te_voucher.h"
#include "parties/te_empresa.h"
#include "parties/te_representante.h"
#include "reference/obj_tablas.h"
#include "reference/te_bultos.h"
#include "support/dos_bases_prueba.h"
#include "support/esquema_mic_prueba.h"
#include "support/grabador_mensajes.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Fixture that creates the start-up objects the sending screens work with. The window and the
// actions come last, and TearDown undoes the setup from the window backwards.
class AccionesEnvioDna : public PruebaDosBases {
protected:
    AccionesEnvioDna() : PruebaDosBases("acc_env") {}
    void SetUp() override
    {
        PruebaDosBases::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        creo_objetos_documentos(db(), dna());
        gl_mics_a_enviar = std::make_unique<Mics_a_Enviar>();
        gl_consolidado = std::make_unique<Consolidado>(db());
        gl_representante = std::make_unique<representante>(db());
        gl_config = std::make_unique<config>(db());
        gl_voucher = std::make_unique<voucher>(dna());
        gl_monedas = std::make_unique<Tmonedas>(dna(), false);
        gl_bultos = std::make_unique<bultos>(db(), dna());
        gl_soap_dna = std::make_unique<TSoapDNA>();
        gl_x509_certificate = std::make_unique<TX509Certificate>();
        gl_x509_signer = std::make_unique<TX509Signer>();
        ventana = std::make_unique<TPrincipal>();
        // Installs the restore service in a registry shared by the whole program, not in the
        // window, so TearDown has to clear it by hand.
        instalo_servicios_envio_dna();
        instalo_acciones_envio_dna(*ventana);
    }
    void TearDown() override
    {
        // The window goes first, while the objects its actions refer to still exist.
        ventana.reset();
        servicios_documentos().restauro_desde_dna = {};
        gl_x509_signer.reset();
        gl_x509_certificate.reset();
        gl_soap_dna.reset();
        gl_bultos.reset();
        gl_monedas.reset();
        gl_voucher.reset();
        gl_config.reset();
        gl_representante.reset();
        gl_consolidado.reset();
        gl_mics_a_enviar.reset();
        gl_manifiestos_del_crt.reset();   // it answers through the manifest object
        gl_mic.reset();
        gl_crt.reset();
        gl_empresa.reset();
        PruebaDosBases::TearDown();
    }
    // Triggers the action and names the modal window it opened (closed right away); empty when none.
    QString abre(const char* accion)
    {
        // The checks below are EXPECT and not ASSERT, since ASSERT needs a void function and this
        // one returns a name. The null case therefore returns explicitly.
        QAction* a = ventana->busco_accion(QLatin1String(accion));
        EXPECT_NE(a, nullptr) << accion;
        if (!a)
            return {};
        EXPECT_TRUE(a->isEnabled()) << accion;
        QString abierta;
        // Closes it as soon as it lets itself be closed (the clearing only once its work is done).
        QTimer cierro;
        int intentos = 0;
        // trigger() does not come back while a modal window is open, so the window is handled from
        // a timer that fires inside its event loop. The class name is noted before closing; a
        // window that refuses to close is tried again at the next tick.
        QObject::connect(&cierro, &QTimer::timeout, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                abierta = QString::fromLatin1(w->metaObject()->className());
                w->close();
            }
            // Limits the attempts: at 50 ms a tick, the timer stops on tick 201, after about ten
            // seconds. When no window opens, trigger() returns at once and the timer ends with
            // this function.
            if (++intentos > 200)
                cierro.stop();
        });
        cierro.start(50);
        a->trigger();
        return abierta;
    }
    std::unique_ptr<TPrincipal> ventana;
    GrabadorMensajes grabador;
};

TEST_P(AccionesEnvioDna, CadaAccionAbreSuPantalla)
{
    EXPECT_EQ(abre("enviar_dna"), QStringLiteral("dravolt::TenvioWS"));
    EXPECT_EQ(abre("enviar_consolidado"), QStringLiteral("dravolt::TfrmEnvConsDna"));
    grabador.respondo({false});
    // Answered no, so the question is asked but no screen opens and the name comes back empty.
    EXPECT_EQ(abre("Limpiar_envios_DNA"), QString());
    ASSERT_FALSE(grabador.mensajes.empty());
    EXPECT_EQ(grabador.mensajes.back().texto,
              QStringLiteral("Esto limpiara la lista de envios a DNA de todas las empresas. ¿Desea continuar?"));
    grabador.respondo({true});
    EXPECT_EQ(abre("Limpiar_envios_DNA"), QStringLiteral("dravolt::Tfrm_limpiarEnviosDNA"));
    // The restore service is filled by the services installation in SetUp, without opening any
    // window.
    EXPECT_TRUE(static_cast<bool>(servicios_documentos().restauro_desde_dna));
}

// A sending screen is handed the start-up's objects: while one it needs is missing, the action
// names it and opens nothing.
TEST_P(AccionesEnvioDna, SinUnObjetoNoAbreLaPantalla)
{
    // Sets one global aside for a single trigger and puts it back afterwards. The parameter is
    // auto& because the globals have different types and the original, not a copy, must be
    // emptied.
    const auto sin = [this](auto& global, const char* accion) {
        auto apartado = std::move(global);
        // Drops earlier messages, so the text returned below belongs to this trigger.
        grabador.limpio();
        EXPECT_EQ(abre(accion), QString()) << accion;
        global = std::move(apartado);
        // An empty text stands for no message, which keeps back() from being called on an empty
        // list.
        return grabador.mensajes.empty() ? QString() : grabador.mensajes.back().texto;
    };
    EXPECT_EQ(sin(gl_soap_dna, "enviar_dna"), QStringLiteral("El objeto gl_soap_dna no fue creado"));
    EXPECT_EQ(sin(gl_representante, "enviar_dna"), QStringLiteral("El objeto gl_representante no fue creado"));
    EXPECT_EQ(sin(gl_config, "enviar_consolidado"), QStringLiteral("El objeto gl_config no fue creado"));
    // With the three objects back in place the screen opens again, so the refusals above came from
    // their absence.
    EXPECT_EQ(abre("enviar_dna"), QStringLiteral("dravolt::TenvioWS"));
}

INSTANCIO_MOTORES(AccionesEnvioDna);

}  // namespace
