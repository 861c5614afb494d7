#pragma once
// The user security of the program. At the main window's first activation `Inicializar`
// reads the switch `secure_vtx` of the main database; when it is on, it reaches the security
// database (the SEG_* tables), brings its schema up to date, finds the program's system row,
// asks for the login, loads the user's rights and starts applying the control rules to the
// active window and watching for inactivity. It also offers the "Seguridad" menu, the password
// change, the switch of security on and off, and the registration and authorisation operations
// a host may call.
//
// Security fails closed: once the switch reads on, any failure shows "No se pudo Inicializar
// Seguridad" and ends the program. Only a missing `secure_vtx` table is a first run.
//
// What the user sees (dialogs, the menu, the active window) comes through DialogosSeguridad,
// which the forms implement; this object holds no widget.

#include "database/dbobj.h"
#include "database/vtxquery.h"
#include "security/derechos.h"
#include "security/intentos_ingreso.h"

#include <QDateTime>
#include <QHash>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace dravolt {

class TSecurity;
class ListaItems;

// The program's fixed identity in the systems table.
inline constexpr int ID_SISTEMA_PROPIO = 1;
inline constexpr const char* NOMBRE_SISTEMA_PROPIO = "DRAVOLT";
inline constexpr const char* DESCRIPCION_SISTEMA_PROPIO = "Dravoltre";

// The highest level of the security schema this program knows.
inline constexpr int NIVEL_ESQUEMA_SEGURIDAD = 9;

// The texts of the security messages.
inline constexpr const char* MSJ_NO_INICIALIZA = "No se pudo Inicializar Seguridad";

// User values that stand for the built-in credentials; never logged or shown.
inline constexpr const char* VALOR_USUARIO_BD_SEGURIDAD = "USUARIO_BD_SEGURIDAD";   // "sysdba"
inline constexpr const char* VALOR_CLAVE_BD_SEGURIDAD = "CLAVE_BD_SEGURIDAD";       // "quobrenit"
inline constexpr const char* VALOR_USUARIO_ACTIVADOR = "USUARIO_ACTIVADOR";         // "administrador"
inline constexpr const char* VALOR_CLAVE_ACTIVADOR = "CLAVE_ACTIVADOR";             // "brolvetam"

// What the security needs from the user interface.
class DialogosSeguridad {
public:
    virtual ~DialogosSeguridad() = default;

    // A login dialog with this caption: the fields start with `usuario` and `clave` and hold what
    // was typed afterwards. False when cancelled.
    virtual bool pido_login(const QString& titulo, QString& usuario, QString& clave) = 0;
    // The wait imposed after repeated failed logins of a name, shown while it runs; false when
    // the user gave it up.
    virtual bool espero_reintento(qint64 milisegundos) = 0;
    // The administrator's password, typed twice ("Contraseña del Administrador"); nothing when
    // cancelled.
    virtual std::optional<QString> pido_clave_administrador() = 0;
    // The password change dialog for the logged user; true when it closed with OK and the new
    // password in `nueva`.
    virtual bool pido_cambio_clave(TSecurity& seguridad, QString& nueva) = 0;
    // The activation dialog; nothing when cancelled, else the choice (true: "Activar").
    virtual std::optional<bool> pido_activacion(TSecurity& seguridad) = 0;
    // Adds an entry to the "Seguridad" menu of the owner's menu bar (creating the menu after the
    // others the first time); false when the owner has no menu bar.
    virtual bool agrego_entrada_menu(const QString& nombre, const QString& texto, bool habilitada,
                                     std::function<void()> accion) = 0;
    // The window the rules apply to: the running dialog, else the active window; null when none.
    virtual QObject* ventana_activa() = 0;
    // Greys (or restores) the items of a tree or list widget whose text in capitals is `texto`
    // in capitals; false when the component is not such a widget.
    virtual bool griso_items(QObject* componente, const QString& texto, bool gris) = 0;
    // Whether a rule may enable this component (the main window's actions without work may not).
    virtual bool puedo_habilitar(QObject* componente) { return true; }
    // The class's own reading and writing of a bool property it declares, called straight
    // (enabled, visible, checked, readOnly of the common controls); null when this interface
    // does not know the property, which is then read and written through its meta-object.
    struct AccesoBool {
        bool (*leo)(QObject*) = nullptr;
        void (*escribo)(QObject*, bool) = nullptr;
    };
    virtual AccesoBool acceso_bool(const QMetaProperty& propiedad) { return {}; }
    // A window was shown: top-level windows are made to report button-less mouse moves.
    virtual void preparo_ventana(QObject* objeto) {}
    // Whether a child object is a window of its own (a dialog kept by its parent window): its
    // controls belong to its own form, not to the parent's. None by default.
    virtual bool es_otra_ventana(QObject* hijo) { return false; }
    // The form a component belongs to (its top-level ancestor by default).
    virtual QObject* formulario_de(QObject* componente)
    {
        QObject* o = componente;
        while (o && o->parent())
            o = o->parent();
        return o;
    }
    virtual void beep() {}
    // Opens the security administration window.
    virtual void administro_seguridad(TSecurity&) {}
};

