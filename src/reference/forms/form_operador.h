#pragma once
// The form "Operador Economico Autorizado": the country, role and tax identifier of one
// authorised economic operator of a manifest.

#include "reference/forms/dialogo_edicion.h"

class QLineEdit;
class QPushButton;

namespace dravolt {

class TComboBoxVtx;
class TOperadorEconomicoAutorizado;

class TformOperador : public DialogoEdicion {
    Q_OBJECT
public:
    explicit TformOperador(QWidget* parent = nullptr);

    // Shows the operator `Op` holds.
    void cargo_form();

    TOperadorEconomicoAutorizado* Op = nullptr;     // the operator being edited; not owned

    TComboBoxVtx* paises;
    TComboBoxVtx* Roles;
    QLineEdit* idfiscal;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    void OKBtnClick();
};

}  // namespace dravolt
