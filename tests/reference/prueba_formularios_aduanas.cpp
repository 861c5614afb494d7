/*
 * Drives the forms for customs offices and for the countries a trip passes through as a clerk
 * would: choosing in combos, typing and pressing buttons, then checking messages, focus, dialog
 * result and stored data. The office forms work on the global gl_aduanas, which has to be reset or
 * loaded before the form is used. The country form works on a pais_paso item handed over through
 * its pointer p, and writes to it only on OK. Reported messages add up in mensajes, so loops clear
 * it before each case.
 */
#include "base_formularios.h"

#include "widgets/comboboxvtx.h"
#include "mic/te_mic.h"
#include "reference/forms/form_ciudades.h"
#include "reference/forms/frm_aduanas.h"
#include "mic/forms/frm_pais_paso.h"
#include "reference/forms/frm_seladuana.h"
#include "reference/utiles_referencia.h"
#include "support/espera_prueba.h"

#include <QLineEdit>
#include <QTest>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

class FormAduanas : public PruebaFormularios {};

TEST_P(FormAduanas, AltaDeAduanaPropia)
{
    // The first row lacks country, code and name, and only the name is reported. The others lack
    // one or two of them, and blanks alone count as no code.
    const struct {
        const char* pais;
        const char* codigo;
        const char* nombre;
        const char* mensaje;
        const char* foco;
    } casos[] = {
        {"", "", "", "Ingrese un Nombre", "edtNombre"},         // the last failing check is reported
        {"", "", "ESTE", "Ingrese un codigo", "edtCodigo"},
        {"", "1", "ESTE", "Seleccione un pais", "cmbPais"},
        {"URUGUAY", "  ", "ESTE", "Ingrese un codigo", "edtCodigo"},
    };
    for (const auto& c : casos) {
        mensajes.limpio();
        // The form saves through this object; the reset makes it add an office instead of changing
        // the one loaded last.
        gl_aduanas->inicializo();
        Tfrm_Aduanas f;
        f.show();
        elijo(f.cmbPais, QString::fromUtf8(c.pais));
        escribo(f.edtCodigo, QString::fromUtf8(c.codigo));
        escribo(f.edtNombre, QString::fromUtf8(c.nombre));
        pulso(f.BitBtn1);
        EXPECT_EQ(errores(), std::vector<QString>{QString::fromUtf8(c.mensaje)}) << c.mensaje;
        // The focus must land on the field the message speaks of. The pointer is checked first
        // because a form without focus gives null.
        ASSERT_TRUE(f.focusWidget());
        EXPECT_EQ(f.focusWidget()->objectName(), QString::fromUtf8(c.foco));
    }
    EXPECT_EQ(cuento(mic(), QStringLiteral("TR600118")), 0);

    mensajes.limpio();
    gl_aduanas->inicializo();
    Tfrm_Aduanas f;
    f.show();
    elijo(f.cmbPais, QStringLiteral("URUGUAY"));          // stored as "Uruguay"
    escribo(f.edtCodigo, QStringLiteral("x12345678"));
    escribo(f.edtNombre, QStringLiteral("paso d'artigas"));
    pulso(f.BitBtn1);
    EXPECT_TRUE(errores().empty());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The first office added by the user gets code -1. Negative codes keep these offices apart
    // from the reference ones, whose codes are positive.
    EXPECT_EQ(celda(mic(), QStringLiteral("select pais from TR600118 where codigo = -1")), QStringLiteral("858"));
    // Code and name are stored in capitals whatever the clerk typed.
    EXPECT_EQ(celda(mic(), QStringLiteral("select codigo_dna from TR600118")), QStringLiteral("X12345678"));
    EXPECT_EQ(celda(mic(), QStringLiteral("select nombre from TR600118")), QStringLiteral("PASO D'ARTIGAS"));

    gl_aduanas->inicializo();
    // The code differs but country and name are the same, and that alone is enough to refuse it.
    Tfrm_Aduanas repetida;
    repetida.show();
    elijo(repetida.cmbPais, QStringLiteral("URUGUAY"));
    escribo(repetida.edtCodigo, QStringLiteral("2"));
    escribo(repetida.edtNombre, QStringLiteral("PASO D'ARTIGAS"));
    pulso(repetida.BitBtn1);
    EXPECT_EQ(errores(), std::vector<QString>{QStringLiteral("Nombre de la Aduana ya existe para ese Pais")});
    EXPECT_EQ(cuento(mic(), QStringLiteral("TR600118")), 1);
}

