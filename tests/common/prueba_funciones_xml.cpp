/*
 * Tests the XML side of the program: loading documents, looking up child nodes by name, turning
 * their text into numbers and dates, and escaping text that goes into XML. Two routes read the
 * same bytes, cargo_documento_xml into Qt's document model and ArbolXml::cargo into a lighter tree
 * asked through HijosXml, and the answers of the first serve as the reference for the second. Most
 * tests run a table of cases in a loop and print the failing case. Two pieces of state outlive a
 * single load: the stored size limit, which one test lowers and puts back, and the running count
 * of started readers, which is compared before and after a load.
 */
#include "base/ajustes.h"
#include "base/errores.h"
#include "base/fechas.h"
#include "xml/arbol_xml.h"
#include "xml/funciones_xml.h"
#include "xml/lecturas_xml.h"
#include "customs/envio_consolidado.h"
#include "printing/definicion_fr3.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

using namespace dravolt;

namespace {

// The expected texts hold accents and signs such as "€" written in UTF-8, so they are decoded as
// UTF-8 and not as Latin-1, which would turn each of those into two or three characters.
QString u8(const char* s) { return QString::fromUtf8(s); }

// The root element of a document that must load.
QDomElement raiz(QDomDocument& doc, const char* xml)
{
    // A failed load is recorded with EXPECT, because ASSERT returns without a value and cannot be
    // used in a function that returns one. The caller then gets a null element and its own checks
    // go on. The bytes are taken up to the first zero byte, so UTF-16 data cannot go through here.
    QString error;
    EXPECT_TRUE(cargo_documento_xml(doc, QByteArray(xml), &error)) << xml << " " << error.toStdString();
    return doc.documentElement();
}

// The root of a document read into a tree, which must load.
ElementoXml raiz_arbol(ArbolXml& arbol, const QByteArray& xml)
{
    // The depth limit is passed in full because the tests also load trees with smaller ones. The
    // tree belongs to the caller, and the tests keep it alive for as long as they use elements
    // taken from it.
    QString error;
    EXPECT_TRUE(arbol.cargo(xml, &error, PROFUNDIDAD_MAXIMA_XML)) << xml.constData() << " " << error.toStdString();
    return arbol.raiz();
}

}  // namespace

// ---- Loading ----

TEST(CargoDocumentoXml, RechazaDocumentosConEntidades)
{
    // The folder and the file in it are deleted when this object goes out of scope. The file holds
    // a word that occurs in no test document, so finding it in a loaded document would mean that
    // an external entity had been followed.
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QString secreto = carpeta.filePath(QStringLiteral("secreto.txt"));
    {
        // The inner block closes the file before the loads start, so its text is on disk and not
        // still in the write buffer.
        QFile f(secreto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SECRETO");
    }
    // Covers entities with inner text, from a file, from a network address and as a parameter
    // entity, then external document types. The nested case grows tenfold at each step: a is 10
    // characters, b 100, c 1,000 and d 10,000, so three uses of d in the root would expand to
    // 30,000.
    const QByteArray casos[] = {
        "<!DOCTYPE r [<!ENTITY e \"boom\">]><r>&e;</r>",
        "<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + secreto.toUtf8() + "\">]><r>&e;</r>",
        "<!DOCTYPE r [<!ENTITY e SYSTEM \"http://127.0.0.1:9/x\">]><r>&e;</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"file://" + secreto.toUtf8() + "\"> %p;]><r/>",
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]><r>&d;&d;&d;</r>",
        "<!DOCTYPE r [<!-- x --><!ENTITY e \"\">]><r/>",
        "<!DOCTYPE r SYSTEM \"file://" + secreto.toUtf8() + "\"><r>&e;</r>",   // an external definition
        "<!DOCTYPE r PUBLIC \"-//x//y\" \"http://127.0.0.1:9/r.dtd\"><r/>",
    };
    for (const QByteArray& xml : casos) {
        QDomDocument doc;
        QString error;
        EXPECT_FALSE(cargo_documento_xml(doc, xml, &error)) << xml.constData();
        // A refusal has to do three things together: return false, give a reason and leave the
        // document without a root element. Callers may rely on any one of them.
        EXPECT_FALSE(error.isEmpty()) << xml.constData();
        EXPECT_TRUE(doc.documentElement().isNull()) << xml.constData();
        EXPECT_FALSE(doc.toString().contains(QStringLiteral("SECRETO")));
        // The overload that takes text has to refuse the same documents. It is called without an
        // error pointer, which is optional.
        QDomDocument desde_texto;
        EXPECT_FALSE(cargo_documento_xml(desde_texto, QString::fromUtf8(xml))) << xml.constData();
    }
}

TEST(CargoDocumentoXml, LeeDocumentosComunes)
{
    // The document is kept as bytes because some cases are not UTF-8: the byte F3 is "ó" in
    // ISO-8859-1, and 80 is "€" in windows-1252. The reader has to follow the encoding named in
    // the declaration to reach the expected text.
    struct Caso { QByteArray xml; const char* texto; };
    const Caso casos[] = {
        {"<r>a &amp; b &#225; &lt;c&gt;</r>", "a & b á <c>"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>Cami\xf3n</r>", "Camión"},
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\x80 \xf1</r>", "€ ñ"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>\xc3\xb1</r>", "ñ"},
        {"<!DOCTYPE r><r>x</r>", "x"},                    // a document type without entities is fine
        {"<ns:r xmlns:ns=\"urn:x\"><ns:a>1</ns:a></ns:r>", "1"},
    };
    for (const auto& c : casos) {
        QDomDocument doc;
        EXPECT_EQ(raiz(doc, c.xml.constData()).text(), u8(c.texto)) << c.xml.constData();
    }
}

TEST(CargoDocumentoXml, InformaXmlMalFormado)
{
    // In order: no content, an element left open, a crossed end tag, text with no root, and a
    // reference to an entity nobody declared. The last is an error of form here, since there is no
    // document type that could declare it.
    const char* casos[] = {"", "<r>", "<r><a></r>", "texto", "<r>&desconocida;</r>"};
    for (const char* xml : casos) {
        QDomDocument doc;
        QString error;
        EXPECT_FALSE(cargo_documento_xml(doc, QByteArray(xml), &error)) << xml;
        EXPECT_FALSE(error.isEmpty()) << xml;
    }
    QDomDocument doc;   // a failed load leaves no earlier document behind
    // The first load has to succeed, or the check for a null root after the failed one would prove
    // nothing.
    raiz(doc, "<vieja/>");
    EXPECT_FALSE(cargo_documento_xml(doc, QByteArray("<r>")));
    EXPECT_TRUE(doc.documentElement().isNull());
}

