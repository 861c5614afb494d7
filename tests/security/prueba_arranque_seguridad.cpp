// The security's start-up on SQLite and PostgreSQL: the switch, the first creation, the schema
// steps, the login with every stored password form, and the ways it fails closed.

#include "base/ajustes.h"
#include "base/reloj.h"
#include "security/claves.h"
#include "security/consultas_seguridad.h"
#include "security/definiciones_seguridad.h"
#include "security/derechos.h"
#include "seguridad_prueba.h"
#include "support/utiles_prueba.h"

#include <QByteArray>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Adds nothing to the base fixture; the tests get seg, guion, mensajes, inicio_ok and termino from
// PruebaSeguridad. The macro below needs this class name to instantiate the TEST_P bodies, so a
// rename has to be made in both places.
class ArranqueSeguridad : public PruebaSeguridad {};
INSTANCIO_MOTORES(ArranqueSeguridad);

// Shared by the cancelled creation and by the cases of FallaCerrado, so the text alone doesn't
// tell which cause stopped a start. It is read with fromLatin1, so an accented letter added here
// in a UTF-8 source would no longer compare equal.
const char* NO_INICIALIZA = "No se pudo Inicializar Seguridad";

}  // namespace

// Starts on a database without the switch table and expects the start itself to create it with a
// single row, switched off. The program then goes on without a login and without an active user.
TEST_P(ArranqueSeguridad, PrimeraVezCreaElInterruptorApagado)
{
    arranco();
    EXPECT_TRUE(inicio_ok);
    EXPECT_FALSE(termino);
    EXPECT_FALSE(seg->Seguridad_activa);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from secure_vtx")), 1);
    EXPECT_EQ(cuento(QStringLiteral("select activa from secure_vtx")), 0);
    EXPECT_EQ(texto(QStringLiteral("select alias from secure_vtx")), alias);
    // trimmed() lets a value made only of blanks pass as empty, and Qt treats a null and an empty
    // QString as equal here.
    EXPECT_EQ(texto(QStringLiteral("select passwd from secure_vtx")).trimmed(), QString());   // no password kept there
    // The whole list is compared, so an additional menu entry fails the test just as a missing one
    // does.
    EXPECT_EQ(guion.menu, std::vector<QString>{QStringLiteral("ActivarDesactivar")});
    EXPECT_TRUE(seg->nombre_usuario_activo().isEmpty());
    EXPECT_TRUE(guion.titulos_login.empty());
    // A second start reads the same row and changes nothing.
    arranco();
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from secure_vtx")), 1);
}

// Needs three starts in this order: the first creates the switch row, the second creates the
// security tables and ends the program, and the third can log in. A successful creation therefore
// still gives termino true and inicio_ok false, and only the message tells it from a failure.
TEST_P(ArranqueSeguridad, PrimeraCreacionPideLaClaveYTermina)
{
    arranco();
    // The row updated here exists only because of the start above; before that start there is no
    // table to update.
    sql(QStringLiteral("update secure_vtx set activa=1 where 1=1"));
    // The script's answers are queued before the start that consumes them; with an empty queue the
    // request counts as cancelled.
    guion.claves_admin.push_back(QStringLiteral("Adm1n!"));
    arranco();
    EXPECT_TRUE(termino);
    EXPECT_FALSE(inicio_ok);
    EXPECT_EQ(guion.pedidos_admin, 1);
    EXPECT_EQ(mensajes.textos(TipoMensaje::Informacion),
              std::vector<QString>{QStringLiteral("Se ha inicializado la Seguridad - Reinicie el Programa")});
    // "where 1=0" matches no row, so 0 comes back whatever the table holds. What is tested is that
    // the table exists, since the statement fails on a missing one.
    for (const char* t : {"SEG_SISTEMAS", "SEG_USUARIOS", "SEG_TAREAS", "SEG_COMPONENTES", "SEG_TAREA_COMP", "SEG_GRUPO_USER",
                          "SEG_GRUPOS", "SEG_GRUPO_TAREA", "SEG_GRUPO_PROG"})
        EXPECT_EQ(cuento(QStringLiteral("select count(*) from ") + QLatin1String(t) + QStringLiteral(" where 1=0")), 0) << t;
    EXPECT_EQ(texto(QStringLiteral("select usuario from SEG_USUARIOS where id=0")), QStringLiteral("admin"));
    // The new administrator has no value in the older passwrd column; the password is kept as a
    // hash, which the next check verifies against the typed text.
    EXPECT_EQ(texto(QStringLiteral("select passwrd from SEG_USUARIOS where id=0")), QStringLiteral("<NULL>"));
    EXPECT_TRUE(verifico_hash(QStringLiteral("Adm1n!"), texto(QStringLiteral("select passhash from SEG_USUARIOS where id=0"))));
    EXPECT_EQ(texto(QStringLiteral("select nombre from SEG_GRUPOS where id=0")), QStringLiteral("Administradores"));
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_GRUPO_USER where id_usuario=0 and id_grupo=0")), 1);
    EXPECT_EQ(cuento(QStringLiteral("select control from SEG_SISTEMAS where id=1 and nombre='DRAVOLT'")), 1);
    EXPECT_EQ(texto(QStringLiteral("select descripcion from SEG_SISTEMAS where id=1")), QStringLiteral("Dravoltre"));

    // The next start runs the steps up to the last one and asks for the login.
    guion.menu.clear();
    guion.menu_habilitado.clear();
    guion.logins.push_back({QStringLiteral("admin"), QStringLiteral("Adm1n!")});
    arranco();
    EXPECT_TRUE(inicio_ok);
    // Compared with the constant, not with a number, so a schema step added later doesn't need a
    // change here.
    EXPECT_EQ(cuento(QStringLiteral("select act from secure_vtx")), NIVEL_ESQUEMA_SEGURIDAD);
    // This table isn't in the creation list checked above. Counting it shows that the later start
    // added it, and that it begins empty.
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_AUTORIZA_TAREA")), 0);
    EXPECT_EQ(seg->nombre_usuario_activo(), QStringLiteral("admin"));
    EXPECT_EQ(guion.menu, (std::vector<QString>{QStringLiteral("ActivarDesactivar"), QStringLiteral("CambiarClave"),
                                                QStringLiteral("AdministrarSeguridad")}));
    EXPECT_TRUE(guion.menu_habilitado.back());
    // After a good login the user name is also kept in the settings, outside the security tables.
    EXPECT_EQ(leo_registro(QStringLiteral("USER_NAME")), QStringLiteral("admin"));
}

