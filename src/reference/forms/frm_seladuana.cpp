#include "reference/forms/frm_seladuana.h"

#include "base/mensajes.h"
#include "widgets/comboboxvtx.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace dravolt {

Tfrm_seladuana::Tfrm_seladuana(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_seladuana"));
    setWindowTitle(QStringLiteral("Seleccionar Aduana"));
    paises = new TComboBoxVtx(this);
    paises->setObjectName(QStringLiteral("paises"));
    paises->SetSmart(false);
    aduanas = new TComboBoxVtx(this);
    aduanas->setObjectName(QStringLiteral("aduanas"));
    aduanas->SetSmart(false);
    BitBtn1 = new QPushButton(QStringLiteral("Ac&eptar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("C&ancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Pais:"), paises);
    campos->addRow(QStringLiteral("Aduana:"), aduanas);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addLayout(botones);

    connect(paises, &QComboBox::activated, this, [this] { paisesChange(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    if (gl_paises)
        gl_paises->cargo_combo_tipo_1(*paises);
}

int Tfrm_seladuana::pais() const
{
    return codigo_elegido(paises);
}

int Tfrm_seladuana::aduana() const
{
    return codigo_elegido(aduanas);
}

void Tfrm_seladuana::paisesChange()
{
    sin_errores([&] { gl_aduanas->CargoComboPropias(*aduanas, pais()); });
}

void Tfrm_seladuana::BitBtn1Click()
{
    if (aduanas->currentIndex() < 0) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar Aduana a Modificar"));
        aduanas->setFocus();
        return;
    }
    accept();
}

}  // namespace dravolt
