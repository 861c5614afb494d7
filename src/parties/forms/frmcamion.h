#pragma once
// The truck form "Camion": enters or changes the truck held by gl_camiones and saves it. A new
// owner, driver or trailer can be added from the form.

#include "parties/forms/form_flota.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace dravolt {

class Tfrmcamion : public FormFlota {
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

private:
    void cargo_choferes();
    void cargo_semis();
    bool valido_y_guardo() override;
    void SpeedButton2Click();
    void SpeedButton3Click();
};

}  // namespace dravolt
