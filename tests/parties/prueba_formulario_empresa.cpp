// The company editor and its numbering dialog driven as the user does, on both engines.
#include "formularios_partes.h"

#include "widgets/listviewex.h"
#include "widgets/teclado_formularios.h"
#include "parties/forms/frm_numeraciones.h"
#include "parties/forms/frmempresas.h"
#include "support/espera_prueba.h"

#include <QAction>
#include <QTabWidget>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Tests that open TfrmEmpresas work through the global gl_empresa, which the editor loads from and
// saves to. Each must therefore call inicializo() for a new company, or cargo() for a saved one,
// before it builds the form.
class FormularioEmpresa : public PruebaFormulariosPartes {
protected:
    // A saved own company with one numbering row for Argentina.
    int empresa_guardada(const QString& nombre)
    {
        // A reference to the global, not a copy, so the helper leaves gl_empresa holding the saved
        // company. A test that needs an empty one afterwards must call inicializo() again.
        empresa& e = *gl_empresa;
        e.inicializo();
        e.nombre = nombre;
        e.nro_doc = QStringLiteral("210000120011");
        e.nro_doc_rep = QStringLiteral("1234567");
        // The row lives inside the company's own collection, so filling it through the reference
        // before salvo() is enough for it to be saved.
        Numeracion& n = e.Numeraciones.add();
        // 32 is the code of Argentina: the dialog shows this row as ARGENTINA, and the queries
        // below look for pais=32.
        n.pais = 32;
        n.mic = 7;
        n.crt = 9;
        n.formato_mic = QStringLiteral("UY1006@00##@yy");
        n.formato_crt = QStringLiteral("UY@0000##");
        e.salvo();
        return e.codigo;
    }
};

// Fills the three fields the editor refuses to save without. The text is typed, not assigned, so
// it goes through the field's own handling: "transur" ends up as TRANSUR.
void lleno_minimo(TfrmEmpresas& f, const QString& nombre)
{
    tecleo(f.nombre, nombre);
    tecleo(f.nro_doc, QStringLiteral("210000120011"));
    tecleo(f.nro_doc_rep, QStringLiteral("1234567"));
}

// Fills the numbering dialog that opens and accepts it.
void numeracion_al_abrir(const char* pais, const char* mic, const char* formato_mic, const char* formato_crt)
{
    // Arm this before the trigger or key that opens the dialog. The lambda runs after this
    // function has returned, so it captures by value; the captured pointers stay good because the
    // callers pass string literals.
    cuando_se_abra([=](QWidget* w) {
        auto* d = qobject_cast<Tfrm_numeraciones*>(w);
        // A failed ASSERT leaves only this lambda, not the test, so the test body still goes on to
        // its own checks.
        ASSERT_NE(d, nullptr);
        if (pais)
            elijo(d->pais, QString::fromUtf8(pais));
        // tecleo replaces what the field held: typing 99 over a loaded 7 gives 99, not 799.
        tecleo(d->ultimo_mic, QString::fromUtf8(mic));
        tecleo(d->formato_mic, QString::fromUtf8(formato_mic));
        tecleo(d->formato_crt, QString::fromUtf8(formato_crt));
        // In this dialog, as in the editors, BitBtn1 accepts and BitBtn2 cancels.
        pulso(d->BitBtn1);
    });
}

// Modify and Delete act on the current row, so a test picks it here before using either command.
// Rows count from 0.
void elijo_fila(TfrmEmpresas& f, int fila)
{
    f.lista_numeraciones->setCurrentItem(f.lista_numeraciones->topLevelItem(fila));
}

}  // namespace

