// The main window, offscreen: its actions, the menus and bars built from the menu tables, the
// toolbar navigation, the update button, the first activation and the pick prompt.
#include "app/acciones_principal.h"
#include "app/forms/acerca.h"
#include "app/forms/frmpedirnombre.h"
#include "app/forms/principal.h"
#include "app/teclas_menu.h"
#include "mnemonicos_prueba.h"
#include "app/objetos.h"
#include "parties/te_empresa.h"
#include "app/ob_menues.h"
#include "app/tablas_menu_prueba.h"
#include "base/ajustes.h"
#include "database/transaccion.h"
#include "security/forms/dialogos_seguridad.h"
#include "support/bases_prueba.h"
#include "support/grabador_mensajes.h"
#include "support/espera_prueba.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Lists the buttons in bar order as "name:text", or "[text]" when the button has no object name,
// so the blank leading button reads "[]". Actions whose widget is not a QToolButton are skipped by
// the cast.
QStringList textos_botones(QToolBar* barra)
{
    QStringList r;
    for (QAction* a : barra->actions())
        if (auto* b = qobject_cast<QToolButton*>(barra->widgetForAction(a)))
            r << (b->objectName().isEmpty() ? "[" + b->text() + "]" : b->objectName() + ":" + b->text());
    return r;
}

// The search goes through the whole window, not one bar. It gives nullptr for an unknown name, and
// the tests use the result directly, so the name must be one of the rows loaded.
QToolButton* boton(TPrincipal& p, const QString& nombre)
{
    return p.findChild<QToolButton*>(nombre);
}

// Finds the action that holds the button's place in its bar. A QToolBar shows or hides a widget
// through that action, so its visibility can be read even while the window has not been shown. The
// button must sit directly in a QToolBar.
QAction* lugar_en_barra(QToolButton* b)
{
    auto* barra = qobject_cast<QToolBar*>(b->parentWidget());
    for (QAction* a : barra->actions())
        if (barra->widgetForAction(a) == b)
            return a;
    return nullptr;
}

}  // namespace

// Works on a window that has just been built, with no menus: the actions, their names and their
// shortcuts must already be there, since the menu rows are later tied to them by name.
TEST(Principal, AccionesConSusNombresYAtajos)
{
    TPrincipal p;
    EXPECT_EQ(p.objectName(), "Principal");
    EXPECT_EQ(p.windowTitle(), "Dravoltre");
    EXPECT_EQ(Principal, &p);

    const QList<QAction*> todas = p.acciones->findChildren<QAction*>();
    EXPECT_EQ(todas.size(), 103);
    QSet<QString> nombres;
    for (QAction* a : todas)
        nombres.insert(a->objectName());
    // The set drops repeated names, so the same count as the list proves that no two actions share
    // one.
    EXPECT_EQ(nombres.size(), 103);
    for (const QString& n : nombres_acciones_principal())
        EXPECT_TRUE(nombres.contains(n)) << n.toStdString();

    struct Caso { const char* accion; QKeySequence atajo; };
    // The empty sequence is a case too: acerca must have no shortcut.
    const Caso atajos[] = {
        {"configuracion", QKeySequence(Qt::Key_F4)},
        {"EjecutarActualizaciones", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S)},
        {"adminDeConfiguracionDeImpresion", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D)},
        {"acerca", QKeySequence()},
    };
    for (const auto& c : atajos) {
        QAction* a = p.busco_accion(QLatin1String(c.accion));
        ASSERT_NE(a, nullptr) << c.accion;
        EXPECT_EQ(a->shortcut(), c.atajo) << c.accion;
        EXPECT_TRUE(p.actions().contains(a)) << c.accion;   // works from the window itself
    }
    // The lookup ignores case. The menu tables depend on it, as their rows write NUEVO_CAMION and
    // Acerca for actions named in lower case. An unknown or empty name gives nullptr.
    EXPECT_EQ(p.busco_accion("CONFIGURACION"), p.busco_accion("configuracion"));
    EXPECT_EQ(p.busco_accion("no_existe"), nullptr);
    EXPECT_EQ(p.busco_accion(""), nullptr);
}

