/*
 * Loads XML into a document model, reads typed values from it by element name, and prepares texts
 * for writing XML. Loading takes two passes: LectorXmlSeguro streams through the input and refuses
 * entity declarations and deep nesting, and only then is the model built. The doy_ functions look
 * among the direct children of a node and give an empty text, zero or the zero date when nothing
 * usable is found. LectorXmlSeguro can also be driven alone, and then its own methods must do the
 * advancing, since they keep the depth.
 */
#include "common/funciones_xml.h"

#include "common/fechas.h"
#include "common/funciones.h"

#include <QXmlStreamReader>

#include <limits>

namespace dravolt {

namespace {

// Entity declarations are what makes an XML document reach outside itself (external entities,
// an external document type) or grow without bound (entities that expand into entities): such a
// document is refused. So is one nested deeper than PROFUNDIDAD_MAXIMA_XML: the document model
// slows down with the square of the depth, and no document the program reads comes near it.
// One pass over the document, in linear time; a document that is not well formed is left for the
// document model to report.
template <typename Entrada>
QString reviso_documento(const Entrada& entrada, int profundidad_maxima)
{
    LectorXmlSeguro l(entrada, profundidad_maxima);
    // A refusal raises an error in the reader, which ends the loop. Malformed XML ends it too, but
    // leaves the reason empty because siguiente did not refuse it.
    while (!l.lector().atEnd())
        l.siguiente();
    return l.motivo();
}

template <typename Entrada>
bool cargo(QDomDocument& documento, const Entrada& entrada, QString* error,
           int profundidad_maxima = PROFUNDIDAD_MAXIMA_XML)
{
    // Cleared first, so a refused input never leaves the previous document in place.
    documento.clear();
    if (const QString motivo = reviso_documento(entrada, profundidad_maxima); !motivo.isEmpty()) {
        if (error)
            *error = motivo;
        return false;
    }
    QString mensaje;
    int linea = 0;
    int columna = 0;
    // Namespace processing is off, so node names keep their prefix; the name comparisons below
    // count on that.
    if (!documento.setContent(entrada, false, &mensaje, &linea, &columna)) {
        documento.clear();
        // The parser's message goes in last, so a "%1" inside it is not taken for a placeholder.
        if (error)
            *error = QStringLiteral("XML mal formado (línea %1, columna %2): %3").arg(linea).arg(columna).arg(mensaje);
        return false;
    }
    if (error)
        error->clear();
    return true;
}

// The first direct child element named exactly `nombre`, with its prefix or without it.
QDomElement busco_exacto(const QDomNode& nodo, const QString& nombre)
{
    for (QDomElement e = nodo.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (nombre_nodo_exacto(e.nodeName(), nombre))
            return e;
    }
    return QDomElement();
}

// The text of an element that holds only text (text or CDATA pieces); empty for any other.
QString texto_elemento(const QDomElement& e)
{
    if (e.isNull() || !e.hasChildNodes())
        return QString();
    QString r;
    for (QDomNode n = e.firstChild(); !n.isNull(); n = n.nextSibling()) {
        // One comment or child element among the pieces empties the result, including text already
        // gathered.
        if (!n.isText())    // CDATA sections are text nodes too
            return QString();
        r += n.nodeValue();
    }
    return r;
}

QString valor_nodo(const QDomNode& nodo, const QString& nombre)
{
    if (nodo.isNull())
        return QString();
    // An exact name wins over one that differs in case. An exact match that is empty stays empty:
    // the looser search runs only when no such element exists.
    QDomElement e = busco_exacto(nodo, nombre);
    if (e.isNull())
        e = busco_nodo(nodo, nombre);
    return texto_elemento(e);
}

// Only ASCII digits; QChar::isDigit would also accept digits of other scripts.
bool es_digito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The length of the number at the start of s (after blanks): sign, digits and, when asked, a
// decimal part and an exponent. 0 when no digit comes.
qsizetype largo_numero(const QString& s, qsizetype desde, bool con_decimales)
{
    // For "-12.5e3kg" the length is 7 with decimals and 3 without: the text after the number is
    // ignored, not an error.
    qsizetype i = desde;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        ++i;
    qsizetype digitos = 0;
    while (i < s.size() && es_digito(s.at(i))) {
        ++i;
        ++digitos;
    }
    if (con_decimales && i < s.size() && s.at(i) == QLatin1Char('.')) {
        qsizetype j = i + 1;
        qsizetype decimales = 0;
        while (j < s.size() && es_digito(s.at(j))) {
            ++j;
            ++decimales;
        }
        // The point needs a digit on at least one side: ".5" is taken whole, a lone "." gives 0.
        if (digitos + decimales > 0) {
            i = j;
            digitos += decimales;
        }
    }
    if (digitos == 0)
        return 0;
    if (con_decimales && i < s.size() && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < s.size() && (s.at(j) == QLatin1Char('+') || s.at(j) == QLatin1Char('-')))
            ++j;
        const qsizetype inicio = j;
        while (j < s.size() && es_digito(s.at(j)))
            ++j;
        // The exponent counts only if digits follow it. "3e+" has length 1, so the conversion
        // receives "3" and not a text it would reject.
        if (j > inicio)
            i = j;
    }
    return i - desde;
}

qsizetype salto_blancos(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && es_blanco(s.at(i)))
        ++i;
    return i;
}

}  // namespace

