#include "reference/forms/frm_bulto.h"

#include "base/mensajes.h"
#include "widgets/aviso_cambios.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/te_bultos.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace dravolt {

TfrmBulto::TfrmBulto(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBulto"));
    setWindowTitle(QStringLiteral("Tipo de bulto"));
    auto edit = [this](const char* nombre, int largo) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nombre));
        e->setMaxLength(largo);
        return e;
    };
    txtCodigo = edit("txtCodigo", bultos::largo_codigo);
    txtNombre = edit("txtNombre", bultos::largo_nombre);
    en_mayusculas(txtNombre);
    txtExterno = edit("txtExterno", bultos::largo_cod_externo);
    txtAduana = edit("txtAduana", bultos::largo_cod_aduana);
    chkGranel = new QCheckBox(QStringLiteral("Granel"), this);
    chkGranel->setObjectName(QStringLiteral("chkGranel"));
    ok = new QPushButton(QStringLiteral("Aceptar"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Codigo"), txtCodigo);
    campos->addRow(QStringLiteral("Nombre"), txtNombre);
    campos->addRow(QStringLiteral("Cod. externo"), txtExterno);
    campos->addRow(QStringLiteral("Cod. aduana"), txtAduana);
    campos->addRow(QString(), chkGranel);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(ok);
    botones->addWidget(BitBtn2);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addLayout(botones);

    connect(ok, &QPushButton::clicked, this, [this] { okClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    aviso = new AvisoCambios(this);
}

void TfrmBulto::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

void TfrmBulto::cargo_form()
{
    txtCodigo->setText(gl_bultos->codigo);
    txtNombre->setText(gl_bultos->nombre);
    txtExterno->setText(gl_bultos->codExterno);
    txtAduana->setText(gl_bultos->codAduana);
    chkGranel->setChecked(gl_bultos->granel);
    txtCodigo->setEnabled(false);
}

void TfrmBulto::okClick()
{
    const QString codigo = txtCodigo->text().trimmed();
    if (codigo.isEmpty()) {
        muestro_mensaje_error(QStringLiteral("Falta codigo"));
        txtCodigo->setFocus();
        return;
    }
    gl_bultos->codigo = codigo;
    gl_bultos->nombre = txtNombre->text();
    gl_bultos->codExterno = txtExterno->text();
    gl_bultos->codAduana = txtAduana->text();
    gl_bultos->granel = chkGranel->isChecked();
    // A save the database refused (or a code already used) is reported, and the form stays open.
    const bool guardado = alta ? gl_bultos->alta() : gl_bultos->modificar();
    if (!guardado) {
        muestro_mensaje_error(gl_bultos->ultimo_error);
        (txtCodigo->isEnabled() ? txtCodigo : txtNombre)->setFocus();
        return;
    }
    accept();
}

}  // namespace dravolt