// An action without a handler is disabled, so an item or button tied to it cannot be pressed. A
// new window has enabled just the navigation actions, acerca and actualizo_dna; others are enabled
// when asigno_manejador gives them a handler.
TEST(Principal, SoloCorrenLasAccionesQueTienenSuTrabajo)
{
    TPrincipal p;
    for (QAction* a : p.acciones->findChildren<QAction*>()) {
        const QString n = a->objectName();
        const bool habilitada = es_accion_navegacion(n) || n == "acerca" || n == "actualizo_dna";
        EXPECT_EQ(a->isEnabled(), habilitada) << n.toStdString();
    }
    // The return value tells whether the handler was taken. It is refused for a name that does not
    // exist and also for some that do, and a refused action stays disabled.
    EXPECT_FALSE(p.asigno_manejador("proceso_respuestas", [] {}));
    EXPECT_FALSE(p.asigno_manejador("enviar_recibir", [] {}));
    EXPECT_FALSE(p.asigno_manejador("menu_camiones", [] {}));
    EXPECT_FALSE(p.asigno_manejador("no_existe", [] {}));
    EXPECT_FALSE(p.busco_accion("proceso_respuestas")->isEnabled());

    int corridas = 0;
    EXPECT_TRUE(p.asigno_manejador("configuracion", [&] { ++corridas; }));
    QAction* config = p.busco_accion("configuracion");
    EXPECT_TRUE(config->isEnabled());
    config->trigger();
    EXPECT_EQ(corridas, 1);
    // The counter goes from 1 to 11. Were the first handler still connected, the same trigger
    // would leave 12.
    EXPECT_TRUE(p.asigno_manejador("configuracion", [&] { corridas += 10; }));   // replaces the first
    config->trigger();
    EXPECT_EQ(corridas, 11);

    GrabadorMensajes grabador;
    // The exception must be caught before it leaves the action's slot, because Qt does not support
    // exceptions passing through its signal delivery. Its text reaches the user as an error
    // message.
    p.asigno_manejador("listado", [] { throw ErrorBase("No se pudo abrir el listado"); });
    p.busco_accion("listado")->trigger();
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{"No se pudo abrir el listado"});
}

// The value makes a round trip: stored setting, then the global gl_empresa_def when the window is
// built, then the setting again. The inner block makes sure the window is closed and destroyed
// before the setting is read back.
TEST(Principal, EmpresaPorDefectoSeLeeAlCrearYSeGuardaAlCerrar)
{
    ASSERT_TRUE(grabo_registro("EMPRESA_DEF", "TRANSPORTES DEL ESTE"));
    {
        TPrincipal p;
        EXPECT_EQ(gl_empresa_def, "TRANSPORTES DEL ESTE");
        gl_empresa_def = "CARGAS DEL SUR";
        p.show();
        p.close();
    }
    EXPECT_EQ(leo_registro("EMPRESA_DEF"), "CARGAS DEL SUR");
}

// Timer_act runs from construction with a period of 3,600,000 ms, one hour. timer_boton, at 500
// ms, stays stopped until there are updates to announce.
TEST(Principal, TemporizadoresDeActualizacion)
{
    TPrincipal p;
    EXPECT_EQ(p.Timer_act->objectName(), "Timer_act");
    EXPECT_EQ(p.Timer_act->interval(), 3600000);
    EXPECT_TRUE(p.Timer_act->isActive());
    EXPECT_EQ(p.timer_boton->interval(), 500);
    EXPECT_FALSE(p.timer_boton->isActive());
    // The update button comes from the menu rows, so it is null until crear_menues has run, and
    // code that uses it must allow for that.
    EXPECT_EQ(p.actualiza, nullptr);
    int consultas = 0;
    p.consulto_actualizaciones = [&] { ++consultas; return NumerosActualizacion{5, 1, QString()}; };
    p.Timer_actTimer();                     // without the update button there is nothing to check
    EXPECT_EQ(consultas, 0);
    // The check leaves early without stopping the timer, so a later tick can still ask once the
    // button exists.
    EXPECT_TRUE(p.Timer_act->isActive());
}

