// Reading a manifest's customs answer in one pass gives what the document model read from the
// loaded answer: the same records and references on every layout the answer may come in, and
// the same refusal and message (or the same reading) where the pass leaves it to the loader.
#include "base_envio_dna.h"

#include "xml/funciones_xml.h"
#include "customs/respuesta_dna.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QStringEncoder>
#include <QStringList>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Every field of a reading, one line per record, so that a difference shows where it is.
QString muestro(const RespuestaLeidaDna& l)
{
    // The flag goes on a line of its own, so an answer without Respuestas differs from one whose
    // Respuestas is empty, though neither has records.
    QStringList s{QStringLiteral("respuestas=%1").arg(l.con_respuestas)};
    // Joins the record's own fields and then its references, in a fixed order. A field added to
    // either structure must be added here too, or a difference in it would pass unseen.
    for (const auto& [r, f] : l.registros)
        s << QStringList{r.tipo, r.codigo, r.descripcion, r.ayuda, QString::number(r.con_referencias), QString::number(r.con_detalle),
                         r.texto_detalle, f.recinto, f.fecha_arribo, f.respuesta_tipo, f.manifiesto_numero, f.conocimiento,
                         QString::number(f.conocimiento_dna), QString::number(f.linea), QString::number(f.imagen_secuencial),
                         f.contenedor, f.vje}
                 .join(QLatin1Char('|'));
    return s.join(QLatin1Char('\n'));
}

QByteArray envuelvo(const char* registros)
{
    // The text goes in byte for byte under a declaration of ISO-8859-1, even when it holds UTF-8
    // accents or emoji. As the parameter is a C string, it would end at a first NUL.
    return QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<DAERespuesta><Respuestas>") + registros
           + "</Respuestas></DAERespuesta>\r\n";
}