// The office and city forms take what their columns hold, and a long stored name comes back
// whole after a change of another field.
TEST_P(FormAduanas, EdicionesTomanLoQueSusColumnasGuardan)
{
    {
        Tfrm_Aduanas f;
        // The limit is compared with the real width of the column, so widening the column without
        // the edit, or the other way round, makes this fail.
        EXPECT_EQ(f.edtCodigo->maxLength(), largo_columna(mic(), QStringLiteral("TR600118"), QStringLiteral("codigo_dna")));
        EXPECT_EQ(f.edtNombre->maxLength(), largo_columna(mic(), QStringLiteral("TR600118"), QStringLiteral("nombre")));
        Tform_ciudades c;
        auto* nombre = c.findChild<QLineEdit*>(QStringLiteral("edtNombre"));
        ASSERT_NE(nombre, nullptr);
        EXPECT_EQ(nombre->maxLength(), largo_columna(mic(), QStringLiteral("TR600098"), QStringLiteral("nombre")));
    }
    const QString largo = QStringLiteral("PASO DE LOS LIBRES - URUGUAYANA, PUENTE INTERNACIONAL AGUSTIN P. JUSTO - "
                                         "GETULIO VARGAS, CABECERA ARGENTINA");
    ASSERT_GT(largo.size(), 100);
    const int propia = aduana_propia(858, QStringLiteral("VIEJA"));
    // Written with SQL to get a long name into the table without passing through the form under
    // test. The text has no apostrophe, so it can go between the quotes as it is.
    ejecuto(mic(), QStringLiteral("update TR600118 set nombre = '%1', codigo_dna = 'UY-FRONTERA-0042' where codigo = %2")
                       .arg(largo)
                       .arg(propia));
    // Cargo fills the global object and Cargo_Form copies it to the edits; the order can't be
    // changed.
    ASSERT_TRUE(gl_aduanas->Cargo(propia));
    Tfrm_Aduanas f;
    f.Cargo_Form();
    f.show();
    EXPECT_EQ(f.edtNombre->text(), largo);
    EXPECT_EQ(f.edtCodigo->text(), QStringLiteral("UY-FRONTERA-0042"));
    // Nothing was typed, yet the form writes all its fields back. An edit that cut the text on
    // loading would lose the end of the name here.
    pulso(f.BitBtn1);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(celda(mic(), QStringLiteral("select nombre from TR600118 where codigo = %1").arg(propia)), largo);
    EXPECT_EQ(celda(mic(), QStringLiteral("select codigo_dna from TR600118 where codigo = %1").arg(propia)),
              QStringLiteral("UY-FRONTERA-0042"));
}

TEST_P(FormAduanas, ModificarUnaAduanaPropia)
{
    const int propia = aduana_propia(858, QStringLiteral("VIEJA"));
    ASSERT_TRUE(gl_aduanas->Cargo(propia));
    Tfrm_Aduanas f;
    f.Cargo_Form();
    f.show();
    // The country can't be changed on an existing office.
    EXPECT_FALSE(f.cmbPais->isEnabled());
    EXPECT_EQ(f.edtCodigo->text(), QStringLiteral("P"));
    f.edtNombre->clear();
    escribo(f.edtNombre, QStringLiteral("NUEVA"));
    pulso(f.BitBtn1);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The new name is found under the same code and there is still one row, so the form updated
    // instead of adding.
    EXPECT_EQ(gl_aduanas->doy_Nombre(propia), QStringLiteral("NUEVA"));
    EXPECT_EQ(cuento(mic(), QStringLiteral("TR600118")), 1);
}

TEST_P(FormAduanas, SelectorSoloDeAduanasPropias)
{
    const int propia = aduana_propia(858, QStringLiteral("PROPIA"));
    Tfrm_seladuana f;
    f.show();
    // Pressed with nothing chosen, to get the message; the form stays open and is used again
    // below.
    pulso(f.BitBtn1);
    EXPECT_EQ(errores(), std::vector<QString>{QStringLiteral("Debe seleccionar Aduana a Modificar")});
    elijo(f.paises, QStringLiteral("URUGUAY"));
    EXPECT_EQ(f.aduanas->count(), 1);                     // RIVERA is a reference office
    elijo(f.aduanas, QStringLiteral("PROPIA"));
    pulso(f.BitBtn1);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.aduana(), propia);
}

class FormPaisPaso : public PruebaFormularios {};

