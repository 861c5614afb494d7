/*
 * Drives the forms that edit, choose, merge and measure distances between cities, and checks
 * messages, focus, dialog result and the rows behind them. The editing form works on the global
 * gl_ciudades: inicializo before it means a new city, and CargoCiudad followed by Cargo_form means
 * changing an existing one. The forms read their lists when they are built or when a country is
 * chosen, so cities are created first and the country is picked before the city. Messages pile up
 * in mensajes until they are cleared.
 */
#include "base_formularios.h"

#include "widgets/comboboxvtx.h"
#include "reference/forms/form_ciudades.h"
#include "reference/forms/frm_distancias.h"
#include "reference/forms/frm_seleccionar_ciudad.h"
#include "reference/forms/frmreasigno_ciudad.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

class FormCiudades : public PruebaFormularios {};

TEST_P(FormCiudades, NuevaCiudadConPaisEnMinusculasSeGuardaConSuCodigo)
{
    gl_ciudades->inicializo();
    Tform_ciudades f;
    f.show();
    EXPECT_EQ(f.objectName(), QStringLiteral("form_ciudades"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Mantenimiento de Ciudades"));
    EXPECT_EQ(f.cmbPais->count(), 2);                   // only the countries offered to forms
    elijo(f.cmbPais, QStringLiteral("URUGUAY"));
    // The outer blanks and the small letters are deliberate: the name must be stored trimmed and
    // in capitals, with its apostrophe intact.
    escribo(f.edtNombre, QStringLiteral("  o'higgins "));
    escribo(f.codigo, QStringLiteral("uy ohg"));
    pulso(f.BitBtn1);
    EXPECT_TRUE(errores().empty());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(celda(mic(), QStringLiteral("select pais from TR600098 where nombre = 'O''HIGGINS'")), QStringLiteral("858"));
    EXPECT_EQ(celda(mic(), QStringLiteral("select codigo_iso from TR600098")), QStringLiteral("UY OHG"));
}

TEST_P(FormCiudades, DatosQueFaltanOSeRepiten)
{
    ciudad(858, QStringLiteral("SALTO"));
    // The third row types salto in small letters and must still clash with the stored SALTO, so
    // the comparison is made on the name as it would be saved.
    const struct {
        const char* pais;
        const char* nombre;
        const char* mensaje;
        const char* foco;
    } casos[] = {
        {"", "MELO", "Debe seleccionar el Pais", "cmbPais"},
        {"URUGUAY", "   ", "Debe indicar el nombre de la Ciudad", "edtNombre"},
        {"URUGUAY", "salto", "Ciudad ya existe", "edtNombre"},
    };
    for (const auto& c : casos) {
        mensajes.limpio();
        // Without the reset, the form could take the case for a change to a city used before.
        gl_ciudades->inicializo();
        Tform_ciudades f;
        f.show();
        elijo(f.cmbPais, QString::fromUtf8(c.pais));
        escribo(f.edtNombre, QString::fromUtf8(c.nombre));
        pulso(f.BitBtn1);
        // Stops here when the count is wrong, because the next line reads the first message.
        ASSERT_EQ(errores().size(), 1u) << c.mensaje;
        EXPECT_EQ(errores()[0], QString::fromUtf8(c.mensaje));
        EXPECT_NE(f.result(), QDialog::Accepted);
        ASSERT_TRUE(f.focusWidget());
        EXPECT_EQ(f.focusWidget()->objectName(), QString::fromUtf8(c.foco));
    }
    EXPECT_EQ(cuento(mic(), QStringLiteral("TR600098")), 1);
}

TEST_P(FormCiudades, ModificarConservaCodigoYPaisYElNombreNoPasaDe50)
{
    const int salto = ciudad(858, QStringLiteral("SALTO"));
    // Second city created, so its code is 2; it is loaded by that code further down.
    ciudad(76, QStringLiteral("PORTO ALEGRE"));       // a country not offered to forms
    ASSERT_TRUE(gl_ciudades->CargoCiudad(salto));
    Tform_ciudades f;
    f.Cargo_form();
    f.show();
    EXPECT_FALSE(f.cmbPais->isEnabled());
    EXPECT_EQ(f.cmbPais->currentText(), QStringLiteral("URUGUAY"));
    f.edtNombre->clear();
    // Types 60 letters; the edit takes the first 50 and turns them into capitals, so what is on
    // screen is exactly what gets saved.
    escribo(f.edtNombre, texto_largo(60, QLatin1Char('s')));
    EXPECT_EQ(f.edtNombre->text(), texto_largo(50, QLatin1Char('S')));
    pulso(f.BitBtn1);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(gl_ciudades->Doy_nombre(salto), texto_largo(50, QLatin1Char('S')));
    EXPECT_EQ(cuento(mic(), QStringLiteral("TR600098"), QStringLiteral("pais = 858")), 1);

    // The country of this city, 76, isn't in the combo, so the form opens with no country
    // selected. OK is refused rather than saving the city without one.
    ASSERT_TRUE(gl_ciudades->CargoCiudad(2));
    Tform_ciudades otro;
    otro.Cargo_form();
    otro.show();
    pulso(otro.BitBtn1);
    EXPECT_EQ(errores(), std::vector<QString>{QStringLiteral("Debe seleccionar el Pais")});
}

TEST_P(FormCiudades, ElCodigoSeTomaDeLosLugaresDelPais)
{
    gl_ciudades->inicializo();
    Tform_ciudades f;
    f.show();
    EXPECT_FALSE(f.lugares->isVisible());
    // The list of places stays hidden until this button is pressed.
    pulso(f.SpeedButton1);
    EXPECT_TRUE(f.lugares->isVisible());
    // The places offered are those of the chosen country, so this comes before choosing one.
    // Picking ROSARIO then copies its code into the edit.
    elijo(f.cmbPais, QStringLiteral("ARGENTINA"));
    ASSERT_EQ(f.lugares->count(), 1);
    elijo(f.lugares, QStringLiteral("ROSARIO"));
    EXPECT_EQ(f.codigo->text(), QStringLiteral("AR ROS"));
}

TEST_P(FormCiudades, SelectorDeCiudad)
{
    const int melo = ciudad(858, QStringLiteral("MELO"));
    TFrm_SeleccionarCiudad f;
    f.show();
    pulso(f.BitBtn2);
    elijo(f.cmbPais, QStringLiteral("URUGUAY"));
    pulso(f.BitBtn2);
    // The two presses gave one message each, in the order in which they are checked: first the
    // country and then, with the country chosen, the city.
    EXPECT_EQ(errores(), (std::vector<QString>{QStringLiteral("Debe seleccionar un pais"),
                                               QStringLiteral("Debe seleccionar un ciudad")}));
    elijo(f.cmbCiudad, QStringLiteral("MELO"));
    pulso(f.BitBtn2);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.pais(), 858);
    EXPECT_EQ(f.ciudad(), melo);
}

TEST_P(FormCiudades, Distancias)
{
    const int salto = ciudad(858, QStringLiteral("SALTO"));
    const int rosario = ciudad(32, QStringLiteral("ROSARIO"));
    const int frontera = aduana_propia(858, QStringLiteral("PASO PROPIO"));
    // The first five rows are refused: a comma, a trailing blank, no distance, no destination, and
    // a destination equal to the origin. The last two are saved for the same pair of cities, once
    // without a border office and once with one.
    const struct {
        const char* destino;
        const char* frontera;
        const char* distancia;
        const char* mensaje;    // empty: saved
    } casos[] = {
        {"ROSARIO", "", "12,5", "Debe ingresar una distancia correcta"},
        {"ROSARIO", "", "12.5 ", "Debe ingresar una distancia correcta"},
        {"ROSARIO", "", "", "Debe ingresar una distancia correcta"},
        {"", "", "10", "Debe seleccionar la ciudad de Destino"},
        {"SALTO", "", "10", "la ciudad origen y destino no pueden ser la misma"},
        {"ROSARIO", "", "12.5", ""},
        {"ROSARIO", "PASO PROPIO", "480", ""},
    };
    for (const auto& c : casos) {
        mensajes.limpio();
        TFrm_Distancias f;
        f.show();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Distancias entre Puntos "));
        elijo(f.cmbPaisOrigen, QStringLiteral("URUGUAY"));
        elijo(f.cmbCiudadOrigen, QStringLiteral("SALTO"));
        elijo(f.cmbPaisFrontera, QStringLiteral("URUGUAY"));
        // The first entry is blank so that the clerk can leave the border out; the distance is
        // then stored with border 0.
        EXPECT_EQ(f.cmbFrontera->itemText(0), QString());     // no border office can be chosen
        elijo(f.cmbFrontera, QString::fromUtf8(c.frontera));
        const QString destino = QString::fromUtf8(c.destino);
        // SALTO is the only destination in the list that belongs to Uruguay. The rest, the empty
        // one included, use Argentina.
        elijo(f.cmbPaisDestino, destino == QLatin1String("SALTO") ? QStringLiteral("URUGUAY") : QStringLiteral("ARGENTINA"));
        elijo(f.cmbDestino, destino);
        escribo(f.edtDistancia, QString::fromUtf8(c.distancia));
        pulso(f.BitBtn2);
        if (*c.mensaje) {
            EXPECT_EQ(errores(), std::vector<QString>{QString::fromUtf8(c.mensaje)}) << c.distancia;
            EXPECT_NE(f.result(), QDialog::Accepted);
        } else {
            EXPECT_TRUE(errores().empty()) << c.distancia;
            EXPECT_EQ(f.result(), QDialog::Accepted);
        }
    }
    // The second distance didn't replace the first, because the border office is part of what
    // identifies a row: 12.5 with border 0 and 480 through PASO PROPIO.
    EXPECT_DOUBLE_EQ(gl_ciudades->DoyDistanciaDosPuntos(salto, 0, rosario), 12.5);
    EXPECT_DOUBLE_EQ(gl_ciudades->DoyDistanciaDosPuntos(salto, frontera, rosario), 480);
    EXPECT_EQ(cuento(mic(), QStringLiteral("TR600113")), 2);

    TFrm_Distancias limpio;
    limpio.show();
    elijo(limpio.cmbPaisOrigen, QStringLiteral("URUGUAY"));
    escribo(limpio.edtDistancia, QStringLiteral("5"));
    // Button1 empties the form: no country is left selected, and the city list that depended on it
    // is emptied too.
    pulso(limpio.Button1);
    EXPECT_EQ(limpio.cmbPaisOrigen->currentIndex(), -1);
    EXPECT_EQ(limpio.cmbCiudadOrigen->count(), 0);
    EXPECT_TRUE(limpio.edtDistancia->text().isEmpty());
}

TEST_P(FormCiudades, ReasignarNoAceptaLaMismaCiudadYPideConfirmacion)
{
    const int a = ciudad(858, QStringLiteral("SALTO"));
    const int b = ciudad(858, QStringLiteral("SALTO GRANDE"));
    Tfrmreasigno_ciudad f;
    f.show();
    elijo(f.paises, QStringLiteral("URUGUAY"));
    elijo(f.ciudad1, QStringLiteral("SALTO"));
    // Both combos on the same city: the form refuses before asking for confirmation, which is why
    // only two questions are counted at the end.
    elijo(f.ciudad2, QStringLiteral("SALTO"));
    pulso(f.SpeedButton1);
    EXPECT_EQ(errores(), std::vector<QString>{QStringLiteral("Debe elegir dos ciudades distintas")});
    EXPECT_EQ(cuento(mic(), QStringLiteral("TR600098")), 2);

    // Only one answer is prepared, a No. The second attempt below has none waiting and goes ahead,
    // so an unprepared question counts as accepted.
    mensajes.respondo({false});
    elijo(f.ciudad1, QStringLiteral("SALTO"));
    elijo(f.ciudad2, QStringLiteral("SALTO GRANDE"));
    pulso(f.SpeedButton1);
    EXPECT_EQ(cuento(mic(), QStringLiteral("TR600098")), 2);     // not confirmed

    // Chosen again so that the second attempt doesn't depend on what the form does with its combos
    // after a No.
    elijo(f.ciudad1, QStringLiteral("SALTO"));
    elijo(f.ciudad2, QStringLiteral("SALTO GRANDE"));
    pulso(f.SpeedButton1);
    // The city of the first combo disappears and the one of the second stays, so the order of the
    // two matters.
    EXPECT_EQ(gl_ciudades->Doy_nombre(a), QString());
    EXPECT_EQ(gl_ciudades->Doy_nombre(b), QStringLiteral("SALTO GRANDE"));
    EXPECT_EQ(f.ciudad1->count(), 1);                           // the lists are filled again
    EXPECT_EQ(mensajes.textos(TipoMensaje::Confirmacion).size(), 2u);

    // "Cancelar" closes the form without converting anything.
    ASSERT_TRUE(f.Cancelar);
    EXPECT_EQ(f.Cancelar->text(), QStringLiteral("Cancelar"));
    pulso(f.Cancelar);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);
}

INSTANCIO_MOTORES(FormCiudades);
