#include "base/funciones.h"

#include "base/fechas.h"
#include "base/reloj.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace dravolt {

QStringView recorto(QStringView texto)
{
    qsizetype i = 0;
    qsizetype j = texto.size();
    while (i < j && es_blanco(texto.at(i)))
        ++i;
    while (j > i && es_blanco(texto.at(j - 1)))
        --j;
    return texto.mid(i, j - i);
}

QString recorto(const QString& texto)
{
    const QStringView v = recorto(QStringView(texto));
    return v.size() == texto.size() ? texto : v.toString();
}

// ---- Delimited texts ----

namespace {

// The fields of a text: a delimiter outside quotes (quotes count only when asked) ends a field,
// and so does every "|". The fields keep their double quotes.
QStringList campos(const QString& texto, QChar delimitador, bool comillas)
{
    QStringList r;
    QString actual;
    bool dentro = false;
    for (const QChar c : texto) {
        if (c == QLatin1Char('|')) {
            r << actual;
            actual.clear();
        } else if (comillas && c == QLatin1Char('"')) {
            dentro = !dentro;
            actual += c;
        } else if (c == delimitador && !dentro) {
            r << actual;
            actual.clear();
        } else {
            actual += c;
        }
    }
    r << actual;
    return r;
}

QString sin_comillas(QString s)
{
    s.remove(QLatin1Char('"'));
    return s;
}

}  // namespace

QString doy_campo_delimitado(const QString& texto, int n, QChar delimitador, bool recorto_campo)
{
    if (texto.isEmpty() || n < 1)
        return QString();
    const QStringList f = campos(texto, delimitador, true);
    if (n > f.size())
        return QString();
    const QString campo = sin_comillas(f.at(n - 1));
    return recorto_campo ? recorto(campo) : campo;
}

QStringList& separo_en_lista(QStringList& lista, const QString& texto, QChar delimitador, bool comillas)
{
    if (texto.isEmpty())
        return lista;
    const QStringList f = campos(texto, delimitador, comillas);
    for (qsizetype i = 0; i + 1 < f.size(); ++i)
        lista << sin_comillas(f.at(i));
    if (!recorto(f.last()).isEmpty())
        lista << sin_comillas(f.last());
    return lista;
}

QStringList separo_en_lista(const QString& texto, QChar delimitador, bool comillas)
{
    QStringList lista;
    separo_en_lista(lista, texto, delimitador, comillas);
    return lista;
}

QStringList divido_texto(const QString& texto, int n)
{
    QString s = texto;
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    QStringList r;
    if (s.isEmpty())
        return r;
    if (n <= 0)
        return r << s;     // cutting into empty pieces would never end
    for (qsizetype i = 0; i < s.size(); i += n)
        r << s.mid(i, n);
    return r;
}

// ---- Codes and texts ----

QString cambio_blancos_por_ceros(const QString& texto)
{
    QString s = texto;
    s.replace(QLatin1Char(' '), QLatin1Char('0'));
    return s;
}

QString relleno_ceros(const QString& texto, int largo, bool izquierda)
{
    if (texto.size() >= largo)
        return texto;
    const QString ceros(largo - texto.size(), QLatin1Char('0'));
    return izquierda ? ceros + texto : texto + ceros;
}

namespace {

bool es_digito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool es_mayuscula(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }
bool es_minuscula(QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); }

}  // namespace

bool es_alfanumerico(const QString& texto)
{
    for (const QChar c : texto)
        if (!es_digito(c) && !es_mayuscula(c))
            return false;
    return true;
}

QString dejo_letras_y_digitos(const QString& texto)
{
    QString r;
    for (const QChar c : texto)
        if (es_digito(c) || es_mayuscula(c) || es_minuscula(c))
            r += c;
    return r;
}

QString dejo_digitos(const QString& texto)
{
    QString r;
    for (const QChar c : texto)
        if (es_digito(c))
            r += c;
    return r;
}

