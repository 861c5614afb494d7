#pragma once
// The CRT editor: one waybill of gl_crt with its parties, places, customs offices, freight split
// by leg and goods lines. The opener prepares gl_crt (cleared for a new CRT, loaded for an
// existing one) and, for an existing CRT, sets `alta` False and calls Cargo_Form before showing.
//
// The editor works on its own copy of the lines and writes gl_crt only when "Aceptar" saves it:
// "Cancelar", and a save that fails, leave gl_crt as the opener prepared it. A new CRT gets a
// number proposed from its company's numbering, recorded with the save.
//
// The manifest editor reads `cambio_datos` and the text of `imagen` after an OK result.

#include "widgets/estado_inicial.h"

#include <QDialog>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace dravolt {

class AvisoCambios;
class TListViewEx;
class crt;
class crt_lin;

namespace editor_crt {
struct Datos;
}

class TFrm_Crt : public QDialog {
    Q_OBJECT
    // The controls as made and every member declared with it, for reinicio: first, so that it is
    // there when the members below hand themselves to it.
    EstadoInicial m_inicial;

public:
    explicit TFrm_Crt(QWidget* parent = nullptr);
    ~TFrm_Crt() override;

    // Fills the controls from gl_crt. With `mostrarAfectaciones` and an existing CRT it first names
    // the manifests that carry it.
    void Cargo_Form(bool mostrarAfectaciones);
    // Proposes the number of a new CRT from its company's numbering.
    void armo_numero_crt(bool cambioDesdePaisDestino);
    // "Aceptar": the checks, the copy into gl_crt and the save; closes with OK only when saved.
    void okClick();

    // ---- Entry points ----
    // A new CRT: gl_crt cleared, the editor shown. True when it was saved.
    static bool nuevo(QWidget* padre);
    // The CRT of that key loaded into gl_crt and shown for changes (naming the manifests that
    // carry it when asked). True when it was saved; false also when it cannot be loaded.
    static bool modifico(QWidget* padre, int codigo, bool mostrarAfectaciones = true);
    // The editor kept for `padre`'s CRTs: made the first time, and on later calls the same window
    // cleared (reinicio) and filled for gl_crt as a new one is. Null when `padre` is null or its
    // editor is open (a new editor is made then). The window goes with `padre`.
    static TFrm_Crt* guardado(QWidget* padre);
    // The kept editor of `padre`, or a new one held by `propio` when it has none free.
    static TFrm_Crt& para(QWidget* padre, std::unique_ptr<TFrm_Crt>& propio);
    // Back to how the editor was made, then filled for gl_crt as the constructor fills it:
    // nothing of the previous CRT stays (fields, lists, lines, choices, pages, what was shown or
    // enabled, the change marks, the result) and the focus is on the first field.
    void reinicio();

    // Asks before the editor closes with unsaved changes.
    AvisoCambios* aviso = nullptr;
    // The editor's state: each member goes back to its value here at every reinicio.
    Inicial<bool> alta{m_inicial, true};                // a new CRT (new, duplicate, PDF import)
    Inicial<bool> cambio_datos{m_inicial, false};       // something the manifest needs to know changed
    Inicial<bool> cargando{m_inicial, false};
    Inicial<int> empresaAnterior{m_inicial, 0};
    Inicial<bool> cambiarNumero{m_inicial, true};       // the number edit holds a proposed number
    Inicial<QString> CaminoPDF{m_inicial};              // the PDF file a CRT was read from

    // The lines as edited (written into gl_crt by a successful save).
    const std::vector<crt_lin>& lineas() const;

