#pragma once
// The city reassignment form "Reasignar Ciudades": the documents of the first city pass to the
// second, and the first city is deleted.

#include <QDialog>

class QPushButton;
class QToolButton;

namespace dravolt {

class TComboBoxVtx;

class Tfrmreasigno_ciudad : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmreasigno_ciudad(QWidget* parent = nullptr);

    TComboBoxVtx* paises;
    TComboBoxVtx* ciudad1;
    TComboBoxVtx* ciudad2;
    QPushButton* Cancelar = nullptr;
    QToolButton* SpeedButton1;

private:
    void paisesChange();
    void SpeedButton1Click();
};

}  // namespace dravolt
