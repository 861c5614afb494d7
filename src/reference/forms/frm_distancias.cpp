/*
 * Records the distance between two cities, with an optional border office on the way. Each country
 * list feeds the list below it: choosing a country reloads its cities or, for the border, its
 * customs offices. BitBtn2Click checks the choices in order, stops at the first problem, and hands
 * the codes and the distance to gl_ciudades. Button1 returns the form to its starting state
 * through inicializo, which the constructor also uses for the first fill.
 */
#include "reference/forms/frm_distancias.h"

#include "base/mensajes.h"
#include "widgets/aviso_cambios.h"
#include "widgets/comboboxvtx.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace dravolt {

namespace {

// Puts two labelled fields in a box of their own. The layout makes the box the parent of both
// fields, so they are destroyed with it.
QGroupBox* caja(QWidget* padre, const QString& e1, QWidget* c1, const QString& e2, QWidget* c2)
{
    auto* g = new QGroupBox(padre);
    auto* f = new QFormLayout(g);
    f->addRow(e1, c1);
    f->addRow(e2, c2);
    return g;
}

}  // namespace

TFrm_Distancias::TFrm_Distancias(QWidget* parent)
    : DialogoRuta(parent, "Frm_Distancias", QStringLiteral("Distancias entre Puntos "))
{
    cmbPaisOrigen = lista("cmbPaisOrigen");
    cmbCiudadOrigen = lista("cmbCiudadOrigen");
    cmbPaisFrontera = lista("cmbPaisFrontera");
    cmbFrontera = lista("cmbFrontera");
    cmbPaisDestino = lista("cmbPaisDestino");
    cmbDestino = lista("cmbDestino");
    edtDistancia = new QLineEdit(this);
    edtDistancia->setObjectName(QStringLiteral("edtDistancia"));
    edtDistancia->setAlignment(Qt::AlignRight);
    Button1 = new QPushButton(QStringLiteral("Limpiar seleccion"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Gives BitBtn2 and BitBtn1 their buttons, so it must come before the connect on BitBtn2
    // below.
    QHBoxLayout* pie = botones(BitBtn2, "BitBtn2", BitBtn1, "BitBtn1", Button1);

    auto* distancia = new QFormLayout;
    distancia->addRow(QStringLiteral("Distancia en Km:"), edtDistancia);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(caja(this, QStringLiteral("Pais Origen:"), cmbPaisOrigen, QStringLiteral("Ciudad Origen:"), cmbCiudadOrigen));
    todo->addWidget(caja(this, QStringLiteral("Pais Frontera:"), cmbPaisFrontera, QStringLiteral("Frontera:"), cmbFrontera));
    todo->addWidget(caja(this, QStringLiteral("Pais Destino:"), cmbPaisDestino, QStringLiteral("Ciudad Destino:"), cmbDestino));
    todo->addLayout(distancia);
    todo->addLayout(pie);

    // Each list of cities follows its own country, so origin and destination may lie in different
    // countries.
    connect(cmbPaisOrigen, &QComboBox::activated, this,
            [this] { sin_errores([&] { gl_ciudades->CargoCombo(*cmbCiudadOrigen, codigo_elegido(cmbPaisOrigen)); }); });
    connect(cmbPaisDestino, &QComboBox::activated, this,
            [this] { sin_errores([&] { gl_ciudades->CargoCombo(*cmbDestino, codigo_elegido(cmbPaisDestino)); }); });
    connect(cmbPaisFrontera, &QComboBox::activated, this, [this] { cmbPaisFronteraChange(); });
    // Cleared on purpose: nothing left to lose.
    connect(Button1, &QPushButton::clicked, this, [this] {
        inicializo();
        aviso->olvido();
    });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

    inicializo();
}

// The dependent lists are emptied along with the country lists, or they would still offer cities
// and offices of a country no longer chosen.
void TFrm_Distancias::inicializo()
{
    for (TComboBoxVtx* p : {cmbPaisOrigen, cmbPaisFrontera, cmbPaisDestino})
        cargo_paises(*p);
    cmbCiudadOrigen->Clear();
    cmbDestino->Clear();
    cmbFrontera->Clear();
    edtDistancia->clear();
}

void TFrm_Distancias::cmbPaisFronteraChange()
{
    sin_errores([&] {
        gl_aduanas->CargoCombo(*cmbFrontera, codigo_elegido(cmbPaisFrontera));
        // An empty item first, so that no border office can be chosen.
        cmbFrontera->AddItem(QString(), 0);
    });
}

void TFrm_Distancias::BitBtn2Click()
{
    if (cmbPaisOrigen->currentIndex() < 0) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar el pais de origen"));
        cmbPaisOrigen->setFocus();
        return;
    }
    if (cmbCiudadOrigen->currentIndex() < 0) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar la ciudad de origen"));
        cmbCiudadOrigen->setFocus();
        return;
    }
    // No check here, because the border is optional: with nothing selected the code is 0, and that
    // is what gets saved.
    const int frontera = codigo_elegido(cmbFrontera);
    if (cmbPaisDestino->currentIndex() < 0) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar el pais de destino"));
        cmbPaisDestino->setFocus();
        return;
    }
    if (cmbDestino->currentIndex() < 0) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar la ciudad de Destino"));
        cmbDestino->setFocus();
        return;
    }
    double distancia = 0;
    // distancia is filled by the reading itself; a text that cannot be read stops the save, so the
    // initial 0 is not stored in its place.
    if (!leo_distancia(edtDistancia->text(), distancia)) {
        muestro_mensaje_error(QStringLiteral("Debe ingresar una distancia correcta"));
        edtDistancia->setFocus();
        return;
    }
    const int origen = codigo_elegido(cmbCiudadOrigen);
    const int destino = codigo_elegido(cmbDestino);
    // Compares codes, not names: 12 against 12 is refused, while two cities of the same name with
    // codes 12 and 40 pass.
    if (origen == destino) {
        muestro_mensaje_error(QStringLiteral("la ciudad origen y destino no pueden ser la misma"));
        cmbDestino->setFocus();
        return;
    }
    // The order of the arguments matters: origin, border, destination. The first three are all
    // integers, so the compiler would not notice a swap.
    if (!sin_errores([&] { gl_ciudades->GuardoDistanciaDosPuntos(origen, frontera, destino, distancia); }))
        return;
    accept();
}

}  // namespace dravolt