QString limpio_id_documento(const QString& texto, const QString& fecha_referencia)
{
    QString s = recorto(texto);
    const QString fecha = fecha_referencia.isEmpty() ? hoy().toString(QStringLiteral("yyyyMMdd")) : fecha_referencia;
    // Customs messages carry only the digits of a document number from 12 June 2023 on.
    if (fecha < QLatin1String("20230612"))
        s = dejo_letras_y_digitos(s);
    else if (s.toUpper() == QLatin1String("NC"))
        s = QStringLiteral("NC");
    else
        s = dejo_digitos(s);
    s = recorto(s);
    if (s.size() > 15)
        s = s.right(15);
    return s;
}

// ---- Numbers ----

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
Digitos redondeo_digitos(QString ds, int p, int decimales)
{
    if (p < 0) {
        ds = QString(-p, QLatin1Char('0')) + ds;
        p = 0;
    }
    ds.prepend(QLatin1Char('0'));   // room for a carry
    ++p;
    const int guardo = p + decimales;
    if (ds.size() < guardo + 1)
        ds += QString(guardo + 1 - ds.size(), QLatin1Char('0'));
    const bool subo = ds.at(guardo) >= QLatin1Char('5');
    ds.truncate(guardo);
    if (subo) {
        for (int i = guardo - 1; i >= 0; --i) {
            if (ds.at(i) == QLatin1Char('9')) {
                ds[i] = QLatin1Char('0');
            } else {
                ds[i] = QChar(ds.at(i).unicode() + 1);
                break;
            }
        }
    }
    Digitos d;
    d.entero = ds.left(p);
    while (!d.entero.isEmpty() && d.entero.at(0) == QLatin1Char('0'))
        d.entero.remove(0, 1);
    d.fraccion = ds.mid(p);
    return d;
}

// The 15 significant digits of |valor| and the power of ten of the first one.
void digitos_significativos(double valor, QString& ds, int& exponente)
{
    const QString e = QString::number(std::fabs(valor), 'e', 14);   // d.ddddddddddddddde±x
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
QString escribo_seccion(const QString& m, const Seccion& s, const Digitos& d, bool signo, int exponente)
{
    QString entero = d.entero;
    if (entero.size() < s.enteros_minimos)
        entero = QString(s.enteros_minimos - entero.size(), QLatin1Char('0')) + entero;
    QString fraccion = d.fraccion;
    while (fraccion.size() > s.decimales_minimos && fraccion.endsWith(QLatin1Char('0')))
        fraccion.chop(1);

    QString r;
    bool signo_puesto = !signo;
    bool entero_escrito = false;
    bool punto_escrito = false;
    int lugar_entero = 0;      // digit places before the point met so far
    int lugar_decimal = 0;
    const auto pongo_signo = [&]() {
        if (!signo_puesto) {
            r += QLatin1Char('-');
            signo_puesto = true;
        }
    };
    const auto pongo_digito = [&](qsizetype desde_derecha) {
        r += entero.at(entero.size() - 1 - desde_derecha);
        if (s.miles && desde_derecha > 0 && desde_derecha % 3 == 0)
            r += QLatin1Char(',');
    };
    // The whole part that has no place of its own goes into the first place (or before the point).
    const auto escribo_exceso = [&]() {
        if (entero_escrito)
            return;
        entero_escrito = true;
        const qsizetype propias = s.enteros > 0 ? s.enteros - 1 : 0;
        if (!entero.isEmpty())
            pongo_signo();
        for (qsizetype j = entero.size() - 1; j >= propias && j >= 0; --j)
            pongo_digito(j);
        if (s.enteros > 0)
            ++lugar_entero;
    };

    for (qsizetype i = 0; i < m.size(); ++i) {
        const QChar c = m.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype fin = m.indexOf(c, i + 1);
            r += m.mid(i + 1, (fin < 0 ? m.size() : fin) - i - 1);
            i = fin < 0 ? m.size() : fin;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!punto_escrito && lugar_entero < s.enteros) {
                if (!entero_escrito) {
                    escribo_exceso();
                } else {
                    const qsizetype j = s.enteros - 1 - lugar_entero;
                    if (j < entero.size()) {
                        pongo_signo();
                        pongo_digito(j);
                    }
                    ++lugar_entero;
                }
            } else {
                if (lugar_decimal < fraccion.size()) {
                    pongo_signo();
                    r += fraccion.at(lugar_decimal);
                }
                ++lugar_decimal;
            }
        } else if (c == QLatin1Char('.')) {
            if (!punto_escrito) {
                escribo_exceso();
                punto_escrito = true;
                if (!fraccion.isEmpty()) {
                    pongo_signo();
                    r += QLatin1Char('.');
                }
            }
        } else if (c == QLatin1Char(',')) {
            // grouping is decided for the whole section
        } else if (s.cientifico && es_exponente(m, i)) {
            escribo_exceso();
            r += c;
            const bool siempre = m.at(i + 1) == QLatin1Char('+');
            i += 2;
            int ceros = 0;
            while (i < m.size() && m.at(i) == QLatin1Char('0') && ceros < 4) {
                ++ceros;
                ++i;
            }
            --i;
            if (exponente < 0)
                r += QLatin1Char('-');
            else if (siempre)
                r += QLatin1Char('+');
            QString e = QString::number(std::abs(exponente));
            if (e.size() < ceros)
                e = QString(ceros - e.size(), QLatin1Char('0')) + e;
            r += e;
        } else {
            r += c;
        }
    }
    if (!entero_escrito && (s.enteros > 0 || s.decimales > 0))
        escribo_exceso();
    if (!signo_puesto)
        r.prepend(QLatin1Char('-'));
    return r;
}

