// The CRT editor and its line editor offscreen, driven as a user does, on SQLite and PostgreSQL:
// a new CRT with lines saved and found again in the picker, changed, the checks of "Aceptar" and
// of the line editor with their messages and focus, the number proposal and its format
// question, cancelling, and saves that fail or meet another workstation's number.
#include "formularios_crt.h"
#include "app/forms/acciones_documentos.h"

#include "base/ajustes.h"
#include "widgets/aviso_cambios.h"
#include "widgets/numeros_formulario.h"
#include "base/muestro_pdfs.h"
#include "crt/forms/frm_crt.h"
#include "crt/forms/lin_crt.h"
#include "crt/forms/sel_crt.h"
#include "crt/guardado_crt.h"
#include "reference/utiles_referencia.h"
#include "support/columna_prueba.h"
#include "support/espera_prueba.h"
#include "support/estado_ventana_prueba.h"
#include "support/utiles_prueba.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

double numero_de(const QLineEdit* e)
{
    // Text that cannot be read gives -1, which no amount expected in these tests equals, so a bad
    // text fails the comparison instead of passing as 0.
    return leo_numero_formulario(e->text()).value_or(-1);
}

// The tests share the fixture's database and the global gl_crt, which the editor loads from and
// saves to. That is why they empty or load gl_crt before they build a form.
class FormularioCrt : public PruebaFormulariosCrt {
protected:
    // The line editor, opened by "Agregar" of the lines list, filled and accepted.
    void agrego_linea(TFrm_Crt& f, const QString& desc, const QString& tipo, const QString& bultos,
                      const QString& bruto = QStringLiteral("100"), const QString& valor = QStringLiteral("50"))
    {
        // The step is queued before the action is triggered, because the line editor is driven
        // while trigger() is still running. For the same reason the lambda may hold references to
        // this function's arguments.
        PasosDialogos pasos;
        pasos.luego<Tlin_crt>([&](Tlin_crt* l) {
            l->descripcion->setPlainText(desc);
            elijo(l->bultos_desc, tipo);
            tecleo(l->bultos, bultos);
            tecleo(l->bruto, bruto);
            tecleo(l->valor, valor);
            pulso(l->BitBtn1);
        });
        f.Agregar1->trigger();
    }

    // A new CRT filled up to the point where "Aceptar" saves it.
    void lleno_nuevo(TFrm_Crt& f)
    {
        // The order matters: a new editor's list of senders is empty until the embarkation country
        // is chosen, so each country goes before the party picked in it. Choosing the destination
        // country also replaces the proposed number, UY0008 becoming AR041.
        elijo(f.empresa, QStringLiteral("TRANSPORTES SUR"));
        elijo(f.pais_embarque, QStringLiteral("URUGUAY"));
        elijo(f.remitente, QStringLiteral("REMITENTE SA"));
        elijo(f.pais_destino, QStringLiteral("ARGENTINA"));
        elijo(f.destinatario, QStringLiteral("DESTINO SRL"));
        elijo(f.destino, QStringLiteral("BUENOS AIRES"));
        // The quotes, the Ñ and the line breaks are there to check that the description comes back
        // unchanged from the database.
        agrego_linea(f, QStringLiteral("CAJAS DE VINO\nTINTO \"RESERVA\"\nAÑO 2020"), QStringLiteral("CAJA"),
                     QStringLiteral("10"));
        tecleo(f.edtMontoFlete, QStringLiteral("1000"));
        tecleo(f.edtMontoSeguro, QStringLiteral("25"));
        tecleo(f.lugar_emision, QStringLiteral("MONTEVIDEO"));
        // The date is typed as bare digits, day, month and year; the field's mask puts in the
        // slashes.
        tecleo(f.fecha_emision, QStringLiteral("02032026"));
    }
    // The freight of lleno_nuevo split by leg: all of it international, paid at origin.
    static void desgloso_flete(TFrm_Crt& f)
    {
        // This has to equal the freight typed by lleno_nuevo: "Aceptar" refuses legs that add up
        // to another amount, and also a leg whose amount has no payer.
        tecleo(f.edtValInt, QStringLiteral("1000"));
        f.chkOrigenLim->setChecked(true);
    }
};

