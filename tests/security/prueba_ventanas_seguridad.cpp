// The security's windows offscreen: the rules written into a real form and into the main
// window's actions, the login dialog with its three attempts, the re-login after inactivity.

#include "app/forms/acciones_seguridad.h"
#include "app/forms/principal.h"
#include "security/claves.h"
#include "security/forms/dialogos_seguridad.h"
#include "security/forms/frm_act_seg.h"
#include "security/forms/frm_pass_seg.h"
#include "seguridad_prueba.h"
#include "support/espera_prueba.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// A form with one control of each kind the rules meet.
struct FormPrueba : QDialog {
    // Each child gets an object name because the rules find their component by it. The form is the
    // parent or ancestor of all the controls, so Qt deletes them with it.
    FormPrueba()
    {
        setObjectName(QStringLiteral("frmPrueba"));
        auto hijo = [this](QWidget* w, const char* nombre) {
            w->setObjectName(QString::fromLatin1(nombre));
            return w;
        };
        boton = static_cast<QPushButton*>(hijo(new QPushButton(QStringLiteral("Guardar"), this), "boton1"));
        edit = static_cast<QLineEdit*>(hijo(new QLineEdit(this), "edit"));
        check = static_cast<QCheckBox*>(hijo(new QCheckBox(this), "check"));
        grupo = static_cast<QGroupBox*>(hijo(new QGroupBox(QStringLiteral("G"), this), "grupo"));
        etiqueta = static_cast<QLabel*>(hijo(new QLabel(QStringLiteral("L"), this), "etiqueta"));
        // The frame stands between the form and this button, so a search of the form's direct
        // children alone would miss "interno".
        auto* marco = hijo(new QFrame(this), "marco");
        interno = static_cast<QPushButton*>(hijo(new QPushButton(marco), "interno"));
        numero = static_cast<QSpinBox*>(hijo(new QSpinBox(this), "numero"));
        // QSpinBox clamps what it is given to its range, so the numbers the rules write, 31 at the
        // most, must lie inside it to be read back unchanged.
        numero->setRange(0, 1000);
        lista = static_cast<QListWidget*>(hijo(new QListWidget(this), "lista"));
        // The first and third items differ only in case, so a rule naming "UNO" has to grey rows 0
        // and 2 and leave row 1 alone.
        lista->addItems({QStringLiteral("Uno"), QStringLiteral("Dos"), QStringLiteral("uno")});
        arbol = static_cast<QTreeWidget*>(hijo(new QTreeWidget(this), "arbol"));
        // The leaf hangs from a top-level item, so a rule naming it is met only if the search goes
        // down the tree.
        auto* raiz = new QTreeWidgetItem(arbol, {QStringLiteral("Raiz")});
        new QTreeWidgetItem(raiz, {QStringLiteral("Hoja")});
    }
    QPushButton* boton;
    QLineEdit* edit;
    QCheckBox* check;
    QGroupBox* grupo;
    QLabel* etiqueta;
    QPushButton* interno;
    QSpinBox* numero;
    QListWidget* lista;
    QTreeWidget* arbol;
};

// Counts how often a widget's enabled state changed.
struct CuentoCambios : QObject {
    int cambios = 0;
    // Qt sends EnabledChange only when the state really changes, so writing the same value again
    // is not counted. Returning false lets the event go on to the widget.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::EnabledChange)
            ++cambios;
        return false;
    }
};

// One rule as text: the property of a form's component takes `si` while the task is active and
// `no` while it is not.
struct Regla { const char* form; const char* comp; const char* prop; const char* si; const char* no; int tarea; };

// Fills the security's lists in memory, so the tests that use it need no database. Each rule hangs
// from exactly one task; a task number missing from `tareas` stays unloaded, which is a case of
// its own for the rules. Repeated calls of addForm with one name must reach the same form, since
// later tests index its Components in the order given here.
void cargo_reglas(TSecurity& s, std::initializer_list<Regla> reglas, std::initializer_list<std::pair<int, bool>> tareas)
{
    int id = 0;
    for (const Regla& r : reglas) {
        // The identifiers run from 1 in each call, so a test that adds a rule afterwards must pick
        // one beyond them, such as 99.
        TFormComponent& c = s.Forms.addForm(QString::fromLatin1(r.form)).Components.addComponentId(++id);
        c.ComponentName = QString::fromLatin1(r.comp);
        c.Propiedad = QString::fromLatin1(r.prop);
        c.Valor_SI = QString::fromUtf8(r.si);
        c.Valor_NO = QString::fromUtf8(r.no);
        c.addTarea(r.tarea, 0, true);
    }
    for (auto [t, a] : tareas) {
        TTarea& x = s.Tareas.addTarea(t);
        x.activa = a;
    }
    // Tests that load rules this way do not run Inicializar, so both flags are set by hand once
    // the lists are full.
    s.Seguridad_activa = true;
    s.Active = true;
}

