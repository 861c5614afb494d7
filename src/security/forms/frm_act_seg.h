#pragma once
// "Activacion de la Seguridad del Sistema": an administrator switches the user security of
// this database on or off (effective at the next start).

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace dravolt {

class AvisoCambios;
class TSecurity;

class Tfrm_activar_seguridad : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_activar_seguridad(TSecurity& seguridad, QWidget* parent = nullptr);

    QLineEdit* usuario = nullptr;
    QLineEdit* password = nullptr;
    QPushButton* BitBtn1 = nullptr;     // "Activar"
    QPushButton* BitBtn2 = nullptr;     // "Desactivar"
    bool activar = false;

    void BitBtn1Click();
    void BitBtn2Click();
    // A member of the administrators' group of the security database (see TSecurity).
    bool valido_administrador();

    void reject() override;     // asks before what was typed is dropped

private:
    void elijo(bool valor);
    TSecurity& m_seguridad;
    AvisoCambios* aviso = nullptr;
};

}  // namespace dravolt
