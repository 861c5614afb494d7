/*
 * Edits one pais_paso through lists that depend on each other: the country fills the cities and
 * customs offices, and an office fills its operative places. Cargo_form goes through the same
 * handlers as a user's choice, filling a list before choosing in it, and OKClick copies the chosen
 * codes back into the item. The caller sets p before calling Cargo_form. Adding or editing a city
 * works on the shared gl_ciudades record and then refills the list it was started from.
 */
#include "mic/forms/frm_pais_paso.h"

#include "base/mensajes.h"
#include "widgets/comboboxvtx.h"
#include "widgets/teclado_formularios.h"
#include "reference/forms/form_ciudades.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"
#include "mic/te_mic.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace dravolt {

namespace {

QToolButton* boton(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda)
{
    auto* b = new QToolButton(padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setText(texto);
    b->setToolTip(ayuda);
    return b;
}

// The lists and buttons were created as children of the dialog; laying them out here moves them
// into the group box, which then owns them.
QGroupBox* caja(QWidget* padre, const QString& titulo, TComboBoxVtx* ciudad, QToolButton* agregar,
                QToolButton* editar, TComboBoxVtx* aduana, TComboBoxVtx* lugar)
{
    auto* g = new QGroupBox(titulo, padre);
    auto* ciudades = new QHBoxLayout;
    ciudades->addWidget(ciudad, 1);
    ciudades->addWidget(agregar);
    ciudades->addWidget(editar);
    auto* f = new QFormLayout(g);
    f->addRow(QStringLiteral("Ciudad:"), ciudades);
    f->addRow(QStringLiteral("Aduana:"), aduana);
    f->addRow(QStringLiteral("Lugar Op:"), lugar);
    return g;
}

}  // namespace

Tfrm_pais_paso::Tfrm_pais_paso(QWidget* parent) : DialogoRuta(parent, "frm_pais_paso", QStringLiteral("Pais de Paso"))
{
    paises = lista("paises");
    ciudad_entrada = lista("ciudad_entrada");
    aduana_entrada = lista("aduana_entrada");
    lugar_entrada = lista("lugar_entrada");
    ciudad_salida = lista("ciudad_salida");
    aduana_salida = lista("aduana_salida");
    lugar_salida = lista("lugar_salida");
    SpeedButton5 = boton(this, "SpeedButton5", QStringLiteral("+"), QStringLiteral("Agregar Ciudad"));
    SpeedButton11 = boton(this, "SpeedButton11", QStringLiteral("..."), QStringLiteral("Modificar Ciudad"));
    SpeedButton1 = boton(this, "SpeedButton1", QStringLiteral("+"), QStringLiteral("Agregar Ciudad"));
    SpeedButton2 = boton(this, "SpeedButton2", QStringLiteral("..."), QStringLiteral("Modificar Ciudad"));
    QHBoxLayout* pie = botones(OK, "OK", CancelBtn, "CancelBtn");

    auto* pais = new QFormLayout;
    pais->addRow(QStringLiteral("Pais:"), paises);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(pais);
    todo->addWidget(caja(this, QStringLiteral("Datos de Entrada"), ciudad_entrada, SpeedButton5, SpeedButton11,
                         aduana_entrada, lugar_entrada));
    todo->addWidget(caja(this, QStringLiteral("Datos de Salida"), ciudad_salida, SpeedButton1, SpeedButton2,
                         aduana_salida, lugar_salida));
    todo->addLayout(pie);

    // activated fires on a user's choice and not when code selects an item, so Cargo_form has to
    // call these handlers itself.
    connect(paises, &QComboBox::activated, this, [this] { paisesChange(); });
    connect(aduana_entrada, &QComboBox::activated, this, [this] { aduanaChange(aduana_entrada, lugar_entrada); });
    connect(aduana_salida, &QComboBox::activated, this, [this] { aduanaChange(aduana_salida, lugar_salida); });
    boton_con_tecla(SpeedButton5, kTeclaAgregar, ciudad_entrada);
    boton_con_tecla(SpeedButton11, kTeclaEditar, ciudad_entrada);
    boton_con_tecla(SpeedButton1, kTeclaAgregar, ciudad_salida);
    boton_con_tecla(SpeedButton2, kTeclaEditar, ciudad_salida);
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { agrego_ciudad(ciudad_entrada); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { agrego_ciudad(ciudad_salida); });
    connect(SpeedButton11, &QToolButton::clicked, this, [this] { edito_ciudad(ciudad_entrada); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { edito_ciudad(ciudad_salida); });
    connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });

