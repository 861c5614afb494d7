#include "security/intentos_ingreso.h"

#include "common/actualizaciones_sql.h"
#include "common/bitacora.h"
#include "common/dbobj.h"
#include "common/errores.h"
#include "common/reloj.h"
#include "common/transaccion.h"
#include "common/vtxquery.h"
#include "security/consultas_seguridad.h"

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

qint64 reloj_programa()
{
    return ahora().toMSecsSinceEpoch();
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
        if (!e.es_conexion_perdida() || db.nivel_transaccion() > 0)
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
        if (db.TipoMotor == QLatin1String("POSTGRESQL") && db.nivel_transaccion() > 0)
            db.ejecuto(QStringLiteral("lock table %1 in share row exclusive mode").arg(t));
        // Its rows counted a name at every workstation.
        pasos::agrego_columna(c, t, QStringLiteral("estacion"),
                              QStringLiteral("varchar(%1) default '%2' not null").arg(ANCHO_USUARIO_INTENTOS).arg(todas()));
        junto_repetidas(db);
    }
    pasos::creo_indice(c, QStringLiteral("create unique index %1 on %2 (usuario, estacion)").arg(QLatin1String(INDICE_UNICO), t),
                       QString::fromLatin1(INDICE_UNICO), t, {QStringLiteral("usuario"), QStringLiteral("estacion")}, true);
}

ControlIntentos::ControlIntentos() : reloj(reloj_programa), estacion(estacion_propia()) {}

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
        if (lista())
            m_base = base;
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
    const QString e = estacion.left(ANCHO_USUARIO_INTENTOS);
    return e == todas() || e.isEmpty() ? QStringLiteral("?") + e : e;
}

ControlIntentos::Cuentas ControlIntentos::cuentas_en_memoria(const QString& clave) const
{
    return {m_cuentas.value(clave + QLatin1Char('\n') + clave_estacion()), m_cuentas.value(clave + QLatin1Char('\n') + todas())};
}

