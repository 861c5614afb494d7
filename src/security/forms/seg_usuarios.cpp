/*
 * Edits users and groups through the shared objects gl_usuario and gl_grupo: the properties
 * dialogs copy them into widgets, and the accepting button of a dialog copies the widgets back and
 * saves. When a check or a save fails, the focus goes to a field and the dialog stays open with
 * what was typed. Members and groups are read from the paired lists only on accepting, whereas the
 * systems of a group are written to gl_grupo as they move between lists. The tasks of a system
 * open in a nested dialog and are saved on their own.
 */
#include "security/forms/seg_usuarios.h"

#include "base/mensajes.h"
#include "database/vtxquery.h"
#include "widgets/aviso_cambios.h"
#include "security/administracion.h"
#include "security/derechos.h"
#include "security/forms/lista_pareada.h"
#include "security/forms/piezas_seguridad.h"
#include "security/forms/seg_programas.h"

#include <QAction>
#include <QFormLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace dravolt {

namespace {

// Kept as UTF-8 bytes, so it has to be converted with QString::fromUtf8; read as Latin-1 the ñ
// would come out wrong.
inline constexpr const char* MSJ_CLAVE_NO_CONFIRMADA =
    "La contraseña no se confirmo correctamente. Asegurese que la Contraseña y la confirmacion sean identicas";

QIcon icono_usuario()
{
    return QIcon::fromTheme(QStringLiteral("user-identity"));
}

QIcon icono_grupo()
{
    return QIcon::fromTheme(QStringLiteral("system-users"));
}

QIcon icono_sistema()
{
    return QIcon::fromTheme(QStringLiteral("applications-system"));
}

// Shows an error and puts the focus on the field.
void fallo_en(QWidget* campo, const QString& mensaje)
{
    // The focus is set after the message, so it is on the field when the handler ends. As nothing
    // is returned, handlers can report and leave in a single return statement.
    muestro_mensaje_error(mensaje);
    campo->setFocus();
}

}  // namespace

// --- new user -----------------------------------------------------------------------------------

Tseg_frmusuario::Tseg_frmusuario(int minPass, int maxPass, QWidget* parent)
    : DialogoAdministracion("seg_frmusuario", QStringLiteral("Usuario Nuevo"), parent), m_min(minPass), m_max(maxPass)
{
    usuario = edit_seguridad(this, "usuario", LARGO_LOGIN_USUARIO);
    nombre = edit_seguridad(this, "nombre", LARGO_NOMBRE_USUARIO);
    pass1 = edit_seguridad(this, "pass1", LARGO_CLAVE_USUARIO, true);
    pass2 = edit_seguridad(this, "pass2", LARGO_CLAVE_USUARIO, true);
    mail = edit_seguridad(this, "mail", LARGO_MAIL_USUARIO);
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Nombre de Usuario:"), usuario);
    f->addRow(QStringLiteral("Nombre Completo:"), nombre);
    f->addRow(QStringLiteral("Contraseña:"), pass1);
    f->addRow(QStringLiteral("Confirmar Contraseña:"), pass2);
    f->addRow(QStringLiteral("Correo Electronico:"), mail);
    cuerpo()->addLayout(f);
    termino(crear, "crear", QStringLiteral("Crear"), Button2, QStringLiteral("Cerrar"), 420, usuario);
    connect(usuario, &QLineEdit::textChanged, this, &Tseg_frmusuario::usuarioChange);
    connect(crear, &QPushButton::clicked, this, &Tseg_frmusuario::crearClick);
    crear->setEnabled(false);
}

void Tseg_frmusuario::usuarioChange()
{
    crear->setEnabled(!usuario->text().trimmed().isEmpty());
}

void Tseg_frmusuario::crearClick()
{
    if (!crear->isEnabled())
        return;
    // Starts from an empty user, so nothing left over in gl_usuario is saved along. The checks go
    // from existing login to confirmation to length, and the first one that fails ends the attempt
    // with nothing saved.
    gl_usuario->inicializar();
    try {
        // Any code from 0 up is an existing user, so 0 counts as found; only a negative code means
        // the login is free.
        if (gl_usuario->doy_codigo_usuario(usuario->text()) >= 0)
            return fallo_en(usuario, QStringLiteral("Usuario ya existe"));
        if (pass1->text() != pass2->text())
            return fallo_en(pass2, QString::fromUtf8(MSJ_CLAVE_NO_CONFIRMADA));
        if (!clave_cumple_largos(pass1->text(), m_min, m_max))
            return fallo_en(pass1, mensaje_largos_clave(m_min, m_max));
        gl_usuario->nombre = nombre->text();
        gl_usuario->password = pass1->text();
        gl_usuario->login = usuario->text();
        gl_usuario->mail = mail->text();
        gl_usuario->salvo();
    } catch (const ErrorBase& e) {
        gl_usuario->inicializar();
        return fallo_en(usuario, e.texto());     // what was typed stays
    }
    // Copied before inicializar clears the login, as the closing message still needs it.
    // cargo_form then shows the emptied user, which clears the edits.
    const QString creado = gl_usuario->login;
    gl_usuario->inicializar();
    cargo_form();
    aviso->olvido();
    // The form empties itself for the next user: the user is told the last one was created.
    muestro_informacion(QStringLiteral("Se creó el usuario ") + creado + QLatin1Char('.'));
}