// Follows a new company from the defaults of the empty form, through two added rows and a
// cancelled one, to what is stored in the three tables.
TEST_P(FormularioEmpresa, EmpresaNuevaConSusNumeraciones)
{
    gl_empresa->inicializo();
    TfrmEmpresas f;
    f.show();
    EXPECT_EQ(f.objectName(), "frmEmpresas");
    EXPECT_EQ(f.windowTitle(), "Datos de la Empresa");
    EXPECT_EQ(f.PageControl1->tabText(0), "Datos Generales");
    EXPECT_EQ(f.PageControl1->tabText(1), "Numeraciones");
    // The type a new company starts with. It is left as it is, and is stored as tipo_doc 2,
    // checked further down.
    EXPECT_EQ(f.tipo_doc->currentText(), "R.U.T.");
    EXPECT_EQ(f.tipo_doc_rep->currentText(), "R.U.T.");
    // The foreign document types depend on the country chosen, so a new form has none to offer
    // yet.
    EXPECT_EQ(f.tipo_doc_ex->count(), 0);
    // The mobile field opens only while the oea box is checked.
    EXPECT_FALSE(f.celular->isEnabled());
    EXPECT_EQ(f.lista_numeraciones->topLevelItemCount(), 0);

    lleno_minimo(f, QStringLiteral("transur"));
    tecleo(f.telefono1, QStringLiteral("2900 1"));
    tecleo(f.telefono2, QStringLiteral("2900 2"));
    numeracion_al_abrir(nullptr, "5", "UY1006@00##@yy", "UY@0000##");      // the default row
    f.Agregar1->trigger();
    numeracion_al_abrir("ARGENTINA", "12ab", "AR@00##", "");
    f.Agregar1->trigger();
    // ASSERT and not EXPECT: the next lines use the item at index 1, which would be null if a row
    // were missing.
    ASSERT_EQ(f.lista_numeraciones->topLevelItemCount(), 2);
    EXPECT_EQ(f.lista_numeraciones->topLevelItem(0)->text(0), "");
    EXPECT_EQ(f.lista_numeraciones->topLevelItem(1)->text(0), "ARGENTINA");
    EXPECT_EQ(f.lista_numeraciones->topLevelItem(1)->text(1), "12");    // the last number takes digits only
    // "Agregar" cancelled leaves the rows as they were.
    cuando_se_abra([](QWidget* w) { pulso(qobject_cast<Tfrm_numeraciones*>(w)->BitBtn2); });
    f.Agregar1->trigger();
    // numeraciones() gives the rows the editor is working on. They stay apart from those of
    // gl_empresa until the form is accepted.
    EXPECT_EQ(f.numeraciones().size(), 2u);

    pulso(f.BitBtn1);
    EXPECT_TRUE(errores().empty()) << ultimo_error().toStdString();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The code can only be read after accepting: the new company gets it when it is saved, and the
    // form saves through gl_empresa.
    const int cod = gl_empresa->codigo;
    ASSERT_GT(cod, 0);
    const QString c = QString::number(cod);
    EXPECT_EQ(texto("select nombre from TR600110 where codigo=" + c), "TRANSUR");
    // The names are shifted by one between form and table: the field telefono1 is stored in the
    // column telefono, and telefono2 in telefono1.
    EXPECT_EQ(texto("select telefono from TR600110 where codigo=" + c), "2900 1");
    EXPECT_EQ(texto("select telefono1 from TR600110 where codigo=" + c), "2900 2");
    // No expiry was typed, and 18991230 is how an absent date is stored. One company is spread
    // over TR600110 and TR600010, joined by the same codigo.
    EXPECT_EQ(texto("select vencimiento_seguro from TR600010 where codigo=" + c), "18991230");
    EXPECT_EQ(entero("select tipo_doc from TR600110 where codigo=" + c), 2);
    EXPECT_EQ(cuento("TR600018", "codigo=" + c), 2);
    // The row added without choosing a country is stored with pais 0.
    EXPECT_EQ(entero("select mic from TR600018 where pais=0 and codigo=" + c), 5);
    EXPECT_EQ(entero("select mic from TR600018 where pais=32 and codigo=" + c), 12);
    EXPECT_EQ(texto("select formato_mic from TR600018 where pais=32 and codigo=" + c), "AR@00##");
}

// A key sent to the control with the keyboard, once it has it.
static void tecla_con_foco(QWidget* control, Qt::Key tecla)
{
    // Focus is asked for only when the control lacks it, so a control that already holds it gets
    // no extra focus change.
    if (!control->hasFocus())
        control->setFocus(Qt::OtherFocusReason);
    // Focus arrives through the event loop, so it is waited for up to the limit. On failure only
    // this helper returns, without sending the key, and the message names the widget that has the
    // focus instead.
    ASSERT_TRUE(QTest::qWaitFor([control] { return control->hasFocus(); }, kLimiteEspera))
        << "el foco no llegó a " << control->objectName().toStdString() << " sino a "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : std::string("ninguno"));
    QTest::keyClick(control, tecla);
}