// Answers each modal dialog as it opens, in order; a step returns false to wait for the next tick.
struct Respondedor {
    std::vector<std::function<bool(QWidget*)>> pasos;
    size_t hechos = 0;
    QTimer timer;
    // A modal dialog holds up the code that opened it, but its own event loop still runs this
    // timer, so the answers come from inside that wait. The object must therefore exist before the
    // call that opens the dialog.
    Respondedor()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* m = QApplication::activeModalWidget();
            // The bound check keeps the timer idle once the steps are used up. Steps appended
            // later are taken up at a following tick, because `hechos` keeps its place; it moves
            // on only after a step returns true.
            if (m && hechos < pasos.size() && pasos[hechos](m))
                ++hechos;
        });
        timer.start();
    }
};

// Builds a step that fills in the login and sends it. Any other modal window gives false, so it
// does not use up the step. The strings are captured by copy because the step runs after the
// arguments are gone.
std::function<bool(QWidget*)> login(const QString& usuario, const QString& clave)
{
    return [=](QWidget* w) {
        auto* d = qobject_cast<TLogin*>(w);
        if (!d)
            return false;
        d->usuario->setText(usuario);
        d->clave->setText(clave);
        QTest::keyClick(d->clave, Qt::Key_Return);     // "Aceptar" is the default button
        return true;
    };
}

// Builds a step that leaves the login by Escape, which QDialog takes as a rejection. As with
// `login`, another kind of window leaves the step pending.
std::function<bool(QWidget*)> cancelo_login()
{
    return [](QWidget* w) {
        auto* d = qobject_cast<TLogin*>(w);
        if (!d)
            return false;
        QTest::keyClick(d, Qt::Key_Escape);
        return true;
    };
}

class VentanasSeguridad : public PruebaSeguridad {};
INSTANCIO_MOTORES(VentanasSeguridad);

}  // namespace

TEST(Aplicador, EscribeLasReglasEnUnFormularioReal)
{
    FormPrueba f;
    DialogosSeguridadQt ui(nullptr);
    TSecurity s(nullptr, ui);
    // Task 1 is off and task 2 on, so the rules of task 1 write their last value and those of task
    // 2 the one before it. Names and properties come in mixed case to show that case does not
    // matter. The rules for a missing component and for "COLOR" must not stop the others from
    // being applied.
    cargo_reglas(s,
                 {{"FRMPRUEBA", "BOTON1", "ENABLED", "1", "0", 1},
                  {"frmPrueba", "edit", "READONLY", "0", "1", 1},
                  {"frmPrueba", "check", "VISIBLE", "TRUE", "false", 2},
                  {"frmPrueba", "grupo", "CAPTION", "Con permiso", "Sin permiso", 1},
                  {"frmPrueba", "etiqueta", "Caption", "Sí «ñ» 😀", "No", 2},
                  {"frmPrueba", "interno", "enabled", "1", "0", 1},
                  {"frmPrueba", "numero", "VALUE", "$1F", "0x10", 2},
                  {"frmPrueba", "lista", "TLISTITEM", "UNO", "", 1},
                  {"frmPrueba", "arbol", "tlistitem", "hoja", "", 1},
                  {"frmPrueba", "no_existe", "ENABLED", "1", "0", 1},
                  {"frmPrueba", "boton1", "COLOR", "abc", "abc", 1},
                  {"frmPrueba", "boton1", "TEXT", "abc", "abc", 99}},
                 {{1, false}, {2, true}});
    // isVisible() is true only when the window itself is shown too, so the check box could not be
    // tested on a hidden form.
    f.show();
    s.aplico_reglas(&f);
    EXPECT_FALSE(f.boton->isEnabled());
    EXPECT_TRUE(f.edit->isReadOnly());
    EXPECT_TRUE(f.check->isVisible()) << "TRUE reads as on for a bool property";
    EXPECT_EQ(f.grupo->title(), QStringLiteral("Sin permiso"));
    EXPECT_EQ(f.etiqueta->text(), QStringLiteral("Sí «ñ» 😀"));
    EXPECT_FALSE(f.interno->isEnabled()) << "a control inside another is found";
    // Task 2 is on, so "$1F" applies: 1 * 16 + 15 = 31. Once the task goes off, "0x10" gives 16,
    // so both ways of writing hexadecimal are covered.
    EXPECT_EQ(f.numero->value(), 31);
    // Greying is expected to use the palette's text colour for disabled controls. An item no rule
    // touches keeps the default brush, and a greyed one must return to it when its task comes on.
    const QColor gris = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    EXPECT_EQ(f.lista->item(0)->foreground().color(), gris);
    EXPECT_EQ(f.lista->item(2)->foreground().color(), gris);
    EXPECT_EQ(f.lista->item(1)->foreground(), QBrush());
    EXPECT_TRUE(f.lista->item(0)->flags() & Qt::ItemIsSelectable) << "greyed items stay selectable";
    EXPECT_EQ(f.arbol->topLevelItem(0)->child(0)->foreground(0).color(), gris);
    EXPECT_EQ(f.boton->text(), QStringLiteral("abc")) << "a task that is not loaded leaves its rule on";

    // Writing only what differs: a second application changes nothing.
    CuentoCambios cuenta;
    // The filter goes in after the first application, so the count starts from a settled state: 0
    // after repeating it, then exactly 1 when task 1 comes on and the button goes from disabled to
    // enabled.
    f.boton->installEventFilter(&cuenta);
    s.aplico_reglas(&f);
    EXPECT_EQ(cuenta.cambios, 0);
    // The task comes on: the rules follow.
    s.Tareas.GetTarea(1)->activa = true;
    s.Tareas.GetTarea(2)->activa = false;
    s.aplico_reglas(&f);
    EXPECT_TRUE(f.boton->isEnabled());
    EXPECT_FALSE(f.check->isVisible()) << "false (any case) reads as off";
    EXPECT_EQ(f.numero->value(), 16);
    EXPECT_EQ(f.lista->item(0)->foreground(), QBrush());
    EXPECT_EQ(cuenta.cambios, 1);
}

