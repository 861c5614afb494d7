/*
 * Checks the text, number, date, folder and encoding helpers against tables of input and expected
 * output. A typical test declares a local struct for one row, turns its narrow strings into
 * QString through a shared UTF-8 helper, and loops with EXPECT so that one wrong row does not hide
 * the others. Some cases depend on process-wide state: the program's clock, the default locale,
 * the current folder and HOME. Those tests set the state themselves, and what outlives them has to
 * be put back before they end, because later tests run in the same process. The folder tests
 * delete real files, so they work inside temporary folders.
 */
#include "base/fechas.h"
#include "base/funciones.h"
#include "platform/codificacion.h"
#include "base/reloj.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <bit>
#include <clocale>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace dravolt;

namespace {

// Decodes as UTF-8, so the accented literals in the tables hold only while the source is saved and
// compiled as UTF-8. An empty literal gives an empty text, which compares equal to a null QString.
QString u8(const char* s) { return QString::fromUtf8(s); }

// Creates a one-byte file. The folder must exist already, since opening a file does not create its
// path. The ASSERT needs a void function and leaves only this helper, so the calling test goes on
// after a failure here. The file is closed when f goes out of scope, before the caller looks at
// it.
void escribo_archivo(const QString& ruta)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << ruta.toStdString();
    f.write("x");
}

}  // namespace

// ---- Delimited texts ----

