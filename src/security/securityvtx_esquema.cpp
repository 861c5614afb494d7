// The security database's schema: the first creation, the seed administrator and the numbered
// steps whose level the main database keeps in secure_vtx.act. Every statement asks the
// catalogue first, so a step cut short finishes at the next start.

#include "base/bitacora.h"
#include "database/actualizaciones_sql.h"
#include "database/transaccion.h"
#include "security/claves.h"
#include "security/consultas_seguridad.h"
#include "security/definiciones_seguridad.h"
#include "security/intentos_ingreso.h"
#include "security/securityvtx.h"

namespace dravolt {

namespace {

using pasos::agrego_columna;
using pasos::creo_indice;
using pasos::creo_tabla;
using pasos::existe_columna;
using pasos::existe_tabla;

// One entry of the index list: the name, its table and its columns. `columnas` is comma-separated
// without blanks, because `indice` splits it at the commas and does not trim the pieces.
struct Indice {
    const char* nombre;
    const char* tabla;
    const char* columnas;
};

// The indexes of step 4, in their order.
const Indice INDICES[] = {
    {"SEG_USUARIOSX01", "SEG_USUARIOS", "id"},
    {"SEG_USUARIOSX02", "SEG_USUARIOS", "usuario"},
    {"SEG_SISTEMASX01", "SEG_SISTEMAS", "id"},
    {"SEG_SISTEMASX02", "SEG_SISTEMAS", "nombre"},
    {"SEG_SISTEMASX03", "SEG_SISTEMAS", "nombre,path"},
    {"SEG_COMPONENTESX01", "SEG_COMPONENTES", "sistema,form,componente"},
    {"SEG_COMPONENTESX02", "SEG_COMPONENTES", "id,sistema"},
    {"SEG_TAREA_COMPX01", "SEG_TAREA_COMP", "sistema,tarea,componente"},
    {"SEG_TAREASX01", "SEG_TAREAS", "sistema,id,padre"},
    {"SEG_GRUPO_USERX01", "SEG_GRUPO_USER", "id_usuario,id_grupo"},
    {"SEG_GRUPO_TAREAX01", "SEG_GRUPO_TAREA", "id_grupo,id_tarea,activa"},
    {"SEG_GRUPOSX01", "SEG_GRUPOS", "id"},
    {"SEG_GRUPOSX02", "SEG_GRUPOS", "nombre"},
    {"SEG_GRUPO_PROGX01", "SEG_GRUPO_PROG", "id_grupo,id_programa"},
};

// Composes the whole statement and also hands over the name, table and column list separately, so
// the helper can compare them with the catalogue. The entry "SEG_SISTEMASX03" becomes "create
// index SEG_SISTEMASX03 on SEG_SISTEMAS (nombre,path)" together with the list "nombre", "path".
void indice(TVtxQuery& c, const QString& palabra, const QString& nombre, const QString& tabla, const QString& columnas)
{
    creo_indice(c, palabra + QLatin1Char(' ') + nombre + QStringLiteral(" on ") + tabla + QStringLiteral(" (") + columnas
                       + QLatin1Char(')'),
                nombre, tabla, columnas.split(QLatin1Char(',')), false);
}

void tabla(TVtxQuery& c, const QString& nombre, const QString& sentencia)
{
    creo_tabla(c, nombre, {sentencia});
}

}  // namespace

bool TSecurity::existe_sistema()
{
    // The table is looked up first because the query below would fail on a database that does not
    // have it yet. Id and name must both match: a row with the same id under another name does not
    // count as this program's.
    if (!existe_tabla(*DbSec, QStringLiteral("SEG_SISTEMAS")))
        return false;
    return !leo_ligado(*DbSec, QStringLiteral("select * from SEG_SISTEMAS where id=? and nombre=?"),
                       {ID_SISTEMA_PROPIO, QString::fromLatin1(NOMBRE_SISTEMA_PROPIO)})
                .empty();
}

// Creates the base tables and their first rows in one transaction. It can run again on a database
// that has only part of them, since tables, columns and seed rows are each looked up before they
// are written. Cancelling the password dialog is its one false return; failures arrive as
// exceptions.
bool TSecurity::creo_tablas()
{
    // The administrator's password is asked before anything is created: cancelling leaves the
    // database as it was.
    std::optional<QString> clave;
    // The order of the two conditions matters: the query for user 0 runs only once the table is
    // known to exist. If that user is already there, no password is asked and `clave` stays
    // without a value.
    if (!existe_tabla(*DbSec, QStringLiteral("SEG_USUARIOS"))
        || leo_ligado(*DbSec, QStringLiteral("select * from SEG_USUARIOS where id=0"), {}).empty()) {
        clave = m_ui.pido_clave_administrador();
        if (!clave)
            return false;
    }
    TVtxQuery& c = cons();
    Transaccion tx(*DbSec);
    tabla(c, QStringLiteral("SEG_SISTEMAS"),
          QStringLiteral("create table SEG_SISTEMAS (id integer, nombre varchar(200), descripcion varchar(200), path "
                         "varchar(200), control integer, segundos integer)"));
    // This check needs SEG_SISTEMAS, so it comes after the table's creation. An existing row keeps
    // its description and path.
    if (!existe_sistema())
        ejecuto_ligado(*DbSec, QStringLiteral("insert into SEG_SISTEMAS (id,nombre,descripcion,path,control) values(?,?,?,?,1)"),
                       {ID_SISTEMA_PROPIO, QString::fromLatin1(NOMBRE_SISTEMA_PROPIO),
                        QString::fromLatin1(DESCRIPCION_SISTEMA_PROPIO), path_programa()});
    tabla(c, QStringLiteral("SEG_USUARIOS"),
          QStringLiteral("create table SEG_USUARIOS (id integer, usuario varchar(50), passwrd varchar(200), descripcion "
                         "varchar(200), mail varchar(200))"));
    tabla(c, QStringLiteral("SEG_TAREAS"),
          QStringLiteral("create table SEG_TAREAS (id integer, sistema integer, nombre varchar(200), padre integer, "
                         "reservado integer)"));
    tabla(c, QStringLiteral("SEG_COMPONENTES"),
          QStringLiteral("create table SEG_COMPONENTES (id integer, sistema integer, form varchar(50), componente "
                         "varchar(50), propiedad varchar(50), valor_si varchar(50), valor_no varchar(50), texto varchar(100))"));
    tabla(c, QStringLiteral("SEG_TAREA_COMP"), QStringLiteral("create table SEG_TAREA_COMP (tarea integer, componente integer, sistema integer)"));
    tabla(c, QStringLiteral("SEG_GRUPO_USER"), QStringLiteral("create table SEG_GRUPO_USER (id_usuario integer,id_grupo integer)"));
    tabla(c, QStringLiteral("SEG_GRUPOS"), QStringLiteral("create table SEG_GRUPOS (id integer,nombre varchar(50), descripcion varchar(200))"));
    // The password columns of step 7 come with the table, so the seed user is stored as a hash.
    agrego_columna(c, QStringLiteral("SEG_USUARIOS"), QStringLiteral("passhash"), QStringLiteral("varchar(200)"));
    agrego_columna(c, QStringLiteral("SEG_USUARIOS"), QStringLiteral("passwd"), QStringLiteral("varchar(240)"));
    // The order above matters here: `creo_administrador_con` writes `passhash`, and it skips the
    // group and the membership when SEG_GRUPOS or SEG_GRUPO_USER is missing. Both tables and the
    // column therefore have to be created before this call.
    if (clave)
        creo_administrador_con(*clave);
    tabla(c, QStringLiteral("SEG_GRUPO_TAREA"),
          QStringLiteral("create table SEG_GRUPO_TAREA (id_grupo integer,id_tarea integer, activa integer, id_sistema integer)"));
    tabla(c, QStringLiteral("SEG_GRUPO_PROG"), QStringLiteral("create table SEG_GRUPO_PROG (id_grupo integer,id_programa integer)"));
    // A new security database knows the program's own rules and tasks, so an administrator can
    // switch tasks per group before any definitions come from the central server (which replace
    // these when fetched). A system that already has any of them keeps what it has.
    if (leo_ligado(*DbSec, QStringLiteral("select id from SEG_TAREAS where sistema=?"), {Sistema}).empty()
        && leo_ligado(*DbSec, QStringLiteral("select id from SEG_COMPONENTES where sistema=?"), {Sistema}).empty())
        grabo_definiciones(*DbSec, Sistema, definiciones_propias(Sistema));
    tx.commit();
    return true;
}

bool TSecurity::existe_passwrd()
{
    return existe_columna(*DbSec, QStringLiteral("SEG_USUARIOS"), QStringLiteral("passwrd"));
}

// The administrator is recognised by id 0 and not by the name, so a renamed account still counts.
// A missing user table gives false instead of an error.
bool TSecurity::existe_administrador()
{
    return existe_tabla(*DbSec, QStringLiteral("SEG_USUARIOS"))
           && !leo_ligado(*DbSec, QStringLiteral("select * from SEG_USUARIOS where id=0"), {}).empty();
}

// Completes the administrator in a database that already has its user table. The dialog comes
// before the transaction, so nothing is held open in the database while somebody types, and
// cancelling leaves nothing to undo.
bool TSecurity::creo_administrador()
{
    std::optional<QString> clave;
    if (!existe_administrador()) {
        clave = m_ui.pido_clave_administrador();
        if (!clave)
            return false;
    }
    Transaccion tx(*DbSec);
    TVtxQuery& c = cons();
    // The insert of the user names `passhash`, so an older table must get the column before the
    // seed rows are written.
    agrego_columna(c, QStringLiteral("SEG_USUARIOS"), QStringLiteral("passhash"), QStringLiteral("varchar(200)"));
    agrego_columna(c, QStringLiteral("SEG_USUARIOS"), QStringLiteral("passwd"), QStringLiteral("varchar(240)"));
    // `clave` is empty of a value only when user 0 already exists. The call then skips the user
    // insert, so the empty text is not stored as a password, and only a missing group or
    // membership is added.
    creo_administrador_con(clave.value_or(QString()));
    tx.commit();
    return true;
}

// Writes user 0, group 0 and the membership that joins them, each only if its row is missing, so a
// half-made seed is completed and an existing password is left alone. `UsuarioAutorizadoParaTarea`
// relies on both zeros: user 0 and the members of group 0 pass for each task.
void TSecurity::creo_administrador_con(const QString& clave)
{
    if (leo_ligado(*DbSec, QStringLiteral("select * from SEG_USUARIOS where id=0"), {}).empty())
        ejecuto_ligado(*DbSec, QStringLiteral("insert into SEG_USUARIOS (id,usuario,descripcion,passhash) values (0,?,?,?)"),
                       {QStringLiteral("admin"), QStringLiteral("Administrador"), hash_clave(clave)});
    if (existe_tabla(*DbSec, QStringLiteral("SEG_GRUPOS"))
        && leo_ligado(*DbSec, QStringLiteral("select * from SEG_GRUPOS where id=0"), {}).empty())
        ejecuto_ligado(*DbSec, QStringLiteral("insert into SEG_GRUPOS (id,nombre) values (0,?)"), {QStringLiteral("Administradores")});
    if (existe_tabla(*DbSec, QStringLiteral("SEG_GRUPO_USER"))
        && leo_ligado(*DbSec, QStringLiteral("select * from SEG_GRUPO_USER where id_usuario=0 and id_grupo=0"), {}).empty())
        ejecuto_ligado(*DbSec, QStringLiteral("insert into SEG_GRUPO_USER (id_usuario,id_grupo) values (0,0)"), {});
}

// Converts no value itself. It makes sure the `passwrd` column exists, so that statements naming
// it also work on a table created without it.
void TSecurity::convierto_claves()
{
    // Legacy values stay where they are; the login reads them once and replaces them by a hash.
    agrego_columna(cons(), QStringLiteral("SEG_USUARIOS"), QStringLiteral("passwrd"), QStringLiteral("varchar(200)"));
}

// Runs one step and records its level in the main database. A step may meet a database where its
// work is already done, in full or in part, so a new case must tolerate that, and
// `NIVEL_ESQUEMA_SEGURIDAD` must be raised with it or `actualizo_pendientes` will not reach it.
void TSecurity::actualizo(int paso)
{
    TVtxQuery& c = cons();
    const QString sis = QString::number(Sistema);
    Transaccion tx(*DbSec);
    switch (paso) {
    case 1:
        // The links are filled only when the column has just been added. Each link whose task
        // belongs to this system gets its number; links of tasks found only under other systems
        // are left without one.
        if (existe_tabla(*DbSec, QStringLiteral("SEG_TAREA_COMP"))
            && agrego_columna(c, QStringLiteral("SEG_TAREA_COMP"), QStringLiteral("sistema"), QStringLiteral("integer")))
            pasos::ejecuto(c, {QStringLiteral("update SEG_TAREA_COMP set sistema=") + sis,
                               QStringLiteral("where tarea in (select id from SEG_TAREAS where sistema=") + sis + QLatin1Char(')')});
        break;
    case 2:
        tabla(c, QStringLiteral("SEG_AUTORIZA_TAREA"),
              QStringLiteral("Create table SEG_AUTORIZA_TAREA(\n ID_tarea integer,\n usr integer,\n sup integer,\n fecha "
                             "varchar(20),\n detalle varchar(250))"));
        indice(c, QStringLiteral("Create index"), QStringLiteral("L1_SEG_AUTORIZA_TAREA"), QStringLiteral("SEG_AUTORIZA_TAREA"), QStringLiteral("ID_Tarea"));
        indice(c, QStringLiteral("Create index"), QStringLiteral("TUS_SEG_AUTORIZA_TAREA"), QStringLiteral("SEG_AUTORIZA_TAREA"), QStringLiteral("ID_tarea,usr,sup"));
        indice(c, QStringLiteral("Create index"), QStringLiteral("FEC_SEG_AUTORIZA_TAREA"), QStringLiteral("SEG_AUTORIZA_TAREA"), QStringLiteral("fecha"));
        break;
    case 3:
        agrego_columna(c, QStringLiteral("SEG_GRUPO_TAREA"), QStringLiteral("id_sistema"), QStringLiteral("integer"));
        break;
    case 4:
        for (const Indice& i : INDICES)
            indice(c, QStringLiteral("create index"), QString::fromLatin1(i.nombre), QString::fromLatin1(i.tabla),
                   QString::fromLatin1(i.columnas));
        break;
    case 5:
        // `creo_tablas` already includes this column, so the step matters for databases whose
        // table was made without it. The same holds for `id_sistema` in step 3 and the password
        // columns in step 7.
        agrego_columna(c, QStringLiteral("SEG_SISTEMAS"), QStringLiteral("segundos"), QStringLiteral("integer"));
        break;
    case 6:
        agrego_columna(c, QStringLiteral("SEG_USUARIOS"), QStringLiteral("ultimaFechaPass"), QStringLiteral("varchar(8)"));
        for (const char* col : {"cambiarPass", "diasParaCambioPass", "minPass", "maxPass"})
            agrego_columna(c, QStringLiteral("SEG_SISTEMAS"), QString::fromLatin1(col), QStringLiteral("int"));
        break;
    case 7:
        agrego_columna(c, QStringLiteral("SEG_USUARIOS"), QStringLiteral("passhash"), QStringLiteral("varchar(200)"));
        agrego_columna(c, QStringLiteral("SEG_USUARIOS"), QStringLiteral("passwd"), QStringLiteral("varchar(240)"));
        break;
    // Step 8 has no code of its own and falls through to step 9. A database at level 7 runs the
    // same call twice, once for each level, so `creo_tabla_intentos` has to accept a table that is
    // already up to date.
    case 8:
        // The failed logins of each name outlast the run (the waits they impose, too).
    case 9:
        // Counted per name and workstation, one row each (an earlier table's rows of one name
        // merged into one).
        creo_tabla_intentos(c);
        break;
    default:
        // An unknown number leaves before the level is written, so `secure_vtx.act` cannot record
        // a step that did nothing.
        throw ErrorBase(QStringLiteral("Paso de seguridad desconocido: ") + QString::number(paso));
    }
    // The level is written with the step; on one database both go in one transaction.
    if (DbSec == m_principal) {
        m_principal->ejecuto(QStringLiteral("update secure_vtx set act=") + QString::number(paso) + QStringLiteral("\nwhere 1=1"));
        tx.commit();
    } else {
        // With two databases the step is committed first and the level second. If the second write
        // fails, the level stays behind and the step is repeated at the next start, which the
        // catalogue checks allow. The opposite order could record a step whose changes were lost.
        tx.commit();
        m_principal->ejecuto(QStringLiteral("update secure_vtx set act=") + QString::number(paso) + QStringLiteral("\nwhere 1=1"));
    }
    // Changed only after both writes succeeded, so after an exception it still holds the last
    // completed level.
    ultima_act = paso;
    qCInfo(lcInicio).noquote() << "Seguridad: esquema en el nivel" << paso;
}

// Runs the missing steps in ascending order: with `ultima_act` at 6 it runs 7, 8 and 9, and at 9
// it does nothing. An exception stops the loop, so no later step runs over one that failed, and
// the completed ones keep their level.
void TSecurity::actualizo_pendientes()
{
    for (int paso = ultima_act + 1; paso <= NIVEL_ESQUEMA_SEGURIDAD; ++paso)
        actualizo(paso);
}

}  // namespace dravolt