TEST_P(FormPaisPaso, SinEleccionesTodoCeroYAlta)
{
    pais_paso p;
    // A leftover value, to show that a combo without a choice writes 0 over what the item had.
    p.pais = 99;
    Tfrm_pais_paso f;
    f.p = &p;
    f.show();
    pulso(f.OK);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    for (int v : {p.pais, p.ciudad_entrada, p.aduana_entrada, p.lugar_entrada, p.ciudad_salida, p.aduana_salida,
                  p.lugar_salida})
        EXPECT_EQ(v, 0);
    // An item that isn't numbered yet is marked A on OK; a numbered one keeps the mark it had, as
    // the next test shows.
    EXPECT_EQ(p.operacion, QStringLiteral("A"));
}

TEST_P(FormPaisPaso, CargaEditaYGuardaPorCodigo)
{
    const int salto = ciudad(858, QStringLiteral("SALTO"));
    const int bella = ciudad(858, QStringLiteral("BELLA UNION"));
    // Now two offices in the list read RIVERA, the reference one with code 5 and this one with a
    // negative code. Only the code tells them apart, so the form must not search by name.
    const int propia = aduana_propia(858, QStringLiteral("RIVERA"));    // named like the reference one
    pais_paso p;
    p.pais = 858;
    p.ciudad_entrada = salto;
    p.aduana_entrada = 5;
    p.lugar_entrada = 1;
    p.ciudad_salida = bella;
    p.aduana_salida = -77;              // an office that no longer exists
    p.lugar_salida = 1;
    p.numerado = true;
    p.operacion = QStringLiteral("M");
    Tfrm_pais_paso f;
    f.p = &p;
    // Reads the item through p, which must be set before this call.
    f.Cargo_form();
    f.show();
    EXPECT_EQ(f.paises->currentText(), QStringLiteral("URUGUAY"));
    EXPECT_EQ(f.ciudad_entrada->currentText(), QStringLiteral("SALTO"));
    // currentData is only asked for when there is a choice, so a combo left empty shows up as 0
    // against 5.
    EXPECT_EQ(f.aduana_entrada->currentIndex() >= 0 ? f.aduana_entrada->currentData().toInt() : 0, 5);
    EXPECT_EQ(f.lugar_entrada->currentText(), QStringLiteral("PUENTE"));
    // The code -77 is in no list, so nothing is selected, and the list of places, which depends on
    // the office, stays empty.
    EXPECT_EQ(f.aduana_salida->currentIndex(), -1);
    EXPECT_EQ(f.lugar_salida->count(), 0);

    // The own office of the same name is chosen for the exit.
    for (int i = 0; i < f.aduana_salida->count(); ++i)
        if (f.aduana_salida->itemData(i).toInt() == propia) {
            f.aduana_salida->setCurrentIndex(i);
            // Qt emits activated only when the user chooses, not on setCurrentIndex, so it is sent
            // by hand to make the form react to the new office.
            emit f.aduana_salida->activated(i);
        }
    pulso(f.OK);
    EXPECT_EQ(p.aduana_entrada, 5);
    EXPECT_EQ(p.lugar_entrada, 1);
    EXPECT_EQ(p.aduana_salida, propia);
    // The former place 1 belonged to the office that was replaced; with no place chosen for the
    // new one, 0 is stored.
    EXPECT_EQ(p.lugar_salida, 0);
    EXPECT_EQ(p.ciudad_salida, bella);
    EXPECT_EQ(p.operacion, QStringLiteral("M"));          // a numbered item keeps its code
}

TEST_P(FormPaisPaso, CancelarNoTocaElItem)
{
    ciudad(858, QStringLiteral("SALTO"));
    pais_paso p;
    Tfrm_pais_paso f;
    f.p = &p;
    f.show();
    elijo(f.paises, QStringLiteral("URUGUAY"));
    elijo(f.ciudad_entrada, QStringLiteral("SALTO"));
    // The choices made above live only in the combos; without OK none of them reaches the item.
    pulso(f.CancelBtn);
    EXPECT_EQ(p.pais, 0);
    EXPECT_EQ(p.ciudad_entrada, 0);
    EXPECT_TRUE(p.operacion.isEmpty());
}