TEST_P(FormularioEmpresa, NuevaDesdeElTecladoConSusNumeraciones)
{
    // Installed on the application object before the form exists, so the Tab, Insert, Enter and
    // Delete below are tried with this keyboard handling in place.
    instalo_teclado_formularios(*qApp);
    gl_empresa->inicializo();
    TfrmEmpresas f;
    f.show();
    f.activateWindow();                 // what the window manager does with a new window
    // No widget gets the keyboard focus while its window is inactive, so the focus checks below
    // would fail without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, kLimiteEspera)) << "la ventana no se activó";
    // The form opens in its first field: what is typed lands there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.nombre->hasFocus(); }, kLimiteEspera))
        << "el foco no llegó a nombre sino a "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : std::string("ninguno"));
    // Sent to whichever widget has the focus, not to f.nombre, so that the next check proves where
    // a user's first keys go.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("transur"));
    // The capitals appear as the name is typed, not only once it is saved.
    EXPECT_EQ(f.nombre->text(), "TRANSUR");
    tecla_con_foco(f.nombre, Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.direccion->hasFocus(); }, kLimiteEspera)) << "Tab no llevó a direccion";
    tecleo(f.nro_doc, QStringLiteral("210000120011"));
    tecleo(f.nro_doc_rep, QStringLiteral("1234567"));

    // Numbering rows: Insert adds, Enter changes, Delete removes; Enter never accepts the form.
    f.PageControl1->setCurrentIndex(1);
    // The Numeraciones page has to be the current one first: a list on a hidden page cannot take
    // the focus.
    f.lista_numeraciones->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.lista_numeraciones->hasFocus(); }, kLimiteEspera))
        << "el foco no llegó a la lista sino a "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : std::string("ninguno"));
    numeracion_al_abrir(nullptr, "5", "UY1006@00##@yy", "UY@0000##");
    // The dialog is opened, filled and closed inside this call by the handler armed just before.
    // Each handler serves one opening, so the second Insert needs its own.
    QTest::keyClick(f.lista_numeraciones, Qt::Key_Insert);
    numeracion_al_abrir("ARGENTINA", "12", "AR@00##", "");
    QTest::keyClick(f.lista_numeraciones, Qt::Key_Insert);
    ASSERT_EQ(f.lista_numeraciones->topLevelItemCount(), 2);
    // Enter changes the current row, so the one for Argentina is chosen first.
    elijo_fila(f, 1);
    cuando_se_abra([](QWidget* w) {
        auto* d = qobject_cast<Tfrm_numeraciones*>(w);
        ASSERT_NE(d, nullptr);
        // Only the number is retyped. The country and format come from the row, so the dialog has
        // all it needs to accept.
        tecleo(d->ultimo_mic, QStringLiteral("40"));
        pulso(d->BitBtn1);
    });
    QTest::keyClick(f.lista_numeraciones, Qt::Key_Return);
    EXPECT_TRUE(f.isVisible()) << "Enter in the list must not accept the form";
    // In a dialog Enter normally presses the default button, which here would save the company
    // while the user only meant to edit a row.
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.lista_numeraciones->topLevelItem(1)->text(1), "40");
    elijo_fila(f, 0);
    // Deleting asks for confirmation. No answer is queued here and the row still goes, so the
    // message double says Yes by default.
    QTest::keyClick(f.lista_numeraciones, Qt::Key_Delete);
    ASSERT_EQ(f.lista_numeraciones->topLevelItemCount(), 1);
    // With the first row gone, Argentina moves up from index 1 to 0.
    EXPECT_EQ(f.lista_numeraciones->topLevelItem(0)->text(0), "ARGENTINA");

    pulso(f.BitBtn1);
    EXPECT_TRUE(errores().empty()) << ultimo_error().toStdString();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    const QString c = QString::number(gl_empresa->codigo);
    // Two rows were added and one was removed before saving, so a single row reaches the table,
    // with the number changed from 12 to 40.
    EXPECT_EQ(cuento("TR600018", "codigo=" + c), 1);
    EXPECT_EQ(entero("select mic from TR600018 where pais=32 and codigo=" + c), 40);
}

