#pragma once
// The security administration window: a tree of the three kinds of records (users, groups,
// systems), the list of the kind chosen and, per kind, a pop-up menu that creates, deletes or
// opens a record's properties. Only administrators (members of group 0) may use it.

#include <QDialog>
#include <QHash>
#include <QIcon>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace dravolt {

class DBConn;
class TSecurity;
class Programa;

// Creates fresh administration objects (gl_usuario, gl_grupo and gl_programa) on `db`, the
// earlier ones freed; the window does it every time it opens. Returns the new gl_programa.
Programa& creo_objetos_seguridad(DBConn& db);

class Tseg_Form1 : public QDialog {
    Q_OBJECT
public:
    explicit Tseg_Form1(QWidget* parent = nullptr);

    // Prepares the window for the security component's user and system. False when the user is
    // not an administrator (the error has been shown and the program told to end).
    bool cargo_form(TSecurity& Comp_Sec, int Sistema);

    void cargo_usuarios();
    void cargo_grupos();
    void cargo_controles();
    void cargo_sistemas(int cod_sist);
    void actualizo_sistemas();
    bool existe_en_lista(int clave) const;

    void arbolClick();
    void listaDblClick();
    void popusuariosPopup();
    void PopGruposPopup();
    void NuevoUsuario1Click();
    void Eliminar1Click();
    void Propiedades_usuarioClick();
    void Gruponuevo1Click();
    void Eliminar_grupoClick();
    void PropiedadesGrupoClick();
    void Propiedades1Click();

    // The key of the list's selected item; -1 without one.
    int clave_seleccionada() const;
    // The pop-up menu of the kind shown (none for the three kinds).
    QMenu* menu_lista() const { return m_menu; }

    QTreeWidget* arbol = nullptr;
    QTreeWidget* lista = nullptr;
    QMenu* popusuarios = nullptr;
    QAction* NuevoUsuario1 = nullptr;
    QAction* Eliminar1 = nullptr;
    QAction* Propiedades_usuario = nullptr;
    QMenu* PopGrupos = nullptr;
    QAction* Gruponuevo1 = nullptr;
    QAction* Eliminar_grupo = nullptr;
    QAction* PropiedadesGrupo = nullptr;
    QMenu* popProgramas = nullptr;
    QAction* Propiedades1 = nullptr;

    TSecurity* SeguridadA = nullptr;
    int usr_log = -1;
    int sistema_predeterminado = 0;

private:
    void agrego_fila(int clave, const QString& nombre, const QString& descripcion, const QIcon& icono);
    void abro_menu(const QPoint& donde);
    void largos(int& minimo, int& maximo);

    QMenu* m_menu = nullptr;
    QHash<int, QIcon> m_iconos_programas;
};

// "Administrar Seguridad": opens the window for the component's logged user (the wait cursor is
// shown while it loads and put back on every path).
void administro_seguridad(TSecurity& seguridad, QWidget* parent);

}  // namespace dravolt
