/*
 * Edits the proxy settings kept in the user's registry. cargo_form reads the stored values into
 * the fields, and btnAceptarClick checks the port, writes the values back and accepts only when
 * every write succeeded. Cancelling goes through reject, which first asks the AvisoCambios object
 * whether the dialog may close. Both directions use the same key and value names, and the
 * authentication combo's index is itself the stored number.
 */
#include "widgets/frm_proxy.h"

#include "platform/registro.h"
#include "base/mensajes.h"
#include "network/peticion_http.h"
#include "widgets/aviso_cambios.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace dravolt {

namespace {

// Value names under CLAVE_PROXY, used for both reading and writing. Settings already stored are
// found by these exact spellings, so changing one would make its old value read as absent.
const QString kHost = QStringLiteral("HOST");
const QString kPuerto = QStringLiteral("PORT");
const QString kAutenticacion = QStringLiteral("AUTENTICATION");
const QString kUsuario = QStringLiteral("USER");
const QString kClave = QStringLiteral("PASS");

}  // namespace

TfrmProxy::TfrmProxy(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmProxy"));
    setWindowTitle(QStringLiteral("Configuracion Proxy"));

    txtHost = new QLineEdit(this);
    txtHost->setObjectName(QStringLiteral("txtHost"));
    txtUsuario = new QLineEdit(this);
    txtUsuario->setObjectName(QStringLiteral("txtUsuario"));
    txtContrasena = new QLineEdit(this);
    txtContrasena->setObjectName(QStringLiteral("txtContrasena"));
    txtContrasena->setEchoMode(QLineEdit::Password);
    txtPuerto = new QLineEdit(this);
    txtPuerto->setObjectName(QStringLiteral("txtPuerto"));
    // Enough for the highest port, 65535; the range itself is checked in btnAceptarClick, since
    // 99999 also fits.
    txtPuerto->setMaxLength(5);
    cboAutenticacion = new QComboBox(this);
    cboAutenticacion->setObjectName(QStringLiteral("cboAutenticacion"));
    // In the order of the stored numbers 0 to 3.
    cboAutenticacion->addItems({QStringLiteral("Sin autenticacion"), QStringLiteral("Basica"),
                                QStringLiteral("Digest"), QStringLiteral("NTLM")});
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Host"), txtHost);
    campos->addRow(QStringLiteral("Usuario"), txtUsuario);
    campos->addRow(QStringLiteral("Contraseña"), txtContrasena);
    campos->addRow(QStringLiteral("Puerto"), txtPuerto);
    campos->addRow(QStringLiteral("Autenticacion"), cboAutenticacion);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addLayout(botones);
    todo->setSizeConstraint(QLayout::SetFixedSize);     // a single border: not resizable

    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    // reject is virtual, so this connection runs the override below, and Cancel asks about unsaved
    // changes just as Escape does.
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    aviso = new AvisoCambios(this);
}

// Returning without calling the base keeps the dialog open. Accepting does not pass through here,
// so a successful save asks nothing.
void TfrmProxy::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

void TfrmProxy::showEvent(QShowEvent* evento)
{
    // Centres the dialog on its screen, leaving out taskbars and the like. For an area of
    // 1920x1080 at 0,0 and a dialog of 300x200, the centres are (959, 539) and (149, 99), so the
    // dialog moves to (810, 440).
    if (QScreen* pantalla = screen())
        move(pantalla->availableGeometry().center() - rect().center());
    QDialog::showEvent(evento);
}

void TfrmProxy::cargo_form()
{
    const Registro usuario(Colmena::Usuario);
    const QString clave = QLatin1String(CLAVE_PROXY);
    // A value stored with another type reads as empty or 0.
    txtHost->setText(usuario.leo_texto(clave, kHost).valor);
    const auto puerto = usuario.leo_entero(clave, kPuerto);
    // The stored 0 stands for "no port given" and is shown as an empty field, which
    // btnAceptarClick turns into 0 again.
    txtPuerto->setText(puerto.leido() && puerto.valor > 0 ? QString::number(puerto.valor) : QString());
    const int autenticacion = usuario.leo_entero(clave, kAutenticacion).valor;
    // A stored number outside the list, such as 7 or -1, selects the first entry instead of
    // leaving the combo without a choice.
    cboAutenticacion->setCurrentIndex(autenticacion >= 0 && autenticacion < cboAutenticacion->count() ? autenticacion : 0);
    txtUsuario->setText(usuario.leo_texto(clave, kUsuario).valor);
    txtContrasena->setText(usuario.leo_texto(clave, kClave).valor);
}

void TfrmProxy::btnAceptarClick()
{
    int puerto = 0;     // the default port of the proxy's scheme
    const QString texto_puerto = txtPuerto->text().trimmed();
    // An empty or blank field skips the check and keeps 0. " 8080 " is trimmed and becomes 8080,
    // while "80a" fails the conversion and "70000" converts but fails the range.
    if (!texto_puerto.isEmpty()) {
        bool ok = false;
        puerto = texto_puerto.toInt(&ok);
        if (!ok || puerto < 1 || puerto > 65535) {
            muestro_mensaje_error(QStringLiteral("El puerto del proxy debe ser un número de 1 a 65535"));
            txtPuerto->setFocus();
            return;
        }
    }
    Registro usuario(Colmena::Usuario);
    const QString clave = QLatin1String(CLAVE_PROXY);
    // The && chain stops at the first failed write, so no later write runs before the reason for
    // the failure is read. The host is trimmed; user and password are stored exactly as typed.
    // qMax turns the index -1 of an empty selection into 0.
    const bool grabado = usuario.grabo_texto(clave, kHost, txtHost->text().trimmed())
                         && usuario.grabo_entero(clave, kPuerto, puerto)
                         && usuario.grabo_entero(clave, kAutenticacion, qMax(0, cboAutenticacion->currentIndex()))
                         && usuario.grabo_texto(clave, kUsuario, txtUsuario->text())
                         && usuario.grabo_texto(clave, kClave, txtContrasena->text());
    if (!grabado) {
        muestro_mensaje_error(QStringLiteral("No se pudo guardar la configuración del proxy: ")
                              + motivo_ultimo_fallo_registro());
        // Leaves the dialog open with the fields untouched, so the user can try again or cancel.
        return;
    }
    accept();
}

}  // namespace dravolt
