#pragma once
// What the truck and trailer forms share, as their vehicles share the fleet's row (flota): the
// owners' list with its "+" for a new owner, the three capacities read as typed, "Aceptar" and
// "Cancelar" at the foot, and the question before unsaved changes are dropped. Each form keeps
// its own controls, their names, captions and order, and its own fields and checks.

#include "reference/forms/dialogo_edicion.h"
#include "parties/forms/utiles_partes.h"

#include <functional>
#include <optional>

class QComboBox;
class QLayout;
class QLineEdit;
class QToolButton;

namespace dravolt {

class flota;

class FormFlota : public DialogoEdicion {
    Q_OBJECT
protected:
    FormFlota(QWidget* parent, const char* nombre, const QString& titulo);

    // A "+" beside `lista` for a new entry of it, running `nuevo`; F2 in the list presses it.
    // The fleet forms' "+" buttons all carry the hint "Nuevo Propietario".
    QToolButton* boton_nuevo(const char* nombre, QWidget* lista, const std::function<void()>& nuevo);
    // The owners' list and its "+", which adds an owner and chooses it (`marco`: the choice
    // counts as a change the form must not drop unasked).
    QComboBox* lista_propietarios(const char* nombre);
    QToolButton* boton_nuevo_propietario(const char* nombre, bool marco);
    // The edit of one capacity: 20 characters.
    QLineEdit* capacidad(Capacidad c, const char* nombre);
    // "Aceptar" (named `nombre_aceptar`, it saves) and "Cancelar" (BitBtn2), after the fields.
    PieFormulario pie(const char* nombre_aceptar);
    // Lays the fields above the foot, the form as small as they allow; loads the owners and
    // what `otras_listas` loads (one error box for them all), and starts watching for unsaved
    // changes: the last step of the form's construction.
    void termino(QLayout* campos, const PieFormulario& pie, const std::function<void()>& otras_listas = {});

    void cargo_propietarios();
    void muestro_capacidades(const flota& v);
    // The capacities as typed, a decimal comma included; one that is no number is refused with
    // its message and the focus on it, and nothing is given.
    struct Capacidades {
        double arrastre = 0;
        double cap_carga = 0;
        double vol_carga = 0;
    };
    std::optional<Capacidades> leo_capacidades();

private:
    // Checks what the form holds and saves the vehicle; false leaves the form open.
    virtual bool valido_y_guardo() = 0;
    void guardo();
    void nuevo_propietario(bool marco);

    QComboBox* m_propietarios = nullptr;
    QLineEdit* m_arrastre = nullptr;
    QLineEdit* m_cap_carga = nullptr;
    QLineEdit* m_vol_carga = nullptr;
};

}  // namespace dravolt
