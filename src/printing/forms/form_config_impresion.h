#pragma once
// "Configuración de Impresión": choose a document type, a company ("Predeterminada" for the
// built-in templates) and a country, "Definir" the template that applies and design it, then
// "Salvar" it as the template of that company, country and type; or work on the reference
// templates. The menu "Plantilla" exports and imports definitions, copies a template from another
// company and deletes templates. Every operation works on gl_plantilla_impresion through
// ConfigImpresion, which asks the questions and shows the messages.

#include "printing/config_impresion.h"

#include <QByteArray>
#include <QDialog>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QMenuBar;
class QPushButton;
class QToolButton;
class QWidget;

namespace dravolt {

class AvisoCambios;
class TDisenadorPlantillas;

class TfrmConfigImpresion : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConfigImpresion(QWidget* parent = nullptr);
    ~TfrmConfigImpresion() override;

    // The types (reference template names), the companies with "Predeterminada" first and the
    // countries with a blank first; the copy group's lists alike without "Predeterminada".
    void cargo_form();

    static int doy_codigo_tipo(const QString& nombre) { return ConfigImpresion::doy_codigo_tipo(nombre); }
    static void CargoComboTipos(QComboBox* combo);
    void limpio_referencia();
    void cargo_plantilla_vacia();
    void habilito_seleccion(bool a);
    // The copy dialog; false when the checks before it failed (message shown). `origen` is empty
    // when the dialog was cancelled.
    bool pido_origen_copia(int cod, DataCopia& origen, const DataCopia& destino, const QString& tarea,
                           const QString& mensaje);
    void aplico_configuracion() {}

    // Handlers.
    void Button1Click();            // Definir
    void Button2Click();            // Salvar
    void Importar1Click();
    void Exportar1Click();
    void Copiardesde1Click();
    void Aplicarconfiguraciona1Click();
    void Eliminartodas1Click();
    void btnEliminarClick();
    void empresasChange();
    void chkCopiarClick();
    void SpeedButton6Click();       // Cancelar
    void Button5Click();            // Copiar (hidden)
    void SpeedButton3Click();       // Salvar a todas (hidden)
    void SpeedButton4Click();       // Elimina la plantilla seleccionada (hidden)
    void SpeedButton5Click();       // Elimina todas las plantillas de la empresa seleccionada (hidden)
    void Button4Click();            // SALVAR DNA (hidden)
    void Button6Click();            // Limpia Todo (hidden)

    // The file chosen with `od` for "Importar" (false) or "Exportar" (true); empty when cancelled.
    // Tests replace it.
    std::function<QString(bool guardar)> elijo_archivo;

    SeleccionConfig seleccion() const;

    int IDPlantillaGlobal() const { return m_config.IDPlantillaGlobal; }
    QString NombrePlantillaGlobal() const { return m_config.NombrePlantillaGlobal; }

    TDisenadorPlantillas* Designer;
    QComboBox* empresas;
    QComboBox* paises;
    QComboBox* tipos;
    QPushButton* Button1;
    QCheckBox* chkPlantillasDNA;
    QToolButton* SpeedButton6;
    QLabel* lblReferencia;
    QLabel* lblCantidadDePlantillas;
    QPushButton* Button2;
    QCheckBox* chkPredeterminada;
    QCheckBox* chkSoloDatos;
    QCheckBox* salvarFondo;
    QPushButton* btnEliminar;
    QWidget* PanelDisenador;
    QFileDialog* od;
    QMenuBar* MainMenu1;
    QAction* Exportar1;
    QAction* Importar1;
    QAction* Aplicarconfiguraciona1;
    QAction* Copiardesde1;
    QAction* Eliminartodas1;
    // Hidden from the start and never shown.
    QCheckBox* chkCopiar;
    QGroupBox* grupoCopiar;
    QComboBox* empresasCopiar;
    QComboBox* paisesCopiar;
    QPushButton* Button5;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton1;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button6;

    AvisoCambios* aviso;        // asks before a design not saved is dropped

public:
    void reject() override;     // asks before unsaved changes are dropped

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The form part by part, then its layout, Tab order and handlers.
    void creo_seleccion();
    void creo_guardado();
    void creo_ocultos();
    void creo_disenador();
    void creo_menu();
    void distribuyo();
    void ordeno_tab();
    void conecto();
    void cargo_en_disenador(bool con_datos);

    ConfigImpresion m_config;
    QByteArray m_vacia;             // the empty template's definition
};

}  // namespace dravolt
