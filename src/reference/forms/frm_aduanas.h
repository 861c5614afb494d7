#pragma once
// The own customs office form "Alta de Aduanas" on the global office record.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace dravolt {

class AvisoCambios;

class TComboBoxVtx;

class Tfrm_Aduanas : public QDialog {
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

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

}  // namespace dravolt