// Covers the three results of starting security: a user name goes into the title, an empty name
// leaves the plain title, and an exception leaves the plain title, shows an error and calls
// termino_programa.
TEST(Principal, PrimeraActivacionUnaSolaVez)
{
    struct Caso { const char* usuario; bool falla; const char* titulo; };
    const Caso casos[] = {
        {"jperez", false, "Dravoltre - Usuario: jperez"},
        {"", false, "Dravoltre"},
        {"jperez", true, "Dravoltre"},
    };
    for (const auto& c : casos) {
        GrabadorMensajes mensajes;
        TPrincipal p;
        int inicios = 0;
        int terminos = 0;
        // Ending the program is replaced by a counter, so the failing case can be checked without
        // stopping the test run.
        p.termino_programa = [&] { ++terminos; };
        p.inicio_seguridad = [&](TPrincipal& ventana) {
            EXPECT_EQ(&ventana, &p);
            ++inicios;
            if (c.falla)
                throw ErrorBase("sin usuario");
            return QString::fromLatin1(c.usuario);
        };
        p.FormActivate();
        // A window is activated each time the user comes back to it. The second call must do
        // nothing, even when the first one failed: inicios stays at 1 in all three cases.
        p.FormActivate();
        EXPECT_EQ(inicios, 1) << c.usuario;
        EXPECT_FALSE(p.PrimeraVez);
        EXPECT_EQ(p.windowTitle(), c.titulo) << c.usuario;
        // The window system adds the application's display name to every title that does not
        // end with it: none is set, so the title reads once ("Dravoltre - Usuario: jperez",
        // never "... — Dravoltre").
        EXPECT_TRUE(QGuiApplication::applicationDisplayName() == QCoreApplication::applicationName()
                    || p.windowTitle().endsWith(QGuiApplication::applicationDisplayName()))
            << QGuiApplication::applicationDisplayName().toStdString();
        // A failing start of the security ends the program.
        EXPECT_EQ(terminos, c.falla ? 1 : 0) << c.usuario;
        // The message has a fixed text; the exception's own "sin usuario" is not what the user
        // reads.
        EXPECT_EQ(mensajes.textos(TipoMensaje::Error),
                  c.falla ? std::vector<QString>{QStringLiteral("No se pudo Inicializar Seguridad")} : std::vector<QString>{})
            << c.usuario;
    }
}

// Here FormActivate is not called by hand: the activation event from the window system has to lead
// to it. The test above covers what it does.
TEST(Principal, LaActivacionDeLaVentanaEsLaPrimeraVez)
{
    TPrincipal p;
    int inicios = 0;
    p.inicio_seguridad = [&](TPrincipal&) { ++inicios; return QString(); };
    p.show();
    p.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p, kLimiteEspera)) << "the main window active";
    EXPECT_EQ(inicios, 1);
    EXPECT_FALSE(p.PrimeraVez);
}

TEST(Principal, PedidoDeRegistroDevuelveElCodigoDeLaEntrada)
{
    TPrincipal p;
    auto lleno = [](ListaItems& l) {
        l.agrego("PEREZ JUAN", 7);
        l.agrego("GOMEZ ANA", 3);
        l.agrego("PEREZ JUAN", 9);          // two of the same name: the code tells them apart
    };
    QString titulo, etiqueta;
    QStringList vistos;
    // pido_registro blocks in a modal dialog, so the answer is queued beforehand. The zero timer
    // fires inside the dialog's own event loop, where activeModalWidget finds it.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<Tfrmpedir*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        titulo = d->windowTitle();
        etiqueta = d->Label1->text();
        for (int i = 0; i < d->combo->count(); ++i)
            vistos << d->combo->itemText(i);
        // The entries went in as PEREZ 7, GOMEZ 3, PEREZ 9 and are listed as GOMEZ 3, PEREZ 7,
        // PEREZ 9. Index 2 must therefore give code 9, which also shows that equal names keep the
        // order in which they were added.
        d->combo->setCurrentIndex(2);       // the second PEREZ JUAN after sorting
        d->BitBtn1->click();
    });
    const auto elegido = p.pido_registro("Seleccione Chofer", "Chofer:", lleno);
    ASSERT_TRUE(elegido.has_value());
    EXPECT_EQ(elegido->texto, "PEREZ JUAN");
    EXPECT_EQ(elegido->codigo, 9);
    EXPECT_EQ(titulo, "Seleccione Chofer");
    EXPECT_EQ(etiqueta, "Chofer:");
    EXPECT_EQ(vistos, (QStringList{"GOMEZ ANA", "PEREZ JUAN", "PEREZ JUAN"}));

    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<Tfrmpedir*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->combo->setCurrentIndex(0);
        d->BitBtn2->click();
    });
    // Cancelling gives an empty optional even though an entry was selected, so callers must test
    // the result before they read the code.
    EXPECT_FALSE(p.pido_registro("Seleccione Chofer", "Chofer:", lleno).has_value());

    // OK with nothing chosen says so and keeps the list open; the user then cancels.
    GrabadorMensajes grabador;
    bool abierto_tras_ok = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<Tfrmpedir*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->BitBtn1->click();
        // Read between the two clicks, since after the cancel the dialog is closed in either case.
        abierto_tras_ok = d->isVisible();
        d->BitBtn2->click();
    });
    EXPECT_FALSE(p.pido_registro("Seleccione Chofer", "Chofer:", lleno).has_value());
    EXPECT_TRUE(abierto_tras_ok);
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{"Debe elegir Chofer en la lista."});

    // A list of one opens with it chosen: Enter takes it.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<Tfrmpedir*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // No entry is selected here, unlike in the earlier cases. The key goes to the combo, where
        // the focus would be, and must still accept the dialog.
        QTest::keyClick(d->combo, Qt::Key_Return);
    });
    const auto unica = p.pido_registro("Seleccione Empresa", "Empresa:", [](ListaItems& l) { l.agrego("TRANSPORTES SA", 4); });
    ASSERT_TRUE(unica.has_value());
    EXPECT_EQ(unica->codigo, 4);
}