// Edits rules and tasks through references between applications. Nothing announces the edits, so
// anything the applier keeps from one run to the next has to be checked against the current lists.
TEST(Aplicador, LasReglasYTareasCambiadasEntreAplicacionesSeSiguen)
{
    FormPrueba f;
    DialogosSeguridadQt ui(nullptr);
    TSecurity s(nullptr, ui);
    cargo_reglas(s,
                 {{"frmPrueba", "boton1", "ENABLED", "1", "0", 1}, {"frmPrueba", "etiqueta", "CAPTION", "Sí", "No", 1},
                  {"frmPrueba", "numero", "VALUE", "5", "7", 1}},
                 {{1, false}});
    s.aplico_reglas(&f);
    ASSERT_FALSE(f.boton->isEnabled());
    ASSERT_EQ(f.etiqueta->text(), QStringLiteral("No"));
    ASSERT_EQ(f.numero->value(), 7);
    // A rule's values, property and component changed in place after an application.
    TFormComponents& reglas = s.Forms.GetForm(QStringLiteral("frmPrueba"))->Components;
    reglas[1].Valor_NO = QStringLiteral("Otra");
    reglas[2].Valor_NO = QStringLiteral("9");
    reglas[0].ComponentName = QStringLiteral("interno");
    s.aplico_reglas(&f);
    EXPECT_EQ(f.etiqueta->text(), QStringLiteral("Otra"));
    EXPECT_EQ(f.numero->value(), 9);
    EXPECT_FALSE(f.interno->isEnabled()) << "the rule now names another component";
    reglas[2].Propiedad = QStringLiteral("ENABLED");
    reglas[2].Valor_NO = QStringLiteral("0");
    s.aplico_reglas(&f);
    EXPECT_FALSE(f.numero->isEnabled()) << "the rule now names another property";
    // A rule moved to another property no longer writes the earlier one, and what it wrote there
    // stays: the number is still 9 while the control is now disabled.
    EXPECT_EQ(f.numero->value(), 9);
    // The loaded tasks replaced (as a new load does): the rules follow the new ones.
    s.Tareas.clear();
    s.Tareas.addTarea(1).activa = true;
    s.aplico_reglas(&f);
    EXPECT_TRUE(f.interno->isEnabled());
    EXPECT_EQ(f.etiqueta->text(), QStringLiteral("Sí"));
    EXPECT_TRUE(f.numero->isEnabled());
    // A rule's task changed to one not loaded: the rule is on.
    s.Tareas.GetTarea(1)->activa = false;
    // Task 77 is not loaded, so the label's rule takes its "on" value although task 1 is off. The
    // rule for "interno" still follows task 1 and disables it in the same run.
    reglas[1].Tareas.front().Id = 77;
    s.aplico_reglas(&f);
    EXPECT_EQ(f.etiqueta->text(), QStringLiteral("Sí"));
    EXPECT_FALSE(f.interno->isEnabled());
}

