// The report engine: what it draws from a definition and its data, where, on which paper, and
// what reaches a PDF file, an image and a print queue.

#include "printing/definicion_fr3.h"
#include "printing/motor/imagen_fr3.h"
#include "printing/motor/motor.h"
#include "printing/motor/motor_convenciones.h"
#include "printing/motor/salidas.h"
#include "support/espera_prueba.h"
#include "support/pdf_prueba.h"
#include "support/salida_grabada.h"
#include "support/utiles_prueba.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextLayout>

#include <clocale>
#include <cmath>
#include <cstring>
#include <iterator>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::motor;
using namespace dravolt::pruebas;

namespace {

// Pixels per millimetre at 96 to the inch. Object positions in a definition are pixels while paper
// and margins are millimetres, so the expected places mix both: a 10 mm margin is 10 * 96 / 25.4 =
// 37.80 pixels, to which an object's Left is then added.
constexpr double kPxMm = 96.0 / 25.4;

// A definition as the template writer lays it out, with the page's attributes and object lines.
QByteArray definicion(const QString& pagina, const QStringList& objetos)
{
    // `pagina` and the objects are pasted in as they come, with no escaping, so callers hand over
    // finished XML: attributes already quoted, and quotes or line breaks inside a value written as
    // entities such as &#34; and &#13;&#10;.
    QString t = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TfrxReport Version=\"4.3\">\r\n"
                               "  <TfrxDataPage Name=\"Data\" Height=\"1000\" Left=\"0\" Top=\"0\" Width=\"1000\"/>\r\n"
                               "  <TfrxReportPage Name=\"Page1\" ") +
                pagina + QStringLiteral(">\r\n");
    // The objects keep the order of the list, and the tests that look at drawn strokes by index
    // depend on that order.
    for (const QString& o : objetos)
        t += QStringLiteral("    ") + o + QStringLiteral("\r\n");
    t += QStringLiteral("  </TfrxReportPage>\r\n</TfrxReport>\r\n");
    return t.toUtf8();
}

// Paper and margins are in millimetres. Left comes first and top second, so a4(0, 0) puts object
// coordinates straight on the sheet, and the defaults shift everything by 37.80 pixels across and
// 75.59 down.
QString a4(double izq = 10, double arr = 20)
{
    return QStringLiteral("PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\" LeftMargin=\"%1\" TopMargin=\"%2\"")
        .arg(izq)
        .arg(arr);
}

// The two-argument arg() replaces both places in one pass, so a percent sign followed by a digit
// inside `atributos` is not taken for the place of `texto`. The text lands in an XML attribute, so
// a quote in it has to be written &#34;.
QString memo(const QString& atributos, const QString& texto)
{
    return QStringLiteral("<TfrxMemoView %1 Text=\"%2\"/>").arg(atributos, texto);
}

// Data set name, then field name, then value. The values cover a plain word, a value with a CR LF
// inside, and one with accents, quotes and a character outside the basic plane, which takes two
// code units in a QString.
const DatosInforme kDatos{
    {QStringLiteral("XMLCabezalCRT"),
     {{QStringLiteral("CAMPO5-0"), QStringLiteral("MONTEVIDEO")},
      {QStringLiteral("CAMPO6-0"), QStringLiteral("primera\r\nsegunda")},
      {QStringLiteral("Pie"), QStringLiteral("ORIGINAL ÁÉÍ \"ñ\" 🚚")}}},
};

// What a recording output kept of one page.
struct Grabado {
    // One entry for each sheet begun, in order, holding the texts and the strokes (shapes, lines,
    // pictures) drawn on it.
    QList<SalidaGrabada::HojaGrabada> hojas;
    // How many times the output was told to finish: 1 after a good print, and 0 when a page
    // stopped the document before its end.
    int terminado = 0;
};

// Draws one page on a recording output. A failed print is noted with EXPECT because ASSERT cannot
// be used in a function that returns a value, so the caller goes on and may get a list with no
// sheets. `papel` belongs to the output and `solo_datos` to the page; the background is dropped
// when both are true.
Grabado grabo(const QByteArray& def, const DatosInforme& datos = kDatos, ResultadoMotor* res = nullptr,
                    bool papel = false, bool solo_datos = false)
{
    SalidaGrabada s;
    s.papel = papel;
    PaginaInforme p{def, datos, solo_datos};
    const ResultadoMotor r = imprimo_pagina(p, s);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    if (res)
        *res = r;
    return {s.hojas, s.terminado};
}

// A PNG of one colour, wrapped as the definitions carry pictures.
QString png_hex(QColor color, QSize tamano = QSize(4, 2))
{
    // The default 4 x 2 size is wider than tall, so a picture fitted into a square box shows
    // whether its proportions were kept. Tests that draw several pictures give them different
    // sizes to tell them apart in the recording.
    QImage img(tamano, QImage::Format_RGB32);
    img.fill(color);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return codifico_imagen_fr3(b);
}

