/*
 * Lets an administrator browse and edit users, groups and systems. Choosing a tree node reloads
 * the list with that kind and sets m_menu, which from then on tells both the context menu and the
 * double click what kind of row they act on. A handler takes the selected row's key, loads the
 * record into the shared object gl_usuario, gl_grupo or gl_programa, opens a dialog or deletes,
 * and then reloads the list. cargo_form must succeed before the window is used, because it sets
 * the security component and creates those shared objects.
 */
#include "security/forms/seg_administracion.h"

#include "base/bitacora.h"
#include "base/mensajes.h"
#include "widgets/planillacalculo_lista.h"
#include "security/administracion.h"
#include "security/forms/lista_pareada.h"
#include "security/forms/seg_programas.h"
#include "security/forms/seg_usuarios.h"
#include "security/securityvtx.h"

#include <QAction>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>

namespace dravolt {

// Each assignment destroys the previous object, so references or pointers kept from an earlier
// call dangle. The returned reference holds until the next call.
Programa& creo_objetos_seguridad(DBConn& db)
{
    gl_usuario = std::make_unique<usuario>(db);
    gl_grupo = std::make_unique<Grupo>(db);
    gl_programa = std::make_unique<Programa>(db);
    return *gl_programa;
}

namespace {

// The kinds of the tree's nodes (their images).
enum Tipo { RAIZ = 0, GRUPOS = 1, USUARIOS = 2, SISTEMAS = 3 };

// The root and unknown kinds share the default icon.
QIcon icono_tipo(int tipo)
{
    switch (tipo) {
    case GRUPOS: return QIcon::fromTheme(QStringLiteral("system-users"));
    case USUARIOS: return QIcon::fromTheme(QStringLiteral("user-identity"));
    case SISTEMAS: return QIcon::fromTheme(QStringLiteral("applications-system"));
    default: return QIcon::fromTheme(QStringLiteral("security-high"));
    }
}

QAction* accion(QMenu* menu, const char* nombre, const QString& texto)
{
    QAction* a = menu->addAction(texto);
    a->setObjectName(QLatin1String(nombre));
    return a;
}

}  // namespace

Tseg_Form1::Tseg_Form1(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("seg_Form1"));
    setWindowTitle(QStringLiteral("Seguridad Veltrasco"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    arbol = new QTreeWidget(this);
    arbol->setObjectName(QStringLiteral("arbol"));
    arbol->setHeaderHidden(true);
    arbol->setRootIsDecorated(false);
    arbol->setEditTriggers(QAbstractItemView::NoEditTriggers);
    arbol->setMaximumWidth(180);
    lista = new QTreeWidget(this);
    lista->setObjectName(QStringLiteral("lista"));
    lista->setRootIsDecorated(false);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setHeaderLabels({QStringLiteral("Nombre"), QStringLiteral("Descripcion")});
    lista->setColumnWidth(0, 150);
    lista->setColumnWidth(1, 183);
    // Makes the list emit customContextMenuRequested, so abro_menu can choose the menu by the kind
    // shown.
    lista->setContextMenuPolicy(Qt::CustomContextMenu);

    popusuarios = new QMenu(this);
    popusuarios->setObjectName(QStringLiteral("popusuarios"));
    NuevoUsuario1 = accion(popusuarios, "NuevoUsuario1", QStringLiteral("Usuario Nuevo..."));
    Eliminar1 = accion(popusuarios, "Eliminar1", QStringLiteral("Eliminar"));
    popusuarios->addSeparator();
    Propiedades_usuario = accion(popusuarios, "Propiedades_usuario", QStringLiteral("Propiedades"));
    // The default action is drawn in bold and matches what a double click does in listaDblClick.
    popusuarios->setDefaultAction(Propiedades_usuario);
    PopGrupos = new QMenu(this);
    PopGrupos->setObjectName(QStringLiteral("PopGrupos"));
    Gruponuevo1 = accion(PopGrupos, "Gruponuevo1", QStringLiteral("Grupo nuevo..."));
    Eliminar_grupo = accion(PopGrupos, "Eliminar_grupo", QStringLiteral("Eliminar"));
    PopGrupos->addSeparator();
    PropiedadesGrupo = accion(PopGrupos, "PropiedadesGrupo", QStringLiteral("Propiedades"));
    PopGrupos->setDefaultAction(PropiedadesGrupo);
    popProgramas = new QMenu(this);
    popProgramas->setObjectName(QStringLiteral("popProgramas"));
    Propiedades1 = accion(popProgramas, "Propiedades1", QStringLiteral("Propiedades"));
    popProgramas->setDefaultAction(Propiedades1);

    // Every handler runs with its database errors shown as a message.
    auto con = [this](auto* emisor, auto senal, void (Tseg_Form1::*manejador)()) {
        // The inner lambda takes no parameters, so signal arguments such as the activated item are
        // dropped. It copies manejador because con is gone once the constructor ends. Exceptions
        // must not leave a slot, hence the catch inside it.
        connect(emisor, senal, this, [this, manejador] {
            try {
                (this->*manejador)();
            } catch (const ErrorBase& e) {
                muestro_mensaje_error(e.texto());
            }
        });
    };
    con(NuevoUsuario1, &QAction::triggered, &Tseg_Form1::NuevoUsuario1Click);
    con(Eliminar1, &QAction::triggered, &Tseg_Form1::Eliminar1Click);
    con(Propiedades_usuario, &QAction::triggered, &Tseg_Form1::Propiedades_usuarioClick);
    con(Gruponuevo1, &QAction::triggered, &Tseg_Form1::Gruponuevo1Click);
    con(Eliminar_grupo, &QAction::triggered, &Tseg_Form1::Eliminar_grupoClick);
    con(PropiedadesGrupo, &QAction::triggered, &Tseg_Form1::PropiedadesGrupoClick);
    con(Propiedades1, &QAction::triggered, &Tseg_Form1::Propiedades1Click);
    // aboutToShow comes before the menu is drawn, so the handlers can still hide or show its
    // actions.
    con(popusuarios, &QMenu::aboutToShow, &Tseg_Form1::popusuariosPopup);
    con(PopGrupos, &QMenu::aboutToShow, &Tseg_Form1::PopGruposPopup);
    // Follows the selection rather than the mouse, so moving through the tree with the arrow keys
    // also reloads the list.
    con(arbol, &QTreeWidget::itemSelectionChanged, &Tseg_Form1::arbolClick);
    con(lista, &QTreeWidget::itemActivated, &Tseg_Form1::listaDblClick);
    // Connected directly because it needs the click position; the handlers of the menu it opens
    // have their own catch.
    connect(lista, &QWidget::customContextMenuRequested, this, &Tseg_Form1::abro_menu);

    auto* todo = new QHBoxLayout(this);
    todo->addWidget(arbol);
    todo->addWidget(lista, 1);
    setFixedSize(560, 380);
}

bool Tseg_Form1::cargo_form(TSecurity& Comp_Sec, int Sistema)
{
    sistema_predeterminado = Sistema;
    // Set before the loading below, which reads the database through this pointer. The component
    // must outlive the window's use of it.
    SeguridadA = &Comp_Sec;
    setWindowTitle(QStringLiteral("Seguridad Veltrasco - Sistema: ") + Comp_Sec.Nombre_Sistema.toUpper());
    usr_log = Comp_Sec.User.Id;
    // Must come before the administrator test, which already uses the new gl_usuario. DbSec must
    // not be null here; administro_seguridad tests it first.
    creo_objetos_seguridad(*Comp_Sec.DbSec);
    if (!gl_usuario->es_administrador(usr_log)) {
        muestro_mensaje_error(QStringLiteral("Usuario no tiene derechos de Administrador"));
        // The callback is optional; without one the refusal only returns false.
        if (Comp_Sec.al_terminar)
            Comp_Sec.al_terminar();
        return false;
    }
    gl_usuario->cargo(usr_log);

    arbol->clear();
    auto* raiz = new QTreeWidgetItem(arbol, {QStringLiteral("Seguridad")});
    raiz->setIcon(0, icono_tipo(RAIZ));
    raiz->setData(0, Qt::UserRole, RAIZ);
    // The nodes appear in this order, not in the order of Tipo. Each carries its kind as data, so
    // arbolClick does not depend on the position: "Usuarios" is the first child but has the value
    // 2.
    const std::pair<const char*, int> hijos[] = {{"Usuarios", USUARIOS}, {"Grupos", GRUPOS}, {"Sistemas", SISTEMAS}};
    for (const auto& [texto, tipo] : hijos) {
        auto* h = new QTreeWidgetItem(raiz, {QString::fromLatin1(texto)});
        h->setIcon(0, icono_tipo(tipo));
        h->setData(0, Qt::UserRole, tipo);
    }
    raiz->setExpanded(true);
    cargo_controles();
    actualizo_sistemas();
    return true;
}

void Tseg_Form1::agrego_fila(int clave, const QString& nombre, const QString& descripcion, const QIcon& icono)
{
    auto* item = new QTreeWidgetItem(lista, {nombre, descripcion});
    item->setIcon(0, icono);
    // The key lives in column 0 under Qt::UserRole, where existe_en_lista and clave_seleccionada
    // look for it.
    item->setData(0, Qt::UserRole, clave);
}

// Lets the loaders skip a repeated id: rows with ids 3, 5, 3 give two lines, and the first 3
// supplies the texts.
bool Tseg_Form1::existe_en_lista(int clave) const
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (lista->topLevelItem(i)->data(0, Qt::UserRole).toInt() == clave)
            return true;
    return false;
}

// Callers must tell -1, no selection, from 0, which is a real key such as that of the
// administrators' group.
int Tseg_Form1::clave_seleccionada() const
{
    QTreeWidgetItem* item = lista->currentItem();
    return item && item->isSelected() ? item->data(0, Qt::UserRole).toInt() : -1;
}

void Tseg_Form1::cargo_controles()
{
    lista->clear();
    // These rows only name the kinds. Their key -1 equals "nothing selected", so handlers that
    // look for a record stop at once.
    for (const char* t : {"Usuarios", "Grupos", "Sistemas"})
        agrego_fila(-1, QString::fromLatin1(t), QString(), icono_tipo(RAIZ));
    m_menu = nullptr;
}

void Tseg_Form1::cargo_usuarios()
{
    lista->clear();
    for (const auto& r : listo_usuarios(*SeguridadA->DbSec))
        if (!existe_en_lista(r.id))
            agrego_fila(r.id, r.nombre, r.descripcion, icono_tipo(USUARIOS));
    // Besides choosing the pop-up, this records that the rows are users, so their keys are not
    // taken for those of groups or systems.
    m_menu = popusuarios;
}

void Tseg_Form1::cargo_grupos()
{
    lista->clear();
    for (const auto& r : listo_grupos(*SeguridadA->DbSec))
        if (!existe_en_lista(r.id))
            agrego_fila(r.id, r.nombre, r.descripcion, icono_tipo(GRUPOS));
    m_menu = PopGrupos;
}

void Tseg_Form1::cargo_sistemas(int cod_sist)
{
    lista->clear();
    for (const auto& r : listo_sistemas(*SeguridadA->DbSec, cod_sist))
        if (!existe_en_lista(r.id))
            agrego_fila(r.id, r.nombre, r.descripcion, m_iconos_programas.value(r.id, QFileIconProvider().icon(QFileIconProvider::File)));
    m_menu = popProgramas;
}

void Tseg_Form1::actualizo_sistemas()
{
    // A system whose program file is on this machine shows that file's icon, the others the
    // generic one.
    m_iconos_programas.clear();
    // Icons are looked up once, when the window is prepared, and kept by id, since the list of
    // systems is rebuilt each time it is shown.
    QFileIconProvider proveedor;
    for (const auto& r : listo_sistemas(*SeguridadA->DbSec, 0)) {
        const QFileInfo f(r.path);
        m_iconos_programas.insert(r.id, !r.path.isEmpty() && f.exists() ? proveedor.icon(f) : proveedor.icon(QFileIconProvider::File));
    }
}

void Tseg_Form1::arbolClick()
{
    // Without a current node the list keeps what it shows.
    QTreeWidgetItem* nodo = arbol->currentItem();
    if (!nodo)
        return;
    switch (nodo->data(0, Qt::UserRole).toInt()) {
    case RAIZ: cargo_controles(); break;
    case GRUPOS: cargo_grupos(); break;
    case USUARIOS: cargo_usuarios(); break;
    case SISTEMAS: cargo_sistemas(sistema_predeterminado); break;
    }
}

void Tseg_Form1::abro_menu(const QPoint& donde)
{
    // The position arrives in viewport coordinates, so the viewport does the mapping, not the list
    // with its header. With the three kinds shown there is no menu and nothing opens.
    if (m_menu)
        m_menu->popup(lista->viewport()->mapToGlobal(donde));
}

// Also runs when a row is activated from the keyboard. It calls the handlers directly, and their
// errors reach the catch around this one.
void Tseg_Form1::listaDblClick()
{
    if (m_menu == popusuarios)
        Propiedades_usuarioClick();
    else if (m_menu == PopGrupos)
        PropiedadesGrupoClick();
    else if (m_menu == popProgramas)
        Propiedades1Click();
}

void Tseg_Form1::largos(int& minimo, int& maximo)
{
    // The component wants the maximum first, the reverse of this method's own order.
    SeguridadA->doy_largos_clave(maximo, minimo, SeguridadA->Sistema);
}

// --- users --------------------------------------------------------------------------------------

void Tseg_Form1::popusuariosPopup()
{
    // Hidden first, so it stays hidden with nothing selected, with key 0, or when the record
    // cannot be loaded.
    Propiedades_usuario->setVisible(false);
    const int clave = clave_seleccionada();
    if (clave > 0)
        Propiedades_usuario->setVisible(gl_usuario->cargo(clave));
}

void Tseg_Form1::NuevoUsuario1Click()
{
    int minimo = 0, maximo = 0;
    largos(minimo, maximo);
    Tseg_frmusuario d(minimo, maximo, this);
    muestro_dialogo_seguridad(d);
    // Reloads whatever the dialog returned, so the list shows the database's present state.
    cargo_usuarios();
}

void Tseg_Form1::Eliminar1Click()
{
    const int clave = clave_seleccionada();
    if (clave <= 0)
        return;                                    // the built-in administrator stays
    // Loading serves two ends: it notices a user already gone, and it supplies the login shown in
    // the question.
    if (!gl_usuario->cargo(clave)) {
        muestro_mensaje_error(QStringLiteral("No se encontro usuario"));
        return;
    }
    if (pregunto_confirmacion(QStringLiteral("Seguro desea eliminar el usuario \"") + gl_usuario->login + QStringLiteral("\"?"))) {
        gl_usuario->elimino(clave);
        cargo_usuarios();
    }
}

void Tseg_Form1::Propiedades_usuarioClick()
{
    const int clave = clave_seleccionada();
    if (clave <= 0)
        return;
    if (!gl_usuario->cargo(clave))
        return;
    // Asks about the logged user, not the one being opened: the dialog receives who is editing and
    // whether that person is an administrator.
    const bool es_admin = gl_usuario->es_administrador(usr_log);
    int minimo = 0, maximo = 0;
    largos(minimo, maximo);
    Tseg_prop_usuario d(minimo, maximo, this);
    d.usuario->setText(gl_usuario->login);
    d.setWindowTitle(QStringLiteral("Propiedades de ") + gl_usuario->login);
    d.cargo_form(usr_log, es_admin);
    muestro_dialogo_seguridad(d);
    cargo_usuarios();
}

// --- groups -------------------------------------------------------------------------------------

void Tseg_Form1::PopGruposPopup()
{
    // Key 0 counts as a selection here, and only its deletion is hidden. Eliminar_grupoClick
    // refuses 0 by itself too, so the guard does not rest on the menu.
    const int clave = clave_seleccionada();
    if (clave >= 0)
        Eliminar_grupo->setVisible(clave != 0);    // "Administradores" stays
}

void Tseg_Form1::Gruponuevo1Click()
{
    Tseg_frmgrupo d(this);
    muestro_dialogo_seguridad(d);
    cargo_grupos();
}

void Tseg_Form1::Eliminar_grupoClick()
{
    // Stops both without a selection (-1) and on the administrators' group (0), before a question
    // is asked.
    const int clave = clave_seleccionada();
    if (clave <= 0)
        return;
    if (!gl_grupo->CargarPorID(clave)) {
        muestro_mensaje_error(QStringLiteral("No se encontro Grupo"));
        return;
    }
    if (pregunto_confirmacion(QStringLiteral("Seguro desea eliminar el Grupo \"") + gl_grupo->Nombre + QStringLiteral("\"?"))) {
        gl_grupo->elimino(clave);
        cargo_grupos();
    }
}

void Tseg_Form1::PropiedadesGrupoClick()
{
    // Only -1 stops here: unlike user 0, group 0 can be opened, so that its properties remain
    // reachable.
    const int clave = clave_seleccionada();
    if (clave < 0)
        return;
    if (!gl_grupo->CargarPorID(clave))
        return;
    Tseg_fgrupo d(this);
    d.nombre->setText(gl_grupo->Nombre);
    d.setWindowTitle(QStringLiteral("Propiedades de ") + gl_grupo->Nombre);
    d.cargo_form();
    muestro_dialogo_seguridad(d);
    cargo_grupos();
}

// --- systems ------------------------------------------------------------------------------------

void Tseg_Form1::Propiedades1Click()
{
    // Key 0 is accepted as a system; only the absence of a selection ends here.
    const int clave = clave_seleccionada();
    if (clave < 0)
        return;
    // Only this program's own row opens (its key and its name).
    if (!gl_programa->CargarPorID(clave, SeguridadA->Nombre_Sistema))
        return;
    Tseg_programa d(this);
    d.programa->setText(gl_programa->Nombre);
    d.setWindowTitle(QStringLiteral("Propiedades de ") + gl_programa->Nombre);
    d.cargo_form();
    muestro_dialogo_seguridad(d);
    cargo_sistemas(sistema_predeterminado);
}

void administro_seguridad(TSecurity& seguridad, QWidget* parent)
{
    Tseg_Form1 ventana(parent);
    // Declared outside the try so that the window is shown after espera has been destroyed;
    // otherwise the wait cursor would remain while the user works.
    bool abierta = false;
    try {
        CursorEspera espera;
        // The test of DbSec comes first because cargo_form dereferences it. Without a database
        // nothing opens and no message is shown.
        abierta = seguridad.DbSec && ventana.cargo_form(seguridad, seguridad.Sistema);
    } catch (const ErrorBase& e) {
        // This covers loading only. Once the window is open, its handlers report their own errors
        // and it stays usable.
        qCWarning(lcGeneral).noquote() << "Seguridad:" << e.texto();
        muestro_mensaje_error(e.texto());
        return;
    }
    // When cargo_form refuses, it has already told the user why, so nothing is added here.
    if (abierta)
        muestro_dialogo_seguridad(ventana);
}

}  // namespace dravolt
