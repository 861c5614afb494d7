#pragma once
// The distance form "Distancias entre Puntos ": the road distance in kilometres from a city to
// another, optionally through a border office.

#include "reference/forms/dialogo_ruta.h"

class QLineEdit;
class QPushButton;

namespace dravolt {

class TComboBoxVtx;

class TFrm_Distancias : public DialogoRuta {
    Q_OBJECT
public:
    explicit TFrm_Distancias(QWidget* parent = nullptr);

    // Fills the three country lists again and empties the rest ("Limpiar seleccion").
    void inicializo();

    TComboBoxVtx* cmbPaisOrigen;
    TComboBoxVtx* cmbCiudadOrigen;
    TComboBoxVtx* cmbPaisFrontera;
    TComboBoxVtx* cmbFrontera;
    TComboBoxVtx* cmbPaisDestino;
    TComboBoxVtx* cmbDestino;
    QLineEdit* edtDistancia;
    QPushButton* Button1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn1;

private:
    void cmbPaisFronteraChange();
    void BitBtn2Click();
};

}  // namespace dravolt