// Follows one memo from its attributes to its recorded place. Left = 100 with a 10 mm margin gives
// 37.80 + 100 plus the inner margin, and Top = 50 with a 20 mm margin gives 75.59 + 50 plus the
// upper inner margin.
TEST(MotorTextos, LosTextosVanDesdeLaEsquinaDeLosMargenesConSuMargenInterior)
{
    const QByteArray def = definicion(a4(10, 20), {memo(
        "Name=\"M\" Left=\"100\" Top=\"50\" Width=\"300\" Height=\"40\" Font.Name=\"Arial\" Font.Height=\"-16\" "
        "Font.Style=\"0\" Font.Color=\"0\"", "Hola")});
    Grabado s = grabo(def);
    ASSERT_EQ(s.hojas.size(), 1);
    const auto* t = s.hojas[0].busco(QStringLiteral("Hola"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->fuente.family(), QStringLiteral("Liberation Sans"));
    EXPECT_NEAR(t->fuente.pointSizeF(), 12.0, 0.01);       // |-16| px at 96 dpi
    // The recorded point lies on the baseline, so the font's ascent is taken off the y value
    // before comparing it with the top of the text. The 0.6 pixel tolerance leaves room for
    // rounding in the font's measures.
    const QFontMetricsF fm(t->fuente);
    EXPECT_NEAR(t->base.x(), 10 * kPxMm + 100 + kMargenTextoHorizontal, 0.6);
    EXPECT_NEAR(t->base.y() - fm.ascent(), 20 * kPxMm + 50 + kMargenTextoSuperior, 0.6);
    EXPECT_EQ(s.terminado, 1);
}

// A reference matches its data set and field whatever the letter case, with or without quotes
// around the field. One with no field draws as nothing and is listed in sin_campo as written, an
// arithmetic expression included. A bracket that never closes is plain text. A memo bound to a
// field shows the field and ignores its own Text.
TEST(MotorTextos, LasReferenciasSeReemplazanPorLosValores)
{
    // `texto` is written as XML, with entities, while `esperado` and `sin_campo` are what remains
    // after parsing. So &#34;CAMPO99-0&#34; in the input is reported with real quotes.
    struct Caso {
        const char* atributos;
        QString texto;
        QString esperado;
        QStringList sin_campo;
    } casos[] = {
        {"", "[XMLCabezalCRT.&#34;CAMPO5-0&#34;]&#13;&#10;", "MONTEVIDEO", {}},
        {"", "[xmlcabezalcrt.campo5-0]", "MONTEVIDEO", {}},
        {"", "Total&#34;[XMLCabezalCRT.&#34;CAMPO5-0&#34;]", "Total\"MONTEVIDEO", {}},
        {"", "A [XMLCabezalCRT.&#34;CAMPO99-0&#34;] B", "A  B", {"[XMLCabezalCRT.\"CAMPO99-0\"]"}},
        {"", "[Otro.&#34;X&#34;][1+2]", "", {"[Otro.\"X\"]", "[1+2]"}},
        {"", "solo [ abre", "solo [ abre", {}},
        {"DataSetName=\"XMLCabezalCRT\" DataField=\"Pie\"", "[XMLCabezalCRT.&#34;CAMPO5-0&#34;]",
         "ORIGINAL ÁÉÍ \"ñ\" 🚚", {}},
        {"DataSet=\"xmlCABEZALcrt\" DataField=\"CAMPO5-0\"", "", "MONTEVIDEO", {}},
    };
    // Each case gets a memo 700 pixels wide so that the expected text needs no wrapping, and the
    // comparison is about the replaced references alone.
    for (const Caso& c : casos) {
        ResultadoMotor r;
        Grabado s = grabo(definicion(a4(), {memo(QStringLiteral("Left=\"0\" Top=\"0\" Width=\"700\" Height=\"40\" ") +
                                                           QLatin1String(c.atributos),
                                                       c.texto)}),
                                kDatos, &r);
        EXPECT_EQ(s.hojas[0].todo_el_texto(), c.esperado) << c.texto.toStdString();
        EXPECT_EQ(r.sin_campo, c.sin_campo) << c.texto.toStdString();
    }
    // The same search without drawing: [A.B] appears twice and is listed once, and
    // [XMLCabezalCRT.Pie], which has a value, is not listed.
    EXPECT_EQ(expresiones_sin_campo(definicion(a4(), {memo("Width=\"9\" Height=\"9\"", "[A.B] [XMLCabezalCRT.Pie] [A.B]")}), kDatos),
              QStringList{QStringLiteral("[A.B]")});
}

// The CR LF inside CAMPO6-0 must count as one break. A blank line draws no run, so reading it as
// two breaks would still give two texts; the distance between baselines, one font height plus the
// extra spacing, is what would show the mistake.
TEST(MotorTextos, LosSaltosDeLineaDeUnValorSonLineas)
{
    Grabado s = grabo(definicion(a4(0, 0), {memo(
        "Left=\"0\" Top=\"0\" Width=\"300\" Height=\"200\" Font.Name=\"Courier New\" Font.Size=\"10\" "
        "DataSetName=\"XMLCabezalCRT\" DataField=\"CAMPO6-0\"", "")}));
    ASSERT_EQ(s.hojas[0].textos.size(), 2);
    const auto& a = s.hojas[0].textos[0];
    const auto& b = s.hojas[0].textos[1];
    EXPECT_EQ(a.texto, QStringLiteral("primera"));
    EXPECT_EQ(b.texto, QStringLiteral("segunda"));
    EXPECT_EQ(a.fuente.family(), QStringLiteral("Liberation Mono"));
    const QFontMetricsF fm(a.fuente);
    EXPECT_NEAR(b.base.y() - a.base.y(), fm.height() + kInterlineadoExtra, 0.6);
}

TEST(MotorTextos, ElTextoSeAjustaAlAnchoYSeRecortaEnLaCaja)
{
    // Words wrap inside the box; lines past its bottom are not drawn.
    Grabado s = grabo(definicion(a4(0, 0), {memo(
        "Left=\"10\" Top=\"10\" Width=\"120\" Height=\"40\" Font.Name=\"Arial\" Font.Size=\"10\" HAlign=\"haRight\"",
        "uno dos tres cuatro cinco seis siete ocho nueve diez once doce trece catorce")}));
    const auto& textos = s.hojas[0].textos;
    // At least two lines are needed for the loop below to say anything about wrapping; with one
    // line or none the limits could hold without a single break.
    ASSERT_GE(textos.size(), 2);
    for (const auto& t : textos) {
        const QFontMetricsF fm(t.fuente);
        // The right limit is 10 + 120 less the inner margin. The text is trimmed first because the
        // blank where a line wraps belongs to the line but may hang past its edge without any ink.
        EXPECT_LE(t.base.x() + fm.horizontalAdvance(t.texto.trimmed()), 10 + 120 - kMargenTextoHorizontal + 0.6);
        // The rule is about where a line starts: its top must be above the bottom of the box at 10
        // + 40 = 50. A line that starts inside and ends below is still drawn, with the clip
        // cutting the rest.
        EXPECT_LT(t.base.y() - fm.ascent(), 10 + 40);
    }
    EXPECT_FALSE(s.hojas[0].todo_el_texto().contains(QStringLiteral("catorce")));
}

// A text cut by its box is reported (once, as filled in) so that the clerk is told; one that fits,
// line breaks and trailing blank lines included, is not.
TEST(MotorTextos, UnTextoQueNoEntraEnSuCajaSeAvisa)
{
    const QString largo = QStringLiteral("MONTEVIDEO - COLONIA - MERCEDES - FRAY BENTOS - PAYSANDU - SALTO - BELLA UNION - "
                                         "ARTIGAS - RIVERA - SANTANA DO LIVRAMENTO - URUGUAIANA - PASO DE LOS LIBRES");
    struct Caso { const char* nombre; QString alto; QString texto; bool cortado; };
    // What matters is whether document data is in the text. The fixed legend `largo` overflows and
    // is not reported, because it is part of the template. With a field in front, the same text is
    // fitted in smaller type and still not reported; at three times the length no type holds it
    // and it is. A box of no height reports even a short value.
    const Caso casos[] = {
        {"corto", "40", QStringLiteral("MONTEVIDEO - RIVERA"), false},
        {"dos lineas de un valor", "60", QStringLiteral("[XMLCabezalCRT.CAMPO6-0]"), false},
        {"leyenda fija de la plantilla", "40", largo, false},
        {"campo largo", "40", QStringLiteral("[XMLCabezalCRT.CAMPO5-0] ") + largo, false},     // in smaller type
        {"campo larguisimo", "40", QStringLiteral("[XMLCabezalCRT.CAMPO5-0] ") + largo + largo + largo, true},
        {"caja sin alto", "0", QStringLiteral("[XMLCabezalCRT.CAMPO6-0]"), true},
    };
    for (const Caso& c : casos) {
        ResultadoMotor r;
        // The same memo is placed twice, at different heights, so both are cut in the same way.
        // The expected count of 1 therefore also checks that an equal text is reported once and
        // not once for each box.
        grabo(definicion(a4(0, 0), {memo("Left=\"10\" Top=\"10\" Width=\"300\" Height=\"" + c.alto +
                                              "\" Font.Name=\"Arial\" Font.Size=\"10\"",
                                          c.texto),
                                     memo("Left=\"10\" Top=\"200\" Width=\"300\" Height=\"" + c.alto +
                                              "\" Font.Name=\"Arial\" Font.Size=\"10\"",
                                          c.texto)}),
              kDatos, &r);
        EXPECT_EQ(r.recortados.size(), c.cortado ? 1 : 0) << c.nombre;
        if (c.cortado && !r.recortados.isEmpty()) {
            // The report carries the text after its references were replaced, so no bracket of
            // [XMLCabezalCRT.CAMPO5-0] may be left in it.
            EXPECT_FALSE(r.recortados[0].contains(QLatin1Char('[')));
            EXPECT_TRUE(aviso_recortados(r.recortados).contains(QStringLiteral("sale cortado"))) << c.nombre;
        }
    }
    EXPECT_TRUE(aviso_recortados({}).isEmpty());
    // The notice quotes the first 60 characters of a long text and then three dots: here the quote
    // stops at the S of SALTO. Called without boxes, it uses the wording that does not speak of
    // smaller type.
    EXPECT_EQ(aviso_recortados({largo}),
              QStringLiteral("Este texto no entra entero en su casilla y sale cortado:\n"
                             "- \"MONTEVIDEO - COLONIA - MERCEDES - FRAY BENTOS - PAYSANDU - S...\"\n"
                             "Lo que no entra no está en el papel: acorte el texto o agrande la casilla en la plantilla."));
}

// A document's text longer than its box at the template's size (a long route in box 40) comes
// out whole in smaller type, the largest half point that holds it; one too long even in the
// smallest type is drawn cut at the template's size and reported with its box, the notice naming
// the document.
TEST(MotorTextos, UnTextoDelDocumentoSaleEnteroConLetraMasChica)
{
    const QString ruta = QStringLiteral("CAMPANA - ZARATE - BRAZO LARGO - GUALEGUAYCHU - PUENTE LIBERTADOR GENERAL SAN MARTIN - "
                                        "FRAY BENTOS - MERCEDES - DOLORES - CARDONA - TRINIDAD - DURAZNO - PASO DE LOS TOROS - "
                                        "TACUAREMBO - RIVERA - SANTANA DO LIVRAMENTO - ROSARIO DO SUL - PORTO ALEGRE");
    // The memo is bound to CAMPO40-0, so what is drawn comes from the data and the Text given here
    // has no effect. The same box serves for the route that fits and for the one that does not.
    const auto caja = [](const QString& texto) {
        // Box 40 of the manifest: 353 x 42.6 pixels, Arial 8.
        return memo(QStringLiteral("Left=\"362\" Top=\"713\" Width=\"352.96\" Height=\"42.58\" Font.Name=\"Arial\" "
                                   "Font.Size=\"8\" DataSetName=\"XMLCabezalMIC\" DataField=\"CAMPO40-0\""),
                    texto);
    };
    const DatosInforme datos{{QStringLiteral("XMLCabezalMIC"), {{QStringLiteral("CAMPO40-0"), ruta}}}};
    ResultadoMotor r;
    Grabado s = grabo(definicion(a4(0, 0), {caja(QString())}), datos, &r);
    EXPECT_TRUE(r.recortados.isEmpty());
    ASSERT_EQ(s.hojas.size(), 1);
    // simplified() turns each run of white space into one blank and trims the ends, so the places
    // where the lines were wrapped do not count in the comparison. What is left must be the route
    // with no word lost, repeated or moved.
    EXPECT_EQ(s.hojas[0].todo_el_texto().simplified(), ruta) << "the whole route, in its order";
    ASSERT_FALSE(s.hojas[0].textos.isEmpty());
    const double puntos = s.hojas[0].textos[0].fuente.pointSizeF();
    EXPECT_LT(puntos, 8.0);
    EXPECT_GE(puntos, 6.0);
    // The size is chosen for the text as a whole. If it were chosen line by line, the first line's
    // size would not match the rest and this loop would show it.
    for (const auto& t : s.hojas[0].textos)
        EXPECT_NEAR(t.fuente.pointSizeF(), puntos, 0.01) << "one size for the whole box";
    // Too long even in the smallest type: cut at the template's size, reported with its box.
    const QString largo = ruta + QStringLiteral(" - ") + ruta + QStringLiteral(" - ") + ruta;
    const DatosInforme datos_largo{{QStringLiteral("XMLCabezalMIC"), {{QStringLiteral("CAMPO40-0"), largo}}}};
    Grabado cortado = grabo(definicion(a4(0, 0), {caja(QString())}), datos_largo, &r);
    // `r` is reused from the first print, and grabo overwrites it whole, so nothing of the earlier
    // result remains. The list holds the complete text, not the part that was left out of the
    // paper.
    ASSERT_EQ(r.recortados, QStringList{largo});
    // The box is reported as "40", the number found in the field name CAMPO40-0, which is how the
    // notice can later say "casilla 40".
    EXPECT_EQ(r.casillas_recortadas, QStringList{QStringLiteral("40")});
    ASSERT_FALSE(cortado.hojas[0].textos.isEmpty());
    // A text that does not fit in the smallest type goes back to the template's 8 points. Staying
    // at the smallest size would make the text harder to read and it would still be cut.
    EXPECT_NEAR(cortado.hojas[0].textos[0].fuente.pointSizeF(), 8.0, 0.01);
    // With boxes given, the notice speaks of the smaller type and puts the box before the quoted
    // text. The document's name goes in as passed, after "En", so the caller supplies the article
    // with it. The quote again stops after 60 characters, in the middle of LIBERTADOR.
    EXPECT_EQ(aviso_recortados(r.recortados, r.casillas_recortadas, QStringLiteral("el MIC/DTA 26001MIC000200K")),
              QStringLiteral("En el MIC/DTA 26001MIC000200K, este texto no entra entero en su casilla ni con la letra más "
                             "chica, y sale cortado, en la letra de la plantilla:\n"
                             "- casilla 40: \"CAMPANA - ZARATE - BRAZO LARGO - GUALEGUAYCHU - PUENTE LIBER...\"\n"
                             "Lo que no entra no está en el papel: acorte el texto o agrande la casilla en la plantilla."));
    // Two texts switch the wording to the plural, and without a document name the sentence starts
    // directly. The box at one position goes with the text at the same position, so the first line
    // is for box 40 and `largo`.
    EXPECT_TRUE(aviso_recortados({largo, ruta}, {QStringLiteral("40"), QString()}, QString())
                    .startsWith(QStringLiteral("Estos textos no entran enteros en sus casillas ni con la letra más chica, y "
                                               "salen cortados, en la letra de la plantilla:\n- casilla 40: \"")));
}

// The smaller type is the largest half point that holds the text: box 40 at that size holds the
// route whole and prints it at that size; half a point larger it does not, and comes out smaller.
// Routes of three lengths, which box 40 at 8 points holds in three different sizes.
TEST(MotorTextos, LaLetraMasChicaEsLaMayorQueLoContiene)
{
    const QString ruta = QStringLiteral("CAMPANA - ZARATE - BRAZO LARGO - GUALEGUAYCHU - PUENTE LIBERTADOR GENERAL SAN MARTIN - "
                                        "FRAY BENTOS - MERCEDES - DOLORES - CARDONA - TRINIDAD - DURAZNO - PASO DE LOS TOROS - "
                                        "TACUAREMBO - RIVERA - SANTANA DO LIVRAMENTO - ROSARIO DO SUL - PORTO ALEGRE");
    // The size box 40 prints `texto` at when its template says `puntos`.
    const auto impresa = [](const QString& texto, double puntos) {
        const DatosInforme datos{{QStringLiteral("XMLCabezalMIC"), {{QStringLiteral("CAMPO40-0"), texto}}}};
        ResultadoMotor r;
        const Grabado s = grabo(definicion(a4(0, 0), {memo(QStringLiteral("Left=\"362\" Top=\"713\" Width=\"352.96\" "
                                                                         "Height=\"42.58\" Font.Name=\"Arial\" Font.Size=\"%1\" "
                                                                         "DataSetName=\"XMLCabezalMIC\" DataField=\"CAMPO40-0\"")
                                                              .arg(puntos),
                                                          QString())}),
                                datos, &r);
        EXPECT_TRUE(r.recortados.isEmpty()) << puntos;
        EXPECT_EQ(s.hojas.value(0).todo_el_texto().simplified(), texto) << puntos;
        return s.hojas.value(0).textos.isEmpty() ? 0.0 : s.hojas[0].textos[0].fuente.pointSizeF();
    };
    QList<double> elegidas;
    for (const char* hasta : {"PASO DE LOS TOROS", "RIVERA", "PORTO ALEGRE"}) {
        // Takes the route up to the end of the named town, at its first appearance. The three
        // towns come in the order of the route, so the texts grow from one turn to the next, and
        // the checks after the loop depend on that order.
        const QString texto = ruta.left(ruta.indexOf(QLatin1String(hasta)) + qsizetype(std::strlen(hasta)));
        const double elegida = impresa(texto, 8);
        EXPECT_GE(elegida, 6.0) << hasta;
        EXPECT_LT(elegida, 8.0) << hasta;
        // Halves are exact in binary, so the remainder of dividing by 0.5 can be held to 1e-9. A
        // size such as 6.75 would leave 0.25 and fail.
        EXPECT_NEAR(std::fmod(elegida, 0.5), 0.0, 1e-9) << hasta << ": " << elegida;
        // Asks the engine again with the chosen size as the template's size. If 7 were chosen, a
        // template at 7 must print at 7, and one at 7.5 must come out below 7.5. Together they
        // show that the choice is neither too large nor smaller than needed.
        EXPECT_NEAR(impresa(texto, elegida), elegida, 1e-9) << hasta << ": the route fits whole at the size chosen";
        EXPECT_LT(impresa(texto, elegida + 0.5), elegida + 0.5 - 1e-9) << hasta << ": half a point larger it does not";
        elegidas.append(elegida);
    }
    // Longer texts must get strictly smaller type. Equal sizes would mean the three routes did not
    // exercise three different choices.
    EXPECT_GT(elegidas[0], elegidas[1]);
    EXPECT_GT(elegidas[1], elegidas[2]);
}

TEST(MotorTextos, AlineacionesYJustificadoConLaUltimaLineaALaIzquierda)
{
    // The right end of each laid-out line, from the runs drawn on it.
    auto lineas = [](const Grabado& g) {
        QMap<int, std::pair<double, double>> l;     // baseline -> (left, right)
        for (const auto& t : g.hojas[0].textos) {
            const QFontMetricsF fm(t.fuente);
            const int y = int(std::lround(t.base.y()));
            const double izq = t.base.x(), der = t.base.x() + fm.horizontalAdvance(t.texto);
            auto it = l.find(y);
            if (it == l.end())
                l.insert(y, {izq, der});
            else
                *it = {std::min(it->first, izq), std::max(it->second, der)};
        }
        return l;
    };
    const QString texto = QStringLiteral("uno dos tres cuatro cinco seis siete ocho nueve diez once");
    // The inner margins leave the text the span from 10 to 210 less the margin on each side. All
    // the alignments below are measured against these two edges.
    const double izq = 10 + kMargenTextoHorizontal, der = 10 + 200 - kMargenTextoHorizontal;
    auto con = [&](const char* h) {
        return grabo(definicion(a4(0, 0), {memo(QStringLiteral("Left=\"10\" Top=\"0\" Width=\"200\" Height=\"200\" "
                                                               "Font.Name=\"Arial\" Font.Size=\"10\" HAlign=\"%1\"").arg(QLatin1String(h)),
                                                texto)}));
    };
    // Justified: drawn onto an image, each line but the last reaches the right inner margin.
    const auto bloque = lineas(con("haBlock"));
    ASSERT_GE(bloque.size(), 2);
    // At 96 dpi one image pixel is one definition pixel, so the baselines taken from the recording
    // can be used directly as rows of the image.
    SalidaImagen img(96);
    ASSERT_TRUE(imprimo_pagina({definicion(a4(0, 0), {memo("Left=\"10\" Top=\"0\" Width=\"200\" Height=\"200\" "
                                                           "Font.Name=\"Arial\" Font.Size=\"10\" HAlign=\"haBlock\"",
                                                           texto)}),
                                {}, false},
                               img)
                    .ok);
    const QImage& im = img.imagenes()[0];
    int n = 0;
    for (auto it = bloque.begin(); it != bloque.end(); ++it, ++n) {
        // The starting values are the wrong way round, right at 0 and left at the full width, so
        // that the first dark pixel sets both. A line with no ink keeps them and fails the check
        // on the left edge.
        int derecha = 0, izquierda = im.width();
        // Seven rows, from the baseline up to 6 pixels above it, are enough to meet the body of
        // the letters and stay clear of the line before. Pixels at 128 or lighter are treated as
        // paper or as the pale rim of smoothed letters.
        for (int y = it.key() - 6; y <= it.key(); ++y)
            for (int x = 0; x < im.width(); ++x)
                if (qGray(im.pixel(x, y)) < 128) {
                    derecha = std::max(derecha, x);
                    izquierda = std::min(izquierda, x);
                }
        EXPECT_NEAR(izquierda, izq, 2.0) << n;
        // The last line of a paragraph is not stretched, so it must end clearly short of the edge,
        // by more than 10 pixels. The 2 pixels allowed elsewhere cover the small gap between a
        // letter's ink and its cell.
        if (std::next(it) != bloque.end())
            EXPECT_NEAR(derecha, der, 2.0) << n;
        else
            EXPECT_LT(derecha, der - 10) << n;
    }
    for (const auto& [y, l] : lineas(con("haRight")).asKeyValueRange())
        EXPECT_NEAR(l.second, der, 1.0);
    // A centred line is checked by the middle of its two ends, which must match the middle of the
    // inner box, (10 + 210) / 2 = 110, whatever the length of the line.
    for (const auto& [y, l] : lineas(con("haCenter")).asKeyValueRange())
        EXPECT_NEAR((l.first + l.second) / 2, (izq + der) / 2, 1.0);
}

// Font.Size wins over Font.Height, so the first case is 14 points and not 30. Without it, the
// height in pixels counts whatever its sign: -12 gives 9 points and 13 gives 9.75. Style adds 1
// for bold, 2 for italic, 4 for underline and 8 for strikeout, so 12 is the last two. Colours
// carry red in the low byte: 255 is red and 16711680 blue.
TEST(MotorTextos, FuentesEstilosYColores)
{
    struct Caso {
        QString atributos;
        QString familia;
        double puntos;
        bool negrita, cursiva, subrayado, tachado;
        QColor color;
    } casos[] = {
        {"Font.Name=\"Times New Roman\" Font.Size=\"14\" Font.Height=\"-40\" Font.Style=\"3\" Font.Color=\"255\"",
         "Liberation Serif", 14, true, true, false, false, QColor(255, 0, 0)},
        {"Font.Name=\"Verdana\" Font.Height=\"-12\" Font.Style=\"12\" Font.Color=\"16711680\"", "DejaVu Sans", 9,
         false, false, true, true, QColor(0, 0, 255)},
        {"Font.Name=\"Tahoma\" Font.Height=\"13\" Font.Color=\"-16777208\"", "Liberation Sans", 9.75, false, false,
         false, false, QColor(0, 0, 0)},
        {"Font.Name=\"Times New Roman\" Font.Size=\"20\" Font.Style=\"1\" ParentFont=\"True\"", "Liberation Sans", 10,
         false, false, false, false, QColor(0, 0, 0)},
        {"Font.Name=\"Fuente Que No Existe\" Font.Height=\"-16\"", "Liberation Sans", 12, false, false, false, false,
         QColor(0, 0, 0)},
    };
    // Has to exist before the first print, because the warning about the unknown font comes at its
    // first use and a later capture would miss it.
    LogCapturado log;
    // In the case with ParentFont the memo's own name, size and bold are all ignored and the
    // default of 10 points applies. The unknown family falls back to Liberation Sans but keeps its
    // own size, 16 pixels or 12 points.
    for (const Caso& c : casos) {
        Grabado s = grabo(definicion(a4(), {memo("Width=\"300\" Height=\"60\" " + c.atributos, "Texto")}));
        ASSERT_EQ(s.hojas[0].textos.size(), 1) << c.atributos.toStdString();
        const auto& t = s.hojas[0].textos[0];
        EXPECT_EQ(t.fuente.family(), c.familia) << c.atributos.toStdString();
        EXPECT_NEAR(t.fuente.pointSizeF(), c.puntos, 0.01) << c.atributos.toStdString();
        EXPECT_EQ(t.fuente.bold(), c.negrita);
        EXPECT_EQ(t.fuente.italic(), c.cursiva);
        EXPECT_EQ(t.fuente.underline(), c.subrayado);
        EXPECT_EQ(t.fuente.strikeOut(), c.tachado);
        EXPECT_EQ(t.color, c.color) << c.atributos.toStdString();
    }
    // A second memo with the same unknown family is drawn and the count stays at 1: the warning is
    // given for the family and not for each text that uses it.
    grabo(definicion(a4(), {memo("Width=\"300\" Height=\"60\" Font.Name=\"Fuente Que No Existe\"", "Otra vez")}));
    EXPECT_EQ(log.todo().count(QStringLiteral("Fuente Que No Existe")), 1) << log.todo().toStdString();
}

TEST(MotorObjetos, FormasLineasYObjetosOcultos)
{
    const QByteArray def = definicion(a4(0, 0), {
        "<TfrxShapeView Left=\"10\" Top=\"10\" Width=\"100\" Height=\"50\"/>",
        "<TfrxShapeView Left=\"10\" Top=\"10\" Width=\"100\" Height=\"50\" Shape=\"skEllipse\" Frame.Width=\"3\" Frame.Color=\"255\"/>",
        "<TfrxShapeView Left=\"10\" Top=\"10\" Width=\"100\" Height=\"50\" Shape=\"skTriangle\"/>",
        "<TfrxShapeView Left=\"10\" Top=\"10\" Width=\"100\" Height=\"50\" Shape=\"skDiamond\"/>",
        "<TfrxShapeView Left=\"10\" Top=\"10\" Width=\"100\" Height=\"50\" Shape=\"skDiagonal1\"/>",
        "<TfrxShapeView Left=\"10\" Top=\"10\" Width=\"100\" Height=\"50\" Shape=\"skDiagonal2\" Frame.Color=\"clRed\"/>",
        "<TfrxShapeView Left=\"10\" Top=\"10\" Width=\"100\" Height=\"50\" Shape=\"skRoundRectangle\" Frame.Width=\"-4\"/>",
        "<TfrxShapeView Left=\"10\" Top=\"10\" Width=\"100\" Height=\"50\" Visible=\"False\"/>",
        "<TfrxLineView Left=\"5\" Top=\"200\" Width=\"300\" Height=\"0\" Frame.Width=\"2\"/>",
        "<TfrxLineView Left=\"5\" Top=\"200\" Width=\"0\" Height=\"80\"/>",
        "<TfrxLineView Left=\"5\" Top=\"200\" Width=\"30\" Height=\"40\" Diagonal=\"True\"/>",
        "<TfrxLineView Left=\"5\" Top=\"200\" Width=\"30\" Height=\"40\" Visible=\"False\"/>",
        "<TfrxShapeView Left=\"10\" Top=\"10\" Width=\"0\" Height=\"50\"/>",
        "<TfrxShapeView Left=\"10\" Top=\"10\" Width=\"-20\" Height=\"-50\"/>",
        "<TfrxMasterData Left=\"0\" Top=\"0\" Width=\"100\" Height=\"100\"/>",
        memo("Width=\"0\" Height=\"0\"", "invisible por tamaño"),
        memo("Width=\"100\" Height=\"20\" Visible=\"False\"", "oculto"),
    });
    // Ten of the seventeen objects leave a stroke: the first seven shapes and the first three
    // lines. Hidden objects, the shapes with zero or negative size, the band and both memos leave
    // nothing, so the indexes below follow the list without gaps up to 6 and then go on with the
    // lines.
    Grabado s = grabo(def);
    using T = SalidaGrabada::Tipo;
    const auto& tz = s.hojas[0].trazos;
    ASSERT_EQ(tz.size(), 10);
    EXPECT_EQ(tz[0].tipo, T::Rectangulo);
    EXPECT_EQ(tz[0].caja, QRectF(10, 10, 100, 50));
    // With no Frame.Width the default pen is used, and the rounded rectangle's width of -4 gives
    // the same default further down.
    EXPECT_NEAR(tz[0].ancho_pluma, kAnchoMarcoPorDefecto, 1e-9);
    EXPECT_EQ(tz[0].color, QColor(Qt::black));
    EXPECT_EQ(tz[1].tipo, T::Elipse);
    EXPECT_NEAR(tz[1].ancho_pluma, 3, 1e-9);
    EXPECT_EQ(tz[1].color, QColor(255, 0, 0));
    EXPECT_EQ(tz[2].tipo, T::Poligono);
    // The box runs from (10, 10) to (110, 60). The triangle has its base on the bottom edge and
    // its tip at the middle of the top, x = (10 + 110) / 2 = 60.
    EXPECT_EQ(tz[2].puntos, QPolygonF({QPointF(10, 60), QPointF(60, 10), QPointF(110, 60)}));
    EXPECT_EQ(tz[3].tipo, T::Poligono);
    EXPECT_EQ(tz[3].puntos.size(), 4);
    // skDiagonal1 goes from the bottom left corner up to the top right, and skDiagonal2 from the
    // top left down to the bottom right. QLineF compares its ends in order, so the direction of
    // drawing is part of the check.
    EXPECT_EQ(tz[4].linea, QLineF(10, 60, 110, 10));
    EXPECT_EQ(tz[5].linea, QLineF(10, 10, 110, 60));
    // Here the colour is a name, clRed, and not a number; it must give the same red as the 255
    // used for the ellipse.
    EXPECT_EQ(tz[5].color, QColor(255, 0, 0));
    EXPECT_EQ(tz[6].tipo, T::Camino);
    EXPECT_NEAR(tz[6].ancho_pluma, kAnchoMarcoPorDefecto, 1e-9);
    // A line runs from its corner to its corner plus width and height. A height of 0 makes it
    // horizontal, a width of 0 vertical, and neither is dropped, unlike a shape with no width.
    EXPECT_EQ(tz[7].linea, QLineF(5, 200, 305, 200));
    EXPECT_NEAR(tz[7].ancho_pluma, 2, 1e-9);
    EXPECT_EQ(tz[8].linea, QLineF(5, 200, 5, 280));
    EXPECT_EQ(tz[9].linea, QLineF(5, 200, 35, 240));
    EXPECT_TRUE(s.hojas[0].textos.isEmpty());
}

TEST(MotorImagenes, LaEnvolturaSeLeeYSeEscribe)
{
    // Three by five pixels, two different odd numbers, so that swapped sides or rounding would
    // show in the size. Only the size is compared because JPEG does not give back exact colours.
    QImage img(3, 5, QImage::Format_RGB32);
    img.fill(QColor(10, 200, 30));
    for (const char* formato : {"PNG", "BMP", "JPEG"}) {
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, formato);
        const QString hex = codifico_imagen_fr3(b);
        ASSERT_FALSE(hex.isEmpty()) << formato;
        // Has no starting value, so the check after decoding depends on the decoder writing the
        // outcome when it succeeds as well as when it fails.
        ProblemaImagen p;
        const QImage leida = decodifico_imagen_fr3(hex, &p);
        EXPECT_EQ(p, ProblemaImagen::Ninguno) << formato;
        EXPECT_EQ(leida.size(), QSize(3, 5)) << formato;
    }
    // The class name leads: "TPngObject" after its length.
    EXPECT_TRUE(png_hex(Qt::red).startsWith(QStringLiteral("0A54506E674F626A656374")));
    // An image found after an unknown prefix, without a length, in lower case and split in lines.
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    // The break goes in after 30 digits, that is 15 bytes: the 8 of the prefix and 7 of the 8 that
    // form the PNG signature. A search made before joining the lines would not find the signature.
    const QString suelto = QString::fromLatin1(("0754477261706869" + b.toHex()).toLower());
    EXPECT_EQ(decodifico_imagen_fr3(suelto.left(30) + "\r\n" + suelto.mid(30)).size(), QSize(3, 5));

    // One case for each way of failing: nothing at all, an odd number of digits, a digit that is
    // not hexadecimal, a picture cut after 120 digits, a metafile, and bytes that match no format.
    // The length 18 is given by hand for the metafile because its bytes include zeros, at which a
    // plain C string would end.
    struct Caso {
        QString hex;
        ProblemaImagen problema;
    } casos[] = {
        {"", ProblemaImagen::Vacia},
        {"ABC", ProblemaImagen::HexNoValido},
        {"0A0G", ProblemaImagen::HexNoValido},
        {png_hex(Qt::red).left(120), ProblemaImagen::Desconocida},
        {QString::fromLatin1(QByteArray("\x09TMetafile\x01\x00\x00\x00\xD7\xCD\xC6\x9A", 18).toHex()), ProblemaImagen::Metarchivo},
        {"00112233445566778899", ProblemaImagen::Desconocida},
    };
    for (const Caso& c : casos) {
        ProblemaImagen p = ProblemaImagen::Ninguno;
        EXPECT_TRUE(decodifico_imagen_fr3(c.hex, &p).isNull()) << c.hex.toStdString();
        EXPECT_EQ(p, c.problema) << c.hex.toStdString();
    }
    // The writer also refuses: bytes that are no known picture give an empty string and not a
    // wrapper around something nobody could read back.
    EXPECT_TRUE(codifico_imagen_fr3("no es una imagen").isEmpty());
}