// `utf8` as a document in UTF-16 that says so: little-endian with a byte-order mark, or big-endian
// without one.
QByteArray en_utf16(const QByteArray& utf8, bool big_endian)
{
    QString t = QString::fromUtf8(utf8);
    // An XML declaration may stand just at the very start, so the old one is cut through its "?>"
    // (position plus 2) before the UTF-16 one is put in front.
    if (t.startsWith(QLatin1String("<?xml")))
        t.remove(0, t.indexOf(QLatin1String("?>")) + 2);
    t.prepend(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"));
    // Big-endian gets no mark, so its first bytes are 00 3C 00 3F and the reader has to tell the
    // encoding from them; little-endian starts with FF FE.
    QStringEncoder e(big_endian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                     big_endian ? QStringConverter::Flag::Default : QStringConverter::Flag::WriteBom);
    return e.encode(t);
}

// Four elements already enclose the nested ones (DAERespuesta, Respuestas, Respuesta, Detalle), so
// the depth is niveles + 4. Asking for the limit minus 5 gives one level below it, and asking for
// the limit itself goes 4 beyond.
QByteArray anidado(int niveles)
{
    QByteArray x = envuelvo("<Respuesta><Tipo>N</Tipo><Detalle>");
    // Takes off exactly the closing text that envuelvo adds, so the nested elements fall inside
    // the open Detalle. If that ending changes there, it must change here, or the result is no
    // longer well formed.
    x.chop(QByteArray("</Respuestas></DAERespuesta>\r\n").size());
    for (int i = 0; i < niveles; ++i)
        x += "<a>";
    for (int i = 0; i < niveles; ++i)
        x += "</a>";
    return x + "</Detalle></Respuesta></Respuestas></DAERespuesta>";
}

// Runs each body through three readers: the loader with its document, the public reading and the
// one pass alone. The expected values are not written down; they come from the document, so a case
// needs just its body and whether the pass takes it.
TEST(LecturaRespuestaDna, UnaPasadaLeeLoMismoQueElDocumento)
{
    // Used in the case where the first record has RespuestaTipo C and document A and the second
    // has just LineaNumero 3: both readers must agree on what the second one keeps from the first.
    const QByteArray ref = "<Ref><Codigo>RespuestaTipo</Codigo><Valor>C</Valor></Ref>";
    // Kept apart because it serves both as table cases in UTF-16 and, after the loop, as the UTF-8
    // reading they are compared with. The emoji takes a surrogate pair in UTF-16.
    const QByteArray con_acentos = envuelvo("<Respuesta><Tipo>Ñ</Tipo><Referencias><Ref><Codigo>Recinto</Codigo>"
                                            "<Valor>0001 🚚</Valor></Ref></Referencias></Respuesta>");
    const struct {
        const char* caso;
        // A QByteArray rather than a C string, so a body can hold NUL bytes: the case that begins
        // with "<\0D\0" gives its length, 4, by hand.
        QByteArray cuerpo;
        // False does not say that the answer is refused, just that the pass gives it up; whether
        // it is accepted is asked of the loader in the loop.
        bool una_pasada;   // read by the one pass (otherwise left to the loader)
    } casos[] = {
        {"numeración completa",
         respuesta_dae({acepto(QStringLiteral("M"), {{QStringLiteral("ManifiestoNumero"), QStringLiteral("2024MAN1")},
                                                     {QStringLiteral("Recinto"), QStringLiteral("0001")},
                                                     {QStringLiteral("FechaArribo"), QStringLiteral("20240301")}}),
                        acepto(QStringLiteral("C"), {{QStringLiteral("ConocimientoOriginalNumero"), QStringLiteral("CRT-1")},
                                                     {QStringLiteral("ConocimientoNumeroDna"), QStringLiteral("7")}}),
                        acepto(QStringLiteral("L"), {{QStringLiteral("ConocimientoOriginalNumero"), QStringLiteral("CRT-1")},
                                                     {QStringLiteral("LineaNumero"), QStringLiteral("2")}}),
                        RegistroPrueba(QStringLiteral("S"), QStringLiteral("77"), QStringLiteral("Rechazado"), QStringLiteral("Ver"), {},
                                       RegistroPrueba::Ninguno, QStringLiteral("Falta el recinto"))}),
         true},
        {"prefijos y mayúsculas",
         envuelvo("<ns:Respuesta xmlns:ns=\"urn:dae\"><ns:Tipo>N</ns:Tipo><TIPO>S</TIPO><codigo>1450</codigo>"
                  "<ns:Descripcion>a</ns:Descripcion><Descripcion>b</Descripcion><AYUDA>c</AYUDA><ayuda>d</ayuda>"
                  "<ns:Referencias><Ref/></ns:Referencias><Referencias><r><ns:Codigo>Vje</ns:Codigo><Codigo> vje </Codigo>"
                  "<VALOR>v1</VALOR><p:valor>v2</p:valor></r><r><codigo>Recinto</codigo><Valor>x</Valor></r></Referencias>"
                  "</ns:Respuesta>"),
         true},
        {"prefijo sin declarar en Respuestas",
         "<DAERespuesta><ns:Respuestas><Respuesta><Tipo>N</Tipo></Respuesta></ns:Respuestas></DAERespuesta>", true},
        {"elementos vacíos",
         envuelvo("<Respuesta><Tipo/><Codigo></Codigo><Descripcion>  </Descripcion><Ayuda><![CDATA[]]></Ayuda><Referencias/>"
                  "<Detalle/></Respuesta><Respuesta><Tipo>N</Tipo><Referencias><Ref><Codigo/><Valor/></Ref><Ref><Codigo>Recinto</Codigo>"
                  "<Valor/></Ref></Referencias></Respuesta><Respuesta/>"),
         true},
        {"acentos, emoji, entidades y CDATA",
         envuelvo("<Respuesta><Tipo>N</Tipo><Descripcion>Código ñandú 🚚 &amp; &lt;ok&gt; &#233;&#x1F69A;</Descripcion>"
                  "<Ayuda> <![CDATA[<b>Alta</b> & más]]> fin </Ayuda><Referencias><Ref><Codigo>ConocimientoOriginalNumero</Codigo>"
                  "<Valor>CRT-Ñ 🚚</Valor></Ref><Ref><Codigo>contenedorNumero</Codigo><Valor><![CDATA[ABCD 1234567]]></Valor></Ref>"
                  "</Referencias></Respuesta>"),
         true},
        {"texto mezclado con otros nodos",
         envuelvo("<Respuesta><Tipo>N<!-- nota --></Tipo><Codigo><?pi x?>1450</Codigo><Descripcion>a<b>c</b></Descripcion>"
                  "<Ayuda>\xC2\xA0</Ayuda><Detalle> uno <x> dos <y>tres</y></x>\r\n<z/> cuatro <![CDATA[  ]]></Detalle>"
                  "<Referencias><Ref><Codigo>Recinto<!--c--></Codigo><Valor>v<!--c--></Valor></Ref><Ref><Codigo><a>Vje</a></Codigo>"
                  "<Valor>\t9\r\n</Valor></Ref><Ref><Codigo>LineaNumero</Codigo><Valor>  <b/></Valor></Ref></Referencias></Respuesta>"),
         true},
        {"referencias en Detalle, partes que faltan",
         envuelvo("<Respuesta><Tipo>S</Tipo><Detalle>texto<Ref><Codigo>RespuestaTipo</Codigo><Valor>L</Valor></Ref>"
                  "<Ref><Valor>sin código</Valor></Ref><Ref><Codigo>LineaNumero</Codigo></Ref></Detalle></Respuesta>"
                  "<Respuesta><Detalle>a</Detalle><Referencias><Ref><Codigo>ConocimientoNumeroDna</Codigo><Valor>x12</Valor></Ref>"
                  "</Referencias><Detalle>b</Detalle></Respuesta><Respuesta><Tipo>N</Tipo></Respuesta>"),
         true},
        {"referencias que siguen de un registro al otro",
         envuelvo(QByteArray("<Respuesta><Referencias>" + ref
                             + "<Ref><Codigo>ConocimientoOriginalNumero</Codigo><Valor>A</Valor></Ref></Referencias></Respuesta>"
                               "<Respuesta><Referencias><Ref><Codigo>LineaNumero</Codigo><Valor>3</Valor></Ref></Referencias></Respuesta>")
                      .constData()),
         true},
        {"sin Respuestas", "<DAERespuesta><Otra/></DAERespuesta>", true},
        {"segundo Respuestas y otros hijos",
         "<DAERespuesta><Otra><Respuesta><Tipo>X</Tipo></Respuesta></Otra><Respuestas>texto<Respuesta><Tipo>N</Tipo></Respuesta>"
         "<!--c--></Respuestas><Respuestas><Respuesta><Tipo>S</Tipo></Respuesta></Respuestas></DAERespuesta>",
         true},
        {"marca de orden y otra codificación declarada",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-16\"?><DAERespuesta><Respuestas><Respuesta><Tipo>Ñ</Tipo></Respuesta>"
         "</Respuestas></DAERespuesta>",
         true},
        {"segunda declaración con otra codificación",
         "<?xml version=\"1.0\"?><?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><DAERespuesta><Respuestas><Respuesta>"
         "<Tipo>Ñandú</Tipo></Respuesta></Respuestas></DAERespuesta>",
         true},
        {"UTF-16 con marca de orden", en_utf16(con_acentos, false), true},
        {"UTF-16 big-endian sin marca de orden", en_utf16(con_acentos, true), true},
        {"segunda marca de orden", "\xEF\xBB\xBF\xEF\xBB\xBF<DAERespuesta><Respuestas/></DAERespuesta>", true},
        {"NUL al comienzo", QByteArray("<\0D\0", 4) + "AERespuesta/>", false},
        {"tipo de documento sin entidades", "<!DOCTYPE DAERespuesta><DAERespuesta><Respuestas><Respuesta><Tipo>N</Tipo></Respuesta>"
                                            "</Respuestas></DAERespuesta>",
         true},
        {"entidad sin declarar", "<!DOCTYPE DAERespuesta []><DAERespuesta><Respuestas><Respuesta><Tipo>&x;</Tipo></Respuesta>"
                                 "</Respuestas></DAERespuesta>",
         false},
        {"anidado hasta el límite", anidado(PROFUNDIDAD_MAXIMA_XML - 5), true},
        {"anidado más allá del límite", anidado(PROFUNDIDAD_MAXIMA_XML), false},
        {"bomba de entidades",
         "<!DOCTYPE r [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]><DAERespuesta><Respuestas><Respuesta><Tipo>&b;</Tipo>"
         "</Respuesta></Respuestas></DAERespuesta>",
         false},
        {"entidad externa", "<!DOCTYPE r SYSTEM \"file:///etc/passwd\"><DAERespuesta/>", false},
        {"cortada", respuesta_dae({acepto(QStringLiteral("M"), {})}).left(120), false},
        {"nombre con dos prefijos", envuelvo("<Respuesta><x:y:Codigo>9</x:y:Codigo></Respuesta>"), false},
        {"página HTML", "<html><body><p>Servicio no disponible<br></body></html>", false},
        {"vacía", QByteArray(), false},
        {"dos raíces", "<a/><b/>", false},
        {"texto después de la raíz", "<DAERespuesta/>sobra", false},
        {"cierre equivocado", "<DAERespuesta><Respuestas></DAERespuesta></Respuestas>", false},
        {"UTF-8 inválido", envuelvo("<Respuesta><Tipo>\xFF\xFE</Tipo></Respuesta>"), true},
    };
    for (const auto& c : casos) {
        // Adds the case's name to a failure, as the checks below are the same lines for the whole
        // table.
        SCOPED_TRACE(c.caso);
        QDomDocument doc;
        QString motivo_documento;
        // The loader goes first because its result and message are the measure for the other two
        // readings.
        const bool cargado = cargo_respuesta_dna(c.cuerpo, doc, &motivo_documento);
        RespuestaLeidaDna leida;
        // Starts with a text of its own so that a reading which leaves it untouched shows up: on
        // success too, motivo must end equal to the loader's message.
        QString motivo = QStringLiteral("sin tocar");
        EXPECT_EQ(leo_respuesta_dna(c.cuerpo, leida, &motivo), cargado);
        EXPECT_EQ(motivo, motivo_documento);
        RespuestaLeidaDna pasada;
        // Checked in both directions. A layout the pass should take but hands to the loader would
        // still read correctly above, and this is the check that notices it.
        EXPECT_EQ(leo_respuesta_dna_en_una_pasada(c.cuerpo, pasada), c.una_pasada);
        if (!cargado) {
            // A refused answer must not leave behind records read before the error, as could
            // happen with a body cut at 120 bytes.
            EXPECT_TRUE(leida.registros.empty());
            // With no loaded document there is nothing to compare field by field.
            continue;
        }
        // This overload reads from the document already loaded, apart from the pass, and so gives
        // the independent reading.
        const QString esperado = muestro(leo_respuesta_dna(doc));
        EXPECT_EQ(muestro(leida).toStdString(), esperado.toStdString());
        // When the pass gives up, what it left in pasada is not looked at; just a completed one
        // must match the document.
        if (c.una_pasada) {
            EXPECT_EQ(muestro(pasada).toStdString(), esperado.toStdString());
        }
    }
    // A UTF-16 answer reads as the same answer in UTF-8.
    RespuestaLeidaDna en_utf8;
    // Passes nullptr for the message, so this also covers a caller that does not want it.
    ASSERT_TRUE(leo_respuesta_dna(con_acentos, en_utf8, nullptr));
    // Without this, two readings with no records would compare equal below and prove nothing.
    ASSERT_EQ(en_utf8.registros.size(), 1u);
    // False gives little-endian with its mark, true big-endian without one.
    for (const bool big_endian : {false, true}) {
        RespuestaLeidaDna leida;
        QString motivo;
        EXPECT_TRUE(leo_respuesta_dna(en_utf16(con_acentos, big_endian), leida, &motivo)) << motivo.toStdString();
        // Compares with the UTF-8 reading, not with the document as in the table, so an error
        // shared by both readers in UTF-16 would still show.
        EXPECT_EQ(muestro(leida).toStdString(), muestro(en_utf8).toStdString()) << big_endian;
    }
}

}  // namespace
