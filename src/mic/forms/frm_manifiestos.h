#pragma once
// "Manifiestos": the editor of one MIC/DTA manifest held in gl_mic: header, trip, route,
// preceding document, and the CRT lines the manifest carries ("Crts Afectados"), allocated from
// the CRT lines that still have a balance by dragging them (or Enter on the row) onto the list.
//
// The opener prepares gl_mic (inicializo for a new manifest, cargo for an existing one, and then
// `alta` False and Cargo_form). "Aceptar" checks the form, fetches a missing deposit and
// numbering date from the manifest data service, and saves everything in one transaction; a
// failure keeps the form open with what was typed. "Cancelar" gives gl_mic and gl_crt back as
// they were when the editor opened.

#include "widgets/estado_inicial.h"
#include "widgets/propuesta.h"
#include "mic/editor_mic.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidgetItem;
class QVBoxLayout;

namespace dravolt {

class AvisoCambios;
class TListViewEx;
class Mic_CRT;
class Mic_linea;
class aso_linea_conten;
struct EstadoCrtsLlevados;

class TFrm_Manifiestos : public QDialog {
    Q_OBJECT
    // The controls as made and every member declared with it, for reinicio: first, so that it is
    // there when the members below hand themselves to it.
    EstadoInicial m_inicial;

public:
    explicit TFrm_Manifiestos(QWidget* parent = nullptr);
    ~TFrm_Manifiestos() override;

    // ---- Entry points ----
    // A new manifest: gl_mic cleared, the editor shown. True when it was saved.
    static bool nuevo(QWidget* padre);
    // The manifest of that key loaded and shown for changes. A manifest waiting for customs
    // (state 2 or 4) is refused with "Mic pendiente de respuesta de DNA.". True when saved.
    static bool modifico(QWidget* padre, int codigo);
    // The editor kept for `padre`'s manifests: made the first time, and on later calls the same
    // window cleared (reinicio) and filled for gl_mic as a new one is. Null when `padre` is null
    // or its editor is open (a new editor is made then). The window goes with `padre`.
    static TFrm_Manifiestos* guardado(QWidget* padre);
    // Back to how the editor was made, then filled for gl_mic as the constructor fills it:
    // nothing of the previous manifest stays (fields, lists, choices, pages, what was shown or
    // enabled, the change mark, the result) and the focus is on the first field.
    void reinicio();

    // Copies the loaded gl_mic into the controls.
    void Cargo_form();
    void MostrarOficializaWeb();
    // Proposes the itinerary of the chosen cities and border office into an empty "Ruta del
    // Viaje", or over the itinerary the last proposal put there while it is untouched; an
    // itinerary the clerk typed or changed, or the manifest's own, stays.
    void armo_ruta();
    QString ruta_propuesta();
    void propongo_numero(bool mantener);
    // The deposit and numbering date asked of the manifest data service; false when it failed.
    bool obtengo_datos_dna();
    void mostrar_crt_afectados();

    // "Aceptar": checks, copy, save; closes with OK only when saved.
    void okClick();
    // Closing without saving: asks first when something changed (Escape on a closed combo box
    // never closes the editor), then puts gl_mic and gl_crt back as they were.
    void reject() override;
    AvisoCambios* aviso = nullptr;

    // ---- "Crts Afectados" ----
    bool lineasDragOver() const;        // a row of `lista` with balance is selected
    void lineasDragDrop();
    void Eliminar2Click();
    void Modificar2Click();
    void ModificarCRT1Click();
    void numera_manualClick();
    void Numerada1Click(bool numerada);
    void Imagenes1Click();
    void QuemarTodo1Click();

    // ---- Seals, containers, countries of passage, operators, errors ----
    void muestro_contenedores();                // containers, then their links to the lines
    void Muestro_asos_contenedores();
    void muestro_paises_paso();
    // Links the container to every carried line (a line already linked to it keeps its link).
    // The lines that had no packages left for the container (not linked), as "CRT x línea n".
    QStringList asociar_contenedor_a_todas_las_lineas(const QString& numero);
    void boton_precintosClick();
    void Agregar2Click();                       // containers
    void Modificar3Click();
    void Eliminar3Click();
    void AsociaratodaslasLineas1Click();
    void Modificar4Click();                     // links
    void Eliminar4Click();
    void Agregar1Click();                       // countries of passage
    void Modificar1Click();
    void Eliminar1Click();
    void Numerado1Click();
    void Nonumerado1Click();
    void BotonOEAClick();
    void malClick();
    void sbVerPDFClick();

