#pragma once
// What a picker of CRTs or manifests opens is the number typed: the row of exactly that number,
// never the row the list happens to stand on, and nothing (with a message) when there is none.

#include <QString>

#include <functional>

class QLineEdit;
class QTreeWidgetItem;

namespace dravolt {

class TListViewEx;

// The row showing exactly `numero` in its first column (blanks around it and letter case
// aside); nullptr when none does.
QTreeWidgetItem* fila_del_numero(const TListViewEx* lista, const QString& numero);
// The row of the number typed so far becomes the chosen one, shown; while the list has none, no
// row stays chosen, so that Enter never takes a row of another number.
void marco_fila_del_numero(TListViewEx* lista, const QString& numero);
// The characters typed on the list go to the picker's number field: the list's own search by
// first letters stops on the nearest row, and Enter then opened a document of another number.
// Arrows, space and Enter stay the list's.
void escritura_al_numero(TListViewEx* lista, QLineEdit* numero);
// Enter or "Aceptar" with a number typed: the row of exactly that number, looked for in the list
// and, when it is not there, in the list loaded again by `recargo` (the ticked rows still listed
// stay ticked). Found: chosen and, in a list with boxes, ticked; true. Not found: nothing is
// chosen, `mensaje` is shown and the number field keeps the keyboard; false.
bool elijo_numero_escrito(TListViewEx* lista, QLineEdit* numero, const std::function<void()>& recargo,
                          const QString& mensaje);

}  // namespace dravolt
