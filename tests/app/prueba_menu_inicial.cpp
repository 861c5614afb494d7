// The menu a new installation starts with (db/dna), on both engines: every action of the main
// window is reachable, the tree is whole, and the pictures exist.
#include "app/acciones_principal.h"
#include "app/forms/imagenes_menu.h"
#include "app/forms/principal.h"
#include "app/teclas_menu.h"
#include "mnemonicos_prueba.h"
#include "widgets/apariencia_programa.h"
#include "app/ob_menues.h"
#include "app/plan_menues.h"
#include "support/bases_prueba.h"
#include "support/espera_prueba.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <QTest>
#include <QWindow>

#include <functional>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

// Checks the starting menu in three forms: the rows as the model reads them, the plan laid out
// from those rows, and the real window built from them. The fixture runs the initial SQL of dna on
// the test database and loads the ES model, which the tests on rows and plan only read. The two
// window tests instead hand a second, unloaded menu to crear_menues and then look at the widgets
// or send them key presses.
class PruebaMenuInicial : public PruebaBD {
protected:
    void SetUp() override
    {
        PruebaBD::SetUp();
        // A skip or a fatal failure inside the base SetUp only returns from that function, so it
        // has to be asked for here; otherwise the script would run on a database that never came
        // up.
        if (IsSkipped() || HasFatalFailure())
            return;
        cargo_sql_inicial(db(), QStringLiteral("dna"));
        modelo = std::make_unique<menu>(db());
        modelo->cargo(0, QStringLiteral("ES"));
    }
    std::unique_ptr<menu> modelo;
};

// The match is checked both ways in upper case: a row naming an unknown action fails the first
// loop, an action added in code without a row fails the second.
TEST_P(PruebaMenuInicial, CadaAccionTieneUnaFilaYCadaFilaUnaAccion)
{
    const items_menu& items = modelo->items;
    QSet<QString> acciones;
    for (const QString& a : nombres_acciones_principal())
        acciones.insert(a.toUpper());
    QSet<QString> usadas;
    for (int i = 0; i < items.Count(); ++i) {
        const item_menu& r = items.get_item(i);
        // A row without a caption in the loaded language gets "Cod " and its id, as in "Cod 11",
        // so this prefix betrays a missing caption.
        EXPECT_FALSE(r.caption.startsWith("Cod ")) << r.nombre.toStdString();
        if (r.tipo == kTipoBarra) {
            EXPECT_TRUE(r.accion.isEmpty()) << r.nombre.toStdString();
            continue;
        }
        if (r.accion.isEmpty())
            continue;                            // a menu that only holds items
        EXPECT_TRUE(acciones.contains(r.accion)) << r.nombre.toStdString() << " runs " << r.accion.toStdString();
        usadas.insert(r.accion);
    }
    for (const QString& a : nombres_acciones_principal())
        EXPECT_TRUE(usadas.contains(a.toUpper())) << "no row runs " << a.toStdString();
    EXPECT_EQ(items.get_item_por_id(2000), nullptr);   // the web-officialization item is there already
}

TEST_P(PruebaMenuInicial, ElArbolSeConstruyeEntero)
{
    const items_menu& items = modelo->items;
    const PlanMenues plan = planifico_menues(items);
    int visibles = 0, botones = 0;
    for (int i = 0; i < items.Count(); ++i) {
        const item_menu& r = items.get_item(i);
        visibles += r.tipo == kTipoItemMenu && r.visible;
        botones += r.tipo == kTipoBoton;
    }
    EXPECT_EQ(static_cast<int>(plan.items.size()), visibles);     // no visible menu row is lost
    int planificados = 0, bar_principal = 0;
    for (const BarraPlan& b : plan.barras) {
        const item_menu& barra = items.get_item(b.fila);
        ASSERT_FALSE(b.botones.empty()) << barra.nombre.toStdString();
        EXPECT_TRUE(b.botones.front().en_blanco);
        // The leading blank is no row of the menu and is taken off: a bar planned with 5 entries
        // adds 4.
        planificados += static_cast<int>(b.botones.size()) - 1;
        EXPECT_GE(barra.imagen, 1) << barra.nombre.toStdString();
        EXPECT_LE(barra.imagen, 3) << barra.nombre.toStdString();
        // A bar's imagen chooses the picture list and a button's imagen is a position in that
        // list, counted from 0: with 16 pictures the last good value is 15.
        const int imagenes = cantidad_imagenes_lista(barra.imagen);
        for (size_t k = 1; k < b.botones.size(); ++k) {
            const item_menu& boton = items.get_item(b.botones[k].fila);
            EXPECT_GE(boton.imagen, 0) << boton.nombre.toStdString();
            EXPECT_LT(boton.imagen, imagenes) << boton.nombre.toStdString();
            EXPECT_LE(boton.caption.size(), kLargoCaptionBoton) << boton.nombre.toStdString();
        }
        bar_principal += barra.visible;
        // Only a bar on fila 0 starts visible; together with the final count this leaves exactly
        // one bar there.
        EXPECT_EQ(barra.visible, barra.fila == 0) << barra.nombre.toStdString();
    }
    EXPECT_EQ(planificados, botones);                              // every button finds its bar
    EXPECT_EQ(bar_principal, 1);
}