    // ---- Fleet, cities and company without leaving the editor ----
    void SpeedButton1Click();                   // "Agregar Camion"
    void SpeedButton3Click();                   // "Editar Camion"
    void SpeedButton2Click();                   // "Agregar Semi/Acoplado"
    void SpeedButton4Click();                   // "Editar Semi/Acoplado"
    void SpeedButton7Click();                   // "Agregar Chofer"
    void SpeedButton15Click();                  // "Editar Chofer"
    void SpeedButton10Click();                  // "Agregar Chofer" (second driver)
    void btnModSegChoferClick();                // "Editar Chofer" (second driver)
    // "Agregar Ciudad" / "Modificar Ciudad" beside a city combo of that country's combo.
    void nueva_ciudad(QComboBox* pais, QComboBox* ciudad);
    void edito_ciudad(QComboBox* ciudad);
    void btnModEmpresaClick();

    // The editor's state: each member goes back to its value here at every reinicio.
    Inicial<bool> alta{m_inicial, true};
    Inicial<bool> cargando{m_inicial, false};
    Inicial<int> empresaAnterior{m_inicial, 0};
    Inicial<bool> cambiarNumero{m_inicial, true};
    Inicial<QString> CaminoPDF{m_inicial};

    // Header
    QLineEdit* numero;
    QComboBox* tipo;
    QComboBox* empresa;
    QToolButton* btnModEmpresa;
    QComboBox* tipotransporte;
    QLineEdit* fecha;
    QLineEdit* dias;
    QLineEdit* fecha_llegada;
    QLineEdit* fecha_emision;
    QTabWidget* paginas;
    // "Datos generales"
    QComboBox* paisorigen;
    QComboBox* partida;
    QComboBox* paisdestino;
    QComboBox* destino;
    QComboBox* mat_trac;
    QComboBox* choferes;
    QComboBox* mat_ac;
    QComboBox* cmbSegundoChofer;
    QLineEdit* txtCantidadPasajeros;
    QComboBox* ingreso;
    QComboBox* salida;
    QCheckBox* transito;
    QComboBox* empresa_crt;
    QComboBox* crts;
    TListViewEx* lista;
    TListViewEx* lineas;
    QMenu* menuPopup;
    QAction* Modificar2;
    QAction* Eliminar2;
    QAction* ModificarCRT1;
    QAction* numera_manual;
    QMenu* NumerarManualLinea1;
    QAction* Numerada1;
    QAction* NoNUmerada1;
    QAction* QuemarTodo1;
    QAction* Imagenes1;
    QGroupBox* grupo_oficializacion;
    QLineEdit* fecha_ofi;
    QLineEdit* hora_ofi;
    QCheckBox* chkOficializar;
    QCheckBox* oficializaWeb;
    // "Ruta del Viaje"
    QPushButton* BotonOEA;
    QPlainTextEdit* ruta;
    // Under the itinerary: how it stands in its box on paper, and the room left.
    QLabel* espacio_ruta = nullptr;
    QComboBox* ciudad_salida;
    QComboBox* ciudad_entrada;
    QComboBox* aduana_entrada;
    QComboBox* lugar_op_entrada;
    QComboBox* aduana_destino;
    QComboBox* lugar_op_destino;
    TListViewEx* paises_paso;
    QLineEdit* celular;
    // "Contenedores"
    TListViewEx* contenedores;
    TListViewEx* asos_contenedores;
    QLabel* resumen_contenedores = nullptr;     // the packages each container declares
    QLabel* aviso_desglose = nullptr;           // the carried CRTs that wait for their freight split
    // The boxes the manifest prints empty for want of data the clerk can complete: the truck's
    // capacity and year, the carried CRTs' origin of the goods.
    QLabel* aviso_casillas = nullptr;
    // Its text for the numbers of those CRTs (empty when none).
    static QString texto_aviso_desglose(const QStringList& numeros);
    QMenu* menuContenedores;
    QAction* Agregar2;
    QAction* Modificar3;
    QAction* Eliminar3;
    QAction* AsociaratodaslasLineas1;
    QMenu* menuAsos;
    QAction* Modificar4;
    QAction* Eliminar4;
    QMenu* menuPaises;
    QAction* Agregar1;
    QAction* Modificar1;
    QAction* Eliminar1;
    QMenu* Marcarcomo1;
    QAction* Numerado1;
    QAction* Nonumerado1;
    // "Documento Precedente"
    QComboBox* tipo_doc_pre;
    QFrame* panel_doc_pre_manif;
    QComboBox* tipo_transp_pre;
    QComboBox* tipo_mic_doc_pre;
    QLineEdit* nro_mic_doc_pre;
    QLineEdit* recinto_doc_pre;
    QLineEdit* fecha_doc_pre;
    QFrame* panel_doc_pre_gex;
    QLineEdit* gex_doc_pre;
    // Foot
    QPushButton* boton_precintos;
    QPushButton* ok;
    QPushButton* BitBtn2;
    QPushButton* mal;
    QLineEdit* nro;
    QToolButton* rayo;
    QFrame* PanelPDF;
    QToolButton* sbVerPDF;

