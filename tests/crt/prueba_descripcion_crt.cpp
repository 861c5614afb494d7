// The long description of a CRT line in memory and in its stored form: the escapes of tab, line
// feed and carriage return, the 250-character pieces, and the short description the line is
// stored with.
#include "base/funciones.h"
#include "crt/te_crt.h"
#include "crt/te_crt_interno.h"
#include "support/qt_gtest.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <utility>

using namespace dravolt;

namespace {

const QChar TAB(u'\t');
const QString CRLF = QStringLiteral("\r\n");

}  // namespace

// The table is read in both directions, so a row belongs here only if it survives the round trip.
// A typed "&amp9;" is stored as "&amp38;amp9;": its ampersand alone is coded, and reading turns
// "&amp38;" back into "&" and goes on after it, so the "amp9;" that follows is not taken for a
// tab.
TEST(DescripcionCrt, CodificacionDeEscapes)
{
    struct Caso { QString texto; QString guardado; };
    // An ampersand is coded just where it begins one of the four escapes 9, 10, 13 and 38, in
    // upper or lower case. "&amp11;", "&amp09;" and "&amp130;" are none of them, so they are
    // stored as written.
    const Caso casos[] = {
        {QStringLiteral("A\r\nB"), QStringLiteral("A&amp13;&amp10;B")},
        {QStringLiteral("uno\tdos"), QStringLiteral("uno&amp9;dos")},
        {QStringLiteral("\n\r\t"), QStringLiteral("&amp10;&amp13;&amp9;")},
        {QStringLiteral("CAJAS & BOLSAS 'X' \"Y\""), QStringLiteral("CAJAS & BOLSAS 'X' \"Y\"")},
        {QStringLiteral("&amp;"), QStringLiteral("&amp;")},
        {QStringLiteral("&amp"), QStringLiteral("&amp")},
        // Written text that looks like an escape is kept apart so that it reads back as written.
        {QStringLiteral("&amp9;"), QStringLiteral("&amp38;amp9;")},
        {QStringLiteral("&AMP13;"), QStringLiteral("&amp38;AMP13;")},
        {QStringLiteral("&amp38;"), QStringLiteral("&amp38;amp38;")},
        {QStringLiteral("&amp11;"), QStringLiteral("&amp11;")},
        {QStringLiteral("&amp09; &amp130;"), QStringLiteral("&amp09; &amp130;")},
        {QString(), QString()},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(codifico_descripcion(c.texto), c.guardado) << c.texto.toStdString();
        EXPECT_EQ(decodifico_descripcion(c.guardado), c.texto) << c.guardado.toStdString();
    }
}

