// The numbers of funciones.h: masks, amounts in words, the container check digit.
#include "base/funciones.h"

#include "base/funciones_caracteres.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace dravolt {

using caracteres::es_digito;
using caracteres::es_mayuscula;

namespace {

// The digits of |valor| rounded to `decimales` decimals (halves away from zero), read from its 15
// significant digits: the whole part without leading zeros and exactly `decimales` decimals.
struct Digitos {
    QString entero;
    QString fraccion;
    bool cero() const
    {
        if (!entero.isEmpty())
            return false;
        for (const QChar c : fraccion)
            if (c != QLatin1Char('0'))
                return false;
        return true;
    }
};

// Rounds the digit string `ds`, whose first `p` digits are the whole part, to `decimales` decimals.
// Worked on one buffer of digits: the whole part and the decimals are cut from it once.
Digitos redondeo_digitos(const QString& ds, int p, int decimales)
{
    QVarLengthArray<char, 48> b;
    b.append('0');   // room for a carry
    for (; p < 0; ++p)
        b.append('0');
    for (const QChar c : ds)
        b.append(static_cast<char>(c.unicode()));
    ++p;
    const qsizetype guardo = p + decimales;
    while (b.size() < guardo + 1)
        b.append('0');
    const bool subo = b[guardo] >= '5';
    b.resize(guardo);
    if (subo) {
        for (qsizetype i = guardo - 1; i >= 0; --i) {
            if (b[i] == '9') {
                b[i] = '0';
            } else {
                ++b[i];
                break;
            }
        }
    }
    qsizetype inicio = 0;   // the whole part without leading zeros
    while (inicio < p && b[inicio] == '0')
        ++inicio;
    Digitos d;
    d.entero = QString::fromLatin1(b.data() + inicio, p - inicio);
    d.fraccion = QString::fromLatin1(b.data() + p, guardo - p);
    return d;
}

// The 15 significant digits of |valor| (its exact value rounded to 15 digits) and the power of ten
// of the first one. The shortest digits that read back as the same double come first: when they are
// 15 or fewer, they are its 15 digits padded with zeros (a normal double lies far closer to them
// than half a unit of the 15th digit, so no other 15 digits are nearer and there is no tie to
// round). Longer ones are rounded from the exact value by Qt's scientific text.
void digitos_significativos(double valor, QString& ds, int& exponente)
{
    const double absoluto = std::fabs(valor);
    char texto[40];
    const auto [fin, error] = std::to_chars(texto, texto + sizeof texto, absoluto, std::chars_format::scientific);
    // Below the normal range a double holds fewer digits than 15 and its shortest text may stand
    // far from its exact value.
    if (error == std::errc() && absoluto >= std::numeric_limits<double>::min()) {
        // d[.ddd]e±x
        char digitos[15];
        int n = 0;
        const char* p = texto;
        for (; p < fin && *p != 'e' && n <= 15; ++p) {
            if (*p == '.')
                continue;
            if (n == 15)
                n = 16;     // more than 15: rounded below
            else
                digitos[n++] = *p;
        }
        if (n <= 15 && p < fin) {
            std::fill(digitos + n, digitos + 15, '0');
            int e = 0;
            std::from_chars(p + (p[1] == '+' ? 2 : 1), fin, e);
            ds = QString::fromLatin1(digitos, 15);
            exponente = e;
            return;
        }
    }
    const QString e = QString::number(absoluto, 'e', 14);   // d.ddddddddddddddde±x
    const qsizetype k = e.indexOf(QLatin1Char('e'));
    ds = e.left(1) + e.mid(2, k - 2);
    exponente = e.mid(k + 1).toInt();
}

Digitos redondeo(double valor, int decimales)
{
    if (valor == 0.0)
        return Digitos{QString(), QString(decimales, QLatin1Char('0'))};
    QString ds;
    int exponente = 0;
    digitos_significativos(valor, ds, exponente);
    return redondeo_digitos(ds, exponente + 1, decimales);
}

// The general form of a number: up to 15 significant digits, exponent from 1E15 up or below 1E-4.
QString formato_general(double valor)
{
    if (std::isnan(valor))
        return QStringLiteral("NAN");
    if (std::isinf(valor))
        return valor < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    QString s = QString::number(valor, 'g', 15);
    const qsizetype k = s.indexOf(QLatin1Char('e'));
    if (k >= 0) {
        // 1e+15 → 1E+15, 1.5e-05 → 1.5E-05
        s[k] = QLatin1Char('E');
    }
    return s;
}

// The sections of a number mask, split at ";" outside quotes.
QStringList secciones_mascara(const QString& mascara)
{
    // A mask without a ";" is one section, itself (the usual one: no copy made character by
    // character).
    if (!mascara.contains(QLatin1Char(';')))
        return QStringList{mascara};
    QStringList r;
    QString actual;
    QChar comilla;
    for (const QChar c : mascara) {
        if (!comilla.isNull()) {
            if (c == comilla)
                comilla = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            comilla = c;
        } else if (c == QLatin1Char(';')) {
            r << actual;
            actual.clear();
            continue;
        }
        actual += c;
    }
    r << actual;
    return r;
}

// What one section of a number mask asks for.
struct Seccion {
    int enteros = 0;            // digit places before the decimal point
    int enteros_minimos = 0;    // from the first "0" before the point
    int decimales = 0;          // digit places after the point
    int decimales_minimos = 0;  // up to the last "0" after the point
    bool miles = false;
    bool cientifico = false;
};

bool es_exponente(const QString& m, qsizetype i)
{
    return (m.at(i) == QLatin1Char('E') || m.at(i) == QLatin1Char('e')) && i + 1 < m.size()
        && (m.at(i + 1) == QLatin1Char('+') || m.at(i + 1) == QLatin1Char('-'));
}

Seccion leo_seccion(const QString& m)
{
    Seccion s;
    bool punto = false;
    int primer_cero = -1;
    for (qsizetype i = 0; i < m.size(); ++i) {
        const QChar c = m.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype fin = m.indexOf(c, i + 1);
            i = fin < 0 ? m.size() : fin;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!punto) {
                if (c == QLatin1Char('0') && primer_cero < 0)
                    primer_cero = s.enteros;
                ++s.enteros;
            } else {
                ++s.decimales;
                if (c == QLatin1Char('0'))
                    s.decimales_minimos = s.decimales;
            }
        } else if (c == QLatin1Char('.')) {
            punto = true;
        } else if (c == QLatin1Char(',')) {
            s.miles = true;
        } else if (es_exponente(m, i)) {
            s.cientifico = true;
            break;
        }
    }
    s.enteros_minimos = primer_cero < 0 ? 0 : s.enteros - primer_cero;
    return s;
}

