#pragma once
// The rules of the coded combo box and the sortable list view, apart from their widgets: the
// order of a sorted combo box, the narrowing of a combo's entries while the user types, where
// the completed part of a name starts, and the keys and order of a list view sorted by a column.

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace dravolt {

// ---- Combo boxes ----

// The order in which a sorted combo box shows its items: Spanish alphabetical order without
// regard to case (accented letters next to their plain ones). Negative, 0 or positive.
int compara_textos_lista(const QString& a, const QString& b);

// Sorts the positions 0..n-1 of `textos` in combo order; equal texts keep their order.
std::vector<int> orden_textos_lista(const QStringList& textos);

// The entries a coded combo box keeps while the user types `texto`: the positions, in entry
// order, of the names that contain `texto` without regard to case; every entry when `texto`
// is empty.
std::vector<int> filtro_combo(const QStringList& nombres, const QString& texto);

// Where the selection starts (0-based) when a typed text has been completed to a whole name:
// just after the typed text, found in the name with case; when it is not found that way the
// position counts as 0, so the start is the typed text's length minus 1. Never below 0.
int inicio_seleccion_completada(const QString& escrito, const QString& completo);

// ---- Sortable list view ----

// The kind of key a column sorts by (the column's tag).
enum TipoClaveColumna { ClaveTexto = 0, ClaveNumero = 1, ClaveFecha = 2 };

// One row's key for a sort.
struct TItemValue {
    int Indice = 0;             // the row's position before the sort
    QString Text;               // kind 0
    double Value = 0.0;         // kind 1
    QDate Date;                 // kind 2
    bool Checked = false;       // the row's check box
};

// The number at the start of a text, with a point as decimal separator ("12.5 kg" gives 12.5,
// "1,234.50" gives 1); 0 when the text does not start with a number. Leading blanks are skipped.
double numero_al_comienzo(const QString& texto);
// A cell read as a dd/MM/yyyy date (day and month may have one digit); the zero date when it
// is not a date.
QDate fecha_de_celda(const QString& texto);

// The key of a row whose cell in the clicked column is `celda`, for a column of kind `tipo`;
// a kind other than 0, 1 and 2 reads no key.
TItemValue clave_de_celda(int indice, const QString& celda, int tipo, bool marcado = false);

// Orders the keys by the kind of the column, ascending or descending; equal keys keep their
// order, and a kind other than 0, 1 and 2 changes nothing. Texts compare by character codes,
// so case matters.
void ordeno_claves(std::vector<TItemValue>& claves, int tipo, bool ascendente);

}  // namespace dravolt