QString formateo_seccion(const QString& m, double valor_absoluto, bool signo, Digitos* salida = nullptr)
{
    const Seccion s = leo_seccion(m);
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

}  // namespace

QString formateo_numero(const QString& mascara, double valor)
{
    if (!std::isfinite(valor) || std::fabs(valor) >= 1e18)
        return formato_general(valor);
    const QStringList secciones = secciones_mascara(mascara);
    if (secciones.at(0).isEmpty())
        return formato_general(valor);
    const bool negativo = valor < 0;
    const double absoluto = std::fabs(valor);
    const bool seccion_negativa = negativo && secciones.size() >= 2 && !secciones.at(1).isEmpty();
    const QString& m = seccion_negativa ? secciones.at(1) : secciones.at(0);
    Digitos d;
    const QString r = formateo_seccion(m, absoluto, negativo && !seccion_negativa, &d);
    // A number that is zero once rounded takes the zero section when there is one.
    if (d.cero() && secciones.size() >= 3 && !secciones.at(2).isEmpty())
        return formateo_seccion(secciones.at(2), 0.0, false);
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

}  // namespace

QString formateo_real(const QString& mascara, double valor)
{
    const qsizetype k = std::max(mascara.lastIndexOf(QLatin1Char('.')), mascara.lastIndexOf(QLatin1Char(',')));
    const bool coma_decimal = k >= 0 && mascara.at(k) == QLatin1Char(',');
    if (!coma_decimal)
        return recorto(formateo_numero(mascara, valor));
    return recorto(cambio_puntos_y_comas(formateo_numero(cambio_puntos_y_comas(mascara), valor)));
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

// ---- Dates ----

namespace {

const char* const dias_cortos[] = {"lun", "mar", "mié", "jue", "vie", "sáb", "dom"};
const char* const dias_largos[] = {"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};
const char* const meses_cortos[] = {"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sep", "oct", "nov", "dic"};
const char* const meses_largos[] = {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio",
                                    "agosto", "septiembre", "octubre", "noviembre", "diciembre"};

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

QString formateo_momento(const QString& m, const QDate& f, const QTime& t, int profundidad)
{
    QString r;
    QChar ultima;   // the last letter token, upper-cased: "m" right after an hour is minutes
    for (qsizetype i = 0; i < m.size();) {
        const QChar c = m.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype fin = m.indexOf(c, i + 1);
            r += m.mid(i + 1, (fin < 0 ? m.size() : fin) - i - 1);
            i = fin < 0 ? m.size() : fin + 1;
            continue;
        }
        if (c == QLatin1Char('/')) {
            r += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c == QLatin1Char(':')) {
            r += QLatin1Char(':');
            ++i;
            continue;
        }
        if (!c.isLetter() || c.unicode() > 127) {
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
        while (i + n < m.size() && m.at(i + n) == c)
            ++n;
        if (token == QLatin1Char('M') && ultima == QLatin1Char('H'))
            token = QLatin1Char('N');
        ultima = token;
        const bool sub = profundidad < 2;
        switch (token.unicode()) {
        case 'C':
            if (sub) {
                r += formateo_momento(fecha_corta, f, t, profundidad + 1);
                if (t != QTime(0, 0))
                    r += QLatin1Char(' ') + formateo_momento(hora_larga, f, t, profundidad + 1);
            }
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
        case 'Y':
            if (n <= 2) {
                r += con_ceros(f.year() % 100, 2);
            } else {
                r += con_ceros(f.year(), 4);
                n = std::min<qsizetype>(n, 4);
            }
            break;
        case 'H': {
            n = std::min<qsizetype>(n, 2);
            int h = t.hour();
            if (hay_ampm_despues(m, i + n)) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            r += n == 1 ? QString::number(h) : con_ceros(h, 2);
            break;
        }
        case 'N':
            n = std::min<qsizetype>(n, 2);
            r += n == 1 ? QString::number(t.minute()) : con_ceros(t.minute(), 2);
            break;
        case 'S':
            n = std::min<qsizetype>(n, 2);
            r += n == 1 ? QString::number(t.second()) : con_ceros(t.second(), 2);
            break;
        case 'Z':
            n = std::min<qsizetype>(n, 3);
            r += n == 1 ? QString::number(t.msec()) : con_ceros(t.msec(), 3);
            break;
        case 'T':
            n = std::min<qsizetype>(n, 2);
            if (sub)
                r += formateo_momento(n == 1 ? QString(hora_corta) : QString(hora_larga), f, t, profundidad + 1);
            break;
        default:
            r += m.mid(i, n);
            break;
        }
        i += n;
    }
    return r;
}

}  // namespace

QString formateo_fecha_hora(const QString& mascara, const QDateTime& momento)
{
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
        const QDate d(numero(0, 4), numero(4, 2), numero(6, 2));
        return d.isValid() ? d : fecha_cero();
    }
    const QString dma = texto.mid(6, 2) + QLatin1Char('/') + texto.mid(4, 2) + QLatin1Char('/') + texto.left(4);
    const QDate d = QDate::fromString(dma, QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d : fecha_cero();
}

QDateTime doy_fecha_hora_de_texto(const QString& texto)
{
    const QDate fecha = doy_fecha_de_texto(texto);
    QTime hora(0, 0);
    const QString partes[] = {texto.mid(8, 2), texto.mid(10, 2), texto.mid(12, 2)};
    bool bien = true;
    for (const QString& p : partes)
        bien = bien && p.size() == 2 && es_digito(p.at(0)) && es_digito(p.at(1));
    if (bien) {
        const QTime t(partes[0].toInt(), partes[1].toInt(), partes[2].toInt());
        if (t.isValid())
            hora = t;
    }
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
        const char texto_fecha[10] = {char('0' + d / 10), char('0' + d % 10), '/', char('0' + m / 10), char('0' + m % 10), '/',
                                      char('0' + a / 1000), char('0' + a / 100 % 10), char('0' + a / 10 % 10), char('0' + a % 10)};
        return QString::fromLatin1(texto_fecha, 10);
    }
    return formateo_fecha_hora(formato, fecha);
}

QString invierto_fecha(const QString& texto, QChar delimitador)
{
    return doy_campo_delimitado(texto, 3, delimitador, true) + doy_campo_delimitado(texto, 2, delimitador, true)
        + doy_campo_delimitado(texto, 1, delimitador, true);
}

// ---- Folders ----

QString doy_dir_temp()
{
    return QDir::tempPath();
}

namespace {

// The real path of a folder that may be emptied; empty when it may not.
QString carpeta_borrable(const QString& carpeta)
{
    // The folder comes from the settings: an empty value must never empty the current folder.
    if (recorto(carpeta).isEmpty() || QDir::isRelativePath(carpeta))
        return QString();
    const QFileInfo info(carpeta);
    if (!info.isDir())
        return QString();
    const QString real = info.canonicalFilePath();
    if (real.isEmpty() || QDir(real).isRoot())
        return QString();
    const QString casa = QFileInfo(QDir::homePath()).canonicalFilePath();
    if (!casa.isEmpty() && real == casa)
        return QString();
    return real;
}

}  // namespace

bool puedo_borrar_archivos_en(const QString& carpeta)
{
    return !carpeta_borrable(carpeta).isEmpty();
}

bool borro_archivos_directorio(const QString& carpeta)
{
    const QString real = carpeta_borrable(carpeta);
    if (real.isEmpty())
        return false;
    const QDir dir(real);
    const auto archivos = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& f : archivos)
        QFile::remove(dir.filePath(f.fileName()));   // a link goes, never what it points at
    return true;
}