// Writes the digits into the section's places, with its literal texts.
// The writing of one section: the number's whole and fractional digits laid into the section's
// places in the mask's order, the sign before the first digit written.
class EscrituraSeccion {
public:
    EscrituraSeccion(const Seccion& s, const Digitos& d, bool signo)
        : m_s(s), m_entero(d.entero), m_fraccion(d.fraccion), m_signo_puesto(!signo)
    {
        if (m_entero.size() < s.enteros_minimos)
            m_entero = QString(s.enteros_minimos - m_entero.size(), QLatin1Char('0')) + m_entero;
        while (m_fraccion.size() > s.decimales_minimos && m_fraccion.endsWith(QLatin1Char('0')))
            m_fraccion.chop(1);
    }

    // A digit place ("0" or "#") of the mask.
    void lugar_digito()
    {
        if (m_punto_escrito || m_lugar_entero >= m_s.enteros) {
            if (m_lugar_decimal < m_fraccion.size()) {
                pongo_signo();
                m_r += m_fraccion.at(m_lugar_decimal);
            }
            ++m_lugar_decimal;
        } else if (!m_entero_escrito) {
            escribo_exceso();
        } else {
            const qsizetype j = m_s.enteros - 1 - m_lugar_entero;
            if (j < m_entero.size()) {
                pongo_signo();
                pongo_digito(j);
            }
            ++m_lugar_entero;
        }
    }

    // The decimal point: written only when fractional digits follow.
    void punto()
    {
        if (m_punto_escrito)
            return;
        escribo_exceso();
        m_punto_escrito = true;
        if (!m_fraccion.isEmpty()) {
            pongo_signo();
            m_r += QLatin1Char('.');
        }
    }

