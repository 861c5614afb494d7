#pragma once
// The form "Operador Economico Autorizado": the country, role and tax identifier of one
// authorised economic operator of a manifest.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace dravolt {

class AvisoCambios;

class TComboBoxVtx;
class TOperadorEconomicoAutorizado;

class TformOperador : public QDialog {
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

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

}  // namespace dravolt
