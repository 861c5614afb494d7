// The dates of funciones.h: date masks and the stored date texts.
#include "base/funciones.h"

#include "base/fechas.h"
#include "base/funciones_caracteres.h"

#include <QTime>

namespace dravolt {

using caracteres::es_digito;

namespace {

// Writes dates and times by letter masks and reads the stored yyyyMMdd and yyyyMMddhhnnss texts.
// One loop walks the mask: quoted text and signs are copied, and a run of a known letter goes to a
// date or a time helper, which returns its text and lowers the run length to the letters it used.
// Elements that stand for a whole mask call the loop again one level deeper. The loop needs a
// valid date, so the public entries check that first. The readers fall back to the zero date,
// which the stored-date formatter turns into an empty text.
const char* const dias_cortos[] = {"lun", "mar", "mié", "jue", "vie", "sáb", "dom"};
// Monday comes first because QDate::dayOfWeek() counts from 1 on Monday: Sunday, 7, reads entry 6.
// The accented names are why the tables are read with fromUtf8.
const char* const dias_largos[] = {"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};
const char* const meses_cortos[] = {"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sep", "oct", "nov", "dic"};
const char* const meses_largos[] = {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio",
                                    "agosto", "septiembre", "octubre", "noviembre", "diciembre"};

// Masks behind the elements "ddddd", "dddddd", "t", "tt" and "c". None of them holds such an
// element itself, so nesting ends after one level.
const QLatin1String fecha_corta("dd/mm/yyyy");
const QLatin1String fecha_larga("dddd, d 'de' mmmm 'de' yyyy");
const QLatin1String hora_corta("hh:nn");
const QLatin1String hora_larga("hh:nn:ss");

QString con_ceros(int v, int ancho)
{
    return QStringLiteral("%1").arg(v, ancho, 10, QLatin1Char('0'));
}

// The am/pm marker at position i of the mask, if any: its length and its two texts.
bool marca_ampm(const QString& m, qsizetype i, int& largo, QString& am, QString& pm)
{
    const QString resto = m.mid(i);
    if (resto.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
        largo = 5;
        // The texts are taken from the mask, so its case is kept: "AM/pm" writes "AM" in the
        // morning and "pm" later.
        am = resto.left(2);
        pm = resto.mid(3, 2);
        return true;
    }
    if (resto.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
        largo = 3;
        am = resto.left(1);
        pm = resto.mid(2, 1);
        return true;
    }
    if (resto.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive)) {
        largo = 4;
        am = QStringLiteral("a.m.");
        pm = QStringLiteral("p.m.");
        return true;
    }
    return false;
}

// Whether an am/pm marker comes later in the mask (outside quotes).
bool hay_ampm_despues(const QString& m, qsizetype desde)
{
    for (qsizetype i = desde; i < m.size(); ++i) {
        const QChar c = m.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Quoted text is jumped over, so an "am/pm" inside it does not turn the hour into one
            // of twelve. An unclosed quote runs to the end of the mask and hides whatever follows.
            const qsizetype fin = m.indexOf(c, i + 1);
            if (fin < 0)
                return false;
            i = fin;
            continue;
        }
        int largo = 0;
        QString am, pm;
        if (marca_ampm(m, i, largo, am, pm))
            return true;
    }
    return false;
}

// Declared ahead because the element helpers and this function call each other.
QString formateo_momento(const QString& m, const QDate& f, const QTime& t, int profundidad);

// The text of a date element of the mask (C, D, M, Y) written `n` times; `n` becomes the letters
// it takes. An element that stands for a whole mask is written only while `profundidad` allows.
QString texto_elemento_fecha(QChar token, qsizetype& n, const QDate& f, const QTime& t, int profundidad)
{
    const bool sub = profundidad < 2;
    QString r;
    switch (token.unicode()) {
    case 'C':
        if (sub) {
            r += formateo_momento(fecha_corta, f, t, profundidad + 1);
            // Midnight is left out, so a plain date shows no time. The comparison includes
            // milliseconds: half a second past midnight still writes "00:00:00".
            if (t != QTime(0, 0))
                r += QLatin1Char(' ') + formateo_momento(hora_larga, f, t, profundidad + 1);
        }
        // Each "c" is a whole element, so "cc" writes the date and time twice.
        n = 1;
        break;
    case 'D':
        if (n == 1)
            r += QString::number(f.day());
        else if (n == 2)
            r += con_ceros(f.day(), 2);
        else if (n == 3)
            r += QString::fromUtf8(dias_cortos[f.dayOfWeek() - 1]);
        else if (n == 4)
            r += QString::fromUtf8(dias_largos[f.dayOfWeek() - 1]);
        else if (sub)
            r += formateo_momento(n == 5 ? QString(fecha_corta) : QString(fecha_larga), f, t, profundidad + 1);
        // Letters beyond the sixth are read again by the caller: seven "d" give the long date
        // followed by the day number.
        if (n > 6)
            n = 6;
        break;
    case 'M':
        if (n > 4)
            n = 4;
        if (n == 1)
            r += QString::number(f.month());
        else if (n == 2)
            r += con_ceros(f.month(), 2);
        else if (n == 3)
            r += QString::fromUtf8(meses_cortos[f.month() - 1]);
        else
            r += QString::fromUtf8(meses_largos[f.month() - 1]);
        break;
    default:   // 'Y'
        // A single "y" also gives two digits: 2007 is written "07".
        if (n <= 2) {
            r += con_ceros(f.year() % 100, 2);
        } else {
            r += con_ceros(f.year(), 4);
            // Three letters are all taken and still write four digits; with five, the fifth is
            // read as a new element, so 2023 gives "202323".
            n = std::min<qsizetype>(n, 4);
        }
        break;
    }
    return r;
}

// The text of a time element of the mask (H, N, S, Z, T) written `n` times at position `i` of
// `m`; `n` becomes the letters it takes. An hour is of twelve when an am/pm marker follows.
QString texto_elemento_hora(QChar token, qsizetype& n, const QString& m, qsizetype i, const QDate& f, const QTime& t,
                            int profundidad)
{
    switch (token.unicode()) {
    case 'H': {
        n = std::min<qsizetype>(n, 2);
        int h = t.hour();
        // Only a marker after the hour counts: "hh am/pm" writes 00:30 as "12 am" and 13:30 as "01
        // pm", while "am/pm hh" keeps the 24-hour value.
        if (hay_ampm_despues(m, i + n)) {
            h %= 12;
            if (h == 0)
                h = 12;
        }
        return n == 1 ? QString::number(h) : con_ceros(h, 2);
    }
    case 'N':
        n = std::min<qsizetype>(n, 2);
        return n == 1 ? QString::number(t.minute()) : con_ceros(t.minute(), 2);
    case 'S':
        n = std::min<qsizetype>(n, 2);
        return n == 1 ? QString::number(t.second()) : con_ceros(t.second(), 2);
    case 'Z':
        n = std::min<qsizetype>(n, 3);
        // Two letters write three digits, as three do: 7 ms is "007" for "zz" and "zzz", and "7"
        // for "z".
        return n == 1 ? QString::number(t.msec()) : con_ceros(t.msec(), 3);
    default:   // 'T'
        n = std::min<qsizetype>(n, 2);
        if (profundidad < 2)
            return formateo_momento(n == 1 ? QString(hora_corta) : QString(hora_larga), f, t, profundidad + 1);
        return QString();
    }
}

QString formateo_momento(const QString& m, const QDate& f, const QTime& t, int profundidad)
{
    QString r;
    QChar ultima;   // the last letter token, upper-cased: "m" right after an hour is minutes
    for (qsizetype i = 0; i < m.size();) {
        const QChar c = m.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype fin = m.indexOf(c, i + 1);
            // The quotes themselves are dropped: with 'de' at position 0 the closing quote is at
            // 3, so two characters are taken from position 1. Without a closing quote the rest of
            // the mask is copied.
            r += m.mid(i + 1, (fin < 0 ? m.size() : fin) - i - 1);
            i = fin < 0 ? m.size() : fin + 1;
            continue;
        }
        if (!c.isLetter() || c.unicode() > 127) {   // separators and any other sign are written as they are
            // Signs and quoted text leave `ultima` alone, which is what lets the "mm" of "hh:mm"
            // still see the hour before the colon.
            r += c;
            ++i;
            continue;
        }
        QChar token = c.toUpper();
        int largo_marca = 0;
        QString am, pm;
        if (token == QLatin1Char('A') && marca_ampm(m, i, largo_marca, am, pm)) {
            r += t.hour() < 12 ? am : pm;
            i += largo_marca;
            ultima = token;
            continue;
        }
        qsizetype n = 1;
        // The run compares exact case although the token is upper-cased, so "Dd" is two single
        // elements and writes day 5 as "55".
        while (i + n < m.size() && m.at(i + n) == c)
            ++n;
        if (token == QLatin1Char('M') && ultima == QLatin1Char('H'))
            token = QLatin1Char('N');
        // Stored after the change to minutes, so in "hh:mm mm" the second "mm" is the month. Any
        // other letter or marker in between also ends the link with the hour.
        ultima = token;
        if (QStringView(u"CDMY").contains(token))
            r += texto_elemento_fecha(token, n, f, t, profundidad);
        else if (QStringView(u"HNSZT").contains(token))
            r += texto_elemento_hora(token, n, m, i, f, t, profundidad);
        else
            r += m.mid(i, n);
        // The helpers may have lowered `n`, but never below 1, so the loop always advances and
        // surplus letters are read on the next turn.
        i += n;
    }
    return r;
}

}  // namespace