    // The exponent whose marker ("E+", "e-"...) stands at position i of the mask, with as many
    // leading zeros as the mask's zeros after it (four at most); i is left on its last character.
    void exponente(const QString& m, qsizetype& i, int exponente)
    {
        escribo_exceso();
        m_r += m.at(i);
        const bool siempre = m.at(i + 1) == QLatin1Char('+');
        i += 2;
        int ceros = 0;
        while (i < m.size() && m.at(i) == QLatin1Char('0') && ceros < 4) {
            ++ceros;
            ++i;
        }
        --i;
        if (exponente < 0)
            m_r += QLatin1Char('-');
        else if (siempre)
            m_r += QLatin1Char('+');
        QString e = QString::number(std::abs(exponente));
        if (e.size() < ceros)
            e = QString(ceros - e.size(), QLatin1Char('0')) + e;
        m_r += e;
    }

    void literal(const QString& texto) { m_r += texto; }
    void literal(QChar c) { m_r += c; }

    // The text, once the whole mask was read: the whole part written even where the mask ended
    // before a digit place took it, the sign in front when no digit took it either.
    QString termino()
    {
        if (!m_entero_escrito && (m_s.enteros > 0 || m_s.decimales > 0))
            escribo_exceso();
        if (!m_signo_puesto)
            m_r.prepend(QLatin1Char('-'));
        return m_r;
    }

private:
    void pongo_signo()
    {
        if (!m_signo_puesto) {
            m_r += QLatin1Char('-');
            m_signo_puesto = true;
        }
    }
    void pongo_digito(qsizetype desde_derecha)
    {
        m_r += m_entero.at(m_entero.size() - 1 - desde_derecha);
        if (m_s.miles && desde_derecha > 0 && desde_derecha % 3 == 0)
            m_r += QLatin1Char(',');
    }
    // The whole part that has no place of its own goes into the first place (or before the point).
    void escribo_exceso()
    {
        if (m_entero_escrito)
            return;
        m_entero_escrito = true;
        const qsizetype propias = m_s.enteros > 0 ? m_s.enteros - 1 : 0;
        if (!m_entero.isEmpty())
            pongo_signo();
        for (qsizetype j = m_entero.size() - 1; j >= propias && j >= 0; --j)
            pongo_digito(j);
        if (m_s.enteros > 0)
            ++m_lugar_entero;
    }

    const Seccion& m_s;
    QString m_entero;
    QString m_fraccion;
    QString m_r;
    bool m_signo_puesto;
    bool m_entero_escrito = false;
    bool m_punto_escrito = false;
    int m_lugar_entero = 0;      // digit places before the point met so far
    int m_lugar_decimal = 0;
};

QString escribo_seccion(const QString& m, const Seccion& s, const Digitos& d, bool signo, int exponente)
{
    EscrituraSeccion e(s, d, signo);
    for (qsizetype i = 0; i < m.size(); ++i) {
        const QChar c = m.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype fin = m.indexOf(c, i + 1);
            e.literal(m.mid(i + 1, (fin < 0 ? m.size() : fin) - i - 1));
            i = fin < 0 ? m.size() : fin;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            e.lugar_digito();
        } else if (c == QLatin1Char('.')) {
            e.punto();
        } else if (c == QLatin1Char(',')) {
            // grouping is decided for the whole section
        } else if (s.cientifico && es_exponente(m, i)) {
            e.exponente(m, i, exponente);
        } else {
            e.literal(c);
        }
    }
    return e.termino();
}

QString formateo_seccion(const QString& m, const Seccion& s, double valor_absoluto, bool signo,
                         Digitos* salida = nullptr)
{
    if (!s.cientifico) {
        const Digitos d = redondeo(valor_absoluto, s.decimales);
        if (salida)
            *salida = d;
        return escribo_seccion(m, s, d, signo && !d.cero(), 0);
    }
    const int lugares = std::max(s.enteros, 1);
    int exponente = 0;
    Digitos d;
    if (valor_absoluto == 0.0) {
        d = redondeo(0.0, s.decimales);
    } else {
        QString ds;
        int e = 0;
        digitos_significativos(valor_absoluto, ds, e);
        exponente = e - (lugares - 1);
        d = redondeo_digitos(ds, lugares, s.decimales);
        if (d.entero.size() > lugares) {   // 9.999 rounded to 10.00: one place more to the left
            d.entero = QLatin1Char('1') + QString(lugares - 1, QLatin1Char('0'));
            ++exponente;
        }
    }
    if (salida)
        *salida = d;
    return escribo_seccion(m, s, d, signo && !d.cero(), exponente);
}