    QLineEdit* numero;
    QComboBox* empresa;
    QCheckBox* peligro;
    QTabWidget* paginas;
    QWidget* datos_generales;
    QWidget* datos_adicionales;
    QComboBox* pais_embarque;
    QComboBox* remitente;
    QCheckBox* chkRemitente;
    QComboBox* pais_destino;
    QComboBox* destinatario;
    QCheckBox* chkDestinatario;
    QComboBox* destino;
    QComboBox* consignatario;
    QCheckBox* chkConsignatario;
    QComboBox* notificar;
    QCheckBox* chkTodosNotificar;
    QCheckBox* transito;
    QFrame* panel_transito;
    QComboBox* dest_transito;
    QLineEdit* imagen;
    TListViewEx* lista;
    QMenu* PopupMenu1;
    QAction* Agregar1;
    QAction* Modificar1;
    QAction* Eliminar1;
    QLineEdit* edtMontoFlete;
    QComboBox* prorrateo_flete;
    QLineEdit* edtMontoSeguro;
    QComboBox* prorrateo_seguro;
    QFrame* PanelPDF;
    QToolButton* sbVerPDF;
    QComboBox* pais_origen;
    QComboBox* aduana_origen;
    QComboBox* aduana_destino;
    QLineEdit* edtfact;
    QComboBox* condicion;
    QLineEdit* lugar_emision;
    QLineEdit* fecha_emision;
    QLineEdit* lugar_carga;
    QLineEdit* fecha_carga;
    QLineEdit* edtFleteExt;
    QLineEdit* edtReembolso;
    QLineEdit* edtPorCru;
    QLineEdit* edtporNac;
    QLineEdit* edtporInt;
    QToolButton* SpeedButton4;
    QLineEdit* edtValCru;
    QLineEdit* edtValNac;
    QLineEdit* edtValInt;
    QToolButton* recalculo_porc;
    QCheckBox* FijoCru;
    QCheckBox* FijoNac;
    QCheckBox* Fijoint;
    QCheckBox* chkOrigenCru;
    QCheckBox* chkDestinoCru;
    QCheckBox* chkOrigenNac;
    QCheckBox* chkDestinoNac;
    QCheckBox* chkOrigenLim;
    QCheckBox* chkDestinoLim;
    QLineEdit* lugar_flete;
    QPushButton* ok;
    QPushButton* BitBtn2;
    QToolButton* SpeedButton1;      // sender: "Agregar Cliente"
    QToolButton* SpeedButton8;      // sender: "Modificar Cliente"
    QToolButton* SpeedButton7;      // addressee
    QToolButton* SpeedButton9;
    QToolButton* SpeedButtonaltaconsig;     // consignee
    QToolButton* SpeedButton6;
    QToolButton* nuevo_notificar;   // party to notify
    QToolButton* modi_notificar;
    QToolButton* SpeedButton2;      // transit addressee
    QToolButton* SpeedButton3;
    QToolButton* nuevo_destino;     // "Agregar Ciudad de Destino"

    // Handlers, also run by the tests the way the user runs them.
    void SpeedButton4Click();
    void recalculo_porcClick();
    void Agregar1Click();
    void Modificar1Click();
    void Eliminar1Click();
    void sbVerPDFClick();

public:
    void reject() override;     // asks before unsaved changes are dropped

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The form page by page: the head, the two pages, the buttons, the Tab order, the reactions.
    void creo_controles();
    void creo_cabeza(QVBoxLayout* principal);
    void creo_datos_generales();
    void creo_partes(QFormLayout* g);
    void creo_transito(QFormLayout* g);
    void creo_lista_lineas(QFormLayout* g);
    void creo_montos_y_pdf(QFormLayout* g);
    void creo_datos_adicionales();
    void creo_origen_y_lugares(QFormLayout* a);
    void creo_detalle_flete(QFormLayout* a);
    void creo_desglose_flete(QFormLayout* a);
    void ordeno_tab();
    void conecto_cabeza_y_partes();
    void conecto_botones_de_partes();
    void conecto_desglose();
    void conecto_lineas_y_paginas();
    // The controls of one leg of the freight split (crossing, national, international).
    struct CamposTramo {
        QLineEdit* porcentaje;
        QLineEdit* importe;
        QCheckBox* fijo;
        QCheckBox* origen;
        QCheckBox* destino;
    };
    std::array<CamposTramo, 3> campos_tramos() const;
    // Cargo_Form's steps.
    void nombro_manifiestos(const crt& c);
    void muestro_cabeza_y_partes(const crt& c);
    void muestro_montos_y_referencias(const crt& c);
    void muestro_pagaderos(const crt& c);
    void muestro_lugares_y_condicion(const crt& c);
    // okClick's steps.
    void copio_al_crt(crt& c);
    void copio_importes_tramos(crt& c);
    void armo_impresion(const crt& c);
    void FormCreate();
    void empresaExit();
    int doy_pais_destino() const;
    int doy_pais_embarque() const;
    // Shows the customer in a party combo, refilled first (honouring its show-all box) when asked;
    // a customer not in the list ticks the box and the list of every customer shows it.
    void muestro_parte(QComboBox* combo, QCheckBox* todos, int pais, bool blanco, int codigo, bool relleno = true);
    void pais_embarqueChange();
    void pais_destinoChange();
    void destinatarioChange();
    void transitoClick();
    void agrego_parte(QComboBox* combo, QCheckBox* todos, bool del_embarque, bool blanco);
    void modifico_parte(QComboBox* combo, QCheckBox* todos, bool del_embarque, bool blanco);
    void nuevo_destinoClick();
    void pagadero(QCheckBox* marcado, QCheckBox* otro);
    void cargo_lineas(bool solo_si_cambiaron = false);
    void marco_cambio() { cambio_datos = true; }
    void comparo(int actual, int guardado);
    void muestro_tramos(bool porcentajes, bool importes, const double* porc, const double* imp);
    bool valido();
    bool rechazo_general(QWidget* foco, const QString& mensaje);
    // False, with its message and the focus on the freight's split, when the freight would be
    // stored without any amount by leg.
    bool hay_desglose_flete();

    using Datos = editor_crt::Datos;
    std::unique_ptr<Datos> d;   // more of the editor's state, its members handed m_inicial too
};

}  // namespace dravolt
