#include "reference/forms/frm_seleccionar_ciudad.h"

#include "base/mensajes.h"
#include "widgets/comboboxvtx.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"
#include "reference/te_ciudades.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace dravolt {

TFrm_SeleccionarCiudad::TFrm_SeleccionarCiudad(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_SeleccionarCiudad"));
    setWindowTitle(QStringLiteral("Seleccione ciudad"));
    cmbPais = new TComboBoxVtx(this);
    cmbPais->setObjectName(QStringLiteral("cmbPais"));
    cmbPais->SetSmart(false);
    cmbCiudad = new TComboBoxVtx(this);
    cmbCiudad->setObjectName(QStringLiteral("cmbCiudad"));
    cmbCiudad->SetSmart(false);
    BitBtn2 = new QPushButton(QStringLiteral("Ac&eptar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setDefault(true);
    BitBtn1 = new QPushButton(QStringLiteral("C&ancelar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Pais:"), cmbPais);
    campos->addRow(QStringLiteral("Ciudad"), cmbCiudad);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitBtn2);
    botones->addWidget(BitBtn1);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addLayout(botones);

    connect(cmbPais, &QComboBox::activated, this, [this] { cmbPaisChange(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    if (gl_paises)
        gl_paises->cargo_combo_tipo_1(*cmbPais);
}

int TFrm_SeleccionarCiudad::pais() const
{
    return codigo_elegido(cmbPais);
}

int TFrm_SeleccionarCiudad::ciudad() const
{
    return codigo_elegido(cmbCiudad);
}

void TFrm_SeleccionarCiudad::cmbPaisChange()
{
    sin_errores([&] { gl_ciudades->CargoCombo(*cmbCiudad, pais()); });
}

void TFrm_SeleccionarCiudad::BitBtn2Click()
{
    if (cmbPais->currentIndex() < 0) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar un pais"));
        cmbPais->setFocus();
        return;
    }
    if (cmbCiudad->currentIndex() < 0) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar un ciudad"));
        cmbCiudad->setFocus();
        return;
    }
    accept();
}

}  // namespace dravolt