// A mask read once: its sections (up to the third; a fourth and later are never written) with
// what each asks for. Masks come from a handful of rule texts, written over and over.
struct MascaraLeida {
    QStringList secciones;
    Seccion lugares[3];
};

// What `leo(mascara)` gives, kept by mask in `leidas`: masks come from a handful of rule texts,
// written over and over. Bound to a few hundred masks: past it the masks read are forgotten and
// read again as they come.
template <typename T, typename Leo>
const T& leida_una_vez(QHash<QString, T>& leidas, const QString& mascara, Leo leo)
{
    constexpr qsizetype kMaxMascarasLeidas = 256;
    if (const auto it = leidas.constFind(mascara); it != leidas.cend())
        return *it;
    if (leidas.size() >= kMaxMascarasLeidas)
        leidas.clear();
    return *leidas.insert(mascara, leo(mascara));
}

const MascaraLeida& mascara_leida(const QString& mascara)
{
    thread_local QHash<QString, MascaraLeida> leidas;
    return leida_una_vez(leidas, mascara, [](const QString& m) {
        MascaraLeida l;
        l.secciones = secciones_mascara(m);
        for (qsizetype i = 0; i < std::min<qsizetype>(l.secciones.size(), 3); ++i)
            l.lugares[i] = leo_seccion(l.secciones.at(i));
        return l;
    });
}

}  // namespace

QString formateo_numero(const QString& mascara, double valor)
{
    if (!std::isfinite(valor) || std::fabs(valor) >= 1e18)
        return formato_general(valor);
    const MascaraLeida& leida = mascara_leida(mascara);
    const QStringList& secciones = leida.secciones;
    if (secciones.at(0).isEmpty())
        return formato_general(valor);
    const bool negativo = valor < 0;
    const double absoluto = std::fabs(valor);
    const bool seccion_negativa = negativo && secciones.size() >= 2 && !secciones.at(1).isEmpty();
    const int k = seccion_negativa ? 1 : 0;
    Digitos d;
    const QString r = formateo_seccion(secciones.at(k), leida.lugares[k], absoluto, negativo && !seccion_negativa, &d);
    // A number that is zero once rounded takes the zero section when there is one.
    if (d.cero() && secciones.size() >= 3 && !secciones.at(2).isEmpty())
        return formateo_seccion(secciones.at(2), leida.lugares[2], 0.0, false);
    return r;
}

QString doy_numero_3_decimales(double valor)
{
    return formateo_numero(QStringLiteral("0.000"), valor);
}

namespace {

QString cambio_puntos_y_comas(QString s)
{
    for (QChar& c : s) {
        if (c == QLatin1Char('.'))
            c = QLatin1Char(',');
        else if (c == QLatin1Char(','))
            c = QLatin1Char('.');
    }
    return s;
}

// A mask whose decimal separator is a comma (its last point or comma is a comma) is written
// with the two swapped: kept swapped, by the mask as given.
const QString* mascara_con_coma(const QString& mascara)
{
    struct Vista {
        bool coma_decimal = false;
        QString cambiada;
    };
    thread_local QHash<QString, Vista> vistas;
    const Vista& v = leida_una_vez(vistas, mascara, [](const QString& m) {
        const qsizetype k = std::max(m.lastIndexOf(QLatin1Char('.')), m.lastIndexOf(QLatin1Char(',')));
        Vista r;
        r.coma_decimal = k >= 0 && m.at(k) == QLatin1Char(',');
        if (r.coma_decimal)
            r.cambiada = cambio_puntos_y_comas(m);
        return r;
    });
    return v.coma_decimal ? &v.cambiada : nullptr;
}

}  // namespace

QString formateo_real(const QString& mascara, double valor)
{
    const QString* cambiada = mascara_con_coma(mascara);
    if (!cambiada)
        return recorto(formateo_numero(mascara, valor));
    return recorto(cambio_puntos_y_comas(formateo_numero(*cambiada, valor)));
}

