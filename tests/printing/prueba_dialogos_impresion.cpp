// The print dialog, the back-side dialog and the batch window, driven offscreen: texts, checks,
// focus, the printer names kept between dialogs, and the batch's progress, cancels and errors.

#include "printing/forms/servicios_documentos.h"
#include "base/ajustes.h"
#include "printing/base_impresion.h"
#include "printing/forms/frmmandandoaimprimir.h"
#include "printing/forms/frmselecdorso.h"
#include "printing/forms/frmselimpresion.h"
#include "printing/forms/servicios_impresion.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>


using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Whole lists of messages are compared against these texts, so a test that expects one of them
// also shows that no second error came out with it.
const QString kSinImpresoraDoc = QStringLiteral("No ha seleccionado Impresora de Documentos");
const QString kSinImpresoraCont = QStringLiteral("No ha seleccionado Impresora de Continuaciones");

// Fixture for the three windows. It puts two known print queues in place of the system's, and
// reads outcomes from two shared places: the recorded messages and the legend marks in
// gl_leyendas. Both outlive a single dialog, so a test that opens several has to clear or account
// for what the earlier ones left.
class DialogosImpresion : public BaseImpresion {
protected:
    void SetUp() override
    {
        BaseImpresion::SetUp();
        // A skip or fatal failure inside the base's SetUp only returns from that function, so it
        // has to be asked for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The printer combos are filled from this list, not from the machine's queues. A test that
        // needs another list installs it before building its dialog.
        instalo_lista_impresoras([] { return QStringList{QStringLiteral("cola-a"), QStringLiteral("cola-b")}; });
    }
    void TearDown() override
    {
        // Takes the fixed list out again before the base is torn down, so that it does not outlast
        // the test.
        instalo_lista_impresoras({});
        BaseImpresion::TearDown();
    }
    // Errors pile up until grabador.limpio() is called, so a test with several steps clears them
    // between steps or counts on the earlier ones.
    std::vector<QString> errores() const { return grabador.textos(TipoMensaje::Error); }
    // Legends are numbered from 1 here and from 0 in the list widget. Every item is set, so a
    // legend left out of `lineas` is unticked: {1, 2} over three items gives ticked, ticked,
    // unticked.
    static void marco_lineas(TfrmSelimpresion& f, const QList<int>& lineas)
    {
        for (int i = 0; i < f.chkLeyendas->count(); ++i)
            f.chkLeyendas->item(i)->setCheckState(lineas.contains(i + 1) ? Qt::Checked : Qt::Unchecked);
    }
    // Reads the marks in the shared legends and not the ticks on screen, which is how a test tells
    // what the dialog has handed on from what the user has merely clicked.
    static QList<bool> marcadas()
    {
        QList<bool> r;
        for (int i = 0; i < gl_leyendas->Count(); ++i)
            r << gl_leyendas->get_item(i)->Marcada;
        return r;
    }
};

}  // namespace