TEST_P(FormularioCrt, CreoGuardoBuscoYCambio)
{
    ASSERT_TRUE(gl_crt);
    // The editor is filled from gl_crt, so anything left by an earlier test would show up in the
    // new form.
    gl_crt->inicializo();
    TFrm_Crt f;
    EXPECT_EQ(f.windowTitle(), "CRT");
    EXPECT_EQ(f.paginas->count(), 2);
    EXPECT_EQ(f.pais_embarque->currentText(), "");
    EXPECT_EQ(f.remitente->count(), 0);
    EXPECT_EQ(f.prorrateo_flete->currentIndex(), 0);
    EXPECT_EQ(f.lista->topLevelItemCount(), 0);

    // The company's general numbering proposes its next number; the destination's row its own.
    elijo(f.empresa, QStringLiteral("TRANSPORTES SUR"));
    EXPECT_EQ(f.numero->text(), "UY0008");
    lleno_nuevo(f);
    EXPECT_EQ(f.numero->text(), "AR041");
    agrego_linea(f, QStringLiteral("REPUESTOS"), QStringLiteral("CARTON"), QStringLiteral("2,5"), QStringLiteral("30"),
                 QStringLiteral("12"));
    ASSERT_EQ(f.lista->topLevelItemCount(), 2);
    EXPECT_EQ(f.lista->topLevelItem(1)->text(0), "2");
    EXPECT_EQ(f.lista->topLevelItem(1)->text(3), "CT");
    EXPECT_EQ(f.lista->topLevelItem(0)->text(6), "DOLARES AMERICANOS");
    EXPECT_EQ(gl_crt->Count(), 0) << "the lines reach gl_crt only with the save";

    tecleo(f.edtPorCru, QStringLiteral("50"));
    tecleo(f.edtporNac, QStringLiteral("30"));
    tecleo(f.edtporInt, QStringLiteral("20"));
    // The button turns the percentages into amounts, 50, 30 and 20 % of 1000.
    pulso(f.SpeedButton4);
    EXPECT_DOUBLE_EQ(numero_de(f.edtValCru), 500);
    EXPECT_DOUBLE_EQ(numero_de(f.edtValNac), 300);
    EXPECT_DOUBLE_EQ(numero_de(f.edtValInt), 200);
    // Origin and destination of one leg exclude each other: ticking the second clears the first.
    // So this leg ends up paid at destination, which the stored row confirms.
    f.chkOrigenCru->click();
    f.chkDestinoCru->click();
    EXPECT_FALSE(f.chkOrigenCru->isChecked());
    tecleo(f.lugar_emision, QStringLiteral("MONTEVIDEO"));
    // The payer of the international leg also fills the place of the freight: the place of issue
    // for origin, the destination city and country for destination. The place of issue is
    // therefore typed before this click.
    f.chkOrigenLim->click();
    EXPECT_EQ(f.lugar_flete->text(), "MONTEVIDEO");
    f.chkDestinoLim->click();
    EXPECT_EQ(f.lugar_flete->text(), "BUENOS AIRES - ARGENTINA");
    f.chkOrigenNac->click();    // every leg says who pays it, so the legs add up to the freight
    tecleo(f.fecha_emision, QStringLiteral("15032026"));

    pulso(f.ok);
    ASSERT_EQ(errores(), std::vector<QString>{});
    EXPECT_EQ(f.result(), QDialog::Accepted);
    const int cod = gl_crt->Codigo;
    ASSERT_GT(cod, 0);
    // Each leg's amount is stored in the column of its payer and the other column gets 0.00: the
    // crossing, paid at destination, has 500.00 in val_cru_dest and 0.00 in val_cru_or. Dates are
    // stored as year, month and day.
    EXPECT_EQ(PruebaPasos::filas(mic(), QStringLiteral("select numero, empresa, remitente, destinatario, paisorigen, "
                                                       "paisdestino, destino, monto_flete, monto_seguro, val_cru_dest, "
                                                       "val_cru_or, val_int_dest, monedaflete, fechaemision, fecha_creado "
                                                       "from TR600004 where codigo = %1")
                                            .arg(cod)),
              QStringList{QStringLiteral("AR041|%1|%2|%3|858|32|%4|1000.00|25.00|500.00|0.00|200.00|840|20260315|20260315")
                              .arg(empresa_sur)
                              .arg(remitente_uy)
                              .arg(destinatario_ar)
                              .arg(buenos_aires)});
    EXPECT_EQ(PruebaPasos::filas(mic(), QStringLiteral("select linea, tipobulto, bultos, pesobruto, valor, moneda, saldo "
                                                       "from TR600003 where numero = %1 order by linea")
                                            .arg(cod)),
              (QStringList{"1|BX|10.00|100.00|50.00|840|1", "2|CT|2.50|30.00|12.00|840|1"}));
    // The line feeds typed in the edit come back as "\r\n". The text is trimmed because
    // descripcion() ends each entry with a break.
    EXPECT_EQ(gl_crt->DoyDescLarga(cod, 1).trimmed(),
              QStringLiteral("CAJAS DE VINO\r\nTINTO \"RESERVA\"\r\nAÑO 2020"));
    // Saving AR041 moves the counter of the destination's row from 40 to 41. The general counter,
    // which proposed UY0008 before the destination was known, stays at 7.
    EXPECT_EQ(contador(empresa_sur, 32), 41);
    EXPECT_EQ(contador(empresa_sur, 0), 7);
    EXPECT_EQ(gl_empresa_def, "TRANSPORTES SUR");
    // The save asks once for the document to be built, for this code and with rebuilding on. The
    // second save below, once confirmed, adds another request.
    ASSERT_EQ(armados.size(), 1u);
    EXPECT_EQ(armados[0].tipo, 2);
    EXPECT_EQ(armados[0].codigo, cod);
    EXPECT_TRUE(armados[0].rearmar);

    // The picker finds it, newest first, with its parties.
    guardo_crt(QStringLiteral("OTRO-1"), empresa_norte, {1});
    {
        Tsel_crt s;
        EXPECT_EQ(s.empresa->currentText(), "TRANSPORTES SUR");
        EXPECT_EQ(fila_lista(s.Lista, 0), (QStringList{"AR041", "REMITENTE SA", "DESTINO SRL"}));
        EXPECT_EQ(s.Lista->topLevelItemCount(), 1);
        s.Lista->setCurrentItem(s.Lista->topLevelItem(0));
        pulso(s.ok);
        EXPECT_EQ(s.result(), QDialog::Accepted);
        EXPECT_EQ(s.crt_elegido(), cod);
    }

    // Changed: loaded, shown, one line modified, one deleted, the freight changed.
    ASSERT_TRUE(gl_crt->cargo(cod));
    // With this setting at 1 the save asks before it rebuilds the document. It goes back to 0 at
    // the end so that the question does not turn up elsewhere.
    grabo_registro_entero(QStringLiteral("PREGUNTO_ARMADO"), 1);
    TFrm_Crt g;
    // The flag has to be set before the save: an existing CRT keeps its code and does not move the
    // company's counter.
    g.alta = false;
    g.Cargo_Form(true);
    EXPECT_EQ(g.numero->text(), "AR041");
    EXPECT_EQ(g.remitente->currentText(), "REMITENTE SA");
    EXPECT_EQ(g.destino->currentText(), "BUENOS AIRES");
    EXPECT_TRUE(g.chkDestinoCru->isChecked());
    EXPECT_DOUBLE_EQ(numero_de(g.edtValCru), 500);
    EXPECT_EQ(g.fecha_emision->text(), "15/03/2026");
    EXPECT_EQ(g.lista->topLevelItemCount(), 2);
    EXPECT_EQ(g.lista->topLevelItem(0)->text(1).trimmed(), QStringLiteral("CAJAS DE VINO\r\nTINTO \"RESERVA\"\r\nAÑO 2020"));
    // Filling the controls from gl_crt must not count as a change by the user, or closing an
    // untouched CRT would ask about discarding it.
    EXPECT_FALSE(g.cambio_datos);
    g.lista->setCurrentItem(g.lista->topLevelItem(1));
    {
        PasosDialogos pasos;
        pasos.luego<Tlin_crt>([](Tlin_crt* l) {
            EXPECT_EQ(l->bultos_desc->currentText(), "CARTON");
            EXPECT_DOUBLE_EQ(leo_numero_formulario(l->bultos->text()).value_or(0), 2.5);
            tecleo(l->bultos, QStringLiteral("4"));
            pulso(l->BitBtn1);
        });
        g.Modificar1->trigger();
    }
    EXPECT_TRUE(g.cambio_datos);
    tecleo(g.edtMontoFlete, QStringLiteral("1500"));
    // Without this the legs would still add up to 1000 against a freight of 1500, and the save
    // would be refused.
    pulso(g.SpeedButton4);      // the legs follow the new freight
    // The answer is queued before the button is pressed, since the question comes up during the
    // save.
    mensajes.respondo({true});
    pulso(g.ok);
    ASSERT_EQ(errores(), std::vector<QString>{});
    EXPECT_EQ(g.result(), QDialog::Accepted);
    EXPECT_EQ(mensajes.textos(TipoMensaje::Confirmacion), std::vector<QString>{"¿Desea rearmar la impresión?"});
    EXPECT_EQ(gl_crt->Codigo, cod);
    EXPECT_EQ(PruebaPasos::filas(mic(), QStringLiteral("select monto_flete from TR600004 where codigo = %1").arg(cod)),
              QStringList{"1500.00"});
    EXPECT_EQ(PruebaPasos::filas(mic(), QStringLiteral("select bultos from TR600003 where numero = %1 and linea = 2").arg(cod)),
              QStringList{"4.00"});
    EXPECT_EQ(contador(empresa_sur, 32), 41) << "an existing CRT records no number";
    EXPECT_EQ(armados.size(), 2u);
    grabo_registro_entero(QStringLiteral("PREGUNTO_ARMADO"), 0);
}

}  // namespace

