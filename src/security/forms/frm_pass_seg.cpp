/*
 * Asks for the old password once and the new one twice, and hands all three texts to TSecurity
 * together with the length limits read while the form is built. The verdict decides what happens
 * next: no failure closes the dialog as accepted, while a failure or a thrown error shows a
 * message and leaves it open for another try. Cancelling takes another path, through the question
 * about unsaved changes.
 */
#include "security/forms/frm_pass_seg.h"

#include "base/mensajes.h"
#include "widgets/aviso_cambios.h"
#include "security/forms/piezas_seguridad.h"
#include "security/securityvtx.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace dravolt {

Tseg_cambiar_clave::Tseg_cambiar_clave(TSecurity& seguridad, QWidget* parent) : QDialog(parent), m_seguridad(seguridad)
{
    setObjectName(QStringLiteral("seg_cambiar_clave"));
    setWindowTitle(QStringLiteral("Cambiar Clave del usuario"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    usuario = campo_seguridad(this, "usuario", false);
    usuario->setText(seguridad.User.Name);
    usuario->setReadOnly(true);
    usuario->setEnabled(false);
    pass_ant = campo_seguridad(this, "pass_ant", true);
    pass1 = campo_seguridad(this, "pass1", true);
    pass2 = campo_seguridad(this, "pass2", true);
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Usuario:"), usuario);
    f->addRow(QStringLiteral("Contraseña Anterior:"), pass_ant);
    f->addRow(QStringLiteral("Contraseña Nueva:"), pass1);
    f->addRow(QStringLiteral("Contraseña Nueva:"), pass2);

    auto* b = fila_botones(this, BitBtn1, "BitBtn1", QStringLiteral("Aceptar"), BitBtn2, "BitBtn2", QStringLiteral("Cancelar"));
    connect(BitBtn1, &QPushButton::clicked, this, &Tseg_cambiar_clave::BitBtn1Click);
    // The signal names QDialog::reject, but the method is virtual, so the click runs this class's
    // override and its question.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(f);
    todo->addLayout(b);

    setTabOrder(usuario, pass_ant);
    setTabOrder(pass_ant, pass1);
    setTabOrder(pass1, pass2);
    setTabOrder(pass2, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    pass_ant->setFocus();

    // The maximum goes first. Both are plain ints, so swapped arguments would compile unnoticed.
    seguridad.doy_largos_clave(largo_maximo, largo_minimo, seguridad.Sistema);
    // reject() uses aviso without a null test, so it must exist before the dialog can be closed.
    aviso = new AvisoCambios(this);
}

void Tseg_cambiar_clave::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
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
    // Only the name "pass_ant" focuses the old password; a failure naming another field goes to
    // pass1, the first of the two new entries.
    muestro_mensaje_error(fallo->mensaje);
    (fallo->campo == QLatin1String("pass_ant") ? pass_ant : pass1)->setFocus();
}

}  // namespace dravolt
