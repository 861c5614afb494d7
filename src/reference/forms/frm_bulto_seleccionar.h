#pragma once
// The package type picker "Seleccionar tipo de bulto": by name or by code, the two lists kept
// in step.

#include <QDialog>

class QPushButton;

namespace dravolt {

class TComboBoxVtx;

class TfrmBultoSeleccionar : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBultoSeleccionar(QWidget* parent = nullptr);

    TComboBoxVtx* bultos_desc;
    TComboBoxVtx* bultos_cod;       // its text is the chosen package type's code
    QPushButton* ok;
    QPushButton* BitBtn2;

private:
    void bultos_codChange();
    void bultos_descChange();
    void okClick();
};

}  // namespace dravolt
