/*
 * Loads, edits, saves and deletes the users, groups and systems of the security tables, and lists
 * them for the administration forms. Users and groups are linked in SEG_GRUPO_USER, groups and
 * systems in SEG_GRUPO_PROG; either side can save a link, and saving replaces all the links of
 * that side. A save checks its texts first, then writes the row and its links in one transaction.
 * Key 0 is special for users and groups: it marks the built-in administrator and the
 * administration group, which cannot be deleted and whose membership in each other is put back on
 * saving.
 */
#include "security/administracion.h"

#include "base/reloj.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "security/claves.h"
#include "security/consultas_seguridad.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace dravolt {

std::unique_ptr<usuario> gl_usuario;
std::unique_ptr<Grupo> gl_grupo;
std::unique_ptr<Programa> gl_programa;

namespace {

// A null value, or a column the statement did not select, reads as 0, because QSqlRecord then
// gives a variant that converts to 0.
int entero(const QSqlRecord& r, const char* columna)
{
    return r.value(QLatin1String(columna)).toInt();
}

QString texto(const QSqlRecord& r, const char* columna)
{
    return r.value(QLatin1String(columna)).toString();
}

// A stored description of one blank reads back empty.
QString sin_blanco_unico(const QString& s)
{
    // Only a text of exactly one blank is taken for empty; two blanks come back as they are.
    return s == QLatin1String(" ") ? QString() : s;
}

// An empty text is stored as one blank.
QString blanco_si_vacio(const QString& s)
{
    // The counterpart of sin_blanco_unico: an empty description is written as " " and read back as
    // empty. Some databases, Oracle among them, treat an empty text as null.
    return s.isEmpty() ? QStringLiteral(" ") : s;
}

// Refuses a name made only of blanks, but measures the length on the value as given, outer blanks
// included. `que` comes without its article, since the message supplies "El".
void verifico_nombre(const QString& valor, int largo, const QString& que)
{
    if (valor.trimmed().isEmpty())
        throw ErrorBase(QStringLiteral("El %1 no puede quedar vacio").arg(que));
    if (caracteres_tecleados(valor) > largo)
        throw ErrorBase(QStringLiteral("El %1 supera los %2 caracteres").arg(que).arg(largo));
}

// Here `que` brings its own article and capital letter, unlike in verifico_nombre. An empty text
// is accepted.
void verifico_largo(const QString& valor, int largo, const QString& que)
{
    if (caracteres_tecleados(valor) > largo)
        throw ErrorBase(QStringLiteral("%1 supera los %2 caracteres").arg(que).arg(largo));
}

// A new key of a security table through the shared allocation (its row inserted holding only the
// key), inside the caller's transaction.
int nueva_clave(DBConn& db, const char* tabla)
{
    // The caller must complete the row with an update in the same transaction, so that a failure
    // also takes back the bare row.
    TVtxQuery q(db);
    return q.ProximoCodigo(QLatin1String(tabla), 0, QStringLiteral("id"));
}

// Fills two lists from rows of (name, key): the keys in `dentro` to the first one.
void reparto(const std::vector<QSqlRecord>& filas, const char* col_nombre, const QSet<int>& dentro, ListaItems& miembros,
             ListaItems& otros)
{
    // Each row goes to exactly one list. With keys 1, 2 and 3 in the rows and 1 and 3 in `dentro`,
    // `miembros` gets 1 and 3 and `otros` gets 2. The statement must select the key under the name
    // "id".
    miembros.limpio();
    otros.limpio();
    miembros.comienzo_cambios();
    otros.comienzo_cambios();
    for (const auto& f : filas) {
        const int clave = entero(f, "id");
        (dentro.contains(clave) ? miembros : otros).agrego(texto(f, col_nombre), clave);
    }
    // The callers read their rows by key, so both lists are put in order here, before their
    // changes are closed.
    miembros.ordeno();
    otros.ordeno();
    miembros.termino_cambios();
    otros.termino_cambios();
}

// Collects the first column of a statement with one bound value. The set drops repeated links and
// makes the membership test in reparto quick.
QSet<int> claves(DBConn& db, const QString& sentencia, int valor)
{
    QSet<int> s;
    for (const auto& f : leo_ligado(db, sentencia, {valor}))
        s.insert(f.value(0).toInt());
    return s;
}

// Rewrites the memberships of one user (`de_usuario`) or one group `id`: its rows deleted, then
// one row for each other key, each once.
void reescribo_membresias(DBConn& db, bool de_usuario, int id, const std::vector<int>& otros)
{
    // Deletes before inserting, so it needs the caller's transaction: a failure halfway would
    // otherwise lose memberships. For user 5 with groups 2, 3 and 2, the old rows go and (5,2) and
    // (5,3) are written.
    ejecuto_ligado(db, de_usuario ? QStringLiteral("delete from SEG_GRUPO_USER where id_usuario=?")
                                  : QStringLiteral("delete from SEG_GRUPO_USER where id_grupo=?"),
                   {id});
    QSet<int> escritos;
    for (int otro : otros) {
        if (escritos.contains(otro))
            continue;
        escritos.insert(otro);
        // The columns are fixed as user, then group, so the two keys change places when the owner
        // is a group: group 2 with user 5 also writes (5,2).
        ejecuto_ligado(db, QStringLiteral("insert into SEG_GRUPO_USER (id_usuario,id_grupo) values (?,?)"),
                       {de_usuario ? id : otro, de_usuario ? otro : id});
    }
}

}  // namespace

