#pragma once
// The package type form "Tipo de bulto" on the global package type record: a new type, or the
// loaded one (its code fixed).

#include "reference/forms/dialogo_edicion.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace dravolt {

class TfrmBulto : public DialogoEdicion {
    Q_OBJECT
public:
    explicit TfrmBulto(QWidget* parent = nullptr);

    // Shows the global package type; its code cannot be changed.
    void cargo_form();

    bool alta = false;      // a new package type; set by the caller before showing the form

    QLineEdit* txtCodigo;
    QLineEdit* txtNombre;
    QLineEdit* txtExterno;
    QLineEdit* txtAduana;
    QCheckBox* chkGranel;
    QPushButton* ok;
    QPushButton* BitBtn2;

private:
    void okClick();
};

}  // namespace dravolt
