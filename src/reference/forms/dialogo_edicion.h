#pragma once
// A form that edits a record and never drops what the user typed without asking: Escape,
// "Cancelar" and the title bar all go through its reject(), which asks while there are unsaved
// changes. The form makes its AvisoCambios (aviso) once its fields exist.

#include <QDialog>

namespace dravolt {

class AvisoCambios;

class DialogoEdicion : public QDialog {
    Q_OBJECT
public:
    void reject() override;     // asks before unsaved changes are dropped

protected:
    // The form's name (its objectName) and title.
    DialogoEdicion(QWidget* parent, const char* nombre, const QString& titulo);

    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

}  // namespace dravolt