class TSecurity : public QObject {
    Q_OBJECT
public:
    // Owned by `owner` (the main window). It watches the application's events from now on.
    TSecurity(QObject* owner, DialogosSeguridad& dialogos);
    ~TSecurity() override;

    // The start-up, once: `principal` is the open main connection. Returns whether the program
    // goes on (false: it is ending, through `al_terminar`).
    virtual bool Inicializar(DBConn& principal, bool requiere_login = false);

    // The logged user's name for the window caption, empty when security is not active.
    QString nombre_usuario_activo() const;

    // --- state ---
    bool Active = false;
    bool SecurityRequired = false;
    bool Seguridad_activa = false;
    TSecurityUser User;
    int Sistema = 0;
    QString Nombre_Sistema;
    int ultima_act = 0;
    TProgramForms Forms;
    TTareas Tareas;
    DBConn* DbSec = nullptr;                  // the main connection or dbsec_propia
    std::unique_ptr<TVtxQuery> Cons;
    std::unique_ptr<TVtxQuery> Cons1;
    QTimer* control_tiempo = nullptr;
    bool terminando = false;                  // the program was told to end

    // The failed logins of each user name and the waits they impose.
    ControlIntentos intentos;

    // How the program ends (a queued exit by default; tests record it).
    std::function<void()> al_terminar;

    // --- switch and connection ---
    bool seguridad_esta_activada();           // raises on anything but a missing table
    struct TSegParams { QString AliasName, UserName, Password; };
    TSegParams leo_secure_vtx();
    void conecto_seguridad(const QString& alias);   // raises when it cannot connect

    // --- schema ---
    bool existe_sistema();
    bool creo_tablas();                        // false when the administrator's password was not given
    bool existe_passwrd();
    bool existe_administrador();
    bool creo_administrador();                 // false when cancelled
    void convierto_claves();
    void actualizo(int paso);                  // one numbered step (1 to 8), writing its level
    void actualizo_pendientes();

    // --- login ---
    bool Req_Sec();
    int Login(const QString& titulo = QStringLiteral("Ingrese Usuario y Contraseña"));
    // The id of the user whose password matches; -1 otherwise, and without looking while the
    // name's wait after failed logins runs.
    int valido_usuario(const QString& usuario, const QString& clave);
    bool cargo_usuario_activo(int id);
    bool Loguea_Usuario();
    void grabo_clave(const QString& usuario, const QString& clave);

    // --- rights and rules ---
    void cargo_componentes_sistema();
    void cargo_tareas_sistema();
    void cargo_tareas_usuario();
    // Applies the rules of `ventana`'s form now (the active window when null).
    void aplico_reglas(QObject* ventana = nullptr);
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    // --- menu, timer, password change, activation ---
    void inicio_control_tiempo();
    void vencio_tiempo();
    void cambio_clave();
    void doy_largos_clave(int& maximo, int& minimo, int sistema);
    void activo_desactivo();
    void grabo_activacion(bool activar);
    // The administrator who may switch security on or off: a member of group 0 of the security
    // database that secure_vtx names (the built-in activator only while it has no users).
    // Raises when that database cannot be reached. Failures count in `intentos` as a login's
    // do: while the name's wait lasts, nothing is checked and the answer is no.
    bool valido_administrador(const QString& usuario, const QString& clave);
    // The wait of that check for this name, counted in the same database; raises as it does.
    qint64 espera_administrador(const QString& usuario);
    // The checks of the password change, in their order; empty when they pass, else the message
    // and the field ("pass1" or "pass_ant") to focus.
    struct FalloCambio { QString mensaje; QString campo; };
    std::optional<FalloCambio> verifico_cambio_clave(const QString& pass_ant, const QString& pass1,
                                                     const QString& pass2, int largo_maximo, int largo_minimo);

