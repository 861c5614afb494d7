#pragma once
// "Cuenta de Correo": one mail account of the user (name, mailbox, outgoing server, user, default
// mark) or one mail destination (name, mailbox, customs office), added or changed from
// "Direcciones de Correo". It reads and writes gl_origenes or gl_destinos.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace dravolt {

class AvisoCambios;

class Tcuenta : public QDialog {
    Q_OBJECT
public:
    explicit Tcuenta(QWidget* parent = nullptr);

    // Account mode (the server, user and default mark) or destination mode (the customs office).
    void modo_origen(bool origen);
    bool es_origen() const { return m_origen; }
    // Shows the account or destination currently held by its global; the account's name and
    // default mark cannot be changed here.
    void CargoForm();
    // "Aceptar": checks the fields in order, each refusal with its message and the focus on its
    // control, and saves; the dialog closes only when saved.
    void BitBtn1Click();

    bool alta = false;      // true when adding a new account or destination

    QLineEdit* nombre;
    QLineEdit* casilla;
    QWidget* datos_origen;
    QLineEdit* servidor;
    QLineEdit* usuario;
    QCheckBox* pre;
    QWidget* datos_destino;
    QComboBox* aduanas;
    QPushButton* BitBtn1;   // "Aceptar"
    QPushButton* BitBtn2;   // "Cancelar"

private:
    bool valido_y_salvo();

    bool m_origen = true;
    QString m_nombre_original;  // the destination's name when it was loaded

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

}  // namespace dravolt
