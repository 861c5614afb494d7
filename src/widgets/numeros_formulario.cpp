#include "widgets/numeros_formulario.h"

#include <cmath>

namespace dravolt {

namespace {

bool solo_digitos(const QString& s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The first group of a number written with thousands separators: one to three digits, not a
// leading zero ("0.500" is not a group of thousands).
bool primer_grupo(const QString& s)
{
    return !s.isEmpty() && s.size() <= 3 && solo_digitos(s) && s.front() != QLatin1Char('0');
}

// A whole part written with thousands separators ("1.234.567"): its digits, or nothing when the
// groups are not of three digits.
std::optional<QString> sin_grupos(const QString& s, QChar separador)
{
    const QStringList grupos = s.split(separador);
    if (!primer_grupo(grupos.front()))
        return std::nullopt;
    for (qsizetype i = 1; i < grupos.size(); ++i)
        if (grupos[i].size() != 3 || !solo_digitos(grupos[i]))
            return std::nullopt;
    return grupos.join(QString());
}

// The typed text as digits and one decimal point, or nothing when it is not one number.
std::optional<QString> normalizo(QString t, const QLocale& locale, bool* negativo)
{
    *negativo = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QChar(0x2212)) || t.startsWith(locale.negativeSign())) {
        *negativo = true;
        t.remove(0, t.startsWith(locale.negativeSign()) ? locale.negativeSign().size() : 1);
    } else if (t.startsWith(QLatin1Char('+')) || t.startsWith(locale.positiveSign())) {
        t.remove(0, t.startsWith(locale.positiveSign()) ? locale.positiveSign().size() : 1);
    }

    // The locale's decimal mark is a point or a comma; the other of the two is its thousands
    // separator. A locale whose thousands separator is a blank (fr, es_ES for five digits and
    // more...) has its blanks read as that other sign.
    const QString marca = locale.decimalPoint();
    const QChar decimal = marca == QLatin1String(",") ? QLatin1Char(',') : QLatin1Char('.');
    const QChar otro = decimal == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    const QString grupo = locale.groupSeparator();
    if (grupo.size() == 1 && grupo.front().isSpace()) {
        for (QChar& c : t)
            if (c.isSpace())
                c = otro;
    }

    if (t.isEmpty())
        return std::nullopt;
    for (const QChar c : t)
        if (c != decimal && c != otro && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return std::nullopt;

    QString entero;
    QString fraccion;
    const qsizetype decimales = t.count(decimal);
    const qsizetype otros = t.count(otro);
    if (decimales > 1)
        return std::nullopt;
    if (decimales == 1) {
        const qsizetype p = t.indexOf(decimal);
        entero = t.left(p);
        fraccion = t.mid(p + 1);
        if (!solo_digitos(fraccion))
            return std::nullopt;
        if (entero.contains(otro)) {
            const auto digitos = sin_grupos(entero, otro);
            if (!digitos)
                return std::nullopt;
            entero = *digitos;
        }
    } else if (otros == 0) {
        entero = t;
    } else if (otros == 1) {
        // "25.000" is twenty-five thousand; "25.5", "25.50", "0.500" and "1234.567" keep the
        // point as the decimal point, since that is what people mean when they type them.
        const qsizetype p = t.indexOf(otro);
        const QString antes = t.left(p);
        const QString despues = t.mid(p + 1);
        if (despues.size() == 3 && primer_grupo(antes)) {
            entero = antes + despues;
        } else {
            entero = antes;
            fraccion = despues;
        }
    } else {
        const auto digitos = sin_grupos(t, otro);
        if (!digitos)
            return std::nullopt;
        entero = *digitos;
    }
    if (entero.isEmpty() && fraccion.isEmpty())
        return std::nullopt;
    if (entero.isEmpty())
        entero = QStringLiteral("0");
    return fraccion.isEmpty() ? entero : entero + QLatin1Char('.') + fraccion;
}

std::optional<double> leo_sin_limites(const QString& texto, const QLocale& locale)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return 0.0;
    bool negativo = false;
    const auto normal = normalizo(t, locale, &negativo);
    if (!normal)
        return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(*normal, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    if (v == 0.0)
        return 0.0;  // never "-0"
    return negativo ? -v : v;
}

}  // namespace

QLocale notacion_programa(const QLocale& sistema)
{
    if (sistema.language() == QLocale::C)
        return QLocale(QLocale::Spanish, QLocale::Uruguay);
    return sistema;
}

void fijo_notacion_programa()
{
    QLocale::setDefault(notacion_programa());
}

std::optional<double> leo_numero_formulario(const QString& texto, const LimitesNumero& limites, const QLocale& locale)
{
    const auto v = leo_sin_limites(texto, locale);
    if (!v || *v < limites.minimo || *v > limites.maximo)
        return std::nullopt;
    return v;
}

std::optional<qint64> leo_entero_formulario(const QString& texto, qint64 minimo, qint64 maximo, const QLocale& locale)
{
    // Whole numbers up to 2^53 are exact in a double; no field of the program keeps more.
    constexpr double kExacto = 9007199254740992.0;
    const auto v = leo_sin_limites(texto, locale);
    if (!v || std::floor(*v) != *v || std::fabs(*v) > kExacto)
        return std::nullopt;
    const auto n = static_cast<qint64>(*v);
    if (n < minimo || n > maximo)
        return std::nullopt;
    return n;
}

QString muestro_numero_formulario(double valor, int decimales, const QLocale& locale)
{
    if (!std::isfinite(valor))
        valor = 0.0;
    QString texto = locale.toString(valor, 'f', decimales);
    // A value that rounds to zero is shown without its sign ("-0,000" reads as a negative).
    if (std::fabs(valor) < 0.5 * std::pow(10.0, -decimales))
        texto = locale.toString(0.0, 'f', decimales);
    return texto;
}

QString muestro_cantidad_formulario(double valor, int decimales, const QLocale& locale)
{
    QString texto = muestro_numero_formulario(valor, decimales, locale);
    if (decimales <= 0)
        return texto;
    const QString coma = locale.decimalPoint();
    const qsizetype punto = texto.lastIndexOf(coma);
    if (punto < 0)
        return texto;
    qsizetype fin = texto.size();
    while (fin > punto + coma.size() && texto.at(fin - 1) == QLatin1Char('0'))
        --fin;
    if (fin == punto + coma.size())
        fin = punto;                // a whole count: no decimal sign either
    return texto.left(fin);
}

}  // namespace dravolt