void Tseg_frmusuario::cargo_form()
{
    nombre->setText(gl_usuario->nombre);
    pass1->clear();
    pass2->clear();
    usuario->setText(gl_usuario->login);
    mail->setText(gl_usuario->mail);
    // setText emits textChanged only when the text differs, so the button is brought up to date
    // here in any case.
    usuarioChange();
    usuario->setFocus();
}

// --- user properties ----------------------------------------------------------------------------

Tseg_prop_usuario::Tseg_prop_usuario(int minPass, int maxPass, QWidget* parent)
    : PropiedadesAdministracion("seg_prop_usuario", parent), m_min(minPass), m_max(maxPass)
{
    usuario = new QLabel(general);
    usuario->setObjectName(QStringLiteral("usuario"));
    nombre = edit_seguridad(general, "nombre", LARGO_NOMBRE_USUARIO);
    mail = edit_seguridad(general, "mail", LARGO_MAIL_USUARIO);
    pass = new QWidget(general);
    pass->setObjectName(QStringLiteral("pass"));
    pass1 = edit_seguridad(pass, "pass1", LARGO_CLAVE_USUARIO, true);
    pass2 = edit_seguridad(pass, "pass2", LARGO_CLAVE_USUARIO, true);
    pass1->setPlaceholderText(QStringLiteral("sin cambios"));
    pass2->setPlaceholderText(QStringLiteral("sin cambios"));
    auto* fp = new QFormLayout(pass);
    fp->setContentsMargins(0, 0, 0, 0);
    fp->addRow(QStringLiteral("Contraseña:"), pass1);
    fp->addRow(QStringLiteral("Confirmar Contraseña:"), pass2);
    pagina_general(imagen_seguridad(general, "user-identity"), usuario, nullptr,
                   {{QStringLiteral("Nombre Completo:"), nombre}, {QStringLiteral("Correo Electronico:"), mail}}, pass);

    pagina_de_pares(paginas, "Miembro_de", QStringLiteral("Miembro de"), icono_grupo(), grupos_usr, "grupos_usr",
                    QStringLiteral("Grupos a los que Pertenece"), grupos, "grupos", QStringLiteral("Grupos Disponibles"));
    termino(Button1, Button2, 460, nombre, {grupos_usr, grupos});
    connect(Button1, &QPushButton::clicked, this, &Tseg_prop_usuario::Button1Click);
}

// The user number is ignored: the data comes from gl_usuario, loaded beforehand. Hiding pass is
// also what tells Button1Click to leave the password out.
void Tseg_prop_usuario::cargo_form(int, bool EsAdministrador)
{
    nombre->setText(gl_usuario->nombre);
    mail->setText(gl_usuario->mail);
    pass->setVisible(EsAdministrador);
    pass1->clear();
    pass2->clear();
    gl_grupo->cargo_grupos_usuario(gl_usuario->id, *grupos_usr, *grupos);
}

void Tseg_prop_usuario::Button1Click()
{
    // isHidden tells only whether pass itself was hidden; isVisible would also be false while the
    // other page is in front, and a typed password would then be skipped.
    const bool con_clave = !pass->isHidden();
    if (con_clave && pass1->text() != pass2->text()) {
        paginas->setCurrentIndex(0);
        return fallo_en(pass2, QString::fromUtf8(MSJ_CLAVE_NO_CONFIRMADA));
    }
    const bool nueva = con_clave && !pass1->text().isEmpty();
    if (nueva && !clave_cumple_largos(pass1->text(), m_min, m_max)) {
        paginas->setCurrentIndex(0);
        return fallo_en(pass1, mensaje_largos_clave(m_min, m_max));
    }
    gl_usuario->nombre = nombre->text();
    gl_usuario->mail = mail->text();
    // Emptied first, so the groups end up exactly as grupos_usr shows them, and a second try after
    // a failed save does not add them twice.
    gl_usuario->grupos.inicializar();
    for (int g : grupos_usr->claves())
        gl_usuario->grupos.add().grupo = g;
    if (nueva)
        gl_usuario->password = pass1->text();
    try {
        gl_usuario->salvo();
    } catch (const ErrorBase& e) {
        // Otherwise a retry would still carry it: if a password is typed, the save fails and both
        // fields are then cleared, the next Aceptar must save without a password.
        gl_usuario->password.reset();
        return fallo_en(nombre, e.texto());
    }
    accept();
}