// --- users --------------------------------------------------------------------------------------

void grupos_usuario::cargo(int id)
{
    // Emptied first, because the loop appends and a second load would otherwise repeat the groups.
    inicializar();
    for (const auto& f : leo_ligado(m_db, QStringLiteral("select id_grupo from SEG_GRUPO_USER where id_usuario=?"), {id}))
        add().grupo = f.value(0).toInt();
}

// Hands the keys to reescribo_membresias, which replaces all the user's rows. An empty list
// therefore removes the user from every group.
void grupos_usuario::salvo(int id)
{
    std::vector<int> claves;
    for (const auto& g : *this)
        claves.push_back(g->grupo);
    reescribo_membresias(m_db, true, id, claves);
}

bool grupos_usuario::tiene(int grupo) const
{
    return std::any_of(begin(), end(), [grupo](const auto& g) { return g->grupo == grupo; });
}

usuario::usuario(DBConn& db) : grupos(db), m_db(db)
{
    inicializar();
}

// Leaves the object as a new user: with m_existe false, the next salvo allocates a key. An empty
// password means "no change" and not "blank password".
void usuario::inicializar()
{
    id = 0;
    login.clear();
    password.reset();
    nombre.clear();
    mail.clear();
    // A new user's password date starts today; cargo replaces it with the stored one.
    ultimaFechaPass = hoy().toString(QStringLiteral("yyyyMMdd"));
    grupos.inicializar();
    m_existe = false;
}

bool usuario::cargo(int cod)
{
    // Runs before the query, so a code without a row leaves a blank new user and not the one
    // loaded before. Grupo::CargarPorID behaves differently and keeps its old contents.
    inicializar();
    const auto filas = leo_ligado(m_db, QStringLiteral("select * from SEG_USUARIOS where id=?"), {cod});
    if (filas.empty())
        return false;
    const QSqlRecord& f = filas.front();
    id = cod;
    nombre = sin_blanco_unico(texto(f, "descripcion"));
    login = texto(f, "usuario");
    mail = texto(f, "mail").trimmed();
    ultimaFechaPass = texto(f, "ultimaFechaPass");
    grupos.cargo(cod);
    // A separate flag is needed because id cannot tell: 0 is both the value of a blank object and
    // the key of the built-in administrator.
    m_existe = true;
    return true;
}

