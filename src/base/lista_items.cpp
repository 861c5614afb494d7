/*
 * Keeps list items in a plain vector, with the position of the selected one beside it. Adding
 * appends at the end and leaves the selection alone, while sorting rearranges the vector and moves
 * the selection along with its item. The read-outs of texts and codes follow the vector's current
 * order.
 */
#include "base/lista_items.h"

#include "base/reglas_listas.h"

namespace dravolt {

void ListaEnMemoria::limpio()
{
    items.clear();
    seleccionado = -1;
    ++limpiezas;
}

void ListaEnMemoria::agrego(const QString& texto, int codigo)
{
    items.push_back(ItemLista{QStringList{texto}, codigo, QString(), false});
}

void ListaEnMemoria::agrego_clave(const QString& texto, const QString& clave)
{
    items.push_back(ItemLista{QStringList{texto}, 0, clave, false});
}

void ListaEnMemoria::agrego_fila(const QStringList& columnas, int codigo, bool marcado)
{
    items.push_back(ItemLista{columnas, codigo, QString(), marcado});
}

void ListaEnMemoria::ordeno()
{
    const std::vector<int> orden = orden_textos_lista(textos());
    std::vector<ItemLista> ordenados;
    ordenados.reserve(items.size());
    int nuevo_seleccionado = -1;
    // Each i is the old position of the item that goes next; with order {2, 0, 1} and item 0
    // selected, the selection becomes 1. A selection of -1 matches no position and stays -1.
    for (int i : orden) {
        if (i == seleccionado)
            nuevo_seleccionado = static_cast<int>(ordenados.size());
        ordenados.push_back(items[static_cast<size_t>(i)]);
    }
    items.swap(ordenados);
    seleccionado = nuevo_seleccionado;
}

QStringList ListaEnMemoria::textos() const
{
    QStringList r;
    for (const auto& i : items)
        r << i.texto();
    return r;
}

std::vector<int> ListaEnMemoria::codigos() const
{
    std::vector<int> r;
    for (const auto& i : items)
        r.push_back(i.codigo);
    return r;
}

}  // namespace dravolt
