#pragma once
// What a picker of CRTs or manifests opens is the row the clerk chose of the number typed: the
// selected row when it shows that number, else the only row that shows it; never another row of
// the same number (two manifests or CRTs may share one: repeats kept from older data, the same
// number in two companies), and nothing, with a message, when there is none or when several show
// it and the clerk has not chosen one of them.

#include <QList>
#include <QString>

#include <functional>

class QLineEdit;
class QTreeWidgetItem;

namespace dravolt {

class TListViewEx;

// The rows showing exactly `numero` in their first column (blanks around it and letter case
// aside), in list order.
QList<QTreeWidgetItem*> filas_del_numero(const TListViewEx* lista, const QString& numero);

// The row of the list that `numero` means, and how many rows show that number.
struct FilaDelNumero {
    QTreeWidgetItem* fila = nullptr;    // none when no row shows it, or several and none chosen
    int cuantas = 0;
};
// Of the rows showing `numero`: the selected one; in a list with boxes, else the first ticked
// one; else the only one. With several and none of them chosen, none: the clerk chooses.
FilaDelNumero fila_del_numero(const TListViewEx* lista, const QString& numero);

// The row of the number typed so far becomes the chosen one, shown. While the list has none, no
// row stays chosen, so that Enter never takes a row of another number; while it has several, none
// stays chosen either (the first of them is shown), so that Enter never takes one of them for the
// clerk.
void marco_fila_del_numero(TListViewEx* lista, const QString& numero);
// The characters typed on the list go to the picker's number field: the list's own search by
// first letters stops on the nearest row, and Enter then opened a document of another number.
// Arrows, space and Enter stay the list's.
void escritura_al_numero(TListViewEx* lista, QLineEdit* numero);
// Enter or "Aceptar" with a number typed: the row fila_del_numero gives, looked for in the list
// and, when no row there shows the number, in the list loaded again by `recargo` (the ticked rows
// still listed stay ticked). Found: chosen and, in a list with boxes, ticked; true. No row of the
// number: nothing is chosen, `ninguna` is shown and the number field keeps the keyboard; false.
// Several and none chosen: none is chosen, the clerk is told that several `documento` carry the
// number and asked to choose one in the list; false.
bool elijo_numero_escrito(TListViewEx* lista, QLineEdit* numero, const std::function<void()>& recargo,
                          const QString& documento, const QString& ninguna);

}  // namespace dravolt