// ---- Text encodings ----

QString codifico_acentos_html(const QString& texto)
{
    QString s = texto;
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    static const struct { char16_t letra; const char* ref; } tabla[] = {
        {u'\u00e1', "&#225;"}, {u'\u00e9', "&#233;"}, {u'\u00ed', "&#237;"}, {u'\u00f3', "&#243;"},
        {u'\u00fa', "&#250;"}, {u'\u00c1', "&#193;"}, {u'\u00c9', "&#201;"}, {u'\u00cd', "&#205;"},
        {u'\u00d3', "&#211;"}, {u'\u00da', "&#218;"}, {u'\u00d1', "&#209;"}, {u'\u00f1', "&#241;"},
    };
    for (const auto& t : tabla)
        s.replace(QChar(t.letra), QLatin1String(t.ref));
    return s;
}

QString codifico_entidades_html(const QString& texto)
{
    // "$" first, then U+00A1..U+00FF in ascending order (the soft hyphen excepted), then the
    // no-break space: none of the references inserted holds a character of a later step, so one
    // pass gives the same text.
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u == u'$')
            r += QLatin1String("&#036;");
        else if (u >= 0xA0 && u <= 0xFF && u != 0xAD)
            r += QStringLiteral("&#%1;").arg(int(u), 3, 10, QLatin1Char('0'));
        else
            r += c;
    }
    return r;
}

