#pragma once
// The city edit form "Mantenimiento de Ciudades" on the global city record: a new city of the
// chosen country, or the loaded city (its country fixed). The ISO place code can be typed or
// taken from the road places of the country.

#include "reference/forms/dialogo_edicion.h"

class QComboBox;
class QLineEdit;
class QToolButton;
class QPushButton;

namespace dravolt {

class TComboBoxVtx;

class Tform_ciudades : public DialogoEdicion {
    Q_OBJECT
public:
    explicit Tform_ciudades(QWidget* parent = nullptr);

    // Shows the global city: its country (fixed), name and ISO place code.
    void Cargo_form();

    TComboBoxVtx* cmbPais;
    QLineEdit* edtNombre;
    QLineEdit* codigo;
    QToolButton* SpeedButton1;
    TComboBoxVtx* lugares;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private:
    void cmbPaisChange();
    void lugaresChange();
    void BitBtn1Click();
    QString prefijo() const;
};

}  // namespace dravolt
