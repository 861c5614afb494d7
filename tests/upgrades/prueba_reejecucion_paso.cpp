// The main window's re-run of one upgrade step (Ctrl+Alt+S): which typed numbers ask, which run,
// and that a run never changes the stored level, also when the step fails.

#include "base_pasos.h"

#include "app/dialogos_prueba.h"
#include "app/forms/acciones_documentos.h"
#include "app/forms/principal.h"
#include "support/grabador_mensajes.h"

#include <QAction>
#include <QInputDialog>

namespace dravolt::pruebas {
namespace {

// The fixture brings both databases up to the last step once per test and then drives the real
// action of a new main window through its input box. The number goes in through a dialog handler,
// grabador holds the answer to the question and the messages shown, and the tests judge a run by
// three things: those messages, the format of a rule that step 28 rewrites, and the stored level.
class ReejecucionPaso : public PruebaPasos {
protected:
    void SetUp() override
    {
        PruebaPasos::SetUp();
        // A skip or fatal failure inside the base SetUp ends only that function, so without this
        // check the upgrade below would go on with no usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A new installation's databases with the program's objects, every step applied.
        cargo_sql_inicial(dna(), QStringLiteral("dna"));
        creo_objetos(mic(), dna());
        ASSERT_EQ(corro_pendientes(), QString());
        ASSERT_EQ(nivel(), 80);
        // A rule that step 28 sets to "transito" whenever it runs.
        if (entero(mic(), QStringLiteral("select count(*) from TR600017 where tipo=1 and nro_campo='3'")) == 0)
            en_mic(QStringLiteral("insert into TR600017 (empresa, pais, tipo, nro_campo, orden, campo) values (1, 858, 1, '3', 1, 'X')"));
        // Messages left by the upgrade itself are dropped, as the failure test reads the recorder
        // without clearing it first.
        grabador.limpio();
    }

    // Types `texto` into the input box (nothing when cancelled) and answers the question.
    void corro_con(const std::optional<QString>& texto, bool respuesta)
    {
        TPrincipal ventana;
        instalo_acciones_documentos(ventana);
        QAction* a = ventana.busco_accion(QStringLiteral("EjecutarActualizaciones"));
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled());
        grabador.por_defecto = respuesta;
        // The handler has to be in place before trigger(), because the box opens while the action
        // runs.
        PasosDialogos pasos;
        pasos.luego<QInputDialog>([&](QInputDialog* d) {
            EXPECT_EQ(d->windowTitle(), "Numero de la actualizacion a ejecutar");
            EXPECT_EQ(d->textValue(), QString());
            // Cancelling and accepting an empty text are separate cases: nullopt rejects the box,
            // "" is set and accepted.
            if (!texto)
                return d->reject();
            d->setTextValue(*texto);
            d->accept();
        });
        a->trigger();
    }
    // Rules that step 28 would set, counted before it ran.
    int sin_transito()
    {
        // The null test is needed because in SQL null <> 'transito' is not true, so a rule without
        // a format would go uncounted.
        return entero(mic(), QStringLiteral("select count(*) from TR600017 where tipo=1 and nro_campo='3' and "
                                            "(formato is null or formato <> 'transito')"));
    }
    // Any value but 'transito' will do; it undoes the mark of an earlier run so that the next one
    // shows.
    void ensucio() { en_mic(QStringLiteral("update TR600017 set formato='otro' where tipo=1 and nro_campo='3'")); }

    GrabadorMensajes grabador;
};

TEST_P(ReejecucionPaso, SoloLosNumerosAdmitidosPreguntanYCorren)
{
    const QString fin = QStringLiteral("Proceso finalizado. Cierre y abra nuevamente la aplicacion.");
    struct Caso {
        std::optional<QString> texto;
        int nivel;
        bool respuesta;
        QString pregunta;       // empty: no question
        // Judged by the mark of step 28 and by the closing message; for number 16 it is the
        // message that tells.
        bool corre;
    };
    // Leading blanks and trailing letters are accepted ("  28abc" is 28) but leading letters are
    // not ("a28" asks nothing). The level matters too: 16 asks at level 15 and not at 20, while 28
    // asks at 20 as well as at 80.
    const Caso casos[] = {
        {std::nullopt, 80, true, {}, false},
        {QStringLiteral(""), 80, true, {}, false},
        {QStringLiteral("abc"), 80, true, {}, false},
        {QStringLiteral("a28"), 80, true, {}, false},
        {QStringLiteral("0"), 80, true, {}, false},
        {QStringLiteral("16"), 20, true, {}, false},
        {QStringLiteral("99"), 80, true, {}, false},           // no such step in this build
        {QStringLiteral("16"), 15, false, QStringLiteral("Esta seguro que desea ejecutar la actualizacion 16?"), false},
        {QStringLiteral("28"), 80, false, QStringLiteral("Esta seguro que desea ejecutar la actualizacion 28?"), false},
        {QStringLiteral("  28abc"), 80, true, QStringLiteral("Esta seguro que desea ejecutar la actualizacion 28?"), true},
        {QStringLiteral("28"), 20, true, QStringLiteral("Esta seguro que desea ejecutar la actualizacion 28?"), true},
    };
    for (const Caso& c : casos) {
        const std::string caso = c.texto.value_or(QStringLiteral("<cancelado>")).toStdString() + " @" + std::to_string(c.nivel);
        fijo_nivel(c.nivel);
        ensucio();
        // With no rule to mark, the count would be 0 from the start and every case would look as
        // if the step had run.
        ASSERT_GT(sin_transito(), 0);
        grabador.limpio();
        corro_con(c.texto, c.respuesta);
        const std::vector<QString> preguntas = grabador.textos(TipoMensaje::Advertencia);
        EXPECT_EQ(preguntas, c.pregunta.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.pregunta}) << caso;
        EXPECT_EQ(sin_transito() == 0, c.corre) << caso;
        EXPECT_EQ(grabador.textos(TipoMensaje::Informacion), c.corre ? std::vector<QString>{fin} : std::vector<QString>{}) << caso;
        EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty()) << caso;
        // Also after a real run: 28 run at level 20 leaves 20, not 28.
        EXPECT_EQ(nivel(), c.nivel) << caso;
    }
}

TEST_P(ReejecucionPaso, UnPasoQueFallaLoDiceSinCerrarYNoTocaElNivel)
{
    // Step 28 updates this table, so dropping it is what makes the step fail.
    en_mic(QStringLiteral("drop table TR600017"));
    corro_con(QStringLiteral("28"), true);
    const std::vector<QString> errores = grabador.textos(TipoMensaje::Error);
    ASSERT_EQ(errores.size(), 1u);
    EXPECT_TRUE(errores[0].startsWith(QStringLiteral("Error en la actualizacion 28: "))) << errores[0].toStdString();
    // Longer than the bare prefix, so some reason must follow it.
    EXPECT_GT(errores[0].size(), QStringLiteral("Error en la actualizacion 28: ").size());
    EXPECT_TRUE(grabador.textos(TipoMensaje::Informacion).empty());
    EXPECT_EQ(nivel(), 80);
}

INSTANCIO_MOTORES(ReejecucionPaso);

}  // namespace
}  // namespace dravolt::pruebas