    // The CRT line changes chosen in the line editor, written with the manifest.
    Inicial<std::vector<CambioLineaCrt>> cambios_lineas{m_inicial};

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The controls made (frm_manifiestos_controles.cpp): the header, the notices, each page and
    // group in the order the focus runs through them, the foot, then the tab order.
    void creo_controles();
    void creo_cabecera(QVBoxLayout* todo);
    void creo_avisos(QVBoxLayout* todo);
    void creo_datos_generales();
    QGroupBox* creo_grupo_origen(QWidget* pagina);
    QGroupBox* creo_grupo_destino(QWidget* pagina);
    QGroupBox* creo_grupo_medio(QWidget* pagina);
    QGroupBox* creo_grupo_aduanas(QWidget* pagina);
    QGroupBox* creo_grupo_crts(QWidget* pagina);
    void creo_menu_lineas();
    void creo_oficializacion(QWidget* pagina);
    void creo_ruta_del_viaje();
    void creo_pagina_contenedores();
    void creo_documento_precedente();
    void creo_pie(QVBoxLayout* todo);
    void ordeno_tabulacion();
    // The handlers of the header, the general data and the foot connected; then conecto_detalle.
    void conecto_controles();
    std::vector<QComboBox*> m_listas_conservadas;   // the lists reinicio leaves for FormCreate to compare
    void conecto_detalle();
    void creo_menus_detalle();
    void conecto_comandos_detalle();
    void conecto_botones_de_campo();
    void conecto_teclas_listas();
    // The link of the selected row of `asos_contenedores` with its line; false when none.
    bool aso_elegida(Mic_CRT*& c, Mic_linea*& l, aso_linea_conten*& a) const;
    // The countries-of-passage item of the selected row; -1 when none.
    int pais_paso_elegido() const;
    // Refills a driver combo and chooses the driver.
    void relleno_choferes(QComboBox* combo, bool blanco, int elegido);
    // A truck, trailer or driver added (code 0) or changed (its code) through its form; after
    // OK its combo is refilled and chooses it (the truck change runs for a truck). Its key after
    // OK, else 0.
    int camion_en_formulario(int codigo);
    int semi_en_formulario(int codigo);
    int chofer_en_formulario(int codigo, QComboBox* combo);
    void FormCreate();
    // The steps of Cargo_form, in its order.
    void muestro_viaje(mic& m);
    void muestro_medio_y_aduanas(const mic& m);
    void muestro_numero_dna(const mic& m);
    void muestro_ruta_guardada(const mic& m);
    void muestro_documento_precedente(const mic& m);
    void muestro_detalle_guardado(const mic& m);
    void muestro_oficializacion(const mic& m);
    void empresaChange();
    // Loads the company into gl_empresa, unless this fill loaded it already; false when it failed
    // (its message shown).
    bool carga_empresa(int cod);
    void empresaExit();
    void paisorigenChange();
    void paisdestinoChange();
    void aduanaChange(QComboBox* aduana, QComboBox* lugar);
    void mat_tracChange();
    void propongo_del_camion(QComboBox* combo, int del_camion, Propuesta<int>& propuesto);
    void choferesChange();
    void tipo_doc_preChange();
    void empresa_crtChange();
    void crtsChange();
    // A change the user made to the manifest: the header counts as changed when it is saved, and
    // closing without saving asks first.
    void marco_cambio();
    // The header counts as changed when it is saved, although nothing the user could lose
    // changed (a container dialog cancelled on a numbered manifest): closing asks nothing.
    void marco_cabecera();
    QList<QTreeWidgetItem*> filas_lineas_llevadas(mic& m, const EstadoCrtsLlevados& estado,
                                                  QStringList& sin_desglose);
    // The CRT entry and line of the selected row of `lineas`; false when there is none.
    bool linea_elegida(Mic_CRT*& c, Mic_linea*& l) const;
    bool rechazo_mic(const RechazoMic& r);
    // The steps of okClick, in its order.
    bool acepto_valores(mic& m, ValoresEditorMic& v);
    void copio_al_mic(mic& m, const ValoresEditorMic& v, const QStringList& partes);
    CodigoMic codigo_al_guardar(mic& m, bool ofi_visible, bool fecha_ofi_vacia);
    bool acepto_numero(mic& m, dravolt::empresa*& numeracion);
    bool rechazo_guardado(mic& m, GuardadoMic g, dravolt::empresa* numeracion, const QString& error);
    void termino_guardado(mic& m, bool era_alta, int frontera, const QStringList& partes, bool fallo_dna);
    // How the itinerary typed stands in its box of the cover the manifest prints on (its company
    // and destination country); nothing when there is no box to measure by.
    std::optional<EspacioCasilla> espacio_de_ruta();
    // The label under the itinerary brought up to date.
    void muestro_espacio_ruta();
    // aviso_casillas brought up to date for the truck chosen and the CRTs carried.
    void muestro_aviso_casillas();
    Inicial<QStringList> m_crts_sin_origen{m_inicial};   // the carried CRTs without origin of goods
    // Leaving a changed itinerary that does not fit its box: refused with its message, the
    // cursor back in it.
    void rechazo_ruta_al_salir();
    ValoresEditorMic valores();

