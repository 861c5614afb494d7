/*
 * Turns numbers, dates, flags and text into the strings of a DAE XML message. Free text passes
 * through escapo_texto_dae, while numbers, dates and flags are formatted without escaping. The
 * finished values then go to dae_elemento, which adds the tags and trusts its input, so escaping
 * must happen exactly once, before that call. The functions keep no state between calls.
 */
#include "customs/valores_dae.h"

#include "base/fechas.h"
#include "base/funciones.h"
#include "xml/espacio_dae.h"
#include "xml/funciones_xml.h"
#include "reference/te_tipo_doc_personal.h"

#include <algorithm>
#include <cmath>

namespace dravolt {

namespace {

// The caller passes single UTF-16 units after taking out proper pairs, so a surrogate seen here is
// a lone one and gets dropped.
bool cabe_en_xml(char32_t c)
{
    if (c == 0x9 || c == 0xA || c == 0xD)
        return true;
    if (c < 0x20)
        return false;
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    return c != 0xFFFE && c != 0xFFFF;
}

}  // namespace

// Not idempotent: a second pass would escape the ampersands written by the first. Quotes stay as
// they are, which suits element content but not attributes.
QString escapo_texto_dae(const QString& texto)
{
    QString r;
    r.reserve(texto.size() + 8);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            r += c;
            r += texto.at(++i);
            continue;
        }
        switch (c.unicode()) {
        case u'&': r += QLatin1String("&amp;"); break;
        case u'<': r += QLatin1String("&lt;"); break;
        case u'>': r += QLatin1String("&gt;"); break;
        default:
            if (cabe_en_xml(c.unicode()))
                r += c;
        }
    }
    return r;
}

QString dae_tal_cual(const QString& texto)
{
    return escapo_texto_dae(texto);
}

QString dae_entero(long long valor)
{
    return QString::number(valor);
}

// The width is a minimum: rightJustified doesn't truncate, so a longer number keeps all its
// digits.
QString dae_digitos(long long valor, int ancho)
{
    return cambio_blancos_por_ceros_xml(QString::number(valor).rightJustified(ancho, QLatin1Char(' ')));
}

QString dae_3_digitos(long long valor)
{
    return dae_digitos(valor, 3);
}

QString dae_alineado(const QString& texto, int ancho)
{
    return texto.rightJustified(ancho, QLatin1Char(' '));
}

