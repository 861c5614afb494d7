// The small helpers the files of the manifest editor share (frm_manifiestos_comun.h).
#include "mic/forms/frm_manifiestos_comun.h"

#include "base/reglas_listas.h"
#include "widgets/items_combo.h"
#include "widgets/listviewex.h"
#include "reference/forms/utiles_formularios.h"

#include <QComboBox>
#include <QPixmap>
#include <QSignalBlocker>

#include <utility>
#include <vector>

namespace dravolt {

namespace manifiestos {

std::optional<int> elegido(const QComboBox* c)
{
    if (c->currentIndex() < 0)
        return std::nullopt;
    return c->currentData().toInt();
}

namespace {

struct ItemCombo {
    QString texto;
    QVariant dato;
};

// A combo's list read before it is put in the combo, item by item as ItemsCombo puts them.
class ListaCombo final : public ListaItems {
public:
    void limpio() override { items.clear(); }
    void agrego(const QString& texto, int codigo) override { items.push_back({texto, codigo}); }
    void agrego_clave(const QString& texto, const QString& clave) override { items.push_back({texto, clave}); }
    void agrego_fila(const QStringList& columnas, int codigo, bool) override { items.push_back({columnas.value(0), codigo}); }
    void ordeno() override { ordeno_lista(items); }
    int cantidad() const override { return static_cast<int>(items.size()); }
    void selecciono(int) override {}   // the fill chooses nothing at the end

    // In the order of a sorted combo box, as ordeno_combo sorts one.
    static void ordeno_lista(std::vector<ItemCombo>& lista)
    {
        QStringList textos;
        textos.reserve(static_cast<qsizetype>(lista.size()));
        for (const ItemCombo& i : lista)
            textos << i.texto;
        const std::vector<int> orden = orden_textos_lista(textos);
        std::vector<ItemCombo> ordenada;
        ordenada.reserve(lista.size());
        for (const int i : orden)
            ordenada.push_back(std::move(lista[static_cast<size_t>(i)]));
        lista = std::move(ordenada);
    }

    std::vector<ItemCombo> items;
};

// Puts the list in the combo, with a blank item first when asked, nothing chosen. A combo that
// already holds that very list (the same texts and codes in the same order) keeps its items.
void pongo_lista(QComboBox* c, const std::vector<ItemCombo>& items, bool blanco)
{
    const QSignalBlocker b(c);
    const int primero = blanco ? 1 : 0;
    bool igual = c->count() == static_cast<int>(items.size()) + primero;
    if (igual && blanco)
        igual = c->itemText(0).isEmpty() && c->itemData(0) == QVariant(0);
    for (size_t i = 0; igual && i < items.size(); ++i) {
        const int k = static_cast<int>(i) + primero;
        igual = c->itemText(k) == items[i].texto && c->itemData(k) == items[i].dato;
    }
    if (!igual) {
        c->clear();
        if (blanco)
            c->addItem(QString(), 0);
        for (const ItemCombo& i : items)
            c->addItem(i.texto, i.dato);
    }
    c->setCurrentIndex(-1);
}

// The list `cargo` gives, sorted when asked; false when the read failed (its message shown),
// with what was read before the failure.
bool leo_lista(const std::function<void(ListaItems&)>& cargo, bool ordenado, std::vector<ItemCombo>& items)
{
    ListaCombo lista;
    const bool leido = sin_errores([&] { cargo(lista); });
    if (ordenado)
        ListaCombo::ordeno_lista(lista.items);
    items = std::move(lista.items);
    return leido;
}

}  // namespace

bool lleno(QComboBox* c, const std::function<void(ListaItems&)>& cargo, bool ordenado, bool blanco)
{
    std::vector<ItemCombo> items;
    const bool leido = leo_lista(cargo, ordenado, items);
    pongo_lista(c, items, blanco);
    return leido;
}

void lleno_par(QComboBox* primero, QComboBox* segundo, const std::function<void(ListaItems&)>& cargo, bool ordenado,
               bool blanco_primero, bool blanco_segundo)
{
    std::vector<ItemCombo> items;
    if (!leo_lista(cargo, ordenado, items)) {
        pongo_lista(primero, items, blanco_primero);
        lleno(segundo, cargo, ordenado, blanco_segundo);
        return;
    }
    pongo_lista(primero, items, blanco_primero);
    pongo_lista(segundo, items, blanco_segundo);
}

void elijo_cod(QComboBox* c, int codigo)
{
    const QSignalBlocker b(c);
    elijo_codigo(c, codigo);
}

QIcon icono_linea(int indice)
{
    static const QColor colores[] = {Qt::white, Qt::darkGreen, Qt::gray, Qt::red};
    QPixmap p(12, 12);
    p.fill(colores[indice]);
    return QIcon(p);
}

int indice_fila(const TListViewEx* l)
{
    const QTreeWidgetItem* it = l->currentItem();
    return it && it->isSelected() ? it->data(0, kRolIndice).toInt() : -1;
}

}  // namespace manifiestos

}  // namespace dravolt
