// The main window's consolidation actions: each is triggered on a real main window and the
// chooser, the question and the editor are answered as a user would.
#include "app/dialogos_prueba.h"
#include "app/forms/acciones_consolidado.h"
#include "app/forms/principal.h"
#include "widgets/listviewex.h"
#include "database/vtxquery.h"
#include "crt/forms/frmconsolidado.h"
#include "crt/forms/frmselconsolidados.h"
#include "crt/te_consolidado.h"
#include "reference/te_aduanas.h"
#include "support/columna_prueba.h"
#include "support/dos_bases_prueba.h"
#include "support/grabador_mensajes.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Fixture with a main database and a customs reference one. The consolidation object and the
// customs offices are globals that the actions use, so they are created before the window and
// released after it.
class AccionesConsolidado : public PruebaDosBases {
protected:
    AccionesConsolidado() : PruebaDosBases("acc_con") {}

    void SetUp() override
    {
        PruebaDosBases::SetUp();
        // Needed because a skip or failure in the base SetUp does not stop this function, and the
        // lines below use both connections.
        if (IsSkipped() || HasFatalFailure())
            return;
        dna().ejecuto(QStringLiteral("create table DUA00002 (codigo integer, Codigo_DNA varchar(10), Nombre varchar(60), Pais integer)"));
        db().ejecuto(QStringLiteral("create table TR600118 (codigo integer, desde varchar(8), hasta varchar(8), "
                                    "pais integer, codigo_dna varchar(50), nombreAux varchar(250), nombre varchar(250))"));
        // The offices object works over both databases, hence one table created in each just
        // above.
        gl_aduanas = std::make_unique<aduanas>(dna(), db());
        gl_consolidado = std::make_unique<Consolidado>(db());
        ventana = std::make_unique<TPrincipal>();
        instalo_acciones_consolidado(*ventana);
    }
    void TearDown() override
    {
        ventana.reset();
        gl_consolidado.reset();
        gl_aduanas.reset();
        PruebaDosBases::TearDown();
    }

    // Returns void because the ASSERT macros require it. A failed assertion leaves this helper but
    // not the test that called it.
    void ejecuto_accion(const char* nombre)
    {
        QAction* a = ventana->busco_accion(QLatin1String(nombre));
        ASSERT_NE(a, nullptr) << nombre;
        ASSERT_TRUE(a->isEnabled()) << nombre;
        a->trigger();
    }
    QStringList columna(const QString& consulta) { return columna_sql(db(), consulta); }
    // Stores a consolidation with one deposit through a local object, leaving gl_consolidado
    // untouched, and returns its code. With registrado it also applies an acceptance, which later
    // decides between deleting and marking.
    int guardo(const QString& nombre, bool registrado)
    {
        Consolidado c(db());
        c.Nombre = nombre;
        c.Depositos << QStringLiteral("D1");
        c.salvo();
        if (registrado)
            c.aplico_aceptacion(QStringLiteral("V"));
        return c.codigo;
    }
    // Static so that step lambdas can call it without capturing the fixture. It closes the chooser
    // with OK after picking the name.
    static void elijo(TfrmSelConsolidados* s, const QString& nombre)
    {
        const int i = s->consolidados->findText(nombre);
        ASSERT_GE(i, 0);
        s->consolidados->setCurrentIndex(i);
        s->OKBtn->click();
    }

    std::unique_ptr<TPrincipal> ventana;
    GrabadorMensajes mensajes;
};