TEST(MotorImagenes, ImagenesYFondo)
{
    LogCapturado log;
    // The background is 10 x 10 and the picture 4 x 2, so the recorded image sizes tell which of
    // the two each stroke is.
    const QString fondo = png_hex(Qt::blue, QSize(10, 10));
    const QByteArray def = definicion(
        QStringLiteral("PaperWidth=\"100\" PaperHeight=\"50\" LeftMargin=\"10\" TopMargin=\"5\" BackPicture.PropData=\"%1\"").arg(fondo),
        {QStringLiteral("<TfrxPictureView Left=\"20\" Top=\"30\" Width=\"100\" Height=\"100\" Picture.PropData=\"%1\"/>")
             .arg(png_hex(Qt::red, QSize(4, 2))),
         "<TfrxPictureView Left=\"0\" Top=\"0\" Width=\"10\" Height=\"10\" Picture.PropData=\"ZZ\"/>",
         "<TfrxPictureView Left=\"0\" Top=\"0\" Width=\"10\" Height=\"10\" Picture.PropData=\"ZZ\"/>"});
    Grabado s = grabo(def);
    const auto& tz = s.hojas[0].trazos;
    // The two pictures with "ZZ" as data draw nothing and do not stop the page, so the background
    // and the good picture are the strokes left, in that order: the background has to come first
    // or it would cover the rest.
    ASSERT_EQ(tz.size(), 2);
    // Landscape paper, the background over all of it.
    EXPECT_EQ(s.hojas[0].hoja.orientacion, QPageLayout::Landscape);
    EXPECT_EQ(tz[0].imagen, QSize(10, 10));
    // The background ignores the margins: it starts at (0, 0) and covers the paper, 100 mm or
    // 377.95 pixels wide and 50 mm or 188.98 high.
    EXPECT_NEAR(tz[0].caja.width(), 100 * kPxMm, 0.01);
    EXPECT_NEAR(tz[0].caja.height(), 50 * kPxMm, 0.01);
    EXPECT_EQ(tz[0].caja.topLeft(), QPointF(0, 0));
    // The picture keeps its proportions, at the top-left of its box.
    EXPECT_NEAR(tz[1].caja.x(), 10 * kPxMm + 20, 0.01);
    EXPECT_NEAR(tz[1].caja.y(), 5 * kPxMm + 30, 0.01);
    // A 4 x 2 picture in a 100 x 100 box grows by 25, the smaller of 100 / 4 and 100 / 2, and so
    // comes out 100 x 50.
    EXPECT_NEAR(tz[1].caja.width(), 100, 0.01);
    EXPECT_NEAR(tz[1].caja.height(), 50, 0.01);
    // Both broken pictures carry the same bad data, and the warning appears once for the two.
    EXPECT_EQ(log.todo().count(QStringLiteral("no es hexadecimal")), 1) << log.todo().toStdString();

    // On paper the background of a pre-printed template is left out; otherwise it is drawn.
    EXPECT_EQ(grabo(def, kDatos, nullptr, true, true).hojas[0].trazos.size(), 1);
    EXPECT_EQ(grabo(def, kDatos, nullptr, true, false).hojas[0].trazos.size(), 2);
    EXPECT_EQ(grabo(def, kDatos, nullptr, false, true).hojas[0].trazos.size(), 2);
}

