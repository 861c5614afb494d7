#pragma once
// The pick form "Seleccion de Representante": the user chooses a legal representative by name.

#include <QDialog>

class QComboBox;
class QPushButton;

namespace dravolt {

class TFormSelRep : public QDialog {
    Q_OBJECT
public:
    explicit TFormSelRep(QWidget* parent = nullptr);   // every name, in name order

    // The chosen representative's key (0 when none is chosen) and name.
    int codigo_elegido() const;
    QString nombre_elegido() const;

    QComboBox* representantes;
    QPushButton* BitBtn1;       // "Aceptar"
    QPushButton* BitBtn2;       // "Cancelar"

private:
    void BitBtn1Click();
};

}  // namespace dravolt