// Checks the texts, then in one transaction allocates a key if the user is new, updates the row,
// stores a password if one was set and rewrites the groups. The object counts as saved only after
// the commit.
void usuario::salvo()
{
    verifico_nombre(login, LARGO_LOGIN_USUARIO, QStringLiteral("nombre de usuario"));
    verifico_largo(nombre, LARGO_NOMBRE_USUARIO, QStringLiteral("El nombre completo"));
    verifico_largo(mail, LARGO_MAIL_USUARIO, QStringLiteral("El correo electronico"));
    const int id_antes = id;
    try {
        Transaccion tx(m_db);
        if (!m_existe) {
            // The allocation lock is held until the end of this transaction, so two
            // administrators creating the same login name at once cannot both succeed.
            id = nueva_clave(m_db, "SEG_USUARIOS");
            // By now the new user's own row is in the table, so id<>? keeps it out of the search
            // for another holder of the login.
            if (!leo_ligado(m_db, QStringLiteral("select id from SEG_USUARIOS where usuario=? and id<>?"), {login, id}).empty())
                throw ErrorBase(QStringLiteral("Usuario ya existe"));
        }
        // The row exists in both cases, loaded earlier or just inserted by the allocation, so an
        // update is enough.
        ejecuto_ligado(m_db,
                       QStringLiteral("update SEG_USUARIOS set descripcion=?, usuario=?, ultimaFechaPass=?, mail=? where id=?"),
                       {blanco_si_vacio(nombre), login, ultimaFechaPass, blanco_si_vacio(mail), id});
        // Runs only when a password was assigned since the last load or save; otherwise the stored
        // one stays as it is.
        if (password)
            guardo_hash(m_db, id, *password);
        if (id == 0 && !grupos.tiene(0))
            grupos.add().grupo = 0;              // the built-in administrator stays one
        grupos.salvo(id);
        tx.commit();
    } catch (...) {
        // Drops the key allocated inside the failed transaction. m_existe is still false for a new
        // user, so a retry allocates again.
        id = id_antes;
        throw;
    }
    // These two change only after the commit. Set earlier, a failed save would make the retry skip
    // the allocation and forget the pending password.
    m_existe = true;
    password.reset();
}

void usuario::elimino(int cod)
{
    // The built-in administrator is kept; the request is ignored without an error.
    if (cod == 0)
        return;
    // The user and its memberships go together, so no link is left pointing to a deleted key.
    Transaccion tx(m_db);
    ejecuto_ligado(m_db, QStringLiteral("delete from SEG_USUARIOS where id=?"), {cod});
    ejecuto_ligado(m_db, QStringLiteral("delete from SEG_GRUPO_USER where id_usuario=?"), {cod});
    tx.commit();
}

// Group 0 is the administration, so being an administrator is nothing more than a membership row.
bool usuario::es_administrador(int usr)
{
    return pertenece_al_grupo(usr, 0);
}

bool usuario::pertenece_al_grupo(int usr, int grupo)
{
    return !leo_ligado(m_db, QStringLiteral("select * from SEG_GRUPO_USER where id_usuario=? and id_grupo=?"), {usr, grupo})
                .empty();
}

// Splits all users, shown by login, between those in the group and the rest.
// Grupo::cargo_grupos_usuario does the same from the user's side.
void usuario::cargo_grupos_usuario(int id_grp, ListaItems& usu_grp, ListaItems& usuarios)
{
    const auto filas = leo_ligado(m_db, QStringLiteral("select id, usuario from SEG_USUARIOS order by id"), {});
    reparto(filas, "usuario", claves(m_db, QStringLiteral("select id_usuario from SEG_GRUPO_USER where id_grupo=?"), id_grp),
            usu_grp, usuarios);
}

// Answers -1 when the login is unknown, because 0 is a real user's key.
int usuario::doy_codigo_usuario(const QString& nom)
{
    const auto filas = leo_ligado(m_db, QStringLiteral("select id from SEG_USUARIOS where usuario=?"), {nom});
    return filas.empty() ? -1 : filas.front().value(0).toInt();
}

// --- groups -------------------------------------------------------------------------------------

void usuarios_grupo::cargo(int id)
{
    inicializar();
    for (const auto& f : leo_ligado(m_db, QStringLiteral("select id_usuario from SEG_GRUPO_USER where id_grupo=?"), {id}))
        add().usuario = f.value(0).toInt();
}

