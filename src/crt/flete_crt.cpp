/*
 * Does the arithmetic of the freight split on plain numbers, apart from controls and database.
 * reparto_flete goes from percentages to amounts and recalculo_porcentajes from fixed amounts back
 * to percentages, both answering with an error text that is empty on success. Sums are compared as
 * whole hundredths, so that binary fractions do not decide the result.
 */
#include "crt/flete_crt.h"

#include <QRegularExpression>

#include <cmath>

namespace dravolt {

namespace {

double redondeo(double v, int decimales)
{
    const double f = std::pow(10.0, decimales);
    return std::round(v * f) / f;
}

}  // namespace

bool porcentajes_suman_cien(const TramosFlete& t)
{
    // 33.33 + 33.33 + 33.34 makes 10000 and passes; three times 33.33 makes 9999 and does not.
    return std::llround((t.porcentaje[0] + t.porcentaje[1] + t.porcentaje[2]) * 100.0) == 10000;
}

bool tramos_suman_flete(double flete, double suma_tramos)
{
    return std::llround(flete * 100.0) == std::llround(suma_tramos * 100.0);
}

QString reparto_flete(double flete, TramosFlete& t)
{
    if (flete <= 0)
        return QStringLiteral("Debe ingresar el flete");
    if (!porcentajes_suman_cien(t))
        return QStringLiteral("Los porcentajes deben sumar 100");
    if (t.fijo[kCruce])
        return QStringLiteral("Monto de Flete en cruce esta fijado. No se puede recalcular");
    if (t.fijo[kNacional])
        return QStringLiteral("Monto de Flete Nacional esta fijado. No se puede recalcular");
    if (t.fijo[kInternacional])
        return QStringLiteral("Monto de Flete Internacional esta fijado. No se puede recalcular");
    // The amounts are not rounded here: 50.55 at 33.33 % gives about 16.8483.
    for (int i = 0; i < 3; ++i)
        t.importe[i] = flete * t.porcentaje[i] / 100.0;
    return QString();
}

QString recalculo_porcentajes(double flete, TramosFlete& t)
{
    if (!t.fijo[0] && !t.fijo[1] && !t.fijo[2])
        return QStringLiteral("Debe fijar alguno de los valores");
    if (flete <= 0)
        return QStringLiteral("Debe ingresar el flete");
    static const char* const sin_valor[3] = {"Debe declarar valor de Cruce", "Debe declarar valor tramo Nacional",
                                             "Debe declarar valor tramo Internacional"};
    TramosFlete r = t;      // nothing changes unless the whole calculation is done
    double fijado = 0;
    for (int i = 0; i < 3; ++i) {
        if (!r.fijo[i])
            continue;
        if (r.importe[i] <= 0)
            return QString::fromLatin1(sin_valor[i]);
        // Rounded as the percentage edit shows it, since the remainder is shared after that text.
        r.porcentaje[i] = redondeo(r.importe[i] / flete * 100.0, 2);
        fijado += r.importe[i];
    }
    // Rounded to cents so that a trace left by the binary subtraction counts as zero in the tests
    // below.
    const double resto = redondeo(flete - fijado, 2);
    if (resto < 0)
        return QStringLiteral("El Monto fijado es mayor que el valor total del flete");
    if (resto == 0) {
        t = r;
        return QString();
    }
    double p = 0;
    double q = 0;
    for (int i = 0; i < 3; ++i)
        (r.fijo[i] ? p : q) += r.porcentaje[i];
    // A leg without percentage cannot receive a share of what is left.
    if (q <= 0)
        return QStringLiteral("Debe indicar porcentajes para los tramos no fijados");
    // With a freight of 1000 and one leg fixed at 250, p is 25; the others at 30 and 20 give q =
    // 50 and a factor of 1.5, so they end at 45 % (450) and 30 % (300).
    const double factor = (100.0 - p) / q;
    for (int i = 0; i < 3; ++i) {
        if (r.fijo[i])
            continue;
        // The amount comes first, while the percentage is still the old one; the other way round
        // the factor would count twice.
        r.importe[i] = r.porcentaje[i] * factor * flete / 100.0;
        r.porcentaje[i] = r.porcentaje[i] * factor;
    }
    t = r;
    return QString();
}

QString texto_fijo(double valor, int ancho, int decimales)
{
    // The width is a minimum: a longer number is not cut.
    return QStringLiteral("%1").arg(valor, ancho, 'f', decimales, QLatin1Char(' '));
}

double numero_inicial(const QString& texto)
{
    // "12.5 kg" gives 12.5, but a comma ends the number, so "12,5" gives 12.
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const auto m = re.match(texto);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);
    // An exponent out of range, as in 1e999, answers 0 and not infinity.
    return ok && std::isfinite(v) ? v : 0;
}

int entero_inicial(const QString& texto)
{
    // Nine digits at most, so that toInt cannot overflow.
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?\\d{1,9})"));
    const auto m = re.match(texto);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

}  // namespace dravolt
