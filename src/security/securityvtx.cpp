/*
 * Runs access control from program start to the end of the session: it reads whether security is
 * on, opens the database of users, asks for a login and later repeats that login on a timer. The
 * switch (secure_vtx) is in the main database, while users, groups and programs are read through
 * DbSec, which may be that same connection or a separate one. Inicializar has to run first,
 * because it sets the connections, queries and timer the other methods use. Login checks and
 * administrator checks share one counter of attempts, intentos, so failures in either make the
 * name wait in both. An ErrorBase during start-up or a repeated login ends the program through
 * fallo, while one raised by a menu action is shown and the session goes on.
 */
#include "security/securityvtx.h"

#include "base/ajustes.h"
#include "base/bitacora.h"
#include "base/fechas.h"
#include "base/mensajes.h"
#include "base/reloj.h"
#include "database/actualizaciones_sql.h"
#include "database/consultas.h"
#include "database/esquema_bloqueos.h"
#include "database/transaccion.h"
#include "security/claves.h"
#include "security/consultas_seguridad.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

namespace dravolt {

namespace {

QString n(int v)
{
    return QString::number(v);
}

// A user row found for the typed name is that name's row: the name is compared exactly, as the
// failed tries are counted, whatever the database's collation (the blanks that fill a
// fixed-width column aside).
bool es_el_nombre(const QSqlRecord& fila, const QString& usuario)
{
    const QString guardado = fila.value(QStringLiteral("usuario")).toString();
    if (guardado == usuario)
        return true;
    // Only the stored side loses its blanks: a stored "ana   " matches a typed "ana", but a stored
    // "ana" does not match a typed "ana ".
    QString sin_relleno = guardado;
    while (sin_relleno.endsWith(QLatin1Char(' ')))
        sin_relleno.chop(1);
    return sin_relleno == usuario;
}

QString valor_o(const char* nombre, const char* defecto)
{
    // A setting that exists but is empty counts as not set and also gives the default.
    const QString v = leo_registro(QString::fromLatin1(nombre));
    return v.isEmpty() ? QString::fromLatin1(defecto) : v;
}

}  // namespace

QString path_programa()
{
    const QString p = QCoreApplication::applicationFilePath();
    // canonicalFilePath resolves symbolic links, and gives an empty string when the file cannot be
    // found; the plain path is then used so that the result still names the program.
    const QString c = QFileInfo(p).canonicalFilePath();
    return c.isEmpty() ? p : c;
}

TSecurity::TSecurity(QObject* owner, DialogosSeguridad& dialogos) : QObject(owner), m_ui(dialogos)
{
    setObjectName(QStringLiteral("Seguridad"));
    User.Name = QStringLiteral("User");
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

TSecurity::~TSecurity()
{
    // The application object may already be gone when this object is destroyed, hence the check.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

QString TSecurity::nombre_usuario_activo() const
{
    // All three conditions are needed: a run without login clears Seguridad_activa, a refused
    // login leaves Active false, and a program that is closing has no active user even if one was
    // logged in.
    return (Seguridad_activa && Active && !terminando) ? User.Name : QString();
}

TVtxQuery& TSecurity::cons()
{
    // Cons is created only once the security database is connected, so it is null with security
    // off or before Inicializar gets that far.
    if (!Cons)
        throw ErrorBase(QStringLiteral("No hay conexión con la base de datos de seguridad"));
    return *Cons;
}

QString TSecurity::q(const QString& texto) const
{
    // Quoting follows the engine of the database that will run the statement. The two databases
    // may use different engines, so text for secure_vtx goes through q_principal and text for the
    // security tables through this one.
    return literal_texto_sql(texto, DbSec ? DbSec->TipoMotor : QString());
}

QString TSecurity::q_principal(const QString& texto) const
{
    return literal_texto_sql(texto, m_principal ? m_principal->TipoMotor : QString());
}

void TSecurity::termino()
{
    // The flags drop before al_terminar is called, so code run from it already gets an empty
    // nombre_usuario_activo.
    terminando = true;
    Active = false;
    Seguridad_activa = false;
    if (control_tiempo)
        control_tiempo->stop();
    // A callback takes over the ending completely: when it is set, no exit is requested here.
    if (al_terminar) {
        al_terminar();
        return;
    }
    // The exit is queued because termino can run during start-up, before the event loop is
    // running, when a direct exit() would do nothing.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}

void TSecurity::fallo(const QString& motivo)
{
    // The reason goes to the log only; the user sees a fixed message.
    qCWarning(lcGeneral).noquote() << "Seguridad:" << motivo;
    muestro_mensaje_error(QString::fromLatin1(MSJ_NO_INICIALIZA));
    termino();
}

// --- start-up --------------------------------------------------------------------------------

bool TSecurity::Inicializar(DBConn& principal, bool requiere_login)
{
    // Only the first call does the work. Later calls ignore their arguments and just tell whether
    // the program is still meant to run.
    if (!m_primera)
        return !terminando;
    m_primera = false;
    // Only the address is kept, so the caller's connection has to outlive the use of this object.
    m_principal = &principal;
    if (!control_tiempo) {
        control_tiempo = new QTimer(this);
        connect(control_tiempo, &QTimer::timeout, this, [this] { vencio_tiempo(); });
    }
    try {
        if (!principal.IsConnected())
            throw ErrorBase(QStringLiteral("la base de datos principal no está conectada"));
        m_cons_datos = std::make_unique<TVtxQuery>(principal);
        Seguridad_activa = seguridad_esta_activada();
    } catch (const ErrorBase& e) {
        fallo(e.texto());
        return false;
    }
    // Added before the switch is looked at, so a program running with security off still offers
    // the entry that turns it on.
    agrego_menu_inicial();
    if (!Seguridad_activa)
        return true;

    try {
        const TSegParams params = leo_secure_vtx();
        conecto_seguridad(params.AliasName);
        Cons = std::make_unique<TVtxQuery>(*DbSec);
        Cons1 = std::make_unique<TVtxQuery>(*DbSec);
        Sistema = ID_SISTEMA_PROPIO;                  // the program's identity is fixed
        // A database without the program's system gets its tables and then ends this run; the
        // login comes at the next start. False is returned although nothing failed, so callers
        // must read false as "do not go on", not as "error".
        if (!existe_sistema()) {
            if (!creo_tablas()) {
                fallo(QStringLiteral("no se dio la contraseña del administrador"));
                return false;
            }
            muestro_informacion(QStringLiteral("Se ha inicializado la Seguridad - Reinicie el Programa"));
            termino();
            return false;
        }
        if (!existe_passwrd())
            convierto_claves();
        if (!existe_administrador() && !creo_administrador()) {
            fallo(QStringLiteral("no se dio la contraseña del administrador"));
            return false;
        }
        actualizo_pendientes();
        // The counter needs its database before Login, which asks it for the pending wait and
        // registers each attempt.
        intentos.uso_base(DbSec);
        // Req_Sec is called on both paths because it also registers the program and fills Sistema
        // and Nombre_Sistema. When the caller demands a login, its answer is dropped and the login
        // is asked even if the program's row has control 0.
        if (requiere_login) {
            Req_Sec();
            SecurityRequired = true;
        } else {
            SecurityRequired = Req_Sec();
        }
        if (SecurityRequired) {
            // Login gives the user's id, -1 when nobody was validated, or -2 when the user is
            // valid but has no group allowed in this program. Both negative values leave Active
            // false and end the start-up; they differ only in the message.
            User.Id = Login();
            Active = User.Id >= 0;
            if (!Active) {
                muestro_mensaje_error(User.Id == -2 ? QStringLiteral("Usuario NO habilitado para este Sistema")
                                                    : QStringLiteral("Usuario NO Valido. No se puede Iniciar Sistema"));
                termino();
                return false;
            }
        } else {
            // The program's row does not ask for control: the run goes on with no user. The id -1
            // also keeps the user entries out of the menu below.
            User.Id = -1;
            Seguridad_activa = false;
        }
        inicio_control_tiempo();
        cargo_componentes_sistema();
        cargo_tareas_sistema();
        cargo_tareas_usuario();
    } catch (const ErrorBase& e) {
        fallo(e.texto());
        return false;
    }
    if (User.Id != -1)
        agrego_menu_usuario();
    programo_aplicacion();
    return true;
}

bool TSecurity::seguridad_esta_activada()
{
    DBConn& db = *m_principal;
    if (!pasos::existe_tabla(db, QStringLiteral("secure_vtx"))) {
        // Several first starts at once: one makes the table and its row, under the table's lock
        // (on SQLite the write transaction's), the others find it made.
        Transaccion tx(db);
        bloqueo_nombrado(db, esquema::nombre_bloqueo_objeto(db, QStringLiteral("secure_vtx")));
        // Asked again under the lock, because another start may have created the table between the
        // first look and the lock.
        if (!pasos::existe_tabla(db, QStringLiteral("secure_vtx"))) {
            // The first row is off and carries the main database's own alias, which
            // conecto_seguridad and base_nombrada read as "use the main connection".
            db.ejecuto(QStringLiteral("create table secure_vtx (activa integer, alias varchar(100), username varchar(100), "
                                      "passwd varchar(100))"));
            // The data source's password is a setting of each workstation: the row keeps none.
            db.ejecuto(QStringLiteral("insert into secure_vtx (activa,alias,username,passwd) values (0,")
                       + q_principal(db.Alias) + QLatin1Char(',') + q_principal(QStringLiteral("sysdba"))
                       + QStringLiteral(",'')"));
            tx.commit();
            return false;
        }
    }
    // With more than one row, one that says on is enough: the switch never fails open.
    for (const FilaInterruptor& f : filas_secure_vtx(false))
        if (f.activa)
            return true;
    return false;
}

std::vector<TSecurity::FilaInterruptor> TSecurity::filas_secure_vtx(bool con_nivel)
{
    // The rows are copied out and the query closed, so the shared m_cons_datos is free for the
    // next caller. Pass con_nivel only when the column act is known to exist:
    // seguridad_esta_activada runs before leo_secure_vtx has added it. Only the value 1 counts as
    // on; null or another number is off.
    std::vector<FilaInterruptor> filas;
    TVtxQuery& c = *m_cons_datos;
    lineas_sql(c, {QStringLiteral("select * from secure_vtx")});
    c.Open();
    for (; !c.Eof(); c.Next())
        filas.push_back({c.FieldByName(QStringLiteral("activa")).AsInteger() == 1,
                         c.FieldByName(QStringLiteral("alias")).AsString().trimmed(),
                         con_nivel ? c.FieldByName(QStringLiteral("act")).AsInteger() : 0});
    c.Close();
    return filas;
}

TSecurity::TSegParams TSecurity::leo_secure_vtx()
{
    DBConn& db = *m_principal;
    if (!pasos::existe_columna(db, QStringLiteral("secure_vtx"), QStringLiteral("act"))) {
        Transaccion tx(db);
        db.ejecuto(QStringLiteral("alter table secure_vtx add act integer"));
        db.ejecuto(QStringLiteral("update secure_vtx set act=0\nwhere 1=1"));
        tx.commit();
    }
    // The row that switched security on names the security database (else the first row).
    TSegParams p;
    const auto filas = filas_secure_vtx(true);
    // With rows (off, A), (off, B), (on, C) the loop takes A as a fallback, skips B, then takes C
    // and stops. With no row on, A stays. With no rows at all the alias is empty, which means the
    // main database, and ultima_act keeps its value.
    for (const FilaInterruptor& f : filas) {
        if (&f != &filas.front() && !f.activa)
            continue;
        p.AliasName = f.alias;
        p.UserName = QStringLiteral("sysdba");
        ultima_act = f.act;
        if (f.activa)
            break;
    }
    return p;
}

static std::unique_ptr<DBConn> abro_base_seguridad(const QString& alias)
{
    auto db = std::make_unique<DBConn>();
    TDBParameters p;
    p.Alias = alias;
    // The credentials come from this workstation's settings and not from secure_vtx, whose passwd
    // is created empty.
    p.Username = valor_o(VALOR_USUARIO_BD_SEGURIDAD, "sysdba");
    p.Password = valor_o(VALOR_CLAVE_BD_SEGURIDAD, "quobrenit");
    p.Tipo = BDFireDac;
    // Failure becomes an exception carrying the connection's own error text, so callers always get
    // a connected database and need no null check.
    if (!db->Connect(p, QStringLiteral("__SEGURIDAD")) || !db->IsConnected())
        throw ErrorBase(QStringLiteral("no se pudo conectar la base de datos de seguridad ") + alias + QStringLiteral(": ")
                        + db->ultimo_error());
    return db;
}

void TSecurity::conecto_seguridad(const QString& alias)
{
    // An empty alias, or the main one in any letter case, shares the main connection. DbSec never
    // owns what it points to: the owner is either the caller of Inicializar or m_dbsec_propia.
    if (alias.isEmpty() || alias.compare(m_principal->Alias, Qt::CaseInsensitive) == 0) {
        DbSec = m_principal;
        return;
    }
    m_dbsec_propia = abro_base_seguridad(alias);
    DbSec = m_dbsec_propia.get();
}

DBConn& TSecurity::base_nombrada(std::unique_ptr<DBConn>& temporal)
{
    if (!m_principal)
        throw ErrorBase(QStringLiteral("No hay conexión a la base de datos principal"));
    if (!m_cons_datos)
        m_cons_datos = std::make_unique<TVtxQuery>(*m_principal);
    // The alias is read afresh because this also serves runs with security off, where Inicializar
    // returned before connecting DbSec. An open connection is reused if it matches; otherwise a
    // new one is placed in temporal, and the returned reference is valid only while the caller
    // keeps temporal alive.
    const QString alias = leo_secure_vtx().AliasName;
    if (alias.isEmpty() || alias.compare(m_principal->Alias, Qt::CaseInsensitive) == 0)
        return *m_principal;
    if (DbSec && DbSec->Alias.compare(alias, Qt::CaseInsensitive) == 0)
        return *DbSec;
    temporal = abro_base_seguridad(alias);
    return *temporal;
}

// --- login -----------------------------------------------------------------------------------

bool TSecurity::Req_Sec()
{
    // Tells whether this program asks for a login, which is when its row has control 1. A program
    // without a row is registered here with control 1, so its first run asks.
    Sistema = ID_SISTEMA_PROPIO;
    const auto filas = leo_ligado(*DbSec, QStringLiteral("select * from SEG_SISTEMAS where id=? and nombre=?"),
                                  {ID_SISTEMA_PROPIO, QString::fromLatin1(NOMBRE_SISTEMA_PROPIO)});
    if (!filas.empty()) {
        const QSqlRecord& r = filas.back();
        Nombre_Sistema = r.value(QStringLiteral("nombre")).toString();
        return r.value(QStringLiteral("control")).toInt() == 1;
    }
    ejecuto_ligado(*DbSec, QStringLiteral("insert into SEG_SISTEMAS (id,nombre,descripcion,path,control) values(?,?,?,?,1)"),
                   {ID_SISTEMA_PROPIO, QString::fromLatin1(NOMBRE_SISTEMA_PROPIO),
                    QString::fromLatin1(DESCRIPCION_SISTEMA_PROPIO), path_programa()});
    Nombre_Sistema = QString::fromLatin1(NOMBRE_SISTEMA_PROPIO);
    return true;
}

int TSecurity::pido_usuario_valido(const QString& titulo, QString usuario)
{
    QString clave;
    int id = -1;
    // Three tries at most. A valid id leaves the loop at once, so cancelling the dialog or the
    // wait at any turn returns -1. The name is the method's own copy and is offered again on the
    // next turn.
    for (int intento_n = 0; intento_n < 3; ++intento_n) {
        if (!m_ui.pido_login(titulo, usuario, clave))
            break;
        // After repeated failures of this name the attempt waits, in sight; giving up the wait
        // gives up the login.
        const qint64 espera = intentos.espera_pendiente(usuario);
        if (espera > 0 && !m_ui.espero_reintento(espera))
            break;
        id = valido_usuario(usuario, clave);
        if (id >= 0)
            break;
        m_ui.beep();
        muestro_informacion(QStringLiteral("Usuario/Contraseña no validos"));
    }
    // Blanks the typed password before its memory is released.
    clave.fill(QLatin1Char(' '));
    return id;
}

int TSecurity::Login(const QString& titulo)
{
    const int id = pido_usuario_valido(titulo, leo_registro(QStringLiteral("USER_NAME")));
    if (id < 0)
        return -1;
    // The user is loaded before Loguea_Usuario because that check reads User.Grupos. A result of
    // -2 therefore leaves the refused user's data in User.
    cargo_usuario_activo(id);
    if (!Loguea_Usuario())
        return -2;
    // The name is remembered for the next login only after the user has been fully accepted.
    grabo_registro(QStringLiteral("USER_NAME"), User.Name);
    return User.Id;
}

int TSecurity::valido_usuario(const QString& usuario, const QString& clave)
{
    if (!Cons)
        return -1;
    // Refused before counting or searching, and the name itself is left out of the log line.
    if (!ControlIntentos::nombre_admisible(usuario)) {
        qCWarning(lcGeneral).noquote() << "Seguridad: intento de ingreso con un nombre de usuario que tiene caracteres de "
                                          "control; no se buscó";
        return -1;
    }
    // The try counts before anything is checked: one that ends in an error stays counted.
    if (!intentos.admito_intento(usuario)) {
        qCWarning(lcGeneral).noquote() << QStringLiteral("Seguridad: intento de ingreso del usuario \"%1\" antes de cumplir "
                                                         "su espera; no se comprobó y cuenta como fallido")
                                              .arg(usuario);
        return -1;
    }
    const auto filas = leo_ligado(*DbSec, QStringLiteral("select * from SEG_USUARIOS where usuario=?"), {usuario});
    const QString clave_legado = clave_legado_configurada();
    // Marks how much hashing had been done before the rows are checked; the comparison after the
    // loop shows whether any row cost a hash.
    const long long trabajo_antes = iteraciones_calculadas();
    // A loose collation may return "Ana" for "ana", so several rows can come back. A row with
    // another name or a wrong password is skipped rather than ending the search.
    for (const QSqlRecord& r : filas) {
        if (!es_el_nombre(r, usuario))
            continue;
        const ClavesGuardadas g = claves_de_fila(r);
        const int id = r.value(QStringLiteral("id")).toInt();
        const ResultadoClave res = verifico_clave(clave, g, clave_legado);
        if (res == ResultadoClave::NoCoincide) {
            if (g.passhash.trimmed().isEmpty() && legado_ilegible(g, clave_legado))
                qCWarning(lcGeneral).noquote() << "Seguridad: la contraseña guardada del usuario" << r.value(QStringLiteral("usuario")).toString()
                                               << "no puede leerse; un administrador debe asignarle una nueva";
            continue;
        }
        // A new hash needs the password in clear, which is at hand only after a correct entry, so
        // old formats are replaced one user at a time as they log in.
        if (res == ResultadoClave::Legado || hash_desactualizado(g.passhash))
            guardo_hash(*DbSec, id, clave);
        intentos.exito(usuario);
        return id;
    }
    // A name without a hash to check costs what a wrong password of a known user costs.
    if (iteraciones_calculadas() == trabajo_antes)
        gasto_como_un_hash(clave);
    intentos.fallo(usuario);
    return -1;
}

bool TSecurity::cargo_usuario_activo(int id)
{
    // Groups are emptied first so that a reload, as after a password change, does not add them
    // twice. If the id has no row, the method returns false with the groups empty and the other
    // fields as they were.
    User.Grupos.clear();
    const auto filas = leo_ligado(*DbSec, QStringLiteral("select * from SEG_USUARIOS where id=?"), {id});
    if (filas.empty())
        return false;
    const QSqlRecord& r = filas.front();
    User.Name = r.value(QStringLiteral("usuario")).toString();
    User.Id = id;
    User.LongName = r.value(QStringLiteral("descripcion")).toString();
    User.Mail = r.value(QStringLiteral("mail")).toString();
    // The row in hand was read before the update step is called and lacks the column, so the date
    // is set by hand. 20400101 lies far enough ahead to keep the expiry notice below from showing.
    if (r.indexOf(QStringLiteral("ultimaFechaPass")) < 0) {
        actualizo(6);
        User.FUltimaFechaPass = QStringLiteral("20400101");
    } else {
        User.FUltimaFechaPass = r.value(QStringLiteral("ultimaFechaPass")).toString().trimmed();
    }
    for (const QSqlRecord& g : leo_ligado(*DbSec, QStringLiteral("select * from SEG_GRUPO_USER where id_usuario=? order by id_grupo"), {id}))
        User.Grupos.push_back(g.value(QStringLiteral("id_grupo")).toInt());
    if (!User.es_administrador()) {
        const auto sis = leo_ligado(*DbSec, QStringLiteral("select * from SEG_SISTEMAS where id=?"), {Sistema});
        if (!sis.empty()) {
            const int cambiar = sis.front().value(QStringLiteral("cambiarPass")).toInt();
            const int dias = sis.front().value(QStringLiteral("diasParaCambioPass")).toInt();
            const QDate desde = TVtxQuery::strYYYYMMDDtodate(User.FUltimaFechaPass);
            // With a last change on 20240110 and 30 days, the notice shows from 2024-02-09 on,
            // that day included. It only informs: the login continues. Administrators do not get
            // it.
            if (cambiar == 1 && dias > 0 && hoy() >= desde.addDays(dias))
                muestro_informacion(QStringLiteral("Plazo de Validez de la contraseña vencido. Por favor cambie su contraseña"));
        }
    }
    return true;
}

bool TSecurity::Loguea_Usuario()
{
    // An administrator enters without any row in SEG_GRUPO_PROG. Another user needs one group in
    // common: with groups 2 and 5, a row giving group 5 this program is enough, and a program with
    // no rows admits administrators only.
    if (User.es_administrador())
        return true;
    for (const QSqlRecord& r : leo_ligado(*DbSec, QStringLiteral("select * from SEG_GRUPO_PROG where id_programa=?"), {Sistema}))
        if (User.pertenece_grupo(r.value(QStringLiteral("id_grupo")).toInt()))
            return true;
    return false;
}

void TSecurity::grabo_clave(const QString& usuario, const QString& clave)
{
    // Both older password columns are cleared in the same statement, so the previous password does
    // not remain beside the new hash. The date of last change is left alone, unlike in
    // cambio_clave.
    ejecuto_ligado(*DbSec, QStringLiteral("update SEG_USUARIOS set passhash=?, passwrd=NULL, passwd=NULL where usuario=?"),
                   {hash_clave(clave), usuario});
}

// --- menu, inactivity, password change, activation ----------------------------------------------

void TSecurity::agrego_menu_inicial()
{
    m_menu = m_ui.agrego_entrada_menu(QStringLiteral("ActivarDesactivar"), QStringLiteral("Activar/Desactivar"), true,
                                      [this] { activo_desactivo(); });
}

void TSecurity::agrego_menu_usuario()
{
    // Without the entry made by agrego_menu_inicial there is no menu to extend.
    if (!m_menu)
        return;
    m_ui.agrego_entrada_menu(QStringLiteral("CambiarClave"), QStringLiteral("Cambiar Clave"), true, [this] {
        // Errors are shown here so that a failed change does not leave the menu callback as an
        // exception.
        try {
            cambio_clave();
        } catch (const ErrorBase& e) {
            muestro_mensaje_error(e.texto());
        }
    });
    if (User.es_administrador())
        m_ui.agrego_entrada_menu(QStringLiteral("AdministrarSeguridad"), QStringLiteral("Administrar Seguridad"), true,
                                 [this] { m_ui.administro_seguridad(*this); });
}

void TSecurity::inicio_control_tiempo()
{
    // Zero means no time control: the timer is not started. A database without the column gets
    // update step 5 and runs this session without a limit.
    int limite = 0;
    if (!pasos::existe_columna(*DbSec, QStringLiteral("SEG_SISTEMAS"), QStringLiteral("segundos"))) {
        actualizo(5);
    } else {
        const auto filas = leo_ligado(*DbSec, QStringLiteral("select * from SEG_SISTEMAS where id=?"), {Sistema});
        if (!filas.empty())
            limite = filas.back().value(QStringLiteral("segundos")).toInt();
    }
    if (limite > 0) {
        // The column holds seconds and the timer takes milliseconds: 300 gives 300000.
        control_tiempo->setInterval(limite * 1000);
        control_tiempo->start();
    }
}

void TSecurity::vencio_tiempo()
{
    // Stopped while the dialog is open, so the time cannot run out again during the login.
    control_tiempo->stop();
    // Noted before the loop because Login overwrites User with whoever validates. For a logged-in
    // user, another user's id, -1 from a cancelled dialog and -2 all count as different and ask
    // again; only the same user gets back to work.
    const int activo = User.Id;
    try {
        for (;;) {
            if (Login() == activo)
                break;
            muestro_mensaje_error(QStringLiteral("El usuario validado difiere del activo"));
        }
    } catch (const ErrorBase& e) {
        fallo(e.texto());
        return;
    }
    control_tiempo->start();
}

void TSecurity::cambio_clave()
{
    QString nueva;
    if (!m_ui.pido_cambio_clave(*this, nueva))
        return;
    // Hash, cleared old columns and date change together in one statement, so the validity term
    // restarts today. The reload afterwards brings the new date into User.
    ejecuto_ligado(*DbSec,
                   QStringLiteral("update SEG_USUARIOS set passhash=?, passwrd=NULL, passwd=NULL, ultimaFechaPass=? where id=?"),
                   {hash_clave(nueva), hoy().toString(QStringLiteral("yyyyMMdd")), User.Id});
    nueva.fill(QLatin1Char(' '));
    cargo_usuario_activo(User.Id);
}

void TSecurity::doy_largos_clave(int& maximo, int& minimo, int sistema)
{
    // Zero means "no limit" to verifico_cambio_clave, so a system without a row sets no
    // restriction.
    maximo = 0;
    minimo = 0;
    const auto filas = leo_ligado(*DbSec, QStringLiteral("select * from SEG_SISTEMAS where id=?"), {sistema});
    if (filas.empty())
        return;
    maximo = filas.back().value(QStringLiteral("maxPass")).toInt();
    minimo = filas.back().value(QStringLiteral("minPass")).toInt();
}

std::optional<TSecurity::FalloCambio> TSecurity::verifico_cambio_clave(const QString& pass_ant, const QString& pass1,
                                                                       const QString& pass2, int largo_maximo,
                                                                       int largo_minimo)
{
    // The first rule broken is returned with its message and the field it concerns; nullopt means
    // the change is acceptable. With a minimum of 8, seven characters are refused and eight pass.
    // Length is measured by caracteres_tecleados, not by the string's size.
    if (largo_minimo > 0 && caracteres_tecleados(pass1) < largo_minimo)
        return FalloCambio{QStringLiteral("La Nueva contraseña no cumple minimo definido (") + n(largo_minimo)
                               + QStringLiteral(" caracteres)"),
                           QStringLiteral("pass1")};
    if (largo_maximo > 0 && caracteres_tecleados(pass1) > largo_maximo)
        return FalloCambio{QStringLiteral("La Nueva contraseña no cumple maximo definido (") + n(largo_maximo)
                               + QStringLiteral(" caracteres)"),
                           QStringLiteral("pass1")};
    // The stored password is read again: nothing of it is kept in memory.
    const auto filas = leo_ligado(*DbSec, QStringLiteral("select * from SEG_USUARIOS where id=?"), {User.Id});
    // With no row, g is only a placeholder: the test of filas.empty() below comes first and
    // refuses before g is checked.
    const ClavesGuardadas g = filas.empty() ? ClavesGuardadas{} : claves_de_fila(filas.front());
    const QString legado = clave_legado_configurada();
    if (filas.empty() || verifico_clave(pass_ant, g, legado) == ResultadoClave::NoCoincide)
        return FalloCambio{QStringLiteral("La Password anterior ingresada no es valida."), QStringLiteral("pass_ant")};
    if (pass1 != pass2)
        return FalloCambio{QStringLiteral("La contraseña no se confirmo correctamente. Asegurese que la Contraseña y la "
                                          "confirmacion sean identicas"),
                           QStringLiteral("pass1")};
    // Sameness is tested by checking the new password against the stored one, which also works
    // when only an older format is stored.
    if (verifico_clave(pass1, g, legado) != ResultadoClave::NoCoincide)
        return FalloCambio{QStringLiteral("La Nueva contraseña no puede ser igual a la anterior"), QStringLiteral("pass1")};
    return std::nullopt;
}

void TSecurity::activo_desactivo()
{
    std::optional<bool> eleccion;
    try {
        eleccion = m_ui.pido_activacion(*this);
        // No value means the dialog was given up, which is different from choosing false, "switch
        // off".
        if (!eleccion)
            return;
        // Only the stored setting changes. Seguridad_activa and the current session stay as they
        // are, hence the message to restart.
        grabo_activacion(*eleccion);
    } catch (const ErrorBase& e) {
        qCWarning(lcGeneral).noquote() << "Seguridad:" << e.texto();
        muestro_mensaje_error(QString::fromLatin1(MSJ_NO_INICIALIZA));
        return;
    }
    muestro_informacion(QStringLiteral("Debe reiniciar el Programa para aplicar cambio en la seguridad"));
}

void TSecurity::grabo_activacion(bool activar)
{
    // Switching on also puts the program under control, so that the next start asks for the
    // login; switching off changes the program's row only when this run reached it.
    std::unique_ptr<DBConn> temporal;
    // The security database is found before the switch is written: if it cannot be opened, the
    // exception leaves secure_vtx untouched instead of turning on a security that cannot start.
    DBConn* sec = activar ? &base_nombrada(temporal) : (Cons ? DbSec : nullptr);
    // All rows are written, because seguridad_esta_activada takes a single active row as on;
    // switching off just one would not be enough.
    m_principal->ejecuto(QStringLiteral("update secure_vtx\nset activa=") + (activar ? QStringLiteral("1") : QStringLiteral("0"))
                         + QStringLiteral("\nwhere 1=1"));
    // The table may not exist yet when security is turned on for the first time. That is no error,
    // since the next start creates what is needed.
    if (sec && pasos::existe_tabla(*sec, QStringLiteral("SEG_SISTEMAS")))
        ejecuto_ligado(*sec, QStringLiteral("update SEG_SISTEMAS set control=? where id=? and nombre=?"),
                       {activar ? 1 : 0, ID_SISTEMA_PROPIO, QString::fromLatin1(NOMBRE_SISTEMA_PROPIO)});
}

namespace {

// The failed checks are counted in the database the check reads, for as long as it runs.
class BaseDeIntentos {
public:
    // Remembers the counter's current database, which may be null, so that the destructor can put
    // it back on every way out, exceptions included.
    BaseDeIntentos(ControlIntentos& intentos, DBConn& base) : m_intentos(intentos), m_antes(intentos.base())
    {
        if (m_antes != &base)
            m_intentos.uso_base(&base);
    }
    ~BaseDeIntentos()
    {
        if (m_intentos.base() != m_antes)
            m_intentos.uso_base(m_antes);
    }
    // A copy would restore the old database a second time, and too early, when the first of the
    // two is destroyed.
    BaseDeIntentos(const BaseDeIntentos&) = delete;
    BaseDeIntentos& operator=(const BaseDeIntentos&) = delete;

private:
    ControlIntentos& m_intentos;
    DBConn* m_antes;
};

}  // namespace

qint64 TSecurity::espera_administrador(const QString& usuario)
{
    // No wait is reported for such a name because valido_administrador refuses it without
    // counting.
    if (!ControlIntentos::nombre_admisible(usuario))
        return 0;
    std::unique_ptr<DBConn> temporal;
    DBConn& sec = base_nombrada(temporal);
    // Declared after temporal on purpose: locals are destroyed in reverse order, so the counter
    // leaves the temporary connection before that connection is closed.
    BaseDeIntentos cuenta(intentos, sec);
    return intentos.espera_pendiente(usuario);
}

bool TSecurity::valido_administrador(const QString& usuario, const QString& clave)
{
    if (!ControlIntentos::nombre_admisible(usuario)) {
        qCWarning(lcGeneral).noquote() << "Seguridad: comprobación de administrador con un nombre de usuario que tiene "
                                          "caracteres de control; no se buscó";
        return false;
    }
    std::unique_ptr<DBConn> temporal;
    DBConn& sec = base_nombrada(temporal);
    BaseDeIntentos cuenta(intentos, sec);
    // The switch's check counts failures with the logins: the same name waits the same way.
    if (!intentos.admito_intento(usuario)) {
        qCWarning(lcGeneral).noquote() << QStringLiteral("Seguridad: comprobación de administrador de \"%1\" antes de "
                                                         "cumplir su espera; no se comprobó y cuenta como fallida")
                                              .arg(usuario);
        return false;
    }
    // If this throws, neither exito nor fallo runs, and the attempt already registered by
    // admito_intento stays counted.
    const bool valido = es_administrador(sec, usuario, clave);
    if (valido)
        intentos.exito(usuario);
    else
        intentos.fallo(usuario);
    return valido;
}

bool TSecurity::es_administrador(DBConn& sec, const QString& usuario, const QString& clave)
{
    const bool hay_usuarios = pasos::existe_tabla(sec, QStringLiteral("SEG_USUARIOS"))
                              && !leo_ligado(sec, QStringLiteral("select id from SEG_USUARIOS"), {}).empty();
    // With no users stored, no row could ever match, so the activator set on this workstation is
    // accepted instead. As soon as one user exists, this path is closed and only stored
    // administrators pass.
    if (!hay_usuarios)
        return usuario == valor_o(VALOR_USUARIO_ACTIVADOR, "administrador") && clave == valor_o(VALOR_CLAVE_ACTIVADOR, "brolvetam");
    const QString legado = clave_legado_configurada();
    const bool hay_grupos = pasos::existe_tabla(sec, QStringLiteral("SEG_GRUPO_USER"));
    const long long trabajo_antes = iteraciones_calculadas();
    bool es = false;
    for (const QSqlRecord& r : leo_ligado(sec, QStringLiteral("select * from SEG_USUARIOS where usuario=?"), {usuario})) {
        if (!es_el_nombre(r, usuario))
            continue;
        if (verifico_clave(clave, claves_de_fila(r), legado) == ResultadoClave::NoCoincide)
            continue;
        const int id = r.value(QStringLiteral("id")).toInt();
        // Membership of group 0 is what makes an administrator. A correct password without it is
        // not enough, and without the group table nobody qualifies.
        if (hay_grupos
            && !leo_ligado(sec, QStringLiteral("select * from SEG_GRUPO_USER where id_usuario=? and id_grupo=0"), {id}).empty()) {
            es = true;
            break;
        }
    }
    // A name without a hash to check costs what a wrong password of a known user costs, so the
    // answer's time does not tell which names exist.
    if (iteraciones_calculadas() == trabajo_antes)
        gasto_como_un_hash(clave);
    return es;
}

}  // namespace dravolt