// Writes the same table as grupos_usuario::salvo, from the group's side: the group's rows are
// replaced and other groups keep theirs.
void usuarios_grupo::salvo(int id)
{
    std::vector<int> claves;
    for (const auto& u : *this)
        claves.push_back(u->usuario);
    reescribo_membresias(m_db, false, id, claves);
}

bool usuarios_grupo::tiene(int usr) const
{
    return std::any_of(begin(), end(), [usr](const auto& u) { return u->usuario == usr; });
}

// Joins a system's tasks with the switches stored for one group. With tasks 1, 2 and 3 and a
// single stored row that sets task 2 to 0, tasks 1 and 3 come out active and 2 inactive. It adds
// to the list without emptying it, so it expects a fresh one.
void Tareas_programa::cargo(int id_grupo, int id_prg)
{
    QHash<int, bool> switches;
    for (const auto& f : leo_ligado(m_db, QStringLiteral("select id_tarea, activa from SEG_GRUPO_TAREA where id_grupo=? and id_sistema=?"),
                                    {id_grupo, id_prg}))
        switches.insert(f.value(0).toInt(), f.value(1).toInt() == 1);   // the last row of a task wins
    for (const auto& f : leo_ligado(m_db, QStringLiteral("select id, padre from SEG_TAREAS where sistema=? order by padre,id"), {id_prg})) {
        Tarea_programa& t = add();
        t.tarea = f.value(0).toInt();
        t.padre = f.value(1).toInt();
        // A task without a stored switch counts as active, so new tasks are open to a group until
        // a row turns them off.
        t.activa = switches.value(t.tarea, true);
    }
}

// Goes through the whole list, so the last match wins if a task is repeated; null when there is
// none. The list keeps ownership.
Tarea_programa* Tareas_programa::getitem_por_tarea(int tarea)
{
    Tarea_programa* hallada = nullptr;
    for (auto& t : *this)
        if (t->tarea == tarea)
            hallada = t.get();
    return hallada;
}

programa_grupo& programas_grupo::add()
{
    // Items are held by pointer, so the returned reference stays valid when the vector grows,
    // until that item is removed.
    m_items.push_back(std::make_unique<programa_grupo>(m_db));
    return *m_items.back();
}

programa_grupo* programas_grupo::getitem(int i)
{
    // An index outside the list gives null instead of reading past the vector.
    return i >= 0 && i < Count() ? m_items[static_cast<size_t>(i)].get() : nullptr;
}

programa_grupo* programas_grupo::getitem_por_id(int id)
{
    programa_grupo* hallado = nullptr;
    for (auto& p : m_items)
        if (p->programa == id)
            hallado = p.get();
    return hallado;
}

void programas_grupo::elimino_por_id(int id)
{
    // Removes every item of that system and destroys it, so pointers obtained earlier from getitem
    // or getitem_por_id for it are no longer valid.
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(), [id](const auto& p) { return p->programa == id; }),
                  m_items.end());
}

void programas_grupo::cargo(int id)
{
    inicializar();
    // The distinct keeps a repeated link from producing the same system twice, each with its own
    // task list.
    for (const auto& f : leo_ligado(m_db,
                                    QStringLiteral("select distinct(id_programa) from SEG_GRUPO_PROG where id_grupo=? order by id_programa"),
                                    {id})) {
        programa_grupo& p = add();
        p.programa = f.value(0).toInt();
        // The task switches depend on the pair, so both the group and the system are passed. The
        // item was just created, as Tareas_programa::cargo needs.
        p.propiedades.cargo(id, p.programa);
    }
}

Grupo::Grupo(DBConn& db) : usuarios(db), programas(db), m_db(db)
{
}

void Grupo::inicializar()
{
    // A new group is marked by -1 and not 0, since 0 is the administration group.
    ID = -1;
    Nombre.clear();
    descripcion.clear();
    usuarios.inicializar();
    programas.inicializar();
}