namespace {

// Each step mends only what the last message complained about, so the next message shows which
// check follows. A check added or moved in "Aceptar" changes this sequence.
TEST_P(FormularioCrt, ChequeosDeAceptarEnOrden)
{
    const int otro = guardo_crt(QStringLiteral("OTRO-1"), empresa_norte, {1});
    gl_crt->inicializo();
    TFrm_Crt f;
    f.show();
    // The other page is put in front before each attempt, so finding page 0 afterwards proves that
    // the editor turned back to the page with the faulty field.
    auto fallo = [&](const char* mensaje, QWidget* foco) {
        mensajes.limpio();
        f.paginas->setCurrentIndex(1);
        pulso(f.ok);
        EXPECT_EQ(ultimo_error(), QString::fromUtf8(mensaje));
        EXPECT_EQ(f.paginas->currentIndex(), 0) << mensaje;
        // The check for missing lines passes no widget, as this test sets no expectation on its
        // focus.
        if (foco) {
            EXPECT_EQ(f.focusWidget(), foco) << mensaje;
        }
        EXPECT_NE(f.result(), QDialog::Accepted) << mensaje;
    };
    elijo(f.empresa, QStringLiteral("TRANSPORTES NORTE"));
    EXPECT_EQ(f.numero->text(), "") << "a company without numbering proposes nothing";
    tecleo(f.numero, QStringLiteral("   "));
    fallo("CRT debe tener Numero", f.numero);
    f.empresa->setCurrentIndex(-1);
    tecleo(f.numero, QStringLiteral("N-1"));
    fallo("Debe Declararse Empresa", f.empresa);
    f.empresa->setCurrentIndex(f.empresa->findText(QStringLiteral("TRANSPORTES NORTE")));
    // The blanks around the number are ignored when duplicates are looked for, so " OTRO-1 " meets
    // the stored OTRO-1 of the same company.
    f.numero->setText(QStringLiteral(" OTRO-1 "));
    fallo("Numero de CRT ya existe para esa empresa", f.numero);
    f.numero->setText(QStringLiteral("N-1"));
    fallo("CRT debe tener Remitente", f.remitente);
    elijo(f.pais_embarque, QStringLiteral("URUGUAY"));
    elijo(f.remitente, QStringLiteral("REMITENTE SA"));
    fallo("CRT debe tener Destinatario", f.destinatario);
    elijo(f.pais_destino, QStringLiteral("ARGENTINA"));
    elijo(f.destinatario, QStringLiteral("DESTINO SRL"));
    fallo("CRT debe tener Ciudad de Destino", f.destino);
    elijo(f.destino, QStringLiteral("BUENOS AIRES"));
    fallo("CRT debe tener al menos una linea", nullptr);
    agrego_linea(f, QStringLiteral("UNA"), QStringLiteral("CAJA"), QStringLiteral("1"));
    // "abc" has no leading number and is refused, while "12a" below is read as 12 and stored as
    // 12.00.
    tecleo(f.edtMontoFlete, QStringLiteral("abc"));
    fallo("El valor en monto flete no es valido", f.edtMontoFlete);
    tecleo(f.edtMontoFlete, QStringLiteral("12a"));     // its leading number is taken
    f.prorrateo_flete->setCurrentIndex(-1);
    fallo("Debe indicar el metodo de Prorrateo de Flete", f.prorrateo_flete);
    f.prorrateo_flete->setCurrentIndex(0);
    f.prorrateo_seguro->setCurrentIndex(-1);
    fallo("Debe indicar el metodo de Prorrateo de Seguro", f.prorrateo_seguro);
    // The stored method is the position in the list plus one: index 1 is saved as 2, as the query
    // near the end shows.
    f.prorrateo_seguro->setCurrentIndex(1);
    // A freight without its split by leg: the page of the split, the focus on it.
    const QString sin_desglose = QStringLiteral("Debe indicar el desglose del flete: el importe de cada tramo y si se "
                                                "paga en origen o en destino");
    struct Desglose {
        const char* caso;
        std::function<void()> preparo;
        QWidget* foco;
    };
    // The preparations run one after another on the same form and add up. After the last one the
    // international leg is still ticked as paid at destination, so typing 12 again below, the
    // freight's own amount, is enough to complete the split.
    const Desglose desgloses[] = {
        {"nada", [] {}, f.edtPorCru},
        {"un importe sin decir quien lo paga", [&] { tecleo(f.edtValInt, QStringLiteral("12")); }, f.chkOrigenLim},
        {"pagado en destino pero sin importe",
         [&] {
             tecleo(f.edtValInt, QStringLiteral("0"));
             f.chkDestinoLim->setChecked(true);
         },
         f.edtPorCru},
    };
    for (const Desglose& d : desgloses) {
        SCOPED_TRACE(d.caso);
        d.preparo();
        mensajes.limpio();
        f.paginas->setCurrentIndex(0);
        pulso(f.ok);
        EXPECT_EQ(ultimo_error(), sin_desglose);
        EXPECT_EQ(f.paginas->currentIndex(), 1);
        EXPECT_EQ(f.focusWidget(), d.foco);
        EXPECT_NE(f.result(), QDialog::Accepted);
    }
    // The checks work on the form's controls; gl_crt is written only once they have passed, so a
    // refused "Aceptar" leaves the loaded document as it was.
    EXPECT_EQ(gl_crt->Numero, "") << "no check writes gl_crt";
    EXPECT_EQ(cuento(QStringLiteral("TR600004")), 1);
    tecleo(f.edtValInt, QStringLiteral("12"));
    // The place and date of issue its paper prints, on their page.
    const auto fallo_emision = [&](const char* mensaje, QWidget* foco) {
        mensajes.limpio();
        f.paginas->setCurrentIndex(0);
        pulso(f.ok);
        EXPECT_EQ(ultimo_error(), QString::fromUtf8(mensaje));
        EXPECT_EQ(f.paginas->currentIndex(), 1) << mensaje;
        EXPECT_EQ(f.focusWidget(), foco) << mensaje;
        EXPECT_NE(f.result(), QDialog::Accepted) << mensaje;
    };
    tecleo(f.lugar_emision, QStringLiteral("   "));
    fallo_emision("CRT debe tener Lugar de Emision", f.lugar_emision);
    tecleo(f.lugar_emision, QStringLiteral("MONTEVIDEO"));
    fallo_emision("CRT debe tener Fecha de Emision", f.fecha_emision);
    EXPECT_EQ(cuento(QStringLiteral("TR600004")), 1);
    tecleo(f.fecha_emision, QStringLiteral("15032026"));
    mensajes.limpio();
    pulso(f.ok);
    EXPECT_EQ(errores(), std::vector<QString>{});
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(PruebaPasos::filas(mic(), QStringLiteral("select numero, monto_flete, prorrateo_seguro, monto_seguro from TR600004 "
                                                       "where codigo <> %1")
                                            .arg(otro)),
              QStringList{"N-1|12.00|2|0.00"});

    // Lines stored with no packages are refused with their own message.
    const int cero = guardo_crt(QStringLiteral("CERO-1"), empresa_norte, {2, 0});
    ASSERT_TRUE(gl_crt->cargo(cero));
    TFrm_Crt g;
    g.alta = false;
    g.Cargo_Form(false);
    mensajes.limpio();
    pulso(g.ok);
    EXPECT_EQ(ultimo_error(), "Existen Lineas del Crt con Bultos 0");
}

TEST_P(FormularioCrt, EditorDeLineas)
{
    crt_lin linea;
    linea.inicializo_linea();
    Tlin_crt l;
    l.show();
    // The editor works on a line owned by its caller through this pointer, and writes to it only
    // when accepted. The line must outlive the dialog.
    l.linea = &linea;
    EXPECT_EQ(l.windowTitle(), "Linea de Crt");
    EXPECT_EQ(l.monedas->currentText(), "DOLARES AMERICANOS");
    EXPECT_EQ(l.bultos_desc->currentIndex(), -1);
    EXPECT_FALSE(l.nuevo_destino->isVisible());

    struct Paso {
        std::function<void()> preparo;
        const char* mensaje;
        QWidget* foco;
    };
    // The steps build on each other in the order of the checks: description, package type,
    // packages, gross weight, value, currency. "12a" is refused for the packages, where a leading
    // number is not enough, and so is 0; "12,5" passes, so the complaint moves on to the weight.
    const Paso pasos[] = {
        {[] {}, "Debe ingresar descripcion", l.descripcion},
        {[&] { l.descripcion->setPlainText(QStringLiteral("LINEA 1\nLINEA 2")); }, "Debe seleccionar Tipo de Bulto", l.bultos_desc},
        {[&] {
             elijo(l.bultos_desc, QStringLiteral("CAJA"));
             tecleo(l.bultos, QStringLiteral("12a"));
         },
         "Cantidad de Bultos Incorrecta", l.bultos},
        {[&] { tecleo(l.bultos, QStringLiteral("0")); }, "Cantidad de Bultos Incorrecta", l.bultos},
        {[&] { tecleo(l.bultos, QStringLiteral("12,5")); }, "Peso Bruto Incorrecto", l.bruto},
        {[&] { tecleo(l.bruto, QStringLiteral("300")); }, "Valor Incorrecto", l.valor},
        {[&] {
             tecleo(l.valor, QStringLiteral("80"));
             l.monedas->setCurrentIndex(-1);
         },
         "Debe seleccionar Moneda", l.monedas},
    };
    for (const Paso& p : pasos) {
        p.preparo();
        mensajes.limpio();
        pulso(l.BitBtn1);
        EXPECT_EQ(ultimo_error(), QString::fromUtf8(p.mensaje));
        EXPECT_EQ(l.focusWidget(), p.foco) << p.mensaje;
        EXPECT_EQ(linea.bultos, 0) << "nothing written before the checks pass";
    }
    // Choosing the type by its description also chose its code, the value stored in the line.
    EXPECT_EQ(l.bultos_cod->currentText(), "BX");
    elijo(l.monedas, QStringLiteral("DOLARES AMERICANOS"));
    // Net weight and volume are not required and are read leniently: "12a" gives 12 and "abc"
    // gives 0, with no message.
    tecleo(l.neto, QStringLiteral("12a"));
    tecleo(l.edtVolumen, QStringLiteral("abc"));
    tecleo(l.txtValorDeclarado, QStringLiteral("7"));
    mensajes.limpio();
    pulso(l.BitBtn1);
    EXPECT_EQ(errores(), std::vector<QString>{});
    EXPECT_EQ(l.result(), QDialog::Accepted);
    EXPECT_EQ(linea.tipobulto, "BX");
    EXPECT_DOUBLE_EQ(linea.bultos, 12.5);
    EXPECT_DOUBLE_EQ(linea.pesobruto, 300);
    EXPECT_DOUBLE_EQ(linea.valor, 80);
    EXPECT_DOUBLE_EQ(linea.pesoneto, 12);
    EXPECT_DOUBLE_EQ(linea.volumen, 0);
    EXPECT_DOUBLE_EQ(linea.valorDeclarado, 7);
    EXPECT_EQ(linea.moneda, 840);
    // The edit's text is stored with one entry per line, unlike setDescripcion, which keeps a
    // whole text in a single entry.
    EXPECT_EQ(linea.LineasDescripcion, (QStringList{"LINEA 1", "LINEA 2"}));

    // A package type no longer in the table shows no type, and must be chosen again.
    linea.tipobulto = QStringLiteral("Q9");
    Tlin_crt m;
    m.linea = &linea;
    m.cargo_form();
    EXPECT_EQ(m.bultos_desc->currentIndex(), -1);
    EXPECT_EQ(m.bultos_cod->currentIndex(), -1);
    EXPECT_EQ(m.descripcion->toPlainText(), "LINEA 1\nLINEA 2");
    mensajes.limpio();
    pulso(m.BitBtn1);
    EXPECT_EQ(ultimo_error(), "Debe seleccionar Tipo de Bulto");
    m.reject();
    EXPECT_EQ(linea.tipobulto, "Q9");
}

TEST_P(FormularioCrt, CancelarDejaElCrtComoEstaba)
{
    const int cod = guardo_crt(QStringLiteral("C-1"), empresa_sur, {1, 2, 3});
    // The rows are kept as text before anything is touched, to compare the whole table at the end.
    // The fixed order makes the two lists comparable on either engine.
    const QStringList guardado = PruebaPasos::filas(mic(), QStringLiteral("select * from TR600003 order by linea"));
    ASSERT_TRUE(gl_crt->cargo(cod));
    TFrm_Crt f;
    f.alta = false;
    f.Cargo_Form(true);
    f.lista->setCurrentItem(f.lista->topLevelItem(1));
    f.Eliminar1->trigger();
    EXPECT_EQ(columna_lista(f.lista, 0), (QStringList{"1", "2"}));
    EXPECT_DOUBLE_EQ(leo_numero_formulario(f.lista->topLevelItem(1)->text(2)).value_or(0), 3);
    EXPECT_TRUE(f.cambio_datos);
    agrego_linea(f, QStringLiteral("NUEVA"), QStringLiteral("CAJA"), QStringLiteral("9"));
    {
        PasosDialogos pasos;     // a line editor cancelled adds nothing
        pasos.luego<Tlin_crt>([](Tlin_crt* l) { pulso(l->BitBtn2); });
        f.Agregar1->trigger();
    }
    EXPECT_EQ(f.lista->topLevelItemCount(), 3);
    tecleo(f.numero, QStringLiteral("C-2"));
    pulso(f.BitBtn2);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    // The editor works on its own copy of the lines, so the deletion and the new line disappear
    // with it and gl_crt keeps its three, the second still with 2 packages.
    ASSERT_EQ(gl_crt->Count(), 3);
    EXPECT_DOUBLE_EQ(gl_crt->get_item(1)->bultos, 2);
    EXPECT_EQ(gl_crt->Numero, "C-1");
    EXPECT_EQ(PruebaPasos::filas(mic(), QStringLiteral("select * from TR600003 order by linea")), guardado);
}

TEST_P(FormularioCrt, GuardadoQueFallaDejaTodoComoEstaba)
{
    gl_crt->inicializo();
    TFrm_Crt f;
    lleno_nuevo(f);
    desgloso_flete(f);
    ASSERT_EQ(f.numero->text(), "AR041");
    // Renaming the lines' table makes the save fail while the header's table is still there. The
    // count of 0 further down then proves that no header was left stored without its lines.
    en_mic(QStringLiteral("alter table TR600003 rename to TR600003X"));
    pulso(f.ok);
    ASSERT_EQ(errores().size(), 1u);
    // Only the start of the message is compared, since what follows is the engine's own text and
    // differs between the two.
    EXPECT_TRUE(ultimo_error().startsWith("Ocurrieron errores al intentar guardar el crt. Error: ")) << ultimo_error().toStdString();
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.numero->text(), "AR041");
    EXPECT_EQ(f.lista->topLevelItemCount(), 1);
    // gl_crt must go back to an empty document as well. With a code or lines left in it, the next
    // attempt would not start as a new CRT.
    EXPECT_EQ(gl_crt->Codigo, 0);
    EXPECT_EQ(gl_crt->Numero, "");
    EXPECT_EQ(gl_crt->Count(), 0);
    en_mic(QStringLiteral("alter table TR600003X rename to TR600003"));
    EXPECT_EQ(cuento(QStringLiteral("TR600004")), 0);
    EXPECT_EQ(contador(empresa_sur, 32), 40);
    EXPECT_TRUE(armados.empty());

