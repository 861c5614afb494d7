#pragma once
// The representative form "Datos de Representante": enters or changes the legal representative
// held by gl_representante and chooses its signing certificate among the valid certificates of
// the user's store that hold their private key. The chosen certificate's name is kept as the
// workstation setting of the representative's document number. Its menu imports a PKCS#12
// file into the store.

#include "platform/almacen_certificados.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;

namespace dravolt {

class AvisoCambios;

class TfrmRepresentante : public QDialog {
    Q_OBJECT
public:
    // Creation: the document types of the home country ("R.U.T." chosen) and the certificates.
    explicit TfrmRepresentante(QWidget* parent = nullptr);

    // Shows the representative of gl_representante and the certificate chosen for its number.
    void cargo_form();

    // Imports a PKCS#12 file into the store and offers its certificate; true when imported.
    bool importo_certificado_archivo(const QString& archivo);

    // How the import asks the file's password (the password dialog when empty).
    PidoClaveCertificado pido_clave;

    QMenuBar* MainMenu1;
    QMenu* Certificados1;
    QAction* importar_certificado;      // "Importar certificado..."
    QLineEdit* nombre;
    QLineEdit* direccion;
    QComboBox* tipo_doc;
    QLineEdit* nro_doc_rep;
    QComboBox* certificados;
    QLineEdit* email;
    QLineEdit* userdna;
    QLineEdit* passdna;
    QPushButton* BitBtn1;               // "Aceptar"
    QPushButton* BitBtn2;               // "Cancelar"

private:
    void cargo_certificados();
    void importar_certificadoExecute();
    void BitBtn1Click();
    bool valido_y_guardo();

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

}  // namespace dravolt
