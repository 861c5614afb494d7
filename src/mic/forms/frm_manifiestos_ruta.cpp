// "Ruta del Viaje": the route text, the cities added or changed from the editor, the countries
// of passage and the authorised operators.
#include "base/mensajes.h"
#include "widgets/aviso_cambios.h"
#include "widgets/items_combo.h"
#include "widgets/listviewex.h"
#include "reference/forms/form_ciudades.h"
#include "reference/forms/form_oea.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"
#include "reference/te_lugares.h"
#include "crt/forms/utiles_crt.h"
#include "mic/forms/frm_manifiestos.h"
#include "mic/forms/frm_manifiestos_comun.h"
#include "mic/forms/frm_pais_paso.h"
#include "mic/te_mic.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <array>
#include <utility>

namespace dravolt {

using namespace manifiestos;

// Keeps the itinerary, the city lists and the countries of passage of the manifest in gl_mic in
// step with the editor. armo_ruta stores the departure customs office and hands m_ruta_propuesta
// the text now in the box, the text ruta_propuesta builds and a callback that writes to the box.
// espacio_de_ruta measures the text and the countries of passage together, so muestro_paises_paso
// ends by refreshing the space shown. The handlers of the country list find their item through
// pais_paso_elegido, change it in gl_mic, redraw the list and mark the form.
void TFrm_Manifiestos::armo_ruta()
{
    if (!gl_mic || !gl_aduanas)
        return;
    gl_mic->aduana_partida = codigo_elegido(salida);
    const QString actual = ruta->toPlainText();
    m_ruta_propuesta.propongo(actual, actual.trimmed().isEmpty(), ruta_propuesta(), [this](const QString& t) {
        // Read back after setting, because the edit box can normalise line breaks: the returned
        // text is the one later comparisons with toPlainText will see.
        ruta->setPlainText(t);
        return ruta->toPlainText();
    });
}

// A route stored for the departure city, the destination and the border office wins; otherwise the
// text is composed from the lists, as in "Mendoza - ARGENTINA - Santiago - CHILE" with "CRUCE "
// and the office on a second line. The office comes from salida when tipo is not 0, and from
// ingreso when it is 0 or not chosen.
QString TFrm_Manifiestos::ruta_propuesta()
{
    const int t = elegido(tipo).value_or(0);
    QComboBox* frontera = t != 0 ? salida : ingreso;
    const int aduana = codigo_elegido(frontera);
    QStringList guardada;
    bool hay = false;
    // A failed lookup leaves hay false, so the proposal falls back to the composed text.
    if (gl_ruta)
        sin_errores([&] { hay = gl_ruta->cargo(codigo_elegido(partida), codigo_elegido(destino), aduana, guardada); });
    // value() gives an empty string for a part the stored route lacks.
    if (hay)
        return junto_ruta(guardada.value(0), guardada.value(1), guardada.value(2));
    return partida->currentText() + QStringLiteral(" - ") + paisorigen->currentText() + QStringLiteral(" - ")
         + destino->currentText() + QStringLiteral(" - ") + paisdestino->currentText() + QLatin1Char('\n')
         + QStringLiteral("CRUCE ") + frontera->currentText();
}

std::optional<EspacioCasilla> TFrm_Manifiestos::espacio_de_ruta()
{
    const int cod_empresa = elegido(empresa).value_or(0);
    const int pais = elegido(paisdestino).value_or(0);
    // A reference, so the measure built here stays in the form. It is rebuilt when the company or
    // the destination country changes, not at each call.
    MedidaElegida& m = m_medida_ruta;
    if (m.empresa != cod_empresa || m.pais != pais) {
        m.empresa = cod_empresa;
        m.pais = pais;
        // Without both a company and a country the measure is left empty, which the test below
        // turns into "no space known".
        m.medida = cod_empresa > 0 && pais > 0 ? medida_ruta_mic(cod_empresa, pais) : MedidaRuta();
    }
    if (!m.medida || !gl_mic)
        return std::nullopt;
    // The manifest as edited: its countries of passage print in the box too.
    return m.medida(ruta->toPlainText(), *gl_mic);
}

void TFrm_Manifiestos::muestro_espacio_ruta()
{
    const std::optional<EspacioCasilla> e = espacio_de_ruta();
    // With no measure both the text and the style are cleared, so a former red warning does not
    // stay behind.
    espacio_ruta->setText(e ? texto_espacio_casilla(*e, kPapelMic) : QString());
    espacio_ruta->setStyleSheet(e && !e->entra() ? QStringLiteral("color: #b00000; font-weight: bold;") : QString());
}

// Runs when the focus has left the itinerary and sends the user back if the text does not fit its
// box. Nothing is refused while the form loads or is hidden, when no widget of the program has the
// focus, when it went to ok or BitBtn2, or when it went to another window.
void TFrm_Manifiestos::rechazo_ruta_al_salir()
{
    QWidget* ahora = QApplication::focusWidget();
    if (cargando || !isVisible() || ruta->hasFocus() || !ahora || ahora == ok || ahora == BitBtn2 || !isAncestorOf(ahora))
        return;
    // An itinerary shown as it came with the manifest is kept as stored.
    if (m_ruta_guardada.size() == 3 && ruta->toPlainText() == m_ruta_mostrada)
        return;
    const std::optional<EspacioCasilla> e = espacio_de_ruta();
    if (!e || e->entra())
        return;
    muestro_mensaje_error(rechazo_espacio_casilla(*e, QStringLiteral("La Ruta"), kPapelMic));
    // The page is found by its title and brought to the front before the focus is set, since a
    // widget on a hidden page cannot take the focus at once.
    for (int i = 0; i < paginas->count(); ++i)
        if (paginas->tabText(i) == kPaginaRuta)
            paginas->setCurrentIndex(i);
    ruta->setFocus();
}

void TFrm_Manifiestos::nueva_ciudad(QComboBox* pais_combo, QComboBox* ciudad)
{
    const int pais = codigo_elegido(pais_combo);
    if (pais == 0)
        return muestro_mensaje_error(QStringLiteral("Debe indicar el Pais de la Nueva Ciudad"));
    int nueva = 0;
    // An error or a code that is not positive leaves the lists and the change mark as they were.
    if (!sin_errores([&] { nueva = agrego_ciudad(this, pais); }) || nueva <= 0)
        return;
    // Every city list of that country offers the new city: the one it was added from chooses
    // it, the others keep their choice.
    const std::pair<QComboBox*, std::array<QComboBox*, 2>> por_pais[] = {{paisorigen, {partida, ciudad_salida}},
                                                                          {paisdestino, {destino, ciudad_entrada}}};
    for (const auto& [pais_lista, listas] : por_pais) {
        // The country list the city was added from is handled in any case; the other one only when
        // it shows the same country, as its city lists then need the new city too.
        if (pais_lista != pais_combo && codigo_elegido(pais_lista) != pais)
            continue;
        for (QComboBox* lista : listas) {
            // Read before the refill replaces the items. The -1 stands for a list with no choice,
            // so that the refilled list is not made to look for code 0.
            const int antes = lista->currentIndex() >= 0 ? codigo_elegido(lista) : -1;
            lleno(lista, [pais](ListaItems& l) { gl_ciudades->CargoCombo(l, pais); }, false, false);
            if (lista == ciudad)
                elijo_cod(lista, nueva);
            else if (antes >= 0)
                elijo_cod(lista, antes);
        }
    }
    marco_cambio();
    // The proposed route names just the departure and destination cities, so a city added from the
    // other two lists leaves it alone.
    if ((ciudad == partida || ciudad == destino) && !cargando)
        armo_ruta();
}

void TFrm_Manifiestos::edito_ciudad(QComboBox* ciudad)
{
    const int cod = codigo_elegido(ciudad);
    bool cargada = false;
    // The city must be loaded into gl_ciudades before the form opens, because the form is given no
    // code of its own.
    if (!gl_ciudades || cod <= 0 || !sin_errores([&] { cargada = gl_ciudades->CargoCiudad(cod); }) || !cargada)
        return;
    Tform_ciudades f(this);
    f.Cargo_form();
    f.exec();
}

// ---- "Paises de Paso" and operators ----

void TFrm_Manifiestos::muestro_paises_paso()
{
    paises_paso->clear();
    if (!gl_mic)
        return muestro_espacio_ruta();
    auto pais = [](int c) { return gl_paises ? nombre_de([&] { return gl_paises->doy_nombre(c); }) : QString(); };
    // A code of 0 means nothing was chosen, and its cell stays blank; the same holds for offices
    // and operative places.
    auto ciudad = [](int c) { return gl_ciudades && c > 0 ? nombre_de([&] { return gl_ciudades->Doy_nombre(c); }) : QString(); };
    auto aduana = [](int c) { return gl_aduanas && c > 0 ? nombre_de([&] { return gl_aduanas->doy_Nombre(c); }) : QString(); };
    auto lugar = [](int c) {
        return gl_lugar_operativo && c > 0 ? nombre_de([&] { return gl_lugar_operativo->doy_nombre(c); }) : QString();
    };
    for (int i = 0; i < gl_mic->Paises_Paso.Count(); ++i) {
        const pais_paso& p = *gl_mic->Paises_Paso.get_item(i);
        auto* it = new QTreeWidgetItem(paises_paso, {pais(p.pais), ciudad(p.ciudad_entrada), aduana(p.aduana_entrada),
                                                     lugar(p.lugar_entrada), ciudad(p.ciudad_salida), aduana(p.aduana_salida),
                                                     lugar(p.lugar_salida)});
        // The row carries its position in Paises_Paso, which the handlers need to get back to the
        // item.
        it->setData(0, kRolIndice, i);
        // Icon 0 is an item not numbered, whatever its operacion; a numbered one gets 3 when
        // marked "B" and 1 otherwise.
        const int icono = !p.numerado ? 0 : p.operacion == QLatin1String("B") ? 3 : 1;
        it->setData(0, Qt::UserRole + 2, icono);
        it->setIcon(0, icono_linea(icono));
    }
    // They print in box 40 with the itinerary.
    muestro_espacio_ruta();
}

// Gives -1 without a manifest or when the row leads to no item, so callers can use get_item
// unchecked once the result is 0 or more.
int TFrm_Manifiestos::pais_paso_elegido() const
{
    const int i = indice_fila(paises_paso);
    return gl_mic && gl_mic->Paises_Paso.get_item(i) ? i : -1;
}

void TFrm_Manifiestos::Agregar1Click()
{
    if (!gl_mic)
        return;
    auto& pp = gl_mic->Paises_Paso;
    // The item joins the list before the dialog opens, so the dialog writes straight into it. On
    // cancel the last item is this one: with two countries before, it sits at 2 and Count() - 1 is
    // 2.
    pais_paso& nuevo = pp.add();
    Tfrm_pais_paso f(this);
    f.p = &nuevo;
    if (f.exec() != QDialog::Accepted) {
        pp.elimino(pp.Count() - 1);
        return;
    }
    muestro_paises_paso();
    marco_cambio();
}

void TFrm_Manifiestos::Modificar1Click()
{
    const int i = pais_paso_elegido();
    if (i < 0)
        return;
    pais_paso& p = *gl_mic->Paises_Paso.get_item(i);
    bool modificado = false;
    // A numbered item is not opened for editing; it must first be turned back with
    // Nonumerado1Click.
    if (!p.numerado) {
        Tfrm_pais_paso f(this);
        f.p = &p;
        f.Cargo_form();
        modificado = f.exec() == QDialog::Accepted;
    }
    muestro_paises_paso();
    if (modificado)
        marco_cambio();
    else
        marco_cabecera();
}

void TFrm_Manifiestos::Eliminar1Click()
{
    const int i = pais_paso_elegido();
    if (i < 0)
        return;
    pais_paso& p = *gl_mic->Paises_Paso.get_item(i);
    // A numbered item stays in the list marked "B", and one not numbered is removed at once.
    // Removal shifts the positions after it, so the rows are rebuilt below.
    if (p.numerado)
        p.operacion = QStringLiteral("B");
    else
        gl_mic->Paises_Paso.elimino(i);
    muestro_paises_paso();
    marco_cambio();
}

void TFrm_Manifiestos::Numerado1Click()
{
    const int i = pais_paso_elegido();
    if (i < 0)
        return;
    pais_paso& p = *gl_mic->Paises_Paso.get_item(i);
    // An item marked "B" is still numbered, so its mark survives this call. Nonumerado1Click turns
    // it into "A", and a call here after that clears the operation.
    if (!p.numerado) {
        p.numerado = true;
        p.operacion.clear();
        marco_cambio();
    } else {
        marco_cabecera();
    }
    muestro_paises_paso();
}

void TFrm_Manifiestos::Nonumerado1Click()
{
    const int i = pais_paso_elegido();
    if (i < 0)
        return;
    pais_paso& p = *gl_mic->Paises_Paso.get_item(i);
    if (p.numerado) {
        p.numerado = false;
        p.operacion = QStringLiteral("A");
        marco_cambio();
    } else {
        marco_cabecera();
    }
    muestro_paises_paso();
}

void TFrm_Manifiestos::BotonOEAClick()
{
    if (gl_mic)
        Cargo_Form(gl_mic->OEA, this);
}

}  // namespace dravolt
