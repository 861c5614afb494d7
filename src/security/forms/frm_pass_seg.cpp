#include "security/forms/frm_pass_seg.h"

#include "common/mensajes.h"
#include "security/securityvtx.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace dravolt {

namespace {

QLineEdit* campo(QWidget* padre, const char* nombre)
{
    auto* e = new QLineEdit(padre);
    e->setObjectName(QString::fromLatin1(nombre));
    e->setEchoMode(QLineEdit::Password);
    return e;
}

}  // namespace

Tseg_cambiar_clave::Tseg_cambiar_clave(TSecurity& seguridad, QWidget* parent) : QDialog(parent), m_seguridad(seguridad)
{
    setObjectName(QStringLiteral("seg_cambiar_clave"));
    setWindowTitle(QStringLiteral("Cambiar Clave del usuario"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    usuario = new QLineEdit(this);
    usuario->setObjectName(QStringLiteral("usuario"));
    usuario->setText(seguridad.User.Name);
    usuario->setReadOnly(true);
    usuario->setEnabled(false);
    pass_ant = campo(this, "pass_ant");
    pass1 = campo(this, "pass1");
    pass2 = campo(this, "pass2");
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Usuario:"), usuario);
    f->addRow(QStringLiteral("Contraseña Anterior:"), pass_ant);
    f->addRow(QStringLiteral("Contraseña Nueva:"), pass1);
    f->addRow(QStringLiteral("Contraseña Nueva:"), pass2);

    BitBtn1 = new QPushButton(QStringLiteral("Aceptar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &Tseg_cambiar_clave::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(BitBtn1);
    b->addWidget(BitBtn2);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(f);
    todo->addLayout(b);

    setTabOrder(usuario, pass_ant);
    setTabOrder(pass_ant, pass1);
    setTabOrder(pass1, pass2);
    setTabOrder(pass2, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    pass_ant->setFocus();

    seguridad.doy_largos_clave(largo_maximo, largo_minimo, seguridad.Sistema);
}

void Tseg_cambiar_clave::BitBtn1Click()
{
    std::optional<TSecurity::FalloCambio> fallo;
    try {
        fallo = m_seguridad.verifico_cambio_clave(pass_ant->text(), pass1->text(), pass2->text(), largo_maximo, largo_minimo);
    } catch (const ErrorBase& e) {
        muestro_mensaje_error(e.texto());
        return;
    }
    if (!fallo) {
        accept();
        return;
    }
    muestro_mensaje_error(fallo->mensaje);
    (fallo->campo == QLatin1String("pass_ant") ? pass_ant : pass1)->setFocus();
}

}  // namespace dravolt
