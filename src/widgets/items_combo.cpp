/*
 * Fills, sorts and selects in a combo box through the ItemsCombo interface, each item being a text
 * with a code or key as its data. Adding and sorting keep the current selection and any typed
 * text, and do so with the combo's signals blocked, so handlers do not take a fill for a user's
 * choice. ordeno_combo also works alone on any combo.
 */
#include "widgets/items_combo.h"

#include "base/reglas_listas.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace dravolt {

void ItemsCombo::limpio()
{
    m_combo->clear();
}

namespace {

// Adds an item; adding selects nothing (Qt would select the first item of an empty combo).
void agrego_item(QComboBox* combo, const QString& texto, const QVariant& dato)
{
    // Taken before the add: with nothing selected, Qt's automatic choice of row 0 is undone below
    // and would otherwise overwrite the text typed in an editable combo.
    const int antes = combo->currentIndex();
    const QString edicion = combo->isEditable() ? combo->currentText() : QString();
    const QSignalBlocker bloqueo(combo);
    combo->addItem(texto, dato);
    if (antes < 0 && combo->currentIndex() >= 0) {
        combo->setCurrentIndex(-1);
        if (combo->isEditable())
            combo->setEditText(edicion);
    }
}

}  // namespace

void ItemsCombo::agrego(const QString& texto, int codigo)
{
    agrego_item(m_combo, texto, codigo);
}

void ItemsCombo::agrego_clave(const QString& texto, const QString& clave)
{
    agrego_item(m_combo, texto, clave);
}

// A combo shows one column, so only the first text is used; an empty list adds an item with empty
// text. The last argument is ignored.
void ItemsCombo::agrego_fila(const QStringList& columnas, int codigo, bool)
{
    agrego_item(m_combo, columnas.value(0), codigo);
}

void ItemsCombo::ordeno()
{
    ordeno_combo(m_combo);
}

int ItemsCombo::cantidad() const
{
    return m_combo->count();
}

// Signals are not blocked here, so a changed selection is announced; -1 selects nothing.
void ItemsCombo::selecciono(int indice)
{
    m_combo->setCurrentIndex(indice);
}

// Stops repainting during a long fill. It is a plain switch, not a counter: the first
// termino_cambios turns painting on again.
void ItemsCombo::comienzo_cambios()
{
    m_combo->setUpdatesEnabled(false);
}

void ItemsCombo::termino_cambios()
{
    m_combo->setUpdatesEnabled(true);
}

void ordeno_combo(QComboBox* combo)
{
    struct Item {
        QString texto;
        QVariant dato;
    };
    // Only text and data are copied, so an icon or other role set on an item would not survive the
    // rebuild.
    std::vector<Item> items;
    QStringList textos;
    for (int i = 0; i < combo->count(); ++i) {
        items.push_back(Item{combo->itemText(i), combo->itemData(i)});
        textos << combo->itemText(i);
    }
    // orden[j] is the old row that goes to row j: {2, 0, 1} puts old row 2 first.
    const std::vector<int> orden = orden_textos_lista(textos);
    bool ya_ordenado = true;
    for (size_t i = 0; i < orden.size(); ++i)
        ya_ordenado = ya_ordenado && orden[i] == static_cast<int>(i);
    if (ya_ordenado)
        return;
    const int actual = combo->currentIndex();
    const QString edicion = combo->isEditable() ? combo->currentText() : QString();
    int nuevo_actual = -1;
    {
        const QSignalBlocker bloqueo(combo);
        combo->clear();
        for (size_t j = 0; j < orden.size(); ++j) {
            const Item& it = items[static_cast<size_t>(orden[j])];
            combo->addItem(it.texto, it.dato);
            // Follows the selection by old row, not by text, so duplicates stay distinct: with {2,
            // 0, 1}, old row 0 becomes row 1.
            if (orden[j] == actual)
                nuevo_actual = static_cast<int>(j);
        }
        combo->setCurrentIndex(nuevo_actual);
        // With nothing selected, clearing the combo has wiped the typed text, so it is put back.
        if (nuevo_actual < 0 && combo->isEditable())
            combo->setEditText(edicion);
    }
}

}  // namespace dravolt
