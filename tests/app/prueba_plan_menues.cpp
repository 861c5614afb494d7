// How the menu model becomes menus, bars and buttons, and how the toolbar navigation works,
// on models written in memory.
#include "app/plan_menues.h"
#include "app/tablas_menu_prueba.h"
#include "support/qt_gtest.h"

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

TEST(AjusteCaption, DieciochoCaracteres)
{
    struct Caso { const char* caption; const char* ajustado; };
    const Caso casos[] = {
        {"Nuevo", "       Nuevo      "},                      // 7 blanks, the caption, 6 blanks
        {"Camion", "      Camion      "},                     // 6 and 6
        {"Datos Generales XYZ!", "Datos Generales XY"},       // 20 characters: the first 18
        {"", "                  "},
        {"123456789012345678", "123456789012345678"},
        {"12345678901234567", " 12345678901234567"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(ajusto_caption(QString::fromUtf8(c.caption)), QString::fromUtf8(c.ajustado)) << c.caption;
        EXPECT_EQ(ajusto_caption(QString::fromUtf8(c.caption)).size(), kLargoCaptionBoton);
    }
    EXPECT_EQ(caption_boton_en_blanco().size(), 31);
    EXPECT_EQ(caption_boton_en_blanco(), "." + QString(29, ' ') + ".");
}

namespace {

// The rows in model order, as the loading leaves them.
items_menu modelo(const std::vector<item_menu>& filas)
{
    items_menu m;
    for (const auto& f : filas)
        m.add() = f;
    return m;
}

QStringList nombres_items(const items_menu& m, const PlanMenues& p)
{
    QStringList r;
    for (const ItemPlan& i : p.items)
        r << m.get_item(i.fila).nombre + "<" + (i.padre < 0 ? QString("barra") : m.get_item(p.items[i.padre].fila).nombre);
    return r;
}

QStringList botones(const items_menu& m, const BarraPlan& b)
{
    QStringList r;
    for (const BotonPlan& x : b.botones)
        r << (x.en_blanco ? "[" + m.get_item(x.fila).nombre + "]" : m.get_item(x.fila).nombre);
    return r;
}

}  // namespace

TEST(PlanMenues, ItemsDeMenu)
{
    const items_menu m = modelo({
        fila_modelo(1, 0, "mnArchivo", "", kTipoItemMenu),
        fila_modelo(2, 0, "mnOculto", "", kTipoItemMenu, false),
        fila_modelo(3, 0, "mnAyuda", "acerca", kTipoItemMenu),
        fila_modelo(80, 0, "tbUno", "", kTipoBarra),
        fila_modelo(11, 1, "mnNuevo", "nuevo_crt", kTipoItemMenu),
        fila_modelo(12, 1, "mnSub", "", kTipoItemMenu),
        fila_modelo(13, 1, "mnRaro", "", "TOTRACOSA"),
        fila_modelo(121, 12, "mnHoja", "listado", kTipoItemMenu),
        fila_modelo(21, 2, "mnBajoOculto", "listado", kTipoItemMenu),       // its parent is hidden
        fila_modelo(211, 21, "mnMasBajo", "listado", kTipoItemMenu),
        fila_modelo(31, 77, "mnHuerfano", "acerca", kTipoItemMenu),          // no row 77
        fila_modelo(81, 80, "mnBajoBarra", "acerca", kTipoItemMenu),         // a bar is not on the menu
    });
    const PlanMenues p = planifico_menues(m);
    EXPECT_EQ(nombres_items(m, p), (QStringList{"mnArchivo<barra", "mnAyuda<barra", "mnNuevo<mnArchivo",
                                                "mnSub<mnArchivo", "mnHoja<mnSub"}));
}

TEST(PlanMenues, ElPadreSeBuscaPorNombreEnElMenu)
{
    // Two items named alike: the search takes the later sibling, and looks below an item only
    // while nothing was found.
    const items_menu m = modelo({
        fila_modelo(1, 0, "mnA", "", kTipoItemMenu),
        fila_modelo(2, 0, "mnB", "", kTipoItemMenu),
        fila_modelo(3, 0, "mnA", "", kTipoItemMenu),
        fila_modelo(11, 1, "mnC", "", kTipoItemMenu),
        fila_modelo(21, 2, "mnC", "", kTipoItemMenu),
        fila_modelo(111, 11, "mnHijoDeC", "", kTipoItemMenu),
        fila_modelo(12, 1, "mnHijoDeA", "", kTipoItemMenu),
    });
    const PlanMenues p = planifico_menues(m);
    ASSERT_EQ(p.items.size(), 7u);
    auto padre_de = [&](int k) { return m.get_item(p.items[p.items[k].padre].fila).id; };
    // The children of row 1 (named mnA) go under the later top-level mnA, row 3.
    EXPECT_EQ(padre_de(3), 3);
    EXPECT_EQ(padre_de(6), 3);
    // mnHijoDeC's parent is named mnC: the first top-level item without that name whose
    // children hold one is mnB, so it goes under row 21; the later mnA's children are not searched.
    EXPECT_EQ(padre_de(4), 2);
    EXPECT_EQ(padre_de(5), 21);
}

TEST(PlanMenues, BarrasYBotones)
{
    const items_menu m = modelo({
        fila_modelo(90, 0, "tbPrincipal", "", kTipoBarra, true, 0),
        fila_modelo(91, 0, "tbOculta", "", kTipoBarra, false, 1),
        fila_modelo(92, 0, "tbOtra", "", kTipoBarra, true, 1),
        fila_modelo(93, 0, "tbOtra", "", kTipoBarra, true, 2),              // same name: the last bar wins
        fila_modelo(100, 90, "b1", "menu_manifiestos", kTipoBoton),
        fila_modelo(101, 90, "b2", "acerca", kTipoBoton, false),            // hidden: still on the bar
        fila_modelo(102, 90, "b3", "accion_que_no_existe", kTipoBoton),
        fila_modelo(110, 91, "c1", "nuevo_crt", kTipoBoton),
        fila_modelo(120, 92, "d1", "listado", kTipoBoton),
        fila_modelo(130, 55, "sinBarra", "listado", kTipoBoton),            // its bar does not exist
    });
    const PlanMenues p = planifico_menues(m);
    ASSERT_EQ(p.barras.size(), 4u);
    EXPECT_EQ(botones(m, p.barras[0]), (QStringList{"[tbPrincipal]", "b1", "b2", "b3"}));
    EXPECT_EQ(botones(m, p.barras[1]), (QStringList{"[tbOculta]", "c1"}));
    EXPECT_EQ(botones(m, p.barras[2]), QStringList{});
    EXPECT_EQ(botones(m, p.barras[3]), (QStringList{"[tbOtra]", "[tbOtra]", "d1"}));
}

namespace {

// Top bar (row 0) with two navigation buttons; their child bars on row 1; a bar on row 2 below
// the first child bar; a bar on row 1 that nothing opens.
items_menu modelo_navegacion()
{
    return modelo({
        fila_modelo(1, 0, "mnMenu", "menu_clientes", kTipoItemMenu),        // a menu row: earlier in model order
        fila_modelo(50, 0, "tbArriba", "", kTipoBarra, true, 0),
        fila_modelo(51, 0, "tbManif", "", kTipoBarra, false, 1),
        fila_modelo(52, 0, "tbCrt", "", kTipoBarra, false, 1),
        fila_modelo(53, 0, "tbImpr", "", kTipoBarra, false, 2),
        fila_modelo(54, 0, "tbSuelta", "", kTipoBarra, true, 1),
        fila_modelo(60, 50, "bManif", "menu_manifiestos", kTipoBoton, true, 0, 51),
        fila_modelo(61, 50, "bCrt", "menu_conocimientos", kTipoBoton, true, 0, 52),
        fila_modelo(62, 50, "bEnviar", "enviar_dna", kTipoBoton, true, 0, 0),
        fila_modelo(63, 50, "bClientes", "MENU_CLIENTES", kTipoBoton, true, 0, 0),
        fila_modelo(70, 51, "bImpr", "menu_impresiones_mic", kTipoBoton, true, 0, 53),
    });
}

std::map<QString, CambioBarra> cambios(const items_menu& m, const QString& accion)
{
    std::map<QString, CambioBarra> r;
    for (const auto& p : navegacion_barras(m, accion)) {
        r[m.get_item(p.fila).nombre] = p.cambio;
        EXPECT_EQ(p.top, m.get_item(p.fila).fila * kAltoFilaBarras);
    }
    return r;
}

}  // namespace

TEST(NavegacionBarras, AbreLaBarraHijaYCierraLasDemasDeAbajo)
{
    const items_menu m = modelo_navegacion();
    using C = CambioBarra;
    EXPECT_EQ(cambios(m, "menu_manifiestos"), (std::map<QString, C>{{"tbArriba", C::Ninguno}, {"tbManif", C::Muestro},
                                                                    {"tbCrt", C::Oculto}, {"tbImpr", C::Oculto},
                                                                    {"tbSuelta", C::Oculto}}));
    EXPECT_EQ(cambios(m, "MENU_CONOCIMIENTOS"), (std::map<QString, C>{{"tbArriba", C::Ninguno}, {"tbManif", C::Oculto},
                                                                      {"tbCrt", C::Muestro}, {"tbImpr", C::Oculto},
                                                                      {"tbSuelta", C::Oculto}}));
    // A second-row button leaves the bars of rows 0 and 1 as they are.
    EXPECT_EQ(cambios(m, "menu_impresiones_mic"), (std::map<QString, C>{{"tbArriba", C::Ninguno}, {"tbManif", C::Ninguno},
                                                                        {"tbCrt", C::Ninguno}, {"tbImpr", C::Muestro},
                                                                        {"tbSuelta", C::Ninguno}}));
    // The sending button opens nothing: every bar below the top one closes.
    EXPECT_EQ(cambios(m, "enviar_dna")["tbManif"], C::Oculto);
    EXPECT_EQ(cambios(m, "enviar_dna")["tbSuelta"], C::Oculto);
    // The last row of an action in model order is the pressed one (here the button, after the menu row).
    EXPECT_EQ(cambios(m, "menu_clientes")["tbCrt"], C::Oculto);
    EXPECT_TRUE(navegacion_barras(m, "accion_sin_fila").empty());
}

TEST(NavegacionBarras, SinLaBarraQueLoContieneNoHaceNada)
{
    const items_menu m = modelo({
        fila_modelo(50, 0, "tbArriba", "", kTipoBarra, true, 0),
        fila_modelo(60, 44, "bPerdido", "menu_manifiestos", kTipoBoton, true, 0, 50),
    });
    EXPECT_TRUE(navegacion_barras(m, "menu_manifiestos").empty());
}