// Drives the numbering dialog alone, on a row with no company behind it, to check which formats it
// accepts.
TEST_P(FormularioEmpresa, ElFormatoDebeFormarYLeerElNumero)
{
    struct Caso {
        const char* formato_mic;
        const char* formato_crt;
        const char* mensaje;        // nullptr: accepted
        // Object name of the field that must have the focus after a refusal; not read for accepted
        // cases.
        const char* foco;
    };
    // One format is enough: "UY@ 00##" passes with the other left empty, and only both empty is an
    // error. "@@" has its marks but nothing between them to hold the number, so it is refused as
    // well.
    const Caso casos[] = {
        {"UY1006", "", "Formato Mic invalido", "formato_mic"},          // no "@": no number in it
        {"", "@@", "Formato Crt invalido", "formato_crt"},
        {"UY@ 00##", "", nullptr, nullptr},                              // a blank beside "@" ends too
        {"UY1006@00##@yy", "UY@0000##", nullptr, nullptr},
        {"", "", "Debe digitar el Formato de la numeracion", "formato_mic"},   // a row needs a format
    };
    for (const Caso& c : casos) {
        // Clears the messages of the previous case, because errores() is compared below as a whole
        // list.
        mensajes.limpio();
        Numeracion n;
        n.mic = 3;
        Tfrm_numeraciones d;
        // The dialog works on the row it is pointed at. Set n before cargo_form(), which reads the
        // row into the fields, and keep the row alive longer than the dialog, as the order of
        // declaration does here.
        d.n = &n;
        d.cargo_form();
        d.show();
        EXPECT_EQ(d.ultimo_mic->text(), "3");
        tecleo(d.formato_mic, QString::fromUtf8(c.formato_mic));
        tecleo(d.formato_crt, QString::fromUtf8(c.formato_crt));
        pulso(d.BitBtn1);
        if (c.mensaje) {
            // Comparing the whole list also proves that one fault gives exactly one message.
            EXPECT_EQ(errores(), std::vector<QString>{c.mensaje}) << c.formato_mic << c.formato_crt;
            // This asks the dialog for its own focus widget, which does not need the window to be
            // active, unlike QApplication::focusWidget().
            EXPECT_EQ(d.focusWidget()->objectName(), c.foco);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(n.formato_mic, "");       // the row is untouched
        } else {
            EXPECT_TRUE(errores().empty()) << c.formato_mic << ": " << ultimo_error().toStdString();
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_EQ(n.formato_mic, c.formato_mic);
            EXPECT_EQ(n.pais, 0);
        }
    }
}

TEST_P(FormularioEmpresa, CancelarDejaLaEmpresaComoEstaba)
{
    const int cod = empresa_guardada(QStringLiteral("GUARDADA"));
    // Loads the company back from the tables, so the editor starts from what is stored.
    ASSERT_TRUE(gl_empresa->cargo(cod));
    TfrmEmpresas f;
    // Copies the loaded company into the fields. Tests for a new company skip this call, a saved
    // one needs it.
    f.Cargo_Form();
    f.show();
    ASSERT_EQ(f.lista_numeraciones->topLevelItemCount(), 1);
    EXPECT_EQ(f.lista_numeraciones->topLevelItem(0)->text(1), "7");
    elijo_fila(f, 0);
    cuando_se_abra([](QWidget* w) {
        auto* d = qobject_cast<Tfrm_numeraciones*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->pais->currentText(), "ARGENTINA");
        EXPECT_EQ(d->formato_crt->text(), "UY@0000##");
        tecleo(d->ultimo_mic, QStringLiteral("99"));
        pulso(d->BitBtn1);
    });
    f.Modificar1->trigger();
    // The list already shows 99, but this is only the editor's working copy: after Cancel the
    // company must still have 7.
    EXPECT_EQ(f.lista_numeraciones->topLevelItem(0)->text(1), "99");
    // This row has no country, so it does not clash with the one for Argentina.
    numeracion_al_abrir(nullptr, "1", "UY@##", "");
    f.Agregar1->trigger();
    tecleo(f.nombre, QStringLiteral("OTRO NOMBRE"));
    pulso(f.BitBtn2);

    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(gl_empresa->nombre, "GUARDADA");
    ASSERT_EQ(gl_empresa->Numeraciones.count(), 1);
    // Both the edit from 7 to 99 and the added row are gone, in the object here and in the table
    // below.
    EXPECT_EQ(gl_empresa->Numeraciones.get_item(0).mic, 7);
    EXPECT_EQ(entero("select mic from TR600018 where codigo=" + QString::number(cod)), 7);
    EXPECT_EQ(cuento("TR600018"), 1);
}

