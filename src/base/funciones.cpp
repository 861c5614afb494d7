#include "base/funciones.h"

#include "base/funciones_caracteres.h"
#include "base/reloj.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dravolt {

using caracteres::es_digito;
using caracteres::es_mayuscula;
using caracteres::es_minuscula;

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

namespace {

// The character a break code stands for ("#13;", "#10;", "#09;", "#32;") when one starts at `p`
// (a '#' with at least three characters after it); 0 when none does.
Q_ALWAYS_INLINE char16_t salto_de_codigo(const QChar* p)
{
    if (p[3] != QLatin1Char(';'))
        return 0;
    const char16_t a = p[1].unicode(), b = p[2].unicode();
    if (a == u'1' && b == u'3')
        return u'\r';
    if (a == u'1' && b == u'0')
        return u'\n';
    if (a == u'0' && b == u'9')
        return u'\t';
    if (a == u'3' && b == u'2')
        return u' ';
    return 0;
}

}  // namespace

void decodifico_saltos(QString& texto)
{
    // One pass, in place: a code holds none of the four characters, and two codes never overlap
    // (each starts with its only '#' and ends with its only ';'), so this gives what replacing
    // one code after the other gives. Up to the first code nothing is written, so a text without
    // codes stays as it is (and shared).
    const qsizetype n = texto.size();
    qsizetype i = texto.indexOf(QLatin1Char('#'));
    for (; i >= 0 && i + 3 < n; i = texto.indexOf(QLatin1Char('#'), i + 1))
        if (salto_de_codigo(texto.constData() + i))
            break;
    if (i < 0 || i + 3 >= n)
        return;
    QChar* d = texto.data();
    qsizetype escritos = i;
    while (i < n) {
        if (d[i] == QLatin1Char('#') && i + 3 < n)
            if (const char16_t c = salto_de_codigo(d + i)) {
                d[escritos++] = QChar(c);
                i += 4;     // the next '#' may stand right after this code
                continue;
            }
        d[escritos++] = d[i++];
    }
    texto.truncate(escritos);
}

namespace {

// The code "OUT" writes for a character; null for a character written as it is.
const char* codigo_de_salto(char16_t c)
{
    switch (c) {
    case u'\r': return "#13;";
    case u'\n': return "#10;";
    case u'\t': return "#09;";
    case u' ': return "#32;";
    default: return nullptr;
    }
}

qsizetype cuento_saltos(QStringView texto)
{
    qsizetype n = 0;
    for (const QChar c : texto)
        if (codigo_de_salto(c.unicode()))
            ++n;
    return n;
}

// Writes the text with its codes over `destino`, which has room for exactly that.
void escribo_codificado(QChar* destino, QStringView texto)
{
    for (const QChar c : texto) {
        if (const char* codigo = codigo_de_salto(c.unicode())) {
            for (int k = 0; k < 4; ++k)
                *destino++ = QLatin1Char(codigo[k]);
        } else {
            *destino++ = c;
        }
    }
}

}  // namespace

void agrego_codificado(QString& destino, QStringView texto)
{
    // The size is known before writing: every code takes three characters more than the one it
    // stands for, so the text is written straight into its place.
    const qsizetype antes = destino.size();
    destino.resize(antes + texto.size() + 3 * cuento_saltos(texto));
    escribo_codificado(destino.data() + antes, texto);
}

QString codifico_saltos(const QString& direccion, const QString& texto)
{
    if (direccion == QLatin1String("IN")) {
        QString r = texto;
        decodifico_saltos(r);
        return r;
    }
    if (direccion == QLatin1String("OUT")) {
        const qsizetype codigos = cuento_saltos(texto);
        if (codigos == 0)
            return texto;
        QString r(texto.size() + 3 * codigos, Qt::Uninitialized);
        escribo_codificado(r.data(), texto);
        return r;
    }
    return texto;
}

}  // namespace dravolt