TEST(MotorDocumento, VariasDefinicionesLlenanUnaSalida)
{
    Documento d;
    d.paginas.append({definicion(a4(), {memo("Width=\"300\" Height=\"40\"", "[XMLCabezalCRT.Pie]")}), kDatos, false});
    // No margins are given here, and the paper is wider than tall, which by itself makes the sheet
    // landscape. Each page also brings its own data: XMLMicCrt exists for this page and not for
    // the first.
    d.paginas.append({definicion("PaperWidth=\"250\" PaperHeight=\"150\"", {memo("Width=\"300\" Height=\"40\"", "[XMLMicCrt.A]")}),
                      {{QStringLiteral("XMLMicCrt"), {{QStringLiteral("A"), QStringLiteral("segunda hoja")}}}}, false});
    SalidaGrabada s;
    const ResultadoMotor r = imprimo_documento(d, s);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.hojas, 2);
    ASSERT_EQ(s.hojas.size(), 2);
    EXPECT_EQ(s.hojas[0].hoja.papel.id(), QPageSize::A4);
    EXPECT_EQ(s.hojas[0].hoja.orientacion, QPageLayout::Portrait);
    EXPECT_EQ(s.hojas[1].hoja.orientacion, QPageLayout::Landscape);
    // The size in millimetres is given as the sheet is used, with 250 as the width, and not as a
    // 150 x 250 portrait sheet that has to be turned.
    EXPECT_NEAR(s.hojas[1].hoja.milimetros().width(), 250, 0.01);
    EXPECT_NEAR(s.hojas[1].hoja.milimetros().height(), 150, 0.01);
    EXPECT_EQ(s.hojas[0].todo_el_texto(), QStringLiteral("ORIGINAL ÁÉÍ \"ñ\" 🚚"));
    EXPECT_EQ(s.hojas[1].todo_el_texto(), QStringLiteral("segunda hoja"));
}

