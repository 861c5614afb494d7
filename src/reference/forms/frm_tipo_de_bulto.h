#pragma once
// The form "Tipo de bulto" for the customs code that manifests print for a package type and its
// bulk flag; it shows beside it the customs code of the reference list.

#include "reference/forms/dialogo_edicion.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace dravolt {

class TfrmTipoDeBulto : public DialogoEdicion {
    Q_OBJECT
public:
    explicit TfrmTipoDeBulto(QWidget* parent = nullptr);

    // Shows the customs codes and the bulk flag of the package type chosen in cboCodigo.
    void muestro_bulto();

    QComboBox* cboNombre;       // in step with cboCodigo: the same position is the same type
    QComboBox* cboCodigo;
    QLineEdit* txtCodigoAduana;
    QLineEdit* txtCodAduanaMic;
    QCheckBox* chkGranel;
    QPushButton* btnOk;
    QPushButton* btnCancelar;

private:
    void cboCodigoChange();
    void cboNombreChange();
    void btnOkClick();
};

}  // namespace dravolt
