#pragma once
// The customer form "Datos del Cliente": enters or changes the customer held by gl_clientes
// (name, address, city, country, documents and telephones) and saves it with its addenda. A
// new customer is shown without loading, with the country the caller set in the record.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace dravolt {

class AvisoCambios;

class Tfrmcliente : public QDialog {
    Q_OBJECT
public:
    // Creation: the countries (the record's one chosen), its document types, the tax-office
    // document types and the duplicate check as the configuration says.
    explicit Tfrmcliente(QWidget* parent = nullptr);

    // Shows the customer of gl_clientes.
    void cargo_form();

    QLineEdit* nombre;
    QLineEdit* direccion;
    QLineEdit* ciudad;
    QComboBox* paises;
    QComboBox* tipo_doc;
    QLineEdit* nro_doc;
    QComboBox* tipo_doc_dgi;
    QLineEdit* telefono1;
    QLineEdit* telefono2;
    QLineEdit* fax;
    QPushButton* r;             // "Aceptar"
    QPushButton* BitBtn2;       // "Cancelar"
    QCheckBox* chkDuplicados;   // "Verifica Duplicados"

private:
    void FormCreate();
    void paisesChange();
    void rClick();
    bool valido_y_guardo();

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

}  // namespace dravolt
