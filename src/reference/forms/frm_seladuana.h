#pragma once
// The own customs office picker "Seleccionar Aduana": a country, then one of its own offices.

#include <QDialog>

class QPushButton;

namespace dravolt {

class TComboBoxVtx;

class Tfrm_seladuana : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_seladuana(QWidget* parent = nullptr);

    int pais() const;       // the chosen country's code; 0 when none
    int aduana() const;     // the chosen office's code (negative); 0 when none

    TComboBoxVtx* paises;
    TComboBoxVtx* aduanas;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private:
    void paisesChange();
    void BitBtn1Click();
};

}  // namespace dravolt
