/*
 * Connects the user security with the Qt user interface. Small modal dialogs collect the login,
 * the wait after failures and the administrator's password, and the bridge class runs them and
 * turns their outcome into plain return values. The same bridge adds entries to the main window's
 * menu and answers the questions the rules raise about live objects: which window they belong to,
 * how a boolean property is read and written, and how list items are greyed. The main window and
 * the menu are held through guarded pointers, so their destruction is noticed as a null.
 */
#include "security/forms/dialogos_seguridad.h"

#include "base/mensajes.h"
#include "security/forms/frm_act_seg.h"
#include "security/forms/frm_pass_seg.h"
#include "security/forms/piezas_seguridad.h"
#include "security/forms/seg_administracion.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

namespace dravolt {

namespace {

// Tries the theme names in order and returns the first icon found. With none of them in the theme
// the icon is null, its pixmap is empty and the login shows no picture.
QIcon icono_candado()
{
    for (const char* nombre : {"system-lock-screen", "changes-prevent", "dialog-password"}) {
        const QIcon i = QIcon::fromTheme(QString::fromLatin1(nombre));
        if (!i.isNull())
            return i;
    }
    return QIcon();
}

}  // namespace

TLogin::TLogin(const QString& titulo, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Login"));
    setWindowTitle(titulo);
    // The fixed-size hint is joined to the flags the dialog already has, and the help button is
    // then masked out of the result.
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    setMinimumSize(282, 140);

    auto* candado = new QLabel(this);
    candado->setObjectName(QStringLiteral("candado"));
    candado->setPixmap(icono_candado().pixmap(48, 48));
    candado->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    usuario = campo_seguridad(this, "usuario", false);
    usuario->setMaxLength(50);
    clave = campo_seguridad(this, "clave", true);
    auto* formulario = new QFormLayout;
    formulario->addRow(QStringLiteral("Usuario"), usuario);
    formulario->addRow(QStringLiteral("Contraseña"), clave);

    auto* botones = fila_botones(this, Aceptar, "Aceptar", QStringLiteral("Aceptar"), Cancelar, "Cancelar", QStringLiteral("Cancelar"));
    connect(Aceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* derecha = new QVBoxLayout;
    derecha->addLayout(formulario);
    derecha->addLayout(botones);
    auto* todo = new QHBoxLayout(this);
    todo->addWidget(candado);
    todo->addLayout(derecha, 1);

    // The password is what is typed most: it comes first, after the user's name when none is
    // known yet (see showEvent).
    setTabOrder(clave, Aceptar);
    setTabOrder(Aceptar, Cancelar);
    // Puts the user's name after both buttons in the Tab order, so that Tab from the password goes
    // straight to "Aceptar".
    setTabOrder(Cancelar, usuario);
    clave->setFocus();
}

// The opener fills the fields after construction, so whether a name is known can be judged only
// when the dialog is shown. A name of blanks alone counts as unknown.
void TLogin::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (usuario->text().trimmed().isEmpty())
        usuario->setFocus();
}

// The time starts to count here, at construction, and not when the dialog is run. A deadline is
// kept instead of a count of ticks, so late or lost ticks do not lengthen the wait.
TEsperaIngreso::TEsperaIngreso(qint64 milisegundos, QWidget* parent) : QDialog(parent), m_fin(milisegundos)
{
    setObjectName(QStringLiteral("EsperaIngreso"));
    setWindowTitle(QStringLiteral("Ingrese Usuario y Contraseña"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    aviso = new QLabel(this);
    aviso->setObjectName(QStringLiteral("aviso"));
    Cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    connect(Cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(Cancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(aviso);
    todo->addLayout(botones);
    m_tic = new QTimer(this);
    m_tic->setInterval(200);
    connect(m_tic, &QTimer::timeout, this, &TEsperaIngreso::actualizo);
    m_tic->start();
    // Fills the text at once instead of leaving the label empty until the first tick, and also
    // handles a wait of zero.
    actualizo();
    Cancelar->setFocus();
}

void TEsperaIngreso::actualizo()
{
    const qint64 resta = m_fin.remainingTime();
    if (resta <= 0) {
        // Stopped before the closing is queued, so that further ticks do not queue it again.
        m_tic->stop();
        // Closed from the event loop, also when the time was up before the dialog ran.
        QTimer::singleShot(0, this, &QDialog::accept);
        return;
    }
    // Milliseconds are rounded up to whole seconds: 1001 left gives 2, and 1000 or 1 left gives 1.
    // The text therefore does not reach 0 while time remains.
    aviso->setText(QStringLiteral("Hubo varios intentos fallidos con este usuario.\n"
                                  "Podrá volver a intentar en %1 segundos.")
                       .arg((resta + 999) / 1000));
}

TClaveAdministrador::TClaveAdministrador(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ClaveAdministrador"));
    setWindowTitle(QStringLiteral("Contraseña del Administrador"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    clave = campo_seguridad(this, "clave", true);
    confirmacion = campo_seguridad(this, "confirmacion", true);
    auto* formulario = new QFormLayout;
    formulario->addRow(QStringLiteral("Contraseña:"), clave);
    formulario->addRow(QStringLiteral("Confirmación:"), confirmacion);
    auto* botones = fila_botones(this, Aceptar, "Aceptar", QStringLiteral("Aceptar"), Cancelar, "Cancelar", QStringLiteral("Cancelar"));
    connect(Aceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(new QLabel(QStringLiteral("Ingrese la contraseña del usuario admin de la seguridad"), this));
    todo->addLayout(formulario);
    todo->addLayout(botones);
    clave->setFocus();
}

// "Aceptar" is connected to QDialog::accept, which is virtual, so the click arrives here and the
// dialog closes as accepted only after both checks. The texts are compared exactly, with case and
// blanks counting. A refusal keeps what was typed and returns to the first field.
void TClaveAdministrador::accept()
{
    if (clave->text().isEmpty()) {
        muestro_mensaje_error(QStringLiteral("Debe ingresar la contraseña del administrador"));
        clave->setFocus();
        return;
    }
    if (clave->text() != confirmacion->text()) {
        muestro_mensaje_error(QStringLiteral("La contraseña no se confirmo correctamente. Asegurese que la Contraseña y la "
                                             "confirmacion sean identicas"));
        clave->setFocus();
        return;
    }
    QDialog::accept();
}

// The window may be null or be destroyed later. The dialogs then open without a parent, and
// agrego_entrada_menu answers false.
DialogosSeguridadQt::DialogosSeguridadQt(QMainWindow* principal) : m_principal(principal) {}

// Both strings go in and come out: they prefill the fields and are overwritten with what was typed
// even when the dialog is cancelled. The caller must look at the result before using them.
bool DialogosSeguridadQt::pido_login(const QString& titulo, QString& usuario, QString& clave)
{
    TLogin d(titulo, m_principal);
    d.usuario->setText(usuario);
    d.clave->setText(clave);
    const bool ok = d.exec() == QDialog::Accepted;
    usuario = d.usuario->text();
    clave = d.clave->text();
    // Emptied only after the text was copied to the caller's string.
    d.clave->clear();
    return ok;
}

// True when the time ran out and a new attempt may follow, false when the user gave up waiting.
bool DialogosSeguridadQt::espero_reintento(qint64 milisegundos)
{
    TEsperaIngreso d(milisegundos, m_principal);
    return d.exec() == QDialog::Accepted;
}

// No value means cancelled. A returned password is not empty, because TClaveAdministrador::accept
// refuses an empty one.
std::optional<QString> DialogosSeguridadQt::pido_clave_administrador()
{
    TClaveAdministrador d(m_principal);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    const QString clave = d.clave->text();
    d.clave->clear();
    d.confirmacion->clear();
    return clave;
}

// `nueva` is written only when the change was accepted; otherwise it keeps the caller's value.
bool DialogosSeguridadQt::pido_cambio_clave(TSecurity& seguridad, QString& nueva)
{
    Tseg_cambiar_clave d(seguridad, m_principal);
    if (d.exec() != QDialog::Accepted)
        return false;
    nueva = d.pass1->text();
    return true;
}

// There are three outcomes: no value when the dialog was left without a decision, true to activate
// and false to deactivate. A caller must not take "no value" for false.
std::optional<bool> DialogosSeguridadQt::pido_activacion(TSecurity& seguridad)
{
    Tfrm_activar_seguridad d(seguridad, m_principal);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return d.activar;
}

void DialogosSeguridadQt::administro_seguridad(TSecurity& seguridad)
{
    // The qualified name reaches the namespace function with two parameters; the bare name would
    // find this member, which takes only one.
    dravolt::administro_seguridad(seguridad, m_principal);
}

bool DialogosSeguridadQt::agrego_entrada_menu(const QString& nombre, const QString& texto, bool habilitada,
                                              std::function<void()> accion)
{
    if (!m_principal)
        return false;
    QMenuBar* barra = m_principal->menuBar();
    if (!barra)
        return false;
    // The menu is made with the first entry and shared by the later ones, which follow in the
    // order of the calls. If the bar is destroyed, its menu goes with it, the guarded pointer
    // turns null and the next call builds a new one.
    if (!m_menu) {
        m_menu = new QMenu(QStringLiteral("Seguridad"), barra);
        m_menu->setObjectName(QStringLiteral("Seguridad"));
        barra->addMenu(m_menu);
    }
    QAction* a = m_menu->addAction(texto);
    a->setObjectName(nombre);
    a->setEnabled(habilitada);
    // The action is also the context of the connection, so the stored function lives as long as
    // the menu entry. Whatever it captures must remain valid for that time.
    QObject::connect(a, &QAction::triggered, a, [accion = std::move(accion)] { accion(); });
    return true;
}

// A modal widget goes first, since it is the one that takes the input while it is open. The result
// is null when neither a modal nor an active window of the application exists.
QObject* DialogosSeguridadQt::ventana_activa()
{
    if (QWidget* m = QApplication::activeModalWidget())
        return m;
    return QApplication::activeWindow();
}

// The result tells whether the component is a kind handled here, a tree or a list, and not whether
// an item matched. All items with the text are painted, ignoring case; a tree item is matched by
// its first column but coloured across the columns. Only the colour changes, so a grey item keeps
// its flags.
bool DialogosSeguridadQt::griso_items(QObject* componente, const QString& texto, bool gris)
{
    const QString buscado = texto.toUpper();
    // An empty brush removes the item's own colour and lets the view draw its normal one again.
    const QBrush pincel = gris ? QBrush(QApplication::palette().color(QPalette::Disabled, QPalette::Text)) : QBrush();
    if (auto* arbol = qobject_cast<QTreeWidget*>(componente)) {
        for (QTreeWidgetItemIterator it(arbol); *it; ++it)
            if ((*it)->text(0).toUpper() == buscado)
                for (int c = 0; c < qMax(1, arbol->columnCount()); ++c)
                    if ((*it)->foreground(c) != pincel)
                        (*it)->setForeground(c, pincel);
        return true;
    }
    if (auto* lista = qobject_cast<QListWidget*>(componente)) {
        for (int i = 0; i < lista->count(); ++i)
            if (lista->item(i)->text().toUpper() == buscado && lista->item(i)->foreground() != pincel)
                lista->item(i)->setForeground(pincel);
        return true;
    }
    return false;
}

bool DialogosSeguridadQt::puedo_habilitar(QObject* componente)
{
    // Only actions are put to the host's function. Other objects, and every object while no
    // function is set, may be enabled.
    if (!accion_con_trabajo || !qobject_cast<QAction*>(componente))
        return true;
    return accion_con_trabajo(componente);
}

// Gives a direct getter and setter for a known boolean property, and an empty pair for the others.
// For example, "enabled" of a push button is declared by QWidget and takes the first case, while
// its "checked" is declared by QAbstractButton. The static casts rely on the pair being used with
// an object of the class that declares the property.
DialogosSeguridad::AccesoBool DialogosSeguridadQt::acceso_bool(const QMetaProperty& propiedad)
{
    // Only a property of the class that declares it: a subclass that declares the same name
    // again has its own, reached through its meta-object.
    const QMetaObject* clase = propiedad.enclosingMetaObject();
    const auto es = [&](const QMetaObject& c, const char* nombre) {
        return clase == &c && qstrcmp(propiedad.name(), nombre) == 0;
    };
    if (es(QWidget::staticMetaObject, "enabled"))
        return {[](QObject* o) { return static_cast<QWidget*>(o)->isEnabled(); },
                [](QObject* o, bool v) { static_cast<QWidget*>(o)->setEnabled(v); }};
    // isVisible also depends on the ancestors: a widget set visible inside a hidden window still
    // reads false, so the value read may differ from the one last set.
    if (es(QWidget::staticMetaObject, "visible"))
        return {[](QObject* o) { return static_cast<QWidget*>(o)->isVisible(); },
                [](QObject* o, bool v) { static_cast<QWidget*>(o)->setVisible(v); }};
    if (es(QAction::staticMetaObject, "enabled"))
        return {[](QObject* o) { return static_cast<QAction*>(o)->isEnabled(); },
                [](QObject* o, bool v) { static_cast<QAction*>(o)->setEnabled(v); }};
    if (es(QAction::staticMetaObject, "visible"))
        return {[](QObject* o) { return static_cast<QAction*>(o)->isVisible(); },
                [](QObject* o, bool v) { static_cast<QAction*>(o)->setVisible(v); }};
    if (es(QAction::staticMetaObject, "checked"))
        return {[](QObject* o) { return static_cast<QAction*>(o)->isChecked(); },
                [](QObject* o, bool v) { static_cast<QAction*>(o)->setChecked(v); }};
    if (es(QAbstractButton::staticMetaObject, "checked"))
        return {[](QObject* o) { return static_cast<QAbstractButton*>(o)->isChecked(); },
                [](QObject* o, bool v) { static_cast<QAbstractButton*>(o)->setChecked(v); }};
    if (es(QLineEdit::staticMetaObject, "readOnly"))
        return {[](QObject* o) { return static_cast<QLineEdit*>(o)->isReadOnly(); },
                [](QObject* o, bool v) { static_cast<QLineEdit*>(o)->setReadOnly(v); }};
    if (es(QPlainTextEdit::staticMetaObject, "readOnly"))
        return {[](QObject* o) { return static_cast<QPlainTextEdit*>(o)->isReadOnly(); },
                [](QObject* o, bool v) { static_cast<QPlainTextEdit*>(o)->setReadOnly(v); }};
    if (es(QTextEdit::staticMetaObject, "readOnly"))
        return {[](QObject* o) { return static_cast<QTextEdit*>(o)->isReadOnly(); },
                [](QObject* o, bool v) { static_cast<QTextEdit*>(o)->setReadOnly(v); }};
    return {};
}

bool DialogosSeguridadQt::es_otra_ventana(QObject* hijo)
{
    // Dialogs and windows; a menu or a floating tool window is still part of its window.
    const auto* w = qobject_cast<QWidget*>(hijo);
    // A null or an object that is not a widget gives false. The type is compared exactly, because
    // popups and tool windows are also windows for isWindow.
    return w && (w->windowType() == Qt::Dialog || w->windowType() == Qt::Window) && w->isWindow();
}

// With this attribute Qt sends the window hover events as the pointer enters, moves over or leaves
// it. Child widgets, other objects and null are passed over, and a window already prepared is not
// set again.
void DialogosSeguridadQt::preparo_ventana(QObject* objeto)
{
    if (auto* w = qobject_cast<QWidget*>(objeto); w && w->isWindow() && !w->testAttribute(Qt::WA_Hover))
        w->setAttribute(Qt::WA_Hover);
}

QObject* DialogosSeguridadQt::formulario_de(QObject* componente)
{
    if (auto* w = qobject_cast<QWidget*>(componente))
        return w->window();
    // An action belongs to the main window when the window is its parent or grandparent. The null
    // checks come first because two null pointers would compare equal. An entry made by
    // agrego_entrada_menu lies one level deeper (action, menu, bar, window), so the base class
    // answers for it.
    if (auto* a = qobject_cast<QAction*>(componente); a && m_principal && a->parent()
        && (a->parent() == m_principal || a->parent()->parent() == m_principal))
        return m_principal;
    return DialogosSeguridad::formulario_de(componente);
}

void DialogosSeguridadQt::beep()
{
    QApplication::beep();
}

}  // namespace dravolt