TEST_P(FormularioEmpresa, EliminarUnaNumeracion)
{
    // A company not saved yet, its row just added: asked too (Delete on the list included); No
    // keeps the row.
    gl_empresa->inicializo();
    {
        // The inner block destroys this form before gl_empresa is refilled for the saved company.
        TfrmEmpresas f;
        f.show();
        numeracion_al_abrir("URUGUAY", "1", "UY@##", "");
        f.Agregar1->trigger();
        elijo_fila(f, 0);
        // Answers are used in order, one per question: the first Delete gets No and the second
        // gets Yes.
        mensajes.respondo({false, true});
        f.lista_numeraciones->setFocus();
        QTest::keyClick(f.lista_numeraciones, Qt::Key_Delete);
        ASSERT_EQ(mensajes.mensajes.size(), 1u);
        // The new company has no name yet, so the question gives only the country.
        EXPECT_EQ(mensajes.mensajes[0].texto, "Seguro desea eliminar la Numeracion para URUGUAY");
        EXPECT_EQ(f.lista_numeraciones->topLevelItemCount(), 1);
        QTest::keyClick(f.lista_numeraciones, Qt::Key_Delete);
        EXPECT_EQ(mensajes.mensajes.size(), 2u);
        EXPECT_EQ(f.lista_numeraciones->topLevelItemCount(), 0);
        // Empties the messages so that the second half counts its questions from zero.
        mensajes.limpio();
    }
    // A saved company: the question names the company and the country; No keeps the row.
    const int cod = empresa_guardada(QStringLiteral("GUARDADA"));
    ASSERT_TRUE(gl_empresa->cargo(cod));
    TfrmEmpresas f;
    f.Cargo_Form();
    f.show();
    elijo_fila(f, 0);
    mensajes.respondo({false, true});
    f.Eliminar1->trigger();
    ASSERT_EQ(mensajes.mensajes.size(), 1u);
    EXPECT_EQ(mensajes.mensajes[0].tipo, TipoMensaje::PreguntaInformacion);
    EXPECT_EQ(mensajes.mensajes[0].texto, "Seguro desea eliminar la Numeracion de GUARDADA para ARGENTINA");
    EXPECT_EQ(f.lista_numeraciones->topLevelItemCount(), 1);
    f.Eliminar1->trigger();
    EXPECT_EQ(f.lista_numeraciones->topLevelItemCount(), 0);
    EXPECT_EQ(cuento("TR600018"), 1);       // nothing changes in the table before "Aceptar"
    pulso(f.BitBtn1);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The row leaves the table only when the company is saved.
    EXPECT_EQ(cuento("TR600018"), 0);
}