TEST_P(FormPaisPaso, AgregarCiudadDesdeElFormulario)
{
    pais_paso p;
    Tfrm_pais_paso f;
    f.p = &p;
    f.show();
    pulso(f.SpeedButton5);
    EXPECT_EQ(errores(), std::vector<QString>{QStringLiteral("Debe indicar el Pais de la Nueva Ciudad")});

    elijo(f.paises, QStringLiteral("URUGUAY"));
    // Prepared before the button is pressed, because the city form opens and is answered during
    // that press.
    cuando_se_abra([](QWidget* w) {
        auto* ciudades = qobject_cast<Tform_ciudades*>(w);
        ASSERT_TRUE(ciudades);
        // The new city belongs to the country already chosen in the form behind, so it can't be
        // changed here.
        EXPECT_FALSE(ciudades->cmbPais->isEnabled());
        escribo(ciudades->edtNombre, QStringLiteral("chuy"));
        pulso(ciudades->BitBtn1);
    });
    pulso(f.SpeedButton5);
    EXPECT_EQ(f.ciudad_entrada->currentText(), QStringLiteral("CHUY"));
    EXPECT_EQ(f.ciudad_salida->count(), 0);               // the exit list keeps its former items
    pulso(f.OK);
    // The item takes the code of the city just created. The check below rules out that both sides
    // are 0 because the city wasn't found.
    EXPECT_EQ(p.ciudad_entrada, gl_ciudades->doy_Codigo_Por_Pais_y_Nombre(858, QStringLiteral("CHUY")));
    EXPECT_GT(p.ciudad_entrada, 0);
}

TEST_P(FormPaisPaso, EditarCiudadDesdeElFormulario)
{
    const int salto = ciudad(858, QStringLiteral("SALTO"));
    pais_paso p;
    Tfrm_pais_paso f;
    f.p = &p;
    f.show();
    elijo(f.paises, QStringLiteral("URUGUAY"));
    elijo(f.ciudad_salida, QStringLiteral("SALTO"));
    // This time the city form opens on the chosen city, so its name is cleared before typing the
    // new one.
    cuando_se_abra([](QWidget* w) {
        auto* ciudades = qobject_cast<Tform_ciudades*>(w);
        ASSERT_TRUE(ciudades);
        ciudades->edtNombre->clear();
        escribo(ciudades->edtNombre, QStringLiteral("SALTO ORIENTAL"));
        pulso(ciudades->BitBtn1);
    });
    pulso(f.SpeedButton2);
    EXPECT_EQ(f.ciudad_salida->currentText(), QStringLiteral("SALTO ORIENTAL"));
    // Same code, new name: the city was edited and not replaced by another.
    EXPECT_EQ(gl_ciudades->Doy_nombre(salto), QStringLiteral("SALTO ORIENTAL"));
}

// Escape on the country's closed list closes the window when nothing changed; after the clerk
// chose another country it asks, No keeps the window and OK leaves the item as it was.
TEST_P(FormPaisPaso, EscapeEnListaCerradaCierraYNoCambiaElItem)
{
    pais_paso p;
    p.pais = 858;
    p.numerado = true;
    p.operacion = QStringLiteral("M");
    {
        Tfrm_pais_paso f;
        f.p = &p;
        f.Cargo_form();
        f.show();
        // Focus and key events need a window that is really on screen; the wait has a limit, and
        // the test stops here if it runs out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, kLimiteEspera));
        f.paises->setFocus();
        QTest::keyClick(f.paises, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible()) << "Escape on a closed list left the window open";
        EXPECT_EQ(f.result(), QDialog::Rejected);
        EXPECT_TRUE(mensajes.textos(TipoMensaje::Confirmacion).empty());
    }
    for (bool descarto : {false, true}) {
        mensajes.limpio();
        // The answer has to be waiting before Escape is pressed: false stands for No and true for
        // OK.
        mensajes.respondo({descarto});
        Tfrm_pais_paso f;
        f.p = &p;
        f.Cargo_form();
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, kLimiteEspera));
        f.paises->setFocus();
        elijo(f.paises, QStringLiteral("ARGENTINA"));   // the clerk picks another country
        ASSERT_EQ(f.paises->currentText(), QStringLiteral("ARGENTINA"));
        QTest::keyClick(f.paises, Qt::Key_Escape);
        EXPECT_EQ(mensajes.textos(TipoMensaje::Confirmacion),
                  std::vector<QString>{QString::fromUtf8("¿Desea descartar los cambios?")});
        // Only the answer to discard closes the window. The item keeps country 858 in both cases,
        // since Escape never writes to it.
        EXPECT_EQ(f.isVisible(), !descarto);
        EXPECT_EQ(p.pais, 858);
        EXPECT_EQ(p.operacion, QStringLiteral("M"));
    }
}

INSTANCIO_MOTORES(FormAduanas);
INSTANCIO_MOTORES(FormPaisPaso);