// First checks that the creation loads the program's own tasks, rules and links, then that these
// definitions are enough to restrict a user, and last that a set from the server takes their
// place. The last part must stay at the end because it wipes the rows the others rely on.
TEST_P(ArranqueSeguridad, UnaBaseNuevaConoceLasTareasDelPrograma)
{
    const DefinicionesSistema propias = definiciones_propias(ID_SISTEMA_PROPIO);
    // With an empty list the count below would compare 0 with 0 and prove nothing, so the test
    // stops here.
    ASSERT_FALSE(propias.tareas.empty());
    arranco();
    sql(QStringLiteral("update secure_vtx set activa=1 where 1=1"));
    guion.claves_admin.push_back(QStringLiteral("Adm1n!"));
    arranco();
    ASSERT_TRUE(termino);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_TAREAS where sistema=1")), int(propias.tareas.size()));
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_COMPONENTES where sistema=1")), int(propias.reglas.size()));
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_TAREA_COMP where sistema=1")), int(propias.vinculos.size()));
    // Id 1 has to be this task, because the switches below turn off exactly that id.
    EXPECT_EQ(texto(QStringLiteral("select nombre from SEG_TAREAS where sistema=1 and id=1")), QStringLiteral("Manifiestos"));
    EXPECT_EQ(texto(QStringLiteral("select componente from SEG_COMPONENTES where sistema=1 and id=1")),
              QStringLiteral("nuevo_manifiesto"));

    // Without any server: the administrator switches "Manifiestos" off for a group, every other
    // task on; its member loses the manifest entries and keeps the others.
    guion.logins.push_back({QStringLiteral("admin"), QStringLiteral("Adm1n!")});
    // The start before this one ended the program after creating the tables. This one logs in and
    // brings the schema up to date before the group rows are written.
    arranco();
    ASSERT_TRUE(inicio_ok);
    sql(QStringLiteral("insert into SEG_GRUPOS (id,nombre) values (5,'Ventas')"));
    // Without this row the group has no access to program 1 and its member would be refused at
    // login, as the case "sin acceso al sistema" shows in the test of the login messages.
    sql(QStringLiteral("insert into SEG_GRUPO_PROG (id_grupo,id_programa) values (5,1)"));
    TTareas switches;
    switches.sistema = 1;
    switches.grupo = 5;
    for (const auto& t : propias.tareas) {
        TTarea& x = switches.addTarea(t.id);
        // addTarea receives only the id, so the parent has to be copied by hand.
        x.Padre = t.padre;
        // False for id 1 alone; id 2, for example, gives true.
        x.activa = t.id != 1;
    }
    TVtxQuery c(db());
    switches.salvo(c);
    const int id = creo_usuario(QStringLiteral("vero"), QStringLiteral("v1"), {5});
    guion.logins.push_back({QStringLiteral("vero"), QStringLiteral("v1")});
    arranco();
    ASSERT_TRUE(inicio_ok);
    ASSERT_EQ(seg->User.Id, id);
    // Tells whether a component of the main form stays on for the logged-in user. One linked task
    // that is switched off is enough to turn it off: if task 1 is linked and its activa is false,
    // the loop returns false whatever the other tasks say.
    auto encendida = [&](const char* componente) {
        TProgramForm* f = seg->Forms.GetForm(QStringLiteral("Principal"));
        const TFormComponent* r = f ? f->Components.GetComponent(QLatin1String(componente)) : nullptr;
        EXPECT_NE(r, nullptr) << componente;
        // The ASSERT_ macros need a function returning void, so the lambda records the failure
        // with EXPECT_NE and leaves before r is dereferenced.
        if (!r)
            return true;
        // A linked task that seg->Tareas doesn't know is passed over and doesn't turn the
        // component off.
        for (const TTarea& t : r->Tareas)
            if (const TTarea* x = seg->Tareas.GetTarea(t.Id); x && !x->activa)
                return false;
        return true;
    };
    EXPECT_FALSE(encendida("nuevo_manifiesto"));
    EXPECT_FALSE(encendida("eliminar_manifiesto"));
    EXPECT_FALSE(encendida("ImportarPDF"));       // importing a manifest from a PDF is manifest work
    // These two guard the other direction: a start that turned everything off would satisfy the
    // three checks above.
    EXPECT_TRUE(encendida("nuevo_crt"));
    EXPECT_TRUE(encendida("importar_crt_pdf"));

    // The central server's definitions still replace them.
    DefinicionesSistema servidor;
    // The three flags are set although only one task is added. Rules and links are thus present
    // but empty, and storing them removes the rows already there: one task and no components
    // remain.
    servidor.con_reglas = servidor.con_tareas = servidor.con_vinculos = true;
    servidor.tareas.push_back({40, QStringLiteral("Del servidor"), 0});
    grabo_definiciones(db(), 1, servidor);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_TAREAS where sistema=1")), 1);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_COMPONENTES where sistema=1")), 0);
}