// The reason a malformed document is refused is said in Spanish, after where it was found; the
// XML reader's own (English) words never reach the user.
TEST(CargoDocumentoXml, ElMotivoDelRechazoEsEnCastellano)
{
    struct Caso {
        const char* xml;
        const char* motivo;
    };
    const Caso casos[] = {
        {"<r>", "el documento termina antes de tiempo"},
        {"<r><a></r>", "una etiqueta de cierre no corresponde a la de apertura"},
        {"<r/><s/>", "hay contenido después del final del documento"},
    };
    for (const Caso& c : casos) {
        QDomDocument doc;
        QString error;
        EXPECT_FALSE(cargo_documento_xml(doc, QByteArray(c.xml), &error)) << c.xml;
        // Only the start and the end of the message are fixed. The line and column numbers between
        // them are left free, so a change in where the reader notices the fault does not break the
        // test.
        EXPECT_TRUE(error.startsWith(QStringLiteral("XML mal formado (línea "))) << error.toStdString();
        EXPECT_TRUE(error.endsWith(QString::fromUtf8(c.motivo))) << error.toStdString();
    }
    for (const char* xml : {"", "texto", "<r>&desconocida;</r>", "<r a='1' a='2'/>", "<r><</r>"}) {
        QDomDocument doc;
        QString error;
        EXPECT_FALSE(cargo_documento_xml(doc, QByteArray(xml), &error)) << xml;
        // The list includes "error", which is also a Spanish word, so the translated reasons must
        // do without it. The space before "tag" ties the match to the start of a word.
        for (const char* ingles : {"expected", "premature", "error", " tag", "end of document", "invalid"})
            EXPECT_FALSE(error.contains(QLatin1String(ingles), Qt::CaseInsensitive)) << xml << ": " << error.toStdString();
    }
}

TEST(CargoDocumentoXml, RechazaAnidamientoMasProfundoQueElLimite)
{
    // Each level costs 7 bytes, 3 for the opening tag and 4 for the closing one, which is how
    // 100,000 levels come to 700 KB.
    auto anidado = [](int niveles, const QByteArray& hoja) {
        return QByteArray("<a>").repeated(niveles) + hoja + QByteArray("</a>").repeated(niveles);
    };
    struct Caso { int niveles; bool carga; };
    // The limit itself still loads and one level more does not, so 256 is the deepest nesting
    // accepted.
    const Caso casos[] = {{1, true}, {PROFUNDIDAD_MAXIMA_XML, true}, {PROFUNDIDAD_MAXIMA_XML + 1, false},
                          {100000, false}};   // 700 KB nested: refused without building it
    for (const auto& c : casos) {
        QDomDocument doc;
        QString error;
        EXPECT_EQ(cargo_documento_xml(doc, anidado(c.niveles, "hoja"), &error), c.carga) << c.niveles;
        EXPECT_EQ(cargo_documento_xml(doc, QString::fromLatin1(anidado(c.niveles, "hoja")), &error), c.carga) << c.niveles;
        if (c.carga) {
            // The root is level 1, so reaching the deepest element takes one step fewer than there
            // are levels: 255 steps for 256. Finding the text there shows that nothing was cut off
            // on the way down.
            QDomElement e = doc.documentElement();
            for (int i = 1; i < c.niveles; ++i)
                e = e.firstChildElement();
            EXPECT_EQ(e.text(), QStringLiteral("hoja"));
        } else {
            EXPECT_TRUE(error.contains(QStringLiteral("más de 256 niveles"))) << error.toStdString();
            EXPECT_TRUE(doc.documentElement().isNull());
        }
    }
    // The limit counts depth, not size: many siblings load.
    QDomDocument ancho;
    EXPECT_TRUE(cargo_documento_xml(ancho, QByteArray("<r>") + QByteArray("<a>x</a>").repeated(50000) + "</r>"));
    EXPECT_EQ(ancho.documentElement().childNodes().size(), 50000);
}

// The nesting is counted while the document's size is checked, and only a document that may nest
// too deep (or has a document type) is walked by the reader before it is loaded: what the count
// must not miss are end tags and empty elements it could take wrongly, and markup written with
// other bytes.
TEST(CargoDocumentoXml, LaProfundidadSeCuentaComoLaLeeElLector)
{
    // `niveles` nested elements, each but the deepest holding first what `relleno` gives for its
    // level (one level deeper, never deeper than the deepest).
    auto anidado = [](int niveles, const std::function<QByteArray(int)>& relleno) {
        // Element i sits at level i + 1 and its filler one level below, at i + 2. With three
        // levels, the first element holds filler at level 2, the second at level 3 and the third
        // holds none. Filler in the deepest one would add a level and spoil the cases that sit
        // exactly at the limit.
        QByteArray x;
        for (int i = 0; i < niveles; ++i)
            x += "<a n=\"" + QByteArray::number(i) + "\">" + (i < niveles - 1 ? relleno(i) : QByteArray());
        return x + QByteArray("</a>").repeated(niveles);
    };
    const auto nada = [](int) { return QByteArray(); };
    // Two of these close with "/>" and two with an end tag. A count that missed either form would
    // climb a little at each level and refuse the document that is exactly at the limit.
    const auto hermanos = [](int) { return QByteArray("<b/><c x='1' /><d></d><e>t</e>"); };
    // "</" and "/>" where they close nothing: values, a comment, CDATA, an instruction.
    const auto engano = [](int) {
        // If any of these were taken for a real close, the count would stay too low and the
        // document one level too deep would load. The pair of cases at the limit and one above it
        // catches a mistake in either direction.
        return QByteArray("<b v='/>' w=\"a/>\"/><!-- </a> --><![CDATA[</a>]]><?p </a> ?>x &lt;/a&gt;");
    };
    auto utf16 = [](const QByteArray& x) {
        // The byte order mark goes first so that the reader can tell the encoding and the byte
        // order, which is that of the machine. The length is doubled because each UTF-16 unit
        // takes two bytes, and the byte array copies them before the local string goes away.
        const QString t = QChar(0xFEFF) + QString::fromUtf8(x);
        return QByteArray(reinterpret_cast<const char*>(t.utf16()), t.size() * 2);
    };
    auto utf7 = [](const QByteArray& ascii) {
        // The declaration stays in plain ASCII so that the encoding can be read. After it no
        // literal "<" or ">" is left, so a count made on the raw bytes would find no elements at
        // all.
        QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-7\"?>";
        for (char c : ascii)
            x += c == '<' ? QByteArray("+ADw-") : c == '>' ? QByteArray("+AD4-") : QByteArray(1, c);
        return x;
    };
    const int limite = PROFUNDIDAD_MAXIMA_XML;
    // The limit varies by case because the caller chooses it. The two deep branches show that the
    // count has to come back down: each reaches 1 + 255 = 256 levels, while adding both without
    // subtracting the closes would give 511.
    const struct {
        const char* caso;
        QByteArray datos;
        int maxima;
        bool carga;
    } casos[] = {
        {"en el límite, con hermanos vacíos y cerrados", anidado(limite, hermanos), limite, true},
        {"uno más, con hermanos vacíos y cerrados", anidado(limite + 1, hermanos), limite, false},
        {"en el límite, con cierres que no cierran", anidado(limite, engano), limite, true},
        {"uno más, con cierres que no cierran", anidado(limite + 1, engano), limite, false},
        {"un elemento vacío un nivel más abajo",
         QByteArray("<a>").repeated(limite) + "<hoja/>" + QByteArray("</a>").repeated(limite), limite, false},
        {"dos ramas hondas, una tras otra", "<r>" + anidado(limite - 1, nada) + anidado(limite - 1, nada) + "</r>", limite,
         true},
        {"UTF-16, en el límite", utf16(anidado(limite, hermanos)), limite, true},
        {"UTF-16, uno más", utf16(anidado(limite + 1, hermanos)), limite, false},
        {"UTF-7 declarado, uno más", utf7(anidado(limite + 1, nada)), limite, false},
        {"límite menor del que llama", anidado(11, hermanos), 10, false},
        {"límite menor, en el límite", anidado(10, hermanos), 10, true},
    };
    for (const auto& c : casos) {
        QDomDocument doc;
        QString error;
        EXPECT_EQ(cargo_documento_xml(doc, c.datos, &error, c.maxima), c.carga) << c.caso << ": " << error.toStdString();
        EXPECT_EQ(doc.documentElement().isNull(), !c.carga) << c.caso;
        if (c.carga) {
            EXPECT_TRUE(error.isEmpty()) << c.caso << ": " << error.toStdString();
        } else {
            // The message names the limit the caller gave, such as "más de 10 niveles" in the case
            // with the smaller limit, and not the default one.
            EXPECT_TRUE(error.contains(QStringLiteral("más de %1 niveles").arg(c.maxima))) << c.caso << ": " << error.toStdString();
            EXPECT_TRUE(error.startsWith(QStringLiteral("XML mal formado (línea "))) << c.caso << ": " << error.toStdString();
        }
    }
    // Many elements, each closed before the next opens, are no nesting at all.
    QDomDocument ancho;
    // The innermost element is at level 3 (r, a, b), exactly the limit given, and the 5,000
    // repetitions add nothing to it.
    EXPECT_TRUE(cargo_documento_xml(ancho, "<r>" + QByteArray("<a><b/></a>").repeated(5000) + "</r>", nullptr, 3));
    // A document type without an internal subset is read by the reader before it loads: a plain
    // one loads, one that names an external definition is refused.
    QDomDocument tipo;
    EXPECT_TRUE(cargo_documento_xml(tipo, QByteArray("<!DOCTYPE r><r><a/></r>")));
    QString error;
    // An external definition is reported with the same message as declared entities. The text is
    // compared whole, so it carries no line number.
    EXPECT_FALSE(cargo_documento_xml(tipo, QByteArray("<!DOCTYPE r SYSTEM \"r.dtd\"><r/>"), &error));
    EXPECT_EQ(error, QStringLiteral("El documento XML declara entidades"));
}

