#include "xml/funciones_xml.h"

#include "platform/registro.h"
#include "base/ajustes.h"
#include "base/fechas.h"
#include "base/funciones.h"
#include "xml/lecturas_xml.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <atomic>
#include <limits>
#include <optional>
#include <string>

namespace dravolt {

namespace {

std::atomic<qint64> g_lecturas_xml{0};

}  // namespace

qint64 lecturas_xml_iniciadas()
{
    return g_lecturas_xml.load();
}

void anoto_lectura_xml()
{
    ++g_lecturas_xml;
}

namespace {

// Before any token is read, in one pass that looks at each character once: the document's size
// and the number of attributes of each element (the "=" outside quotes in a start tag). Comments,
// processing instructions and CDATA sections are stepped over. A document type with an internal
// subset ("<!DOCTYPE r [ ... ]>") is refused: its declarations (comments, quoted texts, default
// attributes of ATTLIST) would need a reader of their own to be counted, and no document the program
// reads has one. A document that is not well formed may be counted loosely; the reader then
// reports it, before it reaches what was not counted.
// The same pass notes, in `visto` when given, the deepest nesting of its tags and whether a
// document type appears: for a document read as these characters, and well formed up to where it
// nests deepest, the reader finds no deeper nesting than that.
struct VistoEnRevision {
    int profundidad = 0;     // the most start tags open at once, over every pass
    bool tipo = false;       // a "<!DOCTYPE" was met
};

template <typename C>
QString reviso_tamano_y_atributos(const C* p, qsizetype n, VistoEnRevision* visto = nullptr)
{
    if (const qint64 limite = limite_tamano_xml(); n > limite)
        return QStringLiteral("El documento XML supera el tamaño máximo admitido de %1 MB (ajuste %2)")
            .arg(limite / (1024 * 1024))
            .arg(QLatin1String(VALOR_XML_LIMITE_MB));
    const auto empieza = [&](qsizetype i, const char* s) {
        for (; *s; ++s, ++i)
            if (i >= n || p[i] != C(*s))
                return false;
        return true;
    };
    // The index after the next `fin` (of 2 or 3 characters) from `desde`; n when there is none.
    const auto despues_de = [&](qsizetype desde, const char* fin) {
        for (qsizetype i = desde; i < n; ++i)
            if (p[i] == C(fin[0]) && empieza(i, fin))
                return i + qsizetype(std::char_traits<char>::length(fin));
        return n;
    };
    int abiertos = 0;
    qsizetype i = 0;
    while (i < n) {
        if (p[i] != C('<')) {
            ++i;
        } else if (empieza(i, "<!--")) {
            i = despues_de(i + 4, "-->");
        } else if (empieza(i, "<?")) {
            i = despues_de(i + 2, "?>");
        } else if (empieza(i, "<![CDATA[")) {
            i = despues_de(i + 9, "]]>");
        } else {
            // A start or end tag, or the document type (its external identifier in quotes).
            const bool inicio = i + 1 < n && p[i + 1] != C('/') && p[i + 1] != C('!');
            const bool tipo = empieza(i, "<!DOCTYPE");
            const qsizetype desde = i;
            if (visto) {
                if (tipo)
                    visto->tipo = true;
                if (inicio && ++abiertos > visto->profundidad)
                    visto->profundidad = abiertos;
                else if (!inicio && !tipo && i + 1 < n && p[i + 1] == C('/') && abiertos > 0)
                    --abiertos;
            }
            int atributos = 0;
            C comilla = 0;
            for (++i; i < n; ++i) {
                const C c = p[i];
                if (comilla) {
                    if (c == comilla)
                        comilla = 0;
                } else if (c == C('"') || c == C('\'')) {
                    comilla = c;
                } else if (c == C('>')) {
                    if (visto && inicio && p[i - 1] == C('/') && abiertos > 0)
                        --abiertos;   // an empty element "<e/>"
                    ++i;
                    break;
                } else if (c == C('[') && tipo) {
                    return QStringLiteral("El documento XML trae declaraciones internas en su tipo de documento "
                                          "(DOCTYPE con [ ]), que no se aceptan");
                } else if (c == C('=') && inicio && ++atributos > ATRIBUTOS_MAXIMOS_XML) {
                    qsizetype linea = 1;
                    for (qsizetype k = 0; k < desde; ++k)
                        linea += p[k] == C('\n');
                    return QStringLiteral("El documento XML tiene un elemento con más de %1 atributos (línea %2)")
                        .arg(ATRIBUTOS_MAXIMOS_XML)
                        .arg(linea);
                }
            }
        }
    }
    return QString();
}

QString reviso_tamano_y_atributos(const QString& texto, VistoEnRevision* visto = nullptr)
{
    return reviso_tamano_y_atributos(reinterpret_cast<const char16_t*>(texto.constData()), texto.size(), visto);
}

// Bytes are checked as the reader may read them: as they are (UTF-8 and the encodings that keep
// ASCII as it is), and also as text of the encoding their byte-order mark or first characters show
// (UTF-16, UTF-32) and of the encoding their XML declaration names. Encodings such as UTF-7 or
// EBCDIC write "<" and "=" with other bytes, so only the decoded text shows the markup.
// `visto` gathers what every pass saw (the deepest nesting of any).
QString reviso_tamano_y_atributos(const QByteArray& datos, VistoEnRevision* visto = nullptr)
{
    if (QString m = reviso_tamano_y_atributos(datos.constData(), datos.size(), visto); !m.isEmpty())
        return m;
    QString principio;
    if (const auto detectada = QStringConverter::encodingForData(datos, u'<');
        detectada && *detectada != QStringConverter::Utf8 && *detectada != QStringConverter::Latin1) {
        const QString texto = QStringDecoder(*detectada).decode(datos);
        if (QString m = reviso_tamano_y_atributos(texto, visto); !m.isEmpty())
            return m;
        principio = texto.left(400);
    } else {
        principio = QString::fromLatin1(datos.left(400));
    }
    static const QRegularExpression declaracion(
        QStringLiteral("^(?:\\x{FEFF}|\\x{EF}\\x{BB}\\x{BF})?\\s*<\\?xml\\s[^>]*?encoding\\s*=\\s*[\"']([A-Za-z0-9._:()+-]+)[\"']"));
    const QRegularExpressionMatch m = declaracion.match(principio);
    if (!m.hasMatch())
        return QString();
    const QByteArray nombre = m.captured(1).toLatin1();
    const auto conocida = QStringConverter::encodingForName(nombre.constData());
    if (conocida && (*conocida == QStringConverter::Utf8 || *conocida == QStringConverter::Latin1))
        return QString();
    QStringDecoder decodificador(nombre.constData());
    if (!decodificador.isValid())
        return QString();     // the reader refuses an encoding it does not know
    return reviso_tamano_y_atributos(QString(decodificador.decode(datos)), visto);
}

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
    while (!l.lector().atEnd())
        l.siguiente();
    return l.motivo();
}

// The XML reader's reason for refusing a document, said in Spanish; an unknown one is left out
// (the line and column still say where).
QString motivo_en_castellano(const QString& mensaje)
{
    static const struct {
        const char* comienzo;   // the reader's words, as it says them
        const char* texto;
    } motivos[] = {
        {"Premature end of document", "el documento termina antes de tiempo"},
        {"Opening and ending tag mismatch", "una etiqueta de cierre no corresponde a la de apertura"},
        {"Extra content at end of document", "hay contenido después del final del documento"},
        {"Start tag expected", "se esperaba una etiqueta de apertura"},
        {"Invalid XML character", "hay un carácter no válido en XML"},
        {"Invalid entity value", "hay una entidad no válida"},
        {"Invalid XML name", "hay un nombre no válido en XML"},
        {"Invalid document", "el documento no es válido"},
        {"Unexpected", "hay un carácter inesperado"},
        {"Expected", "falta un carácter esperado"},
        {"Attribute", "un atributo está repetido o no es válido"},
        {"Encountered incorrectly encoded content", "el texto no está bien codificado"},
        {"Sequence ']]>' not allowed in content", "la secuencia ']]>' no se admite en el contenido"},
        {"Entity", "hay una entidad no declarada o no válida"},
        {"Namespace prefix", "un prefijo de espacio de nombres no está declarado"},
    };
    for (const auto& m : motivos)
        if (mensaje.startsWith(QLatin1String(m.comienzo), Qt::CaseInsensitive))
            return QString::fromUtf8(m.texto);
    return QString();
}

template <typename Entrada>
bool cargo(QDomDocument& documento, const Entrada& entrada, QString* error,
           int profundidad_maxima = PROFUNDIDAD_MAXIMA_XML)
{
    documento.clear();
    // The size and attribute check sees, in the same pass, how deep the tags nest and whether a
    // document type comes. A document that nests no deeper than allowed and has no document type
    // gives the reader nothing more to refuse: it goes to the document model at once. Any other
    // is walked by the safe reader first, which says exactly where and why it refuses.
    VistoEnRevision visto;
    QString motivo = reviso_tamano_y_atributos(entrada, &visto);
    if (motivo.isEmpty() && (visto.tipo || visto.profundidad > profundidad_maxima))
        motivo = reviso_documento(entrada, profundidad_maxima);
    if (!motivo.isEmpty()) {
        if (error)
            *error = motivo;
        return false;
    }
    QString mensaje;
    int linea = 0;
    int columna = 0;
    anoto_lectura_xml();
    if (!documento.setContent(entrada, false, &mensaje, &linea, &columna)) {
        documento.clear();
        if (error)
            *error = texto_xml_mal_formado(mensaje, linea, columna);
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
    QDomElement e = busco_exacto(nodo, nombre);
    if (e.isNull())
        e = busco_nodo(nodo, nombre);
    return texto_elemento(e);
}

bool es_digito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The length of the number at the start of s (after blanks): sign, digits and, when asked, a
// decimal part and an exponent. 0 when no digit comes.
qsizetype largo_numero(const QString& s, qsizetype desde, bool con_decimales)
{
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
    if (n <= 0 || texto.size() <= n)
        return texto;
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

QString xml_motivo_rechazo(const QByteArray& datos)
{
    return reviso_documento(datos, PROFUNDIDAD_MAXIMA_XML);
}

QString xml_motivo_rechazo(const QString& texto)
{
    return reviso_documento(texto, PROFUNDIDAD_MAXIMA_XML);
}

QString xml_revision_previa(const QString& texto)
{
    return reviso_tamano_y_atributos(texto);
}

QString texto_xml_mal_formado(const QString& mensaje_lector, qint64 linea, qint64 columna)
{
    const QString motivo = motivo_en_castellano(mensaje_lector);
    return QStringLiteral("XML mal formado (línea %1, columna %2)").arg(linea).arg(columna)
           + (motivo.isEmpty() ? QString() : QStringLiteral(": ") + motivo);
}

qint64 limite_tamano_xml()
{
    const auto l = Registro(Colmena::Usuario).leo_entero(clave_programa(), QLatin1String(VALOR_XML_LIMITE_MB));
    return qint64(l.leido() && l.valor > 0 ? l.valor : 32) * 1024 * 1024;
}

// A refused document is never given to the reader: it stops at once with the reason.
LectorXmlSeguro::LectorXmlSeguro(const QByteArray& datos, int profundidad_maxima)
    : m_motivo(reviso_tamano_y_atributos(datos)), m_r(m_motivo.isEmpty() ? datos : QByteArray()),
      m_maxima(profundidad_maxima)
{
    if (!m_motivo.isEmpty())
        m_r.raiseError(m_motivo);
    else
        anoto_lectura_xml();
}

LectorXmlSeguro::LectorXmlSeguro(const QString& texto, int profundidad_maxima)
    : m_motivo(reviso_tamano_y_atributos(texto)), m_r(m_motivo.isEmpty() ? texto : QString()),
      m_maxima(profundidad_maxima)
{
    if (!m_motivo.isEmpty())
        m_r.raiseError(m_motivo);
    else
        anoto_lectura_xml();
}

QXmlStreamReader::TokenType LectorXmlSeguro::siguiente()
{
    const auto t = m_r.readNext();
    if (t == QXmlStreamReader::DTD) {
        if (!m_r.entityDeclarations().isEmpty() || !m_r.dtdSystemId().isEmpty() || !m_r.dtdPublicId().isEmpty()
            || m_r.text().contains(QLatin1String("<!ENTITY"), Qt::CaseInsensitive)) {
            m_motivo = QStringLiteral("El documento XML declara entidades");
            m_r.raiseError(m_motivo);
            return QXmlStreamReader::Invalid;
        }
    } else if (t == QXmlStreamReader::StartElement) {
        if (++m_profundidad > m_maxima) {
            const QString causa = QStringLiteral("los elementos se anidan a más de %1 niveles").arg(m_maxima);
            m_motivo = QStringLiteral("XML mal formado (línea %1, columna %2): %3")
                           .arg(m_r.lineNumber())
                           .arg(m_r.columnNumber())
                           .arg(causa);
            m_r.raiseError(causa);
            return QXmlStreamReader::Invalid;
        }
    } else if (t == QXmlStreamReader::EndElement) {
        --m_profundidad;
    }
    return t;
}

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
    for (QDomElement e = nodo.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (nombre_nodo_parecido(e.nodeName(), buscado))
            hallado = e;
    return hallado;
}

QString doy_texto_nodo(const QDomNode& nodo, const QString& nombre)
{
    return recorto(valor_nodo(nodo, nombre));
}

int entero_de_texto_xml(const QString& valor)
{
    const QString s = quito_acentos_xml(valor, 0);
    const qsizetype desde = salto_blancos(s);
    const qsizetype largo = largo_numero(s, desde, false);
    if (largo == 0)
        return 0;
    bool bien = false;
    const qlonglong v = s.mid(desde, largo).toLongLong(&bien);
    if (!bien || v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return 0;
    return int(v);
}

namespace {

// A number written as digits with an optional minus and decimal part of digits ("1000", "-12.5"),
// of at most 15 digits and not zero: its digits as an integer and its power of ten are both held
// exactly by a double, so their quotient is the double nearest to the number, the one toDouble
// gives too. Any other form (a plus sign, an exponent, a point without digits on a side, more
// digits, a zero that may be negative) is left to toDouble.
std::optional<double> decimal_corto(QStringView t)
{
    static constexpr double kPotencias[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6, 1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    qsizetype i = 0;
    const bool negativo = !t.isEmpty() && t.front() == QLatin1Char('-');
    if (negativo)
        ++i;
    qint64 digitos = 0;
    int cuantos = 0;
    int decimales = 0;
    bool en_decimales = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('.') && !en_decimales && cuantos > 0) {
            en_decimales = true;
            continue;
        }
        if (!es_digito(c) || ++cuantos > 15)
            return std::nullopt;
        digitos = digitos * 10 + (c.unicode() - u'0');
        if (en_decimales)
            ++decimales;
    }
    if (cuantos == 0 || digitos == 0 || (en_decimales && decimales == 0))
        return std::nullopt;
    const double v = double(digitos) / kPotencias[decimales];
    return negativo ? -v : v;
}

}  // namespace

double real_de_texto_xml(const QString& valor)
{
    const QString s = quito_acentos_xml(valor, 0);
    const qsizetype desde = salto_blancos(s);
    const qsizetype largo = largo_numero(s, desde, true);
    if (largo == 0)
        return 0.0;
    if (const auto v = decimal_corto(QStringView(s).mid(desde, largo)))
        return *v;
    bool bien = false;
    const double v = s.mid(desde, largo).toDouble(&bien);   // always "." as decimal point
    return bien ? v : 0.0;
}

int doy_entero_nodo(const QDomNode& nodo, const QString& nombre)
{
    return entero_de_texto_xml(valor_nodo(nodo, nombre));
}

double doy_real_nodo(const QDomNode& nodo, const QString& nombre)
{
    return real_de_texto_xml(valor_nodo(nodo, nombre));
}

QDate doy_fecha_nodo(const QDomNode& nodo, const QString& nombre, const QString& formato)
{
    if (nodo.isNull())
        return fecha_cero();
    QString s = recorto(texto_elemento(busco_exacto(nodo, nombre)));
    s = s.left(10);   // a date and time keeps its date
    if (formato == QLatin1String("yyyy-MM-dd") || formato == QLatin1String("yyyy/MM/dd"))
        s = s.mid(0, 4) + s.mid(5, 2) + s.mid(8, 2);
    return doy_fecha_de_texto(s);
}

QString escapo_xml(const QString& texto)
{
    QString s = texto;
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    s.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return recorto(s);
}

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
    return recorto(corto_sin_partir_escape(s, n));
}

QString cambio_blancos_por_ceros_xml(const QString& texto)
{
    return cambio_blancos_por_ceros(texto);
}

}  // namespace dravolt
