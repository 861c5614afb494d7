#pragma once
// The trailer form "Semis - Acoplados": enters or changes the trailer held by gl_semis and saves
// it. A new owner can be added from the form.

#include "parties/forms/form_flota.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace dravolt {

class TfrmSemi : public FormFlota {
    Q_OBJECT
public:
    explicit TfrmSemi(QWidget* parent = nullptr);       // the owners, with a blank first item

    // Shows the trailer of gl_semis.
    void cargo_form();

    QLineEdit* edtmatricula;
    QLineEdit* edtmarca;
    QLineEdit* edtmodelo;
    QLineEdit* edtano;
    QLineEdit* edtchasis;
    QComboBox* cmbpropietarios;
    QToolButton* SpeedButton1;  // new owner
    QComboBox* tipo;            // "SemiRemolque", "Acoplado"
    QLineEdit* edtarrastre;
    QLineEdit* edtcapcarga;
    QLineEdit* edtvolcarga;
    QPushButton* BitBtn1;       // "Aceptar"
    QPushButton* BitBtn2;       // "Cancelar"

private:
    bool valido_y_guardo() override;
};

}  // namespace dravolt
