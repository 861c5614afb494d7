#pragma once
// Reading the XML the program receives (customs answers, imported and downloaded manifests,
// security definitions, web-data answers) one element at a time, and the encodings of the texts
// it writes into XML.
//
// Documents are loaded without namespace processing, so an element's name carries its prefix
// ("ns:Dato"); the look-ups below strip it where they compare local names. Loading never reads
// anything outside the text given: a document type that declares entities or names an external
// definition is refused.

#include <QByteArray>
#include <QDate>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QHash>
#include <QString>
#include <QXmlStreamReader>

#include <optional>

namespace dravolt {

// The deepest nesting of elements a loaded document may have.
inline constexpr int PROFUNDIDAD_MAXIMA_XML = 256;
// The most attributes one element may have. The XML reader checks each attribute against the
// element's earlier ones, so its time grows with the square of their number; no document the
// program reads comes near this.
inline constexpr int ATRIBUTOS_MAXIMOS_XML = 256;
// User setting: the largest XML document read, in MB; missing, 0 or negative: 32. Read at each
// load (without writing anything), so a loader may run on any thread.
inline constexpr const char* VALOR_XML_LIMITE_MB = "XML_LIMITE_MB";
qint64 limite_tamano_xml();

// Loads a document from bytes (their encoding is the one the XML declaration names, UTF-8 when
// none) or from a text. False, with the document empty and the reason in `error`, when the XML
// is not well formed, is larger than limite_tamano_xml() (bytes, or characters of a text), has
// an element with more than ATRIBUTOS_MAXIMOS_XML attributes, nests elements deeper than
// PROFUNDIDAD_MAXIMA_XML, or its document type has an internal subset ("[...]"), declares
// entities or names an external definition. Bytes are checked in every encoding the reader may
// read them in (as they are, the one their first bytes show, the one their declaration names). Takes time in proportion to its size. The reason never names where the document
// came from: the caller's message does.
// `profundidad_maxima` may lower the nesting allowed for a kind of document.
bool cargo_documento_xml(QDomDocument& documento, const QByteArray& datos, QString* error = nullptr,
                         int profundidad_maxima = PROFUNDIDAD_MAXIMA_XML);
bool cargo_documento_xml(QDomDocument& documento, const QString& texto, QString* error = nullptr);

// Why the loaders above would refuse a document before reading it (too large, too many attributes
// on one element, its type has an internal subset, declares entities or names an external definition, or it nests
// deeper than PROFUNDIDAD_MAXIMA_XML); empty when none. For readers that walk the bytes themselves with QXmlStreamReader (which then never
// reaches outside the text given).
QString xml_motivo_rechazo(const QByteArray& datos);
QString xml_motivo_rechazo(const QString& texto);
// Only the check made before any token is read (size, attributes per element, internal subset
// of the document type), in one linear pass: for readers of another library, which must not
// start on a document the loaders above would refuse for these. Empty when it passes.
QString xml_revision_previa(const QString& texto);
// The reason a loader gives for a document the XML reader finds not well formed, from the
// reader's own words and where it stopped.
QString texto_xml_mal_formado(const QString& mensaje_lector, qint64 linea, qint64 columna);

// A stream reader that refuses, as it reads, what xml_motivo_rechazo refuses, so a reader that
// walks the bytes itself needs one pass instead of two. Every token must be read through it.
// When it refuses, motivo() says why (the text xml_motivo_rechazo gives) and the reader stops
// with an error.
// Its size and the attributes of each element are checked before the first token, in one
// linear pass.
class LectorXmlSeguro {
public:
    explicit LectorXmlSeguro(const QByteArray& datos, int profundidad_maxima = PROFUNDIDAD_MAXIMA_XML);
    explicit LectorXmlSeguro(const QString& texto, int profundidad_maxima = PROFUNDIDAD_MAXIMA_XML);
    QXmlStreamReader& lector() { return m_r; }
    QXmlStreamReader::TokenType siguiente();     // readNext
    bool siguiente_inicio();                     // readNextStartElement
    void salto_elemento();                       // skipCurrentElement
    const QString& motivo() const { return m_motivo; }

private:
    QString m_motivo;      // first: the reader is given the text only when this is empty
    QXmlStreamReader m_r;
    int m_profundidad = 0;
    int m_maxima = PROFUNDIDAD_MAXIMA_XML;
};

// The local part of an element name: after the first colon, up to a second one; a name without
// a colon as it is.
QString quito_prefijo_nodo(const QString& nombre);

// The two ways the look-ups below match a child's name (`nodo`, prefix included) against the
// name asked: exactly, with or without the child's prefix; and by the name without prefix in
// any case (`mayusculas` is the name asked, upper-cased). Readers that do not build a document
// use them to pick the same child.
bool nombre_nodo_exacto(const QString& nodo, const QString& nombre);
bool nombre_nodo_parecido(const QString& nodo, const QString& mayusculas);

// The last direct child element whose name without prefix equals `nombre` in any case; a name
// asked with a prefix never matches. A null element when there is none or the node is null.
QDomElement busco_nodo(const QDomNode& nodo, const QString& nombre);

// The text of a direct child element: the first child named exactly `nombre` (with or without
// its prefix, case included), else busco_nodo. Empty when there is none or it holds anything
// but text. Trimmed.
QString doy_texto_nodo(const QDomNode& nodo, const QString& nombre);
// That child's text, cleaned as quito_acentos_xml does, read as the whole number at its start
// (blanks, an optional sign, digits): "12abc" gives 12. 0 when there is no number or it does not
// fit an int.
int doy_entero_nodo(const QDomNode& nodo, const QString& nombre);
// The same for the number at its start with "." as decimal point: "1234,50" gives 1234.
double doy_real_nodo(const QDomNode& nodo, const QString& nombre);
// The numbers doy_entero_nodo and doy_real_nodo read, from a child's text already found.
int entero_de_texto_xml(const QString& valor);
double real_de_texto_xml(const QString& valor);

// The date in the text of the first child named exactly `nombre` (no case-free look-up). Only
// the first 10 characters count; with the format "yyyy-MM-dd" or "yyyy/MM/dd" they are read as
// such, with any other format as yyyyMMdd. fecha_cero() when missing or not a valid date.
QDate doy_fecha_nodo(const QDomNode& nodo, const QString& nombre, const QString& formato);

// Text content for XML: & " < > ' as entities (the ampersand first), carriage returns and line
// feeds removed, trimmed.
QString escapo_xml(const QString& texto);
// The text cut to its first n characters (when n > 0), then every "&" written "&amp;", then
// trimmed. The cut comes first so that no escape is ever split; the result may therefore be
// longer than n.
QString escapo_ampersand(const QString& texto, int n);
// A text cleaned for XML: "&" escaped, "<" ">" and line breaks removed, accented vowels and
// Ñ/ñ folded to plain letters (also in their two-character form), U+0081 removed, cut to n
// (when n > 0) without splitting an "&amp;", trimmed. "?" and other letters such as ü stay.
QString quito_acentos_xml(const QString& texto, int n);
// The first n characters (all when n is 0 or less), one fewer when the cut would leave half of
// a surrogate pair.
QString corto_caracteres(const QString& texto, int n);
// Every blank replaced by the digit 0.
QString cambio_blancos_por_ceros_xml(const QString& texto);

}  // namespace dravolt
