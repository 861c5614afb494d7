#pragma once
// How the main window turns the menu model into its menu bar, its stacked toolbars and their
// buttons, and how its toolbar navigation opens and closes the bars: worked out on the model
// alone, so the window only creates what the plan says.

#include "app/ob_menues.h"

#include <QString>

#include <vector>

namespace dravolt {

// Button captions are fitted to this many characters.
inline constexpr int kLargoCaptionBoton = 18;
// The caption of the blank button that leads every bar: "." 29 blanks ".".
QString caption_boton_en_blanco();
// Bars are stacked by their top position, their row number times this.
inline constexpr int kAltoFilaBarras = 60;

// A caption fitted to `largo` characters: while shorter, one blank is put before it and one
// after it; then it is cut to its first `largo` characters.
QString ajusto_caption(const QString& caption, int largo = kLargoCaptionBoton);

// The search of the menu bar by component name: at each level, in order, an item whose name
// equals `nombre` is taken (a later sibling of that name replaces an earlier finding), and the
// children of an item are searched only while nothing has been found.
template <typename N, typename FNombre, typename FHijos>
N busco_por_nombre(const std::vector<N>& nivel, const QString& nombre, FNombre nombre_de, FHijos hijos_de)
{
    N hallado{};
    for (const N& n : nivel) {
        if (nombre_de(n) == nombre)
            hallado = n;
        if (!hallado)
            hallado = busco_por_nombre<N>(hijos_de(n), nombre, nombre_de, hijos_de);
    }
    return hallado;
}

// One menu item to create: the model row and the item it goes under.
struct ItemPlan {
    int fila = 0;               // position of the row in the model
    int padre = -1;             // position in PlanMenues::items of its parent; -1: the menu bar
};

// One button of a bar, in the bar's order from left to right.
struct BotonPlan {
    int fila = 0;               // the button's row; for the blank button, the bar's row
    bool en_blanco = false;     // the disabled blank button that leads the bar
};

struct BarraPlan {
    int fila = 0;               // the bar's row in the model
    std::vector<BotonPlan> botones;
};

struct PlanMenues {
    std::vector<ItemPlan> items;        // in creation order (model order)
    std::vector<BarraPlan> barras;      // in creation order (model order)
};

// The plan of the menu bar and the toolbars:
// - a menu item for every visible TMENUITEM row: a top-level row goes on the menu bar, any
//   other under the item found by name for its parent's name; when none is found the row is
//   not shown, so a hidden row hides every menu row below it;
// - a bar for every TTOOLBAR row, visible or not;
// - each TTOOLBUTTON row on the last bar named as its parent, none when there is no such bar;
//   the buttons of a bar in model order, after the blank buttons of the bar rows of that name.
PlanMenues planifico_menues(const items_menu& modelo);

// What the navigation does to one bar.
enum class CambioBarra { Ninguno, Muestro, Oculto };

struct PasoNavegacion {
    int fila = 0;               // the bar's row in the model
    int top = 0;                // its top position, set again
    CambioBarra cambio = CambioBarra::Ninguno;
};

// The toolbar navigation of the button that runs `accion`: every bar row, in model order, gets
// its top position again; the bars on rows below the bar holding the pressed button are hidden,
// except the pressed button's child bar, which is shown. Nothing when no row runs `accion` or
// its bar is not in the model.
std::vector<PasoNavegacion> navegacion_barras(const items_menu& modelo, const QString& accion);

}  // namespace dravolt