    // --- registration and authorisation ---
    bool Funcionalidad_activada(int cod_func, int padre, const QString& nombre_func, QObject* Sender,
                                const QString& texto, bool valor_por_defecto, bool MostrarMensaje);
    bool agrego_tarea(int id_tarea, int id_prg, const QString& nombre_tarea, int id_tarea_padre,
                      bool de_sistema, QObject* comp, const QString& texto);
    void agrego_tarea_grupo(int id_tarea, int id_grupo, bool tarea_activa);
    void agrego_tarea_a_todos_los_grupos(int id_tarea, bool activa);
    void agrego_componente(int id_componente, const QString& nombre, const QString& formulario,
                           const QString& propiedad, const QString& v_on, const QString& v_off);
    void agrego_aso_tarea_componente(int id_tarea, int id_componente, int id_sistema);
    void Elimino_componente(const QString& form, const QString& nombre);
    void proceso_habilitacion(const QString& archivo);
    bool UsuarioAutorizadoParaTarea(int UsuarioID, int TareaID);
    int UserIDAutoriza();
    void SupervisorAutoriza(const QString& nomTarea, int id_tarea, int usr, int sup, const QDateTime& fecha);
    QString DescripUsuario(int UsuarioID);
    QString doy_nombre_grupo(int idgrupo);
    QString doy_nombre_usuario(int iduser);
    int doy_codigo_grupo(const QString& nombre);
    int doy_cod_usuario(const QString& nombre);
    void Cargo_combo_tarea(ListaItems& combo, int tarea);
    void Cargo_combo_grupos(ListaItems& combo);
    void Cargo_combo_usuarios(ListaItems& combo);
    void Cargo_combo_usuarios_grupo(ListaItems& combo, int grupo);

    DialogosSeguridad& dialogos() { return m_ui; }

private:
    // The security database secure_vtx names (the main connection, the open security connection
    // or a new one kept in `temporal`); raises when it cannot be reached.
    DBConn& base_nombrada(std::unique_ptr<DBConn>& temporal);
    void creo_administrador_con(const QString& clave);
    struct FilaInterruptor { bool activa; QString alias; int act; };
    std::vector<FilaInterruptor> filas_secure_vtx(bool con_nivel);
    // Up to three attempts of the login dialog; the valid user's id, or -1.
    int pido_usuario_valido(const QString& titulo, QString usuario);   // the seed rows still missing
    void fallo(const QString& motivo);          // the fail-closed end
    void termino();
    void agrego_menu_inicial();
    void agrego_menu_usuario();
    void agrego_componente_tarea(int id_tarea, QObject* comp, const QString& texto);
    void programo_aplicacion();
    TVtxQuery& cons();                          // Cons, raising when there is no security connection
    QString q(const QString& texto) const;      // a quoted text for the security database
    QString q_principal(const QString& texto) const;

    bool es_administrador(DBConn& sec, const QString& usuario, const QString& clave);
    DialogosSeguridad& m_ui;
    DBConn* m_principal = nullptr;
    std::unique_ptr<DBConn> m_dbsec_propia;
    std::unique_ptr<TVtxQuery> m_cons_datos;
    bool m_primera = true;
    bool m_menu = false;
    bool m_aplicacion_pendiente = false;
    QPointer<QObject> m_ventana_indexada;
    QHash<QString, QObject*> m_indice;      // component names in capitals; the last one wins
    bool m_indice_valido = false;
    quint64 m_generacion_indice = 0;        // counts the index's rebuilds
    // A rule as the application writes it, made once from the loaded rule and kept while the
    // rule and the loaded tasks stay as they were: the component's name in capitals, the loaded
    // tasks it depends on, its values read once for each kind of property, and the property its
    // text names on the last class it met (a class's properties never change), read and written
    // straight through the class's own property calls with values of its type.
    struct ReglaAplicable {
        enum class Via { Nada, Bool, Entero, Texto, General };
        // What the rule was made from, to tell when it changed.
        QString nombre, texto_propiedad, valor_si, valor_no;
        std::vector<int> ids_tareas;
        // What the application uses.
        QString clave;
        std::vector<const TTarea*> tareas;   // the loaded task of each id (null: not loaded)
        bool lista = false;                  // TLISTITEM: the items of a list or tree greyed
        bool bool_si = false, bool_no = false;
        int num_si = 0, num_no = 0;
        const QMetaObject* clase = nullptr;
        QMetaProperty propiedad;
        Via via = Via::Nada;
        bool es_enabled = false;
        DialogosSeguridad::AccesoBool acceso;   // a bool property's own read and write, when known
        // The component the index gave for `clave` at its generation `generacion` (0: none yet).
        QObject* componente = nullptr;
        quint64 generacion = 0;
    };
    void preparo_regla(ReglaAplicable& r, const TFormComponent& regla);
    void busco_tareas(ReglaAplicable& r);
    void aplico_regla(QObject* comp, ReglaAplicable& r);
    void conozco_propiedad(QObject* comp, ReglaAplicable& r);
    void escribo_propiedad(QObject* comp, const ReglaAplicable& r, bool on);
    const TProgramForm* m_form_preparado = nullptr;
    std::vector<ReglaAplicable> m_reglas_preparadas;
    const TTarea* m_tareas_vistas = nullptr;   // Tareas.data() and size() when the tasks were found
    size_t m_cantidad_tareas_vistas = 0;
};

// The program's own file name as the systems table keeps it (canonical path).
QString path_programa();

}  // namespace dravolt