bool Grupo::CargarPorID(int cod)
{
    // The row is read before anything is assigned, so when the group does not exist the object
    // keeps what it held.
    const auto filas = leo_ligado(m_db, QStringLiteral("select * from SEG_GRUPOS where id=?"), {cod});
    if (filas.empty())
        return false;
    ID = cod;
    Nombre = texto(filas.front(), "nombre");
    descripcion = sin_blanco_unico(texto(filas.front(), "descripcion"));
    usuarios.cargo(ID);
    programas.cargo(ID);
    return true;
}

// Writes the group's row, its users and its systems in one transaction, allocating a key first
// when ID is negative. The task switches in propiedades are not written here.
void Grupo::Salvo()
{
    verifico_nombre(Nombre, LARGO_NOMBRE_GRUPO, QStringLiteral("nombre del grupo"));
    verifico_largo(descripcion, LARGO_DESCRIPCION, QStringLiteral("La descripcion"));
    const int id_antes = ID;
    try {
        Transaccion tx(m_db);
        if (ID < 0)
            ID = nueva_clave(m_db, "SEG_GRUPOS");
        ejecuto_ligado(m_db, QStringLiteral("update SEG_GRUPOS set nombre=?, descripcion=? where id=?"),
                       {Nombre, blanco_si_vacio(descripcion), ID});
        if (ID == 0 && !usuarios.tiene(0))
            usuarios.add().usuario = 0;          // nobody locks the administration out
        usuarios.salvo(ID);
        // The group's systems are replaced as a whole. Removing one from the list with
        // elimino_por_id is therefore enough to delete its link on saving.
        ejecuto_ligado(m_db, QStringLiteral("delete from SEG_GRUPO_PROG where id_grupo=?"), {ID});
        QSet<int> escritos;
        for (int i = 0; i < programas.Count(); ++i) {
            const int prg = programas.getitem(i)->programa;
            // A system repeated in the list is written once.
            if (escritos.contains(prg))
                continue;
            escritos.insert(prg);
            ejecuto_ligado(m_db, QStringLiteral("insert into SEG_GRUPO_PROG (id_programa,id_grupo) values (?,?)"), {prg, ID});
        }
        tx.commit();
    } catch (...) {
        // Puts back -1 for a new group, so that a retry allocates a key instead of updating a row
        // that was rolled back.
        ID = id_antes;
        throw;
    }
}

void Grupo::elimino(int id_grp)
{
    // The administration group is kept; the request is ignored without an error.
    if (id_grp == 0)
        return;
    // Task switches, memberships and systems go with the group in one transaction, so a failure
    // leaves all four tables as they were.
    Transaccion tx(m_db);
    ejecuto_ligado(m_db, QStringLiteral("delete from SEG_GRUPOS where id=?"), {id_grp});
    ejecuto_ligado(m_db, QStringLiteral("delete from SEG_GRUPO_TAREA where id_grupo=?"), {id_grp});
    ejecuto_ligado(m_db, QStringLiteral("delete from SEG_GRUPO_USER where id_grupo=?"), {id_grp});
    ejecuto_ligado(m_db, QStringLiteral("delete from SEG_GRUPO_PROG where id_grupo=?"), {id_grp});
    tx.commit();
}

bool Grupo::ExisteGrupo(const QString& pName)
{
    return !leo_ligado(m_db, QStringLiteral("select id from SEG_GRUPOS where nombre=?"), {pName}).empty();
}

void Grupo::cargo_grupos_usuario(int id_usr, ListaItems& lista, ListaItems& grupos)
{
    const auto filas = leo_ligado(m_db, QStringLiteral("select id, nombre from SEG_GRUPOS order by id"), {});
    reparto(filas, "nombre", claves(m_db, QStringLiteral("select id_grupo from SEG_GRUPO_USER where id_usuario=?"), id_usr),
            lista, grupos);
}

bool Grupo::maneja_programa(int id_grp, int id_prg)
{
    return !leo_ligado(m_db, QStringLiteral("select * from SEG_GRUPO_PROG where id_grupo=? and id_programa=?"), {id_grp, id_prg})
                .empty();
}