// The PDF file dialog speaks Spanish and opens in the user's documents, not in the folder the
// program happened to start from.
TEST(Principal, ElDialogoDePdfEnCastellanoYEnLosDocumentos)
{
    TPrincipal p;
    // The dialog is returned without being run, so its filter and folder can be read here with no
    // modal loop.
    QFileDialog* d = p.abrir_pdf();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->nameFilters(), QStringList{QStringLiteral("Archivos PDF (*.pdf)")});
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Repeats the choice expected from the program: the documents folder if the system names one
    // and it exists, otherwise the home folder.
    const QString esperada = !documentos.isEmpty() && QDir(documentos).exists() ? documentos : QDir::homePath();
    // canonicalPath resolves symbolic links, so two spellings of the same folder compare equal.
    EXPECT_EQ(QDir(d->directory()).canonicalPath(), QDir(esperada).canonicalPath());
}

TEST(Principal, AccionAcercaAbreLaCaja)
{
    TPrincipal p;
    QString titulo;
    // Queued before the trigger, which does not return until the box is closed.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<Tacerca_drav*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        titulo = d->windowTitle();
        d->BitBtn1->click();
    });
    p.busco_accion("acerca")->trigger();
    EXPECT_EQ(titulo, "Acerca de Dizurevavi");
}

// --- menus and bars from the menu tables -----------------------------------------------------

