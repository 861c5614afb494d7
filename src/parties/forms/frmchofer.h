#pragma once
// The driver form "Chofer": enters or changes the driver held by gl_chofer and saves it. The
// document types offered are those of the chosen country.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace dravolt {

class AvisoCambios;

class TfrmChofer : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChofer(QWidget* parent = nullptr);     // the countries offered

    // Shows the driver of gl_chofer; the document types are those of its country.
    void cargo_form();

    QLineEdit* edtnombre;
    QLineEdit* edtdireccion;
    QComboBox* pais;
    QComboBox* tipo_doc;
    QLineEdit* edtdoc;
    QLineEdit* telefono1;
    QLineEdit* telefono2;       // shown empty and read-only, neither loaded nor saved
    QPushButton* BitBtn1;       // "Aceptar"
    QPushButton* BitBtn2;       // "Cancelar"

private:
    void cargo_tipos(int codigo_pais);
    void paisChange();
    void BitBtn1Click();
    bool valido_y_guardo();

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

}  // namespace dravolt