// Pages and prints that repeat a definition read it once; each page still comes out of its own
// definition with its own data, and with its own background or none, whether the definitions
// come in one document or one print after another (more of them than are kept read).
TEST(MotorDocumento, CadaPaginaSaleDeSuDefinicionAunqueSeRepitan)
{
    // Seven definitions told apart by their paper's width; the first and the fourth have
    // backgrounds of different sizes.
    const QMap<int, QSize> fondos{{0, QSize(10, 10)}, {3, QSize(6, 4)}};
    // The width is 100 + i, so a drawn sheet of 103 mm can be traced back to definition 3. The
    // same `i` builds the same bytes every time, which makes the definition a repeat for the
    // engine.
    const auto def = [&](int i) {
        const QString fondo = fondos.contains(i)
                                  ? QStringLiteral(" BackPicture.PropData=\"%1\"").arg(png_hex(Qt::blue, fondos[i]))
                                  : QString();
        return definicion(QStringLiteral("PaperWidth=\"%1\" PaperHeight=\"300\"").arg(100 + i) + fondo,
                          {memo("Width=\"300\" Height=\"40\"", "[XMLMicCrt.A]")});
    };
    // Mixes near and far repeats: 0 returns after one other definition, then after 2 to 6 have
    // gone by, and again near the end, after 6. The two with backgrounds, 0 and 3, end up next to
    // each other, where a background carried over from the page before would show.
    const int orden[] = {0, 1, 0, 2, 3, 4, 5, 6, 0, 1, 6, 0, 3};
    Documento documento;
    for (int k = 0; k < int(std::size(orden)); ++k)
        documento.paginas.append(
            {def(orden[k]), {{QStringLiteral("XMLMicCrt"), {{QStringLiteral("A"), QStringLiteral("hoja %1").arg(k)}}}}, false});
    SalidaGrabada junta;
    ASSERT_TRUE(imprimo_documento(documento, junta).ok);
    QList<SalidaGrabada::HojaGrabada> una_por_una;
    // The same pages again, each on an output of its own, so that what is kept between one print
    // and the next is put to the test as well as what is kept within a document.
    for (const PaginaInforme& p : documento.paginas) {
        SalidaGrabada s;
        ASSERT_TRUE(imprimo_pagina(p, s).ok);
        una_por_una += s.hojas;
    }
    for (const auto* hojas : {&junta.hojas, &una_por_una}) {
        ASSERT_EQ(hojas->size(), int(std::size(orden)));
        for (int k = 0; k < int(std::size(orden)); ++k) {
            const auto& h = (*hojas)[k];
            EXPECT_NEAR(h.hoja.milimetros().width(), 100 + orden[k], 0.01) << k;
            EXPECT_EQ(h.todo_el_texto(), QStringLiteral("hoja %1").arg(k));
            // A memo records text and no stroke, so the strokes of a page can come from its
            // background alone. The list must have the one expected size, 10 x 10 or 6 x 4, or be
            // empty.
            QList<QSize> dibujados;
            for (const auto& t : h.trazos)
                dibujados.append(t.imagen);
            EXPECT_EQ(dibujados, fondos.contains(orden[k]) ? QList<QSize>{fondos[orden[k]]} : QList<QSize>{}) << k;
        }
    }
}

// The paper code chooses the sheet, and the page is then scaled whole, margins and fonts included,
// keeping its proportions. On Letter the height decides: 279.4 / 297 = 0.9407 against 215.9 / 210
// = 1.028, so the 100 pixel square becomes 94.07 and the 10 point type 9.41.
TEST(MotorDocumento, ElModoEscalaAjustaLaPaginaALaHoja)
{
    struct Caso {
        int codigo;
        QPageSize::PageSizeId papel;
        double ancho, alto;     // the sheet in mm
    } casos[] = {
        {8, QPageSize::A3, 297, 420},
        {1, QPageSize::Letter, 215.9, 279.4},
        {5, QPageSize::Legal, 215.9, 355.6},
        {3, QPageSize::Tabloid, 279.4, 431.8},
        {9, QPageSize::A4, 210, 297},
    };
    const QByteArray def = definicion(a4(10, 20), {memo("Left=\"100\" Top=\"50\" Width=\"300\" Height=\"40\" Font.Size=\"10\"", "Escala"),
                                                   "<TfrxShapeView Left=\"0\" Top=\"0\" Width=\"100\" Height=\"100\"/>"});
    for (const Caso& c : casos) {
        SalidaGrabada s;
        OpcionesMotor o;
        o.hoja_escala = c.codigo;
        ASSERT_TRUE(imprimo_pagina({def, kDatos, false}, s, o).ok);
        EXPECT_EQ(s.hojas[0].hoja.papel.id(), c.papel) << c.codigo;
        // The smaller of the two ratios keeps the page inside the sheet both ways. For A3 it is
        // 420 / 297 = 1.4141, just below 297 / 210 = 1.4143, and for A4 it is 1.
        const double factor = std::min(c.ancho / 210, c.alto / 297);
        const auto& tz = s.hojas[0].trazos;
        ASSERT_EQ(tz.size(), 1);
        EXPECT_NEAR(tz[0].caja.x(), 10 * kPxMm * factor, 0.02) << c.codigo;
        EXPECT_NEAR(tz[0].caja.width(), 100 * factor, 0.02) << c.codigo;
        EXPECT_NEAR(s.hojas[0].textos[0].fuente.pointSizeF(), 10 * factor, 0.01) << c.codigo;
    }
    // An unknown code keeps the page's own paper.
    SalidaGrabada s;
    OpcionesMotor o;
    o.hoja_escala = 77;
    ASSERT_TRUE(imprimo_pagina({def, kDatos, false}, s, o).ok);
    EXPECT_NEAR(s.hojas[0].trazos[0].caja.width(), 100, 1e-9);
}

TEST(MotorDocumento, UnaPaginaQueNoSePuedeLeerDetieneElDocumento)
{
    const QByteArray buena = definicion(a4(), {memo("Width=\"300\" Height=\"40\"", "uno")});
    // Pages that must be refused: XML that stops halfway, a paper width that is zero, negative or
    // not a number, and a document type that declares an entity, even though the rest of that XML
    // is well formed.
    const QByteArray casos[] = {
        "<TfrxReport><TfrxReportPage",
        definicion("PaperWidth=\"0\" PaperHeight=\"297\"", {}),
        definicion("PaperWidth=\"-210\" PaperHeight=\"297\"", {}),
        definicion("PaperWidth=\"abc\" PaperHeight=\"297\"", {}),
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"x\">]><TfrxReport><TfrxReportPage PaperWidth=\"&e;\"/></TfrxReport>",
    };
    for (const QByteArray& mala : casos) {
        Documento d;
        // The unreadable page sits between two good ones, to show both what is kept from before it
        // and that nothing after it is drawn.
        d.paginas = {{buena, kDatos, false}, {mala, kDatos, false}, {buena, kDatos, false}};
        SalidaGrabada s;
        const ResultadoMotor r = imprimo_documento(d, s);
        EXPECT_FALSE(r.ok) << mala.toStdString();
        // Pages are counted from 1 in messages, so the entry at index 1 is "Página 2".
        EXPECT_TRUE(r.error.startsWith(QStringLiteral("Página 2"))) << r.error.toStdString();
        // The pages are drawn as they are reached: the first sheet is already on the output when
        // the second fails. What marks the print as unfinished is that the output was never told
        // to end, hence the 0 that follows.
        EXPECT_EQ(s.hojas.size(), 1);
        EXPECT_EQ(s.terminado, 0);
    }
    SalidaGrabada s;
    // A document without pages is an error and not an empty success.
    EXPECT_FALSE(imprimo_documento(Documento{}, s).ok);
    // A failure can also come at the very end, when all the sheets are drawn and the output
    // closes. Its message is passed on as it is, without a page number, since no page is to blame.
    s.falla_al_terminar = QStringLiteral("disco lleno");
    const ResultadoMotor r = imprimo_pagina({buena, kDatos, false}, s);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("disco lleno"));
}

TEST(MotorDocumento, UnFondoDeMilesDeLineasSeDibuja)
{
    // A page scan of about a megabyte of hexadecimal text, as the reference templates hold.
    QImage img(1240, 1754, QImage::Format_RGB32);
    img.fill(Qt::white);
    // Scattered dots whose colour changes with the position leave PNG little to compress, so the
    // file stays large. A plain white page would shrink to almost nothing and the size check below
    // would fail.
    for (int y = 0; y < img.height(); y += 3)
        for (int x = (y * 7) % 5; x < img.width(); x += 5)
            img.setPixel(x, y, qRgb((x * 13) & 0xFF, (y * 7) & 0xFF, (x ^ y) & 0xFF));
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    const QString fondo = codifico_imagen_fr3(b);
    // Counted in lines of 200 digits: more than 2,000 of them, that is over 400,000 digits or
    // 200,000 bytes of picture.
    ASSERT_GT(fondo.size() / 200, 2000);
    // The low resolution keeps the output small, about 198 x 281 pixels for A4, while the
    // background still has to be decoded in full.
    SalidaImagen s(24);
    ASSERT_TRUE(imprimo_pagina({definicion(QStringLiteral("PaperWidth=\"210\" PaperHeight=\"297\" BackPicture.PropData=\"%1\"").arg(fondo), {}),
                                {}, false},
                               s)
                    .ok);
    EXPECT_EQ(s.imagenes().size(), 1);
}

// ---- Long texts against their whole layout ----

// A page just big enough for a memo at (5, 5) of `ancho` x `alto` pixels, with `alineacion` (an
// HAlign value, or nothing), that shows the field "Valor" of the data set.
QByteArray memo_de_valor(double ancho, double alto, const char* alineacion)
{
    // The sheet is the box plus 5 pixels on each side, turned into millimetres: a box 50 wide
    // gives 60 / 3.7795 = 15.875 mm. A small sheet keeps the pixel comparisons quick, and the
    // border would show text that escaped the clip.
    return definicion(QStringLiteral("PaperWidth=\"%1\" PaperHeight=\"%2\" LeftMargin=\"0\" TopMargin=\"0\"")
                          .arg((ancho + 10) / kPxMm)
                          .arg((alto + 10) / kPxMm),
                      {memo(QStringLiteral("Left=\"5\" Top=\"5\" Width=\"%1\" Height=\"%2\" %3 Font.Name=\"Arial\" "
                                           "Font.Size=\"10\" DataSetName=\"XMLCabezalCRT\" DataField=\"Valor\"")
                                .arg(ancho)
                                .arg(alto)
                                .arg(QLatin1String(alineacion)),
                            QString())});
}