// The start still has to ask for the password and create what is lacking, because SEG_SISTEMAS
// doesn't exist. It must not mix the program's own definitions with a task list already in use, so
// the counts stay at one task and no components.
TEST_P(ArranqueSeguridad, UnaBaseConTareasPropiasLasConserva)
{
    // Tables left by another program with tasks of this system, but no system row yet.
    arranco();
    sql(QStringLiteral("update secure_vtx set activa=1 where 1=1"));
    sql(QStringLiteral("create table SEG_TAREAS (id integer, sistema integer, nombre varchar(200), padre integer, reservado integer)"));
    sql(QStringLiteral("insert into SEG_TAREAS (id,sistema,nombre,padre) values (5,1,'t',0)"));
    guion.claves_admin.push_back(QStringLiteral("Adm1n!"));
    arranco();
    ASSERT_TRUE(termino);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_TAREAS where sistema=1")), 1);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_COMPONENTES where sistema=1")), 0);
}

// A cancelled creation ends the program like a successful one, but with an error instead of the
// restart message, and it leaves no table behind. The password therefore has to be obtained before
// the first table is created.
TEST_P(ArranqueSeguridad, CancelarLaClaveDelAdministradorNoCreaNada)
{
    arranco();
    sql(QStringLiteral("update secure_vtx set activa=1 where 1=1"));
    arranco();                                    // no password given
    EXPECT_TRUE(termino);
    EXPECT_EQ(mensajes.textos(TipoMensaje::Error), std::vector<QString>{QString::fromLatin1(NO_INICIALIZA)});
    // Exactly one request: a cancelled one isn't repeated.
    EXPECT_EQ(guion.pedidos_admin, 1);
    // Uses a query of its own because the expected result is an exception: opening a select on a
    // table that doesn't exist throws ErrorBD.
    TVtxQuery q(db());
    q.SQL.Add(QStringLiteral("select * from SEG_SISTEMAS"));
    EXPECT_THROW(q.Open(), ErrorBD) << "nothing may be created";
}

// Puts the stored level back while nearly everything the later steps create is still there. Those
// steps must bear objects that already exist, add the ones that are gone, and end without an error
// message.
TEST_P(ArranqueSeguridad, LosPasosSonIdempotentesYUnaSegundaVezNoCambiaNada)
{
    preparo_seguridad();
    EXPECT_EQ(cuento(QStringLiteral("select act from secure_vtx")), NIVEL_ESQUEMA_SEGURIDAD);
    // A step cut short (level written back, one index gone) finishes at the next start; so does
    // a database of the level before the table of failed logins.
    sql(QStringLiteral("drop index SEG_GRUPOSX02"));
    sql(QStringLiteral("drop table SEG_INTENTOS"));
    // The level is what makes the start repeat work; dropping the table alone, with the level
    // still at the top, would not describe an interrupted upgrade.
    sql(QStringLiteral("update secure_vtx set act=3 where 1=1"));
    guion.logins.push_back({QStringLiteral("admin"), QStringLiteral("Adm1n!")});
    arranco();
    EXPECT_TRUE(inicio_ok);
    EXPECT_EQ(cuento(QStringLiteral("select act from secure_vtx")), NIVEL_ESQUEMA_SEGURIDAD);
    TVtxQuery q(db());
    // Reading from both tables at once checks the added columns in one statement. The names carry
    // no table, so each must exist in exactly one of the two; "1=0" keeps the join from returning
    // rows.
    q.SQL.Add(QStringLiteral("select passhash, passwd, ultimaFechaPass, segundos from SEG_USUARIOS, SEG_SISTEMAS where 1=0"));
    EXPECT_NO_THROW(q.Open());
    TVtxQuery intentos(db());
    intentos.SQL.Add(QStringLiteral("select usuario, fallos, hasta from SEG_INTENTOS where 1=0"));
    EXPECT_NO_THROW(intentos.Open());
    EXPECT_TRUE(mensajes.textos(TipoMensaje::Error).empty());
}