TEST(CampoDelimitado, ComillasBarrasYCamposVacios)
{
    // Fields count from 1. Asking for field 0 or for one past the end gives an empty text, the
    // same answer as a field that is there but empty.
    struct Caso { const char* texto; int n; char delimitador; bool recorto; const char* esperado; };
    // In "a|b" quoted and followed by ";c", the bar splits even inside the quotes, so the fields
    // are a, b and c, and field 2 is b without its closing quote.
    const Caso casos[] = {
        {"x=\"a=b\"", 2, '=', true, "a=b"},       // a delimiter inside quotes ends nothing
        {"x=\"a=b\"", 1, '=', true, "x"},
        {"a|b", 1, ';', true, "a"},               // "|" ends a field whatever the delimiter
        {"a|b", 2, ';', true, "b"},
        {"\"a|b\";c", 2, ';', true, "b"},          // ... also inside quotes
        {"a;b;", 3, ';', true, ""},               // the empty last field exists
        {"a;b;", 4, ';', true, ""},               // no fourth field
        {"a;b", 0, ';', true, ""},
        {"", 1, ';', true, ""},
        {"  nombre  = valor", 1, '=', true, "nombre"},
        {"  nombre  = valor", 1, '=', false, "  nombre  "},
        {" \"a b\" ;c", 1, ';', true, "a b"},      // quotes removed, then trimmed
        {"\t\x01x\x02 ;c", 1, ';', true, "x"},    // control characters are trimmed too
        {"25/12/2023", 3, '/', true, "2023"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(doy_campo_delimitado(u8(c.texto), c.n, QLatin1Char(c.delimitador), c.recorto), u8(c.esperado))
            << c.texto << " campo " << c.n;
}

// QString::trimmed counts U+00A0 as a space and would remove it, while it would leave control
// characters such as U+0001 that the table above expects gone. Swapping the helper's own trimming
// for Qt's would break both.
TEST(CampoDelimitado, RecortarNoQuitaElEspacioDuro)
{
    EXPECT_EQ(doy_campo_delimitado(u8("\u00a0x\u00a0 ;"), 1, QLatin1Char(';'), true), u8("\u00a0x\u00a0"));
}

TEST(SeparoEnLista, AgregaLosCamposDelTexto)
{
    // The flag comillas decides whether a delimiter inside quotes is protected. The expected
    // fields are a vector because their number changes from row to row.
    struct Caso { const char* texto; char delimitador; bool comillas; std::vector<const char*> esperado; };
    // Whether the last field is dropped depends on its being blank, but a field that is kept keeps
    // its blanks: "a;b; " gives a and b, while "a; b " gives a and " b ". An empty text gives an
    // empty list and not a list with one empty field.
    const Caso casos[] = {
        {"a;b; ", ';', false, {"a", "b"}},               // a blank last field is dropped
        {"a;;b", ';', false, {"a", "", "b"}},            // inner empty fields are kept
        {"a;b;", ';', false, {"a", "b"}},
        {"\"a;b\";c", ';', true, {"a;b", "c"}},          // quotes protect the delimiter when asked
        {"\"a;b\";c", ';', false, {"a", "b", "c"}},      // ... and only then; quotes still removed
        {"a|b;c", ';', false, {"a", "b", "c"}},
        {"a; b ", ';', false, {"a", " b "}},             // the last field is not trimmed
        {"", ';', false, {}},
    };
    for (const auto& c : casos) {
        QStringList esperado;
        for (const char* e : c.esperado)
            esperado << u8(e);
        // This overload takes only the text and returns a fresh list; the next test covers the one
        // that fills a list given by the caller.
        EXPECT_EQ(separo_en_lista(u8(c.texto), QLatin1Char(c.delimitador), c.comillas), esperado) << c.texto;
    }
}

// The overload with a list appends after what is there and returns a reference to that same list.
// A caller that reuses a list must empty it first.
TEST(SeparoEnLista, NoVaciaLaListaDada)
{
    QStringList lista{QStringLiteral("antes")};
    // The result is bound to a reference so that its address can be compared; a returned copy
    // would have another address even with equal contents.
    QStringList& devuelta = separo_en_lista(lista, QStringLiteral("a;b"), QLatin1Char(';'), false);
    EXPECT_EQ(&devuelta, &lista);
    EXPECT_EQ(lista, (QStringList{QStringLiteral("antes"), QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(DividoTexto, TrozosDeLargoFijo)
{
    // 401 characters in pieces of 200 leave 200, 200 and 1: the remainder gets a piece of its own.
    const QStringList piezas = divido_texto(QString(401, QLatin1Char('x')), 200);
    ASSERT_EQ(piezas.size(), 3);
    EXPECT_EQ(piezas.at(0).size(), 200);
    EXPECT_EQ(piezas.at(1).size(), 200);
    EXPECT_EQ(piezas.at(2).size(), 1);

    // The CR LF pair becomes one blank before the cut, so the text being cut is "ab cd" and its
    // first three characters are "ab ". Cutting first would part the pair between two pieces.
    EXPECT_EQ(divido_texto(QStringLiteral("ab\r\ncd"), 3), (QStringList{QStringLiteral("ab "), QStringLiteral("cd")}));
    EXPECT_EQ(divido_texto(QStringLiteral("ab\ncd"), 10), QStringList{QStringLiteral("ab\ncd")});   // a lone LF stays
    // An empty text gives no pieces at all, not one empty piece.
    EXPECT_TRUE(divido_texto(QString(), 200).isEmpty());
    EXPECT_EQ(divido_texto(QStringLiteral("abc"), 0), QStringList{QStringLiteral("abc")});        // no endless cut
    // An exact multiple of the length: joining the pieces must give the text back, with nothing
    // lost or doubled at the cut.
    EXPECT_EQ(divido_texto(QString(400, QLatin1Char('y')), 200).join(QString()), QString(400, QLatin1Char('y')));
}

// ---- Codes and texts ----

TEST(Codigos, RellenoYLimpieza)
{
    // The flag picks the side that gets the zeros: true fills on the left and false on the right.
    EXPECT_EQ(relleno_ceros(QStringLiteral("123"), 6, true), QStringLiteral("000123"));
    EXPECT_EQ(relleno_ceros(QStringLiteral("123"), 6, false), QStringLiteral("123000"));
    // The width is a minimum. A text already longer comes back whole, so a caller needing a fixed
    // width can't rely on this to cut it.
    EXPECT_EQ(relleno_ceros(QStringLiteral("1234567"), 6, true), QStringLiteral("1234567"));
    EXPECT_EQ(relleno_ceros(QString(), 3, true), QStringLiteral("000"));
    EXPECT_EQ(cambio_blancos_por_ceros(QStringLiteral(" 1 2 ")), QStringLiteral("01020"));
    // Only unaccented letters and 0-9 stay. Qt's isLetterOrNumber would also keep the ñ.
    EXPECT_EQ(dejo_letras_y_digitos(u8("Ab-1.2 ñ_Z")), QStringLiteral("Ab12Z"));
    // The odd character is an Arabic-Indic three, which QChar::isDigit accepts, so the helper has
    // to compare against the range 0 to 9 itself.
    EXPECT_EQ(dejo_digitos(u8("Ab-1.2 ٣ 3")), QStringLiteral("123"));   // only 0-9, not other digits
}

// An empty text passes because it holds no forbidden character; callers that need a code to be
// present must check that apart. Ñ fails since only A to Z count as capitals.
TEST(Codigos, AlfanumericoEsDigitosYMayusculas)
{
    struct Caso { const char* texto; bool esperado; };
    const Caso casos[] = {
        {"ABC123", true}, {"", true}, {"abc", false}, {"AB C", false}, {"AB-1", false}, {"ÑANDU", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(es_alfanumerico(u8(c.texto)), c.esperado) << c.texto;
}

// Up to 20230611 letters and digits stay and keep their case, so AB-12 gives AB12. From 20230612
// only digits stay, giving 12, except that "nc" in either case, blanks around it or not, gives NC.
// Under both rules at most the last 15 characters are kept.
TEST(LimpioIdDocumento, CambiaEl12DeJunioDe2023)
{
    struct Caso { const char* texto; const char* fecha; const char* esperado; };
    // The rows come in pairs on both sides of the change of rule, with a far date to show that the
    // later rule stays in force.
    const Caso casos[] = {
        {"  1.234.567-8  ", "20230611", "12345678"},
        {"  1.234.567-8  ", "20230612", "12345678"},
        {"AB-12", "20230611", "AB12"},
        {"AB-12", "20230612", "12"},
        {"AB-12", "20991231", "12"},
        {"nc", "20230612", "NC"},
        {" Nc ", "20230612", "NC"},
        {"nc", "20230611", "nc"},
        {"12345678901234567890", "20230612", "678901234567890"},
        {"AB345678901234567890", "20230611", "345678901234567890"},
        {"", "20230612", ""},
    };
    for (const auto& c : casos) {
        const QString r = limpio_id_documento(u8(c.texto), u8(c.fecha));
        // One expected text is written with 18 characters, so it is cut here to its last 15 as the
        // result is: 345678901234567890 becomes 678901234567890.
        EXPECT_EQ(r, QString(u8(c.esperado)).right(15)) << c.texto << " " << c.fecha;
        EXPECT_LE(r.size(), 15);
    }
}

// With no date argument the rule is chosen by the program's clock. The two moments are one minute
// apart, across the midnight where the rule changes.
TEST(LimpioIdDocumento, SinFechaLeeElRelojDelPrograma)
{
    {
        // Each fixed clock has its own block, so the first one is destroyed before the second is
        // built.
        RelojFijo reloj(QDateTime(QDate(2023, 6, 11), QTime(23, 59)));
        EXPECT_EQ(limpio_id_documento(QStringLiteral("AB-12")), QStringLiteral("AB12"));
    }
    {
        RelojFijo reloj(QDateTime(QDate(2023, 6, 12), QTime(0, 0)));
        EXPECT_EQ(limpio_id_documento(QStringLiteral("AB-12")), QStringLiteral("12"));
    }
}

// ---- Numbers ----

TEST(FormateoNumero, MascarasDeNumeros)
{
    struct Caso { const char* mascara; double valor; const char* esperado; };
    // A "0" writes a digit even when the number has none there, while "#" writes one only when
    // needed: 7 with "000" gives 007 and 0 with "#" gives nothing. Up to three sections split by
    // ";" serve positive, negative and zero values. Rounding comes before the choice of section,
    // which is why 0.001 with two decimals counts as zero, and before the exponent is settled:
    // 9.99 with one decimal becomes 10.0 and is written 1.0E1.
    const Caso casos[] = {
        {"#,##0.00", 1234.5, "1,234.50"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", 0.5, "0.50"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0.00", 0, "0.00"},
        {"#,##0.00", -0.001, "0.00"},              // no "-0.00"
        {"#,##0.00", 2.675, "2.68"},               // halves rounded up on the written digits
        {"#,##0.00", 1.005, "1.01"},
        {"#,##0.00", 999.995, "1,000.00"},         // the carry reaches the thousands
        {"#,##0", 1234567, "1,234,567"},
        {"#,##0", 999.5, "1,000"},
        {"#,##0", -2.5, "-3"},                     // halves away from zero
        {"#,##0", 0.4, "0"},
        {"0.000", 2.5, "2.500"},
        {"0.000", 1234.5678, "1234.568"},
        {"0.000", -0.0004, "0.000"},
        {"0.00", 1e15, "1000000000000000.00"},
        {"000", 7, "007"},
        {"#", 0, ""},
        {"0.##", 1, "1"},                          // no point when no decimal follows
        {"0.##", 1.5, "1.5"},
        {"#.##", 0.5, ".5"},
        {".00", 12.5, "12.50"},
        {"\"U$S \"#,##0.00", 1500, "U$S 1,500.00"},
        {"0.00 'kg'", 3, "3.00 kg"},
        {"0.00;(0.00)", -5, "(5.00)"},
        {"\"x;y\" 0.00", 5, "x;y 5.00"},          // a quoted ";" splits nothing
        {"0.00;(0.00)", 5, "5.00"},
        {"0.00;;\"cero\"", -5, "-5.00"},           // an empty negative section uses the first one
        {"0.00;(0.00);\"cero\"", 0.001, "cero"},   // zero once rounded takes the zero section
        {"0.00;(0.00);\"cero\"", 0, "cero"},
        {"0.00E+00", 1234.5, "1.23E+03"},
        {"0.00E+00", 0.000123, "1.23E-04"},
        {"0.0E-0", 9.99, "1.0E1"},
        {"", 1234.5, "1234.5"},                    // an empty mask writes the general form
        {"", 0.1, "0.1"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(formateo_numero(u8(c.mascara), c.valor), u8(c.esperado)) << c.mascara << " " << c.valor;
}

TEST(FormateoNumero, ValoresNoFinitosDanUnTexto)
{
    // Values that are not finite skip the mask altogether, so no digits, separators or decimals
    // appear around NAN or -INF.
    EXPECT_EQ(formateo_numero(QStringLiteral("#,##0.00"), std::numeric_limits<double>::quiet_NaN()), QStringLiteral("NAN"));
    EXPECT_EQ(formateo_numero(QStringLiteral("#,##0.00"), -std::numeric_limits<double>::infinity()), QStringLiteral("-INF"));
    // A number of 301 digits only has to give some text. Its digits are not compared here.
    EXPECT_FALSE(formateo_numero(QStringLiteral("#,##0.00"), 1e300).isEmpty());
}

// A mask of fifteen significant digits writes them as the 15-digit scientific text of the same
// double: every double (whole ones, fractions, halves of the 15th digit held exactly, the tiny ones
// below the normal range and those that need all 17 digits to read back) takes the digits of its
// exact value.
TEST(FormateoNumero, QuinceCifrasDelValorExacto)
{
    // The list holds the hard cases by hand. 1000000000000005 has 16 digits, is held exactly by a
    // double and ends in 5, so it lies just halfway between two 15-digit texts. 5e-324 is the
    // smallest double above zero, and 2.2250738585072014e-308 the smallest in the normal range.
    std::vector<double> valores = {0.1, 0.3, 2.675, 1.005, 999.995, 1234.5, 123456789.123456789, 1e15 - 1,
                                   1000000000000005.0, 1000000000000015.0, 999999999999999.5, 123456789012345.5,
                                   0.30000000000000004, 1.0 / 3, 2.0 / 3, 5e-324, 1e-310, 2.2250738585072014e-308,
                                   9.999999999999995e17, 4.35, 0.000123, 1e-5};
    // The fixed seed draws the same values each time a build runs, so a failure can be repeated.
    std::mt19937_64 azar(20261216);
    for (int i = 0; i < 20000; ++i) {
        // Bit patterns across the magnitudes, and amounts of a few decimals as the documents carry.
        const double x = std::bit_cast<double>(azar() & 0x7FFFFFFFFFFFFFFFull);
        // Any bit pattern can come out, infinities, NaN and zero among them, so those are left out
        // along with everything from 1e18 up. The mask above has cleared the sign bit; both signs
        // are tried in the loop below.
        if (std::isfinite(x) && x != 0 && x < 1e18)
            valores.push_back(x);
        // A whole number below 100,000,000,000 divided by a power of ten from 1 to 100,000, which
        // gives amounts of zero to five decimals: 12345 over 100 is 123.45.
        valores.push_back(static_cast<double>(azar() % 100000000000ull) / std::pow(10.0, static_cast<int>(azar() % 6)));
    }
    for (const double x : valores)
        for (const double v : {x, -x}) {
            // Format 'e' with 14 decimals writes 15 significant digits, and toUpper turns its "e"
            // into the mask's "E". For 5e-324 this gives 4.94065645841247E-324, the digits of the
            // exact value held and not those of the short text 5.
            const QString esperado = QString::number(v, 'e', 14).toUpper();
            // ASSERT stops at the first difference; with thousands of values, one rounding error
            // could otherwise fill the log.
            ASSERT_EQ(formateo_numero(QStringLiteral("0.00000000000000E+00"), v), esperado) << qPrintable(esperado);
        }
}

TEST(FormateoReal, MascarasConComaDecimal)
{
    struct Caso { const char* mascara; double valor; const char* esperado; };
    // Here the last "." or "," of the mask is the decimal separator and the other one groups
    // thousands. So "#,##0" is not a whole number with thousands as in formateo_numero: its comma
    // starts three decimals, and 1500 gives 1500,000.
    const Caso casos[] = {
        {"#.##0,00", 1234.5, "1.234,50"},
        {"#,##0.00", 1234.5, "1,234.50"},
        {"#.##0,00", -1234567.891, "-1.234.567,89"},
        {"0,000", 1.5, "1,500"},                   // the last separator is a comma: decimals
        {"0.000", 1.5, "1.500"},
        {"#,##0", 1500, "1500,000"},              // a last comma is always the decimal separator
        {" #,##0.00 ", 1, "1.00"},                 // trimmed
        {"0,00 \"kg\"", 2.5, "2,50 kg"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(formateo_real(u8(c.mascara), c.valor), u8(c.esperado)) << c.mascara << " " << c.valor;
}

// A mask is read once and kept: masks that differ only in their separators, in a section or in a
// quoted text, written one after the other and again, each keep their own reading; so do the
// masks written again after many others pushed the ones kept out.
TEST(FormateoReal, CadaMascaraGuardaSuLectura)
{
    // Each mask goes through both functions, since they read it differently and a reading kept for
    // one must not serve the other.
    struct Caso { const char* mascara; double valor; const char* real; const char* numero; };
    // With "#.##0,00" formateo_real sees two decimals after the comma. formateo_numero sees a
    // decimal point followed by five places, with the comma only asking for thousands, hence
    // 1,234.50000. In the last two rows the separators inside the quotes are plain text and must
    // not be taken for the decimal one.
    const Caso casos[] = {
        {"#.##0,00", 1234.5, "1.234,50", "1,234.50000"},
        {"#,##0.00", 1234.5, "1,234.50", "1,234.50"},
        {"#,##0.00", -0.001, "0.00", "0.00"},
        {"0.00;(0.00)", -2.5, "(2.50)", "(2.50)"},
        {"0.00;(0.00);\"cero\"", -0.001, "cero", "cero"},
        {"0.00;(0.00);\"cero\"", 3, "3.00", "3.00"},
        {"0,00;(0,00)", -2.5, "(2,50)", "(003)"},
        {"0.0E+00", 12345, "1.2E+04", "1.2E+04"},
        {"\"1.5,\"0.0", 2, "1.5,2.0", "1.5,2.0"},
        {"\"1.5,\"0,0", 2, "1.5,2,0", "1.5,02"},
    };
    // Run three times over the same rows: when the masks are new, when they have just been read,
    // and after many others have gone through.
    const auto reviso = [&](const char* cuando) {
        for (const auto& c : casos) {
            EXPECT_EQ(formateo_real(u8(c.mascara), c.valor), u8(c.real)) << cuando << " " << c.mascara << " " << c.valor;
            EXPECT_EQ(formateo_numero(u8(c.mascara), c.valor), u8(c.numero)) << cuando << " " << c.mascara << " " << c.valor;
        }
    };
    reviso("primera vez");
    reviso("otra vez");
    // The pair (i % 30, i / 30) differs for every i, so these are 600 different masks. For i = 31
    // the mask is "0.00#", and 0.5 gives 0.50: each "0" after the first adds a zero and the "#"
    // adds nothing.
    for (int i = 0; i < 600; ++i) {
        const QString otra = QStringLiteral("0.") + QString(i % 30 + 1, QLatin1Char('0')) + QString(i / 30, QLatin1Char('#'));
        ASSERT_EQ(formateo_real(otra, 0.5), QStringLiteral("0.5") + QString(i % 30, QLatin1Char('0'))) << qPrintable(otra);
    }
    reviso("tras muchas otras");
}

TEST(DoyNumero3Decimales, PuntoYTresDecimales)
{
    struct Caso { double valor; const char* esperado; };
    // There is no thousands separator, and halves go away from zero: 0.0625, which a double holds
    // exactly, gives 0.063, and -0.0005 gives -0.001.
    const Caso casos[] = {{2.5, "2.500"}, {0, "0.000"}, {1234567.1234, "1234567.123"}, {-0.0005, "-0.001"}, {0.0625, "0.063"}};
    for (const auto& c : casos)
        EXPECT_EQ(doy_numero_3_decimales(c.valor), u8(c.esperado)) << c.valor;
}

// Blanks are written as they are printed; "·" marks each one in the tables.
static QString con_puntos(const char* s)
{
    return QString::fromUtf8(s).replace(QChar(u'\u00b7'), QLatin1Char(' '));
}

TEST(ImporteEnLetras, ImportesComoSeImprimen)
{
    struct Caso { double importe; const char* esperado; };
    // The leading and double blanks are part of the expected text, so tidying them up in the
    // function would break these rows. Cents are not padded (21.05 ends in 5/100), a whole part of
    // zero writes no word, and a single thousand is "mil" without "un".
    const Caso casos[] = {
        {0.5, "·con·50/100"},
        {21.05, "veintiuno·con·5/100"},
        {100, "cien··con·0/100"},
        {116, "ciento·dieciseis··con·0/100"},
        {1500.25, "·mil·quinientos··con·25/100"},
        {2016, "dos·mil·dieciseis··con·0/100"},
        {1000000, "·un·millon··con·0/100"},
        {2500000.75, "dos·millones·quinientos··mil··con·75/100"},
        {0, "·con·0/100"},
        {1, "uno·con·0/100"},
        {11, "once··con·0/100"},
        {20, "veinte·con·0/100"},
        {99.999, "cien··con·0/100"},               // rounded to cents first
        {101, "ciento·uno·con·0/100"},
        {999, "novecientos·noventa·y·nueve·con·0/100"},
        {1001, "·mil·uno·con·0/100"},
        {100000, "cien··mil··con·0/100"},
        {2000000, "dos·millones··con·0/100"},
        {999999999.99, "novecientos·noventa·y·nueve·millones·novecientos·noventa·y·nueve·mil·novecientos·noventa·y·nueve·con·99/100"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(importe_en_letras(c.importe), con_puntos(c.esperado)) << c.importe;
}

TEST(ImporteEnLetras, MilesYMillonesTerminadosEnUno)
{
    struct Caso { double importe; const char* esperado; };
    // The amount is read in groups of three digits: 21021021 is 21 millions, 21 thousands and 21.
    // "uno" loses its last letter before "mil" and "millones" but keeps it in the last group, so
    // the same 21 is written veintiun, veintiun and veintiuno.
    const Caso casos[] = {
        {21000, "veintiun·mil··con·0/100"},
        {31000, "treinta·y·un·mil··con·0/100"},
        {101000, "ciento·un·mil··con·0/100"},
        {121500, "ciento·veintiun·mil·quinientos··con·0/100"},
        {11000, "once··mil··con·0/100"},             // eleven keeps its word
        {1001000, "·un·millon··mil··con·0/100"},     // one thousand inside a million
        {2001000, "dos·millones··mil··con·0/100"},
        {1001001, "·un·millon··mil·uno·con·0/100"},
        {21000000, "veintiun·millones··con·0/100"},
        {101000000, "ciento·un·millones··con·0/100"},
        {21021021, "veintiun·millones·veintiun·mil·veintiuno·con·0/100"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(importe_en_letras(c.importe), con_puntos(c.esperado)) << c.importe;
}

TEST(ImporteEnLetras, FueraDeRangoDaTextoVacio)
{
    // The limit applies after rounding to cents: 999999999.995 rounds to 1,000,000,000.00 and is
    // refused, though 999999999.99 is still written. Callers get an empty text and no error, so
    // they must check for it.
    const double casos[] = {-0.01, -1000, 1e9, 999999999.995, 5e12,
                            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    for (const double c : casos)
        EXPECT_EQ(importe_en_letras(c), QString()) << c;
}

TEST(Contenedor, ValorDeLasLetras)
{
    struct Caso { const char* letra; int esperado; };
    // The values skip the multiples of 11, so B is 12 and not 11, L is 23 after K's 21, and V is
    // 34 after U's 32. Whatever is not exactly one capital from A to Z counts 0.
    const Caso casos[] = {
        {"A", 10}, {"B", 12}, {"K", 21}, {"L", 23}, {"U", 32}, {"V", 34}, {"Z", 38},
        {"a", 0}, {"", 0}, {"AB", 0}, {"1", 0}, {"Ñ", 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(doy_valor_letra_contenedor(u8(c.letra)), c.esperado) << c.letra;
}

TEST(Contenedor, DigitoDeControl)
{
    struct Caso { const char* letras; const char* digitos; int esperado; };
    // Each of the ten characters is multiplied by 1, 2, 4 and so on up to 512, and the sum is
    // taken modulo 11. For CSQU305438 the letters 13, 30, 28 and 32 give 441 and the digits 5744;
    // 6185 leaves 3. For CSQU000007 the sum is 4025, which leaves 10 and is written 0.
    const Caso casos[] = {
        {"CSQU", "305438", 3},
        {"CSQU", "000007", 0},       // a remainder of 10 gives 0
        {"CSQU", "305431", 5},
        {"MSKU", "123456", 5},
        {"C SQ", "305438", 7},       // a blank counts 0
        {"csqu", "305438", 2},       // so do small letters
        {"CSQU", "30543X", 0},       // and a character that is not a digit
        {"", "", 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(digito_control_contenedor(u8(c.letras), u8(c.digitos)), c.esperado) << c.letras << c.digitos;
    // The numbers are padded to six places, 7 as 000007, so each digit keeps its weight. The
    // thousand cases check that a remainder of 10 does not get out as a two-digit result.
    for (int d = 0; d < 1000; ++d) {
        const int r = digito_control_contenedor(QStringLiteral("MSKU"), QStringLiteral("%1").arg(d, 6, 10, QLatin1Char('0')));
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 9);
    }
}

TEST(EnteroBooleano, UnoOCero)
{
    EXPECT_EQ(doy_entero_booleano(true), 1);
    EXPECT_EQ(doy_entero_booleano(false), 0);
}

// ---- Dates ----

TEST(FechaDeTexto, FechasGuardadas)
{
    struct Caso { const char* texto; QDate esperada; };
    // A text that gives no real date, whether from its length, its characters or the calendar,
    // yields fecha_cero() and no error. "2023 1 5" has the right length but blanks are not taken
    // as digits. The stored text 18991230 gives that same value, so the result alone can't tell an
    // unset date from a bad one.
    const Caso casos[] = {
        {"20231225", QDate(2023, 12, 25)},
        {"20240229", QDate(2024, 2, 29)},
        {"20230229", fecha_cero()},
        {"20231345", fecha_cero()},
        {"20231200", fecha_cero()},
        {"", fecha_cero()},
        {"2023122", fecha_cero()},
        {"abcdefgh", fecha_cero()},
        {"2023 1 5", fecha_cero()},
        {"00000000", fecha_cero()},
        {"18991230", fecha_cero()},
        {"20231225103000", QDate(2023, 12, 25)},   // a time stamp gives its date
    };
    for (const auto& c : casos)
        EXPECT_EQ(doy_fecha_de_texto(u8(c.texto)), c.esperada) << c.texto;
    // Spells out fecha_cero() as 18991230. The rows above compare it only with itself and would
    // pass whatever day it stood for.
    EXPECT_EQ(doy_fecha_de_texto(QStringLiteral("20230229")).toString(QStringLiteral("yyyyMMdd")), QStringLiteral("18991230"));
}

TEST(FechaDeTexto, FechasConHora)
{
    struct Caso { const char* texto; QDateTime esperado; };
    // Date and time are read apart, so a fault in one leaves the other standing: 20230229103015
    // keeps 10:30:15 on the zero date, and a time one digit short gives midnight on the right day.
    const Caso casos[] = {
        {"20231225103015", QDateTime(QDate(2023, 12, 25), QTime(10, 30, 15))},
        {"20231225", QDateTime(QDate(2023, 12, 25), QTime(0, 0))},
        {"20231225256000", QDateTime(QDate(2023, 12, 25), QTime(0, 0))},   // a bad time alone is 0
        {"2023122510300", QDateTime(QDate(2023, 12, 25), QTime(0, 0))},
        {"202312251030xx", QDateTime(QDate(2023, 12, 25), QTime(0, 0))},
        {"20230229103015", QDateTime(fecha_cero(), QTime(10, 30, 15))},    // a bad date alone is 0
        {"", QDateTime(fecha_cero(), QTime(0, 0))},
    };
    for (const auto& c : casos)
        EXPECT_EQ(doy_fecha_hora_de_texto(u8(c.texto)), c.esperado) << c.texto;
}

TEST(FormateoFecha, FechaGuardadaConMascara)
{
    struct Caso { const char* texto; const char* formato; const char* esperado; };
    // 18991230 and whatever comes before it print as empty, so 18991231 is the first day shown.
    // Bad texts print as empty too, and never as 30/12/1899. The month may be written "MM" or "m".
    const Caso casos[] = {
        {"20231225", "dd/MM/yyyy", "25/12/2023"},
        {"20230105", "dd/MM/yyyy", "05/01/2023"},
        {"20230105", "d/m/yy", "5/1/23"},
        {"", "dd/MM/yyyy", ""},
        {"20231345", "dd/MM/yyyy", ""},
        {"20230229", "dd/MM/yyyy", ""},
        {"18991230", "dd/MM/yyyy", ""},     // the unset date
        {"18000101", "dd/MM/yyyy", ""},     // before it
        {"18991231", "dd/MM/yyyy", "31/12/1899"},
        {"99991231", "dd/MM/yyyy", "31/12/9999"},
        {"20230105103015", "dd/MM/yyyy", "05/01/2023"},  // a stored moment: its date
        {"2023-01-05", "dd/MM/yyyy", ""},               // not a stored date
        {"25/12/2023", "dd/MM/yyyy", ""},
        {"20231225", "dd/MM/yy", "25/12/23"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(formateo_fecha(u8(c.texto), u8(c.formato)), u8(c.esperado)) << c.texto << " " << c.formato;
}

TEST(InviertoFecha, DiaMesAnioATextoGuardado)
{
    struct Caso { const char* texto; char delimitador; const char* esperado; };
    // The parts are trimmed and joined as year, month and day, but not padded: 5/1/2023 gives
    // 2023, 1 and 5, six characters that are no longer a stored date. Callers must pass two-digit
    // days and months.
    const Caso casos[] = {
        {"25/12/2023", '/', "20231225"},
        {"25-12-2023", '-', "20231225"},
        {" 25 / 12 / 2023 ", '/', "20231225"},
        {"5/1/2023", '/', "202315"},      // the parts are not checked
        {"", '/', ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(invierto_fecha(u8(c.texto), QLatin1Char(c.delimitador)), u8(c.esperado)) << c.texto;
}

TEST(FormateoFechaHora, MascarasDeFecha)
{
    // The moments are picked to tell the masks apart: 45 milliseconds must be padded to 045, the
    // afternoon one has single-digit minutes and seconds and needs the 12-hour change, and
    // midnight must read 12 on that clock.
    const QDateTime manana(QDate(2023, 12, 25), QTime(10, 5, 7, 45));   // a Monday
    const QDateTime tarde(QDate(2024, 3, 2), QTime(15, 7, 9));          // a Saturday
    const QDateTime medianoche(QDate(2023, 1, 9), QTime(0, 0));
    struct Caso { const char* mascara; QDateTime momento; const char* esperado; };
    // "mm" depends on what precedes it: in "hh:mm dd/mm" the first follows the hour and is 05
    // minutes, the second follows the day and is month 12. "nn" is minutes wherever it stands. "c"
    // writes the date and adds the time only when it is not midnight.
    const Caso casos[] = {
        {"dd/mm/yyyy hh:nn", manana, "25/12/2023 10:05"},
        {"dd/mm/yyyy hh:mm", manana, "25/12/2023 10:05"},      // "mm" after an hour is minutes
        {"hh:mm dd/mm", manana, "10:05 25/12"},               // ... and the month after the day
        {"DD/MM/YYYY", manana, "25/12/2023"},
        {"yyyymmdd", manana, "20231225"},
        {"yyyymmddhhnnss", tarde, "20240302150709"},
        {"d/m/yy h:n:s", tarde, "2/3/24 15:7:9"},
        {"hh:nn:ss.zzz", manana, "10:05:07.045"},
        {"h:nn am/pm", tarde, "3:07 pm"},
        {"h:nn AM/PM", manana, "10:05 AM"},
        {"h:nn a/p", medianoche, "12:00 a"},
        {"ddd dddd", tarde, "sáb sábado"},
        {"d 'de' mmmm 'de' yyyy", manana, "25 de diciembre de 2023"},
        {"mmm", tarde, "mar"},
        {"ddddd", manana, "25/12/2023"},
        {"c", manana, "25/12/2023 10:05:07"},
        {"c", medianoche, "09/01/2023"},
        {"t", tarde, "15:07"},
        {"tt", tarde, "15:07:09"},
        {"\"hoy es\" dd", manana, "hoy es 25"},
        {"dd-mm-yyyy", manana, "25-12-2023"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(formateo_fecha_hora(u8(c.mascara), c.momento), u8(c.esperado)) << c.mascara;
    // Unlike formateo_fecha, this one writes the zero date as any other day; only an invalid date
    // or moment gives an empty text.
    EXPECT_EQ(formateo_fecha_hora(QStringLiteral("yyyymmdd"), fecha_cero()), QStringLiteral("18991230"));
    EXPECT_EQ(formateo_fecha_hora(QStringLiteral("dd/mm/yyyy"), QDate()), QString());
    EXPECT_EQ(formateo_fecha_hora(QStringLiteral("dd/mm/yyyy"), QDateTime()), QString());
}

// Numbers and dates are written the same whatever the user's language settings say.
TEST(SinDependerDelIdioma, ComaDecimalNoCambiaNada)
{
    // A default-built QLocale takes the default in force now, so it must be built before
    // setDefault changes it.
    const QLocale antes;
    // Copied into a string because the text setlocale returns may be overwritten by the next call
    // to it.
    const std::string idioma = std::setlocale(LC_ALL, nullptr);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Uruguay));
    // If the locale is not installed, setlocale returns null and changes nothing; the checks then
    // run under the Qt locale alone.
    std::setlocale(LC_ALL, "es_UY.UTF-8");   // when the machine has it
    EXPECT_EQ(formateo_numero(QStringLiteral("#,##0.00"), 1234.5), QStringLiteral("1,234.50"));
    EXPECT_EQ(formateo_real(QStringLiteral("#.##0,00"), 1234.5), QStringLiteral("1.234,50"));
    EXPECT_EQ(doy_numero_3_decimales(2.5), QStringLiteral("2.500"));
    EXPECT_EQ(importe_en_letras(1500.25), con_puntos("·mil·quinientos··con·25/100"));
    EXPECT_EQ(formateo_fecha(QStringLiteral("20231225"), QStringLiteral("dd/MM/yyyy")), QStringLiteral("25/12/2023"));
    EXPECT_EQ(formateo_fecha_hora(QStringLiteral("dd/mm/yyyy hh:nn"), QDateTime(QDate(2023, 12, 25), QTime(10, 5))),
              QStringLiteral("25/12/2023 10:05"));
    EXPECT_EQ(formateo_numero(QString(), 0.5), QStringLiteral("0.5"));
    // Both settings belong to the whole process. The checks above are EXPECTs, which go on after a
    // failure, so these two lines are reached and later tests do not inherit the decimal comma.
    std::setlocale(LC_ALL, idioma.c_str());
    QLocale::setDefault(antes);
}

// ---- Folders ----

TEST(DirTemp, EsLaCarpetaTemporal)
{
    EXPECT_EQ(doy_dir_temp(), QDir::tempPath());
    EXPECT_FALSE(doy_dir_temp().isEmpty());
}

TEST(BorroArchivos, RechazaCarpetasQueNuncaSeVacian)
{
    QTemporaryDir temporal;
    ASSERT_TRUE(temporal.isValid());
    // The subfolder must exist for the last row's path through ".." to lead back to a real folder.
    QDir(temporal.path()).mkpath(QStringLiteral("sub"));
    struct Caso { QString carpeta; bool borrable; };
    // Only the question is asked here and nothing is deleted, so the real home folder can be in
    // the table. Paths have to be resolved before they are compared: "/tmp/.." is the root and a
    // slash after the home path changes nothing. The last row shows that ".." alone is no reason
    // to refuse.
    const Caso casos[] = {
        {QString(), false},
        {QStringLiteral("   "), false},
        {QStringLiteral("."), false},
        {QStringLiteral("sub"), false},                        // relative
        {QStringLiteral("/"), false},
        {QStringLiteral("/tmp/.."), false},                    // the root through ".."
        {QDir::homePath(), false},
        {QDir::homePath() + QStringLiteral("/"), false},
        {temporal.path() + QStringLiteral("/no-existe"), false},
        {temporal.path(), true},
        {temporal.path() + QStringLiteral("/sub/.."), true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(puedo_borrar_archivos_en(c.carpeta), c.borrable) << c.carpeta.toStdString();
}

TEST(BorroArchivos, BorraSoloLosArchivosDeLaCarpeta)
{
    QTemporaryDir temporal;
    ASSERT_TRUE(temporal.isValid());
    // A second folder holds the targets of the links, so the test can see whether deletion reaches
    // through a link.
    QTemporaryDir fuera;
    ASSERT_TRUE(fuera.isValid());
    const QDir d(temporal.path());
    d.mkpath(QStringLiteral("sub"));
    escribo_archivo(d.filePath(QStringLiteral("a.pdf")));
    escribo_archivo(d.filePath(QStringLiteral("sin_extension")));
    escribo_archivo(d.filePath(QStringLiteral(".oculto")));
    escribo_archivo(d.filePath(QStringLiteral("sub/adentro.pdf")));
    const QString afuera = QDir(fuera.path()).filePath(QStringLiteral("ajeno.txt"));
    escribo_archivo(afuera);
    // The first argument is the existing target and the second the link to create. One link leads
    // to a file and the other to a folder, because the two are treated differently.
    ASSERT_TRUE(QFile::link(afuera, d.filePath(QStringLiteral("enlace.txt"))));
    ASSERT_TRUE(QFile::link(fuera.path(), d.filePath(QStringLiteral("enlace_carpeta"))));

    EXPECT_TRUE(borro_archivos_directorio(temporal.path()));

    EXPECT_FALSE(QFile::exists(d.filePath(QStringLiteral("a.pdf"))));
    EXPECT_FALSE(QFile::exists(d.filePath(QStringLiteral("sin_extension"))));
    EXPECT_FALSE(QFile::exists(d.filePath(QStringLiteral(".oculto"))));
    // Asks about the link itself. QFile::exists follows links and would also say false for a link
    // left behind with its target gone.
    EXPECT_FALSE(QFileInfo(d.filePath(QStringLiteral("enlace.txt"))).isSymLink());
    EXPECT_TRUE(QFile::exists(afuera));                                   // a link goes, its target stays
    EXPECT_TRUE(QFileInfo(d.filePath(QStringLiteral("enlace_carpeta"))).isSymLink());   // a folder link is no file
    EXPECT_TRUE(QFile::exists(d.filePath(QStringLiteral("sub/adentro.pdf"))));
    EXPECT_TRUE(QFileInfo(d.filePath(QStringLiteral("sub"))).isDir());
}

// The current folder and HOME are pointed at temporary folders with a file in each, so if a
// refusal ever failed, only those files would be lost and their absence would show it.
TEST(BorroArchivos, NuncaVaciaLaCarpetaActualNiLaPersonal)
{
    QTemporaryDir actual;
    QTemporaryDir casa;
    ASSERT_TRUE(actual.isValid());
    ASSERT_TRUE(casa.isValid());
    escribo_archivo(QDir(actual.path()).filePath(QStringLiteral("dravolt.ini")));
    escribo_archivo(QDir(casa.path()).filePath(QStringLiteral("personal.txt")));
    // Both values are saved before either is changed. If setCurrent then fails, its ASSERT leaves
    // the test with HOME still untouched.
    const QString dir_antes = QDir::currentPath();
    const QByteArray home_antes = qgetenv("HOME");
    ASSERT_TRUE(QDir::setCurrent(actual.path()));
    qputenv("HOME", casa.path().toLocal8Bit());

    EXPECT_FALSE(borro_archivos_directorio(QString()));
    EXPECT_FALSE(borro_archivos_directorio(QStringLiteral(".")));
    EXPECT_FALSE(borro_archivos_directorio(casa.path()));
    // Goes up from the home folder and back into it by name: another spelling of the same place,
    // which a plain comparison of texts would miss.
    EXPECT_FALSE(borro_archivos_directorio(casa.path() + QStringLiteral("/../") + QFileInfo(casa.path()).fileName()));

    // Put back before the temporary folders are destroyed at the end of the test, so that the
    // process is not left standing in a removed folder.
    QDir::setCurrent(dir_antes);
    qputenv("HOME", home_antes);
    EXPECT_TRUE(QFile::exists(QDir(actual.path()).filePath(QStringLiteral("dravolt.ini"))));
    EXPECT_TRUE(QFile::exists(QDir(casa.path()).filePath(QStringLiteral("personal.txt"))));
}

// ---- Text encodings ----

TEST(CodificoAcentosHtml, AmpersandYLetrasAcentuadas)
{
    struct Caso { const char* texto; const char* esperado; };
    // Each "&" is escaped even when it already starts an entity, so passing a text through twice
    // changes it: "&amp;" becomes "&amp;amp;". The "&" of the codes written for accents must not
    // be escaped in turn, or é would give "&amp;#233;".
    const Caso casos[] = {
        {"Año & <b>é", "A&#241;o &amp; <b>&#233;"},     // "<" and ">" stay
        {"éé", "&#233;&#233;"},
        {"&amp;", "&amp;amp;"},
        {"ÁÉÍÓÚÑáéíóúñ", "&#193;&#201;&#205;&#211;&#218;&#209;&#225;&#233;&#237;&#243;&#250;&#241;"},
        {"üç€", "üç€"},
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(codifico_acentos_html(u8(c.texto)), u8(c.esperado)) << c.texto;
}

TEST(CodificoEntidadesHtml, DolarYSignosLatinos)
{
    struct Caso { const char* texto; const char* esperado; };
    // Codes cover "$", written with three digits, and U+00A0 to U+00FF without the soft hyphen.
    // "&", "<", ">" and quotes pass unchanged, so markup in the text survives, unlike in
    // codifico_acentos_html, which escapes "&".
    const Caso casos[] = {
        {"$5", "&#036;5"},
        {"¡ÿ", "&#161;&#255;"},
        {"a\u00a0b", "a&#160;b"},
        {"x\u00ady", "x\u00ady"},           // the soft hyphen stays
        {"1€", "1€"},                       // above U+00FF stays
        {"a&b<c>\"d'", "a&b<c>\"d'"},
        {"Ññü", "&#209;&#241;&#252;"},
        {"\u009f", "\u009f"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(codifico_entidades_html(u8(c.texto)), u8(c.esperado)) << c.texto;
}

TEST(QuitoAcentos, LimpiezaDeLineasDeMercaderia)
{
    struct Caso { const char* texto; int n; const char* esperado; };
    // The pairs that start with "Ã" must be handled before a lone "Ã" becomes A, or "Ã±" would
    // give A and not n. A limit of 0 means no cut; any other counts escaped characters. "ab&c"
    // becomes the 8 characters "ab&amp;c": a limit of 6 falls inside the escape and drops all of
    // it, leaving "ab", while 7 keeps it whole.
    const Caso casos[] = {
        {"Camión Ñandú", 0, "Camion Nandu"},
        {"ÁÉÍÓÚáéíóú", 0, "AEIOUaeiou"},
        {"º°üç¿", 0, ""},                  // other characters from 139 to 255 go
        {"5€", 0, "5€"},                    // the euro sign stays
        {"Ã±Ã³Ã\u00adÃ\u2018", 0, "noiN"},   // UTF-8 read as Windows-1252
        {"Ã‰", 0, "A‰"},                   // a lone Ã becomes A; U+2030 is above 255 and stays
        {"a?b", 0, "ab"},
        {"a<b>c", 0, "abc"},
        {"l1\r\nl2\n", 0, "l1l2"},
        {"a&b", 0, "a&amp;b"},
        {"x\u0081\u008a\u00ady", 0, "x\u008ay"},
        {" a ", 0, " a "},                  // not trimmed
        {"abcdef", 3, "abc"},
        {"ab&c", 4, "ab"},                  // an escape is never split by the cut
        {"ab&c", 7, "ab&amp;"},
        {"ab&c", 8, "ab&amp;c"},
        {"ab&c", 6, "ab"},
        {"", 5, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(quito_acentos(u8(c.texto), c.n), u8(c.esperado)) << c.texto << " " << c.n;
}

TEST(CodificoSaltos, IdaYVueltaEnUnaLinea)
{
    struct Caso { const char* direccion; const char* texto; const char* esperado; };
    // Only complete codes are turned back. "##13;#1#10;;#13#32;" is read as "#", CR, "#1", LF,
    // ";", "#13" and a blank: the "#13" has no ";" after it and stays as text. The direction is
    // matched with its case, so "in" does nothing.
    const Caso casos[] = {
        {"OUT", "linea uno\r\nlinea dos", "linea#32;uno#13;#10;linea#32;dos"},
        {"OUT", "a\tb", "a#09;b"},
        {"IN", "linea#32;uno#13;#10;linea#32;dos", "linea uno\r\nlinea dos"},
        {"IN", "a#09;b#32;", "a\tb "},
        {"IN", "##13;#1#10;;#13#32;", "#\r#1\n;#13 "},   // codes next to stray '#' and ';'
        {"IN", "#99;#13#10;#3", "#99;#13\n#3"},          // an unknown code, a cut one at the end
        {"OUT", "", ""},
        {"in", "a#32;b", "a#32;b"},         // any other direction: unchanged
        {"", "a b", "a b"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(codifico_saltos(u8(c.direccion), u8(c.texto)), u8(c.esperado)) << c.direccion << " " << c.texto;

    // Mixes a double blank, a tab, CR LF and a lone LF, so the way back must restore each as it
    // was and not merge or normalise them.
    const QString texto = u8("Línea 1\r\n\tLínea  2\n€");
    EXPECT_EQ(codifico_saltos(QStringLiteral("IN"), codifico_saltos(QStringLiteral("OUT"), texto)), texto);
    EXPECT_FALSE(codifico_saltos(QStringLiteral("OUT"), texto).contains(QLatin1Char(' ')));
}

// Appending a text's codes to what is already there writes what "OUT" writes, after it, and
// leaves what was there untouched: codes at either end, a text of codes only, none at all.
TEST(CodificoSaltos, AgregadoTrasLoQueHay)
{
    // The last text has a character that takes two QChars, next to a code, so neither half may be
    // lost or moved.
    const char* const textos[] = {"", "sin codigos", " a ", "\r\n", "\t\tx y\r\nz ", "€ 𝄞\n"};
    for (const char* previo : {"", "ya#32;", "ab"}) {
        for (const char* t : textos) {
            QString destino = u8(previo);
            const QString copia = destino;   // shares the text until appended to
            agrego_codificado(destino, u8(t));
            EXPECT_EQ(destino, u8(previo) + codifico_saltos(QStringLiteral("OUT"), u8(t))) << previo << "|" << t;
            // The copy shares its buffer with destino, so an append that wrote in place without
            // detaching first would change this text too.
            EXPECT_EQ(copia, u8(previo));
        }
    }
}

TEST(Codificaciones, Windows1252YLatin1)
{
    EXPECT_EQ(texto_de_windows1252(QByteArray::fromHex("80e1f1")), u8("€áñ"));
    // Byte 81 has no character in Windows-1252 and becomes U+0081; the next line turns it back
    // into the same byte, so such data survives a round trip.
    EXPECT_EQ(texto_de_windows1252(QByteArray::fromHex("c381")), u8("Ã\u0081"));   // undefined byte kept
    EXPECT_EQ(windows1252_de_texto(u8("€áñ\u0081")), QByteArray::fromHex("80e1f181"));
    // The emoji is two QChars but gives a single "?", so the result is counted in characters and
    // not in UTF-16 units.
    EXPECT_EQ(windows1252_de_texto(u8("a中b😀c")), QByteArray("a?b?c"));          // what it cannot hold is "?"
    // The same byte 80 is the euro sign in Windows-1252 and a control character in Latin-1. That
    // is why the way back in the next line has no place for the euro and writes "?", byte 3f.
    EXPECT_EQ(texto_de_latin1(QByteArray::fromHex("80e1")), u8("\u0080á"));
    EXPECT_EQ(latin1_de_texto(u8("€á")), QByteArray::fromHex("3fe1"));
    EXPECT_EQ(texto_de_windows1252(QByteArray()), QString());

    // The mark decides the decoding and is not part of the result: ef bb bf means UTF-8 and ff fe
    // means UTF-16 with the low byte first, so e1 00 is á. The last check gives the same c3 a1
    // without a mark and gets two characters.
    EXPECT_EQ(texto_de_ansi_o_bom(QByteArray::fromHex("efbbbfc3a1")), u8("á"));
    EXPECT_EQ(texto_de_ansi_o_bom(QByteArray::fromHex("fffee100")), u8("á"));
    EXPECT_EQ(texto_de_ansi_o_bom(QByteArray::fromHex("c3a1")), u8("Ã¡"));        // no mark: Windows-1252
}