TEST_P(FormularioEmpresa, ChequeosEnSuOrden)
{
    // Gives the last case a name that is already taken.
    empresa_guardada(QStringLiteral("OCUPADO"));
    struct Caso {
        const char* nombre;
        const char* nro_doc;
        const char* nro_doc_rep;
        const char* vencimiento;        // digits typed into the mask
        const char* mensaje;
        const char* foco;
    };
    // Each row has a single fault, so its message shows which check refused it. Two blanks count
    // as an empty name, and 31022025 is 31 February, a complete date that does not exist.
    const Caso casos[] = {
        {"  ", "1", "2", "", "Debe digitar Nombre del Propietario", "nombre"},
        {"NUEVA", "", "2", "", "Debe digitar Numero de Documento del Propietario", "nro_doc"},
        {"NUEVA", "1", "", "", "Debe digitar Numero de Documento del Representante", "nro_doc_rep"},
        {"NUEVA", "1", "2", "31022025", "Fecha de vencimiento invalida", "txtSeguroVencimiento"},
        {"OCUPADO", "1", "2", "", "Nombre de Empresa ya existe", "nombre"},
    };
    for (const Caso& c : casos) {
        mensajes.limpio();
        // Without this the first pass would start from OCUPADO itself, a saved company being
        // edited, and not from a new one.
        gl_empresa->inicializo();
        TfrmEmpresas f;
        f.show();
        // Starts on the second page, so that finding page 0 below proves that a refusal brings the
        // faulty field into view.
        f.PageControl1->setCurrentIndex(1);
        tecleo(f.nombre, QString::fromUtf8(c.nombre));
        tecleo(f.nro_doc, QString::fromUtf8(c.nro_doc));
        tecleo(f.nro_doc_rep, QString::fromUtf8(c.nro_doc_rep));
        tecleo(f.txtSeguroVencimiento, QString::fromUtf8(c.vencimiento));
        pulso(f.BitBtn1);
        EXPECT_EQ(errores(), std::vector<QString>{c.mensaje}) << c.mensaje;
        EXPECT_EQ(f.focusWidget()->objectName(), c.foco) << c.mensaje;
        EXPECT_EQ(f.PageControl1->currentIndex(), 0) << c.mensaje;
        EXPECT_TRUE(f.isVisible());
    }
    // None of the refused companies was written: OCUPADO is still the only one.
    EXPECT_EQ(cuento("TR600110"), 1);

    // A partly typed expiry is refused; nothing typed means no expiry; a complete valid one is kept.
    {
        mensajes.limpio();
        gl_empresa->inicializo();
        TfrmEmpresas f;
        f.show();
        lleno_minimo(f, QStringLiteral("FECHA A MEDIAS"));
        // Six of the eight digits: day 12, month 05 and only the first half of the year.
        tecleo(f.txtSeguroVencimiento, QStringLiteral("120520"));
        pulso(f.BitBtn1);
        EXPECT_EQ(errores(), std::vector<QString>{"Fecha de vencimiento invalida"});
        EXPECT_TRUE(f.isVisible());
    }
    // The digits go in as day, month, year and are stored year first: 29022024 becomes 20240229, a
    // real date since 2024 is a leap year. They also form part of the name, so the two companies
    // do not clash.
    for (const auto& [tecleado, guardado] : {std::pair{"", "18991230"}, std::pair{"29022024", "20240229"}}) {
        gl_empresa->inicializo();
        TfrmEmpresas f;
        f.show();
        lleno_minimo(f, QStringLiteral("FECHA ") + QString::fromLatin1(tecleado));
        tecleo(f.txtSeguroVencimiento, QString::fromLatin1(tecleado));
        pulso(f.BitBtn1);
        EXPECT_EQ(f.result(), QDialog::Accepted) << tecleado;
        EXPECT_EQ(texto("select vencimiento_seguro from TR600010 where codigo=" + QString::number(gl_empresa->codigo)),
                  guardado);
    }
}

