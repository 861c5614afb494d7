#pragma once
// The truck form "Camion": enters or changes the truck held by gl_camiones and saves it. A new
// owner, driver or trailer can be added from the form.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace dravolt {

class AvisoCambios;

class Tfrmcamion : public QDialog {
    Q_OBJECT
public:
    // Creation: the owners, drivers and trailers offered, each list with a blank first item.
    explicit Tfrmcamion(QWidget* parent = nullptr);

    // Shows the truck of gl_camiones.
    void Cargo_Form();

    QLineEdit* matricula;
    QComboBox* propietarios;
    QToolButton* SpeedButton1;  // new owner
    QLineEdit* marca;
    QLineEdit* modelo;
    QLineEdit* ano;
    QLineEdit* chassis;
    QComboBox* semis;
    QToolButton* SpeedButton3;  // new trailer
    QLineEdit* arrastre;
    QComboBox* chofer;
    QToolButton* SpeedButton2;  // new driver
    QLineEdit* cap_carga;
    QLineEdit* vol_carga;
    QLineEdit* txtnroSeguro;
    QLineEdit* txtSeguroVencimiento;    // dd/MM/yyyy through a mask
    QPushButton* ok;            // "Aceptar"
    QPushButton* BitBtn2;       // "Cancelar"
    AvisoCambios* aviso;        // asks before unsaved changes are dropped

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    void cargo_propietarios();
    void cargo_choferes();
    void cargo_semis();
    void okClick();
    bool valido_y_guardo();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
};

}  // namespace dravolt
