// The fleet edit forms (owner, driver, trailer, truck) driven as the user does, on both engines.
#include "formularios_partes.h"

#include "parties/forms/frmchofer.h"
#include "parties/forms/frmsemi.h"
#include "parties/forms/prop.h"
#include "parties/forms/frmcamion.h"
#include "widgets/numeros_formulario.h"
#include "support/espera_prueba.h"

#include <QLabel>
#include <QLocale>
#include <QTest>
#include <QToolButton>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Drives four edit dialogs through typed text, combo choices and button presses, then checks the
// message shown, the widget left with the focus and the row in the table. The forms work on shared
// global records such as gl_camiones. A new record is blanked with inicializo() and a stored one
// is loaded with cargo() before its dialog is filled, and after a save the record gives the code
// of the row. Messages pile up in mensajes until limpio(), and answers to questions are queued
// there before the press that raises them. The fixture adds nothing to its base; it only gives
// these tests a suite of their own to instantiate.
class FormulariosFlota : public PruebaFormulariosPartes {};

// Fills the owner form with what a valid owner needs.
void lleno_propietario(Tprop& f, const QString& nombre)
{
    tecleo(f.nombre, nombre);
    tecleo(f.nro_doc, QStringLiteral("2101"));
    tecleo(f.nro_doc_rep, QStringLiteral("1234567"));
}

}  // namespace

// --- Owner form -----------------------------------------------------------------------------

TEST_P(FormulariosFlota, PropietarioRechazosEnSuOrden)
{
    // This row makes the duplicate name possible and is the baseline for the count after the loop,
    // which would be higher than 1 if a refused form had written anything.
    propietario(QStringLiteral("EXISTENTE"));
    struct Caso {
        const char* nombre;
        const char* nro_doc;
        const char* nro_doc_rep;
        const char* mensaje;
        const char* foco;
    };
    // The first row leaves all three fields empty and still expects a single message, so the
    // checks stop at the first failure, the name coming first. The second row shows that a name of
    // blanks counts as empty.
    const Caso casos[] = {
        {"", "", "", "Debe digitar Nombre del Propietario", "nombre"},
        {"   ", "1", "2", "Debe digitar Nombre del Propietario", "nombre"},
        {"NUEVO", "", "2", "Debe digitar Numero de Documento del Propietario", "nro_doc"},
        // the representative's number is asked for even with the owner's own number filled
        {"NUEVO", "1", "", "Debe digitar Numero de Documento del Representante", "nro_doc_rep"},
        {"EXISTENTE", "1", "2", "Nombre de Propietario ya existe", "nombre"},
    };
    for (const Caso& c : casos) {
        // errores() is compared as a whole list with one expected message, so a message left from
        // the row before would make this one fail.
        mensajes.limpio();
        gl_propietarios->inicializo();
        Tprop f;
        f.show();
        tecleo(f.nombre, c.nombre);
        tecleo(f.nro_doc, c.nro_doc);
        tecleo(f.nro_doc_rep, c.nro_doc_rep);
        pulso(f.ok);
        EXPECT_EQ(errores(), std::vector<QString>{c.mensaje}) << c.mensaje;
        EXPECT_TRUE(f.isVisible()) << c.mensaje;
        // An ASSERT and not an EXPECT, because the next line dereferences the pointer.
        ASSERT_NE(f.focusWidget(), nullptr);
        EXPECT_EQ(f.focusWidget()->objectName(), c.foco) << c.mensaje;
    }
    EXPECT_EQ(cuento("TR600006"), 1);
}

TEST_P(FormulariosFlota, PropietarioSeGuardaConCodigosElegidos)
{
    gl_propietarios->inicializo();
    Tprop f;
    EXPECT_EQ(f.objectName(), "prop");
    EXPECT_EQ(f.windowTitle(), "Propietarios");
    // Both types start at R.U.T. and only the representative's is changed below, so the saved row
    // must hold 2 for the combo left alone and 1 for C.I.
    EXPECT_EQ(f.tipo_doc->currentText(), "R.U.T.");
    EXPECT_EQ(f.tipo_doc_rep->currentText(), "R.U.T.");
    // Countries of type 1 in capitals, each with its code; a name stored in small letters is
    // offered and saved with its code.
    QStringList paises;
    for (int i = 0; i < f.paises->count(); ++i)
        paises << f.paises->itemText(i);
    // Compared without sorting, so the order offered is checked too, and so is the absence of a
    // blank entry. The document type combo does have one, at index 0.
    EXPECT_EQ(paises, (QStringList{"ARGENTINA", "BRASIL", "URUGUAY"}));
    f.show();
    lleno_propietario(f, QStringLiteral("transportes del sur"));
    elijo(f.paises, QStringLiteral("BRASIL"));
    elijo(f.tipo_doc_rep, QStringLiteral("C.I."));
    tecleo(f.email, QStringLiteral("a@b.uy"));
    tecleo(f.rol, QStringLiteral("ext-9"));
    pulso(f.ok);
    EXPECT_TRUE(errores().empty()) << ultimo_error().toStdString();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The save leaves the new code in the global record. Every query below is built on it, hence
    // the ASSERT that follows.
    const int cod = gl_propietarios->codigo;
    ASSERT_GT(cod, 0);
    const QString donde = QStringLiteral("codigo=%1").arg(cod);
    // Capitals are applied field by field: the name and the e-mail are stored in upper case, while
    // rol keeps "ext-9" exactly as typed.
    EXPECT_EQ(texto("select nombre from TR600006 where " + donde), "TRANSPORTES DEL SUR");
    EXPECT_EQ(entero("select pais from TR600006 where " + donde), 76);
    EXPECT_EQ(entero("select tipo_doc from TR600006 where " + donde), 2);
    EXPECT_EQ(entero("select tipo_doc_rep from TR600006 where " + donde), 1);
    EXPECT_EQ(texto("select email from TR600006 where " + donde), "A@B.UY");
    EXPECT_EQ(texto("select rol from TR600006 where " + donde), "ext-9");

    // Loaded again, the form shows what was saved; a type 0 shows the blank item.
    ejecuto("update TR600006 set tipo_doc=0 where " + donde);
    // The update went straight to the table, so the record in memory has to be loaded again before
    // a second form is filled from it.
    ASSERT_TRUE(gl_propietarios->cargo(cod));
    Tprop g;
    g.Cargo_Form();
    EXPECT_EQ(g.nombre->text(), "TRANSPORTES DEL SUR");
    EXPECT_EQ(g.paises->currentText(), "BRASIL");
    // Index 0 is the blank item itself, not the -1 of a combo with nothing selected; the text
    // alone would not tell the two apart.
    EXPECT_EQ(g.tipo_doc->currentIndex(), 0);
    EXPECT_EQ(g.tipo_doc->currentText(), "");
    EXPECT_EQ(g.tipo_doc_rep->currentText(), "C.I.");
    EXPECT_EQ(g.nro_doc_rep->text(), "1234567");
}

