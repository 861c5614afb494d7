/*
 * Asks for an administrator's name and password and records whether the security is to be on or
 * off. Both buttons follow the same path, which waits if the name has failed before, checks the
 * credentials and only then accepts with the choice in `activar`. The dialog itself stores
 * nothing; its opener reads the choice after acceptance.
 */
#include "security/forms/frm_act_seg.h"

#include "base/bitacora.h"
#include "base/mensajes.h"
#include "widgets/aviso_cambios.h"
#include "security/forms/piezas_seguridad.h"
#include "security/securityvtx.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace dravolt {

Tfrm_activar_seguridad::Tfrm_activar_seguridad(TSecurity& seguridad, QWidget* parent) : QDialog(parent), m_seguridad(seguridad)
{
    setObjectName(QStringLiteral("frm_activar_seguridad"));
    setWindowTitle(QStringLiteral("Activacion de la Seguridad del Sistema"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    usuario = campo_seguridad(this, "usuario", false);
    password = campo_seguridad(this, "password", true);
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Usuario:"), usuario);
    f->addRow(QStringLiteral("Contraseña:"), password);

    // Neither button cancels: both need valid credentials, and leaving without a choice goes
    // through reject.
    auto* b = fila_botones(this, BitBtn1, "BitBtn1", QStringLiteral("Activar"), BitBtn2, "BitBtn2", QStringLiteral("Desactivar"));
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_activar_seguridad::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tfrm_activar_seguridad::BitBtn2Click);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(f);
    todo->addLayout(b);
    usuario->setFocus();
    // Created last, when both fields already exist.
    aviso = new AvisoCambios(this);
}

void Tfrm_activar_seguridad::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

bool Tfrm_activar_seguridad::valido_administrador()
{
    return m_seguridad.valido_administrador(usuario->text(), password->text());
}

void Tfrm_activar_seguridad::elijo(bool valor)
{
    // After repeated failures of the name the check waits in sight, as the login does; giving
    // up the wait checks nothing and leaves the window as it is.
    bool valido = false;
    try {
        // The wait is in milliseconds, and zero or less goes straight to the check. It is asked
        // again at each click, for the name typed at that moment.
        const qint64 espera = m_seguridad.espera_administrador(usuario->text());
        if (espera > 0 && !m_seguridad.dialogos().espero_reintento(espera))
            return;
        valido = valido_administrador();
    } catch (const ErrorBase& e) {
        // The security database that secure_vtx names cannot be reached: nothing is written.
        qCWarning(lcGeneral).noquote() << "Seguridad:" << e.texto();
        muestro_mensaje_error(QString::fromLatin1(MSJ_NO_INICIALIZA));
        return;
    }
    if (!valido) {
        muestro_mensaje_error(QStringLiteral("Usuario/Password invalidos"));
        return;
    }
    // Set only after a valid check and before accept, because the opener reads it as soon as the
    // dialog returns. On the other paths it keeps its earlier value and the dialog stays open.
    activar = valor;
    aviso->olvido();
    accept();
}

void Tfrm_activar_seguridad::BitBtn1Click()
{
    elijo(true);
}

void Tfrm_activar_seguridad::BitBtn2Click()
{
    elijo(false);
}

}  // namespace dravolt