class PruebaMenusPrincipal : public PruebaBD {
protected:
    void SetUp() override
    {
        PruebaBD::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone. Without this
        // test the code below would go on to use a database that may not be ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        creo_tablas_menu(db());
        escribo_fila_ofi_web(db());
        // Menu bar
        escribo_fila(db(), {1, 0, "mnDatos", "", "TMenuItem"}, "Datos");
        // The value after the type is the visible flag. With 0 here, row 2 and its child, row 21,
        // must both be left out of the menu.
        escribo_fila(db(), {2, 0, "mnOculto", "", "TMenuItem", 0}, "Oculto");
        escribo_fila(db(), {3, 0, "mnAyuda", "", "TMenuItem"}, "Ayuda");
        escribo_fila(db(), {11, 1, "mnCamiones", "", "TMenuItem"}, "Camiones");
        // The action is written in capitals on purpose, so that tying the item to nuevo_camion
        // needs the lookup that ignores case.
        escribo_fila(db(), {111, 11, "mnNuevoCamion", "NUEVO_CAMION", "TMenuItem"}, "Nuevo Camión");
        escribo_fila(db(), {112, 11, "mnRaro", "accion_inexistente", "TMenuItem"}, "Raro");
        escribo_fila(db(), {21, 2, "mnBajoOculto", "acerca", "TMenuItem"}, "Bajo oculto");
        escribo_fila(db(), {31, 3, "mnAcerca", "Acerca", "TMenuItem"});                // no caption
        // Bars
        escribo_fila(db(), {100, 0, "tbPrincipal", "", "TToolBar", 1, 1, -1, 0, 0}, "Principal");
        // In a bar the last value is its row on the window: tbPrincipal is on row 0, tbManifiestos
        // and tbDatos share row 1, and tbCamiones is on row 2. The three lower bars start hidden.
        escribo_fila(db(), {101, 0, "tbManifiestos", "", "TToolBar", 0, 2, -1, 0, 1}, "Manifiestos");
        escribo_fila(db(), {102, 0, "tbDatos", "", "TToolBar", 0, 3, 3, 0, 1}, "Datos");
        escribo_fila(db(), {103, 0, "tbCamiones", "", "TToolBar", 0, 3, -1, 0, 2}, "Camiones");
        // In a button the last value is the id of the bar it opens: tbtManif opens 101, tbtDatos
        // 102 and, below, tbtCamiones 103. A 0 means it opens none. The value after the visible
        // flag is the image number.
        escribo_fila(db(), {150, 100, "tbtManif", "menu_manifiestos", "TToolButton", 1, 0, 0, 101}, "MIC/DTA");
        escribo_fila(db(), {151, 100, "tbtDatos", "menu_datos_generales", "TToolButton", 1, 3, 0, 102}, "Datos Generales");
        escribo_fila(db(), {152, 100, "TbActualiza", "actualizo_dna", "TToolButton", 1, 15, 0, 0}, "Actualizar");
        escribo_fila(db(), {160, 101, "tbtNuevoMic", "nuevo_manifiesto", "TToolButton", 1, 0, 0, 0}, "Nuevo");
        escribo_fila(db(), {170, 102, "tbtCamiones", "menu_camiones", "TToolButton", 1, 0, 0, 103}, "Camiones");
        escribo_fila(db(), {171, 102, "tbtOculto", "acerca", "TToolButton", 0, 8, 0, 0}, "Oculto");
        escribo_fila(db(), {180, 103, "tbtNuevoCamion", "nuevo_camion", "TToolButton", 1, 9, 0, 0}, "Nuevo");
        // Built once the rows are in place, and again for each test, so a test may change the
        // tables without affecting another.
        modelo = std::make_unique<menu>(db());
    }
    std::unique_ptr<menu> modelo;
};

TEST_P(PruebaMenusPrincipal, MenuDesdeLasTablas)
{
    TPrincipal p;
    p.crear_menues(*modelo);
    const QList<QAction*> arriba = p.menu_ppal->actions();
    ASSERT_EQ(arriba.size(), 2);                       // the hidden menu and all below it are absent
    EXPECT_EQ(arriba[0]->text(), "&Datos");               // each entry with a mnemonic
    EXPECT_EQ(arriba[0]->objectName(), "mnDatos");
    // Each item carries the id of its row as data.
    EXPECT_EQ(arriba[0]->data().toInt(), 1);
    EXPECT_EQ(arriba[1]->text(), "&Ayuda");
    EXPECT_EQ(p.busco_item_menu("mnBajoOculto"), nullptr);

    QAction* nuevo = p.busco_item_menu("mnNuevoCamion");
    ASSERT_NE(nuevo, nullptr);
    // The ampersand is removed before comparing because its position depends on which letters the
    // neighbouring entries have taken. The next check makes sure there is one.
    EXPECT_EQ(QString(nuevo->text()).remove(QLatin1Char('&')), "Nuevo Camión");
    EXPECT_FALSE(mnemonico_de(nuevo->text()).isNull());
    EXPECT_FALSE(nuevo->isEnabled());                  // its action has no work yet
    int corridas = 0;
    p.asigno_manejador("nuevo_camion", [&] { ++corridas; });
    EXPECT_TRUE(nuevo->isEnabled());                   // the item follows its action
    nuevo->trigger();
    EXPECT_EQ(corridas, 1);

    QAction* raro = p.busco_item_menu("mnRaro");       // no action of that name: shown, does nothing
    ASSERT_NE(raro, nullptr);
    EXPECT_TRUE(raro->isEnabled());
    // Passes if it simply returns: an item tied to no action must stand being chosen.
    raro->trigger();

    QAction* acerca = p.busco_item_menu("mnAcerca");
    ASSERT_NE(acerca, nullptr);
    // Row 31 has no caption, so the text is made from its id.
    EXPECT_EQ(QString(acerca->text()).remove(QLatin1Char('&')), "Cod 31");
    EXPECT_TRUE(acerca->isEnabled());
    ASSERT_NE(p.busco_item_menu("mnCamiones")->menu(), nullptr);
    EXPECT_EQ(p.busco_item_menu("mnCamiones")->menu()->actions().size(), 2);

    // Within each menu the mnemonics differ; F10 opens the first menu.
    reviso_mnemonicos(arriba);
    p.show();
    QApplication::setActiveWindow(&p);
    QTest::keyClick(&p, Qt::Key_F10);
    EXPECT_EQ(p.menu_ppal->activeAction(), arriba[0]);
    // The open popup would otherwise take the input for the rest of the test.
    if (QMenu* abierto = arriba[0]->menu())
        abierto->close();

    p.crear_menues(*modelo);                           // a second call builds nothing more
    EXPECT_EQ(p.menu_ppal->actions().size(), 2);
}