// Builds the old tables by hand and expects one start to add the columns, ask for the missing
// administrator and log in. The system row already exists, so this isn't a first creation and the
// program doesn't end for a restart.
TEST_P(ArranqueSeguridad, UnaBaseViejaSinColumnasNuevasSeCompleta)
{
    // A security database of an older program: level 0, no passwrd/passwd/ultimaFechaPass,
    // users in Blowfish form only.
    arranco();
    sql(QStringLiteral("update secure_vtx set activa=1 where 1=1"));
    sql(QStringLiteral("create table SEG_SISTEMAS (id integer, nombre varchar(200), descripcion varchar(200), path varchar(200), control integer)"));
    sql(QStringLiteral("insert into SEG_SISTEMAS (id,nombre,descripcion,path,control) values (1,'DRAVOLT','Dravoltre','c:\\viejo\\dravolt.exe',1)"));
    sql(QStringLiteral("create table SEG_USUARIOS (id integer, usuario varchar(50), descripcion varchar(200), mail varchar(200))"));
    sql(QStringLiteral("create table SEG_TAREAS (id integer, sistema integer, nombre varchar(200), padre integer, reservado integer)"));
    sql(QStringLiteral("create table SEG_COMPONENTES (id integer, sistema integer, form varchar(50), componente varchar(50), propiedad varchar(50), valor_si varchar(50), valor_no varchar(50), texto varchar(100))"));
    // Created without the sistema column, which the check near the end reads; the upgrade has to
    // add it and also fill it for rows already present.
    sql(QStringLiteral("create table SEG_TAREA_COMP (tarea integer, componente integer)"));
    sql(QStringLiteral("create table SEG_GRUPO_USER (id_usuario integer,id_grupo integer)"));
    sql(QStringLiteral("create table SEG_GRUPOS (id integer,nombre varchar(50), descripcion varchar(200))"));
    sql(QStringLiteral("create table SEG_GRUPO_TAREA (id_grupo integer,id_tarea integer, activa integer)"));
    sql(QStringLiteral("create table SEG_GRUPO_PROG (id_grupo integer,id_programa integer)"));
    // Links the old data to a system: the link row names only task 5, and task 5 belongs to system
    // 1, hence the 1 expected below.
    sql(QStringLiteral("insert into SEG_TAREAS (id,sistema,nombre,padre) values (5,1,'t',0)"));
    sql(QStringLiteral("insert into SEG_TAREA_COMP (tarea,componente) values (5,9)"));
    sql(QStringLiteral("insert into SEG_GRUPOS (id,nombre) values (0,'Administradores')"));
    // No user 0: the administrator's password is asked.
    guion.claves_admin.push_back(QStringLiteral("Adm1n!"));
    // Both answers are queued for the same start: first the administrator's new password, then the
    // login that uses it.
    guion.logins.push_back({QStringLiteral("admin"), QStringLiteral("Adm1n!")});
    arranco();
    // back() on an empty vector is undefined behaviour, so the last message is shown only when
    // there is one.
    ASSERT_TRUE(inicio_ok) << (mensajes.mensajes.empty() ? std::string() : mensajes.mensajes.back().texto.toStdString());
    EXPECT_EQ(cuento(QStringLiteral("select act from secure_vtx")), NIVEL_ESQUEMA_SEGURIDAD);
    EXPECT_EQ(cuento(QStringLiteral("select sistema from SEG_TAREA_COMP where tarea=5")), 1) << "step 1 knows the system";
    TVtxQuery q(db());
    q.SQL.Add(QStringLiteral("select passwrd, passwd, passhash, ultimaFechaPass from SEG_USUARIOS where 1=0"));
    EXPECT_NO_THROW(q.Open());
    EXPECT_EQ(seg->User.Id, 0);
}

// Takes each older storage form through the same path: wrong values are refused without touching
// the row, the right password is accepted and replaces the old columns with a hash, and later
// logins depend on that hash alone.
TEST_P(ArranqueSeguridad, CadaFormaLegadaEntraUnaVezYQuedaComoHash)
{
    preparo_seguridad();
    const QString bf = cifro_legado_openssl(QByteArray("MoLiXu"), QByteArray("pato123"));
    // A null QString stands for SQL NULL and a non-null empty one for an empty string. The last
    // case needs that difference: its passwd is empty but present, and passwrd must still decide.
    struct Caso { const char* usuario; QString passwrd; QString passwd; QString clave; };
    // The names of the cases are also the user names. The fourth shows what the folding does to a
    // password: its two accented letters become question marks, so the text that opens the row is
    // "?and?". Its name also carries both kinds of quotes and a space.
    const Caso casos[] = {
        {"base64", base64_plegado(QStringLiteral("quobrenit")), base64_plegado(QStringLiteral("quobrenit")), QStringLiteral("quobrenit")},
        {"plano", QString(), QStringLiteral("viejo!"), QStringLiteral("viejo!")},
        {"blowfish", QString(), bf, QStringLiteral("pato123")},
        {"ñandú 'y\" comillas", base64_plegado(QStringLiteral("ñandú")), QString(), QStringLiteral("?and?")},
        {"passwd vacio", base64_plegado(QStringLiteral("Real-1")), QStringLiteral(""), QStringLiteral("Real-1")},
    };
    for (const auto& c : casos) {
        const QString u = QString::fromUtf8(c.usuario);
        const int id = cuento(QStringLiteral("select max(id) from SEG_USUARIOS")) + 1;
        // Bound values are needed because one user name contains quotes, which would break a
        // statement put together as text. The isNull tests keep NULL and empty apart on the way to
        // the database.
        ejecuto_ligado(db(), QStringLiteral("insert into SEG_USUARIOS (id,usuario,passwrd,passwd) values (?,?,?,?)"),
                       {id, u, c.passwrd.isNull() ? QVariant() : QVariant(c.passwrd), c.passwd.isNull() ? QVariant() : QVariant(c.passwd)});
        sql(QStringLiteral("insert into SEG_GRUPO_USER (id_usuario,id_grupo) values (%1,0)").arg(id));
        // The stored encoded value typed as a password is refused.
        if (!c.passwrd.isEmpty()) {
            EXPECT_EQ(seg->valido_usuario(u, c.passwrd), -1) << c.usuario;
        }
        // Only the encrypted row is tried this way. In the plain row the stored text is the
        // password itself, so the same check would expect a refusal where a login is right.
        if (c.passwd == bf) {
            EXPECT_EQ(seg->valido_usuario(u, bf), -1) << c.usuario;
        }
        // An empty password opens no legacy row and leaves it as it was.
        EXPECT_EQ(seg->valido_usuario(u, QString()), -1) << c.usuario;
        // Has to come before the login with the right password, since that login writes the hash.
        EXPECT_TRUE(claves_de_fila(leo_ligado(db(), QStringLiteral("select * from SEG_USUARIOS where id=?"), {id}).front())
                        .passhash.isEmpty())
            << c.usuario;
        // valido_usuario returns the user's id on success and -1 on refusal. An id of 0 is
        // therefore a valid result, and callers can't test it as a boolean.
        EXPECT_EQ(seg->valido_usuario(u, c.clave), id) << c.usuario;
        // Read again after the login, because the conversion happens in the database during that
        // call.
        const auto fila = leo_ligado(db(), QStringLiteral("select * from SEG_USUARIOS where id=?"), {id}).front();
        const ClavesGuardadas g = claves_de_fila(fila);
        EXPECT_TRUE(g.passwrd.isNull() && g.passwd.isNull()) << c.usuario << ": the legacy columns are cleared";
        EXPECT_TRUE(verifico_hash(c.clave, g.passhash)) << c.usuario;
        // From now on only the hash counts.
        EXPECT_EQ(seg->valido_usuario(u, c.clave), id) << c.usuario;
        EXPECT_EQ(seg->valido_usuario(u, c.clave + QLatin1Char('x')), -1) << c.usuario;
    }
}