// Pads on the left with spaces up to ancho and never cuts: 3.5 with width 8 and 2 decimals gives
// four spaces and 3.50.
QString dae_decimal(double valor, int ancho, int decimales)
{
    if (!std::isfinite(valor) || std::fabs(valor) >= 1e18 || decimales < 0 || decimales > 30) {
        // The number mask's general form (exponents, infinities).
        QString mascara = QStringLiteral("0");
        if (decimales > 0)
            mascara += QLatin1Char('.') + QString(decimales, QLatin1Char('0'));
        return dae_alineado(formateo_numero(mascara, valor), ancho);
    }
    // What the mask "0.00..." writes, worked out here: amounts are written for every line of a
    // message. The 15 significant digits of |valor|, rounded to `decimales` with halves away from
    // zero; at least one whole digit; the sign only when something but zeros is left.
    QByteArray cifras;      // a carry digit, the whole part and `decimales` decimals
    qsizetype enteros = 1;  // digits of `cifras` before the point, the carry's included
    if (valor != 0.0) {
        const QByteArray e = QByteArray::number(std::fabs(valor), 'e', 14);   // d.dddddddddddddde±x
        const qsizetype k = e.indexOf('e');
        const int exponente = e.mid(k + 1).toInt();
        cifras.reserve(k + 40 + decimales);
        cifras.append('0');
        // Below 0.1 the zeros after the point must be restored: 0.004 has exponent -3, so two go
        // in before the 4.
        if (exponente + 1 < 0)
            cifras.append(-(exponente + 1), '0');
        else
            enteros += exponente + 1;
        cifras.append(e.at(0));
        cifras.append(e.constData() + 2, k - 2);
        const qsizetype guardo = enteros + decimales;
        // Guarantees that the digit at guardo, which decides the rounding, exists even when many
        // decimals are asked for.
        if (cifras.size() < guardo + 1)
            cifras.append(guardo + 1 - cifras.size(), '0');
        // Rounds the decimal digits, not the binary value: 1.005 with 2 decimals gives 01005...,
        // guardo is 4, the digit there is 5, and the result is 1.01.
        const bool subo = cifras.at(guardo) >= '5';
        cifras.truncate(guardo);
        // The leading 0 absorbs a carry through all nines: 9.995 with 2 decimals goes from 0999 to
        // 1000, written 10.00.
        for (qsizetype i = guardo; subo && i-- > 0;) {
            if (cifras[i] == '9') {
                cifras[i] = '0';
            } else {
                ++cifras[i];
                break;
            }
        }
    } else {
        // Negative zero also lands here, and comes out unsigned.
        cifras.fill('0', 1 + decimales);
    }
    qsizetype primera = 0;      // the first whole digit written: no leading zeros, one at least
    while (primera < enteros - 1 && cifras.at(primera) == '0')
        ++primera;
    // Tested after rounding, so -0.004 with 2 decimals is written 0.00.
    const bool signo = valor < 0 && std::any_of(cifras.cbegin(), cifras.cend(), [](char c) { return c != '0'; });
    const qsizetype largo = (signo ? 1 : 0) + (enteros - primera) + (decimales > 0 ? 1 + decimales : 0);
    QString r;
    r.reserve(std::max<qsizetype>(largo, ancho));
    if (largo < ancho)
        r.fill(QLatin1Char(' '), ancho - largo);
    if (signo)
        r += QLatin1Char('-');
    r += QLatin1String(cifras.data() + primera, enteros - primera);
    if (decimales > 0) {
        r += QLatin1Char('.');
        r += QLatin1String(cifras.data() + enteros, decimales);
    }
    return r;
}

QString dae_texto(const QString& texto, int n)
{
    // Cutting before escaping makes n apply to the source text and keeps the cut from splitting an
    // entity.
    return recorto(escapo_texto_dae(corto_caracteres(texto, n)));
}

QString dae_codigo_documento(Tipo_Doc_Personal* tipos, int tipo_doc)
{
    if (!tipos)
        return QString();
    return escapo_texto_dae(tipos->doy_cod_doc_por_codigo(tipo_doc));
}

QString dae_si_no(bool valor)
{
    return valor ? QStringLiteral("S") : QStringLiteral("N");
}

QString dae_fecha(const QDate& fecha)
{
    // An invalid QDate would format as an empty string, so fecha_cero takes its place;
    // dae_fecha_hora makes no such substitution.
    return (fecha.isValid() ? fecha : fecha_cero()).toString(QStringLiteral("yyyy-MM-dd"));
}

QString dae_fecha_hora(const QDateTime& momento)
{
    return momento.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

namespace {

template <typename Nombre>
QString elemento_en_linea(Nombre nombre, const QString& valor)
{
    QString r;
    // The 5 covers the two opening-tag brackets and the three characters of the closing tag.
    r.reserve(2 * nombre.size() + valor.size() + 5);
    r += QLatin1Char('<');
    r += nombre;
    r += QLatin1Char('>');
    r += valor;
    r += QLatin1String("</");
    r += nombre;
    r += QLatin1Char('>');
    return r;
}

}  // namespace

QString dae_elemento(const QString& nombre, const QString& valor)
{
    // The explicit reference type avoids the QString copy that deduction would make.
    return elemento_en_linea<const QString&>(nombre, valor);
}

QString dae_elemento(QLatin1String nombre, const QString& valor)
{
    return elemento_en_linea(nombre, valor);
}

QString dae_inicio()
{
    QString ns = escapo_texto_dae(espacio_nombres_dae());
    // Quotes are replaced after escaping; the other way round, the new entity's ampersand would be
    // escaped too.
    ns.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return QStringLiteral("<DAE xmlns=\"") + ns + QStringLiteral("\">");
}

QString dae_texto_mensaje(const QStringList& lineas)
{
    // The separator goes only between lines, so the last one gets no line break.
    return lineas.join(QStringLiteral("\r\n"));
}

}  // namespace dravolt
