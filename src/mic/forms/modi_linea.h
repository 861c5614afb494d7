#pragma once
// "Modificacion de Linea": the packages, weight, value, freight and insurance of one CRT line as
// the manifest carries it, optionally kept proportional to the CRT line, with the package type
// and currency of the CRT line. The package type and currency chosen are handed back to the
// manifest editor, which writes them into the stored CRT line together with the manifest.

#include "mic/editor_mic.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dravolt {

class AvisoCambios;

class Mic_linea;
class crt_lin;

// Proration of a manifest line by its CRT line: the quantity changed (0 packages, 1 weight,
// 2 value) and its new figure give the other two; a CRT figure of 0 as divisor leaves them as
// they were.
struct CantidadesLinea {
    double bultos = 0;
    double peso = 0;
    double valor = 0;
};
CantidadesLinea prorrateo_linea(const CantidadesLinea& actual, int cambiada, const CantidadesLinea& crt);

class Tmodi_linea : public QDialog {
    Q_OBJECT
public:
    explicit Tmodi_linea(QWidget* parent = nullptr);

    // Fills the form from lin_Mic and the CRT `cod_crt` (loaded into gl_crt): the CRT line's
    // package type and currency, or those of its change still waiting for the manifest's save.
    void cargo_form(int cod_crt, const CambioLineaCrt* pendiente = nullptr);
    // "Aceptar": writes the figures into lin_Mic; closes with OK.
    void BitBtn1Click();

    Mic_linea* lin_Mic = nullptr;
    bool modifico = false;
    // After OK with changes: the CRT line's change as the form shows it (cambio_mostrado); one
    // that gives no kind says the line keeps what it has stored.
    std::optional<CambioLineaCrt> cambio;

    QLineEdit* bultos;
    QLineEdit* peso;
    QLineEdit* valor;
    QComboBox* monedas;
    QComboBox* tipo_bulto;
    QComboBox* cod_bulto;
    QLineEdit* costoflete;
    QLineEdit* costo_seguro;
    QCheckBox* prorrateo;
    // What is left of the CRT line for this manifest: its packages less what the other
    // manifests allocate of it.
    QLabel* saldo_linea;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private:
    void cantidadChange(int cual);
    void muestro_cantidades(int salvo);
    void recalculo_montos();

    int m_cod_crt = 0;
    QString m_bulto_guardado;       // the stored CRT line's package type and currency
    int m_moneda_guardada = 0;
    CantidadesLinea m_crt;
    CantidadesLinea aux;
    double aux_montoflete = 0;
    double aux_montoseguro = 0;
    bool cargando = false;

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

}  // namespace dravolt