TEST_P(DialogosImpresion, DialogoDeUnManifiesto)
{
    // Both names are stored before CargoForm, which picks the printers from them: "cola-b" is in
    // the installed list and comes up chosen, while the continuation queue is not and leaves its
    // combo without a choice.
    grabo_registro(QStringLiteral("PRINTERMIC"), QStringLiteral("cola-b"));
    grabo_registro(QStringLiteral("PRINTERCONT"), QStringLiteral("cola-que-ya-no-esta"));
    TfrmSelimpresion f;
    f.CargoForm(1);
    f.pongo_documento(QStringLiteral("TRANSPORTES SUR"), QStringLiteral("M-1"), 2);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Impresión"));
    EXPECT_EQ(f.txtDoc->text(), QStringLiteral("MIC"));
    EXPECT_EQ(f.txtEmpresa->text(), QStringLiteral("TRANSPORTES SUR"));
    EXPECT_EQ(f.txtNumero->text(), QStringLiteral("M-1"));
    EXPECT_FALSE(f.txtEmpresa->isEnabled());
    EXPECT_EQ(f.impresoraDoc->count(), 2);
    EXPECT_EQ(f.impresoraDoc->currentText(), QStringLiteral("cola-b"));
    EXPECT_EQ(f.ImpresoraCont->currentIndex(), -1);     // the stored one is gone
    EXPECT_TRUE(f.imprimedoc->isChecked() && f.imprimecont->isChecked());
    EXPECT_EQ(f.imprimedoc->toolTip(), QStringLiteral("Imprimir Caratula del Documento"));
    EXPECT_EQ(f.imprimecont->toolTip(), QStringLiteral("Imprimir Continuaciones del Documento"));
    ASSERT_EQ(f.chkLeyendas->count(), 3);
    EXPECT_EQ(f.chkLeyendas->item(1)->text(), QStringLiteral("DUPLICADO ADUANA Ñ"));
    EXPECT_EQ(f.chkLeyendas->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(f.txtCantImpresiones->text(), QStringLiteral("1"));
    EXPECT_EQ(f.txtCopias->text(), QStringLiteral("0"));
    EXPECT_TRUE(f.gbContinuaciones->isVisible());
    EXPECT_EQ(f.txtPorHojaNro->text(), QStringLiteral("2"));
    EXPECT_TRUE(f.chkTodos->isChecked());
    EXPECT_FALSE(f.txtPorHojaNro->isEnabled());
    f.chkPorHoja->setChecked(true);
    EXPECT_TRUE(f.txtPorHojaNro->isEnabled());
    // The two choices exclude each other: ticking chkTodos clears chkPorHoja, and the sheet number
    // can be edited only while chkPorHoja is ticked.
    f.chkTodos->setChecked(true);
    EXPECT_FALSE(f.chkPorHoja->isChecked());
    EXPECT_FALSE(f.txtPorHojaNro->isEnabled());
    EXPECT_EQ(f.chkMantenerCfg->text(), QStringLiteral("Aplicar configuración a todas las impresiones"));
    EXPECT_EQ(f.Ok->text(), QStringLiteral("&Imprimir"));
    EXPECT_TRUE(f.Ok->isDefault());
    EXPECT_EQ(f.BitBtn2->text(), QStringLiteral("&Cancelar"));

    // The continuation printer is missing: refused, focus on it, nothing stored.
    f.Ok->click();
    EXPECT_EQ(errores(), (std::vector<QString>{kSinImpresoraCont}));
    EXPECT_EQ(f.focusWidget(), f.ImpresoraCont);
    // A result of 0 means the dialog was not accepted. The same dialog is corrected and clicked
    // again below, so a refusal must leave it usable.
    EXPECT_EQ(f.result(), 0);
    EXPECT_EQ(leo_registro(QStringLiteral("PRINTERCONT")), QStringLiteral("cola-que-ya-no-esta"));

    f.ImpresoraCont->setCurrentIndex(0);
    // No legend was ticked by hand in this test, so the three marks expected after accepting come
    // from this button.
    f.SpeedButton1->click();
    f.txtCopias->setText(QStringLiteral("2"));
    f.txtCantImpresiones->setText(QStringLiteral("3"));
    f.chkMantenerCfg->setChecked(true);
    f.Ok->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(marcadas(), (QList<bool>{true, true, true}));
    EXPECT_EQ(gl_leyendas->copias, 2);
    EXPECT_EQ(leo_registro(QStringLiteral("PRINTERMIC")), QStringLiteral("cola-b"));
    // Accepting replaces the stale name with the queue chosen at index 0, "cola-a", which the next
    // dialog would then offer.
    EXPECT_EQ(leo_registro(QStringLiteral("PRINTERCONT")), QStringLiteral("cola-a"));
    const RespuestaImpresion r = f.respuesta();
    EXPECT_EQ(r.impresora_doc, QStringLiteral("cola-b"));
    EXPECT_EQ(r.impresora_cont, QStringLiteral("cola-a"));
    EXPECT_EQ(r.cant_impresiones, 3);
    EXPECT_TRUE(r.mantener);
    // Sheet 0 stands for all the continuation sheets, since chkTodos was left ticked; a single
    // sheet comes back as its own number, as in the test that asks for sheet 2.
    EXPECT_EQ(r.hoja, 0);
}

TEST_P(DialogosImpresion, DialogoDeUnCrtSinImpresoras)
{
    // No printer on the system: nothing to choose, and "Imprimir" asks for one.
    instalo_lista_impresoras([] { return QStringList{}; });
    // The same stored name serves both halves: with an empty list it cannot be chosen and the
    // dialog refuses, and once the list holds "cola-a" it comes up chosen with nothing touched.
    grabo_registro(QStringLiteral("PRINTERCRT"), QStringLiteral("cola-a"));
    TfrmSelimpresion f;
    f.CargoForm(2);
    f.show();
    EXPECT_EQ(f.txtDoc->text(), QStringLiteral("CRT"));
    EXPECT_FALSE(f.Label7->isVisible());
    EXPECT_FALSE(f.ImpresoraCont->isVisible());
    EXPECT_FALSE(f.imprimecont->isVisible());
    EXPECT_FALSE(f.gbContinuaciones->isVisible());
    EXPECT_EQ(f.chkLeyendas->item(0)->text(), QStringLiteral("PRIMER ORIGINAL"));
    f.Ok->click();
    EXPECT_EQ(errores(), (std::vector<QString>{kSinImpresoraDoc}));
    EXPECT_EQ(f.focusWidget(), f.impresoraDoc);

    // With printers: the CRT needs no continuation printer.
    grabador.limpio();
    instalo_lista_impresoras([] { return QStringList{QStringLiteral("cola-a"), QStringLiteral("cola-b")}; });
    TfrmSelimpresion g;
    g.CargoForm(2);
    g.show();
    EXPECT_EQ(g.impresoraDoc->currentText(), QStringLiteral("cola-a"));
    g.Ok->click();
    EXPECT_TRUE(errores().empty());
    EXPECT_EQ(g.result(), QDialog::Accepted);
    // No legend ticked and "Via Copias" 0: one extra copy.
    EXPECT_EQ(gl_leyendas->copias, 1);
    EXPECT_EQ(marcadas(), (QList<bool>{false, false, false}));
}

TEST_P(DialogosImpresion, CantidadesInvalidas)
{
    struct Caso {
        QString cant, copias, hoja;     // hoja empty: "Todos"
        QString mensaje;                // empty: accepted
        int copias_guardadas;
    };
    // Each refused row has a single wrong field, so its message can only come from that field. The
    // upper limit is tried from both sides: 100 is refused and 99 accepted.
    const Caso casos[] = {
        {"x", "0", "", "Cantidad de impresiones invalida", 0},
        {"-1", "0", "", "Cantidad de impresiones invalida", 0},
        {"100", "0", "", "Cantidad de impresiones invalida", 0},
        {"1", "x", "", "Via Copias invalida", 0},
        {"1", "-1", "", "Via Copias invalida", 0},
        {"1", "100", "", "Via Copias invalida", 0},
        {"1", "1", "0", "Numero de hoja de continuacion invalida", 0},
        {"1", "1", " ", "Numero de hoja de continuacion invalida", 0},
        {"1", "1", "abc", "Numero de hoja de continuacion invalida", 0},
        {"", "", "", "", 0},        // empty counts as 0; a legend is ticked, so no extra copy
        {"99", "99", "7", "", 99},
    };
    // Both printers are valid in every row; otherwise the missing printer could be reported in
    // place of the quantity under test.
    grabo_registro(QStringLiteral("PRINTERMIC"), QStringLiteral("cola-a"));
    grabo_registro(QStringLiteral("PRINTERCONT"), QStringLiteral("cola-a"));
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.cant + "|" + c.copias + "|" + c.hoja).toStdString());
        grabador.limpio();
        TfrmSelimpresion f;
        f.CargoForm(1);
        f.pongo_documento(QStringLiteral("E"), QStringLiteral("N"), 3);
        f.show();
        // One legend is ticked so that 0 copies stays 0. With none ticked the dialog would store
        // one extra copy, as the CRT test shows.
        marco_lineas(f, {1});
        f.txtCantImpresiones->setText(c.cant);
        f.txtCopias->setText(c.copias);
        if (!c.hoja.isEmpty()) {
            f.chkPorHoja->setChecked(true);
            f.txtPorHojaNro->setText(c.hoja);
        }
        f.Ok->click();
        if (c.mensaje.isEmpty()) {
            EXPECT_TRUE(errores().empty());
            EXPECT_EQ(f.result(), QDialog::Accepted);
            EXPECT_EQ(gl_leyendas->copias, c.copias_guardadas);
            // An empty quantity passes the check, yet the getter gives 1 for it, so accepting the
            // dialog still prints once; "99" comes back as 99.
            EXPECT_EQ(f.getCantImpresiones(), c.cant.isEmpty() ? 1 : c.cant.toInt());
        } else {
            EXPECT_EQ(errores(), (std::vector<QString>{c.mensaje}));
            EXPECT_EQ(f.result(), 0);
            // The first word of the message tells which box must get the focus: "Cantidad" the
            // number of impressions, "Via" the copies, and what remains the sheet number.
            QWidget* esperado = c.mensaje.startsWith("Cantidad") ? static_cast<QWidget*>(f.txtCantImpresiones)
                                : c.mensaje.startsWith("Via")    ? f.txtCopias
                                                                 : f.txtPorHojaNro;
            EXPECT_EQ(f.focusWidget(), esperado);
        }
    }
}

