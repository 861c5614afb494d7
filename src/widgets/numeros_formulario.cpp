#include "widgets/numeros_formulario.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace dravolt {

namespace {

// 10^0 to 10^9, each exact in a double.
constexpr double kPotenciasDiez[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// Half of the last decimal shown: a value nearer zero than this is shown as zero.
double media_unidad(int decimales)
{
    constexpr double kDecimas[] = {1e0, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9};
    if (decimales >= 0 && decimales <= 9)
        return 0.5 * kDecimas[decimales];
    return 0.5 * std::pow(10.0, -decimales);
}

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
    if (std::fabs(valor) < media_unidad(decimales))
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

NotacionNumeros::NotacionNumeros(const QLocale& locale) : m_locale(locale)
{
    // The last locale's notation is kept (per thread): a form fills its lists with one.
    // Its signs are asked again, for a system locale whose settings changed meanwhile.
    thread_local std::optional<NotacionNumeros> ultima;
    if (ultima && ultima->m_locale == locale && ultima->m_locale.numberOptions() == locale.numberOptions()
        && ultima->m_decimal == locale.decimalPoint() && ultima->m_grupo == locale.groupSeparator()
        && ultima->m_menos == locale.negativeSign() && locale.zeroDigit() == ultima->m_locale.zeroDigit()) {
        *this = *ultima;
        return;
    }
    tomo_notacion(locale);
    ultima = *this;
}

void NotacionNumeros::tomo_notacion(const QLocale& locale)
{
    m_decimal = locale.decimalPoint();
    m_grupo = locale.groupSeparator();
    m_menos = locale.negativeSign();
    if (locale.zeroDigit() != QLatin1String("0") || m_decimal.isEmpty())
        return;
    // The groups as the locale marks them in a long number, and how long a number must be for
    // them to be marked.
    const QString largo = locale.toString(1234567890123.0, 'f', 0);
    m_agrupa = !m_grupo.isEmpty() && largo.contains(m_grupo);
    if (m_agrupa) {
        const QStringList grupos = largo.split(m_grupo);
        if (grupos.size() < 3)
            return;
        m_primero = static_cast<int>(grupos.at(grupos.size() - 1).size());
        m_siguientes = static_cast<int>(grupos.at(grupos.size() - 2).size());
        if (m_primero <= 0 || m_siguientes <= 0)
            return;
        m_minimo = 0;
        for (int n = 1; n <= 4 && m_minimo == 0; ++n)
            if (locale.toString(std::pow(10.0, m_primero + n - 1), 'f', 0).contains(m_grupo))
                m_minimo = n;
        if (m_minimo == 0)
            return;
    }
    // Taken only when it writes these as the locale does.
    m_propia = true;
    for (const double v : {0.0, -0.0, 1.0, -1.0, 0.5, 0.125, -0.125, 2.5, 0.0625, 0.015, -0.0004, 12.0, 123.456, 1234.5, -12345.678,
                           123456.0, 1234567.891, 12345678.9, 123456789.125, 98765432109.87})
        for (const int d : {0, 2, 3})
            m_propia = m_propia && fijo_propio(v, d) == locale.toString(v, 'f', d);
}

std::optional<QString> NotacionNumeros::fijo_propio(double valor, int decimales) const
{
    if (!std::isfinite(valor) || decimales < 0 || decimales > 9 || std::fabs(valor) >= 1e15)
        return std::nullopt;
    const double a = std::fabs(valor);
    char cifras[64];
    qsizetype largo = 0;
    qsizetype enteras = 0;
    // The digits of a whole number r, at least decimales + 1 of them (zeros before), as the
    // value r / 10^decimales is written.
    const auto cifras_de = [&](unsigned __int128 r) {
        char inversas[48];
        int n = 0;
        // Divided in 64 bits once the number fits there: a 128-bit division costs far more.
        while (r > std::numeric_limits<quint64>::max()) {
            inversas[n++] = static_cast<char>('0' + static_cast<int>(r % 10));
            r /= 10;
        }
        quint64 c = static_cast<quint64>(r);
        do {
            inversas[n++] = static_cast<char>('0' + static_cast<int>(c % 10));
            c /= 10;
        } while (c > 0);
        while (n < decimales + 1)
            inversas[n++] = '0';
        for (int i = n - 1; i >= 0; --i)
            cifras[largo++] = inversas[i];
        enteras = n - decimales;
    };
    // A value exactly halfway between two of its roundings is rounded away from zero, as Qt
    // rounds it (to_chars would round it to even): a * 2^(d+1) is then an odd whole number m,
    // and the rounding is (m * 5^d + 1) / 2. (The product by a power of two is exact.)
    const double t = a * static_cast<double>(2ull << decimales);
    // A value with no more decimals than those shown (most amounts: 500, 12.5, 1234.56) is
    // a * 10^d exactly, a whole number: its digits are those of that number, with no rounding
    // to do. The product is exact when fma finds nothing left over.
    const double escala = kPotenciasDiez[decimales];
    const double escalado = a * escala;
    if (t < 9007199254740992.0 && t == std::floor(t) && (static_cast<quint64>(t) & 1u) == 1u) {
        unsigned __int128 r = static_cast<unsigned __int128>(static_cast<quint64>(t));
        for (int i = 0; i < decimales; ++i)
            r *= 5;
        cifras_de((r + 1) / 2);
    } else if (escalado < 9007199254740992.0 && escalado == std::floor(escalado) && std::fma(a, escala, -escalado) == 0.0) {
        cifras_de(static_cast<quint64>(escalado));
    } else {
        const auto [fin, error] = std::to_chars(cifras, cifras + sizeof cifras, a, std::chars_format::fixed, decimales);
        if (error != std::errc())
            return std::nullopt;
        largo = fin - cifras;
        enteras = decimales > 0 ? largo - decimales - 1 : largo;
    }
    // The text is laid out in one buffer and made a string once: appending sign by sign to a
    // string costs more than the digits' own conversion, and a list writes hundreds of them.
    const qsizetype signos = m_menos.size() + m_decimal.size() + (m_agrupa ? enteras * m_grupo.size() : 0);
    QVarLengthArray<char16_t, 96> r(largo + signos);
    char16_t* p = r.data();
    const auto pongo = [&p](const QString& t) {
        std::copy(t.utf16(), t.utf16() + t.size(), p);
        p += t.size();
    };
    if (valor < 0)
        pongo(m_menos);
    for (qsizetype i = 0; i < enteras; ++i) {
        *p++ = static_cast<char16_t>(cifras[i]);
        const qsizetype resto = enteras - i - 1;   // digits after this one
        if (m_agrupa && resto > 0 && enteras - m_minimo >= m_primero && resto >= m_primero
            && (resto - m_primero) % m_siguientes == 0 && i + 1 >= m_minimo)
            pongo(m_grupo);
    }
    if (decimales > 0) {
        pongo(m_decimal);
        for (qsizetype i = largo - decimales; i < largo; ++i)
            *p++ = static_cast<char16_t>(cifras[i]);
    }
    return QString(reinterpret_cast<const QChar*>(r.data()), p - r.data());
}

QString NotacionNumeros::fijo(double valor, int decimales) const
{
    if (m_propia)
        if (auto r = fijo_propio(valor, decimales))
            return *std::move(r);
    return m_locale.toString(valor, 'f', decimales);
}

QString NotacionNumeros::numero(double valor, int decimales) const
{
    if (!std::isfinite(valor))
        valor = 0.0;
    if (std::fabs(valor) < media_unidad(decimales))
        return fijo(0.0, decimales);
    return fijo(valor, decimales);
}

QString NotacionNumeros::cantidad(double valor, int decimales) const
{
    QString texto = numero(valor, decimales);
    if (decimales <= 0)
        return texto;
    const qsizetype punto = texto.lastIndexOf(m_decimal);
    if (punto < 0)
        return texto;
    qsizetype fin = texto.size();
    while (fin > punto + m_decimal.size() && texto.at(fin - 1) == QLatin1Char('0'))
        --fin;
    if (fin == punto + m_decimal.size())
        fin = punto;
    texto.truncate(fin);   // the text is this call's own: cut where it is, not copied
    return texto;
}

}  // namespace dravolt
