#pragma once
// What the files of the manifest editor share: the list roles, the colours and the small combo
// helpers. Only the editor's own files include this.

#include "base/errores.h"
#include "widgets/items_combo.h"

#include <QColor>
#include <QDate>
#include <QIcon>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;

namespace dravolt {

class TListViewEx;

namespace manifiestos {

inline constexpr int kPaisLocal = 858;
inline constexpr int kRolLinea = Qt::UserRole + 1;     // the CRT line number a row of `lineas` shows
inline constexpr int kRolIndice = Qt::UserRole + 4;    // the collection item a detail row shows
inline const QColor kPlata(192, 192, 192);

// The code chosen in the combo; none when nothing is chosen.
std::optional<int> elegido(const QComboBox* c);

// Fills the combo from `cargo`, sorted and with a blank first item when asked, nothing chosen;
// false when the read failed (its message shown).
bool lleno(QComboBox* c, const std::function<void(ListaItems&)>& cargo, bool ordenado, bool blanco);

// Two combos showing the same list: it is read once, into the first, and the second gets the
// first's items (then its own blank item); when the read failed the second reads on its own.
void lleno_par(QComboBox* primero, QComboBox* segundo, const std::function<void(ListaItems&)>& cargo, bool ordenado,
               bool blanco_primero, bool blanco_segundo);

// Chooses the code without the combo's signals.
void elijo_cod(QComboBox* c, int codigo);

// The small square shown before a row of that state (0 to 3).
QIcon icono_linea(int indice);

// The collection item the selected row of the list shows; -1 when none is selected.
int indice_fila(const TListViewEx* l);

// A name through a reference object, empty when the object is missing or fails.
template <typename F>
QString nombre_de(F&& f)
{
    QString r;
    try {
        r = f();
    } catch (const ErrorBase&) {
        r.clear();
    }
    return r;
}

}  // namespace manifiestos
}  // namespace dravolt