// The ticks must reach gl_leyendas only when the whole dialog is accepted. Were they copied before
// the sheet number is checked, legend 2 would stay marked after the refusal and print although the
// user had unticked it.
TEST_P(DialogosImpresion, UnaLeyendaDesmarcadaTrasUnRechazoNoSeImprime)
{
    grabo_registro(QStringLiteral("PRINTERMIC"), QStringLiteral("cola-a"));
    grabo_registro(QStringLiteral("PRINTERCONT"), QStringLiteral("cola-b"));
    TfrmSelimpresion f;
    f.CargoForm(1);
    f.pongo_documento(QStringLiteral("E"), QStringLiteral("N"), 2);
    f.show();
    marco_lineas(f, {1, 2});
    f.chkPorHoja->setChecked(true);
    f.txtPorHojaNro->clear();
    f.Ok->click();
    EXPECT_EQ(errores(), (std::vector<QString>{QStringLiteral("Numero de hoja de continuacion invalida")}));
    EXPECT_EQ(marcadas(), (QList<bool>{false, false, false}));     // nothing reached the legends yet
    // The correction is made in the same dialog, as a user would do it: legend 2 is unticked and
    // the sheet number filled in.
    marco_lineas(f, {1});
    f.txtPorHojaNro->setText(QStringLiteral("2"));
    f.Ok->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(marcadas(), (QList<bool>{true, false, false}));
    EXPECT_EQ(gl_leyendas->copias, 0);
    EXPECT_EQ(f.respuesta().hoja, 2);
}