DatosInforme con_valor(const QString& valor)
{
    // Uses the same data set and field names that memo_de_valor binds to; a change in one has to
    // be made in the other, or the memo would come out empty.
    return DatosInforme{{QStringLiteral("XMLCabezalCRT"), {{QStringLiteral("Valor"), valor}}}};
}

// The memo of `def` (its only object) as the engine's conventions draw it when nothing is cut,
// drawn by the test on the output's first sheet: each paragraph of `texto` laid out whole, its
// lines drawn from the top of the box down while they start inside it, clipped to the box. Gives
// where the last line drawn ends in `texto` (-1 when the definition cannot be drawn).
qsizetype dibujo_sin_corte(Salida& salida, const QByteArray& def, Qt::Alignment alineacion, const QString& texto)
{
    DefinicionFr3 leida;
    PaginaDibujable pagina;
    Hoja hoja;
    // Everything that can refuse the definition comes before the sheet is begun, so a return of -1
    // here leaves the output untouched.
    if (!leo_definicion_fr3(def, leida) || leida.objetos.size() != 1 || !pagina_dibujable(def, pagina)
        || !hoja_de_definicion(def, hoja))
        return -1;
    const ObjetoMotor memo(leida.objetos[0]);
    QPainter* p = salida.comienzo_hoja(hoja);
    if (!p)
        return -1;
    // Works in dots of the device. All the measures of the definition and of the conventions go
    // through px(), while the font takes its size in points, so the same code serves the recording
    // output and the 150 dpi image.
    const double dpi = p->device()->logicalDpiX();
    const auto px = [dpi](double pixeles) { return pixeles * dpi / kPixelesPorPulgada; };
    const QRectF caja(px(pagina.origen.x() + memo.caja().x()), px(pagina.origen.y() + memo.caja().y()),
                      px(memo.caja().width()), px(memo.caja().height()));
    // The copy is tied to the device and its size set again in points, so that its height in dots
    // follows the resolution of the device and not that of the screen.
    QFont fuente(memo.fuente(), p->device());
    fuente.setPointSizeF(memo.fuente().pointSizeF());
    QTextOption opcion(alineacion);
    // Breaks at word ends and, when a word alone is wider than the box, anywhere inside it.
    // Without the second part the unbroken alphabet would stay on one long line.
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const double x = caja.left() + px(kMargenTextoHorizontal);
    const double ancho = std::max(0.0, caja.width() - 2 * px(kMargenTextoHorizontal));
    const double interlineado = px(kInterlineadoExtra);
    double y = caja.top() + px(kMargenTextoSuperior);
    // Smoothing, clip and pen have to match the engine's drawing, since the two images are
    // compared pixel by pixel and a different hint would alter the rim of each letter.
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    p->setClipRect(caja, Qt::IntersectClip);
    p->setPen(Qt::black);
    qsizetype hasta = 0;
    auto es_salto = [&](qsizetype i) { return texto[i] == QLatin1Char('\r') || texto[i] == QLatin1Char('\n'); };
    // Paragraphs end at CR LF, CR or LF; an empty one is a blank line.
    for (qsizetype desde = 0; y < caja.bottom();) {
        qsizetype fin = desde;
        while (fin < texto.size() && !es_salto(fin))
            ++fin;
        // A blank line has no layout to measure, so the height of the font stands in for it. This
        // also runs when the text ends in a break and nothing follows. `hasta` stays where it was,
        // because no line was drawn.
        if (fin == desde) {
            y += QFontMetricsF(fuente, p->device()).height() + interlineado;
        } else {
            // The layout sees the paragraph alone, without its line break, so positions inside it
            // count from `desde`. The device is passed in so that its lines are measured at the
            // device's resolution.
            QTextLayout capa(texto.mid(desde, fin - desde), fuente, p->device());
            capa.setTextOption(opcion);
            capa.beginLayout();
            for (QTextLine linea = capa.createLine(); linea.isValid(); linea = capa.createLine()) {
                // The width has to be set before the next line is created, because it decides how
                // much text this one takes. The position stays at zero, as each line is placed
                // when it is drawn.
                linea.setLineWidth(ancho);
                linea.setPosition(QPointF(0, 0));
            }
            capa.endLayout();
            // A line is drawn if its top is above the bottom of the box, even when it ends below;
            // the clip takes care of the rest. So the last line may be partly visible and still
            // counts in `hasta`.
            for (int i = 0; i < capa.lineCount() && y < caja.bottom(); ++i) {
                const QTextLine linea = capa.lineAt(i);
                linea.draw(p, QPointF(x, y));
                y += linea.height() + interlineado;
                hasta = desde + linea.textStart() + linea.textLength();
            }
        }
        if (fin >= texto.size())
            break;
        // A CR followed by LF is skipped as one break and anything else as one character. In
        // "a\r\nb" the first paragraph ends at 1 and the next starts at 3; going on from 2 would
        // add a blank line.
        desde = fin + (texto[fin] == QLatin1Char('\r') && fin + 1 < texto.size() && texto[fin + 1] == QLatin1Char('\n') ? 2 : 1);
    }
    p->restore();
    salida.termino();
    return hasta;
}

// How many characters of a paragraph too long for the memo of `def` the engine lays out at first
// on a device of `dpi`: its first guess at what the box holds (the lines that start inside the box
// at the font's height, each with four times the characters of average width) and twice its
// 32-character margin. A paragraph one character longer is still laid out whole; a longer one is
// cut.
qsizetype primer_corte(const QByteArray& def, double dpi)
{
    DefinicionFr3 leida;
    // A definition that cannot be read gives 0, which the caller rejects, as it asks for more than
    // the 64 characters of the margin.
    if (!leo_definicion_fr3(def, leida) || leida.objetos.isEmpty())
        return 0;
    const ObjetoMotor memo(leida.objetos[0]);
    // One pixel is enough: the image is there for its resolution and is never drawn on. Qt takes
    // it in whole dots per metre, so 96 dpi becomes 3780 and 150 dpi 5906.
    QImage dispositivo(1, 1, QImage::Format_RGB32);
    dispositivo.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    dispositivo.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    QFont fuente(memo.fuente(), &dispositivo);
    fuente.setPointSizeF(memo.fuente().pointSizeF());
    const QFontMetricsF medidas(fuente, &dispositivo);
    const auto px = [dpi](double pixeles) { return pixeles * dpi / kPixelesPorPulgada; };
    // Rounding up counts a line that starts inside the box and ends outside it. At least one line
    // is assumed, so a very low box still gets a guess.
    const double lineas = std::max(1.0, std::ceil((px(memo.caja().height()) - px(kMargenTextoSuperior))
                                                  / (medidas.height() + px(kInterlineadoExtra))));
    const double por_linea = 4 * (px(memo.caja().width()) - 2 * px(kMargenTextoHorizontal)) / medidas.averageCharWidth() + 2;
    constexpr qsizetype kMargen = 32;
    // The product loses its decimals before the margin is added: 3 lines of 40.5 characters give
    // 121, and with the margin 185. This sum follows the engine's own, so if that changes this has
    // to change too, or the lengths tried by the tests no longer fall on both sides of the cut.
    return qsizetype(lineas * por_linea) + 2 * kMargen;
}

// The engine's drawing of `valor` in the memo of `def` against the test's own drawing of `entero`
// laid out whole: the same runs of text at the same places on the recording output, the same
// pixels on an image. Gives where the test's drawing ends in `entero`.
qsizetype comparo_con_sin_corte(const std::string& caso, const QByteArray& def, Qt::Alignment alineacion,
                                const QString& valor, const QString& entero)
{
    // `entero` may be only the beginning of `valor`. The comparison then holds as long as the box
    // fills up before `entero` ends, which the callers check with the position returned.
    SalidaGrabada motor_g, propia_g;
    EXPECT_TRUE(imprimo_pagina({def, con_valor(valor), false}, motor_g).ok) << caso;
    const qsizetype hasta = dibujo_sin_corte(propia_g, def, alineacion, entero);
    EXPECT_GT(hasta, 0) << caso;
    // Without exactly one sheet on each side, indexing below would be out of range, so the failure
    // is noted here and the function leaves.
    if (motor_g.hojas.size() != 1 || propia_g.hojas.size() != 1) {
        ADD_FAILURE() << caso << ": sheets " << motor_g.hojas.size() << " and " << propia_g.hojas.size();
        return hasta;
    }
    const auto& dibujado = motor_g.hojas[0].textos;
    const auto& esperado = propia_g.hojas[0].textos;
    // A single run would prove little about wrapping and spacing, so the cases must produce at
    // least two.
    EXPECT_GE(esperado.size(), 2) << caso;
    EXPECT_EQ(motor_g.hojas[0].todo_el_texto(), propia_g.hojas[0].todo_el_texto()) << caso;
    if (dibujado.size() == esperado.size()) {
        for (qsizetype i = 0; i < dibujado.size(); ++i) {
            EXPECT_NEAR(dibujado[i].base.x(), esperado[i].base.x(), 1e-6) << caso << ", run " << i;
            EXPECT_NEAR(dibujado[i].base.y(), esperado[i].base.y(), 1e-6) << caso << ", run " << i;
        }
    }
    // The comparison is repeated at 150 dpi, where the font's measures differ and the engine's
    // first cut falls at another length.
    SalidaImagen motor_i(150), propia_i(150);
    EXPECT_TRUE(imprimo_pagina({def, con_valor(valor), false}, motor_i).ok) << caso;
    dibujo_sin_corte(propia_i, def, alineacion, entero);
    if (motor_i.imagenes().size() == 1 && propia_i.imagenes().size() == 1)
        EXPECT_TRUE(motor_i.imagenes()[0] == propia_i.imagenes()[0]) << caso << ": the pixels differ";
    else
        ADD_FAILURE() << caso << ": images " << motor_i.imagenes().size() << " and " << propia_i.imagenes().size();
    return hasta;
}

