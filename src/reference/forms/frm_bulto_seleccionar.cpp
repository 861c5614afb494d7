#include "reference/forms/frm_bulto_seleccionar.h"

#include "base/mensajes.h"
#include "widgets/comboboxvtx.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/te_bultos.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace dravolt {

TfrmBultoSeleccionar::TfrmBultoSeleccionar(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBultoSeleccionar"));
    setWindowTitle(QStringLiteral("Seleccionar tipo de bulto"));
    bultos_desc = new TComboBoxVtx(this);
    bultos_desc->setObjectName(QStringLiteral("bultos_desc"));
    bultos_desc->SetSmart(false);
    bultos_cod = new TComboBoxVtx(this);
    bultos_cod->setObjectName(QStringLiteral("bultos_cod"));
    bultos_cod->SetSmart(false);
    ok = new QPushButton(QStringLiteral("Aceptar"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Nombre"), bultos_desc);
    campos->addRow(QStringLiteral("Codigo"), bultos_cod);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(ok);
    botones->addWidget(BitBtn2);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addLayout(botones);

    connect(bultos_cod, &QComboBox::activated, this, [this] { bultos_codChange(); });
    connect(bultos_desc, &QComboBox::activated, this, [this] { bultos_descChange(); });
    connect(ok, &QPushButton::clicked, this, [this] { okClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    sin_errores([&] {
        gl_bultos->cargo_combo_nombre(*bultos_desc);
        gl_bultos->cargo_combo_codigo(*bultos_cod);
    });
}

// The names carry their codes, so two types of one name are told apart.
void TfrmBultoSeleccionar::bultos_codChange()
{
    bultos_desc->setCurrentIndex(bultos_desc->findData(bultos_cod->currentText()));
}

void TfrmBultoSeleccionar::bultos_descChange()
{
    elijo_texto(bultos_cod, bultos_desc->GetClave());
}

void TfrmBultoSeleccionar::okClick()
{
    if (bultos_cod->currentIndex() < 0) {
        muestro_mensaje_error(QStringLiteral("Falta codigo"));
        bultos_cod->setFocus();
        return;
    }
    accept();
}

}  // namespace dravolt
