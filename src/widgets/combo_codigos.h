#pragma once
// A plain combo box whose items each carry an integer code (the item's data), as the forms use
// them for code tables: the user picks a name, the program reads and sets the code.

#include <QString>

class QComboBox;

namespace dravolt {

// Adds the text as a new item carrying the code; an empty text adds nothing.
void agrego_combo(QComboBox* combo, const QString& texto, int codigo);
// The code of the selected item; 0 when nothing is selected.
int doy_codigo_combo(const QComboBox* combo);
// Selects the first item carrying the code; when none does the selection stays as it was.
void selecciono_codigo_combo(int codigo, QComboBox* combo);

}  // namespace dravolt
