#pragma once
// The back-side dialog ("Seleccione Impresión"): which back side to print and how many copies.

#include <QDialog>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace dravolt {

class TfrmSelecDorso : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelecDorso(QWidget* padre = nullptr);

    int copias = 0;

    QComboBox* ComboBox1;
    QLineEdit* edtCopias;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

public slots:
    void BitBtn1Click();
};

}  // namespace dravolt