    // Once the table is back the same form saves with the same number.
    mensajes.limpio();
    pulso(f.ok);
    EXPECT_EQ(errores(), std::vector<QString>{});
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(contador(empresa_sur, 32), 41);
    EXPECT_EQ(cuento(QStringLiteral("TR600003")), 1);
}

TEST_P(FormularioCrt, DosPuestosConElMismoNumero)
{
    // Straight through the save: the second workstation's CRT of that number is refused.
    auto otra = otra_conexion();
    ASSERT_TRUE(otra);
    crt uno(mic());
    crt dos(*otra);
    for (crt* c : {&uno, &dos}) {
        c->Numero = QStringLiteral("AR041");
        c->empresa = empresa_sur;
        c->add().bultos = 1;
    }
    // No company is passed, so the save has no counter to move, and the editor below is still
    // proposed AR041.
    EXPECT_EQ(salvo_crt_con_numeracion(uno, nullptr), GuardadoCrt::Guardado);
    EXPECT_EQ(salvo_crt_con_numeracion(dos, nullptr), GuardadoCrt::NumeroExiste);
    // The refused CRT keeps code 0, so it is still a new one and can be saved under another
    // number.
    EXPECT_EQ(dos.Codigo, 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600004"), QStringLiteral("numero = 'AR041'")), 1);
    en_mic(QStringLiteral("delete from TR600004"));
    en_mic(QStringLiteral("delete from TR600003"));

    // Through the editor: another workstation keeps the proposed number while the form is open.
    gl_crt->inicializo();
    TFrm_Crt f;
    lleno_nuevo(f);
    ASSERT_EQ(f.numero->text(), "AR041");
    {
        empresa e(*otra);
        e.cargo(empresa_sur);
        crt c(*otra);
        c.Numero = QStringLiteral("AR041");
        c.empresa = empresa_sur;
        c.PaisDestino = 32;
        // This is the value the save records as the company's last number for the destination; it
        // leaves the counter at 41.
        c.numero_automatico = 41;
        c.add().bultos = 1;
        ASSERT_EQ(salvo_crt_con_numeracion(c, &e), GuardadoCrt::Guardado);
    }
    // The split by leg is missing on purpose: the number is checked before it, so its message is
    // the one that comes up.
    pulso(f.ok);
    EXPECT_EQ(ultimo_error(), "Numero de CRT ya existe para esa empresa");
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(cuento(QStringLiteral("TR600004")), 1);
    // The 41 was recorded by the other workstation; the refused save adds nothing to it.
    EXPECT_EQ(contador(empresa_sur, 32), 41);
}

TEST_P(FormularioCrt, NumeroFueraDeFormato)
{
    gl_crt->inicializo();
    TFrm_Crt f;
    lleno_nuevo(f);
    desgloso_flete(f);
    tecleo(f.numero, QStringLiteral("xyz-9"));
    // The field turns what is typed into capitals.
    EXPECT_EQ(f.numero->text(), "XYZ-9");
    // Answering No stops the save before anything is written, in the database and in gl_crt alike.
    // The same form can then be accepted with a Yes.
    mensajes.respondo({false});
    pulso(f.ok);
    EXPECT_EQ(mensajes.textos(TipoMensaje::PreguntaError),
              std::vector<QString>{"XYZ-9 no cumple el formato establecido. ¿Desea continuar?"});
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(cuento(QStringLiteral("TR600004")), 0);
    EXPECT_EQ(gl_crt->Numero, "");
    mensajes.respondo({true});
    pulso(f.ok);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(cuento(QStringLiteral("TR600004"), QStringLiteral("numero = 'XYZ-9'")), 1);
    EXPECT_EQ(contador(empresa_sur, 32), 40) << "a number out of the format records nothing";

    // An embarkation country other than the home country gets no proposal.
    gl_crt->inicializo();
    // The save above left its company as the default one. It is cleared so that the company is
    // chosen here after the country, and the missing proposal comes from the country alone.
    gl_empresa_def.clear();
    TFrm_Crt g;
    elijo(g.pais_embarque, QStringLiteral("ARGENTINA"));
    elijo(g.empresa, QStringLiteral("TRANSPORTES SUR"));
    EXPECT_EQ(g.numero->text(), "");
}

TEST_P(FormularioCrt, Selector)
{
    // 22 CRTs are two more than the 20 rows the list shows at first, which tells the limited
    // search from the complete one.
    for (int i = 1; i <= 22; ++i)
        guardo_crt(QStringLiteral("N-%1").arg(i), empresa_norte, {1});
    guardo_crt(QStringLiteral("S-1"), empresa_sur, {1});
    gl_empresa_def = QStringLiteral("TRANSPORTES NORTE");
    Tsel_crt s;
    EXPECT_EQ(s.windowTitle(), "Seleccion de CRT");
    EXPECT_EQ(s.Lista->topLevelItemCount(), 20);
    EXPECT_EQ(s.Lista->topLevelItem(0)->text(0), "N-22");
    pulso(s.chkTodos);
    EXPECT_EQ(s.Lista->topLevelItemCount(), 20) << "takes effect at the next search";
    pulso(s.SpeedButton1);
    EXPECT_EQ(s.Lista->topLevelItemCount(), 22);
    s.empresa->setCurrentIndex(-1);
    pulso(s.SpeedButton1);
    EXPECT_EQ(s.Lista->topLevelItemCount(), 23) << "no company: every company";
    tecleo(s.numero, QStringLiteral("n-2"));
    pulso(s.SpeedButton1);
    // The typed text is matched as a part of the number and without regard to case.
    EXPECT_EQ(columna_lista(s.Lista, 0).size(), 4);     // N-2, N-20, N-21, N-22
    // With nothing typed, "Aceptar" takes the list's row: none.
    s.numero->clear();
    s.Lista->clearSelection();
    s.Lista->setCurrentItem(nullptr);
    pulso(s.ok);
    EXPECT_EQ(ultimo_error(), "Debe seleccionar el CRT a editar");

    Tsel_crt m;
    m.seleccion_multiple(true, QStringLiteral("Seleccione el/los CRT para imprimir"));
    EXPECT_EQ(m.windowTitle(), "Seleccione el/los CRT para imprimir");
    // In multiple mode the current row does not count: a CRT has to be marked, and accepting
    // without marks is refused.
    m.Lista->setCurrentItem(m.Lista->topLevelItem(0));
    pulso(m.ok);
    EXPECT_EQ(ultimo_error(), "Debe seleccionar al menos un CRT de la lista");
    pulso(m.chkMarcarTodo);
    // Marking everything reaches the rows in the list, the 20 the search brought, not the 23
    // stored.
    EXPECT_EQ(m.crts_marcados().size(), 20);
    pulso(m.ok);
    EXPECT_EQ(m.result(), QDialog::Accepted);
}

// The CRT editor's text edits take what their columns hold.
TEST_P(FormularioCrt, EdicionesTomanLoQueSusColumnasGuardan)
{
    gl_crt->inicializo();
    TFrm_Crt f;
    const struct {
        const char* control;
        const char* columna;
    } casos[] = {
        {"numero", "numero"}, {"edtfact", "factura"}, {"lugar_emision", "lugar_emision"},
        {"lugar_carga", "lugar_carga"}, {"lugar_flete", "lugar_flete"},
    };
    for (const auto& k : casos) {
        // The edits are found by object name, so renaming a control fails here at the assertion
        // below.
        auto* e = f.findChild<QLineEdit*>(QLatin1String(k.control));
        ASSERT_NE(e, nullptr) << k.control;
        // The width is asked of the database, so changing a column without its edit breaks this
        // test instead of cutting or refusing what a user typed.
        const int ancho = largo_columna(mic(), QStringLiteral("TR600004"), QLatin1String(k.columna));
        ASSERT_GT(ancho, 0) << k.columna;
        EXPECT_EQ(e->maxLength(), ancho) << k.control;
    }
}

// The picker from the keyboard: a typed number and Enter take that CRT and no other; a number
// no CRT has opens nothing, chooses no row and says so.
TEST_P(FormularioCrt, SelectorEnterSobreNumeroTecleado)
{
    for (int i = 1; i <= 22; ++i)
        guardo_crt(QStringLiteral("N-%1").arg(i), empresa_norte, {1});
    gl_empresa_def = QStringLiteral("TRANSPORTES NORTE");
    struct Caso {
        const char* tecleado;
        const char* elegido;      // the number of the CRT taken; empty: none
    } casos[] = {
        {"n-2", "N-2"},           // exact number, though N-20 to N-22 also hold it
        {"N-13", "N-13"},
        {"n-1", "N-1"},
        {"-1", ""},               // several hold it, none is it
        {"X-9", ""},
    };
    for (const Caso& c : casos) {
        mensajes.limpio();
        Tsel_crt s;
        s.show();
        s.numero->setFocus();
        tecleo(s.numero, QString::fromLatin1(c.tecleado));
        // The key goes to the edit itself, the way Enter reaches it when a number has just been
        // typed.
        QTest::keyClick(s.numero, Qt::Key_Return);
        if (*c.elegido) {
            EXPECT_EQ(s.result(), QDialog::Accepted) << c.tecleado;
            ASSERT_GT(s.crt_elegido(), 0) << c.tecleado;
            EXPECT_EQ(columna_sql(mic(), QStringLiteral("select numero from TR600004 where codigo=%1").arg(s.crt_elegido())).value(0),
                      QLatin1String(c.elegido)) << c.tecleado;
            EXPECT_EQ(ultimo_error(), QString()) << c.tecleado;
        } else {
            EXPECT_NE(s.result(), QDialog::Accepted) << c.tecleado;
            // A row left chosen here would be a CRT the user did not ask for, and the next Enter
            // could open it.
            EXPECT_TRUE(s.Lista->selectedItems().isEmpty()) << c.tecleado;
            EXPECT_TRUE(ultimo_error().startsWith(QStringLiteral("No hay ningún CRT con el número ") + QLatin1String(c.tecleado)))
                << ultimo_error().toStdString();
        }
    }
}

// A date the calendar does not have is refused with its field's message on the page that shows
// it, and nothing is stored; an empty mask is no date; a real date is stored as typed.
TEST_P(FormularioCrt, FechaInexistenteRechazada)
{
    struct Caso {
        const char* emision;
        const char* carga;
        const char* mensaje;        // empty: saved
        const char* guardado;       // fechaemision|fechacarga
    };
    // 2028 is a leap year, so 29 February is accepted there, while 30 and 31 February and 31 April
    // are not dates. "1503" leaves the mask half filled and is refused too. An empty loading date
    // is stored as 18991230. Refused rows have a null guardado, which is read only in the branch
    // of the saved ones.
    const Caso casos[] = {
        {"31022026", "", "Fecha de emisión incorrecta", nullptr},
        {"30022026", "01032026", "Fecha de emisión incorrecta", nullptr},
        {"15032026", "31042026", "Fecha de carga incorrecta", nullptr},
        {"1503", "", "Fecha de emisión incorrecta", nullptr},
        {"15032026", "", "", "20260315|18991230"},
        {"29022028", "01032028", "", "20280229|20280301"},
    };
    for (const Caso& c : casos) {
        mensajes.limpio();
        // Both tables are emptied before each row, so the count of 0 and the single row read back
        // belong to this case alone.
        en_mic(QStringLiteral("delete from TR600003"));
        en_mic(QStringLiteral("delete from TR600004"));
        gl_crt->inicializo();
        TFrm_Crt f;
        f.show();
        lleno_nuevo(f);
        desgloso_flete(f);
        tecleo(f.fecha_emision, QString::fromLatin1(c.emision));
        tecleo(f.fecha_carga, QString::fromLatin1(c.carga));
        // The dates are on the second page; starting from the first shows that the refusal brings
        // that page forward.
        f.paginas->setCurrentIndex(0);
        pulso(f.ok);
        const QString mensaje = QString::fromUtf8(c.mensaje);
        if (mensaje.isEmpty()) {
            EXPECT_TRUE(errores().empty()) << c.emision << " " << ultimo_error().toStdString();
            EXPECT_EQ(PruebaPasos::filas(mic(), QStringLiteral("select fechaemision, fechacarga from TR600004")),
                      QStringList{QString::fromLatin1(c.guardado)})
                << c.emision;
            continue;
        }
        EXPECT_EQ(errores(), std::vector<QString>{mensaje}) << c.emision << " " << c.carga;
        EXPECT_EQ(f.paginas->currentIndex(), 1) << c.emision;
        EXPECT_EQ(f.focusWidget(), mensaje.contains(QStringLiteral("emisión")) ? f.fecha_emision : f.fecha_carga)
            << c.emision;
        EXPECT_TRUE(f.isVisible()) << c.emision;
        EXPECT_EQ(cuento(QStringLiteral("TR600004")), 0) << c.emision;
    }
}

// Closing the editor without saving asks first when something changed, No keeping what was
// typed; Escape on a closed combo box acts as anywhere else.
TEST_P(FormularioCrt, PreguntaAntesDeDescartarCambios)
{
    gl_crt->inicializo();
    TFrm_Crt f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, kLimiteEspera));
    f.empresa->setFocus();
    // The combo box has the focus but its list is closed, so Escape must reach the dialog and
    // close it. With nothing changed there is no question.
    QTest::keyClick(f.empresa, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible()) << "Escape on a closed combo box of an unchanged editor left it open";
    EXPECT_TRUE(mensajes.textos(TipoMensaje::Confirmacion).empty());
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, kLimiteEspera));

    lleno_nuevo(f);
    // The No is queued before the key is pressed. The window must stay open with the line and the
    // freight still in it.
    mensajes.respondo({false});
    f.empresa->setFocus();
    QTest::keyClick(f.empresa, Qt::Key_Escape);
    EXPECT_EQ(mensajes.textos(TipoMensaje::Confirmacion), std::vector<QString>{QString::fromUtf8("¿Desea descartar los cambios?")});
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.lista->topLevelItemCount(), 1);
    EXPECT_EQ(f.edtMontoFlete->text(), "1000");

    mensajes.limpio();
    // Cancelling by the button goes through the same question as Escape. This time the answer is
    // Yes, so the window closes and nothing is stored.
    mensajes.respondo({true});
    pulso(f.BitBtn2);
    EXPECT_EQ(mensajes.textos(TipoMensaje::Confirmacion).size(), 1u);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(cuento(QStringLiteral("TR600004")), 0);
}

