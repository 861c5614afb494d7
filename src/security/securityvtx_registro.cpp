// Operations a host calls on the security: asking whether a function is allowed (registering
// it on first use), registering tasks, switches and control rules, loading a file of enabled
// functions, a supervisor's validation with its log, and small look-ups and list fillers.
// Every switch row carries the system, and every operation stays within this program's system.

#include "base/ajustes.h"
#include "base/funciones.h"
#include "base/lista_items.h"
#include "base/mensajes.h"
#include "database/actualizaciones_sql.h"
#include "database/consultas.h"
#include "database/transaccion.h"
#include "xml/funciones_xml.h"
#include "security/consultas_seguridad.h"
#include "security/securityvtx.h"

#include <QFile>

namespace dravolt {

namespace {

// Ids go into the SQL as plain digits and need no quotes. Texts take another way, through `q` or
// `pasos::texto`.
QString n(int v)
{
    return QString::number(v);
}

// Asks only whether the node is present, so a caller can pass over an incomplete entry before
// reading its values.
bool tiene_hijo(const QDomNode& nodo, const char* nombre)
{
    return !busco_nodo(nodo, QString::fromLatin1(nombre)).isNull();
}

}  // namespace

// Answers whether the user may use a function, and registers the function the first time it is
// asked for. The loaded tasks are tried first, and the database is queried only when they do not
// show the task as active. With security inactive the answer is yes and nothing is registered.
bool TSecurity::Funcionalidad_activada(int cod_func, int padre, const QString& nombre_func, QObject* Sender,
                                       const QString& texto, bool valor_por_defecto, bool MostrarMensaje)
{
    if (!Active)
        return true;
    bool resultado = false;
    if (const TTarea* t = Tareas.GetTarea(cod_func); t && t->activa) {
        resultado = true;
    } else {
        TVtxQuery& c = cons();
        if (!hay_fila(c, {QStringLiteral("select * from SEG_TAREAS"), QStringLiteral("where id=") + n(cod_func),
                           QStringLiteral("and sistema=") + n(Sistema)})) {
            Transaccion tx(*DbSec);
            ejecuto_sql(c, {QStringLiteral("insert into SEG_TAREAS (id,sistema,nombre,padre) values (") + n(cod_func) + QLatin1Char(',')
                        + n(Sistema) + QLatin1Char(',') + pasos::texto(c, nombre_func, 200, QStringLiteral("SEG_TAREAS"), QStringLiteral("nombre"))
                        + QLatin1Char(',') + n(padre) + QLatin1Char(')')});
            // A function registered just now has no loaded state yet, so this call answers with
            // the default that is also written for the groups.
            resultado = valor_por_defecto;
            lineas_sql(*Cons1, {QStringLiteral("select * from SEG_GRUPO_PROG"), QStringLiteral("where id_programa=") + n(Sistema)});
            Cons1->LeoCompleto = true;
            Cons1->Open();
            // The group ids are copied to a list and the query is closed before any insert, so no
            // result is open while the switches are written.
            QList<int> grupos;
            for (; !Cons1->Eof(); Cons1->Next())
                grupos << Cons1->FieldByName(QStringLiteral("id_grupo")).AsInteger();
            Cons1->Close();
            // Each group that has this program gets its own switch. With groups 2 and 5, function
            // 40 and a default of true, the rows are (2,40,1) and (5,40,1), each followed by the
            // system's number.
            for (int g : grupos)
                ejecuto_sql(c, {QStringLiteral("insert into SEG_GRUPO_TAREA (id_grupo,id_tarea,activa,id_sistema) values (") + n(g)
                            + QLatin1Char(',') + n(cod_func) + QLatin1Char(',') + (valor_por_defecto ? QStringLiteral("1,") : QStringLiteral("0,"))
                            + n(Sistema) + QLatin1Char(')')});
            tx.commit();
        } else {
            // The task is registered, so the default no longer counts. A task that is not among
            // the loaded ones is answered as not allowed.
            const TTarea* t = Tareas.GetTarea(cod_func);
            resultado = t && t->activa;
        }
    }
    // With a `Sender` this block runs on each call, not just the first. The control is tied to the
    // task, and the rules, tasks and user's rights are emptied and loaded again so the new rule
    // takes effect. `resultado` was settled before, so the reload does not change this answer.
    if (Sender) {
        agrego_componente_tarea(cod_func, Sender, texto);
        Forms.clear();
        Tareas.clear();
        cargo_componentes_sistema();
        cargo_tareas_sistema();
        cargo_tareas_usuario();
        programo_aplicacion();
    }
    if (MostrarMensaje && !resultado)
        muestro_mensaje_error(QStringLiteral("Su nivel de seguridad no admite esta operación"));
    return resultado;
}

// Adds a task only if its id is new in that system. False means that there is no security
// connection or that the task exists already; in the second case its name, parent and control are
// left as they are.
bool TSecurity::agrego_tarea(int id_tarea, int id_prg, const QString& nombre_tarea, int id_tarea_padre, bool de_sistema,
                             QObject* comp, const QString& texto)
{
    if (!Cons)
        return false;
    TVtxQuery& c = *Cons;
    if (hay_fila(c, {QStringLiteral("select * from SEG_TAREAS"), QStringLiteral("where id=") + n(id_tarea),
                      QStringLiteral("and sistema=") + n(id_prg)}))
        return false;
    const QString nombre = pasos::texto(c, nombre_tarea, 200, QStringLiteral("SEG_TAREAS"), QStringLiteral("nombre"));
    Transaccion tx(*DbSec);
    // The row is created with its key alone and the update fills in the rest. Both are in one
    // transaction, so a task without name or parent is not left behind.
    ejecuto_sql(c, {QStringLiteral("insert into SEG_TAREAS (id,sistema) values (") + n(id_tarea) + QLatin1Char(',') + n(id_prg) + QLatin1Char(')')});
    ejecuto_sql(c, {QStringLiteral("update SEG_TAREAS set"), QStringLiteral("nombre=") + nombre + QLatin1Char(','),
                QStringLiteral("padre=") + n(id_tarea_padre) + QLatin1Char(','),
                de_sistema ? QStringLiteral("reservado=1") : QStringLiteral("reservado=0"), QStringLiteral("where id=") + n(id_tarea),
                QStringLiteral("and sistema=") + n(id_prg)});
    if (comp)
        agrego_componente_tarea(id_tarea, comp, texto);
    tx.commit();
    return true;
}

// Finds or creates the rule for a control and links it to the task. A rule is identified by
// system, form, control name and text together, so one list with two different item texts has two
// rules. Form and control are stored by their object names, so renaming either in the program
// leaves the old rule without its control.
void TSecurity::agrego_componente_tarea(int id_tarea, QObject* comp, const QString& texto)
{
    QObject* form = m_ui.formulario_de(comp);
    // A rule needs a form and a control inside it. A component that is its own form, or has none,
    // is skipped without an error.
    if (!form || form == comp)
        return;
    TVtxQuery& c = cons();
    const QString t_form = pasos::texto(c, form->objectName(), 50, QStringLiteral("SEG_COMPONENTES"), QStringLiteral("form"));
    const QString t_comp = pasos::texto(c, comp->objectName(), 50, QStringLiteral("SEG_COMPONENTES"), QStringLiteral("componente"));
    const QString t_texto = pasos::texto(c, texto, 100, QStringLiteral("SEG_COMPONENTES"), QStringLiteral("texto"));
    Transaccion tx(*DbSec);
    lineas_sql(c, {QStringLiteral("select * from SEG_COMPONENTES"), QStringLiteral("where sistema=") + n(Sistema),
                QStringLiteral("and form=") + t_form, QStringLiteral("and componente=") + t_comp, QStringLiteral("and texto=") + t_texto});
    c.Open();
    // Id and existence are both read before `Close`, while the result is still open. The 0 is only
    // a placeholder until the insert below supplies the number.
    int id = c.Eof() ? 0 : c.FieldByName(QStringLiteral("id")).AsInteger();
    const bool existe = !c.Eof();
    c.Close();
    if (!existe) {
        // By default a rule switches ENABLED between 1 and 0. A check box uses VISIBLE with the
        // same values, and a list or tree with an item text uses VISIBLE with TRUE and FALSE. A
        // list or tree without a text keeps the default.
        QString propiedad = QStringLiteral("ENABLED"), si = QStringLiteral("1"), no = QStringLiteral("0");
        if (comp->inherits("QCheckBox"))
            propiedad = QStringLiteral("VISIBLE");
        if (comp->inherits("QAbstractItemView") && !texto.isEmpty()) {
            // Visibility values the rules read on a bool property.
            propiedad = QStringLiteral("VISIBLE");
            si = QStringLiteral("TRUE");
            no = QStringLiteral("FALSE");
        }
        // The maximum is taken over the whole table, without a system filter, so the rules of all
        // systems share one numbering. The function receives the number to use and builds the
        // insert with it, so the statement must not fix an id beforehand.
        id = inserto_proximo_numero(*DbSec, QStringLiteral("SEG_COMPONENTES"), QStringLiteral("select max(id) from SEG_COMPONENTES"),
                                    [&](int nuevo) {
                                        return QStringLiteral("insert into SEG_COMPONENTES (id,sistema,form,componente,propiedad,"
                                                              "valor_si,valor_no,texto) values (")
                                               + n(nuevo) + QLatin1Char(',') + n(Sistema) + QLatin1Char(',') + t_form + QLatin1Char(',')
                                               + t_comp + QLatin1Char(',') + q(propiedad) + QLatin1Char(',') + q(si) + QLatin1Char(',')
                                               + q(no) + QLatin1Char(',') + t_texto + QLatin1Char(')');
                                    });
    }
    agrego_aso_tarea_componente(id_tarea, id, Sistema);
    tx.commit();
}

// Sets the switch of one task for one group, creating it if needed. The insert leaves `activa` out
// because the update that follows sets it for new and existing rows alike. An existing switch is
// overwritten, unlike in `agrego_tarea_a_todos_los_grupos`.
void TSecurity::agrego_tarea_grupo(int id_tarea, int id_grupo, bool tarea_activa)
{
    TVtxQuery& c = cons();
    Transaccion tx(*DbSec);
    const QStringList donde = {QStringLiteral("where id_grupo=") + n(id_grupo), QStringLiteral("and id_tarea=") + n(id_tarea),
                               QStringLiteral("and id_sistema=") + n(Sistema)};
    if (!hay_fila(c, QStringList{QStringLiteral("select * from SEG_GRUPO_TAREA")} + donde))
        ejecuto_sql(c, {QStringLiteral("insert into SEG_GRUPO_TAREA (id_grupo,id_tarea,id_sistema) values (") + n(id_grupo) + QLatin1Char(',')
                    + n(id_tarea) + QLatin1Char(',') + n(Sistema) + QLatin1Char(')')});
    ejecuto_sql(c, QStringList{QStringLiteral("update SEG_GRUPO_TAREA set"), tarea_activa ? QStringLiteral("activa=1") : QStringLiteral("activa=0")}
                   + donde);
    tx.commit();
}

// Gives each group of this program a switch for the task where it has none. Without a security
// connection it returns quietly.
void TSecurity::agrego_tarea_a_todos_los_grupos(int id_tarea, bool activa)
{
    if (!Cons)
        return;
    lineas_sql(*Cons, {QStringLiteral("select * from SEG_GRUPO_PROG"), QStringLiteral("where id_programa=") + n(Sistema)});
    Cons->LeoCompleto = true;
    Cons->Open();
    QList<int> grupos;
    for (; !Cons->Eof(); Cons->Next())
        grupos << Cons->FieldByName(QStringLiteral("id_grupo")).AsInteger();
    Cons->Close();
    Transaccion tx(*DbSec);
    for (int g : grupos) {
        // An existing switch is kept whether it is on or off, so the administrator's choice
        // survives. With groups 1, 2 and 3, and a switch already in 2, only 1 and 3 get a row.
        if (hay_fila(*Cons1, {QStringLiteral("select * from SEG_GRUPO_TAREA"), QStringLiteral("where id_grupo=") + n(g),
                               QStringLiteral("and id_tarea=") + n(id_tarea), QStringLiteral("and id_sistema=") + n(Sistema)}))
            continue;
        ejecuto_sql(*Cons1, {QStringLiteral("insert into SEG_GRUPO_TAREA (id_grupo,id_tarea,activa,id_sistema) values (") + n(g)
                         + QLatin1Char(',') + n(id_tarea) + QLatin1Char(',') + (activa ? QStringLiteral("1,") : QStringLiteral("0,"))
                         + n(Sistema) + QLatin1Char(')')});
    }
    tx.commit();
}

// Writes a rule under an id chosen by the caller: the row is created if missing, and its five
// values are then overwritten. `texto` is not touched, so a new row has none and an existing one
// keeps its own.
void TSecurity::agrego_componente(int id_componente, const QString& nombre, const QString& formulario, const QString& propiedad,
                                  const QString& v_on, const QString& v_off)
{
    TVtxQuery& c = cons();
    const QString tabla = QStringLiteral("SEG_COMPONENTES");
    const QString t_comp = pasos::texto(c, nombre, 50, tabla, QStringLiteral("componente"));
    const QString t_form = pasos::texto(c, formulario, 50, tabla, QStringLiteral("form"));
    const QString t_prop = pasos::texto(c, propiedad, 50, tabla, QStringLiteral("propiedad"));
    const QString t_si = pasos::texto(c, v_on, 50, tabla, QStringLiteral("valor_si"));
    const QString t_no = pasos::texto(c, v_off, 50, tabla, QStringLiteral("valor_no"));
    const QStringList donde = {QStringLiteral("where id=") + n(id_componente), QStringLiteral("and sistema=") + n(Sistema)};
    Transaccion tx(*DbSec);
    if (!hay_fila(c, QStringList{QStringLiteral("select * from SEG_COMPONENTES")} + donde))
        ejecuto_sql(c, {QStringLiteral("insert into SEG_COMPONENTES (id,sistema) values (") + n(id_componente) + QLatin1Char(',')
                    + n(Sistema) + QLatin1Char(')')});
    ejecuto_sql(c, QStringList{QStringLiteral("update SEG_COMPONENTES set"), QStringLiteral("componente=") + t_comp + QLatin1Char(','),
                           QStringLiteral("form=") + t_form + QLatin1Char(','), QStringLiteral("propiedad=") + t_prop + QLatin1Char(','),
                           QStringLiteral("valor_si=") + t_si + QLatin1Char(','), QStringLiteral("valor_no=") + t_no}
                   + donde);
    tx.commit();
}

// Links a rule to a task once; a repeated call finds the same three values and adds nothing. It
// opens no transaction of its own, so within the methods here the link is committed or lost
// together with the caller's other changes.
void TSecurity::agrego_aso_tarea_componente(int id_tarea, int id_componente, int id_sistema)
{
    TVtxQuery& c = cons();
    if (hay_fila(c, {QStringLiteral("select * from SEG_TAREA_COMP"), QStringLiteral("where tarea=") + n(id_tarea),
                      QStringLiteral("and componente=") + n(id_componente), QStringLiteral("and sistema=") + n(id_sistema)}))
        return;
    ejecuto_sql(c, {QStringLiteral("insert into SEG_TAREA_COMP (tarea,componente,sistema) values (") + n(id_tarea) + QLatin1Char(',')
                + n(id_componente) + QLatin1Char(',') + n(id_sistema) + QLatin1Char(')')});
}

// Removes the rules of a control in this system, whatever their text, together with their links to
// tasks. The tasks themselves stay.
void TSecurity::Elimino_componente(const QString& form, const QString& nombre)
{
    TVtxQuery& c = cons();
    const QString donde = QStringLiteral("where sistema=") + n(Sistema) + QStringLiteral(" and form=") + q(form)
                          + QStringLiteral(" And componente=") + q(nombre);
    Transaccion tx(*DbSec);
    // The links go first because their rule ids are looked up in SEG_COMPONENTES. Once those rows
    // were deleted the subquery would find nothing and the links would remain.
    ejecuto_sql(c, {QStringLiteral("delete from SEG_TAREA_COMP"), QStringLiteral("where sistema=") + n(Sistema),
                QStringLiteral("and componente in (select id from SEG_COMPONENTES ") + donde + QLatin1Char(')')});
    ejecuto_sql(c, {QStringLiteral("delete from SEG_COMPONENTES"), donde});
    tx.commit();
}

// Loads tasks, group switches and control rules from an XML file. The file is read and parsed
// before the transaction starts, so an unreadable or malformed one changes nothing. Only the
// database is written: the rules and tasks already in memory stay as they were until they are
// loaded again.
void TSecurity::proceso_habilitacion(const QString& archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorBase(QStringLiteral("No se pudo abrir el archivo ") + archivo);
    QDomDocument doc;
    QString error;
    if (!cargo_documento_xml(doc, f.readAll(), &error))
        throw ErrorBase(QStringLiteral("El archivo ") + archivo + QStringLiteral(" no es válido: ") + error);
    Transaccion tx(cons().Database());
    for (QDomElement sis = doc.documentElement().firstChildElement(); !sis.isNull(); sis = sis.nextSiblingElement()) {
        // The elements under the root may have any tag; what counts is an ID equal to this
        // program's system. Blocks for other systems are passed over, so one file can serve
        // several programs.
        if (!tiene_hijo(sis, "ID") || doy_entero_nodo(sis, QStringLiteral("ID")) != Sistema)
            continue;
        // Only TAREA elements directly under the system are visited. The hierarchy comes from each
        // task's PADRE value, so a TAREA nested inside another would not be read.
        for (QDomElement tarea = sis.firstChildElement(QStringLiteral("TAREA")); !tarea.isNull();
             tarea = tarea.nextSiblingElement(QStringLiteral("TAREA"))) {
            if (!tiene_hijo(tarea, "ID"))
                continue;                              // a task without its key is left out
            const int id = doy_entero_nodo(tarea, QStringLiteral("ID"));
            // The result is ignored on purpose of the flow below: a task that exists keeps its
            // name and parent, while its group switches and rules are still brought to what the
            // file says.
            agrego_tarea(id, Sistema, doy_texto_nodo(tarea, QStringLiteral("NOMBRE")), doy_entero_nodo(tarea, QStringLiteral("PADRE")),
                         true, nullptr, QString());
            for (QDomElement hijo = tarea.firstChildElement(); !hijo.isNull(); hijo = hijo.nextSiblingElement()) {
                if (hijo.tagName() == QLatin1String("TAREA_GRUPO")) {
                    // Only the exact text "ON" switches the task on; anything else, such as "on"
                    // or "1", writes the switch as off. An entry without GRUPO is skipped.
                    if (tiene_hijo(hijo, "GRUPO"))
                        agrego_tarea_grupo(id, doy_entero_nodo(hijo, QStringLiteral("GRUPO")),
                                           doy_texto_nodo(hijo, QStringLiteral("ACTIVA")) == QLatin1String("ON"));
                } else if (hijo.tagName() == QLatin1String("COMPONENTES")) {
                    for (QDomElement r = hijo.firstChildElement(); !r.isNull(); r = r.nextSiblingElement()) {
                        // A rule needs its id, control, form and property. The two values are not
                        // required here, so a rule that lacks one is still written.
                        if (!tiene_hijo(r, "ID") || !tiene_hijo(r, "NOMBRE") || !tiene_hijo(r, "FORM") || !tiene_hijo(r, "PROPIEDAD"))
                            continue;
                        const int id_comp = doy_entero_nodo(r, QStringLiteral("ID"));
                        agrego_componente(id_comp, doy_texto_nodo(r, QStringLiteral("NOMBRE")), doy_texto_nodo(r, QStringLiteral("FORM")),
                                          doy_texto_nodo(r, QStringLiteral("PROPIEDAD")), doy_texto_nodo(r, QStringLiteral("VALOR_ON")),
                                          doy_texto_nodo(r, QStringLiteral("VALOR_OFF")));
                        agrego_aso_tarea_componente(id, id_comp, Sistema);
                    }
                }
            }
        }
    }
    tx.commit();
}

// Reads the rights from the database and not from the loaded tasks, so it can answer for a user
// other than the logged one. Negative ids are refused, which covers the -1 of a failed validation.
// User 0 and the members of group 0 are accepted without looking at the task.
bool TSecurity::UsuarioAutorizadoParaTarea(int UsuarioID, int TareaID)
{
    if (UsuarioID < 0)
        return false;
    if (UsuarioID == 0)
        return true;
    TVtxQuery& c = cons();
    if (hay_fila(c, {QStringLiteral("select * from SEG_GRUPO_USER"), QStringLiteral("where id_usuario=") + n(UsuarioID),
                      QStringLiteral("and id_grupo=0")}))
        return true;
    // One active switch in any of the user's groups is enough, and a switch that is off elsewhere
    // does not cancel it. A user in group 2 with `activa=0` and in group 3 with `activa=1` is
    // authorised.
    return hay_fila(c, {QStringLiteral("Select TG.* from SEG_GRUPO_TAREA TG, SEG_GRUPO_USER UG"),
                         QStringLiteral("where UG.ID_GRUPO=TG.ID_GRUPO"), QStringLiteral("And TG.ID_Tarea=") + n(TareaID),
                         QStringLiteral("And UG.ID_USUARIO=") + n(UsuarioID), QStringLiteral("And TG.activa=1"),
                         QStringLiteral("And TG.id_sistema=") + n(Sistema)});
}

// Asks for another user's credentials and gives that user's id, or -1 when none was validated. The
// name field starts with the one kept in the settings. The result can go straight to
// `UsuarioAutorizadoParaTarea`, which refuses -1.
int TSecurity::UserIDAutoriza()
{
    // The validating user is neither loaded nor checked against the task: a host that needs
    // it asks UsuarioAutorizadoParaTarea with the id.
    return pido_usuario_valido(QStringLiteral("Usuario y Contraseña de Validación"),
                               leo_ini_registro(QStringLiteral("VELTRASCO.INI"), QStringLiteral("CONFIG_SEG"), QStringLiteral("USER_NAME")));
}

// Records an authorisation in SEG_AUTORIZA_TAREA, the table that step 2 of the schema creates. It
// checks no right itself: the host must have decided before calling.
void TSecurity::SupervisorAutoriza(const QString& nomTarea, int id_tarea, int usr, int sup, const QDateTime& fecha)
{
    TVtxQuery& c = cons();
    // The date is stored as text. This format gives 19 characters, which fit the column's 20; a
    // longer format would need a wider column.
    const QString texto_fecha = fecha.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    const QString usuario = doy_nombre_usuario(usr);
    // Drops everything up to the first hyphen, so "120-Anular" is logged as "Anular" and "A-B-C"
    // as "B-C". A name without a hyphen is used whole.
    const qsizetype guion = nomTarea.indexOf(QLatin1Char('-'));
    const QString tarea = guion >= 0 ? nomTarea.mid(guion + 1) : nomTarea;
    const QString detalle = (QStringLiteral("La Tarea ") + tarea + QStringLiteral(" fue autorizada por el usuario ") + usuario
                             + QStringLiteral(" en la fecha y hora: ") + texto_fecha)
                                .trimmed();
    ejecuto_sql(c, {QStringLiteral("insert into SEG_AUTORIZA_TAREA(ID_Tarea,usr,sup,fecha,detalle) values(") + n(id_tarea) + QLatin1Char(',')
                + n(usr) + QLatin1Char(',') + n(sup) + QLatin1Char(',') + q(texto_fecha) + QLatin1Char(',')
                + pasos::texto(c, detalle, 250, QStringLiteral("SEG_AUTORIZA_TAREA"), QStringLiteral("detalle")) + QStringLiteral(")")});
}

// Builds a label such as "caja1 - Caja principal - #3" from the user name, the description and the
// id. An unknown id gives a fixed text instead of an empty one.
QString TSecurity::DescripUsuario(int UsuarioID)
{
    const auto f = leo_ligado(*DbSec, QStringLiteral("Select * From SEG_USUARIOS Where ID=?"), {UsuarioID});
    if (f.empty())
        return QStringLiteral("no encontrado");
    return f.front().value(QStringLiteral("usuario")).toString() + QStringLiteral(" - ")
           + f.front().value(QStringLiteral("descripcion")).toString() + QStringLiteral(" - #") + n(UsuarioID);
}

QString TSecurity::doy_nombre_grupo(int idgrupo)
{
    const auto f = leo_ligado(*DbSec, QStringLiteral("Select nombre from SEG_GRUPOS where id=?"), {idgrupo});
    return f.empty() ? QString() : f.front().value(0).toString();
}

// An unknown id gives an empty text, not an error, so `SupervisorAutoriza` can still write its
// record, only without the name.
QString TSecurity::doy_nombre_usuario(int iduser)
{
    const auto f = leo_ligado(*DbSec, QStringLiteral("Select usuario from SEG_USUARIOS where id=?"), {iduser});
    return f.empty() ? QString() : f.front().value(0).toString();
}

int TSecurity::doy_codigo_grupo(const QString& nombre)
{
    const auto f = leo_ligado(*DbSec, QStringLiteral("Select id from SEG_GRUPOS where nombre=?"), {nombre});
    return f.empty() ? 0 : f.front().value(0).toInt();
}

// Not found is -1 because 0 is a real id, the administrator's.
int TSecurity::doy_cod_usuario(const QString& nombre)
{
    const auto f = leo_ligado(*DbSec, QStringLiteral("Select id from SEG_USUARIOS where usuario=?"), {nombre});
    return f.empty() ? -1 : f.front().value(0).toInt();
}

namespace {

// Fills a list from query rows in one of two shapes. With `con_clave` the first column is the
// item's number and the second its text; without it the only column is the text and the number is
// 0. A query passed here must order its columns accordingly. The list is emptied first, so filling
// it again does not repeat items.
void lleno(ListaItems& combo, const std::vector<QSqlRecord>& filas, bool con_clave)
{
    combo.limpio();
    for (const QSqlRecord& r : filas)
        combo.agrego(r.value(con_clave ? 1 : 0).toString(), con_clave ? r.value(0).toInt() : 0);
}

}  // namespace

// Lists the users who have the task through an active switch of one of their groups. A user may
// reach it through several groups, hence the distinct. Only names are loaded, so a caller that
// needs the id must look it up with `doy_cod_usuario`.
void TSecurity::Cargo_combo_tarea(ListaItems& combo, int tarea)
{
    lleno(combo,
          leo_ligado(*DbSec, QStringLiteral("Select distinct(U.usuario) from SEG_GRUPO_TAREA TG, SEG_GRUPO_USER UG, SEG_USUARIOS U "
                                            "where UG.ID_GRUPO=TG.ID_GRUPO And TG.ID_Tarea=? And UG.ID_USUARIO=u.id And TG.activa=1 "
                                            "And TG.id_sistema=?"),
                     {tarea, Sistema}),
          false);
}

void TSecurity::Cargo_combo_grupos(ListaItems& combo)
{
    // The condition on the id leaves out group 0, the administrators, so it cannot be chosen from
    // this list.
    lleno(combo, leo_ligado(*DbSec, QStringLiteral("Select nombre from SEG_GRUPOS where id>0 order by nombre"), {}), false);
}

void TSecurity::Cargo_combo_usuarios(ListaItems& combo)
{
    // The one filler that carries ids: the id comes first in the select because `lleno` takes the
    // item's number from the first column.
    lleno(combo, leo_ligado(*DbSec, QStringLiteral("Select id, usuario from SEG_USUARIOS order by usuario"), {}), true);
}

// Lists the names of a group's members. Group 0 is accepted like the others and gives the
// administrators. The items carry 0 as their number.
void TSecurity::Cargo_combo_usuarios_grupo(ListaItems& combo, int grupo)
{
    lleno(combo,
          leo_ligado(*DbSec, QStringLiteral("Select distinct(U.usuario) from SEG_GRUPO_USER UG, SEG_USUARIOS U "
                                            "where UG.ID_GRUPO=? And UG.ID_USUARIO=u.id"),
                     {grupo}),
          false);
}

}  // namespace dravolt