// An element with n attributes a0="v" a1="v"...
QByteArray con_atributos(int n)
{
    QByteArray x = "<r>\n<e";
    for (int i = 0; i < n; ++i)
        x += " a" + QByteArray::number(i) + "=\"v\"";
    return x + "/>\n</r>";
}

TEST(CargoDocumentoXml, RechazaDocumentosDemasiadoGrandesOConDemasiadosAtributos)
{
    // 1 MB for the size cases; the default (32 MB) is restored at the end.
    ASSERT_TRUE(grabo_registro_entero(QLatin1String(VALOR_XML_LIMITE_MB), 1));
    // The cases just below and above the size limit are built from this number, so it has to match
    // the 1 MB just stored in the setting.
    const qsizetype mb = 1024 * 1024;
    // This is 512 signs, twice the attribute limit, so a count that took "=" in any one of the
    // places below for an attribute would already go over it.
    const QByteArray iguales = QByteArray("=").repeated(2 * ATRIBUTOS_MAXIMOS_XML);
    const char* const atributos = "más de 256 atributos (línea 2)";
    const char* const tamano = "supera el tamaño máximo admitido de 1 MB (ajuste XML_LIMITE_MB)";
    // The root's tags take 7 bytes, 3 for "<r>" and 4 for "</r>". With 1,048,576 - 7 letters the
    // document is exactly 1 MB and loads; one letter more makes it 1,048,577 bytes and it is
    // refused.
    const struct {
        const char* caso;
        QByteArray datos;
        const char* motivo;   // nullptr: it loads
    } casos[] = {
        {"256 atributos", con_atributos(ATRIBUTOS_MAXIMOS_XML), nullptr},
        {"257 atributos", con_atributos(ATRIBUTOS_MAXIMOS_XML + 1), atributos},
        {"40.000 atributos", con_atributos(40000), atributos},
        {"\"=\" en valores, comentarios, CDATA, instrucciones y tipo de documento",
         "<!DOCTYPE r><!--" + iguales + "--><?p " + iguales + "?>\n<r a='" + iguales
             + "' b=\">" + iguales + "\"><![CDATA[" + iguales + "]]>" + iguales + "</r>",
         nullptr},
        {"justo en el límite", "<r>" + QByteArray(mb - 7, 'x') + "</r>", nullptr},
        {"un byte más", "<r>" + QByteArray(mb - 6, 'x') + "</r>", tamano},
        {"un atributo de 2 MB", "<r a=\"" + QByteArray(2 * mb, 'x') + "\"/>", tamano},
    };
    for (const auto& c : casos) {
        // An empty reason stands for a case that loads. The checks below then ask for an empty
        // error text in place of one that contains the reason.
        const QString motivo = c.motivo ? QString::fromUtf8(c.motivo) : QString();
        QDomDocument doc;
        QString error;
        EXPECT_EQ(cargo_documento_xml(doc, c.datos, &error), !c.motivo) << c.caso << ": " << error.toStdString();
        EXPECT_TRUE(motivo.isEmpty() ? error.isEmpty() : error.contains(motivo)) << c.caso << ": " << error.toStdString();
        // These documents are plain ASCII, so characters and bytes are equal in number and the
        // size limit falls at the same point for the text overload.
        EXPECT_EQ(cargo_documento_xml(doc, QString::fromLatin1(c.datos), &error), !c.motivo) << c.caso;
        EXPECT_TRUE(motivo.isEmpty() ? error.isEmpty() : error.contains(motivo)) << c.caso << ": " << error.toStdString();
        EXPECT_EQ(doc.documentElement().isNull(), c.motivo != nullptr) << c.caso;
        // The readers that walk the bytes themselves stop before the first token.
        LectorXmlSeguro l(c.datos);
        // The reason is there as soon as the reader is built, before siguiente is called, so a
        // caller can ask for it without starting to read.
        EXPECT_TRUE(motivo.isEmpty() ? l.motivo().isEmpty() : l.motivo().contains(motivo))
            << c.caso << ": " << l.motivo().toStdString();
        if (c.motivo) {
            // A refused reader gives an invalid token and reports its end at once, so a loop that
            // runs until the end stops and does not wait for tokens.
            EXPECT_EQ(l.siguiente(), QXmlStreamReader::Invalid) << c.caso;
            EXPECT_TRUE(l.lector().atEnd()) << c.caso;
        }
    }
    // Callers name where the document came from.
    const QByteArray grande = "<DAERespuesta a='" + QByteArray(2 * mb, 'x') + "'/>";
    // This function reports a refusal by throwing, so reaching the line after the call is itself
    // the failure. The text checked joins the caller's own opening words with the loader's
    // message.
    try {
        proceso_respuesta_consolidado(grande);
        ADD_FAILURE() << "se leyó una respuesta de 2 MB";
    } catch (const ErrorBase& e) {
        EXPECT_TRUE(e.texto().startsWith(QStringLiteral("La respuesta de la aduana no se pudo leer: El documento XML supera")))
            << e.texto().toStdString();
    }
    DefinicionFr3 definicion;
    QString error;
    // Here the refusal comes back as false with the reason in the error text. The 300 attributes
    // are on an element inside the root, which shows that the limit holds below the root too.
    EXPECT_FALSE(leo_definicion_fr3("<TfrxReport>" + con_atributos(300) + "</TfrxReport>", definicion, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("más de 256 atributos"))) << error.toStdString();
    // Storing 0 brings the default back, as the next line checks. The checks made while the limit
    // is 1 MB use EXPECT, because a failed ASSERT would leave the test early and keep the small
    // limit for whatever runs next.
    ASSERT_TRUE(grabo_registro_entero(QLatin1String(VALOR_XML_LIMITE_MB), 0));
    EXPECT_EQ(limite_tamano_xml(), 32 * mb);
}

