/*
 * Stores each integer code as its item's data and finds it again by a linear search.
 */
#include "widgets/combo_codigos.h"

#include <QComboBox>
#include <QVariant>

namespace dravolt {

void agrego_combo(QComboBox* combo, const QString& texto, int codigo)
{
    if (!combo || texto.isEmpty())
        return;
    combo->addItem(texto, QVariant(codigo));
}

int doy_codigo_combo(const QComboBox* combo)
{
    // A result of 0 does not tell an empty selection from an item whose code is 0 or that has
    // none.
    if (!combo || combo->currentIndex() < 0)
        return 0;
    return combo->itemData(combo->currentIndex()).toInt();
}

void selecciono_codigo_combo(int codigo, QComboBox* combo)
{
    if (!combo)
        return;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toInt() == codigo) {   // an item added without a code carries 0
            combo->setCurrentIndex(i);
            return;
        }
    }
}

}  // namespace dravolt
