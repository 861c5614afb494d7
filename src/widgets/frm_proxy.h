#pragma once
// The proxy dialog "Configuracion Proxy" of the configuration: the proxy through which the
// program's HTTP clients go, kept in the user's registry key Software\Veltrasco\Proxy (HOST, PORT,
// AUTENTICATION 0 none, 1 basic, 2 digest, 3 NTLM, USER, PASS). The password lives only in the
// user's own settings file and is shown as asterisks; it is never logged.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace dravolt {

class AvisoCambios;

class TfrmProxy : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProxy(QWidget* parent = nullptr);

    // Shows the stored proxy (empty fields and "Sin autenticacion" when none is stored).
    void cargo_form();

    QLineEdit* txtHost;
    QLineEdit* txtUsuario;
    QLineEdit* txtContrasena;
    QLineEdit* txtPuerto;
    QComboBox* cboAutenticacion;
    QPushButton* btnAceptar;
    QPushButton* btnCancelar;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    // Stores the fields and closes with OK. A port that is not empty and not a number from 1 to
    // 65535 is refused with a message and the dialog stays open; so does a failed write.
    void btnAceptarClick();

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

}  // namespace dravolt