QString pliego_acentos(const QString& texto)
{
    // Every change below touches a character outside plain ASCII or one of & < > CR LF: a text
    // without any of them (most numbers and codes) is returned as it is, without the passes.
    const bool sin_cambios = std::all_of(texto.cbegin(), texto.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x80 && u != u'&' && u != u'<' && u != u'>' && u != u'\n' && u != u'\r';
    });
    if (sin_cambios)
        return texto;
    QString s = texto;
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.remove(QLatin1Char('<'));
    s.remove(QLatin1Char('>'));
    static const struct { char16_t de; char16_t a; } letras[] = {
        {u'\u00c1', u'A'}, {u'\u00c9', u'E'}, {u'\u00cd', u'I'}, {u'\u00d3', u'O'}, {u'\u00da', u'U'},
        {u'\u00e1', u'a'}, {u'\u00e9', u'e'}, {u'\u00ed', u'i'}, {u'\u00f3', u'o'}, {u'\u00fa', u'u'},
        {u'\u00d1', u'N'}, {u'\u00f1', u'n'},
    };
    for (const auto& l : letras)
        s.replace(QChar(l.de), QChar(l.a));
    // UTF-8 read as Windows-1252: ñ ó í Ñ show as Ã followed by ± ³ soft hyphen ‘.
    static const struct { char16_t segunda; char16_t a; } pares[] = {
        {u'\u00b1', u'n'}, {u'\u00b3', u'o'}, {u'\u00ad', u'i'}, {u'\u2018', u'N'},
    };
    for (const auto& p : pares)
        s.replace(QString(QChar(u'\u00c3')) + QChar(p.segunda), QString(QChar(p.a)));
    s.remove(QLatin1Char('\n'));
    s.remove(QLatin1Char('\r'));
    s.replace(QChar(u'\u00c3'), QLatin1Char('A'));
    return s;
}

QStringView corto_sin_partir_escape(QStringView texto, int n)
{
    if (n <= 0 || texto.size() <= n)
        return texto;
    const qsizetype amp = texto.lastIndexOf(QLatin1Char('&'), n - 1);
    if (amp >= 0 && amp + 5 > n && texto.mid(amp, 5) == QLatin1String("&amp;"))
        return texto.left(amp);
    return texto.left(texto.at(n - 1).isHighSurrogate() ? n - 1 : n);   // never half a character
}