QString formateo_fecha_hora(const QString& mascara, const QDateTime& momento)
{
    // An invalid date has day of week and month 0, which would index the name tables at -1.
    if (!momento.isValid())
        return QString();
    return formateo_momento(mascara, momento.date(), momento.time(), 0);
}

QString formateo_fecha_hora(const QString& mascara, const QDate& fecha)
{
    if (!fecha.isValid())
        return QString();
    return formateo_momento(mascara, fecha, QTime(0, 0), 0);
}

QDate doy_fecha_de_texto(const QString& texto)
{
    // Eight digits, the usual case, without building and parsing a text; anything else as below.
    if (texto.size() >= 8 && std::all_of(texto.begin(), texto.begin() + 8, [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        auto numero = [&](int desde, int largo) {
            int r = 0;
            for (int i = desde; i < desde + largo; ++i)
                r = r * 10 + (texto[i].unicode() - u'0');
            return r;
        };
        // "20231225" gives 2023, 12 and 25. Only the first eight characters count, so a text with
        // a time after the date is also accepted; "20230230" is no real day and gives the zero
        // date.
        const QDate d(numero(0, 4), numero(4, 2), numero(6, 2));
        return d.isValid() ? d : fecha_cero();
    }
    // Short texts leave parts empty and do not parse: an empty one becomes "//" and ends as the
    // zero date.
    const QString dma = texto.mid(6, 2) + QLatin1Char('/') + texto.mid(4, 2) + QLatin1Char('/') + texto.left(4);
    const QDate d = QDate::fromString(dma, QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d : fecha_cero();
}

QDateTime doy_fecha_hora_de_texto(const QString& texto)
{
    const QDate fecha = doy_fecha_de_texto(texto);
    QTime hora(0, 0);
    const QString partes[] = {texto.mid(8, 2), texto.mid(10, 2), texto.mid(12, 2)};
    // Both characters must be digits because toInt alone would accept a sign or a blank, such as
    // "+5". A text without a time yields empty parts and stays at midnight.
    bool bien = true;
    for (const QString& p : partes)
        bien = bien && p.size() == 2 && es_digito(p.at(0)) && es_digito(p.at(1));
    if (bien) {
        const QTime t(partes[0].toInt(), partes[1].toInt(), partes[2].toInt());
        if (t.isValid())
            hora = t;
    }
    // Date and time are judged apart, so an invalid date with a good time gives the zero date at
    // that time.
    return QDateTime(fecha, hora);
}

QString formateo_fecha(const QString& texto, const QString& formato)
{
    const QDate fecha = doy_fecha_de_texto(texto);
    if (es_fecha_cero(fecha) || fecha < fecha_cero())
        return QString();
    // The lists' own format written directly: a list of thousands of rows formats one per row.
    if (formato == QLatin1String("dd/MM/yyyy")) {
        const int d = fecha.day(), m = fecha.month(), a = fecha.year();   // a year of four digits
        // Ten characters with no terminating zero, hence the explicit length below. The year lies
        // between 1899 and 9999 here, so four digits always hold it.
        const char texto_fecha[10] = {char('0' + d / 10), char('0' + d % 10), '/', char('0' + m / 10), char('0' + m % 10), '/',
                                      char('0' + a / 1000), char('0' + a / 100 % 10), char('0' + a / 10 % 10), char('0' + a % 10)};
        return QString::fromLatin1(texto_fecha, 10);
    }
    return formateo_fecha_hora(formato, fecha);
}

QString invierto_fecha(const QString& texto, QChar delimitador)
{
    // Nothing is padded and a missing field adds nothing: "5/1/2024" gives "202415" and "12/2023"
    // gives "202312", neither of them a yyyyMMdd text.
    return doy_campo_delimitado(texto, 3, delimitador, true) + doy_campo_delimitado(texto, 2, delimitador, true)
        + doy_campo_delimitado(texto, 1, delimitador, true);
}

}  // namespace dravolt
