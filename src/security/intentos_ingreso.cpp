#include "security/intentos_ingreso.h"

#include "app/actualizaciones/actualizaciones_sql.h"
#include "common/bitacora.h"
#include "common/dbobj.h"
#include "common/errores.h"
#include "common/reloj.h"
#include "common/transaccion.h"
#include "common/vtxquery.h"
#include "security/consultas_seguridad.h"

#include <algorithm>

namespace dravolt {

namespace {

constexpr int FALLOS_SIN_DEMORA = 2;
constexpr qint64 PRIMERA_DEMORA_MS = 1000;
constexpr qint64 DEMORA_MAXIMA_MS = 30000;

qint64 reloj_programa()
{
    return ahora().toMSecsSinceEpoch();
}

}  // namespace

void creo_tabla_intentos(TVtxQuery& c)
{
    const QString tabla = QString::fromLatin1(TABLA_INTENTOS);
    pasos::creo_tabla(c, tabla,
                      {QStringLiteral("create table %1 (usuario varchar(%2), fallos integer, hasta bigint)")
                           .arg(tabla)
                           .arg(ANCHO_USUARIO_INTENTOS)});
    pasos::creo_indice(c, QStringLiteral("create index SEG_INTENTOSX01 on %1 (usuario)").arg(tabla),
                       QStringLiteral("SEG_INTENTOSX01"), tabla, {QStringLiteral("usuario")}, false);
}

ControlIntentos::ControlIntentos() : reloj(reloj_programa) {}

qint64 ControlIntentos::demora_tras(int fallos)
{
    if (fallos <= FALLOS_SIN_DEMORA)
        return 0;
    qint64 d = PRIMERA_DEMORA_MS;
    for (int i = FALLOS_SIN_DEMORA + 1; i < fallos && d < DEMORA_MAXIMA_MS; ++i)
        d *= 2;
    return std::min(d, DEMORA_MAXIMA_MS);
}

bool ControlIntentos::nombre_admisible(const QString& usuario)
{
    return std::none_of(usuario.cbegin(), usuario.cend(),
                        [](QChar c) { return c.category() == QChar::Other_Control; });
}

void ControlIntentos::uso_base(DBConn* base)
{
    m_base = nullptr;
    if (!base)
        return;
    try {
        if (!pasos::existe_tabla(*base, QString::fromLatin1(TABLA_INTENTOS))) {
            TVtxQuery c(*base);
            creo_tabla_intentos(c);
        }
        if (pasos::existe_tabla(*base, QString::fromLatin1(TABLA_INTENTOS)))
            m_base = base;
    } catch (const ErrorBase& e) {
        qCWarning(lcGeneral).noquote() << "Seguridad: los intentos de ingreso se cuentan sólo en memoria:" << e.texto();
    }
    if (!m_base)
        qCWarning(lcGeneral).noquote() << "Seguridad: no está la tabla" << TABLA_INTENTOS
                                       << "; los intentos de ingreso se cuentan sólo en memoria";
}

// User names are compared as the people who type them read them.
QString ControlIntentos::clave_de(const QString& usuario)
{
    return usuario.trimmed().toCaseFolded().left(ANCHO_USUARIO_INTENTOS);
}

// What memory holds, or the database when it says more (another run or workstation failed since).
ControlIntentos::Cuenta ControlIntentos::cuenta(const QString& clave) const
{
    Cuenta c = m_cuentas.value(clave);
    if (!m_base)
        return c;
    try {
        for (const QSqlRecord& r : leo_ligado(*m_base,
                                              QStringLiteral("select fallos, hasta from %1 where usuario=?")
                                                  .arg(QLatin1String(TABLA_INTENTOS)),
                                              {clave})) {
            c.fallos = std::max(c.fallos, r.value(0).toInt());
            c.hasta = std::max(c.hasta, r.value(1).toLongLong());
        }
    } catch (const ErrorBase& e) {
        qCWarning(lcGeneral).noquote() << "Seguridad: no se pudieron leer los intentos de ingreso:" << e.texto();
    }
    return c;
}

qint64 ControlIntentos::espera_pendiente(const QString& usuario) const
{
    if (!nombre_admisible(usuario))
        return 0;
    const Cuenta c = cuenta(clave_de(usuario));
    return std::clamp<qint64>(c.hasta - reloj(), 0, demora_tras(c.fallos));
}

int ControlIntentos::fallos(const QString& usuario) const
{
    if (!nombre_admisible(usuario))
        return 0;
    return cuenta(clave_de(usuario)).fallos;
}

void ControlIntentos::fallo(const QString& usuario)
{
    if (!nombre_admisible(usuario))
        return;
    const QString clave = clave_de(usuario);
    Cuenta c = cuenta(clave);
    ++c.fallos;
    const qint64 demora = demora_tras(c.fallos);
    c.hasta = reloj() + demora;
    m_cuentas.insert(clave, c);
    if (m_base) {
        try {
            Transaccion tx(*m_base);
            const QString tabla = QString::fromLatin1(TABLA_INTENTOS);
            if (ejecuto_ligado(*m_base, QStringLiteral("update %1 set fallos=?, hasta=? where usuario=?").arg(tabla),
                               {c.fallos, c.hasta, clave})
                == 0)
                ejecuto_ligado(*m_base, QStringLiteral("insert into %1 (usuario,fallos,hasta) values (?,?,?)").arg(tabla),
                               {clave, c.fallos, c.hasta});
            tx.commit();
        } catch (const ErrorBase& e) {
            qCWarning(lcGeneral).noquote() << "Seguridad: no se pudo guardar el intento de ingreso fallido:" << e.texto();
        }
    }
    qCWarning(lcGeneral).noquote() << QStringLiteral("Seguridad: ingreso fallido del usuario \"%1\" (fallos seguidos: %2; "
                                                     "espera antes del próximo intento: %3 s)")
                                          .arg(usuario)
                                          .arg(c.fallos)
                                          .arg(double(demora) / 1000.0);
}

void ControlIntentos::exito(const QString& usuario)
{
    if (!nombre_admisible(usuario))
        return;
    const QString clave = clave_de(usuario);
    m_cuentas.remove(clave);
    if (!m_base)
        return;
    try {
        ejecuto_ligado(*m_base, QStringLiteral("delete from %1 where usuario=?").arg(QLatin1String(TABLA_INTENTOS)), {clave});
    } catch (const ErrorBase& e) {
        qCWarning(lcGeneral).noquote() << "Seguridad: no se pudo reiniciar la cuenta de intentos de ingreso:" << e.texto();
    }
}

}  // namespace dravolt