// A stored value that can't be decrypted must refuse the login, stay as it was, and leave a log
// entry that helps find the user without giving away either the stored value or the typed
// password.
TEST_P(ArranqueSeguridad, UnLegadoIlegibleNoEntraYElLogNombraSoloAlUsuario)
{
    preparo_seguridad();
    // A value that looks encrypted with another key: it decrypts to nothing readable.
    QString malo;
    // Which value is unreadable depends on the configured key, so several are tried and the first
    // without any readable result is used. If none qualifies, the ASSERT below stops the test
    // before a readable value is stored.
    for (const char* v : {"q83vEjRWeJA=", "AAECAwQFBgc=", "/////////w==", "EBESExQVFhc=", "gIGCg4SFhoc="})
        if (descifrados_legado(QString::fromLatin1(v), clave_legado_configurada()).isEmpty()) {
            malo = QString::fromLatin1(v);
            break;
        }
    ASSERT_FALSE(malo.isEmpty());
    ejecuto_ligado(db(), QStringLiteral("insert into SEG_USUARIOS (id,usuario,passwd) values (7,'roto',?)"), {malo});
    // Created just before the login, so the log examined covers that call.
    LogCapturado log;
    EXPECT_EQ(seg->valido_usuario(QStringLiteral("roto"), QStringLiteral("cualquiera")), -1);
    EXPECT_TRUE(log.todo().contains(QStringLiteral("roto")));
    EXPECT_FALSE(log.todo().contains(malo));
    EXPECT_FALSE(log.todo().contains(QStringLiteral("cualquiera")));
    // Unlike a successful login, which clears the older columns, a refused one leaves the value in
    // place.
    EXPECT_EQ(texto(QStringLiteral("select passwd from SEG_USUARIOS where id=7")), malo) << "kept for an administrator";
}

