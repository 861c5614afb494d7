#pragma once
// The main window: the home of every command of the program. Each command is a named action
// (the action's objectName is its name); the menu bar, the stacked toolbars and their buttons
// are built at start-up from the menu tables of the customs reference database and only run
// those actions. The window also runs the hourly check for online updates of the reference
// data, blinking its update button while updates are pending, and at its first activation
// starts the user security.
//
// An action whose form is not part of the program yet is shown disabled; the unit that brings
// the form gives the action its work with asigno_manejador, which enables it.

#include "base/lista_items.h"

#include <QHash>
#include <QMainWindow>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QFileDialog;
class QLabel;
class QMenuBar;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace dravolt {

class ListaImagenes;
class items_menu;
class menu;
struct BarraPlan;
struct PlanMenues;

// The numbers the update check compares: the latest update the central web server publishes
// (0 when there is none or the server cannot be reached) and the last one applied to the
// customs reference database.
struct NumerosActualizacion {
    int ultima_publicada = 0;
    int ultima_aplicada = 0;
    QString error;          // why the applied number could not be read; then nothing is pending
};

// The entry chosen in the pick prompt: its text and the code it carries.
struct RegistroElegido {
    QString texto;
    int codigo = 0;
};

class TPrincipal : public QMainWindow {
    Q_OBJECT
public:
    // Creation: reads the default company (`EMPRESA_DEF`), sets the title, starts the hourly
    // update timer and creates the empty menu bar. No database is touched here.
    explicit TPrincipal(QWidget* parent = nullptr);
    ~TPrincipal() override;

    // Builds the menu bar, the toolbars and their buttons from the menu model gl_menu, loading
    // it with the Spanish captions. Called once when start-up has finished; later calls do
    // nothing. Without gl_menu nothing is built.
    void crear_menues();
    // The same from a given model (the window keeps using it for the toolbar navigation).
    void crear_menues(menu& modelo);

    // First activation: runs the update check once, then starts the security (inicio_seguridad)
    // and appends " - Usuario: " and the logged-in user's name to the caption. When the security
    // hook fails, "No se pudo Inicializar Seguridad" is shown and the program ends. Later
    // activations do nothing.
    void FormActivate();
    // Closing: writes the default company back to `EMPRESA_DEF`.
    void FormClose();

    // The hourly update check (Timer_act), also run by the first activation.
    void Timer_actTimer();
    // The blink of the update button (timer_boton): image 15 and 22 in turn.
    void timer_botonTimer();
    // Progress of the applying of online updates on status panel 0:
    // "Procesando " i " de " n " actualizaciones".
    void muestro_progreso_actualizacion(int pasada, int pendientes);
    // While that update downloads: the same text followed by the kilobytes received (and the
    // announced size when known).
    void muestro_descarga_actualizacion(qint64 recibidos, qint64 total);
    // End of the applying: panel 0 cleared, the update button disabled and still (image 15).
    void termino_actualizacion();

    // The toolbar navigation of the button that runs `accion`: shows its child bar and hides,
    // releasing their buttons, the other bars below the bar that holds it.
    void muestro_barra_hija(QAction* accion);

    // The action whose name, upper-cased, equals `nombre` upper-cased; nullptr when none.
    QAction* busco_accion(const QString& nombre) const;
    // The toolbar named exactly `nombre` (the last built of several); nullptr when none.
    QToolBar* busco_barra(const QString& nombre) const;
    // The menu item named `nombre`, searched depth-first through the menu bar; nullptr when none.
    QAction* busco_item_menu(const QString& nombre) const;

    // Gives an action its work and enables it. The work runs on the action's trigger (menu
    // item, button or shortcut); an error that escapes it is shown with the error box and the
    // window stays open. The sending action `enviar_dna` first runs its toolbar navigation.
    // False when there is no action of that name, or for the two actions that never run.
    bool asigno_manejador(const QString& accion, std::function<void()> manejador);

    // The pick prompt: caption `titulo`, label `etiqueta`, the list filled by `cargo` (a business
    // object's `cargo_combo`); the chosen entry when the user closes it with OK having chosen
    // one, nothing otherwise. Callers find the record by the code the entry carries, so that
    // two records of the same name are never confused.
    std::optional<RegistroElegido> pido_registro(const QString& titulo, const QString& etiqueta,
                                                 const std::function<void(ListaItems&)>& cargo);

    QLabel* panel_estado(int n) const;      // the panels of the status bar (0 and 1)
    // The open-file dialog for PDF files ("*.pdf"), made the first time it is asked for.
    QFileDialog* abrir_pdf();
    // The PDF file chosen in abrir_pdf; empty when cancelled. Tests replace it.
    std::function<QString()> elijo_pdf;

    // Work supplied by other units; empty until they install it.
    // The numbers the update check compares (from the central web server and the customs
    // reference database).
    std::function<NumerosActualizacion()> consulto_actualizaciones;
    // Starts the user security at the first activation; returns the logged-in user's name, empty
    // when security is not switched on for this database (the window's caption then stays).
    std::function<QString(TPrincipal&)> inicio_seguridad;
    // How the program ends when the security hook fails (a queued exit when empty).
    std::function<void()> termino_programa;

    // Components, by their names.
    QObject* acciones = nullptr;            // the parent of every action
    QStatusBar* Status = nullptr;
    ListaImagenes* ImageList1 = nullptr;
    ListaImagenes* ImageList2 = nullptr;
    ListaImagenes* ImageList3 = nullptr;
    QTimer* Timer_act = nullptr;            // 3,600,000 ms
    QTimer* timer_boton = nullptr;          // 500 ms
    QMenuBar* menu_ppal = nullptr;
    QToolButton* actualiza = nullptr;       // the button "TbActualiza"; nullptr when the tables have none
    bool PrimeraVez = true;
    QObject* Seguridad = nullptr;           // the security component, once started

    // The image index the update button shows (15 still, 22 the other state of the blink).
    int imagen_actualiza() const;

protected:
    bool event(QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    struct Barra {
        QToolBar* barra;
        int top;
        int orden;
    };

    void creo_acciones();
    // The menus and bars of the menu tables' rows.
    void construyo(const items_menu& items);
    void creo_items_menu(const PlanMenues& plan, const items_menu& items);
    void creo_barra(const BarraPlan& bp, const items_menu& items);
    void reordeno_barras();
    void libero_botones(QToolBar* barra);
    void ejecuto(const std::function<void()>& trabajo);
    void acercaExecute();

    menu* m_modelo = nullptr;
    bool m_menues_creados = false;
    QVBoxLayout* m_pila_barras = nullptr;
    std::vector<Barra> m_barras;
    QHash<QAction*, QMetaObject::Connection> m_manejadores;
    QLabel* m_panel0 = nullptr;
    QString m_texto_actualizacion;
    QLabel* m_panel1 = nullptr;
    QFileDialog* m_abrir_pdf = nullptr;
};

// The main window of the program, created first at start-up.
extern TPrincipal* Principal;

}  // namespace dravolt