QString corto_caracteres(const QString& texto, int n)
{
    // A limit of zero or less means no limit.
    if (n <= 0 || texto.size() <= n)
        return texto;
    // A character outside the basic plane takes two units. If the cut would fall between them,
    // both are dropped and the result has n - 1 units.
    return texto.left(texto.at(n - 1).isHighSurrogate() ? n - 1 : n);
}

bool cargo_documento_xml(QDomDocument& documento, const QByteArray& datos, QString* error, int profundidad_maxima)
{
    return cargo(documento, datos, error, profundidad_maxima);
}

bool cargo_documento_xml(QDomDocument& documento, const QString& texto, QString* error)
{
    return cargo(documento, texto, error);
}

// An empty result means only that the document was not refused; it may still be malformed.
QString xml_motivo_rechazo(const QByteArray& datos)
{
    return reviso_documento(datos, PROFUNDIDAD_MAXIMA_XML);
}

// Reads one token and applies both limits. Callers must advance through this and not through the
// underlying reader, or the depth would no longer match the document.
QXmlStreamReader::TokenType LectorXmlSeguro::siguiente()
{
    const auto t = m_r.readNext();
    if (t == QXmlStreamReader::DTD) {
        // A DTD with only internal element declarations passes. The search in its raw text ignores
        // case and is wider than the parsed list: even a mention inside a DTD comment refuses the
        // document.
        if (!m_r.entityDeclarations().isEmpty() || !m_r.dtdSystemId().isEmpty() || !m_r.dtdPublicId().isEmpty()
            || m_r.text().contains(QLatin1String("<!ENTITY"), Qt::CaseInsensitive)) {
            m_motivo = QStringLiteral("El documento XML declara entidades");
            m_r.raiseError(m_motivo);
            return QXmlStreamReader::Invalid;
        }
    } else if (t == QXmlStreamReader::StartElement) {
        // Counts elements open at the same time, not elements in all: the end of each one lowers
        // the depth, so siblings do not add up.
        if (++m_profundidad > m_maxima) {
            const QString causa = QStringLiteral("los elementos se anidan a más de %1 niveles").arg(m_maxima);
            m_motivo = QStringLiteral("XML mal formado (línea %1, columna %2): %3")
                           .arg(m_r.lineNumber())
                           .arg(m_r.columnNumber())
                           .arg(causa);
            m_r.raiseError(causa);
            // The token read was valid, so Invalid is returned explicitly; the raised error makes
            // later reads fail as well.
            return QXmlStreamReader::Invalid;
        }
    } else if (t == QXmlStreamReader::EndElement) {
        --m_profundidad;
    }
    return t;
}

// Moves to the next child of the current element, passing over text and comments. The caller must
// consume each child to its end, for instance with salto_elemento, before calling again; otherwise
// the search goes down into that child. False means the parent ended or reading failed.
bool LectorXmlSeguro::siguiente_inicio()
{
    while (siguiente() != QXmlStreamReader::Invalid) {
        if (m_r.isEndElement() || m_r.isEndDocument())
            return false;
        if (m_r.isStartElement())
            return true;
    }
    return false;
}

void LectorXmlSeguro::salto_elemento()
{
    // The start of the element has already been read, so the level begins at 1 and reaches 0 at
    // its own end tag. Going through siguiente keeps the limits active in skipped content.
    for (int nivel = 1; nivel > 0;) {
        const auto t = siguiente();
        if (t == QXmlStreamReader::Invalid)
            return;
        if (t == QXmlStreamReader::EndElement)
            --nivel;
        else if (t == QXmlStreamReader::StartElement)
            ++nivel;
    }
}