// Follows each navigation action from its button to the bar it opens, through the ids in
// barra_hija and padre. A lookup that finds nothing gives null, hence the asserts before each use.
TEST_P(PruebaMenuInicial, NavegacionYBotonDeActualizacion)
{
    const items_menu& items = modelo->items;
    for (const DefAccion& d : acciones_principal()) {
        if (!d.navegacion)
            continue;
        const item_menu* boton = items.get_item_por_evento(QLatin1String(d.nombre));
        ASSERT_NE(boton, nullptr) << d.nombre;
        EXPECT_EQ(boton->tipo, kTipoBoton) << d.nombre;
        const item_menu* hija = items.get_item_por_id(boton->barra_hija);
        ASSERT_NE(hija, nullptr) << d.nombre;
        EXPECT_EQ(hija->tipo, kTipoBarra) << d.nombre;
        const item_menu* contenedora = items.get_item_por_id(boton->padre);
        ASSERT_NE(contenedora, nullptr) << d.nombre;
        EXPECT_GT(hija->fila, contenedora->fila) << d.nombre;
        bool muestra_hija = false;
        for (const PasoNavegacion& p : navegacion_barras(items, QLatin1String(d.nombre)))
            muestra_hija = muestra_hija || (items.get_item(p.fila).id == hija->id && p.cambio == CambioBarra::Muestro);
        EXPECT_TRUE(muestra_hija) << d.nombre;
    }

    const item_menu* actualiza = nullptr;
    for (int i = 0; i < items.Count(); ++i)
        if (items.get_item(i).nombre == "TbActualiza")
            actualiza = &items.get_item(i);
    ASSERT_NE(actualiza, nullptr);
    EXPECT_EQ(actualiza->accion, "ACTUALIZO_DNA");
    EXPECT_EQ(actualiza->tipo, kTipoBoton);
    EXPECT_EQ(actualiza->imagen, 15);
    const item_menu* barra = items.get_item_por_id(actualiza->padre);
    ASSERT_NE(barra, nullptr);
    EXPECT_TRUE(barra->visible);
    // Pictures count from 0, so number 22 needs a list of at least 23.
    EXPECT_GT(cantidad_imagenes_lista(barra->imagen), 22);         // the blink shows picture 22
}

// GoogleTest instantiates the whole suite whatever the place of this line, so the tests defined
// below it run on both engines too.
INSTANCIO_MOTORES(PruebaMenuInicial);

