#pragma once
// The numbering dialog "Numeracion de Documentos": one numbering row of an own company (the
// destination country, or none for the company's default row, the last manifest and waybill
// numbers used and the formats new numbers are written in).

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace dravolt {

class AvisoCambios;

struct Numeracion;

class Tfrm_numeraciones : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_numeraciones(QWidget* parent = nullptr);     // the countries offered

    // Shows the row `n`.
    void cargo_form();

    Numeracion* n = nullptr;    // the row being edited, set by the opener (not owned)

    QComboBox* pais;
    QLineEdit* ultimo_mic;
    QLineEdit* formato_mic;
    QLineEdit* ultimo_crt;
    QLineEdit* formato_crt;
    QPushButton* BitBtn1;       // "Aceptar"
    QPushButton* BitBtn2;       // "Cancelar"

private:
    void BitBtn1Click();

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

}  // namespace dravolt