TEST_P(DialogosImpresion, ElDialogoInstaladoGuardaLaEleccion)
{
    instalo_servicios_impresion(contexto_salida_impresion);
    manifiesto(7, {});
    crt_con_lineas(71, QStringLiteral("UY-71"), {{1.0, 1}});
    grabo_registro(QStringLiteral("PRINTERCRT"), QStringLiteral("cola-b"));
    // Cancel leaves the selection and the registry alone.
    en_el_dialogo([](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click(); });
    imprimo_crt(contexto_salida_impresion(), 71);
    EXPECT_TRUE(impresion_cancelada());
    EXPECT_TRUE(trabajos.empty());
    EXPECT_EQ(leo_registro(QStringLiteral("PRINTERCRT")), QStringLiteral("cola-b"));

    en_el_dialogo([](QWidget* w) {
        auto* f = qobject_cast<TfrmSelimpresion*>(w);
        // A fatal assertion inside the lambda leaves the lambda and not the test, so the print
        // call and the checks after it still run.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->txtNumero->text(), QStringLiteral("UY-71"));
        f->chkLeyendas->item(1)->setCheckState(Qt::Checked);
        f->txtCopias->setText(QStringLiteral("2"));
        // A quantity of 0 is accepted and reaches the stored selection as 1.
        f->txtCantImpresiones->setText(QStringLiteral("0"));
        f->Ok->click();
    });
    imprimo_crt(contexto_salida_impresion(), 71);
    EXPECT_FALSE(impresion_cancelada());
    EXPECT_EQ(seleccion_impresion().impresora_doc, QStringLiteral("cola-b"));
    EXPECT_EQ(seleccion_impresion().cant_impresiones, 1);
    EXPECT_EQ(seleccion_impresion().mantener_config, 0);
    EXPECT_EQ(impresoras(), (QStringList{"cola-b", "cola-b"}));
    // Two jobs go to the same queue: one copy for the ticked legend, whose text the first job
    // carries, then the two "Via Copias" copies together as a second job.
    EXPECT_EQ(copias(), (QList<int>{1, 2}));
    EXPECT_TRUE(tiene(trabajos[0], QStringLiteral("SEGUNDO \"ÁÉ\"")));
}