TEST_P(FormulariosFlota, UnGuardadoFallidoDejaElFormularioAbierto)
{
    // A column that is gone makes the save fail on both engines after the checks passed.
    ejecuto(QStringLiteral("alter table TR600006 rename column contacto to contacto_viejo"));
    gl_propietarios->inicializo();
    Tprop f;
    f.show();
    lleno_propietario(f, QStringLiteral("NO SE GUARDA"));
    pulso(f.ok);
    // The list must hold one message before its first element is read below.
    ASSERT_EQ(errores().size(), 1u);
    // Only the fixed start is compared, since the text after "Error: " depends on the failure and
    // can differ between engines.
    EXPECT_TRUE(errores()[0].startsWith("No se pudo guardar el Propietario. Error: ")) << errores()[0].toStdString();
    EXPECT_TRUE(f.isVisible());
    EXPECT_NE(f.result(), QDialog::Accepted);
    // The code stays at 0, as in a blank record, so a failed save leaves no code behind that
    // points to a row that does not exist.
    EXPECT_EQ(gl_propietarios->codigo, 0);
    EXPECT_EQ(cuento("TR600006"), 0);
}

// --- Driver form ----------------------------------------------------------------------------

TEST_P(FormulariosFlota, ChoferTiposDelPaisYRechazos)
{
    gl_chofer->inicializo();
    TfrmChofer f;
    f.cargo_form();
    f.show();
    // No country: the types of country 0, only the blank item.
    EXPECT_EQ(f.tipo_doc->count(), 1);
    // One dialog stays open through all the refusals, and each fault is corrected before the next
    // press: name, then type, then number. The messages are not cleared in between, so
    // ultimo_error() is read and not the whole list.
    tecleo(f.edtnombre, QStringLiteral("  "));
    pulso(f.BitBtn1);
    EXPECT_EQ(ultimo_error(), "Nombre del Chofer Incorrecto");
    tecleo(f.edtnombre, QStringLiteral("juan gomez"));
    elijo(f.pais, QStringLiteral("ARGENTINA"));
    // Choosing the country refills this combo. The count includes the blank item, so Argentina
    // brings two real types.
    ASSERT_EQ(f.tipo_doc->count(), 3);
    EXPECT_EQ(f.tipo_doc->itemText(0), "");
    // After the refill nothing is selected (-1), which is not the same state as the blank item at
    // index 0. Both must be refused, so OK is pressed once in each state.
    EXPECT_EQ(f.tipo_doc->currentIndex(), -1);
    pulso(f.BitBtn1);
    EXPECT_EQ(ultimo_error(), "Tipo de documento incorrecto");
    elijo(f.tipo_doc, QString());       // the blank item is no type either
    pulso(f.BitBtn1);
    EXPECT_EQ(ultimo_error(), "Tipo de documento incorrecto");
    EXPECT_EQ(f.focusWidget(), f.tipo_doc);
    elijo(f.tipo_doc, QStringLiteral("D.N.I."));
    pulso(f.BitBtn1);
    EXPECT_EQ(ultimo_error(), "Nro. de documento incorrecto");
    // Four presses of OK were refused up to here: one for the name, two for the type and one for
    // the number. None may leave a row.
    EXPECT_EQ(cuento("TR600028"), 0);

    tecleo(f.edtdoc, QStringLiteral("20.123.456"));
    tecleo(f.telefono1, QStringLiteral("099 1"));
    // The second telephone is never stored: its box takes no typing and stays empty.
    EXPECT_TRUE(f.telefono2->isReadOnly());
    EXPECT_EQ(f.telefono2->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(f.telefono2->objectName(), "telefono2");
    // QTest sends the keys straight to the widget whether or not it has the focus, so the empty
    // text below is due to the read-only state and not to the missing focus.
    QTest::keyClicks(f.telefono2, QStringLiteral("099 2"));
    EXPECT_EQ(f.telefono2->text(), QString());
    pulso(f.BitBtn1);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    ASSERT_EQ(cuento("TR600028"), 1);
    EXPECT_EQ(texto("select nombre from TR600028"), "JUAN GOMEZ");
    EXPECT_EQ(entero("select pais from TR600028"), 32);
    // The combos show names but the row keeps codes: ARGENTINA is stored as 32 and D.N.I. as 10.
    EXPECT_EQ(entero("select tipo_doc from TR600028"), 10);
    // The document number is text, so its points are kept as typed and are not taken for thousands
    // marks.
    EXPECT_EQ(texto("select nro_doc from TR600028"), "20.123.456");
    EXPECT_EQ(texto("select telefono1 from TR600028"), "099 1");     // the second telephone is not kept

    // Changing the country drops the type chosen.
    elijo(f.pais, QStringLiteral("URUGUAY"));
    // The dialog is already accepted and hidden, yet its combos still react. D.N.I. was selected
    // until the country changed; keeping it would pair a type of Argentina with Uruguay.
    EXPECT_EQ(f.tipo_doc->currentIndex(), -1);
    EXPECT_EQ(f.tipo_doc->count(), 5);
}

TEST_P(FormulariosFlota, ChoferCanceladoNoEscribeNada)
{
    // With only a name given, the helper stores a driver with country URUGUAY and type C.I., which
    // the form must show below.
    const int cod = chofer_(QStringLiteral("ANA"));
    ASSERT_TRUE(gl_chofer->cargo(cod));
    TfrmChofer f;
    f.cargo_form();
    EXPECT_EQ(f.pais->currentText(), "URUGUAY");
    EXPECT_EQ(f.tipo_doc->currentText(), "C.I.");
    f.show();
    tecleo(f.edtnombre, QStringLiteral("OTRO NOMBRE"));
    pulso(f.BitBtn2);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    // The record in memory is checked as well as the row. If the form copied its fields there
    // before OK, a cancelled edit would stay in gl_chofer and could go out with a later save.
    EXPECT_EQ(gl_chofer->nombre, "ANA");
    EXPECT_EQ(texto("select nombre from TR600028"), "ANA");
}

// --- Trailer form ---------------------------------------------------------------------------

TEST_P(FormulariosFlota, SemiRechazosYMedidas)
{
    const int dueno = propietario(QStringLiteral("DUENO"));
    // The plate for the duplicate case, and the only row the table may hold when the loop ends.
    semi(QStringLiteral("SEM001"), dueno);
    struct Caso {
        const char* matricula;
        // The null pointer and an empty string mean different things here: null leaves the combo
        // untouched, while an empty string would select its blank item.
        const char* propietario;      // nullptr: none chosen
        const char* carga;
        const char* mensaje;
        const char* foco;
    };
    // A plate with a hyphen is refused outright, while the truck form asks and can go on. In the
    // load, "12,5,1" and "1.234,5,6" each have a second comma after the decimal one, so no number
    // can be read from them; "12 T" fails because of its letter.
    const Caso casos[] = {
        {"", "DUENO", "", "Matricula invalida", "edtmatricula"},
        {"ABC123", nullptr, "", "Seleccione un Propietario", "cmbpropietarios"},
        {"AB-123", "DUENO", "", "Matricula invalida", "edtmatricula"},
        {"SEM001", "DUENO", "", "La Matricula ya existe, verifique", "edtmatricula"},
        {"ABC123", "DUENO", "12,5,1", "Capacidad de Carga invalida", "edtcapcarga"},
        {"ABC123", "DUENO", "1.234,5,6", "Capacidad de Carga invalida", "edtcapcarga"},
        {"ABC123", "DUENO", "12 T", "Capacidad de Carga invalida", "edtcapcarga"},
        {"ABC123", "DUENO", "-3", "Capacidad de Carga invalida", "edtcapcarga"},     // no negatives
        {"ABC123", "DUENO", "1e300", "Capacidad de Carga invalida", "edtcapcarga"},  // beyond the column
    };
    for (const Caso& c : casos) {
        mensajes.limpio();
        gl_semis->inicializo();
        TfrmSemi f;
        f.show();
        tecleo(f.edtmatricula, c.matricula);
        // With null the combo stays as it opened, with nothing chosen, and that is refused.
        // Choosing its blank item is accepted after the loop and saved as owner 0.
        if (c.propietario)
            elijo(f.cmbpropietarios, c.propietario);
        tecleo(f.edtcapcarga, c.carga);
        pulso(f.BitBtn1);
        EXPECT_EQ(errores(), std::vector<QString>{c.mensaje}) << c.matricula << " " << c.carga;
        EXPECT_EQ(f.focusWidget()->objectName(), c.foco) << c.mensaje;
        EXPECT_TRUE(f.isVisible());
    }
    // Still only SEM001: none of the refused forms wrote a trailer.
    EXPECT_EQ(cuento("TR600011"), 1);

    // A decimal comma is read as the decimal point; the blank owner item is owner 0; a plate
    // is never longer than its column.
    mensajes.limpio();
    gl_semis->inicializo();
    TfrmSemi f;
    f.show();
    EXPECT_EQ(f.tipo->currentText(), "SemiRemolque");
    // Thirteen characters are typed, ten remain, and they turn to capitals. The shortened plate is
    // the one the queries below look for.
    tecleo(f.edtmatricula, QStringLiteral("abc1234567890"));
    EXPECT_EQ(f.edtmatricula->text(), "ABC1234567");
    elijo(f.cmbpropietarios, QString());
    elijo(f.tipo, QStringLiteral("Acoplado"));
    tecleo(f.edtano, QStringLiteral("20x19"));
    // In "12,5" and "30.25" the separator is not followed by three digits, so each must be read as
    // a decimal mark whatever the notation in force. The blanks around 30.25 must not count as a
    // fault.
    tecleo(f.edtcapcarga, QStringLiteral("12,5"));
    tecleo(f.edtarrastre, QStringLiteral(" 30.25 "));
    pulso(f.BitBtn1);
    EXPECT_TRUE(errores().empty()) << ultimo_error().toStdString();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    const QString donde = QStringLiteral(" from TR600011 where matricula='ABC1234567'");
    EXPECT_EQ(entero("select propietario" + donde), 0);
    EXPECT_EQ(entero("select tipo" + donde), 1);
    EXPECT_EQ(entero("select ano" + donde), 2019);       // the year takes digits only
    EXPECT_DOUBLE_EQ(texto("select cap_carga" + donde).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(texto("select arrastre" + donde).toDouble(), 30.25);

    // Loaded: the measures with three decimals in the user's settings, no padding blanks.
    ASSERT_TRUE(gl_semis->cargo(gl_semis->codigo));
    TfrmSemi g;
    g.cargo_form();
    // The expected text is built with the default locale, so the check holds under a decimal comma
    // and under a decimal point: 12,500 or 12.500.
    EXPECT_EQ(g.edtcapcarga->text(), QLocale().toString(12.5, 'f', 3));
    EXPECT_EQ(g.edtano->text(), "2019");
    EXPECT_EQ(g.tipo->currentText(), "Acoplado");
    // Owner 0 must come back as the blank item. With -1 the form would refuse the next OK and ask
    // for an owner that had already been left blank.
    EXPECT_EQ(g.cmbpropietarios->currentIndex(), 0);
}

TEST_P(FormulariosFlota, SemiConPropietarioNuevo)
{
    // With an owner already in the list, the form has to select the new one itself; ALVAREZ cannot
    // appear merely because it is the only name there.
    propietario(QStringLiteral("ZAPATA"));
    gl_semis->inicializo();
    TfrmSemi f;
    f.show();
    EXPECT_EQ(f.SpeedButton1->toolTip(), "Nuevo Propietario (F2)");      // its key beside the hint
    // An ASSERT inside the lambda leaves only the lambda, not the test. This flag lets the test
    // itself confirm that the dialog opened and was of the expected type.
    bool abierto = false;
    // The callback must be set before the press. The press returns once the dialog it opens has
    // closed, so code placed after it would come too late to fill in the owner.
    cuando_se_abra([&](QWidget* w) {
        auto* p = qobject_cast<Tprop*>(w);
        ASSERT_NE(p, nullptr);
        abierto = true;
        lleno_propietario(*p, QStringLiteral("ALVAREZ"));
        pulso(p->ok);
    });
    pulso(f.SpeedButton1);
    EXPECT_TRUE(abierto);
    EXPECT_EQ(f.cmbpropietarios->currentText(), "ALVAREZ");
    EXPECT_EQ(f.cmbpropietarios->itemText(0), "");     // the blank item stays first
    tecleo(f.edtmatricula, QStringLiteral("NUEVO1"));
    pulso(f.BitBtn1);
    // The inner form saved through gl_propietarios, which therefore still holds the code of
    // ALVAREZ. No condition is needed in the query, as this is the only trailer in the table.
    EXPECT_EQ(entero("select propietario from TR600011"), gl_propietarios->codigo);
}

// --- Truck form -----------------------------------------------------------------------------

TEST_P(FormulariosFlota, CamionRechazosEnSuOrden)
{
    const int dueno = propietario(QStringLiteral("DUENO"));
    // The stored plate that the duplicate row runs into; it is also the single row expected at the
    // end.
    camion(QStringLiteral("EXI123"), dueno);
    struct Caso {
        const char* matricula;
        bool con_propietario;
        const char* ano;
        const char* vencimiento;      // digits typed into the mask
        const char* mensaje;
        const char* foco;
    };
    // A year of 0 is refused just like an empty one. The expiry digits run day, month, year:
    // 31022025 fills the mask as 31/02/2025 and 00002025 as 00/00/2025, both complete but not
    // dates. An empty expiry is no fault, so the other rows fail only for their own reason.
    const Caso casos[] = {
        {"", true, "2020", "", "Debe digitar Matricula del Tractor", "matricula"},
        {"NUE123", false, "2020", "", "Debe seleccionar Propietario del Tractor", "propietarios"},
        {"NUE123", true, "", "", "ingrese un año valido", "ano"},
        {"NUE123", true, "0", "", "ingrese un año valido", "ano"},
        {"EXI123", true, "2020", "", "Matricula ya existe", "matricula"},
        {"NUE123", true, "2020", "31022025", "Fecha de vencimiento invalida", "txtSeguroVencimiento"},
        {"NUE123", true, "2020", "00002025", "Fecha de vencimiento invalida", "txtSeguroVencimiento"},
    };
    for (const Caso& c : casos) {
        mensajes.limpio();
        gl_camiones->inicializo();
        Tfrmcamion f;
        f.show();
        tecleo(f.matricula, c.matricula);
        // When false, the combo is left with nothing chosen, which is the state that raises the
        // owner message.
        if (c.con_propietario)
            elijo(f.propietarios, QStringLiteral("DUENO"));
        tecleo(f.ano, c.ano);
        tecleo(f.txtSeguroVencimiento, c.vencimiento);
        pulso(f.ok);
        // QString decodes a const char* as UTF-8, so the "ñ" in the year message matches only
        // while this source is kept in that encoding.
        EXPECT_EQ(errores(), std::vector<QString>{c.mensaje}) << c.mensaje;
        EXPECT_EQ(f.focusWidget()->objectName(), c.foco) << c.mensaje;
        EXPECT_TRUE(f.isVisible());
    }
    EXPECT_EQ(cuento("TR600005"), 1);
}

// A truck stored without its year (0) shows none, and is not saved again with a year 0 that
// its paper would print: the year is asked for.
TEST_P(FormulariosFlota, CamionSinAnioNoLoMuestraNiLoGuardaComoCero)
{
    // The helper is given no year, so the row holds the 0 this test needs.
    const int cod = camion(QStringLiteral("SIN123"), propietario(QStringLiteral("DUENO")));
    ASSERT_TRUE(gl_camiones->cargo(cod));
    Tfrmcamion f;
    f.Cargo_Form();
    f.show();
    EXPECT_EQ(f.ano->text(), "");
    // OK is pressed with nothing edited: a stored truck goes through the same year check as a new
    // one.
    pulso(f.ok);
    EXPECT_EQ(errores(), std::vector<QString>{"ingrese un año valido"});
    EXPECT_EQ(f.focusWidget(), f.ano);
    tecleo(f.ano, QStringLiteral("2017"));
    // The refusal above has to be cleared here, or the check that the second save raised no error
    // would still find it.
    mensajes.limpio();
    pulso(f.ok);
    EXPECT_TRUE(errores().empty()) << ultimo_error().toStdString();
    EXPECT_EQ(texto(QStringLiteral("select ano from TR600005 where codigo=%1").arg(cod)), "2017");
}

TEST_P(FormulariosFlota, CamionMatriculaConFormatoNoValido)
{
    const int dueno = propietario(QStringLiteral("DUENO"));
    // New truck: No stops, OK keeps the plate as typed.
    gl_camiones->inicializo();
    Tfrmcamion f;
    f.show();
    tecleo(f.matricula, QStringLiteral("ab-12"));
    elijo(f.propietarios, QStringLiteral("DUENO"));
    tecleo(f.ano, QStringLiteral("2018"));
    // The answer is queued before the press because the question is asked and answered inside it.
    // false stands for No and true for OK.
    mensajes.respondo({false});
    pulso(f.ok);
    ASSERT_EQ(mensajes.mensajes.size(), 1u);
    EXPECT_EQ(mensajes.mensajes[0].tipo, TipoMensaje::PreguntaError);
    EXPECT_EQ(mensajes.mensajes[0].texto, "Formato de Matricula ingresada no valido. Continua igualmente?");
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.focusWidget(), f.matricula);
    // No must stop before anything is written; otherwise the second press would meet its own plate
    // as a duplicate.
    EXPECT_EQ(cuento("TR600005"), 0);
    mensajes.respondo({true});
    pulso(f.ok);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The plate is put in capitals but its hyphen stays: "ab-12" is stored as AB-12.
    EXPECT_EQ(texto("select matricula from TR600005"), "AB-12");

    // The saved truck: OK normalises the plate, No keeps it.
    const int cod = gl_camiones->codigo;
    // The order matters. false keeps AB-12 in the row, so the second round still has an odd plate
    // to ask about; with true first, the row would already hold the valid AB12.
    for (const bool cambio : {false, true}) {
        mensajes.limpio();
        ASSERT_TRUE(gl_camiones->cargo(cod));
        Tfrmcamion g;
        g.Cargo_Form();
        g.show();
        // The combo carries the owner's code as item data, so the selection is checked by code and
        // not by a name that only looks right.
        EXPECT_EQ(g.propietarios->currentData().toInt(), dueno);
        mensajes.respondo({cambio});
        pulso(g.ok);
        EXPECT_EQ(mensajes.textos(TipoMensaje::PreguntaError),
                  std::vector<QString>{"Formato de Matricula no valido. Desea Cambiar a Valido?"});
        // Either answer saves and closes. For a stored truck the question only decides which plate
        // is written, whereas for a new one No stops the save.
        EXPECT_EQ(g.result(), QDialog::Accepted);
        EXPECT_EQ(texto("select matricula from TR600005"), cambio ? "AB12" : "AB-12");
    }
}

TEST_P(FormulariosFlota, CamionMedidasVencimientoYListas)
{
    const int dueno = propietario(QStringLiteral("DUENO"));
    const int acoplado = semi(QStringLiteral("SEM9"));
    const int conductor = chofer_(QStringLiteral("PEDRO"));
    gl_camiones->inicializo();
    Tfrmcamion f;
    f.show();
    EXPECT_EQ(f.semis->itemText(0), "");
    EXPECT_EQ(f.chofer->itemText(0), "");
    // Eleven characters are typed, so the last one, the 2, is dropped.
    tecleo(f.matricula, QStringLiteral("xyz98765432"));
    EXPECT_EQ(f.matricula->text(), "XYZ9876543");        // the plate column holds 10
    elijo(f.propietarios, QStringLiteral("DUENO"));
    elijo(f.semis, QStringLiteral("SEM9"));
    elijo(f.chofer, QStringLiteral("PEDRO"));
    tecleo(f.ano, QStringLiteral("2015"));
    tecleo(f.cap_carga, QStringLiteral("12,5"));
    tecleo(f.vol_carga, QStringLiteral("90"));
    tecleo(f.txtnroSeguro, QStringLiteral("POL-1"));
    pulso(f.ok);
    EXPECT_TRUE(errores().empty()) << ultimo_error().toStdString();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The condition uses the code the save has just assigned. It remains valid for the later
    // queries because the same truck is loaded and saved again, not a new one.
    const QString donde = QStringLiteral(" from TR600005 where codigo=%1").arg(gl_camiones->codigo);
    EXPECT_DOUBLE_EQ(texto("select cap_carga" + donde).toDouble(), 12.5);
    EXPECT_EQ(entero("select propietario" + donde), dueno);
    // Trailer and driver are chosen by plate and by name, but the row must hold their codes.
    EXPECT_EQ(entero("select acoplado" + donde), acoplado);
    EXPECT_EQ(entero("select chofer" + donde), conductor);
    EXPECT_EQ(texto("select vencimiento_seguro" + donde), "18991230");    // empty mask: no expiry

    // An empty expiry loads as an empty mask; a valid one is kept and shown.
    ASSERT_TRUE(gl_camiones->cargo(gl_camiones->codigo));
    Tfrmcamion g;
    g.Cargo_Form();
    g.show();
    // With an input mask, QLineEdit::text() leaves out the empty positions but keeps the fixed
    // characters, so an empty date reads as two slashes. A test for an empty string would not
    // recognise it.
    EXPECT_EQ(g.txtSeguroVencimiento->text(), "//");
    EXPECT_EQ(g.cap_carga->text(), QLocale().toString(12.5, 'f', 3));
    EXPECT_EQ(g.semis->currentText(), "SEM9");
    tecleo(g.txtSeguroVencimiento, QStringLiteral("15032026"));
    elijo(g.chofer, QString());          // no driver
    pulso(g.ok);
    // The expiry is typed as day, month, year (15032026), stored as year, month, day (20260315)
    // and shown as 15/03/2026.
    EXPECT_EQ(texto("select vencimiento_seguro" + donde), "20260315");
    // The blank item must overwrite the driver saved before with 0; leaving the field out of the
    // update would keep PEDRO.
    EXPECT_EQ(entero("select chofer" + donde), 0);
    ASSERT_TRUE(gl_camiones->cargo(gl_camiones->codigo));
    Tfrmcamion h;
    h.Cargo_Form();
    EXPECT_EQ(h.txtSeguroVencimiento->text(), "15/03/2026");
}

// Numbers as an office types them under its regional settings, shown back the same way; a
// partly typed expiry is refused instead of being taken for "no expiry".
TEST_P(FormulariosFlota, CamionNumerosSegunLaRegionYFechaAMedias)
{
    propietario(QStringLiteral("DUENO"));
    const bool coma = QLocale().decimalPoint() == QLatin1String(",");   // the program's notation
    gl_camiones->inicializo();
    Tfrmcamion f;
    f.show();
    tecleo(f.matricula, QStringLiteral("NUM1"));
    elijo(f.propietarios, QStringLiteral("DUENO"));
    tecleo(f.ano, QStringLiteral("2020"));
    // es_UY: "25.000" is twenty-five thousand and "1.200,50" has a decimal comma; under C the
    // same amounts are typed "25,000" and "1,200.50". "40.5" is 40.5 in both.
    tecleo(f.cap_carga, coma ? QStringLiteral("25.000") : QStringLiteral("25,000"));
    tecleo(f.arrastre, coma ? QStringLiteral("1.200,50") : QStringLiteral("1,200.50"));
    tecleo(f.vol_carga, QStringLiteral("40.5"));
    // Six digits give day 15, month 03 and only half of the year, so the mask is neither empty nor
    // complete.
    tecleo(f.txtSeguroVencimiento, QStringLiteral("150320"));
    pulso(f.ok);
    // The expiry is the only complaint, so the three measures typed above were accepted in the
    // notation in force.
    EXPECT_EQ(errores(), std::vector<QString>{"Fecha de vencimiento invalida"});
    EXPECT_EQ(f.focusWidget(), f.txtSeguroVencimiento);
    EXPECT_EQ(cuento("TR600005"), 0);

    mensajes.limpio();
    // Clearing returns the mask to its empty state, which is valid and means no expiry, so the
    // same form can now be saved.
    f.txtSeguroVencimiento->clear();
    pulso(f.ok);
    EXPECT_TRUE(errores().empty()) << ultimo_error().toStdString();
    const QString donde = QStringLiteral(" from TR600005 where codigo=%1").arg(gl_camiones->codigo);
    // Reading the separator as a decimal mark would store 25 here, a thousand times too little.
    EXPECT_DOUBLE_EQ(texto("select cap_carga" + donde).toDouble(), 25000);
    EXPECT_DOUBLE_EQ(texto("select arrastre" + donde).toDouble(), 1200.5);
    EXPECT_DOUBLE_EQ(texto("select vol_carga" + donde).toDouble(), 40.5);

    ASSERT_TRUE(gl_camiones->cargo(gl_camiones->codigo));
    Tfrmcamion g;
    g.Cargo_Form();
    const QLocale region;
    // Under the comma notation the text is spelled out, which pins both marks: 25000 is shown as
    // 25.000,000 with a point for thousands and a comma before three decimals. Under another
    // notation Qt supplies the expected text.
    EXPECT_EQ(g.cap_carga->text(), coma ? QStringLiteral("25.000,000") : region.toString(25000.0, 'f', 3));
    EXPECT_EQ(g.arrastre->text(), coma ? QStringLiteral("1.200,500") : region.toString(1200.5, 'f', 3));
    // Saved again untouched, what the form showed reads back as the same values.
    g.show();
    // The form now parses its own output. From 25.000,000 the points must be dropped and the comma
    // taken as the decimal mark, or each untouched save would alter the measures.
    pulso(g.ok);
    EXPECT_DOUBLE_EQ(texto("select cap_carga" + donde).toDouble(), 25000);
    EXPECT_DOUBLE_EQ(texto("select arrastre" + donde).toDouble(), 1200.5);
}

TEST_P(FormulariosFlota, CamionConChoferYSemiNuevosConservaElBlanco)
{
    propietario(QStringLiteral("DUENO"));
    // One driver exists beforehand, so the counts below can tell an added driver from a replaced
    // one.
    chofer_(QStringLiteral("BETO"));
    gl_camiones->inicializo();
    Tfrmcamion f;
    f.show();
    for (auto* b : {f.SpeedButton1, f.SpeedButton2, f.SpeedButton3})
        EXPECT_EQ(b->toolTip(), "Nuevo Propietario (F2)");         // its key beside the hint

    // The callback goes in before the press that opens the dialog, and each later press sets its
    // own, as a different dialog or action is expected.
    cuando_se_abra([](QWidget* w) {
        auto* d = qobject_cast<TfrmChofer*>(w);
        ASSERT_NE(d, nullptr);
        tecleo(d->edtnombre, QStringLiteral("ANIBAL"));
        elijo(d->pais, QStringLiteral("URUGUAY"));
        elijo(d->tipo_doc, QStringLiteral("C.I."));
        tecleo(d->edtdoc, QStringLiteral("1"));
        pulso(d->BitBtn1);
    });
    pulso(f.SpeedButton2);
    EXPECT_EQ(f.chofer->currentText(), "ANIBAL");
    EXPECT_EQ(f.chofer->itemText(0), "");
    // The blank item, ANIBAL and BETO: refilling the list must neither lose the blank nor repeat
    // it.
    EXPECT_EQ(f.chofer->count(), 3);

    cuando_se_abra([](QWidget* w) {
        auto* d = qobject_cast<TfrmSemi*>(w);
        ASSERT_NE(d, nullptr);
        tecleo(d->edtmatricula, QStringLiteral("NEW1"));
        elijo(d->cmbpropietarios, QStringLiteral("DUENO"));
        // Plate and owner are enough to save a trailer; the year and the measures are left empty.
        pulso(d->BitBtn1);
    });
    pulso(f.SpeedButton3);
    EXPECT_EQ(f.semis->currentText(), "NEW1");
    EXPECT_EQ(f.semis->itemText(0), "");

    // A new driver cancelled changes nothing in the list.
    cuando_se_abra([](QWidget* w) { pulso(qobject_cast<TfrmChofer*>(w)->BitBtn2); });
    pulso(f.SpeedButton2);
    // After a cancel the earlier choice must stand. Falling back to the blank item would take the
    // driver off the truck unnoticed.
    EXPECT_EQ(f.chofer->currentText(), "ANIBAL");
    // BETO from the start and ANIBAL from the first dialog; the cancelled one added no row.
    EXPECT_EQ(cuento("TR600028"), 2);
}

// The program reads numbers in one notation, whatever the machine's locale: the user's regional
// settings, Uruguayan notation where the machine has none (C, C.UTF-8, POSIX). So thousands typed
// with points are thousands and a decimal comma is a decimal comma, in the trailer and in the
// truck alike.
TEST_P(FormulariosFlota, NumerosEnNotacionUruguayaSinConfiguracionRegional)
{
    // The notation the program takes at start-up on a machine whose locale is C, whatever the
    // locale the tests run under; the test's own notation comes back at its end.
    struct NotacionDeLaPrueba {
        // Initialised before the constructor body runs, so it captures the default locale while it
        // is still the old one.
        const QLocale antes;
        // setDefault() acts on the QLocale objects created without arguments from then on, so this
        // must run before the forms are built.
        NotacionDeLaPrueba() { QLocale::setDefault(notacion_programa(QLocale::c())); }
        // Restoring in the destructor also covers an ASSERT that returns early; otherwise the
        // tests that follow would run in this notation.
        ~NotacionDeLaPrueba() { QLocale::setDefault(antes); }
    } sin_configuracion;
    propietario(QStringLiteral("DUENO"));

    gl_semis->inicializo();
    TfrmSemi s;
    s.show();
    tecleo(s.edtmatricula, QStringLiteral("STP4455"));
    elijo(s.cmbpropietarios, QStringLiteral("DUENO"));
    tecleo(s.edtcapcarga, QStringLiteral("30.000"));
    tecleo(s.edtarrastre, QStringLiteral("40.000,5"));
    pulso(s.BitBtn1);
    EXPECT_TRUE(errores().empty()) << ultimo_error().toStdString();
    // This local hides the helper semi() for the rest of the test, so trailers can no longer be
    // created with it below this line.
    const QString semi = QStringLiteral(" from TR600011 where matricula='STP4455'");
    // In C notation "30.000" would be 30; here the point groups thousands and the result is 30000.
    EXPECT_DOUBLE_EQ(texto("select cap_carga" + semi).toDouble(), 30000);
    EXPECT_DOUBLE_EQ(texto("select arrastre" + semi).toDouble(), 40000.5);

    gl_camiones->inicializo();
    Tfrmcamion c;
    c.show();
    tecleo(c.matricula, QStringLiteral("CAM1"));
    elijo(c.propietarios, QStringLiteral("DUENO"));
    tecleo(c.ano, QStringLiteral("2020"));
    tecleo(c.cap_carga, QStringLiteral("15.250,50"));
    pulso(c.ok);
    EXPECT_TRUE(errores().empty()) << ultimo_error().toStdString();
    // In "15.250,50" the point is dropped and the comma becomes the decimal mark, giving 15250.5.
    EXPECT_DOUBLE_EQ(texto("select cap_carga from TR600005 where matricula='CAM1'").toDouble(), 15250.5);
}

// Closing the truck form without saving: with changes it asks first, No (the default) keeps it
// open with what was typed; Escape on a combo box whose list is closed acts as anywhere else.
TEST_P(FormulariosFlota, CamionPreguntaAntesDeDescartarCambios)
{
    propietario(QStringLiteral("DUENO"));
    // The four ways to leave the form. They arrive by different routes (a key, a button, a window
    // close), so each could miss the question on its own.
    enum class Cierre { Escape, Cancelar, Ventana, EscapeEnCombo };
    struct Caso {
        const char* nombre;
        bool cambio;
        Cierre cierre;
        bool descarto;      // the answer to the question
        // Whether the question must appear. When it is false no answer is queued and descarto
        // plays no part.
        bool pregunta;
        bool cerrado;
    };
    const Caso casos[] = {
        {"sin cambios, Escape", false, Cierre::Escape, true, false, true},
        {"sin cambios, Cancelar", false, Cierre::Cancelar, true, false, true},
        {"con cambios, Escape, No", true, Cierre::Escape, false, true, false},
        {"con cambios, Escape, OK", true, Cierre::Escape, true, true, true},
        {"con cambios, Cancelar, No", true, Cierre::Cancelar, false, true, false},
        {"con cambios, Cancelar, OK", true, Cierre::Cancelar, true, true, true},
        {"con cambios, barra de titulo, No", true, Cierre::Ventana, false, true, false},
        {"con cambios, barra de titulo, OK", true, Cierre::Ventana, true, true, true},
        {"sin cambios, Escape en un combo cerrado", false, Cierre::EscapeEnCombo, true, false, true},
        {"con cambios, Escape en un combo cerrado, No", true, Cierre::EscapeEnCombo, false, true, false},
        {"con cambios, Escape en un combo cerrado, OK", true, Cierre::EscapeEnCombo, true, true, true},
    };
    for (const Caso& c : casos) {
        mensajes.limpio();
        // An answer is queued only where a question is expected, so none is left waiting for a row
        // that should close silently.
        if (c.pregunta)
            mensajes.respondo({c.descarto});
        gl_camiones->inicializo();
        Tfrmcamion f;
        f.show();
        // The Escape rows depend on focus and key delivery, so the window has to be on screen
        // before they start.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, kLimiteEspera)) << c.nombre;
        if (c.cambio) {
            tecleo(f.matricula, QStringLiteral("ABC1234"));
            elijo(f.propietarios, QStringLiteral("DUENO"));
        }
        switch (c.cierre) {
        case Cierre::Escape:
            f.matricula->setFocus();
            // The key is sent to the field and takes effect on the dialog only because the field
            // does not consume it.
            QTest::keyClick(f.matricula, Qt::Key_Escape);
            break;
        case Cierre::Cancelar:
            pulso(f.BitBtn2);
            break;
        case Cierre::Ventana:
            // This goes through the window's close event, as the title bar does, and not through a
            // button or a key.
            f.close();
            break;
        case Cierre::EscapeEnCombo:
            f.semis->setFocus();
            QTest::keyClick(f.semis, Qt::Key_Escape);
            break;
        }
        const auto preguntas = mensajes.textos(TipoMensaje::Confirmacion);
        EXPECT_EQ(preguntas.size(), c.pregunta ? 1u : 0u) << c.nombre;
        // The EXPECT above does not stop the test, so the list may still be empty here, and
        // front() on an empty vector is undefined.
        if (c.pregunta && !preguntas.empty()) {
            EXPECT_EQ(preguntas.front(), QString::fromUtf8("¿Desea descartar los cambios?")) << c.nombre;
        }
        EXPECT_EQ(f.isVisible(), !c.cerrado) << c.nombre;
        if (c.cambio && !c.cerrado) {
            EXPECT_EQ(f.matricula->text(), "ABC1234") << c.nombre;     // nothing typed is lost
        }
        // No way of leaving may write a truck, whether the changes are discarded or kept on
        // screen.
        EXPECT_EQ(cuento("TR600005"), 0) << c.nombre;
    }
}

// The towing capacity is tonnes, or kilograms over 1.000: both forms say which, as typed and as
// loaded, and name the units of the other two measures.
TEST_P(FormulariosFlota, CamionYSemiDicenLaUnidadDeSusMedidas)
{
    propietario(QStringLiteral("DUENO"));
    const bool coma = QLocale().decimalPoint() == QLatin1String(",");
    gl_camiones->inicializo();
    gl_camiones->matricula = QStringLiteral("KG1");
    // Set on the record and saved without the form, so the first label checked comes from loading
    // and not from typing.
    gl_camiones->arrastre = 40000;
    gl_camiones->salvo();
    Tfrmcamion f;
    f.Cargo_Form();
    f.show();
    // The label is found by object name, "unidad_" plus the name of its field, so renaming either
    // breaks the link. A missing label gives a visible marker text that fails the comparison, not
    // a null pointer.
    auto unidad = [](QWidget& w, const char* edit) {
        auto* l = w.findChild<QLabel*>(QStringLiteral("unidad_") + QLatin1String(edit));
        return l ? l->text() : QStringLiteral("<sin etiqueta>");
    };
    // 40000 is over 1000, so it is taken as kilograms and divided by 1000 for the tonnes in
    // brackets.
    EXPECT_EQ(unidad(f, "arrastre"), QStringLiteral("kg (= 40 t)"));
    EXPECT_EQ(unidad(f, "cap_carga"), QStringLiteral("t"));
    EXPECT_EQ(unidad(f, "vol_carga"), QString::fromUtf8("m³"));
    // No save or reload comes between these checks: the label has to follow the text while it is
    // typed.
    tecleo(f.arrastre, QStringLiteral("40"));
    EXPECT_EQ(unidad(f, "arrastre"), QStringLiteral("t"));
    tecleo(f.arrastre, coma ? QStringLiteral("1.500") : QStringLiteral("1,500"));
    // 1500 kg is 1.5 t, and the figure in brackets uses the same decimal mark as the field.
    EXPECT_EQ(unidad(f, "arrastre"), coma ? QStringLiteral("kg (= 1,5 t)") : QStringLiteral("kg (= 1.5 t)"));
    tecleo(f.arrastre, QStringLiteral("1000"));
    // The limit itself still counts as tonnes; only values above 1000 are kilograms.
    EXPECT_EQ(unidad(f, "arrastre"), QStringLiteral("t"));

    TfrmSemi s;
    s.show();
    tecleo(s.edtarrastre, QStringLiteral("28000"));
    EXPECT_EQ(unidad(s, "edtarrastre"), QStringLiteral("kg (= 28 t)"));
    tecleo(s.edtarrastre, QStringLiteral("28"));
    EXPECT_EQ(unidad(s, "edtarrastre"), QStringLiteral("t"));
    EXPECT_EQ(unidad(s, "edtcapcarga"), QStringLiteral("t"));
    EXPECT_EQ(unidad(s, "edtvolcarga"), QString::fromUtf8("m³"));
}

// A TEST_P suite needs an instantiation to supply its parameter, here the engine, so a new fixture
// needs a line like this of its own.
INSTANCIO_MOTORES(FormulariosFlota);