QString quito_prefijo_nodo(const QString& nombre)
{
    if (!nombre.contains(QLatin1Char(':')))
        return nombre;
    return doy_campo_delimitado(nombre, 2, QLatin1Char(':'), false);
}

bool nombre_nodo_exacto(const QString& nodo, const QString& nombre)
{
    // A name without a prefix is its own local name, compared already.
    return nodo == nombre || (nodo.contains(QLatin1Char(':')) && quito_prefijo_nodo(nodo) == nombre);
}

// The second name must already be in upper case; busco_nodo converts it once before its loop.
bool nombre_nodo_parecido(const QString& nodo, const QString& mayusculas)
{
    return quito_prefijo_nodo(nodo).toUpper() == mayusculas;
}

QDomElement busco_nodo(const QDomNode& nodo, const QString& nombre)
{
    if (nodo.isNull())
        return QDomElement();
    const QString buscado = nombre.toUpper();
    QDomElement hallado;
    // The loop does not stop at a match, so the last of several wins, whereas busco_exacto takes
    // the first.
    for (QDomElement e = nodo.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (nombre_nodo_parecido(e.nodeName(), buscado))
            hallado = e;
    return hallado;
}

QString doy_texto_nodo(const QDomNode& nodo, const QString& nombre)
{
    return recorto(valor_nodo(nodo, nombre));
}

// Reads the leading integer: "12.7" and "12 kg" give 12, while a text without leading digits gives
// 0.
int doy_entero_nodo(const QDomNode& nodo, const QString& nombre)
{
    const QString s = quito_acentos_xml(valor_nodo(nodo, nombre), 0);
    const qsizetype desde = salto_blancos(s);
    const qsizetype largo = largo_numero(s, desde, false);
    if (largo == 0)
        return 0;
    bool bien = false;
    // Converted in 64 bits so the range can be checked: 3000000000 gives 0 instead of wrapping to
    // a negative int.
    const qlonglong v = s.mid(desde, largo).toLongLong(&bien);
    if (!bien || v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return 0;
    return int(v);
}

// The number ends at the first character that does not belong to it, so "1,5" reads as 1. A value
// too large for a double gives 0.
double doy_real_nodo(const QDomNode& nodo, const QString& nombre)
{
    const QString s = quito_acentos_xml(valor_nodo(nodo, nombre), 0);
    const qsizetype desde = salto_blancos(s);
    const qsizetype largo = largo_numero(s, desde, true);
    if (largo == 0)
        return 0.0;
    bool bien = false;
    const double v = s.mid(desde, largo).toDouble(&bien);   // always "." as decimal point
    return bien ? v : 0.0;
}

QDate doy_fecha_nodo(const QDomNode& nodo, const QString& nombre, const QString& formato)
{
    if (nodo.isNull())
        return fecha_cero();
    // Unlike the other readers, this one needs the exact name, with or without prefix.
    QString s = recorto(texto_elemento(busco_exacto(nodo, nombre)));
    s = s.left(10);   // a date and time keeps its date
    // The parts are taken by position, whatever the separators are: "2024-03-15T10:20:00" is cut
    // to "2024-03-15" and becomes "20240315". For other formats the text goes on unchanged.
    if (formato == QLatin1String("yyyy-MM-dd") || formato == QLatin1String("yyyy/MM/dd"))
        s = s.mid(0, 4) + s.mid(5, 2) + s.mid(8, 2);
    return doy_fecha_de_texto(s);
}

QString escapo_xml(const QString& texto)
{
    QString s = texto;
    // The ampersand must come first, or those of the escapes added below would be escaped again.
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    s.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    // Line breaks are removed, not turned into blanks, so words on two lines are joined.
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return recorto(s);
}

// Cuts before escaping: n counts the original characters and no escape is split, but the result
// can be longer than n. Only the ampersand is escaped.
QString escapo_ampersand(const QString& texto, int n)
{
    QString s = corto_caracteres(texto, n);
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    return recorto(s);
}

QString quito_acentos_xml(const QString& texto, int n)
{
    QString s = pliego_acentos(texto);
    s.remove(QChar(u'\u0081'));
    // The cut follows the folding, so n applies to the folded text.
    return recorto(corto_sin_partir_escape(s, n));
}

QString cambio_blancos_por_ceros_xml(const QString& texto)
{
    return cambio_blancos_por_ceros(texto);
}

}  // namespace dravolt