// A CRT whose first line a customs-numbered manifest carries: the editor names the manifest when
// opened to show its allocations; its Delete refuses that line and any line before a carried one,
// asks before removing another, and asks before the carried line's packages, weight or value
// change; the manifest keeps pointing at the wine.
TEST_P(FormularioCrt, LineaLlevadaPorUnManifiesto)
{
    const int cod = guardo_crt(QStringLiteral("UY4567000127"), empresa_sur, {1200, 300, 50});
    en_mic(QStringLiteral("insert into TR600007 (codigo, numero, numero_dna, empresa) values "
                          "(126, 'UY4567000126', '26001MIC000123X', %1)").arg(empresa_sur));
    en_mic(QStringLiteral("insert into TR600008 (codigo, orden, cod_crt) values (126, 0, %1)").arg(cod));
    en_mic(QStringLiteral("insert into TR600009 (codigo, orden, cod_crt, linea, bultos, pesobruto, valor) "
                          "values (126, 0, %1, 1, 1200, 10, 5)").arg(cod));
    ASSERT_TRUE(gl_crt->cargo(cod));
    {
        // Opened to show them, the editor names the manifests that carry the CRT.
        TFrm_Crt g;
        g.alta = false;
        g.Cargo_Form(true);
        EXPECT_EQ(mensajes.textos(TipoMensaje::Informacion),
                  std::vector<QString>{QStringLiteral("Crt afectado en los Mic: \nUY4567000126.")});
        mensajes.limpio();
    }
    TFrm_Crt f;
    f.alta = false;
    // Loaded with false, the editor does not announce the manifests, so the messages checked from
    // here on come from the actions themselves.
    f.Cargo_Form(false);
    // The row must be current and the list must have the focus, or the Delete key would not act on
    // that line.
    auto linea_fila = [&](int fila) {
        f.lista->setCurrentItem(f.lista->topLevelItem(fila));
        f.lista->setFocus();
    };
    const QString nombre_mic = QStringLiteral("UY4567000126 (DNA 26001MIC000123X)");

    // The carried line, by the Delete key: refused, no question.
    linea_fila(0);
    QTest::keyClick(f.lista, Qt::Key_Delete);
    EXPECT_EQ(errores(), std::vector<QString>{QStringLiteral("No se puede eliminar la linea 1: está afectada en los MIC ") + nombre_mic
                                              + QLatin1Char('.')});
    EXPECT_TRUE(mensajes.textos(TipoMensaje::Confirmacion).empty());
    EXPECT_EQ(f.lista->topLevelItemCount(), 3);
    EXPECT_FALSE(f.cambio_datos);

    // Another line: asked, No by default keeps it, OK removes it.
    mensajes.limpio();
    mensajes.respondo({false});
    linea_fila(2);
    QTest::keyClick(f.lista, Qt::Key_Delete);
    EXPECT_EQ(mensajes.textos(TipoMensaje::Confirmacion), std::vector<QString>{QStringLiteral("¿Desea eliminar la linea 3?")});
    EXPECT_EQ(f.lista->topLevelItemCount(), 3);
    mensajes.respondo({true});
    QTest::keyClick(f.lista, Qt::Key_Delete);
    EXPECT_EQ(f.lista->topLevelItemCount(), 2);
    EXPECT_TRUE(errores().empty());

    // The carried line's packages change only when confirmed.
    auto modifico_bultos = [&](const QString& bultos) {
        // The question comes after the line editor is accepted, from the editor of the CRT; the
        // answer must be queued before this is called.
        PasosDialogos pasos;
        pasos.luego<Tlin_crt>([&](Tlin_crt* l) {
            tecleo(l->bultos, bultos);
            pulso(l->BitBtn1);
        });
        linea_fila(0);
        f.Modificar1->trigger();
    };
    mensajes.limpio();
    mensajes.respondo({false});
    modifico_bultos(QStringLiteral("1100"));
    EXPECT_EQ(mensajes.textos(TipoMensaje::Confirmacion),
              std::vector<QString>{QStringLiteral("La linea 1 está afectada en los MIC ") + nombre_mic
                                   + QStringLiteral(". ¿Desea cambiar sus bultos, su peso o su valor?")});
    // After a No the row keeps its 1200 packages, and after a Yes it takes the new quantity.
    EXPECT_DOUBLE_EQ(leo_numero_formulario(f.lista->topLevelItem(0)->text(2)).value_or(0), 1200);
    mensajes.respondo({true});
    modifico_bultos(QStringLiteral("1150"));
    EXPECT_DOUBLE_EQ(leo_numero_formulario(f.lista->topLevelItem(0)->text(2)).value_or(0), 1150);

    // The save needs the split by leg, here one leg with its payer.
    tecleo(f.edtValInt, QStringLiteral("100"));
    f.chkOrigenLim->setChecked(true);
    mensajes.limpio();
    pulso(f.ok);
    EXPECT_TRUE(errores().empty()) << ultimo_error().toStdString();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The join goes by CRT and line number, as the allocation does. Finding 1150 shows that the
    // manifest still points at the same line after the save.
    EXPECT_EQ(columna_sql(mic(), QStringLiteral("select l.bultos from TR600003 l, TR600009 a where l.numero = a.cod_crt "
                                          "and l.linea = a.linea and a.codigo = 126")).value(0).toDouble(),
              1150);
    EXPECT_EQ(cuento(QStringLiteral("TR600003"), QStringLiteral("numero=%1").arg(cod)), 2);
}

