#pragma once
// The seal dialog "Precinto de Consolidado": the type and number of one seal of a declaration
// of a consolidation. It writes nothing; its opener reads the chosen type and the number.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace dravolt {

class AvisoCambios;

class TFrmPrecintoCons : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPrecintoCons(QWidget* parent = nullptr);

    // The code of the chosen seal type; empty when none is chosen.
    QString tipo() const;

    QComboBox* tipo_precinto;
    QLineEdit* numero;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

}  // namespace dravolt