QString Grupo::Doy_Nombre(int id_grp)
{
    const auto filas = leo_ligado(m_db, QStringLiteral("select nombre from SEG_GRUPOS where id=?"), {id_grp});
    return filas.empty() ? QString() : filas.front().value(0).toString();
}

// --- systems ------------------------------------------------------------------------------------

Programa::Programa(DBConn& db) : m_db(db)
{
}

// With an empty name the key alone decides; otherwise key and name must both match. When no row
// fits, the fields stay as they were. Grupos is not filled here, although Salvo rewrites the links
// from it.
bool Programa::CargarPorID(int cod, const QString& nombre)
{
    const auto filas = nombre.isEmpty()
                           ? leo_ligado(m_db, QStringLiteral("select * from SEG_SISTEMAS where id=?"), {cod})
                           : leo_ligado(m_db, QStringLiteral("select * from SEG_SISTEMAS where id=? and nombre=?"), {cod, nombre});
    if (filas.empty())
        return false;
    const QSqlRecord& f = filas.front();
    ID = cod;
    Nombre = texto(f, "nombre");
    descripcion = sin_blanco_unico(texto(f, "descripcion"));
    path = texto(f, "path");
    // Flags are stored as numbers and only 1 means yes; a null or any other number reads as false.
    autenticar = entero(f, "control") == 1;
    segundos = entero(f, "segundos");
    cambiarPass = entero(f, "cambiarPass") == 1;
    cantidadDias = entero(f, "diasParaCambioPass");
    minPass = entero(f, "minPass");
    maxPass = entero(f, "maxPass");
    return true;
}

// Updates an existing system and never creates one; its name and path are not written. Grupos must
// hold the complete list of groups before the call, because the links are rebuilt from it and an
// empty list removes them all.
void Programa::Salvo()
{
    verifico_largo(descripcion, LARGO_DESCRIPCION, QStringLiteral("La descripcion"));
    Transaccion tx(m_db);
    ejecuto_ligado(m_db,
                   QStringLiteral("update SEG_SISTEMAS set control=?, segundos=?, cambiarPass=?, diasParaCambioPass=?, "
                                  "minPass=?, maxPass=?, descripcion=? where id=?"),
                   {autenticar ? 1 : 0, segundos, cambiarPass ? 1 : 0, cantidadDias, minPass, maxPass,
                    blanco_si_vacio(descripcion), ID});
    ejecuto_ligado(m_db, QStringLiteral("delete from SEG_GRUPO_PROG where id_programa=?"), {ID});
    // Groups already written, so that a repeated key in Grupos gives one link.
    QSet<int> escritos;
    for (int g : Grupos) {
        if (escritos.contains(g))
            continue;
        escritos.insert(g);
        ejecuto_ligado(m_db, QStringLiteral("insert into SEG_GRUPO_PROG (id_grupo,id_programa) values (?,?)"), {g, ID});
    }
    tx.commit();
}

// Splits all systems between those linked to the group and the rest.
void Programa::Cargo_programas_grupo(int idgrp, ListaItems& programas_grupo, ListaItems& programas)
{
    const auto filas = leo_ligado(m_db, QStringLiteral("select id, nombre from SEG_SISTEMAS order by id"), {});
    reparto(filas, "nombre", claves(m_db, QStringLiteral("select id_programa from SEG_GRUPO_PROG where id_grupo=?"), idgrp),
            programas_grupo, programas);
}

// The same table seen from the system: all groups, split by whether they are linked to it.
void Programa::Cargo_grupo_programas(int idprg, ListaItems& grupos_programa, ListaItems& grupos)
{
    const auto filas = leo_ligado(m_db, QStringLiteral("select id, nombre from SEG_GRUPOS order by id"), {});
    reparto(filas, "nombre", claves(m_db, QStringLiteral("select id_grupo from SEG_GRUPO_PROG where id_programa=?"), idprg),
            grupos_programa, grupos);
}