// The main window built from that menu: each toolbar button with its picture at the one size,
// the blank leading buttons drawn empty, each menu entry with a mnemonic of its own.
TEST_P(PruebaMenuInicial, VentanaConIconosYMnemonicos)
{
    ajusto_paleta_seleccion(*qApp);
    elijo_tema_iconos();
    menu sin_cargar(db());          // crear_menues loads it itself
    TPrincipal p;
    p.crear_menues(sin_cargar);
    int con_icono = 0;
    for (const QToolBar* barra : p.findChildren<QToolBar*>()) {
        EXPECT_EQ(barra->iconSize(), QSize(ListaImagenes::kLado, ListaImagenes::kLado)) << barra->objectName().toStdString();
        for (const QToolButton* b : barra->findChildren<QToolButton*>()) {
            if (b->property("caption").toString() == caption_boton_en_blanco()) {
                EXPECT_TRUE(b->icon().isNull());
                EXPECT_TRUE(b->text().isEmpty());       // no stray dots: nothing drawn in it
                // Though nothing is drawn, the button keeps at least the width its caption would
                // take in its own font.
                EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(caption_boton_en_blanco()));
                continue;
            }
            if (b->objectName().isEmpty())
                continue;   // the bar's own extension button
            EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
            ++con_icono;
        }
    }
    // A lower bound, which also keeps the loops from passing when no button was found.
    EXPECT_GT(con_icono, 60);
    reviso_mnemonicos(p.menu_ppal->actions());
    // The variable names the directory for the picture; without it the window is never shown, as
    // the checks above do not need it visible.
    if (qEnvironmentVariableIsSet("DRAVOLT_CAPTURAS")) {
        p.showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&p, kLimiteEspera)) << "the main window shown";
        QApplication::processEvents();
        p.grab().save(qEnvironmentVariable("DRAVOLT_CAPTURAS") + QStringLiteral("/principal.png"));
    }
}

// The manifests menu from the keyboard, as a clerk opens the authorisation entry: Alt and the
// menu's letter open it, the entry's letter alone runs its action. Offscreen and under a real X
// server.
TEST_P(PruebaMenuInicial, LaAutorizacionSeAbreConSusLetras)
{
    menu sin_cargar(db());
    TPrincipal p;
    p.crear_menues(sin_cargar);
    int autorizaciones = 0, otras = 0;
    // All actions first get the counter for wrong ones, then autorizar_mic gets its own. The order
    // matters: with the loop last, the wanted action would be counted in otras instead.
    for (const QString& a : nombres_acciones_principal())
        p.asigno_manejador(a, [&] { ++otras; });
    p.asigno_manejador(QStringLiteral("autorizar_mic"), [&] { ++autorizaciones; });
    QAction* manifiestos = p.busco_item_menu(QStringLiteral("mnManifiestos"));
    QAction* autorizar = p.busco_item_menu(QStringLiteral("mnAutorizar_mic"));
    ASSERT_NE(manifiestos, nullptr);
    ASSERT_NE(autorizar, nullptr);
    ASSERT_NE(manifiestos->menu(), nullptr);
    ASSERT_TRUE(manifiestos->menu()->actions().contains(autorizar));
    EXPECT_EQ(sin_mnemonico(autorizar->text()), QString::fromUtf8("Ingresar Autorización"));
    const QChar letra_menu = mnemonico_de(manifiestos->text());
    const QChar letra = mnemonico_de(autorizar->text());
    ASSERT_FALSE(letra_menu.isNull());
    ASSERT_FALSE(letra.isNull());
    // Two entries with the same letter would make Qt move between them instead of running one, so
    // the letter must be found once. Separators are left out.
    int con_la_letra = 0;
    for (const QAction* a : manifiestos->menu()->actions())
        con_la_letra += !a->isSeparator() && mnemonico_de(a->text()) == letra;
    EXPECT_EQ(con_la_letra, 1) << "the letter " << QString(letra).toStdString() << " is the entry's alone";

    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p, kLimiteEspera));
    p.activateWindow();
    // Qt delivers the Alt shortcut only to the active window, so being exposed is not enough.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p, kLimiteEspera));
    // Expects a lower-case letter from a to z: 'c' lies 2 after 'a' and gives Qt::Key_C.
    const auto tecla = [](QChar c) { return static_cast<Qt::Key>(Qt::Key_A + (c.unicode() - u'a')); };
    ASSERT_TRUE(letra_menu.isLetter() && letra.isLetter());
    // The first key goes to the native window, where Qt looks for shortcuts; the second goes to
    // the open menu, which takes a bare letter.
    QTest::keyClick(p.windowHandle(), tecla(letra_menu), Qt::AltModifier);
    ASSERT_ESPERA(manifiestos->menu()->isVisible()) << "Alt+" << QString(letra_menu).toStdString() << " opened the menu";
    QTest::keyClick(manifiestos->menu(), tecla(letra));
    EXPECT_ESPERA(autorizaciones == 1);
    EXPECT_EQ(otras, 0);
    EXPECT_FALSE(manifiestos->menu()->isVisible());
}