// The menu security adds at start ("Seguridad") gets a letter no other top menu has, and its
// entries get theirs.
TEST_P(PruebaMenusPrincipal, ElMenuDeSeguridadTieneSuLetra)
{
    GrabadorMensajes mensajes;
    TPrincipal p;
    p.crear_menues(*modelo);
    // These entries are added during FormActivate, after crear_menues has given out its letters.
    // The new top menu must therefore choose one that differs from those of the two menus already
    // there, which makes three in all.
    p.inicio_seguridad = [](TPrincipal& ventana) {
        DialogosSeguridadQt dialogos(&ventana);
        dialogos.agrego_entrada_menu(QStringLiteral("ActivarSeguridad"), QStringLiteral("Activar Seguridad"), true, [] {});
        dialogos.agrego_entrada_menu(QStringLiteral("CambiarClave"), QStringLiteral("Cambiar Contraseña"), true, [] {});
        return QStringLiteral("admin");
    };
    p.FormActivate();
    const QList<QAction*> arriba = p.menu_ppal->actions();
    ASSERT_EQ(arriba.size(), 3);
    EXPECT_EQ(sin_mnemonico(arriba.back()->text()), QStringLiteral("Seguridad"));
    reviso_mnemonicos(arriba);
}

// Captions are fitted to 18 characters, with the odd blank on the left. "MIC/DTA" has 7, so 11
// blanks are split 6 and 5; "Datos Generales" has 15, giving 2 and 1; "Actualizar" has 10, giving
// 4 and 4.
TEST_P(PruebaMenusPrincipal, BarrasYBotones)
{
    TPrincipal p;
    p.crear_menues(*modelo);
    QToolBar* principal = p.busco_barra("tbPrincipal");
    ASSERT_NE(principal, nullptr);
    // isHidden is used because the window itself is not shown: isVisible would be false for all
    // the bars, whatever their rows say.
    EXPECT_FALSE(principal->isHidden());
    // The leading blank button shows no text (its two dots were drawn as stray marks) and keeps
    // its caption as a property.
    EXPECT_EQ(textos_botones(principal),
              (QStringList{"[]", "tbtManif:      MIC/DTA     ", "tbtDatos:  Datos Generales ",
                           "TbActualiza:    Actualizar    "}));
    const auto botones = principal->findChildren<QToolButton*>();
    const bool caption_guardado = std::any_of(botones.begin(), botones.end(), [](QToolButton* b) {
        return b->text().isEmpty() && b->property("caption").toString() == "." + QString(29, ' ') + ".";
    });
    EXPECT_TRUE(caption_guardado);
    for (const char* oculta : {"tbManifiestos", "tbDatos", "tbCamiones"}) {
        ASSERT_NE(p.busco_barra(oculta), nullptr) << oculta;
        EXPECT_TRUE(p.busco_barra(oculta)->isHidden()) << oculta;
    }
    EXPECT_EQ(p.busco_barra("tbNoExiste"), nullptr);

    QToolButton* manif = boton(p, "tbtManif");
    // Buttons that navigate stay pressed to mark the open bar, so they are checkable; one that
    // runs a plain action is not.
    EXPECT_TRUE(manif->isCheckable());
    EXPECT_TRUE(manif->isEnabled());
    EXPECT_FALSE(boton(p, "tbtNuevoMic")->isCheckable());
    EXPECT_FALSE(boton(p, "tbtNuevoMic")->isEnabled());       // nuevo_manifiesto has no work yet
    EXPECT_EQ(boton(p, "tbtCamiones")->property("imagen").toInt(), 0);
    // A hidden button is still created and can be found by name; it is its place in the bar that
    // is not visible.
    EXPECT_FALSE(lugar_en_barra(boton(p, "tbtOculto"))->isVisible());

    ASSERT_NE(p.actualiza, nullptr);
    EXPECT_EQ(p.actualiza, boton(p, "TbActualiza"));
    // The action actualizo_dna is enabled from the start, yet the button is not. Its state follows
    // the update check, so it must not simply copy that of its action.
    EXPECT_FALSE(p.actualiza->isEnabled());
    EXPECT_EQ(p.imagen_actualiza(), 15);
}

