#pragma once
// Small pieces the reference-data forms share: edits that keep their text in capitals, combos
// chosen and read by the code their items carry, the buttons at a form's foot, and the edge where
// a database error becomes the error box instead of leaving the form.

#include "base/errores.h"
#include "base/mensajes.h"

#include <QString>

#include <functional>

class QComboBox;
class QDialog;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace dravolt {

class TComboBoxVtx;

// The text typed into the edit (or into an editable combo) is kept in capitals.
void en_mayusculas(QLineEdit* edit);
void en_mayusculas(QComboBox* combo);

// An edit with the given name and the most characters it takes (0: no limit of its own), its
// text kept in capitals when `mayusculas`.
QLineEdit* nueva_edicion(QWidget* padre, const char* nombre, int largo, bool mayusculas);
// A coded list named `nombre` that does not complete what is typed.
TComboBoxVtx* lista_codigos(QWidget* padre, const char* nombre);

// The two buttons at a form's foot, named as the form names them: "Aceptar" (the default
// button), which runs `acepto` when given, and "Cancelar", which closes the form as Escape does
// ("Ac&eptar" and "C&ancelar" `con_atajos`); right-aligned in a row that starts with `izquierda`
// when given. Made where the form makes them, after its fields, so the tab order runs through
// the fields first.
struct PieFormulario {
    QPushButton* aceptar = nullptr;
    QPushButton* cancelar = nullptr;
    QHBoxLayout* fila = nullptr;
};
PieFormulario pie_formulario(QDialog* forma, const char* nombre_aceptar, const char* nombre_cancelar,
                             const std::function<void()>& acepto = {}, bool con_atajos = false,
                             QWidget* izquierda = nullptr);
// The form's layout: its fields above the row of its foot.
QVBoxLayout* armo_formulario(QDialog* forma, QLayout* campos, QHBoxLayout* pie);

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