TEST(Aplicador, LasPropiedadesBooleanasDeCadaClaseYLosControlesReemplazados)
{
    // Each bool property the rules name, on the classes that declare it, both ways.
    FormPrueba f;
    auto* texto = new QPlainTextEdit(&f);
    texto->setObjectName(QStringLiteral("texto"));
    auto* accion = new QAction(QStringLiteral("Accion"), &f);
    accion->setObjectName(QStringLiteral("accion"));
    // Only a checkable action can be checked, so the CHECKED rule for it depends on this.
    accion->setCheckable(true);
    auto* oculta = new QAction(QStringLiteral("Oculta"), &f);
    oculta->setObjectName(QStringLiteral("oculta"));
    DialogosSeguridadQt ui(nullptr);
    TSecurity s(nullptr, ui);
    // CHECKED and READONLY have "0" as their "on" value, the others "1". With the task off the
    // first three states are therefore true and the last three false, and with it on all six are
    // reversed.
    cargo_reglas(s,
                 {{"frmPrueba", "check", "CHECKED", "0", "1", 1},
                  {"frmPrueba", "texto", "READONLY", "0", "1", 1},
                  {"frmPrueba", "accion", "CHECKED", "0", "1", 1},
                  {"frmPrueba", "accion", "ENABLED", "1", "0", 1},
                  {"frmPrueba", "oculta", "VISIBLE", "1", "0", 1},
                  {"frmPrueba", "edit", "ENABLED", "1", "0", 1}},
                 {{1, false}});
    f.show();
    // Reads the six states in the order of the expected vectors. It goes through f.edit, so it can
    // be called only until that control is deleted further down.
    const auto miro = [&] {
        return std::vector<bool>{f.check->isChecked(), texto->isReadOnly(), accion->isChecked(), accion->isEnabled(),
                                 oculta->isVisible(), f.edit->isEnabled()};
    };
    s.aplico_reglas(&f);
    EXPECT_EQ(miro(), (std::vector<bool>{true, true, true, false, false, false}));
    s.Tareas.GetTarea(1)->activa = true;
    s.aplico_reglas(&f);
    EXPECT_EQ(miro(), (std::vector<bool>{false, false, false, true, true, true}));

    // The control a rule names is deleted and another of the same name (another class) put in
    // its place: the rule goes to the new one, and the deleted one is never touched.
    delete f.edit;
    f.edit = nullptr;
    s.Tareas.GetTarea(1)->activa = false;
    // Applied while no control is called "edit": the rule has nothing to write to, and a pointer
    // kept from the earlier runs would lead to the deleted control.
    s.aplico_reglas(&f);
    auto* nuevo = new QPushButton(&f);
    nuevo->setObjectName(QStringLiteral("edit"));
    s.aplico_reglas(&f);
    EXPECT_FALSE(nuevo->isEnabled());
    s.Tareas.GetTarea(1)->activa = true;
    s.aplico_reglas(&f);
    EXPECT_TRUE(nuevo->isEnabled());

    // A dialog the window keeps (an editor between documents) has a control of the same name,
    // made later: the window's rule stays on the window's own control, and a menu's actions
    // are still the window's.
    auto* guardado = new QDialog(&f);
    auto* ajeno = new QPushButton(guardado);
    ajeno->setObjectName(QStringLiteral("edit"));
    // A QMenu is a window of its own to Qt as well, so what keeps the rules out of child dialogs
    // must still let them reach the actions of a menu.
    auto* menu = new QMenu(&f);
    auto* del_menu = menu->addAction(QStringLiteral("Del menu"));
    del_menu->setObjectName(QStringLiteral("del_menu"));
    TFormComponent& r = s.Forms.GetForm(QStringLiteral("frmPrueba"))->Components.addComponentId(99);
    r.ComponentName = QStringLiteral("del_menu");
    r.Propiedad = QStringLiteral("ENABLED");
    r.Valor_SI = QStringLiteral("1");
    r.Valor_NO = QStringLiteral("0");
    r.addTarea(1, 0, true);
    s.Tareas.GetTarea(1)->activa = false;
    s.aplico_reglas(&f);
    EXPECT_FALSE(nuevo->isEnabled());
    EXPECT_TRUE(ajeno->isEnabled()) << "the kept dialog's control is its own form's";
    EXPECT_FALSE(del_menu->isEnabled());
}

// The test does not call aplico_reglas itself: the rule has to arrive through the window's own
// events, which is why each result is waited for and not read at once.
TEST(Aplicador, LosEventosDeLaVentanaProgramanUnaSolaAplicacion)
{
    FormPrueba f;
    DialogosSeguridadQt ui(nullptr);
    TSecurity s(nullptr, ui);
    cargo_reglas(s, {{"frmPrueba", "boton1", "ENABLED", "1", "0", 1}}, {{1, false}});
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, kLimiteEspera)) << "the window active";
    ASSERT_ESPERA(!f.boton->isEnabled()) << "the rule applied at the first paint";
    EXPECT_TRUE(f.testAttribute(Qt::WA_Hover)) << "button-less moves reach the inactivity watch";
    // Something re-enables it; the next paint puts the rule back.
    f.boton->setEnabled(true);
    // update() only schedules the paint, which comes when the event loop runs during the wait
    // below.
    f.update();
    EXPECT_ESPERA(!f.boton->isEnabled()) << "the rule applied again at the next paint";
}