namespace {

// The words of a group from 0 to 999, with their blanks exactly as printed. Before "mil" or
// "millones" a group ending in one says "un".
QString palabras_grupo(int g, bool antes_de_multiplo)
{
    static const char* const unidades[] = {"", "uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve"};
    static const char* const once[] = {"", "once ", "doce ", "trece ", "catorce ", "quince ", "dieciseis ",
                                       "diecisiete ", "dieciocho ", "diecinueve "};
    static const char* const decenas_y[] = {"", "", "veinti", "treinta y ", "cuarenta y ", "cincuenta y ",
                                            "sesenta y ", "setenta y ", "ochenta y ", "noventa y "};
    static const char* const decenas[] = {"", "diez", "veinte", "treinta", "cuarenta", "cincuenta",
                                          "sesenta", "setenta", "ochenta", "noventa"};
    static const char* const centenas[] = {"", "", "doscientos ", "trescientos ", "cuatrocientos ", "quinientos ",
                                           "seiscientos ", "setecientos ", "ochocientos ", "novecientos "};
    const int u = g % 10;
    const int d = (g / 10) % 10;
    const int c = (g / 100) % 10;
    QString w;
    if (u != 0) {
        if (d == 1) {
            w = QLatin1String(once[u]);
        } else {
            w = QLatin1String(decenas_y[d]) + QLatin1String(unidades[u]);
            if (u == 1 && antes_de_multiplo)
                w.chop(1);   // "veintiuno" → "veintiun", "ciento uno" → "ciento un"
        }
    } else {
        w = QLatin1String(decenas[d]);
    }
    if (c == 1)
        w.prepend(u != 0 || d != 0 ? QLatin1String("ciento ") : QLatin1String("cien "));
    else if (c > 1)
        w.prepend(QLatin1String(centenas[c]));
    return w;
}

}  // namespace

QString importe_en_letras(double importe)
{
    if (!std::isfinite(importe) || importe < 0)
        return QString();
    const Digitos d = redondeo(importe, 2);
    if (d.entero.size() > 9)
        return QString();
    const qint64 n = d.entero.isEmpty() ? 0 : d.entero.toLongLong();
    const int centavos = d.fraccion.toInt();

    QString w = palabras_grupo(int(n % 1000), false);
    const qint64 miles = n / 1000;
    if (miles != 0) {
        // One thousand reads "mil", also inside a million.
        if (miles % 1000 == 1) {
            w = QStringLiteral(" mil ") + w;
        } else {
            const QString g = palabras_grupo(int(miles % 1000), true);
            if (!g.isEmpty())
                w = g + QStringLiteral(" mil ") + w;
        }
    }
    const qint64 millones = n / 1000000;
    if (millones != 0) {
        if (millones == 1) {
            w = QStringLiteral(" un millon ") + w;
        } else {
            const QString g = palabras_grupo(int(millones % 1000), true);
            if (!g.isEmpty())
                w = g + QStringLiteral(" millones ") + w;
        }
    }
    return w + QStringLiteral(" con ") + QString::number(centavos) + QStringLiteral("/100");
}

int doy_entero_booleano(bool valor)
{
    return valor ? 1 : 0;
}

int doy_valor_letra_contenedor(const QString& letra)
{
    if (letra.size() != 1 || !es_mayuscula(letra.at(0)))
        return 0;
    int v = 10;
    for (char16_t c = u'A'; c < letra.at(0).unicode(); ++c) {
        ++v;
        if (v % 11 == 0)
            ++v;
    }
    return v;
}

int digito_control_contenedor(const QString& letras, const QString& digitos)
{
    int suma = 0;
    int peso = 1;
    for (int i = 0; i < 4; ++i, peso *= 2)
        suma += doy_valor_letra_contenedor(letras.mid(i, 1)) * peso;
    for (int i = 0; i < 6; ++i, peso *= 2) {
        const QChar c = i < digitos.size() ? digitos.at(i) : QChar();
        if (es_digito(c))
            suma += (c.unicode() - u'0') * peso;
    }
    const int resto = suma % 11;
    return resto == 10 ? 0 : resto;
}

}  // namespace dravolt