TEST_P(DialogosImpresion, DialogoDeDorso)
{
    struct Caso {
        int indice;
        QString copias;
        QString mensaje;
        int aceptadas;          // -1: stays open
    };
    // Here 0 copies is a valid answer and comes back as 0, unlike the quantity of the print
    // dialog, and blanks around the number are ignored: " 3 " gives 3.
    const Caso casos[] = {
        {-1, "1", "Debe seleccionar un dorso de impresion.", -1},
        {0, "x", "Cantidad de copias invalida", -1},
        {1, "-1", "Cantidad de copias invalida", -1},
        {2, "0", "", 0},
        {1, " 3 ", "", 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.copias.toStdString());
        grabador.limpio();
        TfrmSelecDorso f;
        f.show();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Seleccione Impresión"));
        ASSERT_EQ(f.ComboBox1->count(), 3);
        EXPECT_EQ(f.ComboBox1->itemText(2), QStringLiteral("DORSO CONTINUACION"));
        EXPECT_EQ(f.ComboBox1->currentIndex(), -1);
        EXPECT_EQ(f.edtCopias->text(), QStringLiteral("1"));
        f.ComboBox1->setCurrentIndex(c.indice);
        f.edtCopias->setText(c.copias);
        f.BitBtn1->click();
        if (c.aceptadas < 0) {
            EXPECT_EQ(errores(), (std::vector<QString>{c.mensaje}));
            EXPECT_EQ(f.result(), 0);
            // The cast gives both branches a common type; a combo box pointer and a line edit
            // pointer have none of their own.
            EXPECT_EQ(f.focusWidget(), c.indice < 0 ? static_cast<QWidget*>(f.ComboBox1) : f.edtCopias);
        } else {
            EXPECT_TRUE(errores().empty());
            EXPECT_EQ(f.result(), QDialog::Accepted);
            EXPECT_EQ(f.copias, c.aceptadas);
        }
    }
    // Through the service: the index and the copies.
    en_el_dialogo([](QWidget* w) {
        auto* f = qobject_cast<TfrmSelecDorso*>(w);
        ASSERT_NE(f, nullptr);
        f->ComboBox1->setCurrentIndex(1);
        f->edtCopias->setText(QStringLiteral("2"));
        f->BitBtn1->click();
    });
    const std::optional<eleccion_dorso> e = elijo_dorso(nullptr);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->indice, 1);
    EXPECT_EQ(e->copias, 2);
    en_el_dialogo([](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click(); });
    // Cancelling gives an empty optional, which keeps it apart from an accepted choice with 0
    // copies.
    EXPECT_FALSE(elijo_dorso(nullptr).has_value());
}

// ---- The batch window ----

TEST_P(DialogosImpresion, LoteConBarraDeProgreso)
{
    for (int c = 81; c <= 83; ++c)
        crt_con_lineas(c, QStringLiteral("UY-%1").arg(c), {{1.0, 1}});
    // What the window shows while each document's dialog is up.
    QStringList rotulos;
    QList<int> barras;
    bool sin_botones = false;
    // This answer opens no window of its own, so the active modal widget during the call is the
    // batch window. If it were not, nothing would be recorded and the lists compared below would
    // come out short.
    instalo_dialogo_impresion([&](const PedidoImpresion&) -> std::optional<RespuestaImpresion> {
        auto* v = qobject_cast<TfrmMandandoAImprimir*>(QApplication::activeModalWidget());
        if (v) {
            rotulos << v->Label1->text();
            barras << v->pb->value();
            sin_botones = v->windowTitle() == QStringLiteral("Imprimiendo") &&
                          !(v->windowFlags() & Qt::WindowCloseButtonHint) && v->pb->isVisible();
        }
        marco(2);
        return respuesta;
    });
    leyendas_marcadas = {1};
    const QVector<documento_en_cola> cola{{81, 2, "UY-81"}, {82, 2, "UY-82"}, {83, 2, "UY-83"}};
    TfrmMandandoAImprimir v(contexto_salida_impresion());
    v.tipo = QStringLiteral("CRT");
    for (const documento_en_cola& d : cola)
        v.lista.addItem(d.codigo, d.tipo, d.descripcion);
    QList<int> tras_cada;
    // valueChanged fires only when the value changes, so the starting 0 is not in this list.
    QObject::connect(v.pb, &QProgressBar::valueChanged, [&](int x) { tras_cada << x; });
    // Nobody closes the window: exec() returns by itself once the queue has been gone through.
    v.exec();
    EXPECT_EQ(rotulos, (QStringList{"Imprimiendo UY-81", "Imprimiendo UY-82", "Imprimiendo UY-83"}));
    // The bar is read before each document prints, so it shows the documents already done: 0, then
    // 1 of 3 as 33, then 2 of 3 as 66, cut and not rounded to 67. The signal gives the values
    // after each one, ending in 100.
    EXPECT_EQ(barras, (QList<int>{0, 33, 66}));
    EXPECT_EQ(tras_cada, (QList<int>{33, 66, 100}));
    EXPECT_TRUE(sin_botones);
    EXPECT_EQ(v.impresos(), 3);
    EXPECT_EQ(trabajos.size(), 3u);
    EXPECT_FALSE(v.isVisible());
}

