#pragma once
// "Linea de Crt": one goods line of a CRT (description, package type, packages, weights, volume,
// value, currency, declared value). It writes the line it is given only when "Aceptar" passed
// its checks; "Cancelar" leaves the line as it was. "Descripcion Adicional de Mercaderia" is a
// larger box for the same description.

#include <QDialog>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace dravolt {

class AvisoCambios;

class crt_lin;

class Tlin_crt : public QDialog {
    Q_OBJECT
public:
    explicit Tlin_crt(QWidget* parent = nullptr);

    // Shows `linea` (an existing line; a new line is shown without filling).
    void cargo_form();

    crt_lin* linea = nullptr;       // the line edited; set by the opener

    QPlainTextEdit* descripcion;
    QComboBox* bultos_desc;
    QComboBox* bultos_cod;
    QLineEdit* bultos;
    QLineEdit* bruto;
    QLineEdit* neto;
    QLineEdit* edtVolumen;
    QLineEdit* valor;
    QComboBox* monedas;
    QLineEdit* txtValorDeclarado;
    QToolButton* nuevo_destino;     // "Descripcion Adicional", hidden
    QPushButton* BitBtn1;           // "Aceptar"
    QPushButton* BitBtn2;           // "Cancelar"

private:
    void creo_descripcion(QFormLayout* campos);
    void creo_bultos_y_valores(QFormLayout* campos);
    void ordeno_tab();
    void lleno_listas();
    void bultos_descChange();
    void bultos_codChange();
    void nuevo_destinoClick();
    void BitBtn1Click();

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

class TfrmDescAdicional : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDescAdicional(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

}  // namespace dravolt
