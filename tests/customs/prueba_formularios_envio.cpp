// The customs sending screens offscreen, driven as a user does, on both engines: the manifest
// sending screen with its rows, details and print button; the consolidation screen; the restore
// window with its results; the clearing of the pending sends.
#include "base_envio_dna.h"

#include "app/objetos.h"
#include "widgets/listviewex.h"
#include "crt/te_consolidado.h"
#include "customs/forms/envio_consolidado_form.h"
#include "customs/forms/envio_ws.h"
#include "customs/forms/limpiar_envios_dna.h"
#include "customs/forms/restaurar.h"
#include "mic/te_mic.h"
#include "parties/te_empresa.h"
#include "support/espera_prueba.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Lets the restore window's timer run until it has finished.
void espero_fin(Trestaurar& r)
{
    // The helper is called from lambdas that run inside the window's own exec(), so the wait has
    // to let events through for estado to move on.
    EXPECT_ESPERA(r.estado == 99) << "the restore finished; its state is " << r.estado;
}

// A parameterised fixture: its tests run once per engine through the instantiation at the end, on
// top of what the base prepares.
class FormulariosEnvio : public PruebaEnvioDna {
protected:
    void SetUp() override
    {
        PruebaEnvioDna::SetUp();
        // A skip or fatal failure in the base SetUp ends that function alone, so control comes
        // back here and has to be stopped again before the setup goes on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The sending screen takes its company from this global, so it is set before a form is
        // built. The ampersand, which Qt reads as a shortcut mark in some texts, has to come out
        // of the combo as it went in.
        gl_empresa_def = QStringLiteral("TRANSPORTES DEL SUR & CIA");
    }
};