// Documents built so that the check before reading sees less than the reader would: the internal
// subset of a document type (its comments and quoted texts, and the attributes an ATTLIST adds to
// every element), and encodings that write the markup with other bytes. Each is refused before
// the reader starts, in time proportional to its size.
TEST(CargoDocumentoXml, NadaEscondeElDocumentoDeLaRevisionPrevia)
{
    auto atributos = [](int n, const QByteArray& valor) {
        QByteArray x;
        for (int i = 0; i < n; ++i)
            x += " a" + QByteArray::number(i) + "=\"" + valor + "\"";
        return x;
    };
    // One declaration gives the element e a default value for n attributes. A document can then
    // write a bare e element with no attributes, and the reader would still hand over 40,000 of
    // them.
    auto declaraciones = [](int n) {
        QByteArray x = "<!ATTLIST e";
        for (int i = 0; i < n; ++i)
            x += " a" + QByteArray::number(i) + " CDATA 'v'";
        return x + ">";
    };
    // The sign "•" is U+2022, and its byte 22 is also the code of the double quote. A check that
    // went byte by byte would believe that a quoted text ended or began there and lose count of
    // the 400 attributes.
    QString utf16;
    utf16 += QChar(0xFEFF);
    utf16 += QString::fromUtf8("<r><e" + atributos(400, "\xe2\x80\xa2") + "/></r>");   // values "•": bytes 22 20
    // Unlike the helper of the same name in the depth test, this one also rewrites "=" and the
    // double quote, the signs an attribute count looks for. The declaration is left to the caller,
    // since it must stay readable.
    auto utf7 = [](const QByteArray& ascii) {
        QByteArray x;
        for (char c : ascii)
            x += c == '<' ? QByteArray("+ADw-") : c == '>' ? QByteArray("+AD4-") : c == '=' ? QByteArray("+AD0-")
                 : c == '"' ? QByteArray("+ACI-") : QByteArray(1, c);
        return x;
    };
    const char* const interno = "declaraciones internas en su tipo de documento";
    const char* const muchos = "más de 256 atributos";
    // The quote in the first two cases has no partner. A check that took it for the start of a
    // quoted text would skip everything after it, the 40,000 attributes included. Refusing any
    // internal subset settles these cases without having to interpret what is in it.
    const struct {
        const char* caso;
        QByteArray datos;
        const char* motivo;
    } casos[] = {
        {"comilla en un comentario del subconjunto interno",
         "<!DOCTYPE r [<!-- ' -->]>\n<r><e" + atributos(40000, "v") + "/></r>", interno},
        {"comilla en una instrucción del subconjunto interno",
         "<!DOCTYPE r [<?p \" ?>]>\n<r><e" + atributos(40000, "v") + "/></r>", interno},
        {"40.000 atributos por omisión de un ATTLIST", "<!DOCTYPE r [" + declaraciones(40000) + "]><r><e/></r>", interno},
        {"un ATTLIST pequeño", "<!DOCTYPE r [<!ATTLIST r b CDATA 'x'>]><r/>", interno},
        {"subconjunto interno tras un identificador externo", "<!DOCTYPE r SYSTEM \"r.dtd\" [ ]><r/>", interno},
        {"UTF-16 con valores que llevan el byte de la comilla", QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2),
         muchos},
        {"UTF-7 declarado", "<?xml version=\"1.0\" encoding=\"UTF-7\"?>" + utf7("<r><e" + atributos(300, "v") + "/></r>"), muchos},
    };
    for (const auto& c : casos) {
        // The count of started readers is taken before the case and compared at its end. It shows
        // that the refusal came from the check beforehand and not from a reader that gave up
        // halfway, which the error text alone could not tell.
        const qint64 lecturas = lecturas_xml_iniciadas();
        QDomDocument doc;
        QString error;
        EXPECT_FALSE(cargo_documento_xml(doc, c.datos, &error)) << c.caso;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.motivo))) << c.caso << ": " << error.toStdString();
        EXPECT_TRUE(doc.documentElement().isNull()) << c.caso;
        LectorXmlSeguro l(c.datos);
        EXPECT_TRUE(l.motivo().contains(QString::fromUtf8(c.motivo))) << c.caso << ": " << l.motivo().toStdString();
        EXPECT_EQ(l.siguiente(), QXmlStreamReader::Invalid) << c.caso;
        // The text overload is tried just with the document type cases. The UTF-16 and UTF-7 ones
        // exist as bytes in an encoding, and turning each byte into a character would make another
        // document of them.
        if (c.datos.startsWith("<!DOCTYPE")) {
            EXPECT_FALSE(cargo_documento_xml(doc, QString::fromLatin1(c.datos), &error)) << c.caso;
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.motivo))) << c.caso << ": " << error.toStdString();
        }
        // Read whole, the 40.000 attributes take the reader many seconds: no reader was given them.
        EXPECT_EQ(lecturas_xml_iniciadas(), lecturas) << c.caso << ": un lector empezó a leer el documento";
    }
    // The same documents without the trick load: the encodings themselves are fine.
    QDomDocument doc;
    const QByteArray utf7_bueno = "<?xml version=\"1.0\" encoding=\"UTF-7\"?>" + utf7("<r a=\"1\">x</r>");
    // Taken before the load, so that the comparison below proves the counter works. If it stood
    // still, the equality checks in the loop above would pass without meaning anything.
    const qint64 lecturas = lecturas_xml_iniciadas();
    EXPECT_EQ(raiz(doc, utf7_bueno.constData()).attribute(QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_GT(lecturas_xml_iniciadas(), lecturas);   // the count moves when a reader does start
    QString corto;
    corto += QChar(0xFEFF);
    corto += QString::fromUtf8("<r><e" + atributos(3, "\xe2\x80\xa2") + "/></r>");
    // The data is passed with its length because UTF-16 writes ASCII letters with a zero byte,
    // where a plain C string would end. Three attributes are within the limit, and the last one's
    // value arrives whole.
    EXPECT_TRUE(cargo_documento_xml(doc, QByteArray(reinterpret_cast<const char*>(corto.utf16()), corto.size() * 2)));
    EXPECT_EQ(doc.documentElement().firstChildElement().attribute(QStringLiteral("a2")), QString::fromUtf8("\xe2\x80\xa2"));
}

// ---- Node look-ups ----

TEST(QuitoPrefijoNodo, ParteLocalDelNombre)
{
    // When there is a colon, the result is the part between the first colon and the next one:
    // "a:b:c" gives "b" and "x:" gives nothing. Without a colon the whole name comes back.
    struct Caso { const char* nombre; const char* esperado; };
    const Caso casos[] = {
        {"a:b:c", "b"}, {"abc", "abc"}, {"ns:Dato", "Dato"}, {"x:", ""}, {":x", "x"}, {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(quito_prefijo_nodo(u8(c.nombre)), u8(c.esperado)) << c.nombre;
}

TEST(BuscoNodo, UltimoHijoPorNombreLocalSinMayusculas)
{
    // Both a:Dato and b:DATO match "Dato" once the prefix and the case are put aside, and the
    // later one wins, so the answer is "2". The "3" inside sub is not found because the search
    // stays among the direct children.
    QDomDocument doc;
    const QDomElement r = raiz(doc,
        "<r xmlns:a=\"urn:a\" xmlns:b=\"urn:b\"><a:Dato>1</a:Dato><otro>x</otro><b:DATO>2</b:DATO>"
        "<sub><dato>3</dato></sub></r>");
    struct Caso { const char* nombre; const char* texto; };   // texto null: nothing found
    const Caso casos[] = {
        {"Dato", "2"}, {"dato", "2"}, {"DATO", "2"}, {"otro", "x"},
        {"a:Dato", nullptr},      // a name asked with its prefix never matches
        {"nada", nullptr},
        {"", nullptr},
    };
    for (const auto& c : casos) {
        const QDomElement e = busco_nodo(r, u8(c.nombre));
        if (c.texto)
            EXPECT_EQ(e.text(), u8(c.texto)) << c.nombre;
        else
            EXPECT_TRUE(e.isNull()) << c.nombre;
    }
    // A null node is accepted and answers with a null element, so look-ups can be chained without
    // a check at each step.
    EXPECT_TRUE(busco_nodo(QDomNode(), QStringLiteral("Dato")).isNull());
    EXPECT_TRUE(busco_nodo(r.firstChild().firstChild(), QStringLiteral("x")).isNull());   // a text node has no children
}

TEST(DoyTextoNodo, PrimeroNombreExactoLuegoCualquierCaso)
{
    // The look-up goes in two rounds. The exact name is tried first and takes the first match, and
    // the search in any case comes after it and takes the last. That is why "Valor" gives
    // "primero" while "VALOR", which no element is called, gives "segundo".
    QDomDocument doc;
    const QDomElement r = raiz(doc,
        "<r xmlns:a=\"urn:a\" xmlns:b=\"urn:b\">"
        "<a:Valor>primero</a:Valor><b:Valor>segundo</b:Valor>"
        "<DATA> 7 </DATA><data>otro</data>"
        "<Compuesto><x>1</x></Compuesto>"
        "<Mixto>1<x/>2</Mixto>"
        "<Cdata><![CDATA[ <tal> & cual ]]></Cdata>"
        "<Vacio/><Blanco>   </Blanco>"
        "<Escapado>a &amp; b</Escapado>"
        "</r>");
    struct Caso { const char* nombre; const char* esperado; };
    const Caso casos[] = {
        {"Valor", "primero"},          // exact look-up by local name: the first one
        {"b:Valor", "segundo"},        // ... or by qualified name
        {"VALOR", "segundo"},          // loose look-up: the last one
        {"Data", "otro"},              // no exact match: the last in any case
        {"DATA", "7"},                 // exact match, trimmed
        {"Compuesto", ""},             // holds elements, not text
        {"Mixto", ""},
        {"Cdata", "<tal> & cual"},
        {"Vacio", ""},
        {"Blanco", ""},
        {"Escapado", "a & b"},
        {"Falta", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(doy_texto_nodo(r, u8(c.nombre)), u8(c.esperado)) << c.nombre;
    EXPECT_EQ(doy_texto_nodo(QDomNode(), QStringLiteral("Valor")), QString());
}

TEST(DoyEnteroNodo, EnteroAlPrincipio)
{
    // Reading starts after the blanks and stops at the first character that cannot belong to a
    // whole number, so "1.5" and "1,5" both give 1. The sign has to touch the digits. A number
    // beyond the range gives 0 and not the nearest limit: 2147483647 is read, 2147483648 is not.
    struct Caso { const char* texto; int esperado; };
    const Caso casos[] = {
        {"12abc", 12}, {"abc", 0}, {"  7  ", 7}, {"-3", -3}, {"+4", 4}, {"1.5", 1}, {"1,5", 1},
        {"", 0}, {"-", 0}, {"- 3", 0}, {"2147483647", 2147483647}, {"2147483648", 0},
        {"99999999999999999999999", 0}, {"\n\t42\r\n", 42}, {"0012", 12},
    };
    for (const auto& c : casos) {
        QDomDocument doc;
        // The text is escaped so that no case can break the markup around it. The pointer is taken
        // from a temporary that lives until the call ends, which is long enough because raiz reads
        // it before returning.
        const QDomElement r = raiz(doc, ("<r><Numero>" + QString::fromUtf8(c.texto).toHtmlEscaped().toUtf8() + "</Numero></r>").constData());
        EXPECT_EQ(doy_entero_nodo(r, QStringLiteral("Numero")), c.esperado) << c.texto;
        EXPECT_EQ(doy_entero_nodo(r, QStringLiteral("NUMERO")), c.esperado) << c.texto;   // found in any case
    }
    // An element that holds another element has no text of its own, so the 5 inside it is not read
    // and the result is 0.
    QDomDocument doc;
    const QDomElement r = raiz(doc, "<r><Numero><x>5</x></Numero></r>");
    EXPECT_EQ(doy_entero_nodo(r, QStringLiteral("Numero")), 0);
    EXPECT_EQ(doy_entero_nodo(r, QStringLiteral("Falta")), 0);
}

TEST(DoyRealNodo, NumeroConPuntoAlPrincipio)
{
    // The point is the only decimal sign, so "1234,50" stops at the comma and gives 1234. An
    // exponent without digits is left out, and "1e" gives 1. "inf" and "nan" give 0 although Qt's
    // own conversion accepts both.
    struct Caso { const char* texto; double esperado; };
    const Caso casos[] = {
        {"1234.50", 1234.5}, {"1234,50", 1234}, {"abc", 0}, {" -0.5 ", -0.5}, {".5", 0.5}, {"5.", 5},
        {"1e3", 1000}, {"1e", 1}, {"1.5E-2x", 0.015}, {".", 0}, {"", 0}, {"12abc", 12}, {"inf", 0}, {"nan", 0},
    };
    for (const auto& c : casos) {
        QDomDocument doc;
        const QDomElement r = raiz(doc, (QByteArray("<r><Importe>") + c.texto + "</Importe></r>").constData());
        EXPECT_DOUBLE_EQ(doy_real_nodo(r, QStringLiteral("importe")), c.esperado) << c.texto;
    }
}

// Every number a file may write is read to the very double Qt's own conversion gives (bit for
// bit, the sign of a zero too): short plain decimals, long ones, signs, exponents, zeros, and a
// sweep of generated mantissas with every count of decimals.
TEST(DoyRealNodo, ElMismoDobleQueLaConversionDeQt)
{
    // Some of these test the rounding: 9007199254740993 is 2^53 + 1, which no double can hold, and
    // a reader that adds up digits in floating point may settle on a different neighbour than Qt
    // when there are many digits or decimals.
    QStringList textos = {
        QStringLiteral("0"), QStringLiteral("-0"), QStringLiteral("0.0"), QStringLiteral("-0.000"), QStringLiteral("1"),
        QStringLiteral("-1"), QStringLiteral("+7.25"), QStringLiteral("0.1"), QStringLiteral("0.3"), QStringLiteral("2.675"),
        QStringLiteral("1000"), QStringLiteral("1234.50"), QStringLiteral("-12.5"), QStringLiteral("999999999999999"),
        QStringLiteral("9999999999999999"), QStringLiteral("12345678901234567890"), QStringLiteral("0.000000000000001"),
        QStringLiteral("0.0000000000000001"), QStringLiteral("123456789.012345"), QStringLiteral("1.7976931348623157"),
        QStringLiteral("5."), QStringLiteral(".5"), QStringLiteral("-.5"), QStringLiteral("1e3"), QStringLiteral("2.5E-3"),
        QStringLiteral("00012.3400"), QStringLiteral("9007199254740993"), QStringLiteral("4.35"), QStringLiteral("0.07"),
    };
    // The starting value is fixed, so each run tests the same 3,000 numbers and a failure can be
    // repeated. The product overflows on purpose: unsigned arithmetic wraps around by definition.
    quint64 semilla = 20261217;
    for (int n = 0; n < 3000; ++n) {
        semilla = semilla * 6364136223846793005ULL + 1442695040888963407ULL;
        const int cifras = 1 + int((semilla >> 33) % 17);            // 1 to 17 digits
        const int decimales = int((semilla >> 20) % (cifras + 1));   // 0 to all of them
        // The number is filled with zeros on the left or cut to its last digits, so that it has
        // exactly the count chosen. With 1234567, three digits and two decimals it becomes "567"
        // and then "5.67"; with three decimals it becomes ".567" and gets a zero in front.
        QString t = QString::number((semilla >> 5) % 100000000000000000ULL).rightJustified(cifras, QLatin1Char('0')).right(cifras);
        if (decimales > 0)
            t.insert(cifras - decimales, QLatin1Char('.'));
        if (t.startsWith(QLatin1Char('.')))
            t.prepend(QLatin1Char('0'));
        // The multiplier and the added number are both odd, so the lowest bit flips at each step
        // and the signs alternate, one negative for each positive.
        textos << ((semilla & 1) ? QLatin1Char('-') + t : t);
    }
    // Each number gets an element with its own name, v0, v1 and so on, so it is found by exact
    // name and the whole list is read from one document.
    QByteArray xml = "<r>";
    for (qsizetype i = 0; i < textos.size(); ++i)
        xml += "<v" + QByteArray::number(i) + ">" + textos[i].toLatin1() + "</v" + QByteArray::number(i) + ">";
    ArbolXml arbol;
    const HijosXml h(raiz_arbol(arbol, xml + "</r>"));
    for (qsizetype i = 0; i < textos.size(); ++i) {
        bool bien = false;
        double esperado = textos[i].toDouble(&bien);
        if (!bien)
            esperado = 0;
        const double leido = h.real(QStringLiteral("v%1").arg(i));
        // The bytes are compared because == takes 0.0 and -0.0 for the same value and would let a
        // lost sign through.
        EXPECT_EQ(std::memcmp(&leido, &esperado, sizeof leido), 0)
            << textos[i].toStdString() << " " << QString::number(leido, 'g', 17).toStdString() << " "
            << QString::number(esperado, 'g', 17).toStdString();
    }
}

// An element's children indexed once answer every name as the node functions do: the first
// exact match (by its own name or, prefixed, its local one), else the last loose one.
TEST(HijosXml, RespondeComoLasFuncionesDeNodo)
{
    // The names repeat with different prefixes and cases on purpose, so that the first exact match
    // and the last loose one are different elements and taking one for the other changes the
    // answer.
    const char* const xml =
        "<r xmlns:a=\"urn:a\" xmlns:b=\"urn:b\" xmlns:x=\"urn:x\">"
        "<a:Valor>primero</a:Valor><b:Valor>segundo</b:Valor><Valor>tercero</Valor>"
        "<DATA> 7 </DATA><data>otro</data><Data>8,5</Data>"
        "<Compuesto><x>1</x></Compuesto><Mixto>1<x/>2</Mixto>"
        "<Cdata><![CDATA[ 12.5e1 ]]></Cdata><Vacio/>"
        "<Num> 42abc</Num><num>-3.25</num><NUM>2147483648</NUM>"
        "<x:Num>9</x:Num><otro>a &amp; b</otro>"
        "</r>";
    QDomDocument doc;
    const QDomElement r = raiz(doc, xml);
    ArbolXml arbol;
    const ElementoXml raiz_leida = raiz_arbol(arbol, xml);
    const char* const nombres[] = {"Valor", "a:Valor", "b:Valor", "VALOR", "valor", "Data", "DATA", "data", "dAtA",
                                   "Compuesto", "Mixto", "Cdata", "CDATA", "Vacio", "Num", "num", "NUM", "nUm", "x:Num",
                                   "a:Num", "Otro", "otro", "Falta", "", "x"};
    // Asked in two orders: the loose index is made when a name first goes unmatched.
    for (const bool al_reves : {false, true}) {
        // A new index is built for each order, since the previous one has already met names with
        // no exact match. Going backwards starts with "x", which has no match among the children,
        // so the loose search is needed from the first question.
        const HijosXml h(raiz_leida);
        for (size_t k = 0; k < std::size(nombres); ++k) {
            const QString n = u8(nombres[al_reves ? std::size(nombres) - 1 - k : k]);
            EXPECT_EQ(h.texto(n), doy_texto_nodo(r, n)) << n.toStdString();
            EXPECT_EQ(h.entero(n), doy_entero_nodo(r, n)) << n.toStdString();
            EXPECT_DOUBLE_EQ(h.real(n), doy_real_nodo(r, n)) << n.toStdString();
        }
    }
    // The loop above shows that both routes agree, and these fixed values show that what they
    // agree on is right. "VALOR" has no exact match and takes the last one, "tercero"; "NUM" does
    // have one, whose number is out of range, and gives 0.
    const HijosXml h(raiz_leida);
    EXPECT_EQ(h.texto(QStringLiteral("Valor")), QStringLiteral("primero"));
    EXPECT_EQ(h.texto(QStringLiteral("VALOR")), QStringLiteral("tercero"));
    EXPECT_EQ(h.texto(QStringLiteral("dAtA")), QStringLiteral("8,5"));
    EXPECT_DOUBLE_EQ(h.real(QStringLiteral("dAtA")), 8);
    EXPECT_DOUBLE_EQ(h.real(QStringLiteral("Cdata")), 125);
    EXPECT_EQ(h.entero(QStringLiteral("Num")), 42);
    EXPECT_EQ(h.entero(QStringLiteral("NUM")), 0);
    EXPECT_EQ(h.hijo(QStringLiteral("Compuesto")).primer_hijo().texto(), QStringLiteral("1"));
    EXPECT_TRUE(h.hijo(QStringLiteral("Falta")).isNull());
    // The braces matter: with parentheses the line would declare a function and not an object. An
    // index over a null element answers each question as if the child were missing.
    const HijosXml nulo{ElementoXml()};
    EXPECT_TRUE(nulo.hijo(QStringLiteral("Valor")).isNull());
    EXPECT_EQ(nulo.texto(QStringLiteral("Valor")), QString());
}

namespace {

// Walks a tree element and the document model's element of the same bytes together: the same
// name, the same child elements in order, and every child asked by name (as written, in upper
// case, by its local name) answers as the node functions answer.
void comparo_con_modelo(const ElementoXml& x, const QDomElement& d, const char* caso)
{
    // A failed ASSERT leaves just this call. The calls above it in the recursion go on with the
    // next child, so one bad element can bring further failures after it.
    ASSERT_EQ(x.nombre(), d.nodeName()) << caso;
    const HijosXml h(x);
    // The two positions advance together, one element at a time. If the tree has an extra element,
    // the model's position runs out first and the check inside the loop reports it; if one is
    // missing, the check after the loop does.
    QDomElement hijo_d = d.firstChildElement();
    for (ElementoXml hijo_x = x.primer_hijo(); !hijo_x.isNull(); hijo_x = hijo_x.siguiente()) {
        ASSERT_FALSE(hijo_d.isNull()) << caso << ": un elemento de más, " << hijo_x.nombre().toStdString();
        const QString n = hijo_x.nombre();
        // For an element called ns:A these are "ns:A", "NS:A", "ns:a" and "A". Between them they
        // go through the exact match, the loose one and the match by local name, including names
        // that find nothing.
        for (const QString& pedido : {n, n.toUpper(), n.toLower(), quito_prefijo_nodo(n)}) {
            EXPECT_EQ(h.texto(pedido), doy_texto_nodo(d, pedido)) << caso << ": " << pedido.toStdString();
            EXPECT_EQ(h.entero(pedido), doy_entero_nodo(d, pedido)) << caso << ": " << pedido.toStdString();
            EXPECT_EQ(h.real(pedido), doy_real_nodo(d, pedido)) << caso << ": " << pedido.toStdString();
        }
        // The recursion goes as deep as the document, which the load has already held to its
        // nesting limit.
        comparo_con_modelo(hijo_x, hijo_d, caso);
        hijo_d = hijo_d.nextSiblingElement();
    }
    EXPECT_TRUE(hijo_d.isNull()) << caso << ": falta un elemento, " << hijo_d.nodeName().toStdString();
}

}  // namespace

// A document read into a tree in one pass is refused when the document model refuses it, with the
// same reason, and otherwise answers every look-up as the document model does: text pieces of
// spaces only (in any sense of space) are dropped and CDATA of spaces kept, as the model keeps
// them; comments, instructions and entity references make an element's text empty.
TEST(ArbolXml, LeeLoQueLeeElModeloDeDocumento)
{
    auto anidado = [](int niveles) {
        return QByteArray("<a>").repeated(niveles) + "7" + QByteArray("</a>").repeated(niveles);
    };
    QString utf16 = QChar(0xFEFF) + u8("<r><a>Camión</a><b> 3 </b></r>");
    // The expected result is written out for each case, so a change that made both routes accept
    // or refuse the same document by mistake would still be noticed. Prefixes may go undeclared,
    // but a name with two colons is refused.
    const struct {
        const char* caso;
        QByteArray datos;
        int maxima;
        bool carga;
    } casos[] = {
        {"espacios, CDATA, comentarios e instrucciones",
         "<r><a>\xc2\xa0</a><b> <![CDATA[x]]> <![CDATA[y]]> </b><c><![CDATA[  ]]></c><d> \t </d>"
         "<e>a<!--c-->b</e><f><?pi x?></f><g>1<h>2</h>3</g><i/><j>\n 42 \n</j><k><![CDATA[1]]>.5</k></r>",
         PROFUNDIDAD_MAXIMA_XML, true},
        {"referencias y espacios escritos como caracteres",
         "<r><a>&#160;</a><b>&#32;</b><c>\xe2\x80\x83</c><d>x&amp;y&#32;z</d><e> 12.5 </e><f>&#x2003;9</f></r>",
         PROFUNDIDAD_MAXIMA_XML, true},
        {"prefijos sin declarar", "<r><ns:A>1</ns:A><A>2</A><x:a>3</x:a><ns:B/></r>", PROFUNDIDAD_MAXIMA_XML, true},
        {"dos prefijos", "<r><b:c:d>4</b:c:d></r>", PROFUNDIDAD_MAXIMA_XML, false},
        {"prefijos declarados", "<ns:r xmlns:ns=\"urn:x\"><ns:a>1</ns:a><ns:A>2</ns:A><a>3</a></ns:r>", PROFUNDIDAD_MAXIMA_XML, true},
        {"atributos", "<r a='1'><a b=\"2\">x</a><c d='&lt;'/></r>", PROFUNDIDAD_MAXIMA_XML, true},
        {"prólogo y epílogo", "<?xml version=\"1.0\"?><!-- antes --><r><?p x?><a>1</a><!-- c --></r><!-- después -->",
         PROFUNDIDAD_MAXIMA_XML, true},
        {"tipo de documento", "<!DOCTYPE r><r><a>x</a></r>", PROFUNDIDAD_MAXIMA_XML, true},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><a>Cami\xf3n</a></r>", PROFUNDIDAD_MAXIMA_XML, true},
        {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r><a>\x80 \xf1</a></r>", PROFUNDIDAD_MAXIMA_XML, true},
        {"UTF-16", QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2), PROFUNDIDAD_MAXIMA_XML, true},
        {"en el límite de anidamiento", anidado(10), 10, true},
        {"uno más que el límite", anidado(11), 10, false},
        {"entidad sin declarar con tipo de documento", "<!DOCTYPE r><r><a>&e;</a></r>", PROFUNDIDAD_MAXIMA_XML, false},
        {"entidad declarada", "<!DOCTYPE r [<!ENTITY e \"boom\">]><r>&e;</r>", PROFUNDIDAD_MAXIMA_XML, false},
        {"definición externa", "<!DOCTYPE r SYSTEM \"r.dtd\"><r/>", PROFUNDIDAD_MAXIMA_XML, false},
        {"demasiados atributos", con_atributos(ATRIBUTOS_MAXIMOS_XML + 1), PROFUNDIDAD_MAXIMA_XML, false},
        {"vacío", "", PROFUNDIDAD_MAXIMA_XML, false},
        {"sin cerrar", "<r><a>1</a>", PROFUNDIDAD_MAXIMA_XML, false},
        {"cierre cruzado", "<r><a></r>", PROFUNDIDAD_MAXIMA_XML, false},
        {"dos raíces", "<r/><s/>", PROFUNDIDAD_MAXIMA_XML, false},
        {"texto suelto", "texto", PROFUNDIDAD_MAXIMA_XML, false},
        {"entidad desconocida", "<r>&desconocida;</r>", PROFUNDIDAD_MAXIMA_XML, false},
        {"atributo repetido", "<r a='1' a='2'/>", PROFUNDIDAD_MAXIMA_XML, false},
        {"un error tras el texto leído", "<r><a>1</a><b>2</b><</r>", PROFUNDIDAD_MAXIMA_XML, false},
    };
    for (const auto& c : casos) {
        QDomDocument doc;
        QString error_modelo;
        const bool carga_modelo = cargo_documento_xml(doc, c.datos, &error_modelo, c.maxima);
        EXPECT_EQ(carga_modelo, c.carga) << c.caso << ": " << error_modelo.toStdString();
        ArbolXml arbol;
        QString error;
        EXPECT_EQ(arbol.cargo(c.datos, &error, c.maxima), carga_modelo) << c.caso;
        // The reasons have to be the same text, position included, and both empty when the load
        // succeeds. A caller can then move from one route to the other without its messages
        // changing.
        EXPECT_EQ(error, error_modelo) << c.caso;
        // This matters most in the case whose error comes after good elements: by then the tree
        // has already read a and b, and it must still end up with no root.
        EXPECT_EQ(arbol.raiz().isNull(), !carga_modelo) << c.caso;
        if (carga_modelo)
            comparo_con_modelo(arbol.raiz(), doc.documentElement(), c.caso);
    }
    // A tree loaded again holds only the last document; one that fails holds none.
    ArbolXml arbol;
    // The same tree is loaded twice and then fails, without being cleared in between. The root
    // having no sibling shows that nothing of the first document stayed next to the second.
    ASSERT_TRUE(arbol.cargo("<r><a>1</a></r>", nullptr, PROFUNDIDAD_MAXIMA_XML));
    ASSERT_TRUE(arbol.cargo("<s><b>2</b></s>", nullptr, PROFUNDIDAD_MAXIMA_XML));
    EXPECT_EQ(arbol.raiz().nombre(), QStringLiteral("s"));
    EXPECT_TRUE(arbol.raiz().siguiente().isNull());
    EXPECT_EQ(HijosXml(arbol.raiz()).texto(QStringLiteral("b")), QStringLiteral("2"));
    EXPECT_FALSE(arbol.cargo("<r>", nullptr, PROFUNDIDAD_MAXIMA_XML));
    EXPECT_TRUE(arbol.raiz().isNull());
}

TEST(DoyFechaNodo, FechasPorNombreExacto)
{
    QDomDocument doc;
    const QDomElement r = raiz(doc,
        "<r xmlns:p=\"urn:p\"><Fecha>2023-12-25T10:00:00</Fecha><Compacta>20231225</Compacta>"
        "<Barras>2023/12/25</Barras><Vacia/><Mala>2023-02-30</Mala><DATA>20231225</DATA>"
        "<p:Pref>2024-02-29</p:Pref><Blancos> 20231225 </Blancos><Texto>hoy</Texto></r>");
    // The date is read from the start of the text, and what follows the pattern is ignored:
    // "2023-12-25T10:00:00" fits "yyyy-MM-dd". Text that does not fit, a day that does not exist
    // such as 30 February, and a missing element all give fecha_cero. Unlike the number functions,
    // this one does not fall back on a name in another case.
    struct Caso { const char* nombre; const char* formato; QDate esperada; };
    const Caso casos[] = {
        {"Fecha", "yyyy-MM-dd", QDate(2023, 12, 25)},
        {"Compacta", "yyyyMMdd", QDate(2023, 12, 25)},
        {"Barras", "yyyy/MM/dd", QDate(2023, 12, 25)},
        {"Fecha", "yyyyMMdd", fecha_cero()},        // the text is not yyyyMMdd
        {"Vacia", "yyyy-MM-dd", fecha_cero()},
        {"Mala", "yyyy-MM-dd", fecha_cero()},
        {"Data", "yyyyMMdd", fecha_cero()},         // other case: not found
        {"Pref", "yyyy-MM-dd", QDate(2024, 2, 29)},
        {"Blancos", "yyyyMMdd", QDate(2023, 12, 25)},
        {"Texto", "yyyyMMdd", fecha_cero()},
        {"Falta", "yyyyMMdd", fecha_cero()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(doy_fecha_nodo(r, u8(c.nombre), u8(c.formato)), c.esperada) << c.nombre << " " << c.formato;
    EXPECT_EQ(doy_fecha_nodo(QDomNode(), QStringLiteral("Fecha"), QStringLiteral("yyyy-MM-dd")), fecha_cero());
}

// ---- Encodings for XML ----

TEST(EscapoXml, CincoEntidadesYUnaLinea)
{
    // Text that is already escaped is escaped again, "&amp;" becoming "&amp;amp;", so the function
    // must be applied just once. Line breaks are removed with nothing in their place, which joins
    // the words around them. The no-break space stays at the ends although Qt's trimmed() would
    // take it off.
    struct Caso { const char* texto; const char* esperado; };
    const Caso casos[] = {
        {"a & b", "a &amp; b"},
        {"&&", "&amp;&amp;"},
        {"&amp;", "&amp;amp;"},
        {"<a href=\"x\">'y'</a>", "&lt;a href=&quot;x&quot;&gt;&apos;y&apos;&lt;/a&gt;"},
        {"l1\r\nl2\rl3\n", "l1l2l3"},
        {"  x\t ", "x"},
        {"\u00a0x", "\u00a0x"},          // a no-break space is not trimmed
        {"soft\u00adhyphen €", "soft\u00adhyphen €"},
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(escapo_xml(u8(c.texto)), u8(c.esperado)) << c.texto;
}

TEST(EscapoAmpersand, CortaAntesYNuncaParteUnEscape)
{
    // The cut counts characters of the original text and comes before the escape, so the result
    // can be longer than n: "&x" cut to 1 gives the five characters of "&amp;". Zero or a negative
    // n means no cut.
    struct Caso { const char* texto; int n; const char* esperado; };
    const Caso casos[] = {
        {"&x", 3, "&amp;x"},
        {"&x", 1, "&amp;"},
        {"abcd&", 4, "abcd"},
        {"a&b", 0, "a&amp;b"},
        {"a&b", -1, "a&amp;b"},
        {" a&b ", 10, "a&amp;b"},
        {"ab  cd", 4, "ab"},              // trimmed after the cut
        {"a<b", 5, "a<b"},                // only the ampersand
    };
    for (const auto& c : casos)
        EXPECT_EQ(escapo_ampersand(u8(c.texto), c.n), u8(c.esperado)) << c.texto << " " << c.n;

    const QString texto = QStringLiteral("A&B && C &amp; D&");
    // Tries each possible cut and one past the end, and reads the result back through the loader.
    // At n = 3 the text is "A&B", written as "A&amp;B" and read again as "A&B". The "&amp;" in the
    // source is plain text here and has to come back as those five characters.
    for (int n = 1; n <= texto.size() + 1; ++n) {
        QDomDocument doc;
        EXPECT_TRUE(cargo_documento_xml(doc, QStringLiteral("<r>") + escapo_ampersand(texto, n) + QStringLiteral("</r>"))) << n;
        EXPECT_EQ(doc.documentElement().text(), texto.left(n).trimmed()) << n;
    }
}

TEST(QuitoAcentosXml, LimpiaParaXmlSinQuitarOtrasLetras)
{
    // Here the cut comes after the escape, so n limits the final length. "a&b" becomes "a&amp;b",
    // whose first 3 characters would end in a broken escape, and just "a" is left; "ab&" fits in 7
    // because "ab&amp;" is exactly that long. Angle brackets are removed and not escaped, and an n
    // of 0 means no limit.
    struct Caso { const char* texto; int n; const char* esperado; };
    const Caso casos[] = {
        {"¿Qué tal?", 0, "¿Que tal?"},      // "?" and ¿ stay
        {"Müller & Cía.", 0, "Müller &amp; Cia."},
        {"Ã±andÃº", 0, "nandAº"},
        {"<b>x</b>", 0, "bx/b"},
        {"  a\r\n ", 0, "a"},               // trimmed
        {"x\u0081y", 0, "xy"},
        {"a&b", 3, "a"},                    // the cut drops a split escape whole
        {"ab&", 7, "ab&amp;"},
        {"abcdef", 3, "abc"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(quito_acentos_xml(u8(c.texto), c.n), u8(c.esperado)) << c.texto << " " << c.n;

    const QString texto = u8("Ñandú & Cía. <S.A.> & más");
    // Cleaned and escaped, this text is 31 characters long, so going up to 40 covers each cut
    // inside it, those that fall within an escape included, and then some lengths that cut
    // nothing. The result must fit in n and still load as XML.
    for (int n = 1; n <= 40; ++n) {
        const QString r = quito_acentos_xml(texto, n);
        EXPECT_LE(r.size(), n);
        QDomDocument doc;
        EXPECT_TRUE(cargo_documento_xml(doc, QStringLiteral("<r>") + r + QStringLiteral("</r>"))) << n;
    }
}

TEST(CambioBlancosPorCerosXml, BlancosACeros)
{
    // Each blank is replaced where it stands, the leading one included, so the length does not
    // change and fixed-width fields keep their columns.
    EXPECT_EQ(cambio_blancos_por_ceros_xml(QStringLiteral(" 12 3")), QStringLiteral("01203"));
}