// A key that is already on its way when an editor shows (a synthetic key event sent at show
// time, before the window's first turn of the event loop) meets the window's rules in force:
// Enter does not press the default "Aceptar" that a rule hides or disables, on a new editor nor
// on one kept and shown again after the form made the button visible for its next document.
TEST(Aplicador, UnaTeclaAlMostrarNoPulsaElAceptarQueUnaReglaQuita)
{
    // QLineEdit leaves Return to the dialog, and QDialog then clicks its default button if that is
    // visible and enabled. `pulsado` counts those clicks, so 0 means the rule was in force before
    // the key arrived.
    struct Editor : QDialog {
        Editor()
        {
            setObjectName(QStringLiteral("frmEditor"));
            campo = new QLineEdit(this);
            campo->setObjectName(QStringLiteral("campo"));
            aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
            aceptar->setObjectName(QStringLiteral("Aceptar"));
            aceptar->setDefault(true);
            QObject::connect(aceptar, &QPushButton::clicked, [this] { ++pulsado; });
        }
        QLineEdit* campo;
        QPushButton* aceptar;
        int pulsado = 0;
    };
    // Hiding and disabling are two separate ways to keep QDialog from pressing the default button,
    // so each is tried. All objects are made inside the loop, so no state passes from one round to
    // the next.
    for (const char* propiedad : {"VISIBLE", "ENABLED"}) {
        DialogosSeguridadQt ui(nullptr);
        TSecurity s(nullptr, ui);
        cargo_reglas(s, {{"frmEditor", "Aceptar", propiedad, "1", "0", 1}}, {{1, false}});
        Editor e;
        e.show();
        // No wait may be put between show() and this key: a turn of the event loop would let a
        // paint apply the rule first, and the test would no longer cover the early key.
        QTest::keyClick(e.campo, Qt::Key_Return);
        EXPECT_EQ(e.pulsado, 0) << propiedad << ": a new editor";
        EXPECT_FALSE(e.aceptar->isVisible() && e.aceptar->isEnabled()) << propiedad;

        // Kept: hidden, made ready for the next document, shown again.
        e.hide();
        // With the editor hidden, these calls undo what the rule did, so the button would come
        // back visible and enabled at the next show().
        e.aceptar->setVisible(true);
        e.aceptar->setEnabled(true);
        e.show();
        QTest::keyClick(e.campo, Qt::Key_Return);
        EXPECT_EQ(e.pulsado, 0) << propiedad << ": a kept editor";
        EXPECT_FALSE(e.aceptar->isVisible() && e.aceptar->isEnabled()) << propiedad;
    }
}

TEST(Aplicador, LasAccionesDeLaVentanaPrincipal)
{
    TPrincipal p;
    QAction* acerca = p.busco_accion(QStringLiteral("acerca"));
    ASSERT_NE(acerca, nullptr);
    QAction* sin_trabajo = nullptr;
    // Takes the first action that is disabled in a newly built window; the test depends on there
    // being at least one.
    for (QAction* a : p.acciones->findChildren<QAction*>())
        if (!a->isEnabled()) {
            sin_trabajo = a;
            break;
        }
    ASSERT_NE(sin_trabajo, nullptr);
    // The security and its dialogs are handed the window's address, so they are declared after it
    // and destroyed before it.
    DialogosSeguridadQt ui(&p);
    // Tells the applier which actions have work behind them, here only "acerca". The other
    // action's rule belongs to task 2, which is on, so its "1" would enable it if this answer were
    // not respected.
    ui.accion_con_trabajo = [&](QObject* o) { return o == acerca; };
    TSecurity s(&p, ui);
    // The pointer from constData() belongs to a temporary that lives until the end of this
    // statement. That is long enough, because cargo_reglas copies the text into a QString before
    // it returns.
    cargo_reglas(s,
                 {{"Principal", "acerca", "ENABLED", "1", "0", 1},
                  {"Principal", sin_trabajo->objectName().toLatin1().constData(), "ENABLED", "1", "0", 2}},
                 {{1, false}, {2, true}});
    s.aplico_reglas(&p);
    EXPECT_FALSE(acerca->isEnabled());
    EXPECT_FALSE(sin_trabajo->isEnabled()) << "no rule enables an action without work";
    s.Tareas.GetTarea(1)->activa = true;
    s.aplico_reglas(&p);
    EXPECT_TRUE(acerca->isEnabled());
}

TEST(Aplicador, ElTemporizadorDeInactividadSeReiniciaConTeclasYMovimientos)
{
    FormPrueba f;
    DialogosSeguridadQt ui(nullptr);
    TSecurity s(nullptr, ui);
    // The timer is made by hand because Inicializar is not run here; the security is its parent
    // and deletes it. A minute is long enough for it not to run out during the test.
    s.control_tiempo = new QTimer(&s);
    s.control_tiempo->setInterval(60000);
    f.show();
    // Stopped: a key press does not start it.
    QTest::keyClick(f.edit, Qt::Key_A);
    EXPECT_FALSE(s.control_tiempo->isActive());
    // Running: once a second of it has gone, a key and then a move start the whole interval again.
    s.control_tiempo->start();
    // Just after start() about 60000 ms remain, so a restart would not be noticeable. Once less
    // than 59000 is left, a reading above 59000 after the key can only come from a new start.
    ASSERT_ESPERA(s.control_tiempo->remainingTime() < 59000) << "a second of the interval gone";
    QTest::keyClick(f.edit, Qt::Key_B);
    EXPECT_GT(s.control_tiempo->remainingTime(), 59000);
    ASSERT_ESPERA(s.control_tiempo->remainingTime() < 59000) << "a second of the interval gone";
    // The old position (4, 4) differs from the new one (5, 5), as in a real move. sendEvent
    // delivers it at once, so the remaining time can be read on the next line.
    QHoverEvent mov(QEvent::HoverMove, QPointF(5, 5), QPointF(5, 5), QPointF(4, 4));
    QCoreApplication::sendEvent(&f, &mov);
    EXPECT_GT(s.control_tiempo->remainingTime(), 59000);
}