// The split's percentages take digits and their separators; a letter typed is not taken.
TEST_P(FormularioCrt, UnPorcentajeNoTomaLetras)
{
    gl_crt->inicializo();
    TFrm_Crt f;
    for (QLineEdit* e : {f.edtPorCru, f.edtporNac, f.edtporInt}) {
        // The letters and the percent sign are dropped one by one as they are typed, and the rest
        // stays in its order.
        QTest::keyClicks(e, QStringLiteral("1a2,5x%"));
        EXPECT_EQ(e->text(), "12,5") << e->objectName().toStdString();
    }
}

// A freight split whose stored legs add up to another amount is refused on the split's page,
// never saved with two totals.
TEST_P(FormularioCrt, ElDesgloseDelFleteSumaElMontoFlete)
{
    const int cod = guardo_crt(QStringLiteral("F-1"), empresa_sur, {10});
    ASSERT_TRUE(gl_crt->cargo(cod));
    TFrm_Crt f;
    f.alta = false;
    f.Cargo_Form(false);
    tecleo(f.edtMontoFlete, QStringLiteral("2500"));
    tecleo(f.edtPorCru, QStringLiteral("10"));
    tecleo(f.edtporNac, QStringLiteral("20"));
    tecleo(f.edtporInt, QStringLiteral("70"));
    // 2500 by 10, 20 and 70 % gives 250, 500 and 1750, which add up to the freight, so this first
    // save goes through.
    f.SpeedButton4Click();
    // Each leg with an amount needs its payer. These boxes also decide the three columns that the
    // last query adds up.
    for (QCheckBox* c : {f.chkOrigenCru, f.chkDestinoNac, f.chkOrigenLim})
        c->setChecked(true);
    pulso(f.ok);
    ASSERT_TRUE(errores().empty()) << ultimo_error().toStdString();
    ASSERT_EQ(f.result(), QDialog::Accepted);

    ASSERT_TRUE(gl_crt->cargo(cod));
    TFrm_Crt g;
    g.alta = false;
    g.Cargo_Form(false);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g, kLimiteEspera));
    // Only the freight changes here; the stored legs still add up to 2500.
    tecleo(g.edtMontoFlete, QStringLiteral("3000"));
    mensajes.limpio();
    pulso(g.ok);
    EXPECT_EQ(errores(), std::vector<QString>{QStringLiteral("Los importes del desglose del flete suman %1 y el Monto "
                                                             "Flete es %2: recalcule el desglose o corrija los importes.")
                                                  .arg(muestro_numero_formulario(2500, 2), muestro_numero_formulario(3000, 2))});
    EXPECT_NE(g.result(), QDialog::Accepted);
    EXPECT_EQ(g.paginas->currentIndex(), 1) << "the split's page";
    EXPECT_EQ(g.focusWidget(), g.edtPorCru);
    // The refused save left the stored freight untouched.
    EXPECT_DOUBLE_EQ(columna_sql(mic(), QStringLiteral("select Monto_Flete from TR600004 where codigo=%1").arg(cod)).value(0).toDouble(), 2500);

    // Recalculated from the percentages, the same freight is saved on both.
    g.SpeedButton4Click();
    mensajes.limpio();
    pulso(g.ok);
    EXPECT_TRUE(errores().empty()) << ultimo_error().toStdString();
    EXPECT_EQ(g.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(columna_sql(mic(), QStringLiteral("select val_cru_or + val_nac_dest + val_int_or from TR600004 "
                                                 "where codigo=%1").arg(cod)).value(0).toDouble(),
                     3000);
}