TEST_P(FormularioEmpresa, OperadorAutorizadoPaisYLargos)
{
    gl_empresa->inicializo();
    TfrmEmpresas f;
    f.show();
    lleno_minimo(f, QStringLiteral("OEA"));
    f.oea->click();
    EXPECT_TRUE(f.celular->isEnabled());
    // 25 digits are typed and the field keeps 20; below, the fax keeps 50 of 60.
    tecleo(f.celular, QString(25, QLatin1Char('9')));
    EXPECT_EQ(f.celular->text().size(), 20);          // what the column holds
    // Unchecking the box both empties and disables the mobile, so no number is saved for a company
    // that is not an authorised operator.
    f.oea->click();
    EXPECT_EQ(f.celular->text(), "");
    EXPECT_FALSE(f.celular->isEnabled());
    tecleo(f.fax, QString(60, QLatin1Char('1')));
    EXPECT_EQ(f.fax->text().size(), 50);

    elijo(f.paises, QStringLiteral("ARGENTINA"));
    elijo(f.tipo_doc_ex, QStringLiteral("D.N.I."));
    elijo(f.paises, QStringLiteral("URUGUAY"));       // the foreign types are refilled, the choice dropped
    EXPECT_EQ(f.tipo_doc_ex->currentIndex(), -1);
    // findText gives -1 when the text is missing, so 0 or more means that the refilled list has
    // this type.
    EXPECT_GE(f.tipo_doc_ex->findText(QStringLiteral("PASAPORTE")), 0);
    pulso(f.BitBtn1);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    const QString c = QString::number(gl_empresa->codigo);
    EXPECT_EQ(texto("select celular from TR600010 where codigo=" + c), "");
    EXPECT_EQ(entero("select oea from TR600010 where codigo=" + c), 0);
    // The dropped choice is stored as 0, not as the type picked earlier for Argentina.
    EXPECT_EQ(entero("select tipo_doc_ext from TR600010 where codigo=" + c), 0);
    EXPECT_EQ(entero("select pais from TR600110 where codigo=" + c), 858);
    EXPECT_EQ(texto("select fax from TR600110 where codigo=" + c).size(), 50);

    // Loaded back: the mobile shows only for an authorised operator.
    ejecuto("update TR600010 set celular='099', oea=1 where codigo=" + c);
    // The update above went straight to the table, so gl_empresa must be loaded again to see it.
    ASSERT_TRUE(gl_empresa->cargo(gl_empresa->codigo));
    TfrmEmpresas g;
    g.Cargo_Form();
    EXPECT_TRUE(g.oea->isChecked());
    EXPECT_TRUE(g.celular->isEnabled());
    EXPECT_EQ(g.celular->text(), "099");
    EXPECT_EQ(g.paises->currentText(), "URUGUAY");
}

TEST_P(FormularioEmpresa, GuardadoFallidoDejaElEditorAbiertoYLaEmpresaIntacta)
{
    const int cod = empresa_guardada(QStringLiteral("GUARDADA"));
    ASSERT_TRUE(gl_empresa->cargo(cod));
    // Done after the company is saved and loaded, which must work; from here on a save fails when
    // it reaches this column.
    ejecuto(QStringLiteral("alter table TR600010 rename column lugar to lugar_viejo"));
    TfrmEmpresas f;
    f.Cargo_Form();
    f.show();
    tecleo(f.nombre, QStringLiteral("CAMBIADA"));
    numeracion_al_abrir(nullptr, "1", "UY@##", "");
    f.Agregar1->trigger();
    pulso(f.BitBtn1);
    ASSERT_EQ(errores().size(), 1u);
    // Only the start is compared, because the rest is the error text of the database engine, which
    // differs between the two.
    EXPECT_TRUE(errores()[0].startsWith("No se pudo guardar la Empresa. Error: ")) << errores()[0].toStdString();
    EXPECT_TRUE(f.isVisible());
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(gl_empresa->nombre, "GUARDADA");
    EXPECT_EQ(gl_empresa->Numeraciones.count(), 1);
    EXPECT_EQ(gl_empresa->codigo, cod);
    // The name is in another table than the broken column. It must keep its old value too, so a
    // failed save leaves no half of the change behind.
    EXPECT_EQ(texto("select nombre from TR600110 where codigo=" + QString::number(cod)), "GUARDADA");
    EXPECT_EQ(cuento("TR600018"), 1);
    // The loaded row plus the one just added: the user can try again without retyping.
    EXPECT_EQ(f.numeraciones().size(), 2u);         // the editor still holds what the user did
}

