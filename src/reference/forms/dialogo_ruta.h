#pragma once
// What the route dialogs share (the distance between two points, a manifest's country of
// passage): coded lists of countries, cities and customs offices, "Aceptar" and "Cancelar" at the
// foot, and a window that asks before unsaved changes are dropped.

#include "reference/forms/dialogo_edicion.h"

class QHBoxLayout;
class QPushButton;

namespace dravolt {

class TComboBoxVtx;

class DialogoRuta : public DialogoEdicion {
    Q_OBJECT
protected:
    DialogoRuta(QWidget* parent, const char* nombre, const QString& titulo);

    // A coded list named `nombre` that does not complete what is typed.
    TComboBoxVtx* lista(const char* nombre);
    // The countries that hold cities, when the countries are loaded.
    static void cargo_paises(TComboBoxVtx& paises);
    // "Aceptar" (the default button) and "Cancelar" with the names the form gives them, at the
    // right of a row that starts with `izquierda` when given.
    QHBoxLayout* botones(QPushButton*& aceptar, const char* nombre_aceptar, QPushButton*& cancelar,
                         const char* nombre_cancelar, QWidget* izquierda = nullptr);
};

}  // namespace dravolt