// A CRT waiting for its freight split (an import made it) opens on the split's page saying what
// is missing; saved with a split it no longer waits, and opens as any other.
TEST_P(FormularioCrt, UnCrtSinDesgloseAbreEnSuPaginaHastaQueSeGuarda)
{
    const int cod = guardo_crt(QStringLiteral("F-2"), empresa_sur, {10});
    // The mark is stored with the CRT's code, apart from gl_crt, so it is set before the CRT is
    // loaded and asked for again after the save.
    gl_crt->marco_falta_desglose(cod, true);
    ASSERT_TRUE(gl_crt->cargo(cod));
    const std::vector<QString> aviso{QStringLiteral("Este CRT se importó sin el desglose del flete: indique el importe de "
                                                    "cada tramo y si se paga en origen o en destino, y pulse Aceptar.")};
    {
        TFrm_Crt f;
        f.alta = false;
        mensajes.limpio();
        f.Cargo_Form(false);
        // The notice comes while the form is being loaded, before the window is shown.
        EXPECT_EQ(mensajes.textos(TipoMensaje::Informacion), aviso);
        EXPECT_EQ(f.paginas->currentIndex(), 1) << "the split's page";
        f.show();
        tecleo(f.edtMontoFlete, QStringLiteral("1000"));
        desgloso_flete(f);
        pulso(f.ok);
        ASSERT_TRUE(errores().empty()) << ultimo_error().toStdString();
        ASSERT_EQ(f.result(), QDialog::Accepted);
    }
    // A save with a complete split takes the mark away, so the next opening starts on the first
    // page without a notice.
    EXPECT_FALSE(gl_crt->falta_desglose(cod));
    ASSERT_TRUE(gl_crt->cargo(cod));
    TFrm_Crt g;
    g.alta = false;
    mensajes.limpio();
    g.Cargo_Form(false);
    EXPECT_TRUE(mensajes.textos(TipoMensaje::Informacion).empty());
    EXPECT_EQ(g.paginas->currentIndex(), 0);
}

