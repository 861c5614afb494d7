/*
 * Drives the package-type, economic-operator and personal-document dialogs through their widgets
 * and checks what they report, return and store. Each fixture runs the base set-up, creates its
 * reference table through dna() and then builds the global object its dialogs share. A test shows
 * a dialog, fills it with escribo and elijo, presses a button with pulso, and then compares
 * errores(), result() and the data behind the form. Because the global objects outlive a single
 * form, the tests reset or load them before opening the next one that depends on them.
 */
#include "base_formularios.h"

#include "widgets/comboboxvtx.h"
#include "widgets/listviewex.h"
#include "reference/forms/form_oea.h"
#include "reference/forms/form_operador.h"
#include "reference/forms/frm_bulto.h"
#include "reference/forms/frm_bulto_seleccionar.h"
#include "reference/forms/frm_documentos_personales.h"
#include "reference/forms/frm_tipo_de_bulto.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

// The two seeded types differ in every column, so a test can tell from any single value which
// record a form picked up.
class FormBultos : public PruebaFormularios {
protected:
    void SetUp() override
    {
        PruebaFormularios::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so it has
        // to be tested here. Without this check the statements below would run after a set-up that
        // did not complete.
        if (IsSkipped() || HasFatalFailure())
            return;
        ejecuto(dna(), {QStringLiteral("create table DUA00016 (codigo varchar(3), nombre varchar(42), "
                                       "cod_externo varchar(3), cod_aduana varchar(255), granel integer)"),
                        QStringLiteral("insert into DUA00016 values ('CJ', 'CAJAS', 'C', '04', 0)"),
                        QStringLiteral("insert into DUA00016 values ('GR', 'GRANEL', 'G', '99', 1)")});
        // The rows are inserted through dna(), while the tests count DUA00016 through mic() and
        // expect both of them there.
        gl_bultos = std::make_unique<bultos>(mic(), dna());
    }
};

TEST_P(FormBultos, AltaRechazaCodigoVacioYRepetido)
{
    // A code of blanks only counts as missing, and CJ collides with a seeded row. Both rows give a
    // valid name, so the code is the only reason for refusal.
    const struct {
        const char* codigo;
        const char* mensaje;
    } casos[] = {{"   ", "Falta codigo"}, {"CJ", "Ya existe un tipo de bulto con el codigo CJ"}};
    for (const auto& c : casos) {
        // The error list is compared as a whole, so a message left by the previous case would make
        // the next comparison fail.
        mensajes.limpio();
        gl_bultos->inicializar();
        TfrmBulto f;
        // Puts the form in new-record mode before it is shown. The modify test leaves this alone
        // and calls cargo_form() instead.
        f.alta = true;
        f.show();
        escribo(f.txtCodigo, QString::fromUtf8(c.codigo));
        escribo(f.txtNombre, QStringLiteral("otras"));
        pulso(f.ok);
        EXPECT_EQ(errores(), std::vector<QString>{QString::fromUtf8(c.mensaje)});
        // A dialog that was never accepted does not hold Accepted, so this shows that the button
        // refused to finish.
        EXPECT_NE(f.result(), QDialog::Accepted);
    }
    // Still only the two seeded rows: neither refused attempt stored anything.
    EXPECT_EQ(cuento(mic(), QStringLiteral("DUA00016")), 2);

    gl_bultos->inicializar();
    TfrmBulto f;
    f.alta = true;
    f.show();
    // The blanks around the code are typed on purpose: the record must be found below as PL, and
    // its lower-case name must come back in capitals.
    escribo(f.txtCodigo, QStringLiteral(" PL "));
    escribo(f.txtNombre, QStringLiteral("pallets de madera"));
    escribo(f.txtAduana, QStringLiteral("07"));
    f.chkGranel->setChecked(true);
    pulso(f.ok);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // Loads the record by its code, so the following checks look at what was saved. It is an
    // ASSERT because they mean nothing if the load fails.
    ASSERT_TRUE(gl_bultos->cargo(QStringLiteral("PL")));
    EXPECT_EQ(gl_bultos->nombre, QStringLiteral("PALLETS DE MADERA"));
    EXPECT_TRUE(gl_bultos->granel);
}