TEST_P(AccionesConsolidado, NuevoEmpiezaDeCeroYGuarda)
{
    guardo(QStringLiteral("VIEJO"), false);
    gl_consolidado->Cargo(gl_consolidado->doy_id_por_nombre(QStringLiteral("VIEJO")));     // left loaded
    // Sending is not part of what this installation enables, so its action must still be disabled.
    EXPECT_FALSE(ventana->busco_accion(QStringLiteral("enviar_consolidado"))->isEnabled());
    {
        PasosDialogos pasos;
        pasos.luego<TfrmConsolidado>([](TfrmConsolidado* f) {
            // The global object still holds VIEJO at this point. Empty fields show that the editor
            // was not opened on it.
            EXPECT_EQ(f->nombre->text(), QString());
            EXPECT_EQ(f->listaDepo->topLevelItemCount(), 0);
            QTest::keyClicks(f->nombre, QStringLiteral("NUEVO"));
            f->OKBtn->click();
        });
        ejecuto_accion("nuevoConsolidado");
    }
    EXPECT_TRUE(mensajes.mensajes.empty());
    // Both names must be there. A save over the loaded record would leave NUEVO alone in the
    // table.
    EXPECT_EQ(columna(QStringLiteral("select nombre from TR600121 order by codigo")), (QStringList{"VIEJO", "NUEVO"}));
}

TEST_P(AccionesConsolidado, ModificarAbreElElegido)
{
    guardo(QStringLiteral("UNO"), false);
    guardo(QStringLiteral("DOS"), false);
    {
        PasosDialogos pasos;
        pasos.luego<TfrmSelConsolidados>([](TfrmSelConsolidados* s) { elijo(s, QStringLiteral("UNO")); })
            .luego<TfrmConsolidado>([](TfrmConsolidado* f) {
                EXPECT_EQ(f->nombre->text(), QStringLiteral("UNO"));
                f->nombre->setText(QStringLiteral("UNO BIS"));
                f->OKBtn->click();
            });
        ejecuto_accion("ModificarConsolidado");
    }
    // The order is by code, so UNO BIS in first place shows that the row of UNO was updated in
    // place and not added again.
    EXPECT_EQ(columna(QStringLiteral("select nombre from TR600121 order by codigo")), (QStringList{"UNO BIS", "DOS"}));

    // Nothing chosen: no editor.
    {
        PasosDialogos pasos;
        // OK is pressed with no choice made and no step is queued for the editor, which must not
        // open.
        pasos.luego<TfrmSelConsolidados>([](TfrmSelConsolidados* s) { s->OKBtn->click(); });
        ejecuto_accion("ModificarConsolidado");
    }
}

TEST_P(AccionesConsolidado, EliminarPreguntaYBorraOMarca)
{
    const int suelto = guardo(QStringLiteral("SUELTO"), false);
    const int registrado = guardo(QStringLiteral("REGISTRADO"), true);
    // The answers are used up in order, one per question: the first SUELTO is refused, the second
    // is accepted, and so is REGISTRADO.
    mensajes.respondo({false, true, true});
    // SUELTO appears twice because it has to survive the refusal to be found again by elijo in the
    // second round.
    for (const char* nombre : {"SUELTO", "SUELTO", "REGISTRADO"}) {
        PasosDialogos pasos;
        pasos.luego<TfrmSelConsolidados>([nombre](TfrmSelConsolidados* s) { elijo(s, QLatin1String(nombre)); });
        ejecuto_accion("eliminarConsolidado");
    }
    EXPECT_EQ(mensajes.textos(TipoMensaje::Confirmacion),
              (std::vector<QString>{"Seguro desea eliminar el Consolidado SUELTO?", "Seguro desea eliminar el Consolidado SUELTO?",
                                    "Seguro desea eliminar el Consolidado REGISTRADO?"}));
    // The unregistered one disappears together with its deposit rows, while the registered one
    // keeps its row and gets accion B.
    EXPECT_TRUE(columna(QStringLiteral("select nombre from TR600121 where codigo=%1").arg(suelto)).isEmpty());
    EXPECT_TRUE(columna(QStringLiteral("select deposito from TR600123 where codigo=%1").arg(suelto)).isEmpty());
    EXPECT_EQ(columna(QStringLiteral("select accion from TR600121 where codigo=%1").arg(registrado)), (QStringList{"B"}));
}

INSTANCIO_MOTORES(AccionesConsolidado);

}  // namespace