TEST_P(DialogosImpresion, LoteConCanceladoAplicarATodasYError)
{
    for (int c = 91; c <= 94; ++c)
        crt_con_lineas(c, QStringLiteral("UY-%1").arg(c), {{1.0, 1}});
    QVector<documento_en_cola> cola;
    for (int c = 91; c <= 94; ++c)
        cola.append({c, 2, QStringLiteral("UY-%1").arg(c)});
    leyendas_marcadas = {1};
    instalo_servicios_impresion(contexto_salida_impresion);
    // The service installs the real dialog; the test's own answers again.
    instalo_dialogo_de_prueba();

    // The second dialog cancelled: three printed.
    cancelo = {2};
    // Cancelling one dialog skips that document and not the batch: four dialogs are asked for,
    // three documents print, and the returned count leaves out the cancelled one.
    EXPECT_EQ(imprimo_lote(contexto_salida_impresion(), nullptr, QStringLiteral("CRT"), cola), 3);
    EXPECT_EQ(pedidos.size(), 4u);
    EXPECT_EQ(trabajos.size(), 3u);

    // Apply-to-all in the first dialog: one dialog, four printed; a new batch asks again.
    pedidos.clear();
    trabajos.clear();
    cancelo.clear();
    respuesta.mantener = true;
    EXPECT_EQ(imprimo_lote(contexto_salida_impresion(), nullptr, QStringLiteral("CRT"), cola), 4);
    EXPECT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(imprimo_lote(contexto_salida_impresion(), nullptr, QStringLiteral("CRT"), cola.mid(0, 1)), 1);
    // The answer kept for all lasts for one batch. The second batch, of a single document, asks
    // once more and brings the requests from 1 to 2.
    EXPECT_EQ(pedidos.size(), 2u);

    // An engine error on the second document ends the batch with its message.
    trabajos.clear();
    // The count runs over the whole test and is not reset by clearing trabajos: 3 + 4 + 1 jobs
    // from the batches above make the 8.
    falla_en_trabajo = 10;      // 8 jobs went before: the ninth prints, the tenth is refused
    EXPECT_EQ(imprimo_lote(contexto_salida_impresion(), nullptr, QStringLiteral("CRT"), cola), 1);
    // The refused job is recorded as well, so there are two jobs for one document printed, and the
    // third and fourth documents are not tried.
    EXPECT_EQ(trabajos.size(), 2u);
    ASSERT_EQ(errores().size(), 1u);
    EXPECT_TRUE(errores()[0].startsWith(
        QStringLiteral("Ocurrio un error al intentar imprimir el documento. Verifique la plantilla.\r Error: ")));

    // An empty queue shows nothing; the service table holds the three services.
    EXPECT_EQ(imprimo_lote(contexto_salida_impresion(), nullptr, QStringLiteral("CRT"), {}), 0);
    EXPECT_TRUE(servicios_documentos().imprimo_lote && servicios_documentos().elijo_dorso &&
                servicios_documentos().imprimo_dorso);
}

// The tests above are parameterized, so they need this instantiation to run at all.
INSTANCIO_MOTORES(DialogosImpresion);