    Inicial<int> m_crt_al_abrir{m_inicial, 0};
    // What the editor read while it fills itself for a manifest (FormCreate, then Cargo_form for
    // a stored one), so that one fill reads each thing once: the company loaded into gl_empresa,
    // the list of companies with CRTs with balance, the company whose CRTs `crts` lists. Used
    // only while `m_llenando`; forgotten when a fill ends and when the editor is cleared, so
    // that what the clerk changes by hand is always read anew.
    struct LeidoAlLlenar {
        int empresa = 0;
        bool empresas_crt = false;
        int crts_de = -1;
    };
    Inicial<LeidoAlLlenar> m_leido{m_inicial};
    Inicial<bool> m_llenando{m_inicial, false};
    // What the lines and containers grids were filled from when the editor was made; the first
    // Cargo_form does not fill them again from the same manifest. Empty once anything refills them.
    Inicial<QByteArray> m_detalle_al_crear{m_inicial};
    // The itinerary as Cargo_form showed it and the pieces it came from: saved unchanged, the
    // pieces are written back as they were.
    Inicial<QString> m_ruta_mostrada{m_inicial};
    Inicial<QStringList> m_ruta_guardada{m_inicial};
    Inicial<Propuesta<QString>> m_ruta_propuesta{m_inicial};
    // The measure of the itinerary, asked once for each company and destination country chosen.
    struct MedidaElegida {
        int empresa = -1;
        int pais = -1;
        MedidaRuta medida;
    };
    Inicial<MedidaElegida> m_medida_ruta{m_inicial};
    // Why the last request of obtengo_datos_dna failed, in words for the user.
    Inicial<QString> m_motivo_dna{m_inicial};
    // The driver and trailer the last truck change put in their fields.
    struct PropuestoCamion {
        Propuesta<int> chofer;
        Propuesta<int> semi;
    };
    Inicial<PropuestoCamion> m_propuesto{m_inicial};
};

}  // namespace dravolt
