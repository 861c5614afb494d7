/*
 * One dialog edits two kinds of record: it holds a panel for accounts and a panel for
 * destinations, and shows one of them at a time. The caller picks the mode and sets alta, and to
 * change a record it first loads it into gl_origenes or gl_destinos and then calls CargoForm,
 * which copies it into the controls. Accepting runs valido_y_salvo, which checks trimmed copies of
 * the texts, writes them into the same global and saves. That global is shared with the list
 * window, so the record loaded there must still be the current one when the dialog saves.
 */
#include "office/forms/cuenta.h"

#include "base/mensajes.h"
#include "widgets/aviso_cambios.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/te_aduanas.h"
#include "parties/forms/utiles_partes.h"
#include "office/te_destinos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dravolt {

namespace {

// The customs offices of the destinations are those of this country.
constexpr int kPaisAduanas = 858;

}  // namespace

Tcuenta::Tcuenta(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("cuenta"));
    setWindowTitle(QStringLiteral("Cuenta de Correo"));

    auto* raiz = new QVBoxLayout(this);
    auto* comunes = new QFormLayout;
    // The edits hold no more than their columns: names 30 characters, the rest 100.
    nombre = nueva_edicion(this, "nombre", 30, false);
    casilla = nueva_edicion(this, "casilla", 100, false);
    comunes->addRow(QStringLiteral("&Nombre:"), nombre);
    comunes->addRow(QStringLiteral("&Casilla:"), casilla);
    raiz->addLayout(comunes);

    datos_origen = new QWidget(this);
    datos_origen->setObjectName(QStringLiteral("datos_origen"));
    auto* fo = new QFormLayout(datos_origen);
    fo->setContentsMargins(0, 0, 0, 0);
    servidor = nueva_edicion(datos_origen, "servidor", 100, false);
    usuario = nueva_edicion(datos_origen, "usuario", 100, false);
    pre = new QCheckBox(QStringLiteral("&Predeterminada"), datos_origen);
    pre->setObjectName(QStringLiteral("pre"));
    fo->addRow(QStringLiteral("&Servidor:"), servidor);
    fo->addRow(QStringLiteral("&Usuario:"), usuario);
    fo->addRow(QString(), pre);
    raiz->addWidget(datos_origen);

    datos_destino = new QWidget(this);
    datos_destino->setObjectName(QStringLiteral("datos_destino"));
    auto* fd = new QFormLayout(datos_destino);
    fd->setContentsMargins(0, 0, 0, 0);
    aduanas = nuevo_combo(datos_destino, "aduanas");
    fd->addRow(QStringLiteral("&Aduana:"), aduanas);
    raiz->addWidget(datos_destino);

    if (gl_aduanas)
        sin_errores([&] {
            lleno_combo(aduanas, [](ListaItems& l) { gl_aduanas->CargoCombo(l, kPaisAduanas); });
            ordeno_combo(aduanas);
            // Filling an empty combo makes its first item current. Going back to -1 leaves no
            // office chosen, which is what valido_y_salvo tests before it saves a destination.
            aduanas->setCurrentIndex(-1);
        });

    raiz->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("Aceptar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Enter stays with "Aceptar" even when the focus is on this button.
    BitBtn2->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    raiz->addLayout(botones);

    // One chain runs through both panels. Qt skips hidden controls, so in account mode Tab goes
    // from pre to BitBtn1, and in destination mode from casilla to aduanas.
    setTabOrder(nombre, casilla);
    setTabOrder(casilla, servidor);
    setTabOrder(servidor, usuario);
    setTabOrder(usuario, pre);
    setTabOrder(pre, aduanas);
    setTabOrder(aduanas, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // The mode is set before the height is taken: a hidden panel adds nothing to sizeHint, so the
    // dialog opens without an empty gap.
    modo_origen(true);
    resize(420, sizeHint().height());
    aviso = new AvisoCambios(this);
}

void Tcuenta::reject()
{
    // Escape and the window's close button arrive here as well as "Cancelar". A successful save
    // goes through accept() and is not asked about.
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

// Only the visibility and m_origen change. The hidden panel keeps its values, but they are neither
// checked nor saved. CargoForm and valido_y_salvo choose their global by m_origen, so the mode
// must be set before either runs.
void Tcuenta::modo_origen(bool origen)
{
    m_origen = origen;
    // The same dialog edits an account or a destination: its title says which.
    setWindowTitle(origen ? QStringLiteral("Cuenta de Correo") : QStringLiteral("Destino de Correo"));
    datos_origen->setVisible(origen);
    datos_destino->setVisible(!origen);
}

void Tcuenta::CargoForm()
{
    if (m_origen) {
        if (!gl_origenes)
            return;
        // Saving an account passes no earlier name, unlike salvo_como for a destination, so the
        // name stays as loaded. When adding, CargoForm is not called and both controls remain
        // enabled.
        nombre->setEnabled(false);
        pre->setEnabled(false);
        nombre->setText(gl_origenes->nombre);
        casilla->setText(gl_origenes->casilla);
        servidor->setText(gl_origenes->servidor);
        usuario->setText(gl_origenes->usuario);
        // Only 1 counts as the default mark. The box is disabled but still read when saving, so an
        // account loaded with 1 is written back with 1, and one with another value with 0.
        pre->setChecked(gl_origenes->def == 1);
        casilla->setFocus();
        // The same trimmed check is made when saving, so an address reported here has to be
        // corrected before the account can be saved. A blank one is not reported here; the save
        // asks for it.
        if (!gl_origenes->casilla.trimmed().isEmpty() && !casilla_valida(gl_origenes->casilla.trimmed()))
            muestro_mensaje_error(mensaje_casilla_guardada_invalida(gl_origenes->nombre, gl_origenes->casilla));
    } else {
        if (!gl_destinos)
            return;
        nombre->setText(gl_destinos->nombre);
        casilla->setText(gl_destinos->casilla);
        // Kept apart from the global because the save overwrites gl_destinos->nombre. If that save
        // fails and the user tries again, the row is still identified by the name it was loaded
        // with.
        m_nombre_original = gl_destinos->nombre;
        // A row stored before addresses were checked as they are now: said when it is opened.
        if (!gl_destinos->casilla.trimmed().isEmpty() && !casilla_valida(gl_destinos->casilla.trimmed()))
            muestro_mensaje_error(mensaje_casilla_guardada_invalida(gl_destinos->nombre, gl_destinos->casilla));
        const QString oficina = gl_aduanas ? gl_aduanas->doy_Nombre(gl_destinos->frontera) : QString();
        elijo_texto(aduanas, oficina);
    }
}

void Tcuenta::BitBtn1Click()
{
    if (valido_y_salvo())
        accept();
}

// Returns true only when the record was saved; a refusal, a failed lookup or a failed save leaves
// the dialog open with what was typed.
bool Tcuenta::valido_y_salvo()
{
    const QString n = nombre->text().trimmed();
    const QString c = casilla->text().trimmed();
    if (n.isEmpty())
        return rechazo(nombre, QStringLiteral("Debe digitar nombre de la cuenta"));
    if (c.isEmpty())
        return rechazo(casilla, QStringLiteral("Debe digitar Casilla de correo de la cuenta"));
    // The mailbox reaches mail programs' command lines and mail headers: only a plain address.
    if (!casilla_valida(c))
        return rechazo(casilla, QStringLiteral("Casilla de correo incorrecta"));

    if (m_origen) {
        if (servidor->text().trimmed().isEmpty())
            return rechazo(servidor, QStringLiteral("Debe indicar Servidor de Correo Saliente"));
        if (usuario->text().trimmed().isEmpty())
            return rechazo(usuario, QStringLiteral("Debe indicar Usuario"));
        bool existe = false;
        // The lookup is made only when adding, since a loaded account cannot change its name. A
        // lookup that fails stops the save instead of passing for "no such name".
        if (!sin_errores([&] { existe = alta && gl_origenes->existe(n); }))
            return false;
        if (existe)
            return rechazo(nombre, QStringLiteral("Ya existe casilla con ese nombre"));
        return guardo_registro(QStringLiteral("la cuenta de correo"), [&] {
            gl_origenes->nombre = n;
            gl_origenes->casilla = c;
            gl_origenes->servidor = servidor->text().trimmed();
            gl_origenes->usuario = usuario->text().trimmed();
            if (pre->isChecked()) {
                gl_origenes->def = 1;
                // The existing default marks are dealt with before this account is saved, so the
                // mark it writes comes last.
                gl_origenes->elimino_predeterminadas();
            } else {
                gl_origenes->def = 0;
            }
            gl_origenes->salvo();
        });
    }

    if (aduanas->currentIndex() < 0)
        return rechazo(nombre, QStringLiteral("Debe seleccionar Aduana"));
    // A changed destination keeps its own row; another destination's name is refused too.
    const bool otro_nombre = alta || n != m_nombre_original;
    // With "Sur" loaded, saving it as "Sur" makes no lookup, while "Norte" is looked up and
    // refused if another destination has it. When adding, the name is looked up whatever it is.
    bool existe = false;
    if (!sin_errores([&] { existe = otro_nombre && gl_destinos->existe(n); }))
        return false;
    if (existe)
        return rechazo(nombre, QStringLiteral("Ya existe una cuenta de correo con ese nombre"));
    return guardo_registro(QStringLiteral("el destino de correo"), [&] {
        gl_destinos->nombre = n;
        gl_destinos->casilla = c;
        // The combo gives a name and the record stores a code. The search uses the same country
        // that filled the combo, so an office of the same name elsewhere is not taken.
        gl_destinos->frontera =
            gl_aduanas ? gl_aduanas->Doy_Codigo_Por_Nombre_y_Pais(aduanas->currentText(), kPaisAduanas) : 0;
        // A changed row is saved by its loaded name: renaming "Sur" to "Norte" passes "Sur" here
        // while the record already says "Norte".
        if (alta)
            gl_destinos->salvo();
        else
            gl_destinos->salvo_como(m_nombre_original);
    });
}

}  // namespace dravolt