TEST_P(PruebaMenusPrincipal, NavegacionEntreBarras)
{
    TPrincipal p;
    p.crear_menues(*modelo);
    p.show();
    QToolBar* manif = p.busco_barra("tbManifiestos");
    QToolBar* datos = p.busco_barra("tbDatos");
    QToolBar* camiones = p.busco_barra("tbCamiones");

    boton(p, "tbtDatos")->click();
    EXPECT_TRUE(boton(p, "tbtDatos")->isChecked());
    EXPECT_FALSE(datos->isHidden());
    EXPECT_TRUE(manif->isHidden());
    // This button sits on the row-1 bar tbDatos, so it opens a row-2 bar and must leave its own
    // bar open.
    boton(p, "tbtCamiones")->click();
    EXPECT_FALSE(camiones->isHidden());
    EXPECT_FALSE(datos->isHidden());
    EXPECT_TRUE(boton(p, "tbtCamiones")->isChecked());

    // A press on the top bar closes the bars below it except the one it opens. Here tbDatos goes,
    // and with it tbCamiones, which had been opened from it.
    boton(p, "tbtManif")->click();                             // another button of the top bar
    EXPECT_TRUE(boton(p, "tbtManif")->isChecked());
    EXPECT_FALSE(boton(p, "tbtDatos")->isChecked());
    EXPECT_FALSE(manif->isHidden());
    EXPECT_TRUE(datos->isHidden());
    EXPECT_TRUE(camiones->isHidden());
    EXPECT_FALSE(boton(p, "tbtCamiones")->isChecked());        // released with its hidden bar

    // The bars stack by their row: the top bar first, then the row-1 bars, then row 2.
    datos->show();
    // Navigation would leave one row-1 bar open, so the bars are shown directly to have all the
    // rows on screen. The events must then run for the layout to set the positions compared below.
    camiones->show();
    QApplication::processEvents();
    EXPECT_LT(p.busco_barra("tbPrincipal")->geometry().top(), manif->geometry().top());
    EXPECT_LT(datos->geometry().top(), camiones->geometry().top());
}

// The button is visible once a published number is known, and enabled only when that number is
// above the applied one and there was no error. In the last case 12 against 0 would look like
// twelve pending updates, but the 0 comes from a failed read, so the button stays disabled.
TEST_P(PruebaMenusPrincipal, BotonDeActualizacion)
{
    struct Caso { const char* nombre; int publicada; int aplicada; const char* error; bool visible; bool habilitado; };
    const Caso casos[] = {
        {"sin servidor", 0, 0, "", false, false},
        {"al dia", 12, 12, "", true, false},
        {"pendientes", 12, 9, "", true, true},
        {"sin numero aplicado", 12, 0, "no such table: config01", true, false},
    };
    for (const auto& c : casos) {
        TPrincipal p;
        p.crear_menues(*modelo);
        p.consulto_actualizaciones = [&] { return NumerosActualizacion{c.publicada, c.aplicada, c.error}; };
        p.Timer_actTimer();
        EXPECT_EQ(lugar_en_barra(p.actualiza)->isVisible(), c.visible) << c.nombre;
        EXPECT_EQ(p.actualiza->isEnabled(), c.habilitado) << c.nombre;
        // The blinking timer runs exactly when the button can be pressed.
        EXPECT_EQ(p.timer_boton->isActive(), c.habilitado) << c.nombre;
        EXPECT_TRUE(p.Timer_act->isActive()) << c.nombre;
    }

    TPrincipal p;
    p.crear_menues(*modelo);
    int consultas = 0;
    p.consulto_actualizaciones = [&] { ++consultas; return NumerosActualizacion{12, 9, QString()}; };
    p.Timer_actTimer();
    p.Timer_actTimer();                                        // pending already: no new question
    EXPECT_EQ(consultas, 1);
    p.timer_botonTimer();
    EXPECT_EQ(p.imagen_actualiza(), 22);
    p.timer_botonTimer();
    EXPECT_EQ(p.imagen_actualiza(), 15);
    // A third tick leaves image 22 showing, so the final check of image 15 proves that ending the
    // update restores it, not that the blink happened to stop there.
    p.timer_botonTimer();

    int aplicadas = 0;
    // The handler plays the part of the real update. It reports each step, which panel 0 must show
    // at once, and then calls termino_actualizacion, which clears the panel, disables the button,
    // stops the blinking and puts the first image back.
    p.asigno_manejador("actualizo_dna", [&] {
        for (int i = 1; i <= 3; ++i) {
            p.muestro_progreso_actualizacion(i, 3);
            EXPECT_EQ(p.panel_estado(0)->text(), QStringLiteral("Procesando %1 de 3 actualizaciones").arg(i));
            ++aplicadas;
        }
        p.termino_actualizacion();
    });
    p.actualiza->click();
    EXPECT_EQ(aplicadas, 3);
    EXPECT_EQ(p.panel_estado(0)->text(), "");
    EXPECT_FALSE(p.actualiza->isEnabled());
    EXPECT_FALSE(p.timer_boton->isActive());
    EXPECT_EQ(p.imagen_actualiza(), 15);
}

