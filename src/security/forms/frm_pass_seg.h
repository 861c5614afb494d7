#pragma once
// "Cambiar Clave del usuario": the logged user's own password change. The old password is
// checked against the stored one, read again from the database; nothing of it is kept here.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace dravolt {

class AvisoCambios;

class TSecurity;

class Tseg_cambiar_clave : public QDialog {
    Q_OBJECT
public:
    explicit Tseg_cambiar_clave(TSecurity& seguridad, QWidget* parent = nullptr);

    QLineEdit* usuario = nullptr;
    QLineEdit* pass_ant = nullptr;
    QLineEdit* pass1 = nullptr;
    QLineEdit* pass2 = nullptr;
    QPushButton* BitBtn1 = nullptr;     // "Aceptar"
    QPushButton* BitBtn2 = nullptr;     // "Cancelar"
    int largo_maximo = 0;               // 0: no limit
    int largo_minimo = 0;

    // The checks in their order; the first that fails shows its message, focuses its field and
    // keeps the dialog open.
    void BitBtn1Click();

private:
    TSecurity& m_seguridad;

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

}  // namespace dravolt
