#include "reference/forms/frm_aduanas.h"

#include "base/mensajes.h"
#include "widgets/aviso_cambios.h"
#include "widgets/comboboxvtx.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace dravolt {

Tfrm_Aduanas::Tfrm_Aduanas(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_Aduanas"));
    setWindowTitle(QStringLiteral("Alta de Aduanas"));
    cmbPais = new TComboBoxVtx(this);
    cmbPais->setObjectName(QStringLiteral("cmbPais"));
    cmbPais->SetSmart(false);
    edtCodigo = new QLineEdit(this);
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    edtCodigo->setMaxLength(aduanas::kCodigoDna);
    en_mayusculas(edtCodigo);
    edtNombre = new QLineEdit(this);
    edtNombre->setObjectName(QStringLiteral("edtNombre"));
    edtNombre->setMaxLength(aduanas::kNombre);
    en_mayusculas(edtNombre);
    BitBtn1 = new QPushButton(QStringLiteral("Ac&eptar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("C&ancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("País: "), cmbPais);
    campos->addRow(QStringLiteral("Codigo:"), edtCodigo);
    campos->addRow(QStringLiteral("Nombre:"), edtNombre);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addLayout(botones);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    if (gl_paises)
        gl_paises->cargo_combo_tipo_1(*cmbPais);
    aviso = new AvisoCambios(this);
}

void Tfrm_Aduanas::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

void Tfrm_Aduanas::Cargo_Form()
{
    elijo_codigo(cmbPais, gl_aduanas->Pais);
    cmbPais->setEnabled(false);
    edtCodigo->setText(gl_aduanas->Codigo_DNA);
    edtNombre->setText(gl_aduanas->Nombre);
}

void Tfrm_Aduanas::BitBtn1Click()
{
    // Every check runs; the last one that fails is the one reported.
    QString mensaje;
    QWidget* foco = nullptr;
    if (cmbPais->currentIndex() < 0) {
        mensaje = QStringLiteral("Seleccione un pais");
        foco = cmbPais;
    }
    if (edtCodigo->text().trimmed().isEmpty()) {
        mensaje = QStringLiteral("Ingrese un codigo");
        foco = edtCodigo;
    }
    if (edtNombre->text().trimmed().isEmpty()) {
        mensaje = QStringLiteral("Ingrese un Nombre");
        foco = edtNombre;
    }
    if (foco) {
        muestro_mensaje_error(mensaje);
        foco->setFocus();
        return;
    }
    gl_aduanas->Pais = codigo_elegido(cmbPais);
    // Leading and trailing blanks would let the same name in twice.
    const QString nombre = edtNombre->text().trimmed();
    bool existe = false;
    if (!sin_errores([&] { existe = gl_aduanas->existe_nombre(nombre, gl_aduanas->Pais, gl_aduanas->codigo); }))
        return;
    if (existe) {
        muestro_mensaje_error(QStringLiteral("Nombre de la Aduana ya existe para ese Pais"));
        edtNombre->setFocus();
        return;
    }
    gl_aduanas->Codigo_DNA = edtCodigo->text().trimmed();
    gl_aduanas->Nombre = nombre;
    if (!sin_errores([&] { gl_aduanas->salvo(); }))
        return;
    accept();
}

}  // namespace dravolt
