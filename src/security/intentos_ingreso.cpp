#include "security/intentos_ingreso.h"

#include "common/bitacora.h"

#include <QElapsedTimer>

#include <algorithm>

namespace dravolt {

namespace {

constexpr int FALLOS_SIN_DEMORA = 2;
constexpr qint64 PRIMERA_DEMORA_MS = 1000;
constexpr qint64 DEMORA_MAXIMA_MS = 30000;

qint64 reloj_estable()
{
    static QElapsedTimer t = [] {
        QElapsedTimer x;
        x.start();
        return x;
    }();
    return t.elapsed();
}

}  // namespace

ControlIntentos::ControlIntentos() : reloj(reloj_estable) {}

qint64 ControlIntentos::demora_tras(int fallos)
{
    if (fallos <= FALLOS_SIN_DEMORA)
        return 0;
    qint64 d = PRIMERA_DEMORA_MS;
    for (int i = FALLOS_SIN_DEMORA + 1; i < fallos && d < DEMORA_MAXIMA_MS; ++i)
        d *= 2;
    return std::min(d, DEMORA_MAXIMA_MS);
}

// User names are compared as the people who type them read them.
QString ControlIntentos::clave_de(const QString& usuario)
{
    return usuario.trimmed().toCaseFolded();
}

qint64 ControlIntentos::espera_pendiente(const QString& usuario) const
{
    const auto i = m_cuentas.constFind(clave_de(usuario));
    if (i == m_cuentas.constEnd())
        return 0;
    return std::max<qint64>(0, i->hasta - reloj());
}

int ControlIntentos::fallos(const QString& usuario) const
{
    return m_cuentas.value(clave_de(usuario)).fallos;
}

void ControlIntentos::fallo(const QString& usuario)
{
    Cuenta& c = m_cuentas[clave_de(usuario)];
    ++c.fallos;
    const qint64 demora = demora_tras(c.fallos);
    c.hasta = reloj() + demora;
    qCWarning(lcGeneral).noquote() << QStringLiteral("Seguridad: ingreso fallido del usuario \"%1\" (fallos seguidos: %2; "
                                                     "espera antes del próximo intento: %3 s)")
                                          .arg(usuario)
                                          .arg(c.fallos)
                                          .arg(double(demora) / 1000.0);
}

void ControlIntentos::exito(const QString& usuario)
{
    m_cuentas.remove(clave_de(usuario));
}

}  // namespace dravolt