// These rows go through the reading alone, because the coding writes its escapes in lower case and
// would not give "&AMP9;" back.
TEST(DescripcionCrt, LecturaDeEscapesSinImportarMayusculas)
{
    struct Caso { const char* guardado; QString texto; };
    // In "&&amp9;" the first ampersand begins no escape and is copied, and the tab is read from
    // the second. An escape without its semicolon, or with other digits, stays plain text.
    const Caso casos[] = {
        {"A&AMP9;B", QStringLiteral("A\tB")},
        {"A&Amp10;B&amP13;", QStringLiteral("A\nB\r")},
        {"&amp10", QStringLiteral("&amp10")},
        {"&amp;10;", QStringLiteral("&amp;10;")},
        {"&&amp9;", QStringLiteral("&\t")},
        {"&amp09;&amp100;&amp1;", QStringLiteral("&amp09;&amp100;&amp1;")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(decodifico_descripcion(QString::fromLatin1(c.guardado)), c.texto) << c.guardado;
}

TEST(DescripcionCrt, PiezasDeDoscientosCincuenta)
{
    struct Caso {
        const char* nombre;
        QStringList entradas;
        std::vector<int> largos;
    };
    // The line break that descripcion() puts after the last entry must be trimmed before the cut:
    // coded it takes 14 characters, so the 250 row would come to 264 and spill into a second
    // piece. Entries of nothing but blanks and breaks give no piece at all.
    const Caso casos[] = {
        {"600 sin saltos", {QString(600, QLatin1Char('x'))}, {250, 250, 100}},
        {"250 y el salto final", {QString(250, QLatin1Char('x'))}, {250}},
        {"251", {QString(251, QLatin1Char('x'))}, {250, 1}},
        {"vacia", {QString()}, {}},
        {"solo blancos y saltos", {QStringLiteral("  "), QStringLiteral("\t")}, {}},
        {"sin entradas", {}, {}},
        // Two lines of 100: 100 + 14 (the escaped line break) + 100.
        {"dos lineas", {QString(100, QLatin1Char('a')), QString(100, QLatin1Char('b'))}, {214}},
    };
    for (const Caso& c : casos) {
        const QStringList piezas = piezas_descripcion(c.entradas);
        std::vector<int> largos;
        for (const QString& p : piezas)
            largos.push_back(static_cast<int>(p.size()));
        EXPECT_EQ(largos, c.largos) << c.nombre;
    }
}

TEST(DescripcionCrt, EscapeCortadoPorElBordeSeLeeEntero)
{
    // 247 characters and a tab: the tab's escape "&amp9;" starts at 248 and crosses into the
    // second piece; the pieces joined read back the text.
    const QString texto = QString(247, QLatin1Char('x')) + TAB + QStringLiteral("fin");
    const QStringList piezas = piezas_descripcion({texto});
    ASSERT_EQ(piezas.size(), 2);
    EXPECT_EQ(piezas[0].right(3), QStringLiteral("&am"));
    EXPECT_EQ(piezas[1], QStringLiteral("p9;fin"));
    // Whoever reads the pieces has to join them before decoding: neither "&am" nor "p9;" is an
    // escape alone, and both would remain in the text.
    EXPECT_EQ(decodifico_descripcion(piezas.join(QString())), texto);
}

// The character takes two UTF-16 units, here the 250th and the 251st. A cut at exactly 250 would
// leave half a surrogate pair in each piece, so the first piece gives up one unit and ends at 249.
TEST(DescripcionCrt, UnCaracterDeDosUnidadesNoSeParte)
{
    const QString cara = QString::fromUtf8("\xF0\x9F\x98\x80");   // outside the basic plane
    const QString texto = QString(249, QLatin1Char('x')) + cara + QStringLiteral("y");
    const QStringList piezas = piezas_descripcion({texto});
    ASSERT_EQ(piezas.size(), 2);
    EXPECT_EQ(piezas[0], QString(249, QLatin1Char('x')));
    EXPECT_EQ(piezas[1], cara + QStringLiteral("y"));
}

// Reading puts "\r\n" after each entry, the last one included, while writing stores the whole text
// as a single entry without splitting it at its breaks. So "UNO\r\nDOS" once set reads back with
// one more break at its end.
TEST(DescripcionCrt, PropiedadDescripcionDeLaLinea)
{
    crt_lin l;
    l.LineasDescripcion = {QStringLiteral("A"), QStringLiteral("B")};
    EXPECT_EQ(l.descripcion(), QStringLiteral("A\r\nB\r\n"));
    l.setDescripcion(QStringLiteral("UNO\r\nDOS"));
    EXPECT_EQ(l.LineasDescripcion, QStringList{QStringLiteral("UNO\r\nDOS")});
    EXPECT_EQ(l.descripcion(), QStringLiteral("UNO\r\nDOS\r\n"));
    l.LineasDescripcion.clear();
    // QString's comparison takes a null text and an empty one as equal, so this does not tell
    // which of the two comes back.
    EXPECT_EQ(l.descripcion(), QString());
}

TEST(DescripcionCrt, DescripcionCorta)
{
    struct Caso { const char* nombre; QStringList entradas; QString corta; };
    // In the last row the ampersand grows to the five characters of "&amp;", which would end at
    // 243. Cutting at 240 would leave "&a", so the text stops at 238.
    const Caso casos[] = {
        {"una linea por entrada", {QStringLiteral("PRIMERA"), QStringLiteral("SEGUNDA")}, QStringLiteral("PRIMERA")},
        {"todo en una entrada", {QStringLiteral("PRIMERA\r\nSEGUNDA")}, QStringLiteral("PRIMERA")},
        {"blancos y lineas vacias al comienzo", {QString(), QStringLiteral("  PRIMERA"), QStringLiteral("X")},
         QStringLiteral("PRIMERA")},
        {"limpia acentos y escapa &", {QStringLiteral("CAFÉ & TÉ <1>?")}, QStringLiteral("CAFE &amp; TE 1")},
        {"sin descripcion", {}, QString()},
        {"cortada a 240", {QString(300, QLatin1Char('z'))}, QString(240, QLatin1Char('z'))},
        // The escape of "&" would overflow the column: it is left out whole.
        {"& en el borde", {QString(238, QLatin1Char('z')) + QStringLiteral("&b")}, QString(238, QLatin1Char('z'))},
    };
    for (const Caso& c : casos) {
        crt_lin l;
        l.LineasDescripcion = c.entradas;
        EXPECT_EQ(l.descripcion_corta(), c.corta) << c.nombre;
        EXPECT_LE(l.descripcion_corta().size(), 240) << c.nombre;
    }
}

// Amounts are compared as thousandths because sums of doubles miss their written value by a hair:
// 0.1 + 0.7 is not the double 0.8. A real difference of a thousandth, as 4 + 5.999 against 10,
// must still show.
TEST(Cantidades, MilesimasCompararConTresDecimales)
{
    struct Caso { double a; double b; bool iguales; };
    const Caso casos[] = {
        {0.1 + 0.7, 0.8, true},
        {4 + 5.999, 10, false},
        {9.9995, 10, false},
        {10.1 + 64.1 + 25.8, 100, true},
        {0.0004, 0, true},
        {0.001, 0, false},
        {1e9 + 0.1 + 0.2, 1e9 + 0.3, true},
        {-0.1 - 0.2, -0.3, true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(milesimas(c.a) == milesimas(c.b), c.iguales) << c.a << " / " << c.b;
}

TEST(ImagenesLineaCrt, AgregoImagen)
{
    imagenes_lin_crt l;
    l.add().imagen = 1;
    l.add().imagen = 2;
    // The reference is used again after another image is added, so the collection must keep its
    // items at the same address as it grows.
    imagen_lin_crt& nueva = l.AgregoImagen(7);
    EXPECT_EQ(nueva.imagen, 7);
    EXPECT_EQ(nueva.secuencial, 3);
    EXPECT_EQ(nueva.operacion, QStringLiteral("A"));
    EXPECT_EQ(nueva.estado, 0);
    // A second request for image 7 finds the pending "A" item and returns it, so the count stays
    // at 3.
    EXPECT_EQ(&l.AgregoImagen(7), &nueva);
    EXPECT_EQ(l.Count(), 3);
    // Looked up by its last addition: an image 7 that is not "A" does not count.
    nueva.operacion.clear();
    imagen_lin_crt& otra = l.add_img_por_ult_alta(7);
    EXPECT_NE(&otra, &nueva);
    EXPECT_EQ(otra.secuencial, 4);
    // The lookup by image number does not mind the operation: it returns the earlier item 7
    // although its "A" was cleared.
    EXPECT_EQ(l.get_item_por_imagen(7), &nueva);
    // Positions count from 0 and there are now four items, so 4 is the first position past the end
    // and gives null.
    EXPECT_EQ(l.get_item(4), nullptr);
}

namespace {

// The way the short description, the cleaning, the coding, the reading back and the pieces were
// reckoned before they went faster: the whole description joined and trimmed, the cleaning's
// every step over the whole text, the reading back into a new text. The faster ways must give
// the same texts.
QString limpio_por_pasos(const QString& texto, int n)
{
    // The folding has to come before the range filter below: É is U+00C9, inside the dropped range
    // 0x8B to 0xFF, and would vanish instead of becoming E.
    QString s = pliego_acentos(texto);
    s.remove(QLatin1Char('?'));
    s.remove(QChar(u'\u0081'));
    QString r;
    for (const QChar c : s)
        if (c.unicode() < 0x8B || c.unicode() > 0xFF)
            r += c;
    // The cut comes last because the folding lengthens the text, one "&" becoming the five
    // characters of "&amp;".
    return corto_sin_partir_escape(r, n);
}

QString corta_por_pasos(const crt_lin& l)
{
    // Trimming the joined text first makes the first line the first one with something in it:
    // leading empty entries and blanks are gone before a break is looked for.
    const QString texto = recorto(l.descripcion());
    qsizetype fin = texto.size();
    for (qsizetype i = 0; i < texto.size(); ++i)
        if (texto.at(i) == QLatin1Char('\r') || texto.at(i) == QLatin1Char('\n')) {
            fin = i;
            break;
        }
    // The line is cut twice. The first cut fixes which 240 characters count, so a "?" dropped
    // among them is not made up for by later text and 300 characters may give 239; the second
    // holds the limit after "&" has grown.
    return limpio_por_pasos(corto_sin_partir_escape(texto.left(fin), 240), 240);
}

QString leo_por_pasos(const QString& texto)
{
    QString r;
    for (qsizetype i = 0; i < texto.size();) {
        bool leido = false;
        for (const auto& [escape, c] : {std::pair{"&amp9;", u'\t'}, std::pair{"&amp10;", u'\n'},
                                        std::pair{"&amp13;", u'\r'}, std::pair{"&amp38;", u'&'}}) {
            const QLatin1String e(escape);
            // A match jumps over the whole escape, so the "&" read from "&amp38;" is never joined
            // with what follows to make a second escape. Where none of the four matches, one
            // character is copied, and the loop moves on either way.
            if (QStringView(texto).mid(i).startsWith(e, Qt::CaseInsensitive)) {
                r += QChar(c);
                i += e.size();
                leido = true;
                break;
            }
        }
        if (!leido)
            r += texto.at(i++);
    }
    return r;
}

}  // namespace

TEST(DescripcionCrt, LoRapidoIgualALoHechoPorPasos)
{
    const QString cara = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString acentos = QString::fromUtf8("CAFÉ Ñandú ÁÉÍÓÚ áéíóú ñ");
    // These are accented letters whose UTF-8 bytes were read one by one as single-byte text, as
    // "Ã±" for ñ, followed by an "Ã" that starts no such pair.
    const QString mal_leido = QString::fromUtf8("Ã± Ã³ Ã\u00ad Ã\u2018 Ã solo");
    // The rows gather the edges where a shortcut could differ: blanks on either side of a break,
    // lone "\r" and "\n", characters next to both ends of the dropped range (U+008A, U+008B,
    // U+00FF, U+0100), and escapes or surrogate pairs across positions 240 and 250.
    const QList<QStringList> casos = {
        {},
        {QString()},
        {QStringLiteral("")},
        {QStringLiteral("   ")},
        {QStringLiteral(" \t "), QStringLiteral("\r\n"), QString()},
        {QStringLiteral("PRIMERA"), QStringLiteral("SEGUNDA")},
        {QStringLiteral("PRIMERA\r\nSEGUNDA")},
        {QStringLiteral("PRIMERA   "), QStringLiteral("SEGUNDA")},
        {QStringLiteral("PRIMERA   "), QStringLiteral("   ")},
        {QStringLiteral("PRIMERA \t \r\n  \r\n")},
        {QStringLiteral("PRIMERA \t \r\n  \r\n X")},
        {QStringLiteral("  \n  PRIMERA\rSEGUNDA\n")},
        {QStringLiteral("\tUNO\tDOS\t")},
        {QString(), QStringLiteral("  "), QStringLiteral("  SOLO  ")},
        {acentos, QStringLiteral("X")},
        {mal_leido},
        {QStringLiteral("CAJAS & BOLSAS <1> ¿QUÉ? \"X\" 'Y' \\ ")},
        {QStringLiteral("&amp9; &AMP13; &amp; &") + QChar(u'\u0081') + QChar(u'\u008A') + QChar(u'\u008B')
         + QChar(u'\u00FF') + QChar(u'\u0100') + QChar(u'\u2018')},
        {cara + QStringLiteral(" EMOJI ") + cara},
        {QString(239, QLatin1Char('z')) + cara + QStringLiteral("y")},
        {QString(238, QLatin1Char('z')) + QStringLiteral("&b")},
        {QString(236, QLatin1Char('z')) + QStringLiteral("&amp;b")},
        {QString(300, QLatin1Char('z')) + QStringLiteral("\r\nSEGUNDA")},
        {QString(600, QLatin1Char('&'))},
        {QString(247, QLatin1Char('x')) + QChar(u'\t') + QStringLiteral("fin")},
        {QString(249, QLatin1Char('x')) + cara + QStringLiteral("y")},
        {QStringLiteral("A\r\n"), QStringLiteral("B&C\tD"), QStringLiteral("  ")},
        {QStringLiteral("LINEA 1\tCAJAS DE CARTON CON REPUESTOS \"VARIOS\" & PIEZAS\r\n")
         + QString(5, QLatin1Char(' ')) + QStringLiteral("MERCADERIA GENERAL SEGUN FACTURA")},
    };
    for (const QStringList& entradas : casos) {
        crt_lin l;
        l.LineasDescripcion = entradas;
        const QString nombre = entradas.join(QStringLiteral("|"));
        EXPECT_EQ(l.descripcion_corta(), corta_por_pasos(l)) << nombre.toStdString();
        // A limit of 5 is exactly the length of "&amp;", while 1 cannot hold it and 0 holds
        // nothing.
        for (int n : {0, 1, 5, 240}) {
            const QString texto = entradas.join(QStringLiteral("\r\n"));
            EXPECT_EQ(quito_acentos(texto, n), limpio_por_pasos(texto, n)) << nombre.toStdString() << " " << n;
        }
        // The pieces: the entries joined with their line breaks, trimmed, coded, cut at 250.
        const QString unidas = recorto(l.descripcion());
        QStringList piezas;
        const QString coda = codifico_descripcion(unidas);
        for (qsizetype i = 0; i < coda.size();) {
            qsizetype fin = std::min<qsizetype>(i + 250, coda.size());
            // A piece that would end on the first half of a surrogate pair gives that half to the
            // next one. The check against i + 1 keeps a piece from becoming empty, which would
            // stop the loop from advancing.
            if (fin < coda.size() && fin > i + 1 && coda.at(fin - 1).isHighSurrogate())
                --fin;
            piezas << coda.mid(i, fin - i);
            i = fin;
        }
        EXPECT_EQ(piezas_descripcion(entradas), piezas) << nombre.toStdString();
        // The slow reader is itself checked against the coding here, before the next lines use it
        // as the measure of the fast one.
        EXPECT_EQ(leo_por_pasos(coda), unidas) << nombre.toStdString();
        EXPECT_EQ(decodifico_descripcion(coda), leo_por_pasos(coda)) << nombre.toStdString();
        // The temporary covers a call that may decode in place. It shares its buffer with coda
        // through Qt's implicit sharing, so coda must come out unchanged.
        EXPECT_EQ(decodifico_descripcion(QString(coda)), leo_por_pasos(coda)) << nombre.toStdString();
        // The raw entries were never coded, so this reads text with loose ampersands and escapes
        // typed by hand.
        EXPECT_EQ(decodifico_descripcion(nombre), leo_por_pasos(nombre)) << nombre.toStdString();
    }
}

TEST(Cantidades, DecimalEscritoSeLeeComoConToDouble)
{
    // The packages' text as FloatToStr writes it, read without the locale: the same double.
    const QStringList textos = {
        QStringLiteral("0.000000"), QStringLiteral("-0.000000"), QStringLiteral("12.500000"),
        QStringLiteral("-12.500000"), QStringLiteral("0.001000"), QStringLiteral("9.999500"),
        QStringLiteral("0.000001"), QStringLiteral("2.499500"), QStringLiteral("1000000000000.000000"),
        QStringLiteral("123456789012345678901234567890.123456"), QStringLiteral("0.300000"),
        QStringLiteral("9007199254740993.000000"), QStringLiteral("inf"), QStringLiteral("-inf"),
        QStringLiteral("nan"), QString(), QStringLiteral(" 1.5"), QStringLiteral("1.5 "), QStringLiteral("+1.5"),
        QStringLiteral("1e5"), QStringLiteral("1,5"), QStringLiteral("--1"), QStringLiteral("."),
        QString(70, QLatin1Char('9')) + QStringLiteral(".000000"),
    };
    for (const QString& t : textos) {
        bool ok = false;
        const double esperado = t.toDouble(&ok);
        double leido = -1;
        EXPECT_EQ(crt_interno::leo_decimal(t, leido), ok) << t.toStdString();
        // NaN is left out of the comparison because it has many bit patterns and either reading
        // may give another one.
        if (ok && !std::isnan(esperado)) {
            // Comparing the bits tells -0.0 from 0.0, which == would take as equal, and lets no
            // rounding difference through.
            EXPECT_EQ(std::bit_cast<quint64>(leido), std::bit_cast<quint64>(esperado)) << t.toStdString();
        }
    }
    // Every millionth text of a spread of values, as the save writes them.
    for (int i = -20000; i <= 20000; ++i) {
        // The square stays within int: 20000 squared is 400,000,000. The values run from 0 to
        // about 2.84e9 with changing decimals.
        const double v = i * 0.000123 + i * i * 7.1;
        const QString t = QString::number(v, 'f', 6);
        double leido = 0;
        // ASSERT stops at the first text that differs, where EXPECT could fill the log with 40001
        // failures.
        ASSERT_TRUE(crt_interno::leo_decimal(t, leido)) << t.toStdString();
        ASSERT_EQ(std::bit_cast<quint64>(leido), std::bit_cast<quint64>(t.toDouble())) << t.toStdString();
    }
}
