#pragma once
// "Ingreso de Autorizacion de MIC": records a customs authorization of a manifest. The manifest's
// customs data are fetched from the central server by its customs number, shown, completed with
// the company, truck, trailer and driver, and stored numbered as an authorization (mic_aut 1),
// replacing a stored manifest of the same customs number and company. Works on gl_mic.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace dravolt {

class AvisoCambios;

class Tform_ingreso_aut_mic : public QDialog {
    Q_OBJECT
public:
    // Fills the companies, offices of the home country, plates, drivers and countries.
    explicit Tform_ingreso_aut_mic(QWidget* parent = nullptr);

    QLineEdit* nro_mic;         // "Nro DNA del Mic:"
    QPushButton* descarga;      // "Descargar"
    QGroupBox* datos;           // "Datos del Manifiesto", shown once a fetch succeeded
    QLineEdit* nro_original;
    QLineEdit* fecha;           // dd/MM/yyyy
    QComboBox* ingreso;
    QComboBox* salida;
    QComboBox* tipo;            // "INGRESO", "EGRESO", "INTERNACIONAL"
    QLineEdit* deposito;
    QComboBox* empresa;
    QComboBox* paisorigen;
    QComboBox* paisdestino;
    QGroupBox* transporte;      // "Medio de Transporte"
    QComboBox* mat_trac;
    QComboBox* choferes;
    QComboBox* mat_ac;
    QToolButton* agrego_camion;     // "Agregar Camion"
    QToolButton* edito_camion;      // "Editar Camion"
    QToolButton* agrego_chofer;     // "Agregar Chofer"
    QToolButton* agrego_semi;       // "Agregar Semi/Acoplado"
    QToolButton* edito_semi;        // "Editar Semi/Acoplado"
    QCheckBox* lastre;          // "Es Lastre"
    QPushButton* SpeedButton1;  // "Guardar"

    void descargaClick();
    // Fetches and reads the customs data into gl_mic; false (after its message) when it failed.
    bool descargo_datos_dna(const QString& numero);
    void muestro_mic();
    void mat_tracChange();
    void SpeedButton1Click();

private:
    // The steps of the constructor, in its order.
    void creo_controles();
    void acomodo_controles();
    void conecto_controles();
    void lleno_listas();
    void cargo_camiones();
    void cargo_choferes();
    void cargo_semis(bool con_blanco);
    void agrego_camionClick();
    void edito_camionClick();
    void agrego_choferClick();
    void agrego_semiClick();
    void edito_semiClick();

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

}  // namespace dravolt
