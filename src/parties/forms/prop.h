#pragma once
// The owner form "Propietarios": enters or changes the owner held by gl_propietarios (an owner
// of trucks and trailers, with its own and its representative's documents) and saves it.

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace dravolt {

class AvisoCambios;

class Tprop : public QDialog {
    Q_OBJECT
public:
    // Creation: the countries offered and the document types of the home country (858), both
    // document types preset to "R.U.T.".
    explicit Tprop(QWidget* parent = nullptr);

    // Shows the owner of gl_propietarios.
    void Cargo_Form();

    QLineEdit* nombre;
    QLineEdit* direccion;
    QComboBox* paises;
    QLineEdit* rol;
    QLineEdit* telefono1;
    QLineEdit* telefono2;
    QLineEdit* fax;
    QLineEdit* contacto;
    QLineEdit* email;
    QGroupBox* GroupBox1;       // "Datos Empresa"
    QComboBox* tipo_doc;
    QLineEdit* nro_doc;
    QGroupBox* GroupBox2;       // "Representante"
    QComboBox* tipo_doc_rep;
    QLineEdit* nro_doc_rep;
    QPushButton* ok;            // "Aceptar"
    QPushButton* BitBtn2;       // "Cancelar"

private:
    void FormCreate();
    void cargo_tipos(QComboBox* combo);
    void okClick();
    bool valido_y_guardo();

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

}  // namespace dravolt