QString Programa::Doy_Nombre_Tarea(int id_prg, int id_tarea)
{
    // A task is looked up by its number together with its system; without the second condition
    // another system's task of that number could answer.
    const auto filas = leo_ligado(m_db, QStringLiteral("select nombre from SEG_TAREAS where id=? and sistema=?"), {id_tarea, id_prg});
    return filas.empty() ? QString() : filas.front().value(0).toString();
}

QHash<int, QString> Programa::nombres_tareas(int id_prg)
{
    QHash<int, QString> n;
    // The first row of a repeated task number is kept, whereas QHash::insert alone would overwrite
    // it with the last.
    for (const auto& f : leo_ligado(m_db, QStringLiteral("select id, nombre from SEG_TAREAS where sistema=? order by id"), {id_prg}))
        if (!n.contains(f.value(0).toInt()))
            n.insert(f.value(0).toInt(), f.value(1).toString());
    return n;
}

namespace {

// Turns rows into list entries. The statement must select id, descripcion and the column named by
// `nombre`; path is optional and stays empty when not selected, as for users and groups.
std::vector<RegistroSeguridad> registros(DBConn& db, const QString& sentencia, const QVariantList& valores, const char* nombre)
{
    std::vector<RegistroSeguridad> v;
    for (const auto& f : leo_ligado(db, sentencia, valores))
        v.push_back({entero(f, "id"), texto(f, nombre), sin_blanco_unico(texto(f, "descripcion")),
                     f.indexOf(QStringLiteral("path")) >= 0 ? texto(f, "path") : QString()});
    return v;
}

}  // namespace

std::vector<RegistroSeguridad> listo_usuarios(DBConn& db)
{
    return registros(db, QStringLiteral("select id, usuario, descripcion from SEG_USUARIOS order by usuario"), {}, "usuario");
}

std::vector<RegistroSeguridad> listo_grupos(DBConn& db)
{
    return registros(db, QStringLiteral("select id, nombre, descripcion from SEG_GRUPOS order by nombre"), {}, "nombre");
}

std::vector<RegistroSeguridad> listo_sistemas(DBConn& db, int cod_sist)
{
    // Only a positive code narrows the list to one system; 0 or a negative one lists them all.
    if (cod_sist > 0)
        return registros(db, QStringLiteral("select id, nombre, descripcion, path from SEG_SISTEMAS where id=? order by nombre"),
                         {cod_sist}, "nombre");
    return registros(db, QStringLiteral("select id, nombre, descripcion, path from SEG_SISTEMAS order by nombre"), {}, "nombre");
}

// A limit of 0 is switched off, and both limits are inclusive. With 6 and 10, lengths from 6 to 10
// pass; with 6 and 0, anything from 6 up does.
bool clave_cumple_largos(const QString& clave, int minimo, int maximo)
{
    const int n = caracteres_tecleados(clave);
    return !(minimo != 0 && n < minimo) && !(maximo != 0 && n > maximo);
}

QString mensaje_largos_clave(int minimo, int maximo)
{
    return QStringLiteral("La contraseña no cumple con los largos establecidos, Largo mayor a: %1 y menor que: %2")
        .arg(minimo)
        .arg(maximo);
}

// Reads a leading number and ignores what follows: " 12 dias" gives 12 and "-7x" gives -7. A text
// without digits at that place, such as "abc" or "-", gives 0.
int entero_al_comienzo(const QString& texto)
{
    int i = 0;
    while (i < texto.size() && texto.at(i).isSpace())
        ++i;
    const int inicio = i;
    if (i < texto.size() && (texto.at(i) == QLatin1Char('-') || texto.at(i) == QLatin1Char('+')))
        ++i;
    while (i < texto.size() && texto.at(i) >= QLatin1Char('0') && texto.at(i) <= QLatin1Char('9'))
        ++i;
    bool ok = false;
    // The conversion also fails for a number too large for int, so "99999999999" gives 0 and not a
    // cut-off value.
    const int n = texto.mid(inicio, i - inicio).toInt(&ok);
    return ok ? n : 0;
}

}  // namespace dravolt
