#pragma once
// The own customs office form "Alta de Aduanas" on the global office record.

#include "reference/forms/dialogo_edicion.h"

class QLineEdit;
class QPushButton;

namespace dravolt {

class TComboBoxVtx;

class Tfrm_Aduanas : public DialogoEdicion {
    Q_OBJECT
public:
    explicit Tfrm_Aduanas(QWidget* parent = nullptr);

    // Shows the global office: its country (fixed), customs code and name.
    void Cargo_Form();

    TComboBoxVtx* cmbPais;
    QLineEdit* edtCodigo;
    QLineEdit* edtNombre;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private:
    void BitBtn1Click();
};

}  // namespace dravolt
