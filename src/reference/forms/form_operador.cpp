#include "reference/forms/form_operador.h"

#include "base/mensajes.h"
#include "widgets/aviso_cambios.h"
#include "widgets/comboboxvtx.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_oea.h"
#include "reference/obj_paises.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace dravolt {

TformOperador::TformOperador(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("formOperador"));
    setWindowTitle(QStringLiteral("Operador Economico Autorizado"));
    paises = new TComboBoxVtx(this);
    paises->setObjectName(QStringLiteral("paises"));
    paises->SetSmart(false);
    Roles = new TComboBoxVtx(this);
    Roles->setObjectName(QStringLiteral("Roles"));
    Roles->SetSmart(false);
    idfiscal = new QLineEdit(this);
    idfiscal->setObjectName(QStringLiteral("idfiscal"));
    idfiscal->setMaxLength(TOperadoresEconomicosAutorizados::largo_idfiscal);
    OKBtn = new QPushButton(QStringLiteral("Aceptar"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancelar"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Pais:"), paises);
    campos->addRow(QStringLiteral("Rol:"), Roles);
    campos->addRow(QStringLiteral("Id. Fiscal:"), idfiscal);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(OKBtn);
    botones->addWidget(CancelBtn);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addLayout(botones);

    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    if (gl_paises)
        gl_paises->cargo_combo(*paises);
    if (gl_operador_economico_autorizado)
        gl_operador_economico_autorizado->cargo_combo(*Roles);
    aviso = new AvisoCambios(this);
}

void TformOperador::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

void TformOperador::cargo_form()
{
    if (!Op)
        return;
    elijo_codigo(paises, Op->Pais);
    Roles->setCurrentIndex(Roles->findData(Op->Rol));
    idfiscal->setText(Op->IdFiscal);
}

void TformOperador::OKBtnClick()
{
    if (paises->currentIndex() < 0) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar Pais"));
        paises->setFocus();
        return;
    }
    if (Roles->currentIndex() < 0) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar Rol"));
        Roles->setFocus();
        return;
    }
    // An identifier of blanks only would reach customs as an empty one.
    if (idfiscal->text().trimmed().isEmpty()) {
        muestro_mensaje_error(QStringLiteral("Debe indicar Identificador Fiscal del Operador"));
        idfiscal->setFocus();
        return;
    }
    if (Op) {
        Op->Pais = codigo_elegido(paises);
        Op->Rol = Roles->GetClave();
        Op->IdFiscal = idfiscal->text();
    }
    accept();
}

}  // namespace dravolt