// --- new group ----------------------------------------------------------------------------------

Tseg_frmgrupo::Tseg_frmgrupo(QWidget* parent) : DialogoAdministracion("seg_frmgrupo", QStringLiteral("Grupo"), parent)
{
    nombre = edit_seguridad(this, "nombre", LARGO_NOMBRE_GRUPO);
    descripcion = edit_seguridad(this, "descripcion", LARGO_DESCRIPCION);
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Grupo:"), nombre);
    f->addRow(QStringLiteral("Descripcion:"), descripcion);
    usuarios_grupo = new ListaPareada(QStringLiteral("usuarios_grupo"), icono_usuario(), this);
    usuarios = new ListaPareada(QStringLiteral("usuarios"), icono_usuario(), this);
    cuerpo()->addLayout(f);
    cuerpo()->addLayout(
        par_de_listas(usuarios_grupo, QStringLiteral("Usuarios del Grupo"), usuarios, QStringLiteral("Usuarios Disponibles")));
    termino(crear, "crear", QStringLiteral("Crear"), Button2, QStringLiteral("Cerrar"), 460, nombre, {usuarios_grupo, usuarios});
    connect(crear, &QPushButton::clicked, this, &Tseg_frmgrupo::crearClick);
}

// A dialog can be shown more than once, for instance after being hidden, so m_cargado limits the
// loading to the first time.
void Tseg_frmgrupo::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_cargado)
        FormActivate();
}

void Tseg_frmgrupo::FormActivate()
{
    // Once, when first shown: a message box closing must not undo the members chosen.
    m_cargado = true;
    // Asks with -1 because the group does not exist yet; 0 would not do, since it is a real group,
    // the one that Tseg_fgrupo::cargo_form treats apart.
    gl_usuario->cargo_grupos_usuario(-1, *usuarios_grupo, *usuarios);
}

// Unlike the new user dialog, this one closes after a single group. A blank name only moves the
// focus back, without a message, while a name already taken or an ErrorBase is reported.
void Tseg_frmgrupo::crearClick()
{
    gl_grupo->inicializar();                       // new, without members or systems
    if (nombre->text().trimmed().isEmpty()) {
        nombre->setFocus();
        return;
    }
    try {
        if (gl_grupo->ExisteGrupo(nombre->text()))
            return fallo_en(nombre, QStringLiteral("Grupo ya existe"));
        gl_grupo->Nombre = nombre->text();
        gl_grupo->descripcion = descripcion->text();
        for (int u : usuarios_grupo->claves())
            gl_grupo->usuarios.add().usuario = u;
        gl_grupo->Salvo();
    } catch (const ErrorBase& e) {
        gl_grupo->inicializar();
        return fallo_en(nombre, e.texto());
    }
    accept();
}

// --- group properties ---------------------------------------------------------------------------

