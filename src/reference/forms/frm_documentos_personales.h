#pragma once
// The form "Documentos Personales": a new kind of personal document of a country, with the code
// the customs messages use for it, on the global document type record.

#include "reference/forms/dialogo_edicion.h"

class QLineEdit;
class QPushButton;

namespace dravolt {

class TComboBoxVtx;

class TFrm_DocumentosPersonales : public DialogoEdicion {
    Q_OBJECT
public:
    explicit TFrm_DocumentosPersonales(QWidget* parent = nullptr);

    // Shows the global record: its country, name and code.
    void Cargo_Form();

    TComboBoxVtx* paises;
    QLineEdit* nombre;
    QLineEdit* codigo;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private:
    void BitBtn1Click();
};

}  // namespace dravolt