TEST(MotorTextos, UnTextoLargoSeDibujaComoSiNoSeCortara)
{
    // A stored value may be far longer than its box: the engine lays out only about what the box
    // can show of a long paragraph. What it draws must be what the whole text laid out would show:
    // for a text the box shows whole, for texts just over the engine's first cut, and for values
    // of megabytes, whose whole layout is that of their beginning (it ends far past what the box
    // shows).
    // `pieza` repeated up to `largo` code units, a character outside the basic plane whole (a
    // stored text never ends in half of one).
    auto repito = [](const QString& pieza, qsizetype largo) {
        QString r;
        r.reserve(largo + pieza.size());
        while (r.size() < largo)
            r += pieza;
        // Cutting by code units can split a pair. With a piece of four units whose first two are
        // the truck, a length of 5 ends in half a truck, and dropping it leaves 4. The result may
        // therefore be one unit shorter than asked.
        r.truncate(largo);
        if (!r.isEmpty() && r.back().isHighSurrogate())
            r.chop(1);
        return r;
    };
    struct Clase {
        const char* nombre;
        QString pieza;
        double ancho, alto;          // the small box
        double alto_entero;          // a box 600 pixels wide that shows 2,000 characters whole
        const char* halign;
        Qt::Alignment alineacion;
    };
    // Each class strains the guess in its own way: no blanks to break at, letters far narrower
    // than average, stretched blanks, real line breaks, and pairs of code units with right
    // alignment. `halign` is for the engine and `alineacion` for the test's drawing, so they must
    // say the same.
    const Clase clases[] = {
        {"sin blancos", QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 50, 50, 700, "", Qt::AlignLeft},
        {"letras angostas", QStringLiteral("il.|"), 50, 50, 400, "", Qt::AlignLeft},
        {"palabras justificadas", QStringLiteral("palabra más "), 120, 60, 600, "HAlign=\"haBlock\"", Qt::AlignJustify},
        {"renglones", QStringLiteral("renglón\r\n"), 80, 50, 4300, "", Qt::AlignLeft},
        {"caracteres fuera del plano básico, a la derecha", QStringLiteral("🚚ÁB"), 50, 50, 1400,
         "HAlign=\"haRight\"", Qt::AlignRight},
    };
    constexpr qsizetype kEntero = 2000;
    for (const Clase& c : clases) {
        // The box shows the whole text: nothing is cut.
        {
            // With line breaks, 2,000 units are 222 pieces of nine and two letters more, so 223
            // lines, which is why that class needs a box 4,300 pixels high. The text ends in a
            // letter and not in a break, so the last line drawn can end exactly at the size of the
            // text.
            const QString texto = repito(c.pieza, kEntero);
            const std::string caso = std::string(c.nombre) + ", 2,000 characters shown whole";
            const qsizetype hasta = comparo_con_sin_corte(caso, memo_de_valor(600, c.alto_entero, c.halign),
                                                          c.alineacion, texto, texto);
            EXPECT_EQ(hasta, texto.size()) << caso << ": the box does not show the whole text";
        }
        const QByteArray chica = memo_de_valor(c.ancho, c.alto, c.halign);
        // Texts around the first cut, on each output's resolution.
        for (const double dpi : {96.0, 150.0}) {
            // The guess depends on the resolution, so the cut is worked out for both outputs. Each
            // length is then compared on both, whichever resolution it was taken from.
            const qsizetype corte = primer_corte(chica, dpi);
            ASSERT_GT(corte, 64) << c.nombre;
            // For a single paragraph, the first three lengths, up to one past the cut, are still
            // laid out whole, and the last two are cut. An error of one character at the limit
            // would fall inside this range.
            for (qsizetype largo = corte - 1; largo <= corte + 3; ++largo) {
                const QString texto = repito(c.pieza, largo);
                comparo_con_sin_corte(std::string(c.nombre) + ", " + std::to_string(largo) + " characters", chica,
                                      c.alineacion, texto, texto);
            }
        }
        // One paragraph of a megabyte whose letters each carry a hundred combining accents: the
        // box shows far more characters than the engine's first guess and than a few hundred, so
        // it draws them right only when its guess grows to what the box shows and its cut is not
        // held short, whatever the box. (Line breaks are left out: one paragraph, past any cut.)
        {
            // A letter takes 101 code units here but only the width of one, so a piece such as
            // "il.|" grows from 4 units to 204. The halves of a pair are not letters by
            // themselves, so no accent falls between them.
            QString denso;
            denso.reserve((qsizetype(1) << 20) + 200);
            while (denso.size() < (qsizetype(1) << 20)) {
                for (const QChar ch : c.pieza) {
                    if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
                        continue;
                    denso += ch;
                    if (ch.isLetter())
                        denso += QString(100, QChar(0x0301));
                }
            }
            const std::string caso = std::string(c.nombre) + ", a megabyte of letters with a hundred accents each";
            constexpr qsizetype kPrincipio = 40000;
            const qsizetype hasta = comparo_con_sin_corte(caso, chica, c.alineacion, denso, denso.left(kPrincipio));
            EXPECT_LT(hasta, kPrincipio) << caso << ": the box shows the whole beginning";
            // Asks for more than twice the larger of the two first guesses, so that a guess that
            // never grew could not pass.
            EXPECT_GT(hasta, 2 * std::max(primer_corte(chica, 96), primer_corte(chica, 150)))
                << caso << ": the box shows no more than the engine's first guess";
            EXPECT_GT(hasta, 600) << caso << ": the box shows no more than a few hundred characters";
        }
        // 2,000 characters and megabytes in the small box.
        for (const qsizetype largo : {kEntero, qsizetype(1) << 20, qsizetype(4) << 20}) {
            const QString texto = repito(c.pieza, largo);
            const std::string caso = std::string(c.nombre) + ", " + std::to_string(largo) + " characters";
            // The engine gets the whole value and the test's drawing its first 2,000 units. Ending
            // before 500 shows that the cut at 2,000 is far from what the box can display.
            const qsizetype hasta = comparo_con_sin_corte(caso, chica, c.alineacion, texto, texto.left(kEntero));
            EXPECT_LT(hasta, kEntero / 4) << caso << ": the box shows nearly all of the beginning";
        }
    }
}

TEST(MotorTextos, UnParrafoDeDerechaAIzquierdaSeDibujaIgualCortadoOEntero)
{
    // A right-to-left paragraph, far longer than its box, draws the same as its first twenty
    // thousand characters, which the box's layout takes whole (too many for the box even in the
    // smallest type, so both are drawn at the template's size): the cut keeps the paragraph's
    // direction. Justified, left- and right-aligned, Hebrew and Arabic.
    auto repito = [](const QString& pieza, qsizetype largo) {
        QString r;
        r.reserve(largo + pieza.size());
        while (r.size() < largo)
            r += pieza;
        // These pieces have no characters outside the basic plane, so a cut at any unit leaves
        // whole characters and nothing has to be dropped.
        r.truncate(largo);
        return r;
    };
    const QString hebreo = QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD "
                                          "\u05DE\u05E9\u05D0\u05D9\u05EA 12 \u05D9\u05D9\u05DF ");
    const QString arabe = QStringLiteral("\u0634\u062D\u0646\u0629 \u0627\u0644\u0628\u0636\u0627\u0626\u0639 "
                                         "\u0645\u0646 \u0645\u0648\u0646\u062A\u0641\u064A\u062F\u064A\u0648 ");
    struct Caso {
        const char* nombre;
        QString pieza;
        const char* alineacion;
    };
    const Caso casos[] = {
        {"hebreo justificado", hebreo, "haBlock"},
        {"hebreo a la izquierda", hebreo, "haLeft"},
        {"arabe justificado", arabe, "haBlock"},
        {"arabe a la derecha", arabe, "haRight"},
    };
    for (const Caso& c : casos) {
        const QByteArray def = definicion(
            QStringLiteral("PaperWidth=\"200\" PaperHeight=\"100\" LeftMargin=\"0\" TopMargin=\"0\""),
            {memo(QStringLiteral("Left=\"5\" Top=\"5\" Width=\"600\" Height=\"200\" HAlign=\"%1\" Font.Name=\"Arial\" "
                                 "Font.Size=\"10\" DataSetName=\"XMLCabezalCRT\" DataField=\"Valor\"")
                      .arg(QLatin1String(c.alineacion)),
                  QString())});
        auto con = [&](const QString& valor) {
            return DatosInforme{{QStringLiteral("XMLCabezalCRT"), {{QStringLiteral("Valor"), valor}}}};
        };
        const QString todo = repito(c.pieza, 1 << 20);
        SalidaImagen imagen_todo(120), imagen_poco(120);
        // Both prints use the same definition, box and resolution and differ only in the length of
        // the value, so any pixel that differs comes from how the engine cut the longer one.
        ASSERT_TRUE(imprimo_pagina({def, con(todo), false}, imagen_todo).ok) << c.nombre;
        ASSERT_TRUE(imprimo_pagina({def, con(todo.left(20000)), false}, imagen_poco).ok) << c.nombre;
        const QImage& a = imagen_todo.imagenes()[0];
        const QImage& b = imagen_poco.imagenes()[0];
        int distintos = 0, oscuros = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                distintos += a.pixel(x, y) != b.pixel(x, y);
                oscuros += qGray(b.pixel(x, y)) < 128;
            }
        // Two blank images would also be equal. Asking for more than 1,000 dark pixels makes sure
        // there is text to compare.
        EXPECT_GT(oscuros, 1000) << c.nombre;
        EXPECT_EQ(distintos, 0) << c.nombre;
    }
}

// ---- Real outputs ----

QRgb pixel(const QImage& img, double x_mm, double y_mm, double dpi)
{
    // Truncates to the pixel that holds the point: at 150 dpi, 20 mm is 118.1 and gives column
    // 118. The point must lie inside the image.
    return img.pixel(int(x_mm / 25.4 * dpi), int(y_mm / 25.4 * dpi));
}

TEST(MotorSalidas, LaImagenTieneLoDibujadoEnSuLugar)
{
    // The shape's Left of 37.795 pixels is 10 mm and its size 75.59 is 20 mm. With the 10 mm
    // margin its sides fall at 20 and 40 mm, and the 8 pixel pen, about 2 mm wide, covers the
    // sampled points on them.
    const double dpi = 150;
    const QByteArray def = definicion(
        QStringLiteral("PaperWidth=\"100\" PaperHeight=\"100\" LeftMargin=\"10\" TopMargin=\"10\" BackPicture.PropData=\"%1\"")
            .arg(png_hex(QColor(255, 255, 0), QSize(2, 2))),
        {"<TfrxShapeView Left=\"37.7952755905512\" Top=\"37.7952755905512\" Width=\"75.5905511811024\" "
         "Height=\"75.5905511811024\" Frame.Width=\"8\" Frame.Color=\"16711680\"/>",
         memo("Left=\"0\" Top=\"200\" Width=\"40\" Height=\"30\" Font.Size=\"40\" Font.Color=\"0\"", "WWWWWWWWWW")});
    SalidaImagen s(dpi);
    ASSERT_TRUE(imprimo_pagina({def, {}, false}, s).ok);
    ASSERT_EQ(s.imagenes().size(), 1);
    const QImage& img = s.imagenes()[0];
    // 100 mm at 150 dots to the inch is 590.55, rounded up to 591.
    EXPECT_EQ(img.size(), QSize(591, 591));
    // The background's yellow, a blue frame from 20 to 40 mm (margin plus 10 mm), its inside
    // still the background.
    EXPECT_EQ(pixel(img, 5, 5, dpi), qRgb(255, 255, 0));
    EXPECT_EQ(pixel(img, 20, 30, dpi), qRgb(0, 0, 255));
    EXPECT_EQ(pixel(img, 40, 30, dpi), qRgb(0, 0, 255));
    EXPECT_EQ(pixel(img, 30, 30, dpi), qRgb(255, 255, 0));
    // The text is clipped to its 40-pixel box (about 10.6 mm): nothing dark right of it.
    int oscuros_dentro = 0, oscuros_fuera = 0;
    // Rows 371 to 417 are the height of the memo's box and column 121 its right edge. The blue
    // frame, which would also count as dark, ends well above these rows, and the yellow background
    // has a grey of 215, far over the limit of 100.
    const int y0 = int((10 + 200 / kPxMm) / 25.4 * dpi), y1 = int((10 + 230 / kPxMm) / 25.4 * dpi);
    const int borde = int((10 + 40 / kPxMm) / 25.4 * dpi);
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 100)
                ++(x <= borde ? oscuros_dentro : oscuros_fuera);
    // The text is ten wide letters at 40 points, much more than the box holds, so ink inside and
    // none outside shows that it was drawn and then clipped, and not simply left out.
    EXPECT_GT(oscuros_dentro, 50);
    EXPECT_EQ(oscuros_fuera, 0);
}