// A missing menu table must cost the user the menus but not the program: one error is shown,
// nothing is built, and F4 still works because the actions belong to the window and not to the
// menu items.
TEST_P(PruebaMenusPrincipal, SinTablasDeMenuQuedanLosAtajos)
{
    db().ejecuto(QStringLiteral("drop table TRMENU01"));
    menu sin_tablas(db());
    GrabadorMensajes grabador;
    TPrincipal p;
    p.crear_menues(sin_tablas);
    EXPECT_EQ(grabador.textos(TipoMensaje::Error).size(), 1u);
    EXPECT_TRUE(p.menu_ppal->actions().isEmpty());
    EXPECT_EQ(p.actualiza, nullptr);
    int corridas = 0;
    p.asigno_manejador("configuracion", [&] { ++corridas; });
    p.show();
    p.activateWindow();
    // Qt delivers shortcuts to the active window, so the key press has to wait for the activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p, kLimiteEspera)) << "the main window active";
    QTest::keyClick(&p, Qt::Key_F4);
    EXPECT_EQ(corridas, 1);
}

// Uses the program's initial SQL in place of the small rows of the fixture, so a change there that
// breaks the menus or the navigation shows up here.
TEST_P(PruebaMenusPrincipal, MenuInicialCompleto)
{
    for (const char* tabla : {"TRMENU01", "TRMENU02", "config01"})
        intento(db(), [&] { db().ejecuto(QStringLiteral("drop table ") + QLatin1String(tabla)); });
    cargo_sql_inicial(db(), QStringLiteral("dna"));
    // A new model is needed, because the one made in SetUp belongs to the tables just dropped.
    menu inicial(db());
    TPrincipal p;
    p.crear_menues(inicial);
    EXPECT_EQ(p.menu_ppal->actions().size(), 7);
    ASSERT_NE(p.actualiza, nullptr);
    ASSERT_NE(p.busco_item_menu("mnAcerca"), nullptr);
    EXPECT_TRUE(p.busco_item_menu("mnAcerca")->isEnabled());
    EXPECT_EQ(p.busco_item_menu("mnEjecutarActualizaciones"), nullptr);   // reachable by its shortcut only
    ASSERT_NE(p.busco_item_menu("mnEnvioOfiWeb"), nullptr);
    // The item is tied to an action that has no handler in this bare window. An item whose action
    // did not exist would be enabled, as mnRaro shows.
    EXPECT_FALSE(p.busco_item_menu("mnEnvioOfiWeb")->isEnabled());
    QToolBar* principal = p.busco_barra("tbPrincipal");
    ASSERT_NE(principal, nullptr);
    EXPECT_FALSE(principal->isHidden());
    boton(p, "tbMenu_manifiestos")->click();
    EXPECT_FALSE(p.busco_barra("tbManifiestos")->isHidden());
}

// gtest runs a TEST_P body only for the parameters of an instantiation, so without this line none
// of the tests of this fixture would run.
INSTANCIO_MOTORES(PruebaMenusPrincipal);