// "Ver PDF Original" on a desktop with no program for PDF files (its xdg-mime names none, and
// its xdg-open fails were it ever started): the program's own opener reports, once, where the
// file stays, and leaves it there.
TEST_P(FormularioCrt, PdfOriginalSinProgramaDiceDondeQueda)
{
    QTemporaryDir escritorio;
    // The two scripts stand in for the desktop's tools: the first prints no program name, the
    // second ends in failure.
    for (const auto& [nombre, cuerpo] : {std::pair{"xdg-mime", "exit 0"}, std::pair{"xdg-open", "exit 4"}}) {
        QFile f(escritorio.filePath(QLatin1String(nombre)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("#!/bin/sh\n") + cuerpo + "\n");
        f.close();
        // The scripts need the execute permission to be found and run as commands.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QString pdf = escritorio.filePath(QStringLiteral("origen.pdf"));
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    // Installing an empty opener returns the one in place, kept here to be put back at the end.
    // Then the real desktop opener is installed, the one under test.
    const AbridorPdf anterior = instalo_abridor_pdf({});
    instalo_abridor_pdf_escritorio();
    {
        // PATH holds nothing but the temporary folder while this variable lives, so the machine's
        // own tools cannot answer. The scripts still run, because they name their shell by its
        // full path and use nothing but its built-in exit.
        VariableMovida ruta("PATH", escritorio.path());
        TFrm_Crt f;
        f.CaminoPDF = pdf;
        mensajes.limpio();
        f.sbVerPDF->click();
    }
    // Put back before the expectations, so that a failed one does not leave the desktop opener to
    // the tests that follow.
    instalo_abridor_pdf(anterior);
    EXPECT_TRUE(errores().empty()) << ultimo_error().toStdString();
    EXPECT_EQ(mensajes.textos(TipoMensaje::Informacion),
              std::vector<QString>{QString::fromUtf8("No hay un programa para mostrar el PDF. El archivo quedó guardado en ")
                                   + QDir::toNativeSeparators(pdf)});
    EXPECT_TRUE(QFile::exists(pdf));
}

QStringList estado_editor(const TFrm_Crt& f)
{
    // The window's state covers its controls; the line added here covers what does not show in
    // them: the page, the dialog's result, both change flags, whether it is a new CRT, and the
    // number of lines.
    return estado_ventana(f) << QStringLiteral("pagina=%1 resultado=%2 cambios=%3/%4 alta=%5 lineas=%6")
                                    .arg(f.paginas->currentIndex())
                                    .arg(f.result())
                                    .arg(f.aviso->hay_cambios())
                                    .arg(f.cambio_datos)
                                    .arg(f.alta)
                                    .arg(f.lineas().size());
}

TEST_P(FormularioCrt, ElEditorQueGuardaLaVentanaEmpiezaCadaCrtComoUnoNuevo)
{
    // The kept editor belongs to this window, so the window must outlive each use of it.
    QWidget ventana;
    gl_crt->inicializo();
    TFrm_Crt* f = TFrm_Crt::guardado(&ventana);
    ASSERT_NE(f, nullptr);
    // A CRT typed, with its lines, on another page, and saved.
    lleno_nuevo(*f);
    desgloso_flete(*f);
    // The editor is left on its second page with typed data and a result, so there is something of
    // each to reset.
    f->paginas->setCurrentIndex(1);
    f->okClick();
    ASSERT_EQ(errores(), std::vector<QString>{});
    ASSERT_EQ(f->result(), QDialog::Accepted);
    const int cod = gl_crt->Codigo;
    ASSERT_GT(cod, 0);

    // The next new CRT: the same window, as a new editor shows it, the focus on the number.
    gl_crt->inicializo();
    // gl_crt is emptied before the editor is asked for again, as this call fills the controls from
    // it.
    TFrm_Crt* g = TFrm_Crt::guardado(&ventana);
    EXPECT_EQ(g, f) << "the window is kept";
    EXPECT_EQ(g->focusWidget(), g->numero);
    // Emptied once more, so that the new editor used for comparison starts from the same blank
    // document as the kept one.
    gl_crt->inicializo();
    {
        TFrm_Crt nuevo;
        EXPECT_EQ(estado_editor(*g), estado_editor(nuevo));
    }
    // The saved one copied after that, as duplicar_crt opens it: as a new editor shows the copy.
    ASSERT_TRUE(gl_crt->cargo(cod));
    g = TFrm_Crt::guardado(&ventana);
    // Setting the code to zero turns the loaded CRT into a new one with the same contents. It goes
    // after guardado(), which resets the window, and before the load that fills it.
    gl_crt->poner_id_cero();
    g->Cargo_Form(true);
    // The CRT is loaded again because its code was set to zero for the first editor; the new one
    // must start from the same point.
    ASSERT_TRUE(gl_crt->cargo(cod));
    {
        TFrm_Crt nuevo;
        gl_crt->poner_id_cero();
        nuevo.Cargo_Form(true);
        EXPECT_EQ(estado_editor(*g), estado_editor(nuevo));
        EXPECT_EQ(g->lista->topLevelItemCount(), 1);
    }
    // While it is open, another editor is made for a second CRT.
    g->show();
    // An editor in use is not handed out a second time, since that would wipe what is being typed
    // in it. The null tells the caller to make its own.
    EXPECT_EQ(TFrm_Crt::guardado(&ventana), nullptr);
    g->hide();
    EXPECT_EQ(TFrm_Crt::guardado(nullptr), nullptr) << "no window keeps it";
}

// Shown again for the next CRT, the kept editor's tab bar is drawn as a new editor's.
TEST_P(FormularioCrt, ElEditorGuardadoDibujaSusPestanasComoUnoNuevo)
{
    // The lambda empties gl_crt so that the two editors compared start from the same document.
    comparo_pestanas_con_un_editor_nuevo<TFrm_Crt>([] { gl_crt->inicializo(); });
}

// Tests written with TEST_P do not run until their suite is instantiated. This does it for the
// database engines, so each test above runs once on each of them.
INSTANCIO_MOTORES(FormularioCrt);

}  // namespace