TEST_P(ArranqueSeguridad, TresIntentosYLosMensajesDelLogin)
{
    preparo_seguridad();
    const int id = creo_usuario(QStringLiteral("ana"), QStringLiteral("ñandú"), {});
    sql(QStringLiteral("insert into SEG_GRUPOS (id,nombre) values (3,'Ventas')"));
    // errores_esperados is checked twice, against the beeps and against the information messages,
    // since each refused try gives one of both. intentos counts the login windows, including one
    // that is cancelled. A null mensaje_final means that the start succeeds.
    struct Caso {
        const char* nombre;
        std::vector<std::pair<QString, QString>> logins;
        bool con_programa;
        int errores_esperados;
        const char* mensaje_final;
        int intentos;
    };
    // An empty queue means cancel. In "vacia" the empty password is refused in the first window
    // and the second finds no answer: two windows, one error. In "tres fallos" the fourth pair is
    // right but is never reached, because the third refusal ends the start. In "sin acceso al
    // sistema" the password is right, so there is no beep, only the final message.
    const Caso casos[] = {
        {"tres fallos", {{"ana", "x"}, {"ana", "y"}, {"ana", "z"}, {"ana", "ñandú"}}, true, 3, "Usuario NO Valido. No se puede Iniciar Sistema", 3},
        {"cancelado", {}, true, 0, "Usuario NO Valido. No se puede Iniciar Sistema", 1},
        {"segundo intento", {{"ana", "x"}, {"ana", "ñandú"}}, true, 1, nullptr, 2},
        {"sin acceso al sistema", {{"ana", "ñandú"}}, false, 0, "Usuario NO habilitado para este Sistema", 1},
        {"vacia", {{"ana", ""}}, true, 1, "Usuario NO Valido. No se puede Iniciar Sistema", 2},
    };
    for (const auto& c : casos) {
        // Each case starts without earlier failures: they outlast a restart.
        sql(QStringLiteral("delete from SEG_INTENTOS where 1=1"));
        // Membership and program access are rebuilt in each round, so that the access denied in
        // one case doesn't carry over, nor the access granted in another.
        sql(QStringLiteral("delete from SEG_GRUPO_USER where id_usuario=%1").arg(id));
        sql(QStringLiteral("delete from SEG_GRUPO_PROG where 1=1"));
        sql(QStringLiteral("insert into SEG_GRUPO_USER (id_usuario,id_grupo) values (%1,3)").arg(id));
        if (c.con_programa)
            sql(QStringLiteral("insert into SEG_GRUPO_PROG (id_grupo,id_programa) values (3,1)"));
        // "tres fallos" leaves its correct fourth login unused; if it stayed queued, the next case
        // would log in instead of being cancelled.
        guion.logins.clear();
        guion.titulos_login.clear();
        guion.beeps = 0;
        for (const auto& l : c.logins)
            guion.logins.push_back(l);
        mensajes.limpio();
        arranco();
        EXPECT_EQ(int(guion.titulos_login.size()), c.intentos) << c.nombre;
        EXPECT_EQ(guion.beeps, c.errores_esperados) << c.nombre;
        EXPECT_EQ(int(mensajes.textos(TipoMensaje::Informacion).size()), c.errores_esperados) << c.nombre;
        if (c.mensaje_final) {
            EXPECT_TRUE(termino) << c.nombre;
            EXPECT_EQ(mensajes.textos(TipoMensaje::Error), std::vector<QString>{QString::fromUtf8(c.mensaje_final)}) << c.nombre;
        } else {
            EXPECT_TRUE(inicio_ok) << c.nombre;
            EXPECT_EQ(seg->nombre_usuario_activo(), QStringLiteral("ana")) << c.nombre;
            // For an administrator the last entry would be "AdministrarSeguridad".
            EXPECT_EQ(guion.menu.back(), QStringLiteral("CambiarClave")) << "no administration for a non-administrator";
        }
    }
    EXPECT_EQ(guion.titulos_login.front(), QStringLiteral("Ingrese Usuario y Contraseña"));
}

// Each case spoils a different thing the start must read: the alias of the security database, the
// switch table, and the system table. Whatever the cause, the program must end with the same
// message and no active user, and never go on as if security were off.
TEST_P(ArranqueSeguridad, FallaCerrado)
{
    struct Caso { const char* nombre; std::vector<const char*> sentencias; };
    const Caso casos[] = {
        {"alias inalcanzable", {"update secure_vtx set activa=1, alias='NO_EXISTE_NINGUNA' where 1=1"}},
        {"interruptor ilegible", {"drop table secure_vtx", "create table secure_vtx (otra integer)",
                                  "insert into secure_vtx (otra) values (1)"}},
        {"tabla de sistemas ilegible", {"update secure_vtx set activa=1 where 1=1", "create table SEG_SISTEMAS (id varchar(3))",
                                        "insert into SEG_SISTEMAS (id) values ('x')"}},
    };
    for (const auto& c : casos) {
        // Creates the switch table that the statements then spoil; the end of the previous round
        // dropped it.
        arranco();
        for (const char* sentencia : c.sentencias)
            sql(QString::fromLatin1(sentencia));
        mensajes.limpio();
        // A password is ready on purpose. A cancelled request gives the same error text, so
        // without it a case could pass for the wrong reason.
        guion.claves_admin.push_back(QStringLiteral("Adm1n!"));
        arranco();
        EXPECT_TRUE(termino) << c.nombre;
        EXPECT_FALSE(inicio_ok) << c.nombre;
        EXPECT_EQ(mensajes.textos(TipoMensaje::Error), std::vector<QString>{QString::fromLatin1(NO_INICIALIZA)}) << c.nombre;
        EXPECT_TRUE(seg->nombre_usuario_activo().isEmpty()) << c.nombre;
        // Dropping both tables lets the next case begin as a new database. SEG_SISTEMAS exists
        // only in some cases, so a failed drop is ignored.
        for (const char* t : {"secure_vtx", "SEG_SISTEMAS"})
            try { sql(QStringLiteral("drop table ") + QLatin1String(t)); } catch (const ErrorBase&) {}
        // A case that stops before asking leaves its password in the queue.
        guion.claves_admin.clear();
    }
}

// The first start leaves a row that is switched off and the insert adds one that is on. Any row
// that is on must win, whichever is read first; the single password request proves it, since with
// security off nothing is asked.
TEST_P(ArranqueSeguridad, DosFilasEnElInterruptorUnaEncendidaAlcanza)
{
    arranco();
    sql(QStringLiteral("insert into secure_vtx (activa,alias,username,passwd) values (1,'") + alias + QStringLiteral("','x','')"));
    arranco();                  // security on: first creation asked
    EXPECT_TRUE(termino);
    EXPECT_EQ(guion.pedidos_admin, 1);
}