TEST_P(FormBultos, ModificarNoCambiaElCodigo)
{
    // The record has to be in gl_bultos before cargo_form(), which fills the widgets from it.
    ASSERT_TRUE(gl_bultos->cargo(QStringLiteral("CJ")));
    TfrmBulto f;
    f.cargo_form();
    f.show();
    // The code is the key under which the record is saved, so it stays locked while the other
    // fields can be edited.
    EXPECT_FALSE(f.txtCodigo->isEnabled());
    EXPECT_EQ(f.txtExterno->text(), QStringLiteral("C"));
    // The field already holds CAJAS, so it is emptied before the new name is written.
    f.txtNombre->clear();
    escribo(f.txtNombre, QStringLiteral("CAJAS DE CARTON"));
    pulso(f.ok);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(gl_bultos->doy_nombre(QStringLiteral("CJ")), QStringLiteral("CAJAS DE CARTON"));
}

TEST_P(FormBultos, SelectorMantieneNombreYCodigoJuntos)
{
    TfrmBultoSeleccionar f;
    f.show();
    // Nothing is selected yet, so the press only reports an error. The same form stays usable and
    // is accepted further down.
    pulso(f.ok);
    EXPECT_EQ(errores(), std::vector<QString>{QStringLiteral("Falta codigo")});
    // Each combo is changed once and the other one read, which covers both directions: GRANEL must
    // bring GR, and CJ must bring CAJAS.
    elijo(f.bultos_desc, QStringLiteral("GRANEL"));
    EXPECT_EQ(f.bultos_cod->currentText(), QStringLiteral("GR"));
    elijo(f.bultos_cod, QStringLiteral("CJ"));
    EXPECT_EQ(f.bultos_desc->currentText(), QStringLiteral("CAJAS"));
    pulso(f.ok);
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_P(FormBultos, CodigoDeAduanaImpreso)
{
    TfrmTipoDeBulto f;
    f.show();
    pulso(f.btnOk);
    EXPECT_EQ(errores(), std::vector<QString>{QStringLiteral("Debe seleccionar un tipo de bulto")});
    // Choosing the name must fill three other widgets: the code and both customs code fields.
    elijo(f.cboNombre, QStringLiteral("CAJAS"));
    EXPECT_EQ(f.cboCodigo->currentText(), QStringLiteral("CJ"));
    EXPECT_EQ(f.txtCodigoAduana->text(), QStringLiteral("04"));
    EXPECT_EQ(f.txtCodAduanaMic->text(), QStringLiteral("04"));   // copied from the reference list
    f.txtCodAduanaMic->clear();
    // Typed in lower case and expected as MIC9 once saved.
    escribo(f.txtCodAduanaMic, QStringLiteral("mic9"));
    f.chkGranel->setChecked(true);
    pulso(f.btnOk);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    ASSERT_TRUE(gl_bultos->cargo(QStringLiteral("CJ")));
    EXPECT_EQ(gl_bultos->codAduana, QStringLiteral("MIC9"));
    // The external code is not among the values changed here, so saving must leave the seeded C in
    // place.
    EXPECT_EQ(gl_bultos->codExterno, QStringLiteral("C"));
    EXPECT_TRUE(gl_bultos->granel);

    // An empty printed code closes the form without saving.
    TfrmTipoDeBulto vacio;
    vacio.show();
    elijo(vacio.cboCodigo, QStringLiteral("GR"));
    vacio.txtCodAduanaMic->clear();
    pulso(vacio.btnOk);
    EXPECT_EQ(vacio.result(), QDialog::Accepted);
    EXPECT_EQ(gl_bultos->doy_cod_aduana(QStringLiteral("GR"), false), QStringLiteral("99"));
}

// Provides the two roles the operator dialogs offer. The countries chosen in the tests do not come
// from the table made here.
class FormOperadores : public PruebaFormularios {
protected:
    void SetUp() override
    {
        PruebaFormularios::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ejecuto(dna(), {QStringLiteral("create table opecoautoriz (codigo varchar(3), nombre varchar(40))"),
                        QStringLiteral("insert into opecoautoriz values ('EXP', 'EXPORTADOR')"),
                        QStringLiteral("insert into opecoautoriz values ('IMP', 'IMPORTADOR')")});
        gl_operador_economico_autorizado = std::make_unique<TRoles_OEA>(dna(), false);
    }
};

TEST_P(FormOperadores, OperadorConDatosQueFaltan)
{
    // Each row leaves out one value only, so the expected message does not depend on the order in
    // which the form checks its fields. Three blanks count as a missing identifier.
    const struct {
        const char* pais;
        const char* rol;
        const char* id;
        const char* mensaje;
    } casos[] = {
        {"", "EXPORTADOR", "1", "Debe seleccionar Pais"},
        {"Uruguay", "", "1", "Debe seleccionar Rol"},
        {"Uruguay", "EXPORTADOR", "", "Debe indicar Identificador Fiscal del Operador"},
        {"Uruguay", "EXPORTADOR", "   ", "Debe indicar Identificador Fiscal del Operador"},
    };
    for (const auto& c : casos) {
        mensajes.limpio();
        // Declared before the form, which keeps a pointer to it, so the operator is destroyed
        // after the form.
        TOperadorEconomicoAutorizado op;
        TformOperador f;
        f.Op = &op;
        f.show();
        elijo(f.paises, QString::fromUtf8(c.pais));
        elijo(f.Roles, QString::fromUtf8(c.rol));
        escribo(f.idfiscal, QString::fromUtf8(c.id));
        pulso(f.OKBtn);
        EXPECT_EQ(errores(), std::vector<QString>{QString::fromUtf8(c.mensaje)});
        // The country is still 0, so a refused form has not written its selection into the
        // operator.
        EXPECT_EQ(op.Pais, 0);
    }
    TOperadorEconomicoAutorizado op;
    TformOperador f;
    f.Op = &op;
    f.show();
    elijo(f.paises, QStringLiteral("Uruguay"));
    elijo(f.Roles, QStringLiteral("IMPORTADOR"));
    // Characters with a meaning in XML must leave the form unchanged, because the escaping belongs
    // to the list's Xml().
    escribo(f.idfiscal, QStringLiteral("A&B<C"));
    pulso(f.OKBtn);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The operator stores codes and not the displayed names: Uruguay becomes 858 and IMPORTADOR
    // becomes IMP.
    EXPECT_EQ(op.Pais, 858);
    EXPECT_EQ(op.Rol, QStringLiteral("IMP"));
    EXPECT_EQ(op.IdFiscal, QStringLiteral("A&B<C"));
}

TEST_P(FormOperadores, ListaNuevoModificarEliminar)
{
    TOperadoresEconomicosAutorizados lista(mic());
    auto& primero = lista.add();
    primero.Pais = 858;
    primero.Rol = QStringLiteral("EXP");
    primero.IdFiscal = QStringLiteral("11");
    // These two values have no widget in the dialog. They are set here so that the modify step can
    // show that they survive an edit.
    primero.operacion = QStringLiteral("M");
    primero.numerado = 1;
    TformOEA f;
    f.Operadores = &lista;
    // Fills the tree from the list, so Operadores has to be assigned first. The rows show names:
    // EXP appears as EXPORTADOR and 858 as Uruguay.
    f.cargo_lista();
    f.show();
    ASSERT_EQ(f.Lista->topLevelItemCount(), 1);
    EXPECT_EQ(f.Lista->topLevelItem(0)->text(0), QStringLiteral("EXPORTADOR"));
    EXPECT_EQ(f.Lista->topLevelItem(0)->text(1), QStringLiteral("Uruguay"));

    // "Nuevo" cancelled: nothing changes.
    cuando_se_abra([](QWidget* w) { pulso(qobject_cast<TformOperador*>(w)->CancelBtn); });
    // The dialog opens and closes within trigger(), so the handler that presses its button must be
    // registered beforehand. The same order holds for every dialog opened below.
    f.Nuevo1->trigger();
    EXPECT_EQ(lista.Count(), 1);
    EXPECT_FALSE(lista.Modificado);

    cuando_se_abra([](QWidget* w) {
        auto* op = qobject_cast<TformOperador*>(w);
        // Inside the lambda a failed ASSERT leaves only the handler, not the test. It still
        // prevents the null pointer from being used.
        ASSERT_TRUE(op);
        elijo(op->paises, QStringLiteral("ARGENTINA"));
        elijo(op->Roles, QStringLiteral("IMPORTADOR"));
        escribo(op->idfiscal, QStringLiteral("30-1"));
        pulso(op->OKBtn);
    });
    f.Nuevo1->trigger();
    ASSERT_EQ(lista.Count(), 2);
    EXPECT_TRUE(lista.Modificado);
    EXPECT_EQ(f.Lista->topLevelItemCount(), 2);

    // "Modificar" on the first row keeps what the form does not show.
    f.Lista->setCurrentItem(f.Lista->topLevelItem(0));
    cuando_se_abra([](QWidget* w) {
        auto* op = qobject_cast<TformOperador*>(w);
        ASSERT_TRUE(op);
        // The dialog must open already filled from the selected operator.
        EXPECT_EQ(op->idfiscal->text(), QStringLiteral("11"));
        EXPECT_EQ(op->Roles->currentText(), QStringLiteral("EXPORTADOR"));
        op->idfiscal->clear();
        escribo(op->idfiscal, QStringLiteral("12"));
        pulso(op->OKBtn);
    });
    f.Modificar1->trigger();
    EXPECT_EQ(lista.Get_Item(0)->IdFiscal, QStringLiteral("12"));
    EXPECT_EQ(lista.Get_Item(0)->operacion, QStringLiteral("M"));
    EXPECT_EQ(lista.Get_Item(0)->numerado, 1);

    f.Eliminar1->trigger();                               // no row chosen: nothing is asked
    EXPECT_TRUE(mensajes.textos(TipoMensaje::Confirmacion).empty());
    // Queues the answers for the next two questions: the first deletion is refused and the second
    // confirmed.
    mensajes.respondo({false, true});
    f.Lista->setCurrentItem(f.Lista->topLevelItem(0));
    f.Eliminar1->trigger();
    EXPECT_EQ(lista.Count(), 2);
    // Selects the row again so that the second attempt does not depend on what the refused one
    // left selected.
    f.Lista->setCurrentItem(f.Lista->topLevelItem(0));
    f.Eliminar1->trigger();
    ASSERT_EQ(lista.Count(), 1);
    // The added operator is the one that remains, so the deletion removed the list entry matching
    // the selected first row.
    EXPECT_EQ(lista.Get_Item(0)->IdFiscal, QStringLiteral("30-1"));
    // Exactly two questions: one for the refused deletion and one for the confirmed one.
    EXPECT_EQ(mensajes.textos(TipoMensaje::Confirmacion),
              (std::vector<QString>{QStringLiteral("Seguro desea eliminar Operador?"),
                                    QStringLiteral("Seguro desea eliminar Operador?")}));
}

class FormDocumentos : public PruebaFormularios {
protected:
    void SetUp() override
    {
        PruebaFormularios::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The table starts empty, so any row found later was written by the form. The widths 40
        // and 5 are the limits the form's fields must respect.
        ejecuto(dna(), QStringLiteral("create table TR600112 (codigo integer, pais integer, Cod_doc varchar(5), Nombre varchar(40))"));
        gl_tipo_doc_personal = std::make_unique<Tipo_Doc_Personal>(dna());
    }
};

TEST_P(FormDocumentos, AltaDeTipoDeDocumento)
{
    // One value is missing in each row, and blanks alone count as missing for both the name and
    // the code.
    const struct {
        const char* pais;
        const char* nombre;
        const char* codigo;
        const char* mensaje;
    } casos[] = {
        {"", "CEDULA", "CI", "Debe indicar Pais del Documento"},
        {"URUGUAY", "  ", "CI", "Debe indicar Nombre del Documento"},
        {"URUGUAY", "CEDULA", "   ", "Debe indicar Codigo del Documento"},
    };
    for (const auto& c : casos) {
        mensajes.limpio();
        // Resets the shared object so that values from the previous case cannot reach the new
        // form.
        gl_tipo_doc_personal->inicializo();
        TFrm_DocumentosPersonales f;
        f.show();
        elijo(f.paises, QString::fromUtf8(c.pais));
        escribo(f.nombre, QString::fromUtf8(c.nombre));
        escribo(f.codigo, QString::fromUtf8(c.codigo));
        pulso(f.BitBtn1);
        EXPECT_EQ(errores(), std::vector<QString>{QString::fromUtf8(c.mensaje)});
    }
    EXPECT_EQ(cuento(dna(), QStringLiteral("TR600112")), 0);

    gl_tipo_doc_personal->inicializo();
    TFrm_DocumentosPersonales f;
    f.show();
    // Both limits equal the column widths, so a typed text cannot be longer than its column.
    EXPECT_EQ(f.nombre->maxLength(), 40);
    EXPECT_EQ(f.codigo->maxLength(), 5);
    elijo(f.paises, QStringLiteral("URUGUAY"));
    // Covers three risks in one name: lower case, an accented letter that must also become a
    // capital, and an apostrophe that must not break the SQL.
    escribo(f.nombre, QStringLiteral("cédula d'identidad"));
    escribo(f.codigo, QStringLiteral("ci"));
    pulso(f.BitBtn1);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(celda(dna(), QStringLiteral("select pais from TR600112 where cod_doc = 'CI'")), QStringLiteral("858"));
    // No condition is needed because this is the only row in the table.
    EXPECT_EQ(celda(dna(), QStringLiteral("select nombre from TR600112")), QStringLiteral("CÉDULA D'IDENTIDAD"));
}

// A TEST_P suite runs only for the parameters it is instantiated with, so a new fixture here needs
// its own line as well.
INSTANCIO_MOTORES(FormBultos);
INSTANCIO_MOTORES(FormOperadores);
INSTANCIO_MOTORES(FormDocumentos);
