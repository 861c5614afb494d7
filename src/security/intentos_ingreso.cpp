#include "security/intentos_ingreso.h"

#include "platform/registro.h"
#include "base/ajustes.h"
#include "base/bitacora.h"
#include "base/errores.h"
#include "base/reloj.h"
#include "database/actualizaciones_sql.h"
#include "database/dbobj.h"
#include "database/dialecto.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "security/consultas_seguridad.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QSysInfo>

#include <algorithm>
#include <pwd.h>
#include <unistd.h>

namespace dravolt {

namespace {

constexpr int FALLOS_SIN_DEMORA = 2;
constexpr qint64 PRIMERA_DEMORA_MS = 1000;
constexpr qint64 DEMORA_MAXIMA_MS = 30000;
constexpr qint64 DEMORA_MAXIMA_NOMBRE_MS = 10000;
const char* const INDICE_UNICO = "SEG_INTENTOSX02";
constexpr int BYTES_FICHA = 32;

// The user-hive key of the desk's tokens, one text value per name (named by the name's UTF-8
// bytes in hexadecimal, so that any name makes a plain value name).
QString clave_fichas()
{
    return clave_programa() + QStringLiteral("\\FICHAS_INGRESO");
}

QString valor_ficha(const QString& usuario)
{
    return QString::fromLatin1(usuario.toUtf8().toHex());
}

QString tabla_intentos()
{
    return QString::fromLatin1(TABLA_INTENTOS);
}

QString todas()
{
    return QString::fromLatin1(ESTACION_TODAS);
}

// Runs `f`; when it meets a connection the server dropped (a restart, an outage) and no
// transaction of the caller is open, runs it once more, which opens the connection again: a
// count is not lost to a connection that had died while nobody used it.
template <typename F>
auto con_reconexion(DBConn& db, F f)
{
    try {
        return f();
    } catch (const ErrorBD& e) {
        // A commit whose outcome is unknown is not made again: it may be stored.
        if (!conexion_perdida(e.sqlstate()) || e.sqlstate() == QLatin1String("08007") || db.nivel_transaccion() > 0)
            throw;
        return f();
    }
}

// The rows of one name and workstation merged into one: the higher count and the later wait.
void junto_repetidas(DBConn& db)
{
    const QString t = tabla_intentos();
    const auto grupos = leo_ligado(db,
                                   QStringLiteral("select usuario, estacion, max(fallos), max(hasta) from %1 where usuario is "
                                                  "not null group by usuario, estacion having count(*) > 1")
                                       .arg(t),
                                   {});
    for (const QSqlRecord& g : grupos) {
        const QVariant usuario = g.value(0), estacion = g.value(1);
        ejecuto_ligado(db, QStringLiteral("delete from %1 where usuario=? and estacion=?").arg(t), {usuario, estacion});
        ejecuto_ligado(db, QStringLiteral("insert into %1 (usuario,estacion,fallos,hasta) values (?,?,?,?)").arg(t),
                       {usuario, estacion, g.value(2).toInt(), g.value(3).toLongLong()});
    }
    if (!grupos.empty())
        qCInfo(lcInicio).noquote() << "Seguridad: se juntaron en una las filas repetidas de" << grupos.size()
                                   << "nombres en" << t;
}

}  // namespace

void creo_tabla_intentos(TVtxQuery& c)
{
    DBConn& db = c.Database();
    const QString t = tabla_intentos();
    const bool nueva = pasos::creo_tabla(
        c, t,
        {QStringLiteral("create table %1 (usuario varchar(%2), estacion varchar(%2) default '%3' not null, fallos integer, "
                        "hasta bigint)")
             .arg(t)
             .arg(ANCHO_USUARIO_INTENTOS)
             .arg(todas())});
    if (!nueva && !pasos::existe_nombre(db, QString::fromLatin1(INDICE_UNICO))) {
        // A table of an earlier version: no other workstation writes it while it changes.
        if (db.nivel_transaccion() > 0)
            dialecto(db).bloqueo_tabla(db, t);
        // Its rows counted a name at every workstation.
        pasos::agrego_columna(c, t, QStringLiteral("estacion"),
                              QStringLiteral("varchar(%1) default '%2' not null").arg(ANCHO_USUARIO_INTENTOS).arg(todas()));
        junto_repetidas(db);
    }
    pasos::creo_indice(c, QStringLiteral("create unique index %1 on %2 (usuario, estacion)").arg(QLatin1String(INDICE_UNICO), t),
                       QString::fromLatin1(INDICE_UNICO), t, {QStringLiteral("usuario"), QStringLiteral("estacion")}, true);
}

ControlIntentos::ControlIntentos() : estacion(estacion_propia())
{
    leo_ficha = [](const QString& usuario) {
        const auto l = Registro(Colmena::Usuario).leo_texto(clave_fichas(), valor_ficha(usuario));
        return l.leido() ? l.valor : QString();
    };
    grabo_ficha = [](const QString& usuario, const QString& ficha) {
        if (!Registro(Colmena::Usuario).grabo_texto(clave_fichas(), valor_ficha(usuario), ficha))
            qCWarning(lcGeneral).noquote() << "Seguridad: no se pudo guardar la ficha de ingreso de esta estación:"
                                           << motivo_ultimo_fallo_registro();
    };
}

QString ControlIntentos::direccion_canonica(const QString& direccion)
{
    QString d = direccion.trimmed().toLower();
    // An IPv4 address inside IPv6 ("::ffff:10.0.0.5") is that IPv4 address.
    static const QString mapeada = QStringLiteral("::ffff:");
    if (d.startsWith(mapeada) && d.count(QLatin1Char('.')) == 3)
        d = d.mid(mapeada.size());
    // The loopback, either way it is written.
    if (d == QLatin1String("::1") || d == QLatin1String("0:0:0:0:0:0:0:1"))
        d = QStringLiteral("127.0.0.1");
    return d;
}

bool ControlIntentos::en_servidor() const
{
    return m_base && dialecto(*m_base).es_servidor();
}

qint64 ControlIntentos::momento() const
{
    if (reloj)
        return reloj();
    if (en_servidor()) {
        const auto filas = con_reconexion(*m_base, [&] {
            return leo_ligado(*m_base, QStringLiteral("select cast(floor(extract(epoch from now()) * 1000) as bigint)"), {});
        });
        if (filas.empty())
            throw ErrorBase(QStringLiteral("la base de seguridad no dio su hora"));
        return filas.front().value(0).toLongLong();
    }
    return ahora().toMSecsSinceEpoch();
}

qint64 ControlIntentos::fin_espera(const QString& fila, qint64 hasta, qint64 limite, qint64 t) const
{
    if (hasta - t <= limite) {
        m_vistos.remove(fila);
        return hasta;
    }
    const auto visto = m_vistos.constFind(fila);
    if (visto != m_vistos.cend() && visto->first == hasta)
        return visto->second;
    m_vistos.insert(fila, {hasta, t + limite});
    return t + limite;
}

QString ControlIntentos::fila_de(const QString& clave, bool de_nombre) const
{
    return clave + QLatin1Char('\n') + (de_nombre ? todas() : clave_estacion());
}

bool ControlIntentos::en_espera(const QString& fila, qint64 hasta, int fallos_antes, bool de_nombre, qint64 t) const
{
    const qint64 limite = de_nombre ? demora_nombre_tras(fallos_antes) : demora_tras(fallos_antes);
    return std::min(fin_espera(fila, hasta, limite, t) - t, limite) > 0;
}

qint64 ControlIntentos::demora_tras(int fallos)
{
    if (fallos <= FALLOS_SIN_DEMORA)
        return 0;
    qint64 d = PRIMERA_DEMORA_MS;
    for (int i = FALLOS_SIN_DEMORA + 1; i < fallos && d < DEMORA_MAXIMA_MS; ++i)
        d *= 2;
    return std::min(d, DEMORA_MAXIMA_MS);
}

qint64 ControlIntentos::demora_nombre_tras(int fallos)
{
    return std::min(demora_tras(fallos), DEMORA_MAXIMA_NOMBRE_MS);
}

bool ControlIntentos::nombre_admisible(const QString& usuario)
{
    return std::none_of(usuario.cbegin(), usuario.cend(),
                        [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString ControlIntentos::estacion_propia()
{
    // The system's own record of the user, not an environment variable the caller may set.
    const passwd* pw = ::getpwuid(::geteuid());
    const QString usuario = pw && pw->pw_name ? QString::fromLocal8Bit(pw->pw_name) : QString::number(::geteuid());
    return (usuario + QLatin1Char('@') + QSysInfo::machineHostName()).left(ANCHO_USUARIO_INTENTOS);
}

void ControlIntentos::uso_base(DBConn* base)
{
    m_base = nullptr;
    if (!base)
        return;
    const auto lista = [base] {
        return pasos::existe_tabla(*base, tabla_intentos())
               && pasos::existe_columna(*base, tabla_intentos(), QStringLiteral("estacion"))
               && pasos::existe_nombre(*base, QString::fromLatin1(INDICE_UNICO));
    };
    try {
        if (!lista()) {
            Transaccion tx(*base);
            TVtxQuery c(*base);
            creo_tabla_intentos(c);
            tx.commit();
        }
        if (lista()) {
            const QString direccion_cliente = dialecto(*base).sentencia_direccion_cliente();
            if (!direccion_cliente.isEmpty()) {
                const auto filas = leo_ligado(*base, direccion_cliente, {});
                m_direccion_servidor = filas.empty() ? QString() : filas.front().value(0).toString();
            }
            m_base = base;
        }
    } catch (const ErrorBase& e) {
        qCWarning(lcGeneral).noquote() << "Seguridad: los intentos de ingreso se cuentan sólo en memoria:" << e.texto();
    }
    if (!m_base)
        qCWarning(lcGeneral).noquote() << "Seguridad: la tabla" << TABLA_INTENTOS
                                       << "no está o no tiene su índice único; los intentos de ingreso se cuentan sólo en memoria";
}

// The name exactly as typed, as the user table compares it (cut to the column's width).
QString ControlIntentos::clave_de(const QString& usuario)
{
    return usuario.left(ANCHO_USUARIO_INTENTOS);
}

QString ControlIntentos::clave_estacion() const
{
    if (en_servidor()) {
        // The machine as the server sees it; "@" keeps it apart from any declared name.
        const QString d = direccion_canonica(direccion.isEmpty() ? m_direccion_servidor : direccion);
        return (QStringLiteral("@") + d).left(ANCHO_USUARIO_INTENTOS);
    }
    const QString e = estacion.left(ANCHO_USUARIO_INTENTOS);
    return e == todas() || e.isEmpty() ? QStringLiteral("?") + e : e;
}

QString ControlIntentos::clave_conocida() const
{
    return en_servidor() ? (QStringLiteral("+") + clave_estacion().mid(1)).left(ANCHO_USUARIO_INTENTOS) : QString();
}

QString ControlIntentos::fila_ficha(const QString& clave) const
{
    if (!m_base || !leo_ficha)
        return {};
    const QString ficha = leo_ficha(clave);
    if (ficha.isEmpty())
        return {};
    return QStringLiteral("#")
           + QString::fromLatin1(QCryptographicHash::hash(ficha.toUtf8(), QCryptographicHash::Sha256).toHex());
}

ControlIntentos::Cuentas ControlIntentos::cuentas_en_memoria(const QString& clave) const
{
    Cuentas c;
    c.estacion = m_cuentas.value(clave + QLatin1Char('\n') + clave_estacion());
    c.nombre = m_cuentas.value(clave + QLatin1Char('\n') + todas());
    return c;
}

// What the database holds, with the tries it has not been told of yet; memory alone while it
// cannot be read.
ControlIntentos::Cuentas ControlIntentos::cuentas(const QString& clave) const
{
    if (!m_base)
        return cuentas_en_memoria(clave);
    try {
        const QString mia = clave_estacion();
        const QString conocida = clave_conocida();
        const QString ficha = fila_ficha(clave);
        Cuentas c;
        const auto filas = con_reconexion(*m_base, [&] {
            return leo_ligado(*m_base,
                              QStringLiteral("select estacion, fallos, hasta from %1 where usuario=? and estacion in (?,?,?,?)")
                                  .arg(tabla_intentos()),
                              {clave, mia, todas(), conocida.isEmpty() ? mia : conocida, ficha.isEmpty() ? mia : ficha});
        });
        for (const QSqlRecord& r : filas) {
            if (!ficha.isEmpty() && r.value(0).toString() == ficha) {
                c.ficha.fallos = r.value(1).toInt();
                c.ficha.hasta = r.value(2).toLongLong();
                // One that has failed too often is dropped at its next try.
                c.con_ficha = c.ficha.fallos <= FALLOS_MAXIMOS_FICHA;
                continue;
            }
            if (!conocida.isEmpty() && r.value(0).toString() == conocida) {
                c.conocida = true;
                continue;
            }
            Cuenta& k = r.value(0).toString() == mia ? c.estacion : c.nombre;
            k.fallos = r.value(1).toInt();
            k.hasta = r.value(2).toLongLong();
        }
        const int pendientes = m_pendientes.value(clave);
        c.estacion.fallos += pendientes;
        c.nombre.fallos += pendientes;
        return c;
    } catch (const ErrorBase& e) {
        qCWarning(lcGeneral).noquote() << "Seguridad: no se pudieron leer los intentos de ingreso:" << e.texto();
    }
    return cuentas_en_memoria(clave);
}

qint64 ControlIntentos::espera_pendiente(const QString& usuario) const
{
    if (!nombre_admisible(usuario))
        return 0;
    const QString clave = clave_de(usuario);
    const Cuentas c = cuentas(clave);
    qint64 t = 0;
    try {
        t = momento();
    } catch (const ErrorBase& e) {
        qCWarning(lcGeneral).noquote() << "Seguridad: no se pudo leer la hora de la base de seguridad:" << e.texto();
        t = ahora().toMSecsSinceEpoch();
    }
    const qint64 ln = demora_nombre_tras(c.nombre.fallos);
    const qint64 de_nombre = std::clamp<qint64>(fin_espera(fila_de(clave, true), c.nombre.hasta, ln, t) - t, 0, ln);
    if (c.con_ficha) {
        const qint64 lf = demora_tras(c.ficha.fallos);
        const qint64 de_ficha = std::clamp<qint64>(fin_espera(clave + QLatin1Char('\n') + fila_ficha(clave), c.ficha.hasta, lf, t) - t, 0, lf);
        // A token that has not failed since its last good login passes the name's wait.
        return c.ficha.fallos == 0 ? de_ficha : std::max(de_ficha, de_nombre);
    }
    const qint64 le = demora_tras(c.estacion.fallos);
    const qint64 de_estacion = std::clamp<qint64>(fin_espera(fila_de(clave, false), c.estacion.hasta, le, t) - t, 0, le);
    if (c.conocida)
        return de_estacion;
    return std::max(de_estacion, de_nombre);
}

int ControlIntentos::fallos(const QString& usuario) const
{
    if (!nombre_admisible(usuario))
        return 0;
    return cuentas(clave_de(usuario)).estacion.fallos;
}

int ControlIntentos::fallos_nombre(const QString& usuario) const
{
    if (!nombre_admisible(usuario))
        return 0;
    return cuentas(clave_de(usuario)).nombre.fallos;
}

ControlIntentos::Cuenta ControlIntentos::sumo_en_fila(const QString& clave, const QString& estacion_, int n)
{
    DBConn& db = *m_base;
    const QString t = tabla_intentos();
    const QString sumo = QStringLiteral("update %1 set fallos=coalesce(fallos,0)+? where usuario=? and estacion=? "
                                        "returning fallos, hasta")
                             .arg(t);
    // The first failure of a name makes its row; of two workstations doing so at once, one makes
    // it and both count in it.
    auto filas = leo_ligado(db, sumo, {n, clave, estacion_});
    if (filas.empty()) {
        ejecuto_ligado(db,
                       QStringLiteral("insert into %1 (usuario,estacion,fallos,hasta) values (?,?,0,0) "
                                      "on conflict (usuario, estacion) do nothing")
                           .arg(t),
                       {clave, estacion_});
        filas = leo_ligado(db, sumo, {n, clave, estacion_});
    }
    if (filas.empty())
        throw ErrorBase(QStringLiteral("no se pudo contar el intento de ingreso en ") + t);
    return {filas.front().value(0).toInt(), filas.front().value(1).toLongLong()};
}

void ControlIntentos::fijo_espera(const QString& clave, const QString& estacion_, qint64 hasta)
{
    ejecuto_ligado(*m_base, QStringLiteral("update %1 set hasta=? where usuario=? and estacion=?").arg(tabla_intentos()),
                   {hasta, clave, estacion_});
}

bool ControlIntentos::sumo_en_ficha(const QString& clave, int n, qint64 t0, Cuentas& c, bool& espera)
{
    const QString fila = fila_ficha(clave);
    if (fila.isEmpty())
        return false;
    DBConn& db = *m_base;
    const QString t = tabla_intentos();
    const auto filas = leo_ligado(db,
                                  QStringLiteral("update %1 set fallos=coalesce(fallos,0)+1 where usuario=? and estacion=? "
                                                 "returning fallos, hasta")
                                      .arg(t),
                                  {clave, fila});
    if (filas.empty())
        return false;   // a token the database does not know (dropped, replaced, or of another database)
    c.ficha = {filas.front().value(0).toInt(), filas.front().value(1).toLongLong()};
    if (c.ficha.fallos > FALLOS_MAXIMOS_FICHA) {
        ejecuto_ligado(db, QStringLiteral("delete from %1 where usuario=? and estacion=?").arg(t), {clave, fila});
        qCWarning(lcGeneral).noquote() << QStringLiteral("Seguridad: la ficha de ingreso de esta estación para \"%1\" falló "
                                                         "demasiadas veces y se descartó")
                                              .arg(clave);
        c.ficha = {};
        return false;
    }
    c.con_ficha = true;
    // The name counts every try, with a token or without: a copy of the token, or someone else at
    // a desk that shares it, adds to the name's wait as any guesser does.
    c.nombre = sumo_en_fila(clave, todas(), n);
    // The token's own wait holds the try; once the token has failed since its last good login,
    // the name's wait too: only the owner's clean token passes it.
    espera = en_espera(clave + QLatin1Char('\n') + fila, c.ficha.hasta, c.ficha.fallos - 1, false, t0)
             || (c.ficha.fallos > 1 && en_espera(fila_de(clave, true), c.nombre.hasta, c.nombre.fallos - n, true, t0));
    if (!espera) {
        c.ficha.hasta = t0 + demora_tras(c.ficha.fallos);
        c.nombre.hasta = t0 + demora_nombre_tras(c.nombre.fallos);
        fijo_espera(clave, fila, c.ficha.hasta);
        fijo_espera(clave, todas(), c.nombre.hasta);
    }
    return true;
}

ControlIntentos::Cuentas ControlIntentos::sumo_en_base(const QString& clave, int n, bool& espera)
{
    DBConn& db = *m_base;
    espera = false;
    Cuentas c;
    // The database's time, within the transaction (on PostgreSQL its start: now()).
    const qint64 t0 = momento();
    if (sumo_en_ficha(clave, n, t0, c, espera))
        return c;
    // At an address the name has logged in from, only the address's own wait holds it.
    const QString conocida = clave_conocida();
    c.conocida = !conocida.isEmpty()
                 && !leo_ligado(db, QStringLiteral("select 1 from %1 where usuario=? and estacion=?").arg(tabla_intentos()),
                                {clave, conocida})
                          .empty();
    for (const bool de_nombre : {false, true}) {
        Cuenta& k = de_nombre ? c.nombre : c.estacion;
        k = sumo_en_fila(clave, de_nombre ? todas() : clave_estacion(), n);
        const bool pendiente = en_espera(fila_de(clave, de_nombre), k.hasta, k.fallos - n, de_nombre, t0);
        espera = espera || (pendiente && !(de_nombre && c.conocida));
    }
    // A try that is checked sets the wait after it, from the counts the database returned; a
    // refused one leaves the wait as it was.
    if (!espera) {
        for (const bool de_nombre : {false, true}) {
            Cuenta& k = de_nombre ? c.nombre : c.estacion;
            k.hasta = t0 + (de_nombre ? demora_nombre_tras(k.fallos) : demora_tras(k.fallos));
            fijo_espera(clave, de_nombre ? todas() : clave_estacion(), k.hasta);
        }
    }
    return c;
}

ControlIntentos::Cuentas ControlIntentos::cuento_en_base(const QString& clave, bool& espera)
{
    DBConn& db = *m_base;
    GuardadoIncierto& incierto = m_inciertos[clave];
    Cuentas c;
    // A count whose commit's outcome stayed unknown is asked of the server before this one (the
    // save protocol): the tries it held were counted in memory too, and those it stored are not
    // added again. Taken off once, however many times the count is tried.
    bool descontados = false;
    con_reconexion(db, [&] {
        int guardados = 0;   // tries in the database that the memory count holds as well
        return guardo_sellado(db, ClaveGuardada{guardados, incierto}, [&] {
            if (!descontados && guardados > 0)
                m_pendientes[clave] = std::max(0, m_pendientes.value(clave) - guardados);
            descontados = true;
            guardados = 1 + m_pendientes.value(clave);
            c = sumo_en_base(clave, guardados, espera);
            return true;
        });
    });
    m_pendientes.remove(clave);
    if (!incierto.pendiente())
        m_inciertos.remove(clave);
    return c;
}

QString ControlIntentos::renuevo_ficha(const QString& clave)
{
    if (!leo_ficha || !grabo_ficha)
        return {};
    const QString t = tabla_intentos();
    // A copy of the desk's token dies here: its hash leaves the database with this very save.
    if (const QString vieja = fila_ficha(clave); !vieja.isEmpty())
        ejecuto_ligado(*m_base, QStringLiteral("delete from %1 where usuario=? and estacion=?").arg(t), {clave, vieja});
    quint32 azar[BYTES_FICHA / sizeof(quint32)];
    QRandomGenerator::system()->fillRange(azar);
    const QString ficha = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(azar), sizeof azar).toHex());
    const QString nueva = QStringLiteral("#")
                          + QString::fromLatin1(QCryptographicHash::hash(ficha.toUtf8(), QCryptographicHash::Sha256).toHex());
    ejecuto_ligado(*m_base, QStringLiteral("insert into %1 (usuario,estacion,fallos,hasta) values (?,?,0,0)").arg(t), {clave, nueva});
    return ficha;
}

bool ControlIntentos::admito_intento(const QString& usuario)
{
    if (!nombre_admisible(usuario))
        return false;
    const QString clave = clave_de(usuario);
    bool espera = false;
    Cuentas c;
    bool contado = false;
    m_con_ficha.remove(clave);
    if (m_base) {
        try {
            c = cuento_en_base(clave, espera);
            contado = true;
            if (c.con_ficha) {
                // A desk with its own token: what the log shows for this desk is the token's count.
                m_con_ficha.insert(clave);
                c.estacion = c.ficha;
            }
        } catch (const ErrorBase& e) {
            qCWarning(lcGeneral).noquote() << "Seguridad: el intento de ingreso se cuenta en memoria hasta que la base de "
                                              "seguridad responda:"
                                           << e.texto();
        }
    }
    if (!contado) {
        c = cuentas_en_memoria(clave);
        // The program's clock: the database's cannot be read.
        const qint64 t = reloj ? reloj() : ahora().toMSecsSinceEpoch();
        espera = en_espera(fila_de(clave, false), c.estacion.hasta, c.estacion.fallos, false, t);
        espera = en_espera(fila_de(clave, true), c.nombre.hasta, c.nombre.fallos, true, t) || espera;
        ++c.estacion.fallos;
        ++c.nombre.fallos;
        if (!espera) {
            c.estacion.hasta = t + demora_tras(c.estacion.fallos);
            c.nombre.hasta = t + demora_nombre_tras(c.nombre.fallos);
        }
        if (m_base)
            ++m_pendientes[clave];
    }
    m_cuentas.insert(clave + QLatin1Char('\n') + clave_estacion(), c.estacion);
    m_cuentas.insert(clave + QLatin1Char('\n') + todas(), c.nombre);
    return !espera;
}

void ControlIntentos::fallo(const QString& usuario)
{
    if (!nombre_admisible(usuario))
        return;
    const Cuentas c = cuentas_en_memoria(clave_de(usuario));
    qCWarning(lcGeneral).noquote() << QStringLiteral("Seguridad: ingreso fallido del usuario \"%1\" (fallos seguidos: %2; "
                                                     "en todas las estaciones: %3; espera antes del próximo intento: %4 s; "
                                                     "estación: %5)")
                                          .arg(usuario)
                                          .arg(c.estacion.fallos)
                                          .arg(c.nombre.fallos)
                                          .arg(double(std::max(demora_tras(c.estacion.fallos),
                                                               demora_nombre_tras(c.nombre.fallos)))
                                               / 1000.0)
                                          .arg(en_servidor() ? QStringLiteral("%1 (%2)").arg(estacion, clave_estacion().mid(1)) : estacion);
}

void ControlIntentos::exito(const QString& usuario)
{
    if (!nombre_admisible(usuario))
        return;
    const QString clave = clave_de(usuario);
    m_cuentas.remove(clave + QLatin1Char('\n') + clave_estacion());
    // A login with the desk's token starts only that token over: the address's and the name's
    // counts are of the others who try the name.
    const bool con_ficha = m_base && m_con_ficha.remove(clave);
    if (!con_ficha) {
        m_cuentas.remove(clave + QLatin1Char('\n') + todas());
        m_pendientes.remove(clave);
    }
    if (!m_base)
        return;
    const QString t = tabla_intentos();
    QString ficha;   // the desk's new token, kept once the database holds its hash
    try {
        con_reconexion(*m_base, [&] {
            return guardo_sellado(*m_base, std::nullopt, [&] {
                if (con_ficha) {
                    // The try was counted for the name as a failure until now: it was none.
                    ejecuto_ligado(*m_base,
                                   QStringLiteral("update %1 set fallos=fallos-1 where usuario=? and estacion=? and fallos>0").arg(t),
                                   {clave, todas()});
                } else {
                    ejecuto_ligado(*m_base, QStringLiteral("delete from %1 where usuario=? and estacion in (?,?)").arg(t),
                                   {clave, clave_estacion(), todas()});
                    // This address is the name's own from now on (PostgreSQL: the address the server sees).
                    if (const QString conocida = clave_conocida(); !conocida.isEmpty())
                        ejecuto_ligado(*m_base,
                                       QStringLiteral("insert into %1 (usuario,estacion,fallos,hasta) values (?,?,0,0) "
                                                      "on conflict (usuario, estacion) do nothing")
                                           .arg(t),
                                       {clave, conocida});
                }
                // The desk gets a new token at every good login: a copy of the one it had dies now.
                ficha = renuevo_ficha(clave);
                return true;
            });
        });
        if (!ficha.isEmpty())
            grabo_ficha(clave, ficha);
    } catch (const ErrorBase& e) {
        qCWarning(lcGeneral).noquote() << "Seguridad: no se pudo reiniciar la cuenta de intentos de ingreso:" << e.texto();
    }
}

}  // namespace dravolt
