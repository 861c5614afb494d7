#include "app/plan_menues.h"

#include <deque>

namespace dravolt {

QString caption_boton_en_blanco()
{
    return QStringLiteral(".") + QString(29, QLatin1Char(' ')) + QStringLiteral(".");
}

QString ajusto_caption(const QString& caption, int largo)
{
    QString r = caption;
    while (r.size() < largo)
        r = QLatin1Char(' ') + r + QLatin1Char(' ');
    if (r.size() > largo)
        r.truncate(largo);
    return r;
}

namespace {

// A created menu item while the plan is made, to search the menu as it stands.
struct NodoMenu {
    int plan = 0;                       // position in PlanMenues::items
    QString nombre;
    std::vector<NodoMenu*> hijos;
};

}  // namespace

PlanMenues planifico_menues(const items_menu& modelo)
{
    PlanMenues plan;

    // Menu items, in model order.
    std::deque<NodoMenu> nodos;
    std::vector<NodoMenu*> barra_menu;
    auto nombre_de = [](NodoMenu* n) { return n->nombre; };
    auto hijos_de = [](NodoMenu* n) { return n->hijos; };
    for (int f = 0; f < modelo.Count(); ++f) {
        const item_menu& r = modelo.get_item(f);
        if (!r.visible || r.tipo != kTipoItemMenu)
            continue;
        NodoMenu* padre = nullptr;
        if (r.padre != 0) {
            padre = busco_por_nombre<NodoMenu*>(barra_menu, modelo.nombre_del_padre(r.padre), nombre_de, hijos_de);
            if (!padre)
                continue;   // its parent is not on the menu: not shown
        }
        nodos.push_back(NodoMenu{static_cast<int>(plan.items.size()), r.nombre, {}});
        NodoMenu* nodo = &nodos.back();
        plan.items.push_back(ItemPlan{f, padre ? padre->plan : -1});
        (padre ? padre->hijos : barra_menu).push_back(nodo);
    }

    // Bars, in model order, visible or not.
    for (int f = 0; f < modelo.Count(); ++f)
        if (modelo.get_item(f).tipo == kTipoBarra)
            plan.barras.push_back(BarraPlan{f, {}});

    // The last bar of a name, as the window finds bars by name.
    auto busco_barra = [&](const QString& nombre) -> BarraPlan* {
        BarraPlan* r = nullptr;
        for (BarraPlan& b : plan.barras)
            if (modelo.get_item(b.fila).nombre == nombre)
                r = &b;
        return r;
    };

    // Buttons: each goes in front of those already on its bar, the rows taken from last to first.
    for (int f = modelo.Count() - 1; f >= 0; --f) {
        const item_menu& r = modelo.get_item(f);
        if (r.tipo != kTipoBoton)
            continue;
        if (BarraPlan* b = busco_barra(modelo.nombre_del_padre(r.padre)))
            b->botones.insert(b->botones.begin(), BotonPlan{f, false});
    }
    // Then each bar row puts a blank button in front of all the buttons of the bar of its name.
    for (int f = 0; f < modelo.Count(); ++f) {
        const item_menu& r = modelo.get_item(f);
        if (r.tipo != kTipoBarra)
            continue;
        if (BarraPlan* b = busco_barra(r.nombre))
            b->botones.insert(b->botones.begin(), BotonPlan{f, true});
    }
    return plan;
}

std::vector<PasoNavegacion> navegacion_barras(const items_menu& modelo, const QString& accion)
{
    std::vector<PasoNavegacion> pasos;
    const item_menu* pulsado = modelo.get_item_por_evento(accion);
    if (!pulsado)
        return pasos;
    const item_menu* barra = modelo.get_item_por_id(pulsado->padre);
    if (!barra)
        return pasos;
    for (int f = 0; f < modelo.Count(); ++f) {
        const item_menu& r = modelo.get_item(f);
        if (r.tipo != kTipoBarra)
            continue;
        PasoNavegacion p{f, r.fila * kAltoFilaBarras, CambioBarra::Ninguno};
        if (r.fila > barra->fila)
            p.cambio = pulsado->barra_hija > 0 && r.id == pulsado->barra_hija ? CambioBarra::Muestro
                                                                            : CambioBarra::Oculto;
        pasos.push_back(p);
    }
    return pasos;
}

}  // namespace dravolt
