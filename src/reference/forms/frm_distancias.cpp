#include "reference/forms/frm_distancias.h"

#include "widgets/aviso_cambios.h"
#include "widgets/comboboxvtx.h"
#include "base/mensajes.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace dravolt {

namespace {

TComboBoxVtx* lista(QWidget* padre, const char* nombre)
{
    auto* c = new TComboBoxVtx(padre);
    c->setObjectName(QString::fromLatin1(nombre));
    c->SetSmart(false);
    return c;
}

QGroupBox* caja(QWidget* padre, const QString& e1, QWidget* c1, const QString& e2, QWidget* c2)
{
    auto* g = new QGroupBox(padre);
    auto* f = new QFormLayout(g);
    f->addRow(e1, c1);
    f->addRow(e2, c2);
    return g;
}

}  // namespace

TFrm_Distancias::TFrm_Distancias(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Distancias"));
    setWindowTitle(QStringLiteral("Distancias entre Puntos "));
    cmbPaisOrigen = lista(this, "cmbPaisOrigen");
    cmbCiudadOrigen = lista(this, "cmbCiudadOrigen");
    cmbPaisFrontera = lista(this, "cmbPaisFrontera");
    cmbFrontera = lista(this, "cmbFrontera");
    cmbPaisDestino = lista(this, "cmbPaisDestino");
    cmbDestino = lista(this, "cmbDestino");
    edtDistancia = new QLineEdit(this);
    edtDistancia->setObjectName(QStringLiteral("edtDistancia"));
    edtDistancia->setAlignment(Qt::AlignRight);
    Button1 = new QPushButton(QStringLiteral("Limpiar seleccion"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    BitBtn2 = new QPushButton(QStringLiteral("Aceptar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setDefault(true);
    BitBtn1 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    auto* distancia = new QFormLayout;
    distancia->addRow(QStringLiteral("Distancia en Km:"), edtDistancia);
    auto* botones = new QHBoxLayout;
    botones->addWidget(Button1);
    botones->addStretch();
    botones->addWidget(BitBtn2);
    botones->addWidget(BitBtn1);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(caja(this, QStringLiteral("Pais Origen:"), cmbPaisOrigen, QStringLiteral("Ciudad Origen:"), cmbCiudadOrigen));
    todo->addWidget(caja(this, QStringLiteral("Pais Frontera:"), cmbPaisFrontera, QStringLiteral("Frontera:"), cmbFrontera));
    todo->addWidget(caja(this, QStringLiteral("Pais Destino:"), cmbPaisDestino, QStringLiteral("Ciudad Destino:"), cmbDestino));
    todo->addLayout(distancia);
    todo->addLayout(botones);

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
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    inicializo();
    aviso = new AvisoCambios(this);
}

void TFrm_Distancias::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

void TFrm_Distancias::inicializo()
{
    for (TComboBoxVtx* p : {cmbPaisOrigen, cmbPaisFrontera, cmbPaisDestino})
        if (gl_paises)
            gl_paises->cargo_combo_tipo_1(*p);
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
    if (!leo_distancia(edtDistancia->text(), distancia)) {
        muestro_mensaje_error(QStringLiteral("Debe ingresar una distancia correcta"));
        edtDistancia->setFocus();
        return;
    }
    const int origen = codigo_elegido(cmbCiudadOrigen);
    const int destino = codigo_elegido(cmbDestino);
    if (origen == destino) {
        muestro_mensaje_error(QStringLiteral("la ciudad origen y destino no pueden ser la misma"));
        cmbDestino->setFocus();
        return;
    }
    if (!sin_errores([&] { gl_ciudades->GuardoDistanciaDosPuntos(origen, frontera, destino, distancia); }))
        return;
    accept();
}

}  // namespace dravolt
