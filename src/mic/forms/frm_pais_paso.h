#pragma once
// The country-of-passage form "Pais de Paso": the country a truck crosses, and the city, customs
// office and operative place where it enters and where it leaves. It edits one item of a
// manifest's countries of passage, which the caller owns, and writes into it only on "Aceptar".
// Cities can be added or edited from here.

#include "reference/forms/dialogo_ruta.h"

class QPushButton;
class QToolButton;

namespace dravolt {

class TComboBoxVtx;
class pais_paso;

class Tfrm_pais_paso : public DialogoRuta {
    Q_OBJECT
public:
    explicit Tfrm_pais_paso(QWidget* parent = nullptr);

    // Shows the item `p` holds.
    void Cargo_form();

    pais_paso* p = nullptr;     // the item being edited; set by the caller, not owned

    TComboBoxVtx* paises;
    TComboBoxVtx* ciudad_entrada;
    TComboBoxVtx* aduana_entrada;
    TComboBoxVtx* lugar_entrada;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton11;
    TComboBoxVtx* ciudad_salida;
    TComboBoxVtx* aduana_salida;
    TComboBoxVtx* lugar_salida;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QPushButton* OK;
    QPushButton* CancelBtn;

private:
    void paisesChange();
    void aduanaChange(TComboBoxVtx* aduana, TComboBoxVtx* lugar);
    void OKClick();
    void agrego_ciudad(TComboBoxVtx* ciudades);
    void edito_ciudad(TComboBoxVtx* ciudades);
};

}  // namespace dravolt
