#pragma once
// The city picker "Seleccione ciudad": a country, then one of its cities.

#include <QDialog>

class QPushButton;

namespace dravolt {

class TComboBoxVtx;

class TFrm_SeleccionarCiudad : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_SeleccionarCiudad(QWidget* parent = nullptr);

    // The chosen country and city codes (0 when none).
    int pais() const;
    int ciudad() const;

    TComboBoxVtx* cmbPais;
    TComboBoxVtx* cmbCiudad;
    QPushButton* BitBtn2;
    QPushButton* BitBtn1;

private:
    void cmbPaisChange();
    void BitBtn2Click();
};

}  // namespace dravolt