QString corto_sin_partir_escape(const QString& texto, int n)
{
    const QStringView v = corto_sin_partir_escape(QStringView(texto), n);
    return v.size() == texto.size() ? texto : v.toString();
}

QString quito_acentos(const QString& texto, int n)
{
    // A text of plain characters (ASCII other than < > ? and line breaks, or beyond U+00FF) has
    // nothing to fold or remove: only its "&" are escaped, in one pass. Any other text goes the
    // whole way below.
    const QChar* d = texto.constData();
    const qsizetype largo = texto.size();
    qsizetype ampersands = 0;
    bool simple = true;
    for (qsizetype i = 0; i < largo && simple; ++i) {
        const char16_t c = d[i].unicode();
        if (c < 0x80) {
            simple = c != u'<' && c != u'>' && c != u'?' && c != u'\n' && c != u'\r';
            ampersands += c == u'&';
        } else {
            simple = c > 0xFF;
        }
    }
    if (simple) {
        if (ampersands == 0)
            return corto_sin_partir_escape(texto, n);
        QString r;
        r.reserve(largo + 4 * ampersands);
        qsizetype desde = 0;
        for (qsizetype i = 0; i < largo; ++i) {
            if (d[i] == QLatin1Char('&')) {
                r.append(d + desde, i + 1 - desde);
                r += QLatin1String("amp;");
                desde = i + 1;
            }
        }
        r.append(d + desde, largo - desde);
        return corto_sin_partir_escape(r, n);
    }
    QString s = pliego_acentos(texto);
    s.remove(QLatin1Char('?'));
    s.remove(QChar(u'\u0081'));
    QString r;
    r.reserve(s.size());
    for (const QChar c : s)
        if (c.unicode() < 0x8B || c.unicode() > 0xFF)
            r += c;
    return corto_sin_partir_escape(r, n);
}

QString codifico_saltos(const QString& direccion, const QString& texto)
{
    // One pass each way: a code holds none of the four characters, and two codes never overlap
    // (each starts with its only '#' and ends with its only ';'), so this gives what replacing
    // one code after the other gives.
    if (direccion == QLatin1String("IN")) {
        const qsizetype n = texto.size();
        const QChar* d = texto.constData();
        qsizetype i = texto.indexOf(QLatin1Char('#'));
        if (i < 0)
            return texto;
        QString r(n, Qt::Uninitialized);
        QChar* w = r.data();
        qsizetype escritos = 0;
        qsizetype desde = 0;    // the start of the text not yet copied
        for (; i >= 0 && i < n; i = texto.indexOf(QLatin1Char('#'), i + 1)) {
            if (i + 3 >= n || d[i + 3] != QLatin1Char(';'))
                continue;
            const char16_t a = d[i + 1].unicode(), b = d[i + 2].unicode();
            char16_t c = 0;
            if (a == u'1' && b == u'3')
                c = u'\r';
            else if (a == u'1' && b == u'0')
                c = u'\n';
            else if (a == u'0' && b == u'9')
                c = u'\t';
            else if (a == u'3' && b == u'2')
                c = u' ';
            if (!c)
                continue;
            std::copy(d + desde, d + i, w + escritos);
            escritos += i - desde;
            w[escritos++] = QChar(c);
            desde = i + 4;
            i += 3;     // the next '#' may stand right after this code
        }
        std::copy(d + desde, d + n, w + escritos);
        escritos += n - desde;
        r.truncate(escritos);
        return r;
    }
    if (direccion == QLatin1String("OUT")) {
        QString r;
        r.reserve(texto.size() + texto.size() / 4 + 8);
        const QChar* d = texto.constData();
        const QChar* fin = d + texto.size();
        const QChar* desde = d;
        for (const QChar* p = d; p < fin; ++p) {
            const char* codigo = nullptr;
            switch (p->unicode()) {
            case u'\r': codigo = "#13;"; break;
            case u'\n': codigo = "#10;"; break;
            case u'\t': codigo = "#09;"; break;
            case u' ': codigo = "#32;"; break;
            default: continue;
            }
            r.append(desde, p - desde);
            r.append(QLatin1String(codigo, 4));
            desde = p + 1;
        }
        if (desde == d)
            return texto;
        r.append(desde, fin - desde);
        return r;
    }
    return texto;
}

}  // namespace dravolt