TEST(LoginTeclado, EmpiezaEnUsuarioSiNoHayNombreYSigueConTab)
{
    // The first case has no stored name: typing starts in the user field and Tab leads to the
    // password. The second has one, so typing starts in the password field, and a null `tras_tab`
    // skips the Tab step.
    const struct {
        const char* guardado;       // the stored user name the dialog starts with
        const char* escrito;        // what is typed first, and then after Tab
        const char* tras_tab;
        const char* usuario;        // what each field ends with
        const char* clave;
    } casos[] = {
        {"", "ana", "s3creta", "ana", "s3creta"},
        {"ana", "s3creta", nullptr, "ana", "s3creta"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.guardado);
        TLogin d(QStringLiteral("Ingrese Usuario y Contraseña"));
        // The name is set before show(), because the field expected to get the first focus depends
        // on it.
        d.usuario->setText(QString::fromUtf8(c.guardado));
        d.show();
        QLineEdit* primero = *c.guardado ? d.clave : d.usuario;
        ASSERT_TRUE(QTest::qWaitFor([&] { return primero->hasFocus(); }, kLimiteEspera))
            << "el foco no llegó a " << primero->objectName().toStdString();
        // The keys go to whichever widget has the focus, as a user's would, and not to a field
        // picked by the test. The wait before it makes sure that there is one.
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(c.escrito));
        if (c.tras_tab) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_TRUE(QTest::qWaitFor([&] { return d.clave->hasFocus(); }, kLimiteEspera)) << "Tab no llevó a clave";
            QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(c.tras_tab));
        }
        EXPECT_EQ(d.usuario->text(), QString::fromUtf8(c.usuario));
        EXPECT_EQ(d.clave->text(), QString::fromUtf8(c.clave));
    }
}

TEST_P(VentanasSeguridad, LoginConElDialogoRealYTresIntentos)
{
    preparo_seguridad();
    creo_usuario(QStringLiteral("ana"), QStringLiteral("ñandú"), {0});
    TPrincipal p;
    DialogosSeguridadQt ui(&p);
    {
        Respondedor r;
        // Two wrong passwords and then the right one: all three steps are used, and each failed
        // try leaves one information message, hence 2.
        r.pasos = {login(QStringLiteral("ana"), QStringLiteral("mal")), login(QStringLiteral("ana"), QStringLiteral("mal2")),
                   login(QStringLiteral("ana"), QStringLiteral("ñandú"))};
        TSecurity s(&p, ui);
        s.al_terminar = [] {};
        ASSERT_TRUE(s.Inicializar(db()));
        EXPECT_EQ(r.hechos, 3u);
        EXPECT_EQ(s.nombre_usuario_activo(), QStringLiteral("ana"));
        EXPECT_EQ(mensajes.textos(TipoMensaje::Informacion).size(), 2u);
        QStringList entradas;
        // The whole list is compared, so the order of the menu's entries counts as well as their
        // texts.
        for (QAction* a : ui.menu()->actions())
            entradas << a->text();
        EXPECT_EQ(entradas, (QStringList{QStringLiteral("Activar/Desactivar"), QStringLiteral("Cambiar Clave"),
                                         QStringLiteral("Administrar Seguridad")}));
        EXPECT_EQ(p.menuBar()->actions().back()->text(), QStringLiteral("Seguridad"));
    }
    // Dropped so that the second part sees only its own messages. The first security has already
    // been destroyed at the end of its block, before another one uses the same window and dialogs.
    mensajes.limpio();
    {
        Respondedor r;
        r.pasos = {login(QStringLiteral("ana"), QStringLiteral("1")), login(QStringLiteral("ana"), QStringLiteral("2")),
                   login(QStringLiteral("ana"), QStringLiteral("3"))};
        TSecurity s(&p, ui);
        bool termino_programa = false;
        // After the third wrong try the security calls this function to end the program. The flag
        // records the call and lets the test process go on.
        s.al_terminar = [&] { termino_programa = true; };
        EXPECT_FALSE(s.Inicializar(db()));
        EXPECT_TRUE(termino_programa);
        EXPECT_EQ(mensajes.textos(TipoMensaje::Error),
                  std::vector<QString>{QStringLiteral("Usuario NO Valido. No se puede Iniciar Sistema")});
    }
}

TEST(EsperaIngreso, MuestraLosSegundosQueFaltanYSeCancelaConEscape)
{
    DialogosSeguridadQt ui(nullptr);
    Respondedor r;
    QString aviso;
    // The notice is copied while the dialog is still open, and only then is Escape sent. 30000 ms
    // must read as 30 seconds.
    r.pasos = {[&](QWidget* w) {
        auto* d = qobject_cast<TEsperaIngreso*>(w);
        if (!d)
            return false;
        aviso = d->aviso->text();
        QTest::keyClick(d, Qt::Key_Escape);
        return true;
    }};
    EXPECT_FALSE(ui.espero_reintento(30000));
    EXPECT_EQ(r.hechos, 1u);
    EXPECT_TRUE(aviso.contains(QStringLiteral("en 30 segundos"))) << aviso.toStdString();
    // A wait whose time is up closes by itself.
    EXPECT_TRUE(ui.espero_reintento(1));
}