// The validity period only produces a warning: cargo_usuario_activo still returns true for an
// expired password.
TEST_P(ArranqueSeguridad, VencimientoDeLaClaveConElRelojFijo)
{
    preparo_seguridad();
    const int id = creo_usuario(QStringLiteral("beto"), QStringLiteral("clave1"), {4});
    sql(QStringLiteral("insert into SEG_GRUPO_PROG (id_grupo,id_programa) values (4,1)"));
    sql(QStringLiteral("update SEG_SISTEMAS set cambiarPass=1, diasParaCambioPass=30 where id=1"));
    sql(QStringLiteral("update SEG_USUARIOS set ultimaFechaPass='20260101' where id=%1").arg(id));
    const QString aviso = QStringLiteral("Plazo de Validez de la contraseña vencido. Por favor cambie su contraseña");
    struct Caso { QDate hoy; bool avisa; };
    // Counted from 1 January 2026 with a period of 30 days: 30 January is day 29 and gives no
    // warning, 31 January is day 30 and does. The limit itself already counts as expired. The last
    // date is 485 days later.
    for (const Caso c : {Caso{QDate(2026, 1, 30), false}, Caso{QDate(2026, 1, 31), true}, Caso{QDate(2027, 5, 1), true}}) {
        // Declared inside the loop so that each round has its own fixed date, which ends with the
        // round.
        RelojFijo reloj(QDateTime(c.hoy, QTime(9, 0)));
        mensajes.limpio();
        EXPECT_TRUE(seg->cargo_usuario_activo(id));
        const auto info = mensajes.textos(TipoMensaje::Informacion);
        // The empty() test comes first because front() needs at least one message.
        EXPECT_EQ(!info.empty() && info.front() == aviso, c.avisa) << c.hoy.toString().toStdString();
    }
    // An empty date always warns; an administrator is never warned.
    sql(QStringLiteral("update SEG_USUARIOS set ultimaFechaPass=NULL where id=%1").arg(id));
    mensajes.limpio();
    seg->cargo_usuario_activo(id);
    EXPECT_EQ(mensajes.textos(TipoMensaje::Informacion).size(), 1u);
    // The date is still NULL here, which has just caused a warning, so the silence that follows
    // can only come from joining group 0.
    sql(QStringLiteral("insert into SEG_GRUPO_USER (id_usuario,id_grupo) values (%1,0)").arg(id));
    mensajes.limpio();
    seg->cargo_usuario_activo(id);
    EXPECT_TRUE(mensajes.textos(TipoMensaje::Informacion).empty());
}

