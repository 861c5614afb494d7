#pragma once
// Small pieces the reference-data forms share: edits that keep their text in capitals, combos
// chosen and read by the code their items carry, and the edge where a database error becomes the
// error box instead of leaving the form.

#include "base/errores.h"
#include "base/mensajes.h"

#include <QString>

class QComboBox;
class QLineEdit;

namespace dravolt {

// The text typed into the edit (or into an editable combo) is kept in capitals.
void en_mayusculas(QLineEdit* edit);
void en_mayusculas(QComboBox* combo);

// The code carried by the chosen item; 0 when nothing is chosen.
int codigo_elegido(const QComboBox* combo);
// Chooses the first item carrying the code; nothing chosen when no item carries it.
void elijo_codigo(QComboBox* combo, int codigo);
// Chooses the first item showing the text; nothing chosen when no item shows it.
void elijo_texto(QComboBox* combo, const QString& texto);

// Runs a step of a form; an error on the way is shown in the error box and false returned.
template <typename F>
bool sin_errores(F&& paso)
{
    try {
        paso();
        return true;
    } catch (const ErrorBase& e) {
        muestro_mensaje_error(e.texto());
        return false;
    }
}

}  // namespace dravolt