TEST_P(FormularioEmpresa, UnaNumeracionPorPaisConSuFormatoYComandosSoloConFila)
{
    gl_empresa->inicializo();
    TfrmEmpresas f;
    f.show();
    // An empty list: nothing to modify or delete.
    EXPECT_FALSE(f.Modificar1->isEnabled());
    EXPECT_FALSE(f.Eliminar1->isEnabled());
    // A row without any format is refused in the dialog, which stays open with what was typed.
    cuando_se_abra([](QWidget* w) {
        auto* d = qobject_cast<Tfrm_numeraciones*>(w);
        ASSERT_NE(d, nullptr);
        tecleo(d->ultimo_mic, QStringLiteral("3"));
        pulso(d->BitBtn1);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->ultimo_mic->text(), "3");
        // The refused dialog is still open, so it has to be cancelled here for trigger() to
        // return.
        pulso(d->BitBtn2);
    });
    f.Agregar1->trigger();
    EXPECT_EQ(errores(), std::vector<QString>{"Debe digitar el Formato de la numeracion"});
    EXPECT_EQ(f.lista_numeraciones->topLevelItemCount(), 0);

    numeracion_al_abrir("ARGENTINA", "5", "AR@00##", "AR@0##");
    f.Agregar1->trigger();
    ASSERT_EQ(f.lista_numeraciones->topLevelItemCount(), 1);
    // The test has not picked a row: adding one is enough to make the commands available.
    EXPECT_TRUE(f.Modificar1->isEnabled());
    EXPECT_TRUE(f.Eliminar1->isEnabled());
    numeracion_al_abrir("URUGUAY", "1", "UY@##", "");
    f.Agregar1->trigger();
    // A second row for Argentina: said, not added, and the existing row selected.
    mensajes.mensajes.clear();
    numeracion_al_abrir("ARGENTINA", "40", "XX@##", "XX@##");
    f.Agregar1->trigger();
    EXPECT_EQ(errores(), std::vector<QString>{"Ya existe una numeración para ARGENTINA: modifique esa fila"});
    ASSERT_EQ(f.lista_numeraciones->topLevelItemCount(), 2);
    ASSERT_NE(f.lista_numeraciones->currentItem(), nullptr);
    EXPECT_EQ(f.lista_numeraciones->currentItem()->text(0), "ARGENTINA");
    // The existing row keeps its 5; the 40 and the XX formats typed for the repeated country are
    // dropped.
    EXPECT_EQ(f.lista_numeraciones->currentItem()->text(1), "5");
    // Changing Uruguay's row to Argentina is refused the same way; the row keeps its values.
    for (int i = 0; i < f.lista_numeraciones->topLevelItemCount(); ++i)
        if (f.lista_numeraciones->topLevelItem(i)->text(0) == "URUGUAY")
            elijo_fila(f, i);
    // Forgets the earlier refusal, so the count below covers only this one.
    mensajes.mensajes.clear();
    cuando_se_abra([](QWidget* w) {
        auto* d = qobject_cast<Tfrm_numeraciones*>(w);
        ASSERT_NE(d, nullptr);
        elijo(d->pais, QStringLiteral("ARGENTINA"));
        pulso(d->BitBtn1);
    });
    f.Modificar1->trigger();
    EXPECT_EQ(errores().size(), 1u);
    // The selection moves from Uruguay's row to the one that already holds the country. Uruguay's
    // row is still there, as the query for pais=858 shows after saving.
    EXPECT_EQ(f.lista_numeraciones->currentItem()->text(0), "ARGENTINA");

    lleno_minimo(f, QStringLiteral("DOS PAISES"));
    mensajes.mensajes.clear();
    pulso(f.BitBtn1);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    const QString c = QString::number(gl_empresa->codigo);
    EXPECT_EQ(cuento("TR600018", "codigo=" + c), 2);
    EXPECT_EQ(entero("select mic from TR600018 where pais=32 and codigo=" + c), 5);
    EXPECT_EQ(texto("select formato_crt from TR600018 where pais=32 and codigo=" + c), "AR@0##");
    EXPECT_EQ(cuento("TR600018", "pais=858 and codigo=" + c), 1);

    // The object itself refuses two rows of one country, before anything is written.
    Numeracion& otra = gl_empresa->Numeraciones.add();
    // Added straight to the company, past the editor and its check. The format is filled in, so
    // the repeated country is the only fault.
    otra.pais = 32;
    otra.formato_mic = QStringLiteral("AR@##");
    EXPECT_THROW(gl_empresa->salvo(), ErrorBase);
    EXPECT_EQ(cuento("TR600018", "codigo=" + c), 2);
}

// Tests written with TEST_P run only once they are instantiated; this line does it for the
// engines.
INSTANCIO_MOTORES(FormularioEmpresa);
