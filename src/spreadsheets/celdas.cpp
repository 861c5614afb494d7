#include "spreadsheets/celdas.h"

#include <QVarLengthArray>

#include <charconv>

namespace dravolt {

namespace {

// A blank as \s of a pattern reads it: space, tab, line feed, vertical tab, form feed, return.
bool es_blanco_ascii(char16_t u)
{
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

bool es_digito_ascii(char16_t u)
{
    return u >= u'0' && u <= u'9';
}

// Reads the digits from `i` on: how many there were (and their value when `valor` is given).
qsizetype leo_digitos(QStringView t, qsizetype& i, int* valor = nullptr)
{
    const qsizetype desde = i;
    int v = 0;
    for (; i < t.size() && es_digito_ascii(t[i].unicode()); ++i)
        if (i - desde < 9)   // only short runs are read as values (day, month, year)
            v = v * 10 + (t[i].unicode() - u'0');
    if (valor)
        *valor = v;
    return i - desde;
}

void salto_blancos(QStringView t, qsizetype& i)
{
    while (i < t.size() && es_blanco_ascii(t[i].unicode()))
        ++i;
}

}  // namespace

// Read by hand, cell after cell, with no pattern: blanks and digits are ASCII ones only, and
// the whole text must be read, so a text with any other character is neither a date nor a
// number (a text is refused at its first character that does not fit).
QDate leo_fecha_lista(QStringView texto)
{
    qsizetype i = 0;
    int dia = 0, mes = 0, anio = 0;
    salto_blancos(texto, i);
    const qsizetype d = leo_digitos(texto, i, &dia);
    if (d < 1 || d > 2 || i >= texto.size() || texto[i] != QLatin1Char('/'))
        return QDate();
    ++i;
    const qsizetype m = leo_digitos(texto, i, &mes);
    if (m < 1 || m > 2 || i >= texto.size() || texto[i] != QLatin1Char('/'))
        return QDate();
    ++i;
    if (leo_digitos(texto, i, &anio) != 4)
        return QDate();
    salto_blancos(texto, i);
    if (i != texto.size())
        return QDate();
    const QDate f(anio, mes, dia);
    return f.isValid() && f.year() >= 1 ? f : QDate();
}

bool leo_numero_lista(QStringView texto, double* valor)
{
    qsizetype i = 0;
    salto_blancos(texto, i);
    qsizetype desde = i;   // the number as written, without the blanks and a leading "+"
    if (i < texto.size() && (texto[i] == QLatin1Char('+') || texto[i] == QLatin1Char('-'))) {
        if (texto[i] == QLatin1Char('+'))
            desde = i + 1;
        ++i;
    }
    const qsizetype enteros = leo_digitos(texto, i);
    qsizetype decimales = 0;
    if (i < texto.size() && texto[i] == QLatin1Char('.')) {
        ++i;
        decimales = leo_digitos(texto, i);
    }
    if (enteros == 0 && decimales == 0)
        return false;
    const qsizetype hasta = i;
    salto_blancos(texto, i);
    if (i != texto.size())
        return false;
    // Read in no locale.
    const QStringView t = texto.sliced(desde, hasta - desde);
    QVarLengthArray<char, 64> ascii(t.size());
    for (qsizetype k = 0; k < t.size(); ++k)
        ascii[k] = static_cast<char>(t[k].unicode());
    double v = 0;
    const auto [fin, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    if (ec != std::errc() || fin != ascii.data() + ascii.size())
        return false;   // beyond what a double holds, as QString::toDouble refuses it
    if (valor)
        *valor = v;
    return true;
}

int digitos_significativos(QStringView texto)
{
    int n = 0;
    for (QChar ch : texto) {
        if (!ch.isDigit() || (n == 0 && ch == QLatin1Char('0')))
            continue;
        ++n;
    }
    return n;
}

bool numero_demasiado_largo(QStringView texto)
{
    return digitos_significativos(texto) > 15;
}

}  // namespace dravolt