// What the database holds, with the tries it has not been told of yet; memory alone while it
// cannot be read.
ControlIntentos::Cuentas ControlIntentos::cuentas(const QString& clave) const
{
    if (!m_base)
        return cuentas_en_memoria(clave);
    try {
        const QString mia = clave_estacion();
        Cuentas c;
        const auto filas = con_reconexion(*m_base, [&] {
            return leo_ligado(*m_base,
                              QStringLiteral("select estacion, fallos, hasta from %1 where usuario=? and estacion in (?,?)")
                                  .arg(tabla_intentos()),
                              {clave, mia, todas()});
        });
        for (const QSqlRecord& r : filas) {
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
    const Cuentas c = cuentas(clave_de(usuario));
    const qint64 t = reloj();
    return std::max(std::clamp<qint64>(c.estacion.hasta - t, 0, demora_tras(c.estacion.fallos)),
                    std::clamp<qint64>(c.nombre.hasta - t, 0, demora_nombre_tras(c.nombre.fallos)));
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

namespace {

// Whether a wait was pending before the `n` tries now added to `k` (never longer than the count's
// own wait, whatever the clock did).
bool en_espera(const ControlIntentos::Reloj& reloj, qint64 hasta, int fallos_antes, bool de_nombre)
{
    const qint64 limite = de_nombre ? ControlIntentos::demora_nombre_tras(fallos_antes) : ControlIntentos::demora_tras(fallos_antes);
    return std::min(hasta - reloj(), limite) > 0;
}

}  // namespace

ControlIntentos::Cuentas ControlIntentos::sumo_en_base(const QString& clave, int n, bool& espera)
{
    DBConn& db = *m_base;
    const QString t = tabla_intentos();
    const QString sumo = QStringLiteral("update %1 set fallos=coalesce(fallos,0)+? where usuario=? and estacion=? "
                                        "returning fallos, hasta")
                             .arg(t);
    espera = false;
    Cuentas c;
    Transaccion tx(db);
    for (const bool de_nombre : {false, true}) {
        const QString est = de_nombre ? todas() : clave_estacion();
        // The first failure of a name makes its row; of two workstations doing so at once, one
        // makes it and both count in it.
        auto filas = leo_ligado(db, sumo, {n, clave, est});
        if (filas.empty()) {
            ejecuto_ligado(db,
                           QStringLiteral("insert into %1 (usuario,estacion,fallos,hasta) values (?,?,0,0) "
                                          "on conflict (usuario, estacion) do nothing")
                               .arg(t),
                           {clave, est});
            filas = leo_ligado(db, sumo, {n, clave, est});
        }
        if (filas.empty())
            throw ErrorBase(QStringLiteral("no se pudo contar el intento de ingreso en ") + t);
        Cuenta& k = de_nombre ? c.nombre : c.estacion;
        k.fallos = filas.front().value(0).toInt();
        k.hasta = filas.front().value(1).toLongLong();
        espera = espera || en_espera(reloj, k.hasta, k.fallos - n, de_nombre);
    }
    // A try that is checked sets the wait after it, from the counts the database returned; a
    // refused one leaves the wait as it was.
    if (!espera) {
        const qint64 t0 = reloj();
        for (const bool de_nombre : {false, true}) {
            Cuenta& k = de_nombre ? c.nombre : c.estacion;
            k.hasta = t0 + (de_nombre ? demora_nombre_tras(k.fallos) : demora_tras(k.fallos));
            ejecuto_ligado(db, QStringLiteral("update %1 set hasta=? where usuario=? and estacion=?").arg(t),
                           {k.hasta, clave, de_nombre ? todas() : clave_estacion()});
        }
    }
    tx.commit();
    return c;
}

bool ControlIntentos::admito_intento(const QString& usuario)
{
    if (!nombre_admisible(usuario))
        return false;
    const QString clave = clave_de(usuario);
    bool espera = false;
    Cuentas c;
    bool contado = false;
    if (m_base) {
        const int n = 1 + m_pendientes.value(clave);
        try {
            c = con_reconexion(*m_base, [&] { return sumo_en_base(clave, n, espera); });
            m_pendientes.remove(clave);
            contado = true;
        } catch (const ErrorBase& e) {
            qCWarning(lcGeneral).noquote() << "Seguridad: el intento de ingreso se cuenta en memoria hasta que la base de "
                                              "seguridad responda:"
                                           << e.texto();
        }
    }
    if (!contado) {
        c = cuentas_en_memoria(clave);
        espera = en_espera(reloj, c.estacion.hasta, c.estacion.fallos, false)
                 || en_espera(reloj, c.nombre.hasta, c.nombre.fallos, true);
        ++c.estacion.fallos;
        ++c.nombre.fallos;
        if (!espera) {
            c.estacion.hasta = reloj() + demora_tras(c.estacion.fallos);
            c.nombre.hasta = reloj() + demora_nombre_tras(c.nombre.fallos);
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
                                                     "en todas las estaciones: %3; espera antes del próximo intento: %4 s)")
                                          .arg(usuario)
                                          .arg(c.estacion.fallos)
                                          .arg(c.nombre.fallos)
                                          .arg(double(std::max(demora_tras(c.estacion.fallos),
                                                               demora_nombre_tras(c.nombre.fallos)))
                                               / 1000.0);
}

void ControlIntentos::exito(const QString& usuario)
{
    if (!nombre_admisible(usuario))
        return;
    const QString clave = clave_de(usuario);
    m_cuentas.remove(clave + QLatin1Char('\n') + clave_estacion());
    m_cuentas.remove(clave + QLatin1Char('\n') + todas());
    m_pendientes.remove(clave);
    if (!m_base)
        return;
    try {
        con_reconexion(*m_base, [&] {
            return ejecuto_ligado(*m_base, QStringLiteral("delete from %1 where usuario=? and estacion in (?,?)").arg(tabla_intentos()),
                                  {clave, clave_estacion(), todas()});
        });
    } catch (const ErrorBase& e) {
        qCWarning(lcGeneral).noquote() << "Seguridad: no se pudo reiniciar la cuenta de intentos de ingreso:" << e.texto();
    }
}

}  // namespace dravolt