Tseg_fgrupo::Tseg_fgrupo(QWidget* parent) : PropiedadesAdministracion("seg_fgrupo", parent)
{
    nombre = new QLabel(general);
    nombre->setObjectName(QStringLiteral("nombre"));
    descripcion = edit_seguridad(general, "descripcion", LARGO_DESCRIPCION);
    pagina_general(imagen_seguridad(general, "system-users"), nombre, nullptr, {{QStringLiteral("Descripcion:"), descripcion}},
                   nullptr);

    pagina_de_pares(paginas, "Miembros", QStringLiteral("Miembros"), icono_usuario(), usuarios_grupo, "usuarios_grupo",
                    QStringLiteral("Usuarios del Grupo"), usuarios, "usuarios", QStringLiteral("Usuarios Disponibles"));
    QVBoxLayout* vs = pagina_de_pares(paginas, "Sistemas", QStringLiteral("Sistemas"), icono_sistema(), programas_grupo,
                                      "programas_grupo", QStringLiteral("Sistemas Habilitados"), programas, "programas",
                                      QStringLiteral("Sistemas Disponibles"));
    auto* nota_tareas = new QLabel(QStringLiteral("Las tareas de un sistema se guardan al aceptarlas, aunque luego se cancele el grupo."));
    nota_tareas->setWordWrap(true);
    vs->addWidget(nota_tareas);

    PopupMenu1 = new QMenu(programas_grupo);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* tareas = PopupMenu1->addAction(QStringLiteral("Tareas del Programa"));
    tareas->setObjectName(QStringLiteral("areasdelPrograma1"));
    connect(tareas, &QAction::triggered, this, &Tseg_fgrupo::areasdelPrograma1Click);
    programas_grupo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(programas_grupo, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PopupMenu1->popup(programas_grupo->viewport()->mapToGlobal(p));
    });
    // The item passed by the signal is dropped because the click has already made it current,
    // which is what areasdelPrograma1Click reads.
    connect(programas_grupo, &QListWidget::itemDoubleClicked, this, [this] { areasdelPrograma1Click(); });

    // A system enabled gets its entry (with its switches); one made available loses it.
    connect(programas_grupo, &ListaPareada::recibido, this, [](int clave) {
        // An entry already there keeps its switches and is not doubled. Moving system 4 to the
        // enabled list adds an entry for 4 with its propiedades loaded for this group; moving it
        // back removes that entry.
        if (!gl_grupo->programas.getitem_por_id(clave)) {
            programa_grupo& p = gl_grupo->programas.add();
            p.programa = clave;
            p.propiedades.cargo(gl_grupo->ID, clave);
        }
    });
    connect(programas, &ListaPareada::recibido, this, [](int clave) { gl_grupo->programas.elimino_por_id(clave); });
    termino(Button1, Button2, 460, descripcion, {usuarios_grupo, usuarios, programas_grupo, programas});
    connect(Button1, &QPushButton::clicked, this, &Tseg_fgrupo::Button1Click);
}

void Tseg_fgrupo::cargo_form()
{
    descripcion->setText(gl_grupo->descripcion);
    gl_usuario->cargo_grupos_usuario(gl_grupo->ID, *usuarios_grupo, *usuarios);
    gl_programa->Cargo_programas_grupo(gl_grupo->ID, *programas_grupo, *programas);
    // For group 0 the predicate matches user 0 alone. The other branch clears it, so that loading
    // a different group into the same dialog does not inherit the rule.
    if (gl_grupo->ID == 0)
        usuarios_grupo->retengo = [](int clave) { return clave == 0; };   // the administration stays reachable
    else
        usuarios_grupo->retengo = nullptr;
}

// Only the description and the members are gathered here, because the systems are already in
// gl_grupo. Emptying the members first lets a retry after an error start afresh.
void Tseg_fgrupo::Button1Click()
{
    gl_grupo->descripcion = descripcion->text();
    gl_grupo->usuarios.inicializar();
    for (int u : usuarios_grupo->claves())
        gl_grupo->usuarios.add().usuario = u;
    try {
        gl_grupo->Salvo();
    } catch (const ErrorBase& e) {
        return fallo_en(descripcion, e.texto());
    }
    accept();
}

void Tseg_fgrupo::areasdelPrograma1Click()
{
    QListWidgetItem* item = programas_grupo->currentItem();
    if (!item || !item->isSelected())
        return;
    const int sistema = ListaPareada::clave_de(item);
    try {
        // gl_programa is loaded first because Tseg_Prop_Tarea takes the task names and the program
        // name from it.
        gl_programa->CargarPorID(sistema);
        TTareas tareas;
        TVtxQuery cons(gl_grupo->Database());
        tareas.cargo_tareas_del_grupo_y_prog(sistema, gl_grupo->ID, cons);
        // Declared after tareas, so it is destroyed before the list that its Tareas_Grupo points
        // to.
        Tseg_Prop_Tarea d(this);
        d.Tareas_Grupo = &tareas;
        d.cargo_datos();
        // The tree can be empty even when tareas is not, as tasks without a name or without a
        // chain of parents up to a root get no node.
        if (d.tareas->topLevelItemCount() == 0) {
            muestro_mensaje_error(QStringLiteral("No se han definido Tareas para el programa ") + gl_programa->Nombre);
            return;
        }
        // On Accepted the task dialog has already copied its switches into tareas, so they can be
        // written now. This save does not wait for the group's own Aceptar, and cancelling the
        // group afterwards leaves it in place.
        if (muestro_dialogo_seguridad(d) == QDialog::Accepted)
            tareas.salvo(cons);
    } catch (const ErrorBase& e) {
        muestro_mensaje_error(e.texto());
    }
}

}  // namespace dravolt