TEST_P(VentanasSeguridad, ReloginTrasInactividad)
{
    preparo_seguridad();
    creo_usuario(QStringLiteral("ana"), QStringLiteral("a1"), {0});
    creo_usuario(QStringLiteral("otro"), QStringLiteral("o1"), {0});
    // Written before Inicializar, which takes the inactivity time from the database: 60 seconds
    // become an interval of 60 * 1000 = 60000 ms.
    sql(QStringLiteral("update SEG_SISTEMAS set segundos=60 where id=1"));
    TPrincipal p;
    DialogosSeguridadQt ui(&p);
    Respondedor r;
    r.pasos = {login(QStringLiteral("ana"), QStringLiteral("a1"))};
    TSecurity s(&p, ui);
    s.al_terminar = [] {};
    ASSERT_TRUE(s.Inicializar(db()));
    ASSERT_TRUE(s.control_tiempo->isActive());
    EXPECT_EQ(s.control_tiempo->interval(), 60000);
    // Synthetic inactivity: the interval runs out at once.
    r.pasos.push_back(login(QStringLiteral("otro"), QStringLiteral("o1")));
    r.pasos.push_back(cancelo_login());
    r.pasos.push_back(login(QStringLiteral("ana"), QStringLiteral("a1")));
    s.control_tiempo->setInterval(10);
    s.control_tiempo->start();
    ASSERT_ESPERA(r.hechos == size_t(4)) << "the three relogins and the cancelled one; done " << r.hechos;
    ASSERT_ESPERA(s.control_tiempo->isActive()) << "the inactivity timer restarted";
    EXPECT_EQ(mensajes.textos(TipoMensaje::Error),
              (std::vector<QString>{QStringLiteral("El usuario validado difiere del activo"),
                                    QStringLiteral("El usuario validado difiere del activo")}));
    EXPECT_EQ(s.User.Name, QStringLiteral("ana"));
    // Stopped so that no further login opens when there are no steps left to answer it.
    s.control_tiempo->stop();
}

TEST_P(VentanasSeguridad, DialogosDeCambioDeClaveYActivacion)
{
    preparo_seguridad();
    const int id = creo_usuario(QStringLiteral("ana"), QStringLiteral("a1"), {0});
    // Makes the user active without a login dialog; the password dialog takes its fixed user name
    // from there.
    seg->cargo_usuario_activo(id);
    // The minimum has to be stored before the dialog is built, since it is read by then.
    sql(QStringLiteral("update SEG_SISTEMAS set minPass=4 where id=1"));
    Tseg_cambiar_clave d(*seg);
    EXPECT_EQ(d.usuario->text(), QStringLiteral("ana"));
    EXPECT_FALSE(d.usuario->isEnabled());
    EXPECT_EQ(d.largo_minimo, 4);
    d.show();
    // Both the old password and the length of the new one are wrong here: 3 characters against a
    // minimum of 4. The last message must be the one about the length. The next try has 5
    // characters and the right old password, so it is accepted.
    d.pass_ant->setText(QStringLiteral("mala"));
    d.pass1->setText(QStringLiteral("abc"));
    d.pass2->setText(QStringLiteral("abc"));
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(mensajes.textos(TipoMensaje::Error).back(), QStringLiteral("La Nueva contraseña no cumple minimo definido (4 caracteres)"));
    EXPECT_TRUE(d.isVisible());
    d.pass_ant->setText(QStringLiteral("a1"));
    d.pass1->setText(QStringLiteral("nueva"));
    d.pass2->setText(QStringLiteral("nueva"));
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);

    Tfrm_activar_seguridad a(*seg);
    a.show();
    a.usuario->setText(QStringLiteral("administrador"));
    a.password->setText(QStringLiteral("brolvetam"));
    QTest::mouseClick(a.BitBtn2, Qt::LeftButton);
    EXPECT_EQ(mensajes.textos(TipoMensaje::Error).back(), QStringLiteral("Usuario/Password invalidos"));
    a.usuario->setText(QStringLiteral("ana"));
    // The old password is still valid at this point: accepting the change dialog does not by
    // itself store the new one.
    a.password->setText(QStringLiteral("a1"));
    QTest::mouseClick(a.BitBtn2, Qt::LeftButton);
    EXPECT_EQ(a.result(), QDialog::Accepted);
    EXPECT_FALSE(a.activar);
}