// Checks the rules for a new password in the order in which they apply, then makes a real change
// and tries both passwords. The user has to be loaded first, as the checks and the change work on
// the active user.
TEST_P(ArranqueSeguridad, CambioDeClaveOrdenYTextos)
{
    preparo_seguridad();
    const int id = creo_usuario(QStringLiteral("caro"), QStringLiteral("Vieja1"), {0});
    ASSERT_TRUE(seg->cargo_usuario_activo(id));
    sql(QStringLiteral("update SEG_SISTEMAS set minPass=4, maxPass=8 where id=1"));
    int maximo = 0, minimo = 0;
    // The maximum comes before the minimum, both here and in verifico_cambio_clave; swapping two
    // ints would compile without a warning.
    seg->doy_largos_clave(maximo, minimo, 1);
    EXPECT_EQ(maximo, 8);
    EXPECT_EQ(minimo, 4);
    struct Caso { const char* ant; const char* p1; const char* p2; const char* mensaje; const char* campo; };
    // Rows with several faults fix the order: "mala" with "abc" has a wrong old password too, but
    // the length is reported first. Then come the old password, the confirmation and the equality
    // with the old one. "vieja1" shows that case matters. The accepted password has 7 UTF-16 units
    // and fits the maximum of 8, while its 11 UTF-8 bytes would not.
    const Caso casos[] = {
        {"mala", "abc", "abc", "La Nueva contraseña no cumple minimo definido (4 caracteres)", "pass1"},
        {"mala", "123456789", "123456789", "La Nueva contraseña no cumple maximo definido (8 caracteres)", "pass1"},
        {"mala", "nueva1", "nueva1", "La Password anterior ingresada no es valida.", "pass_ant"},
        {"vieja1", "nueva1", "nueva1", "La Password anterior ingresada no es valida.", "pass_ant"},
        {"Vieja1", "nueva1", "nueva2", "La contraseña no se confirmo correctamente. Asegurese que la Contraseña y la confirmacion sean identicas", "pass1"},
        {"Vieja1", "Vieja1", "Vieja1", "La Nueva contraseña no puede ser igual a la anterior", "pass1"},
        {"Vieja1", "ñandú😀", "ñandú😀", nullptr, nullptr},
    };
    for (const auto& c : casos) {
        const auto f = seg->verifico_cambio_clave(QString::fromUtf8(c.ant), QString::fromUtf8(c.p1), QString::fromUtf8(c.p2), maximo, minimo);
        // An accepted change returns no value, so this case must leave the round before f is
        // dereferenced.
        if (!c.mensaje) {
            EXPECT_FALSE(f.has_value()) << c.p1;
            continue;
        }
        ASSERT_TRUE(f.has_value()) << c.mensaje;
        EXPECT_EQ(f->mensaje, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(f->campo, QString::fromLatin1(c.campo));
    }
    // The change stores the hash and today's date in one go; the old password stops working.
    RelojFijo reloj(QDateTime(QDate(2026, 7, 9), QTime(10, 0)));
    // The scripted dialog hands this text to cambio_clave, which stores it for the user loaded
    // above.
    guion.nueva_clave = QStringLiteral("ñandú😀");
    seg->cambio_clave();
    EXPECT_EQ(texto(QStringLiteral("select ultimaFechaPass from SEG_USUARIOS where id=%1").arg(id)), QStringLiteral("20260709"));
    EXPECT_EQ(seg->valido_usuario(QStringLiteral("caro"), QStringLiteral("Vieja1")), -1);
    EXPECT_EQ(seg->valido_usuario(QStringLiteral("caro"), QStringLiteral("ñandú😀")), id);
    // With 0 and 0 no length limit applies: 7 units exceed a maximum of 0, yet the equality is
    // what gets reported. It also shows that the active user already carries the new password,
    // without being loaded again.
    EXPECT_EQ(seg->verifico_cambio_clave(QStringLiteral("ñandú😀"), QStringLiteral("ñandú😀"), QStringLiteral("ñandú😀"), 0, 0)->mensaje,
              QStringLiteral("La Nueva contraseña no puede ser igual a la anterior"));
}

// Follows who may turn security on or off as the database changes: a built-in activator while
// there are no users, and afterwards only members of group 0. Then it checks that both stored
// switches follow each change.
TEST_P(ArranqueSeguridad, ActivarYDesactivar)
{
    arranco();
    // No users yet: only the built-in activator counts (a setting).
    EXPECT_TRUE(seg->valido_administrador(QStringLiteral("administrador"), QStringLiteral("brolvetam")));
    EXPECT_FALSE(seg->valido_administrador(QStringLiteral("administrador"), QStringLiteral("otra")));
    // A password in the settings replaces the built-in one instead of being accepted beside it, as
    // the next two checks show.
    grabo_registro(QString::fromLatin1(VALOR_CLAVE_ACTIVADOR), QStringLiteral("propia"));
    EXPECT_FALSE(seg->valido_administrador(QStringLiteral("administrador"), QStringLiteral("brolvetam")));
    EXPECT_TRUE(seg->valido_administrador(QStringLiteral("administrador"), QStringLiteral("propia")));
    grabo_registro(QString::fromLatin1(VALOR_CLAVE_ACTIVADOR), QString());

    guion.activacion = true;
    seg->activo_desactivo();
    EXPECT_EQ(cuento(QStringLiteral("select activa from secure_vtx")), 1);
    EXPECT_EQ(mensajes.textos(TipoMensaje::Informacion).back(),
              QStringLiteral("Debe reiniciar el Programa para aplicar cambio en la seguridad"));

    preparo_seguridad();
    // Belongs to group 3 only, so her correct password must still be refused below; jefa, in group
    // 0, covers the accepted case.
    const int ana = creo_usuario(QStringLiteral("ana"), QStringLiteral("a1"), {3});
    (void)ana;
    creo_usuario(QStringLiteral("jefa"), QStringLiteral("j1"), {0});
    // Users exist: the built-in activator no longer counts; only group 0 does.
    EXPECT_FALSE(seg->valido_administrador(QStringLiteral("administrador"), QStringLiteral("brolvetam")));
    EXPECT_FALSE(seg->valido_administrador(QStringLiteral("ana"), QStringLiteral("a1")));
    EXPECT_FALSE(seg->valido_administrador(QStringLiteral("jefa"), QStringLiteral("mala")));
    EXPECT_TRUE(seg->valido_administrador(QStringLiteral("jefa"), QStringLiteral("j1")));
    // "Desactivar" in a run with security on writes both switches; "Activar" puts the program
    // under control again.
    seg->grabo_activacion(false);
    // Two places have to agree: activa in the switch table and control in the row of this system.
    EXPECT_EQ(cuento(QStringLiteral("select activa from secure_vtx")), 0);
    EXPECT_EQ(cuento(QStringLiteral("select control from SEG_SISTEMAS where id=1")), 0);
    arranco();                                   // security off: nothing connected
    // This run never opened the security database because the switch was off, so grabo_activacion
    // must reach it by itself to set control back to 1.
    seg->grabo_activacion(true);
    EXPECT_EQ(cuento(QStringLiteral("select activa from secure_vtx")), 1);
    EXPECT_EQ(cuento(QStringLiteral("select control from SEG_SISTEMAS where id=1")), 1);
}

// With the security database out of reach it can't be known whether users exist, so the built-in
// activator must not be accepted in their place: the check throws, even with the right password.
TEST_P(ArranqueSeguridad, ActivarConLaBaseDeSeguridadInalcanzableNoEscribe)
{
    arranco();
    sql(QStringLiteral("update secure_vtx set alias='NO_EXISTE_NINGUNA' where 1=1"));
    EXPECT_THROW(seg->valido_administrador(QStringLiteral("administrador"), QStringLiteral("brolvetam")), ErrorBase);
    guion.activacion = true;
    EXPECT_THROW(seg->grabo_activacion(true), ErrorBase);
    // After the failed activation the switch is still off; otherwise the next start would demand a
    // security database that can't be reached.
    EXPECT_EQ(cuento(QStringLiteral("select activa from secure_vtx")), 0);
}