    // The remaining lists are filled later, by paisesChange and aduanaChange.
    cargo_paises(*paises);
}

void Tfrm_pais_paso::paisesChange()
{
    const int c = codigo_elegido(paises);
    // The four lists share one guard: an error in one load skips those after it, but the operative
    // places are still cleared below.
    sin_errores([&] {
        gl_ciudades->CargoCombo(*ciudad_entrada, c);
        gl_ciudades->CargoCombo(*ciudad_salida, c);
        gl_aduanas->CargoCombo(*aduana_entrada, c);
        gl_aduanas->CargoCombo(*aduana_salida, c);
    });
    // The operative places belonged to the offices of the former country.
    lugar_entrada->Clear();
    lugar_salida->Clear();
}

void Tfrm_pais_paso::aduanaChange(TComboBoxVtx* aduana, TComboBoxVtx* lugar)
{
    sin_errores([&] { gl_lugar_operativo->cargo_combo(codigo_elegido(aduana), *lugar); });
}

// The order matters: the country comes first because paisesChange refills cities and offices and
// empties the places, and each office comes before its place because aduanaChange fills that list.
// A code chosen earlier would be lost in the refill.
void Tfrm_pais_paso::Cargo_form()
{
    if (!p)
        return;
    elijo_codigo(paises, p->pais);
    paisesChange();
    elijo_codigo(ciudad_entrada, p->ciudad_entrada);
    elijo_codigo(aduana_entrada, p->aduana_entrada);
    aduanaChange(aduana_entrada, lugar_entrada);
    elijo_codigo(lugar_entrada, p->lugar_entrada);
    elijo_codigo(ciudad_salida, p->ciudad_salida);
    elijo_codigo(aduana_salida, p->aduana_salida);
    aduanaChange(aduana_salida, lugar_salida);
    elijo_codigo(lugar_salida, p->lugar_salida);
}

void Tfrm_pais_paso::OKClick()
{
    if (p) {
        // A choice left empty is stored as 0.
        p->pais = codigo_elegido(paises);
        p->ciudad_entrada = codigo_elegido(ciudad_entrada);
        p->aduana_entrada = codigo_elegido(aduana_entrada);
        p->lugar_entrada = codigo_elegido(lugar_entrada);
        p->ciudad_salida = codigo_elegido(ciudad_salida);
        p->aduana_salida = codigo_elegido(aduana_salida);
        p->lugar_salida = codigo_elegido(lugar_salida);
        // A numbered item keeps its operation, so a "B" mark is not overwritten; one not numbered
        // is marked "A", whether it is new or was changed.
        if (!p->numerado)
            p->operacion = QStringLiteral("A");
    }
    // The item is written before accepting, since the caller redraws its list from it as soon as
    // exec returns.
    accept();
}

void Tfrm_pais_paso::agrego_ciudad(TComboBoxVtx* ciudades)
{
    const int c = codigo_elegido(paises);
    // A new city needs a country, so nothing is opened while none is chosen.
    if (c == 0) {
        muestro_mensaje_error(QStringLiteral("Debe indicar el Pais de la Nueva Ciudad"));
        return;
    }
    gl_ciudades->inicializo();
    // Set after inicializo, which prepares the record for a new city and would otherwise drop the
    // country.
    gl_ciudades->Pais = c;
    Tform_ciudades f(this);
    f.Cargo_form();
    // On cancel the list and its choice stay as they were. On accept the list is reloaded first,
    // because the new city is not yet among its items, and then chosen by the code left in
    // gl_ciudades.
    if (f.exec() == QDialog::Accepted) {
        sin_errores([&] { gl_ciudades->CargoCombo(*ciudades, c); });
        elijo_codigo(ciudades, gl_ciudades->Codigo);
    }
}

void Tfrm_pais_paso::edito_ciudad(TComboBoxVtx* ciudades)
{
    const int c = codigo_elegido(paises);
    const int codigo = codigo_elegido(ciudades);
    if (codigo <= 0)
        return;
    // The form shows the record in gl_ciudades, so it is not opened when loading that record
    // failed.
    if (!sin_errores([&] { gl_ciudades->CargoCiudad(codigo); }))
        return;
    {
        // The block destroys the form before the list is refilled.
        Tform_ciudades f(this);
        f.Cargo_form();
        f.exec();
    }
    // Done after a cancel too: the refill drops the current choice, and the code in gl_ciudades
    // restores it.
    sin_errores([&] { gl_ciudades->CargoCombo(*ciudades, c); });
    elijo_codigo(ciudades, gl_ciudades->Codigo);
}

}  // namespace dravolt