// Two sheets of different size and three font families. "MONTEVIDEO" is there twice by different
// ways, once as fixed text and once through a bound field, and the tests count both. Some callers
// remove or spoil the second page before printing.
Documento documento_de_prueba()
{
    Documento d;
    d.titulo = QStringLiteral("Prueba del motor");
    d.paginas.append({definicion(a4(10, 20), {memo("Left=\"100\" Top=\"50\" Width=\"400\" Height=\"40\" Font.Name=\"Arial\" "
                                                    "Font.Height=\"-16\"",
                                                    "MONTEVIDEO&#13;&#10;[XMLCabezalCRT.Pie]"),
                                               memo("Left=\"100\" Top=\"300\" Width=\"400\" Height=\"40\" Font.Name=\"Courier New\" "
                                                    "Font.Size=\"11\" DataSetName=\"XMLCabezalCRT\" DataField=\"CAMPO5-0\"",
                                                    "")}),
                      kDatos, false});
    d.paginas.append({definicion("PaperWidth=\"250\" PaperHeight=\"150\" LeftMargin=\"0\" TopMargin=\"0\"",
                                 {memo("Left=\"0\" Top=\"0\" Width=\"400\" Height=\"40\" Font.Name=\"Times New Roman\" Font.Size=\"12\"",
                                       "APAISADA")}),
                      {}, false});
    return d;
}

TEST(MotorSalidas, ElPdfTieneLosTextosDondeVanYDosTamanosDeHoja)
{
    ASSERT_TRUE(hay_programa("pdftotext") && hay_programa("pdfinfo") && hay_programa("pdffonts"))
        << "Falta poppler-utils (scripts/install-deps)";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("salida.pdf"));
    {
        // The inner block ends the life of the output before the file is examined, so nothing is
        // left pending in it when the programs open the PDF.
        SalidaPdf s(pdf, QStringLiteral("Prueba"));
        const ResultadoMotor r = imprimo_documento(documento_de_prueba(), s);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    const QString info = corro(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                          QStringLiteral("2"), pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("PDF version:\\s+1\\.4")))) << info.toStdString();
    // 210 x 297 mm are 595.3 x 841.9 points and 250 x 150 mm are 708.7 x 425.2. The patterns
    // accept the neighbouring whole number where rounding could go either way.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page\\s+1 size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page\\s+2 size:\\s+70[89](\\.\\d+)? x 425(\\.\\d+)? pts")))) << info.toStdString();

    const QString fuentes = corro(QStringLiteral("pdffonts"), {pdf});
    for (const char* f : {"LiberationSans", "LiberationMono", "LiberationSerif"})
        EXPECT_TRUE(fuentes.contains(QLatin1String(f))) << fuentes.toStdString();
    // Every font is embedded (the column after the encoding).
    const QStringList lineas = fuentes.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_GE(lineas.size(), 3);
    for (const QString& l : lineas)
        EXPECT_TRUE(l.contains(QRegularExpression(QStringLiteral("Identity-H\\s+yes\\s"))) ) << l.toStdString();

    // Positions: 10 mm margin + 100 px + 2 px inner margin, in points (72/96 per pixel).
    const auto palabras = palabras_pdf(pdf);
    // Gives the box of the first word that is exactly `w`, or a null rectangle. The return type is
    // written out because both returns must agree on it.
    auto busco = [&](const QString& w) -> QRectF {
        for (const auto& [t, r] : palabras)
            if (t == w)
                return r;
        return QRectF();
    };
    const QRectF mvd = busco(QStringLiteral("MONTEVIDEO"));
    ASSERT_FALSE(mvd.isNull());
    const double x_esperado = (10 * kPxMm + 100 + kMargenTextoHorizontal) * 72.0 / 96.0;
    const double y_esperado = (20 * kPxMm + 50 + kMargenTextoSuperior) * 72.0 / 96.0;
    EXPECT_NEAR(mvd.left(), x_esperado, 1.0);
    EXPECT_NEAR(mvd.top(), y_esperado, 2.0);
    // ORIGINAL is the second line of the same memo, after the break, so it starts at the same left
    // edge and lies below the first.
    const QRectF pie = busco(QStringLiteral("ORIGINAL"));
    EXPECT_NEAR(pie.left(), x_esperado, 1.0);
    EXPECT_GT(pie.top(), mvd.bottom());
    EXPECT_FALSE(busco(QStringLiteral("ÁÉÍ")).isNull());
    EXPECT_FALSE(busco(QStringLiteral("APAISADA")).isNull());
    // The bound memo shows its field.
    int veces = 0;
    for (const auto& [t, r] : palabras)
        veces += t == QLatin1String("MONTEVIDEO");
    EXPECT_EQ(veces, 2);

    // The same text and places under a comma-decimal locale.
    const std::string antes = std::setlocale(LC_ALL, nullptr);
    // Where that locale is not installed the call gives null and changes nothing, and this part is
    // passed over. With a decimal comma, a number written through the C locale would spoil the
    // PDF, and words or positions would no longer match.
    if (std::setlocale(LC_ALL, "es_UY.UTF-8")) {
        const QString otro = dir.filePath(QStringLiteral("local.pdf"));
        SalidaPdf s(otro);
        ASSERT_TRUE(imprimo_documento(documento_de_prueba(), s).ok);
        const auto en_local = palabras_pdf(otro);
        // The locale belongs to the whole process, so it is put back before the comparison and the
        // tests that follow run as before.
        std::setlocale(LC_ALL, antes.c_str());
        EXPECT_EQ(en_local, palabras);
    }
}

TEST(MotorSalidas, UnPdfQueNoSePuedeEscribirEsUnErrorYNoTocaElArchivo)
{
    SalidaPdf s(QStringLiteral("/no/existe/carpeta/salida.pdf"));
    // The folder does not exist, so the file cannot be created. The message has to name the path,
    // which is what the user can act on.
    const ResultadoMotor r = imprimo_documento(documento_de_prueba(), s);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("/no/existe/carpeta/salida.pdf"))) << r.error.toStdString();

    // A document that fails halfway leaves an existing file as it was.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("viejo.pdf"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("viejo");
    f.close();
    Documento d = documento_de_prueba();
    // The first page is good and is drawn before this one fails. The old content must survive even
    // so, which means that the target file may not be replaced until the document is complete.
    d.paginas[1].definicion = "roto";
    SalidaPdf s2(pdf);
    EXPECT_FALSE(imprimo_documento(d, s2).ok);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("viejo"));
}

// ---- Print queue (the throw-away CUPS server of scripts/cups-test-start) ----

class ColaCups : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Queue and job folder come from the environment. If either is missing, or CUPS_SERVER is,
        // the test is skipped before its body runs, so a machine without the test server shows
        // skips and not failures, and no real printer is used by accident.
        cola = qEnvironmentVariable("DRAVOLT_TEST_CUPS_COLA");
        trabajos = qEnvironmentVariable("DRAVOLT_TEST_CUPS_TRABAJOS");
        if (cola.isEmpty() || trabajos.isEmpty() || qEnvironmentVariableIsEmpty("CUPS_SERVER"))
            GTEST_SKIP() << "CUPS de prueba no configurado (scripts/cups-test-start)";
    }
    // The job that arrives after those already there: its options and its document.
    bool espero_trabajo(const QStringList& antes, QString& opciones, QString& documento)
    {
        // Printing goes through another process, so the folder is looked at again and again until
        // the job appears or the wait gives up. `antes` has to be listed before printing; taken
        // later, it could already hold the new job, which would then be ignored.
        return espero_que([&] {
            const QStringList ahora = QDir(trabajos).entryList({QStringLiteral("*.opciones")}, QDir::Files);
            for (const QString& a : ahora) {
                if (antes.contains(a))
                    continue;
                QFile f(QDir(trabajos).filePath(a));
                // A file that is listed but cannot be opened yet is left for the next round and
                // does not end the wait.
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                opciones = QString::fromUtf8(f.readAll());
                // ".opciones" has nine characters, so "7.opciones" gives "7" and the document
                // beside it is "7.doc".
                documento = QDir(trabajos).filePath(a.chopped(9) + QStringLiteral(".doc"));
                return true;
            }
            return false;
        });
    }
    // The queue to print to and the folder where the test server leaves what it receives, both set
    // in SetUp.
    QString cola, trabajos;
};

TEST_F(ColaCups, ElTrabajoLlegaConSusCopiasYSuPapel)
{
    EXPECT_TRUE(SalidaImpresora::colas().contains(cola));
    const QStringList antes = QDir(trabajos).entryList({QStringLiteral("*.opciones")}, QDir::Files);
    Documento d = documento_de_prueba();
    // Removing the landscape sheet leaves A4 as the document's one size, so the job's media option
    // has a single right answer.
    d.paginas.removeLast();
    // Marks the page as printed on a pre-printed form. It has no background to leave out, and its
    // texts must still reach the queue.
    d.paginas[0].solo_datos = true;
    {
        // Three copies and a title with a blank in it; both are looked for among the options of
        // the job. The output goes out of scope before the wait starts.
        SalidaImpresora s(cola, 3, QStringLiteral("CRT 123"));
        const ResultadoMotor r = imprimo_documento(d, s);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    QString opciones, documento;
    ASSERT_TRUE(espero_trabajo(antes, opciones, documento)) << "ningún trabajo llegó a " << trabajos.toStdString();
    // The number of copies can arrive under either of two names, and either one is accepted.
    const bool tres_copias = opciones.contains(QStringLiteral("copias=3")) ||
                             opciones.contains(QRegularExpression(QStringLiteral("\\bcopies=3\\b")));
    EXPECT_TRUE(tres_copias) << opciones.toStdString();
    EXPECT_TRUE(opciones.contains(QRegularExpression(QStringLiteral("media=(iso_a4|A4)")))) << opciones.toStdString();
    EXPECT_TRUE(opciones.contains(QStringLiteral("titulo=CRT 123"))) << opciones.toStdString();
    // The dash makes pdftotext write to its standard output, which corro() returns, so no second
    // file is needed.
    const QString texto = corro(QStringLiteral("pdftotext"), {documento, QStringLiteral("-")});
    EXPECT_TRUE(texto.contains(QStringLiteral("MONTEVIDEO"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("ORIGINAL ÁÉÍ"))) << texto.toStdString();
}

TEST_F(ColaCups, UnaColaDesconocidaEsUnError)
{
    // The queue's name is not checked here, at construction, but through the result of the print:
    // it must fail and the message must say which queue was asked for.
    SalidaImpresora s(QStringLiteral("cola-que-no-existe"), 1);
    const ResultadoMotor r = imprimo_documento(documento_de_prueba(), s);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("cola-que-no-existe"))) << r.error.toStdString();
}

}  // namespace