TEST_P(FormulariosEnvio, EnvioDeManifiestos)
{
    // The script ignores the request, so any sending in this test gets the same answer: an
    // accepted record of type M with number 2024MAN7 and a record of type S with code 77.
    relay->guion([](const PedidoRelay&, int) {
        return RelayPrueba::RespuestaGuion{
            200,
            respuesta_dae({acepto(QStringLiteral("M"), {{QStringLiteral("ManifiestoNumero"), QStringLiteral("2024MAN7")}}),
                           RegistroPrueba{QStringLiteral("S"), QStringLiteral("77"), QStringLiteral("Linea rara"), QStringLiteral(": ver"),
                                          {{QStringLiteral("RespuestaTipo"), QStringLiteral("L")}}}}),
            0, -1};
    });
    TenvioWS f(contexto_envio());
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Envio de mensajes a aduana"));
    EXPECT_EQ(f.Label1->text(), QStringLiteral("MIC/DTA a enviar a DNA"));
    EXPECT_EQ(f.empresa->currentText(), QStringLiteral("TRANSPORTES DEL SUR & CIA"));
    QStringList titulos;
    for (int i = 0; i < f.lista->columnCount(); ++i)
        titulos << f.lista->headerItem()->text(i);
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Mic"), QStringLiteral("Camion"), QStringLiteral("Nro Dna"),
                                    QStringLiteral("Operacion"), QStringLiteral("Respuesta")}));
    EXPECT_EQ(f.lista->columnWidth(0), 140);
    EXPECT_EQ(f.lista->columnWidth(4), 300);
    // Fatal on purpose: topLevelItem(0) gives null on an empty list, and the steps below use it
    // without looking.
    ASSERT_EQ(f.lista->topLevelItemCount(), 1);
    EXPECT_FALSE(f.imprimir->isEnabled());
    EXPECT_LE(f.width(), 1366);
    EXPECT_LE(f.height(), 768);

    // "Todos" ticks and unticks every row; with none ticked "Enviar" says so and stays usable.
    f.todos->click();
    EXPECT_EQ(f.lista->topLevelItem(0)->checkState(0), Qt::Checked);
    f.todos->click();
    EXPECT_EQ(f.lista->topLevelItem(0)->checkState(0), Qt::Unchecked);
    f.enviar->click();
    // The whole list of errors is compared, so a second message would fail as well as a missing
    // one.
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{QStringLiteral("No ha seleccionado Mics para Enviar")});
    EXPECT_TRUE(f.enviar->isEnabled());

    f.todos->click();
    // Drops the error recorded above; otherwise the check that the real sending gives no message
    // would fail.
    grabador.limpio();
    f.enviar->click();
    EXPECT_TRUE(grabador.mensajes.empty());
    // The buttons swap roles: "Enviar" goes off once the sending is made, and "Imprimir", off
    // until now, comes on.
    EXPECT_FALSE(f.enviar->isEnabled());
    EXPECT_TRUE(f.imprimir->isEnabled());
    QTreeWidgetItem* fila = f.lista->topLevelItem(0);
    // The answer mixes an accepted and a failed record: the row keeps the number that was given
    // while its image is the warning one.
    EXPECT_EQ(fila->text(4), QStringLiteral("Numerado OK - Nro Dna: 2024MAN7"));
    EXPECT_EQ(FilasListaEnvio(f.lista).imagen(0), IMAGEN_AVISO);
    EXPECT_FALSE(fila->icon(0).isNull());

    // "Ver Detalle" from the context-menu key: both answers with their images.
    f.lista->setCurrentItem(fila);
    bool visto = false;
    // The trigger below does not return while the detail window is open, so the checks are queued
    // first and run in that window's event loop.
    QTimer::singleShot(0, [&] {
        // The cast gives null for no modal window or one of another class. The ASSERT then leaves
        // just the lambda, and visto stays false for the check after the trigger.
        auto* d = qobject_cast<TDetalle_Resp*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        visto = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Detalle de Respuesta"));
        ASSERT_EQ(d->lista->topLevelItemCount(), 2);
        // The trailing space is part of the detail text; the same answer has none in the sending
        // list.
        EXPECT_EQ(d->lista->topLevelItem(0)->text(0), QStringLiteral("Numerado OK - Nro Dna: 2024MAN7 "));
        // Made of "Con Errores ", the description "Linea rara" and the help ": ver"; code 77 is
        // not shown.
        EXPECT_EQ(d->lista->topLevelItem(1)->text(0), QStringLiteral("Con Errores Linea rara: ver"));
        EXPECT_EQ(d->lista->columnWidth(0), 755);
        // Closes the modal window, which lets trigger() return.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    f.VerDetalle1->trigger();
    EXPECT_TRUE(visto);
    EXPECT_EQ(gl_empresa_def, QStringLiteral("TRANSPORTES DEL SUR & CIA"));
}

// Long manifest and customs numbers are shown whole beside the check box and the image.
TEST_P(FormulariosEnvio, LosNumerosSeVenEnteros)
{
    // Done before the form is built, because its rows are already there when it is shown.
    db().ejecuto(QStringLiteral("update TR600007 set numero='UY-2024-000123456789' where codigo=%1").arg(k.mic));
    TenvioWS f(contexto_envio());
    f.show();
    ASSERT_EQ(f.lista->topLevelItemCount(), 1);
    const QTreeWidgetItem* fila = f.lista->topLevelItem(0);
    ASSERT_EQ(fila->text(0), QStringLiteral("UY-2024-000123456789"));
    for (int c = 0; c < 3; ++c) {
        const int texto = f.lista->fontMetrics().horizontalAdvance(fila->text(c));
        // The check box and the image take room in the first column.
        const int adornos = c == 0 ? 2 * f.lista->iconSize().width() : 0;
        // With a 16 pixel icon and a text of 150, the first column needs at least 182; the other
        // two need just their text.
        EXPECT_GE(f.lista->columnWidth(c), texto + adornos) << c;
        // The cast is needed because QTreeView makes sizeHintForColumn protected while
        // QAbstractItemView has it public; the call still reaches the tree's version.
        EXPECT_GE(f.lista->columnWidth(c), static_cast<QAbstractItemView*>(f.lista)->sizeHintForColumn(c)) << c;
    }
}

// Three stages on one database: sending a consolidation, restoring the manifest with and without
// an answer, and clearing the sends. Each block destroys its windows before the next stage.
TEST_P(FormulariosEnvio, ConsolidadoRestauroYLimpieza)
{
    // Consolidation.
    Consolidado consolidado(db());
    consolidado.inicializar();
    consolidado.Nombre = QStringLiteral("CONS ñ");
    consolidado.Duas.add().dua = 5;
    // The form finds the consolidation by name in its combo, so it has to be saved first.
    consolidado.salvo();
    relay->guion([](const PedidoRelay&, int) {
        return RelayPrueba::RespuestaGuion{200,
                                           respuesta_dae({RegistroPrueba{QStringLiteral("N"), QStringLiteral("CD00"), QStringLiteral("Registrado"),
                                                                         QString(), {{QStringLiteral("VJE"), QStringLiteral("V1")}}}}),
                                           0, -1};
    });
    {
        TfrmEnvConsDna f(contexto_consolidado(consolidado));
        f.show();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Envio de Consolidado a DNA"));
        EXPECT_EQ(f.respuestas->columnWidth(0), 200);
        EXPECT_EQ(f.respuestas->columnWidth(1), 413);
        // Nothing chosen: nothing happens.
        f.enviar->click();
        EXPECT_TRUE(f.enviar->isEnabled());
        f.consolidados->setCurrentIndex(f.consolidados->findText(QStringLiteral("CONS ñ")));
        // Choosing an index from code does not emit the combo's activated signal, so a key press
        // follows as the user's confirmation.
        QTest::keyClick(f.consolidados, Qt::Key_Return);
        f.enviar->click();
        EXPECT_FALSE(f.enviar->isEnabled());
        ASSERT_EQ(f.respuestas->topLevelItemCount(), 1);
        EXPECT_EQ(f.respuestas->topLevelItem(0)->text(0), QStringLiteral("Registrado"));
        // The scripted record carries an empty help text, so this wording does not come from the
        // answer.
        EXPECT_EQ(f.respuestas->topLevelItem(0)->text(1), QStringLiteral("Alta de Consolidacion Exitosa"));
    }

    // Restore: the window runs by itself; "Guardar" gives 5, Escape cancels.
    db().ejecuto(QStringLiteral("update TR600007 set numero_dna='2024MAN5', numerado=1 where codigo=%1").arg(k.mic));
    {
        // The block frees the mutex before a restore window starts to run.
        std::lock_guard<std::mutex> l(mutex);
        // The key is the number just stored in the manifest. CTDEPO must end up in deposito, and
        // the NRO_DNA of UY002 in that document's numero_dna.
        datos_mic["2024MAN5"] = {200, "<MIC><NRO_ORIGINAL>M-100</NRO_ORIGINAL><CTDEPO>0009</CTDEPO><CONOCIMIENTO_DRAVOLTRE>"
                                      "<I><CONOC>UY002</CONOC><NRO_DNA>8</NRO_DNA></I></CONOCIMIENTO_DRAVOLTRE></MIC>"};
        datos_mic["2024MAN6"] = {404, ""};
    }
    // Three ways out of the same successful restore: the save button, Return for save and open,
    // and Escape, whose 0 is QDialog::Rejected.
    for (const int resultado : {Trestaurar::kGuardar, Trestaurar::kGuardarYAbrir, 0}) {
        SCOPED_TRACE(resultado);
        // The restore writes into this shared object, so it is loaded again on each turn.
        ASSERT_TRUE(gl_mic->cargo(k.mic));
        Trestaurar r(*gl_mic);
        EXPECT_EQ(r.windowTitle(), QStringLiteral("Restaurar desde DNA"));
        QTimer::singleShot(0, [&] {
            espero_fin(r);
            EXPECT_EQ(r.Label1->text(), QStringLiteral("Informacion Procesada OK."));
            // isVisible() is true just while the window itself is shown, so these checks must come
            // before the key or click that closes it.
            EXPECT_TRUE(r.ok->isVisible());
            EXPECT_TRUE(r.okopen->isVisible());
            EXPECT_FALSE(r.imgerror->isVisible());
            if (resultado == Trestaurar::kGuardar)
                r.ok->click();
            else if (resultado == Trestaurar::kGuardarYAbrir)
                QTest::keyClick(&r, Qt::Key_Return);
            else
                QTest::keyClick(&r, Qt::Key_Escape);
        });
        EXPECT_EQ(r.exec(), resultado);
        // Checked after Escape too: cancelling changes the result of exec() but does not take back
        // the values already put in the loaded manifest.
        EXPECT_EQ(gl_mic->crts.get_numero_crt(QStringLiteral("UY002"))->numero_dna, 8);
        EXPECT_EQ(gl_mic->deposito, QStringLiteral("0009"));
    }
    db().ejecuto(QStringLiteral("update TR600007 set numero_dna='2024MAN6' where codigo=%1").arg(k.mic));
    // Loads the manifest again so that it carries 2024MAN6, whose scripted answer is a 404.
    ASSERT_TRUE(gl_mic->cargo(k.mic));
    {
        Trestaurar r(*gl_mic);
        QTimer::singleShot(0, [&] {
            espero_fin(r);
            EXPECT_EQ(r.Label1->text(), QStringLiteral("No se pudo descargar informacion."));
            EXPECT_TRUE(r.imgerror->isVisible());
            EXPECT_FALSE(r.ok->isVisible());
            r.reject();
        });
        EXPECT_EQ(r.exec(), QDialog::Rejected);
    }

    // Clearing.
    otro_mic(QStringLiteral("M-101"));
    Tfrm_limpiarEnviosDNA l;
    l.show();
    // The window is shown without exec(), so its first state can be read before the work ends.
    EXPECT_EQ(l.lblProcesando->text(), QStringLiteral("Procesando..."));
    EXPECT_FALSE(l.btnOk->isEnabled());
    QTest::keyClick(&l, Qt::Key_Escape);      // not before the work is done
    EXPECT_TRUE(l.isVisible());
    ASSERT_ESPERA(l.btnOk->isEnabled()) << "the clearing finished";
    EXPECT_EQ(l.lblProcesando->text(), QStringLiteral("Proceso finalizado"));
    EXPECT_EQ(l.pbarLimpiarEnviadosDNA->value(), 100);
    // Counts over the whole table, not just the manifest the earlier stages used.
    EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600007 where modificado=1")), 0);
    QTest::keyClick(&l, Qt::Key_Return);
    EXPECT_FALSE(l.isVisible());
}

// Without this, gtest has no parameters for the TEST_P bodies and does not run them.
INSTANCIO_MOTORES(FormulariosEnvio);

}  // namespace