// Escape on the activation window with a name typed asks before dropping it; No keeps it.
TEST_P(VentanasSeguridad, ActivacionPreguntaAntesDeCerrarConTextoEscrito)
{
    preparo_seguridad();
    {
        Tfrm_activar_seguridad a(*seg);
        a.show();
        // The window must be on screen before the focus is set and keys are sent to it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&a, kLimiteEspera));
        a.usuario->setFocus();
        QTest::keyClick(a.usuario, Qt::Key_Escape);
        EXPECT_FALSE(a.isVisible()) << "nothing typed: Escape closes";
        EXPECT_TRUE(mensajes.textos(TipoMensaje::Confirmacion).empty());
    }
    Tfrm_activar_seguridad a(*seg);
    a.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&a, kLimiteEspera));
    a.usuario->setFocus();
    QTest::keyClicks(a.usuario, QStringLiteral("ana"));
    // The answer is queued before the key, because the question is asked and answered while
    // keyClick is still running. False keeps the window and its text; the true queued later lets
    // it close as rejected.
    mensajes.respondo({false});
    QTest::keyClick(a.usuario, Qt::Key_Escape);
    EXPECT_EQ(mensajes.textos(TipoMensaje::Confirmacion),
              std::vector<QString>{QString::fromUtf8("¿Desea descartar los cambios?")});
    EXPECT_TRUE(a.isVisible());
    EXPECT_EQ(a.usuario->text(), QStringLiteral("ana"));
    mensajes.respondo({true});
    QTest::keyClick(a.usuario, Qt::Key_Escape);
    EXPECT_FALSE(a.isVisible());
    EXPECT_EQ(a.result(), QDialog::Rejected);
}

TEST(ClaveAdministrador, PideLaClaveDosVeces)
{
    // This test has no fixture to provide the recorder, so it makes its own, before the first
    // click that can raise a message.
    GrabadorMensajes mensajes;
    TClaveAdministrador d;
    d.show();
    QTest::mouseClick(d.Aceptar, Qt::LeftButton);
    EXPECT_EQ(mensajes.textos(TipoMensaje::Error).back(), QStringLiteral("Debe ingresar la contraseña del administrador"));
    d.clave->setText(QStringLiteral("a"));
    d.confirmacion->setText(QStringLiteral("b"));
    QTest::mouseClick(d.Aceptar, Qt::LeftButton);
    EXPECT_EQ(mensajes.textos(TipoMensaje::Error).back(),
              QStringLiteral("La contraseña no se confirmo correctamente. Asegurese que la Contraseña y la confirmacion sean identicas"));
    EXPECT_TRUE(d.isVisible());
    d.confirmacion->setText(QStringLiteral("a"));
    QTest::mouseClick(d.Aceptar, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_P(VentanasSeguridad, ElGanchoDeLaVentanaPrincipal)
{
    preparo_seguridad();
    // The global pointer owns its connection, so the former one is taken out with release() and
    // not destroyed.
    DBConn* antes = gl_db_mic.release();
    struct Restauro { DBConn* a; ~Restauro() { gl_db_mic.reset(a); } } restauro{antes};
    gl_db_mic.reset(&db());
    // Declared after `restauro`, so it is destroyed first: it lets go of the fixture's connection
    // without deleting it, and only then is the former one put back. In the opposite order,
    // reset() would delete a connection the fixture still uses.
    struct Suelto { ~Suelto() { (void)gl_db_mic.release(); } } suelto;
    TPrincipal p;
    // The hook has to be installed before FormActivate, which is where the security starts and the
    // login opens.
    instalo_seguridad(p);
    Respondedor r;
    r.pasos = {login(QStringLiteral("admin"), QStringLiteral("Adm1n!"))};
    p.FormActivate();
    EXPECT_EQ(p.windowTitle(), QStringLiteral("Dravoltre - Usuario: admin"));
    ASSERT_NE(p.Seguridad, nullptr);
    EXPECT_EQ(p.Seguridad->parent(), &p);
    // A rule may switch the "Seguridad" menu's entries off and on again, never an action
    // without work.
    auto& s = static_cast<TSecurity&>(*p.Seguridad);
    QAction* cambiar = p.findChild<QAction*>(QStringLiteral("CambiarClave"));
    ASSERT_NE(cambiar, nullptr);
    QAction* sin_trabajo = nullptr;
    for (QAction* a : p.acciones->findChildren<QAction*>())
        if (!a->isEnabled() && !sin_trabajo)
            sin_trabajo = a;
    ASSERT_NE(sin_trabajo, nullptr);
    // Both actions get the same rule on the same task, so the only difference left between them is
    // whether they have work. With the task on, the rule asks for both to be enabled and only
    // "CambiarClave" follows.
    for (const QString& nombre : {QStringLiteral("CambiarClave"), sin_trabajo->objectName()}) {
        TFormComponent& r = s.Forms.addForm(QStringLiteral("Principal")).Components.add();
        r.ComponentName = nombre;
        r.Propiedad = QStringLiteral("ENABLED");
        r.Valor_SI = QStringLiteral("1");
        r.Valor_NO = QStringLiteral("0");
        r.addTarea(901, 0, true);
    }
    s.Tareas.addTarea(901).activa = false;
    s.aplico_reglas(&p);
    EXPECT_FALSE(cambiar->isEnabled());
    s.Tareas.GetTarea(901)->activa = true;
    s.aplico_reglas(&p);
    EXPECT_TRUE(cambiar->isEnabled());
    EXPECT_FALSE(sin_trabajo->isEnabled());
}
