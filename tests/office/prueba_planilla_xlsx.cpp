// The .xlsx file written from the cells, read back entry by entry: cell types, values, number
// formats, fonts, fills, borders, sizes and sheets.
#include "entorno_prueba.h"
#include "lector_xlsx.h"
#include "spreadsheets/planilla_xlsx.h"
#include "spreadsheets/planillacalculo.h"
#include "support/qt_gtest.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Windows keeps blue in the high byte and red in the low one, 0x00BBGGRR. 8388608 is 0x800000, so
// only the blue byte is set and the file must show 000080. 12632256 is 0xC0C0C0, which reads the
// same in both orders.
constexpr int kNavy = 8388608;
constexpr int kSilver = 12632256;
constexpr int kRojo = 0x0000FF;                  // red in a Windows colour value
// The top byte FF marks an index into the system colours instead of a mixed colour, and the low
// byte 8 is the index. The value does not fit a signed int as written, hence the unsigned literal
// and the cast.
constexpr int kTextoVentana = static_cast<int>(0xFF000008u);   // system colour: window text
constexpr int kNinguno = 0x1FFFFFFF;             // "no colour"

// A test fills celdas through celda(), then calls escribo() once to write the whole collection and
// inspects the returned reader. Cells added after that call are not in the file that was read.
class Escritor : public ::testing::Test {
protected:
    // Writes the cells and reads the file back.
    LectorXlsx escribo()
    {
        // The counter goes up before it is used, so the first file is prueba1.xlsx and a second
        // call in one test would not overwrite it.
        const QString archivo = dir.filePath(QStringLiteral("prueba%1.xlsx").arg(++m_n));
        QString error;
        // The ASSERT macros need a function returning void, so a failed write is only recorded
        // here and the reader is still returned. Tests that would make no sense on a broken file
        // therefore assert valido() themselves.
        EXPECT_TRUE(escribo_planilla_xlsx(celdas, archivo, &error)) << error.toStdString();
        return LectorXlsx(archivo);
    }
    // Adds one cell to the collection and returns it for the test to set its look, date or sheet.
    // Line and column count from 0, so (0, 2) is C1 in the file. Nothing checks here whether the
    // place is taken or out of range; some tests rely on that.
    TCelda* celda(int linea, int columna, const QString& contenido = QString())
    {
        TCelda* c = celdas.Add();
        c->Linea = linea;
        c->Columna = columna;
        c->Contenido = contenido;
        return c;
    }

    // Must stay declared before celdas. Members are built in this order, and building a TCeldas
    // chooses a spreadsheet program, which has to meet the test's programs and not those of the
    // computer.
    ProgramasDePrueba programas;
    QTemporaryDir dir;
    TCeldas celdas;

private:
    int m_n = 0;
};

}  // namespace

// Checks how content, format, date and formula together decide the cell type. The reader's types
// are n for a number, s for a text, f for a formula and b for a blank cell with a style.
TEST_F(Escritor, TiposValoresYFormatosDeNumero)
{
    struct Caso {
        const char* contenido;
        const char* formato;
        QDate fecha;
        const char* formula;
        const char* tipo;
        const char* valor;
        const char* formato_numero;
    };
    // Dates are stored as days counted from 30/12/1899: 1/1/2024 is 45292, and 25/12/2024 comes
    // 359 days later, so 45651. Numbers of 15 digits stay numbers because a double holds them
    // exactly; the one of 20 digits would lose its last digits, so it stays a text even under the
    // format "0". The format "@" keeps the leading zero of 0123, which otherwise becomes 123.
    const Caso casos[] = {
        {"25/12/2024", "dd/mm/aaaa", {}, "", "n", "45651", "dd/mm/yyyy"},
        {"12/25/2024", "dd/mm/aaaa", {}, "", "s", "12/25/2024", "General"},       // month 25: as written
        {"12/25/2024", "", QDate(2024, 12, 25), "", "n", "45651", "dd/mm/yyyy"},  // a date the listing read
        {"12/25/2024", "", {}, "", "s", "12/25/2024", "General"},                 // texts never become dates
        {"25/12/2024", "", {}, "", "s", "25/12/2024", "General"},
        {"0123", "@", {}, "", "s", "0123", "@"},
        {"0123", "", {}, "", "n", "123", "General"},
        {"3000000000", "0", {}, "", "n", "3000000000", "0"},
        {"3000000000", "@", {}, "", "s", "3000000000", "@"},
        {"12345678901234567890", "0", {}, "", "s", "12345678901234567890", "0"},
        {"12345678901234567890", "", {}, "", "s", "12345678901234567890", "General"},
        {"123456789012345", "", {}, "", "n", "123456789012345", "General"},
        {"=SUM(A1)", "", {}, "", "s", "=SUM(A1)", "General"},                     // never a formula
        {"3/4", "", {}, "", "s", "3/4", "General"},
        {"  12.5  ", "0.00", {}, "", "n", "12.5", "0.00"},
        {"-7", "", {}, "", "n", "-7", "General"},
        {"1,234.50", "", {}, "", "s", "1,234.50", "General"},
        {"  Montevideo  ", "", {}, "", "s", "Montevideo", "General"},
        {"Ñandú & <Cía>", "", {}, "", "s", "Ñandú & <Cía>", "General"},
        {"ignorado", "", {}, "=SUM(B1:B2)", "f", "", "General"},
        {"ignorado", "", {}, "7", "n", "7", "General"},                         // a formula without "=" is a value
        {"", "@", {}, "", "b", "", "@"},
    };
    int fila = 0;
    for (const auto& c : casos) {
        // The position in the table is the row in the file, so a new case can go anywhere in the
        // table. Column 1 is B.
        TCelda* t = celda(fila++, 1, QString::fromUtf8(c.contenido));
        t->formato = QString::fromUtf8(c.formato);
        t->Fecha = c.fecha;
        // When a formula is given it takes the place of the content, which is why those cases
        // carry the word "ignorado" and expect it nowhere in the file.
        t->Formula = QString::fromUtf8(c.formula);
    }
    const LectorXlsx x = escribo();
    ASSERT_TRUE(x.valido());
    fila = 0;
    for (const auto& c : casos) {
        const CeldaLeida l = x.celda(0, fila++, 1);
        // This matters for the last case: a blank cell that has a format must still be in the
        // file, or its format would be lost.
        EXPECT_TRUE(l.existe) << c.contenido;
        EXPECT_EQ(l.tipo, c.tipo) << c.contenido << " " << c.formato;
        // A formula has no stored result, so that it is calculated when the file opens.
        EXPECT_EQ(l.formula, QLatin1String(c.tipo) == QLatin1String("f") ? "SUM(B1:B2)" : "") << c.contenido;
        EXPECT_EQ(l.valor, QString::fromUtf8(c.valor)) << c.contenido << " " << c.formato;
        EXPECT_EQ(l.estilo.formato_numero, c.formato_numero) << c.contenido << " " << c.formato;
    }
}

// The zero date means "no date": an empty cell, never the text 30/12/1899 or 12/30/1899.
TEST_F(Escritor, LaFechaCeroEsUnaCeldaVacia)
{
    // The zero date arrives here in three ways: as a text under a date format, as a Fecha next to
    // a text in month-first order, and through a listing.
    celda(0, 0, QStringLiteral("30/12/1899"))->formato = QStringLiteral("dd/mm/aaaa");
    celda(1, 0, QStringLiteral("12/30/1899"))->Fecha = QDate(1899, 12, 30);
    TCeldas desde_lista;
    DatosListView d;
    d.columnas = {"Matricula", "Vencimiento"};
    d.items = {{"ABC123", "30/12/1899"}};
    // The captions take row 0 of the collection, so the only item of the listing is in row 1 and
    // its expiry date in column 1. The loader itself already leaves the content empty.
    desde_lista.CargoXListView(d);
    const TCelda* vencimiento = desde_lista.get_celdaXColumnaFila(1, 1);
    ASSERT_TRUE(vencimiento);
    EXPECT_EQ(vencimiento->Contenido, QString());
    TCelda* c = celda(2, 0, vencimiento->Contenido);
    // The date is copied along with the content, so that the writer meets the same pair of values
    // that the listing produced and not just an empty text.
    c->Fecha = vencimiento->Fecha;
    celda(3, 0, QStringLiteral("31/01/2026"))->formato = QStringLiteral("dd/mm/aaaa");
    const LectorXlsx x = escribo();
    ASSERT_TRUE(x.valido());
    for (int fila = 0; fila < 3; ++fila) {
        const CeldaLeida l = x.celda(0, fila, 0);
        // Both outcomes are accepted: no cell at all, or a blank one kept for its format. What may
        // not appear is a value, be it a text or the number 0.
        EXPECT_TRUE(!l.existe || l.valor.isEmpty()) << fila << " " << l.valor.toStdString();
    }
    EXPECT_EQ(x.celda(0, 3, 0).tipo, "n");      // a real date is still a date
}

// The third cell holds just spaces. Contents are trimmed before they are judged, so it counts as
// empty and, having no format, leaves no trace in the file. Only A1 remains.
TEST_F(Escritor, UnaCeldaVaciaSinFormatoNoSeEscribe)
{
    celda(0, 0, QStringLiteral("a"));
    celda(0, 1);
    celda(0, 2, QStringLiteral("   "));
    const LectorXlsx x = escribo();
    EXPECT_EQ(x.referencias(0), QStringList{"A1"});
}

TEST_F(Escritor, ColoresDeWindowsLleganComoRGB)
{
    struct Caso { int fondo; int fuente; const char* rgb_fondo; const char* rgb_fuente; };
    // The pure red and pure blue rows are the ones that catch swapped channels, since silver would
    // pass either way. A background of 0 means none and a font colour of 0 means unchanged, so in
    // both places the value 0 writes no colour; black text is obtained here through the system
    // colour.
    const Caso casos[] = {
        {kSilver, kNavy, "FFC0C0C0", "FF000080"},       // the listings' captions
        {kRojo, kRojo, "FFFF0000", "FFFF0000"},         // red and blue are not exchanged
        {0xFF0000, 0xFF0000, "FF0000FF", "FF0000FF"},
        {0, kTextoVentana, "", "FF000000"},             // no background; a system colour, black
        {kNinguno, 0, "", ""},                          // "no colour" and "unchanged"
    };
    int fila = 0;
    for (const auto& c : casos) {
        TCelda* t = celda(fila++, 0, QStringLiteral("x"));
        t->Color = c.fondo;
        t->TextoColor = c.fuente;
    }
    const LectorXlsx x = escribo();
    fila = 0;
    for (const auto& c : casos) {
        // An empty string from the reader means that the style names no colour, which is different
        // from black, FF000000.
        const EstiloLeido e = x.celda(0, fila++, 0).estilo;
        EXPECT_EQ(e.fondo, c.rgb_fondo) << c.fondo;
        EXPECT_EQ(e.color_fuente, c.rgb_fuente) << c.fuente;
    }
}

TEST_F(Escritor, NegritaTamanoYBordes)
{
    TCelda* titulo = celda(0, 0, QStringLiteral("Titulo"));
    titulo->TextoNegrita = true;
    titulo->TextoTamano = 14;
    struct Caso { int ancho; int color; const char* estilo; const char* rgb; };
    // Width 0 and width 2 both give a thin line, so a border whose width was never set looks the
    // same as one of width 2. Width 1 is thinner than the default.
    const Caso casos[] = {
        {0, 0, "thin", "FF000000"},          // the default width, black
        {1, 0, "hair", "FF000000"},
        {2, kRojo, "thin", "FFFF0000"},
        {3, kNavy, "medium", "FF000080"},
        {4, 0, "thick", "FF000000"},
    };
    // Row 0 holds the title, so the five border cases take rows 1 to 5 and the cell with just an
    // upper border lands in row 6. The reading loop below must start from 1 again to end at that
    // same row.
    int fila = 1;
    for (const auto& c : casos) {
        TCelda* t = celda(fila++, 0, QStringLiteral("b"));
        t->TodosLosBordes();
        t->BordeAncho = c.ancho;
        t->BordeColor = c.color;
    }
    TCelda* arriba = celda(fila, 0, QStringLiteral("solo arriba"));
    arriba->BordeArriba = true;

    const LectorXlsx x = escribo();
    const EstiloLeido t = x.celda(0, 0, 0).estilo;
    EXPECT_TRUE(t.negrita);
    EXPECT_EQ(t.tamano, 14);
    // Bold and size must not bring a border with them, and the next check makes sure that the
    // title's bold does not spill into the row below.
    EXPECT_TRUE(t.borde_arriba.isEmpty());
    EXPECT_FALSE(x.celda(0, 1, 0).estilo.negrita);
    fila = 1;
    for (const auto& c : casos) {
        const EstiloLeido e = x.celda(0, fila++, 0).estilo;
        EXPECT_EQ(e.borde_arriba, c.estilo) << c.ancho;
        EXPECT_EQ(e.borde_abajo, c.estilo) << c.ancho;
        EXPECT_EQ(e.borde_izquierda, c.estilo) << c.ancho;
        EXPECT_EQ(e.borde_derecha, c.estilo) << c.ancho;
        EXPECT_EQ(e.color_borde, c.rgb) << c.ancho;
    }
    const EstiloLeido a = x.celda(0, fila, 0).estilo;
    EXPECT_EQ(a.borde_arriba, "thin");
    EXPECT_TRUE(a.borde_abajo.isEmpty());
    EXPECT_TRUE(a.borde_izquierda.isEmpty());
    EXPECT_TRUE(a.borde_derecha.isEmpty());
}

// A width set on any cell applies to its whole column, and a height to its whole row. When several
// cells of a column give a width, the one added last decides, so column C takes 25 and not 10.
TEST_F(Escritor, AnchoDeColumnaEnCaracteresYAltoDeFilaEnPuntos)
{
    celda(0, 2, QStringLiteral("a"))->AnchoColumna = 10;
    celda(5, 2, QStringLiteral("b"))->AnchoColumna = 25;     // the last width of a column holds
    celda(3, 0, QStringLiteral("c"))->AltoFila = 30;
    // The expected 25.7109375 is what 25 digits of 7 pixels plus 5 of padding give: 180 / 7, cut
    // down to whole 256ths, is 6582 / 256.
    const LectorXlsx x = escribo();
    // 25 characters: the file stores the width with the cell padding of the default font.
    EXPECT_DOUBLE_EQ(x.ancho_columna(0, 2), 25.7109375);
    // The reader answers -1 when the file gives no width or height, so the columns and rows nobody
    // sized keep the program's default.
    EXPECT_EQ(x.ancho_columna(0, 0), -1);
    EXPECT_DOUBLE_EQ(x.alto_fila(0, 3), 30);
    EXPECT_EQ(x.alto_fila(0, 0), -1);
}

// Hoja counts from 0, so the value 2 needs three sheets, and the one in between is created
// although it has no cells.
TEST_F(Escritor, HojasSeCreanHastaLaUltimaUsada)
{
    celda(0, 0, QStringLiteral("primera"));
    TCelda* t = celda(1, 1, QStringLiteral("tercera"));
    t->Hoja = 2;
    celda(-1, 0, QStringLiteral("fuera"));
    celda(0, -3, QStringLiteral("fuera"));
    // A sheet has 1048576 rows, numbered here from 0, so this is the first one past the end. Cells
    // outside the sheet are left out and the write still succeeds, as escribo() expects.
    celda(1048576, 0, QStringLiteral("fuera"));
    const LectorXlsx x = escribo();
    EXPECT_EQ(x.hojas(), (QStringList{"Hoja1", "Hoja2", "Hoja3"}));
    EXPECT_EQ(x.referencias(0), QStringList{"A1"});
    EXPECT_TRUE(x.referencias(1).isEmpty());
    EXPECT_EQ(x.celda(2, QStringLiteral("B2")).valor, "tercera");
}

TEST_F(Escritor, SinCeldasUnaHojaVacia)
{
    // A workbook without sheets is not a valid file, so one empty sheet is written even when there
    // are no cells.
    const LectorXlsx x = escribo();
    ASSERT_TRUE(x.valido());
    EXPECT_EQ(x.hojas(), QStringList{"Hoja1"});
    EXPECT_TRUE(x.referencias(0).isEmpty());
}

// Cells that look alike must share one style entry. The 4000 cells below have two looks between
// them, so the count stays tiny, while one entry per cell would run into the thousands.
TEST_F(Escritor, UnEstiloPorAspectoNoPorCelda)
{
    for (int fila = 0; fila < 2000; ++fila) {
        TCelda* t = celda(fila, 0, QStringLiteral("x"));
        t->TextoNegrita = true;
        t->Color = kSilver;
        TCelda* u = celda(fila, 1, QStringLiteral("0123"));
        u->formato = QStringLiteral("@");
    }
    const LectorXlsx x = escribo();
    // The limit is 4 and not 2 to leave room for default entries that belong to no cell of this
    // test.
    EXPECT_LE(x.cantidad_estilos(), 4);
    // The last row is checked because sharing styles must not lose the look or the leading zero
    // far down the sheet.
    EXPECT_TRUE(x.celda(0, 1999, 0).estilo.negrita);
    EXPECT_EQ(x.celda(0, 1999, 1).valor, "0123");
}

TEST_F(Escritor, ElAspectoCambiaDeFilaEnFilaEnUnaColumna)
{
    // One column whose look changes from row to row and comes back: each cell keeps its own.
    struct Caso {
        bool negrita;
        const char* formato;
        const char* contenido;
        const char* formato_leido;
    };
    // Looks return after others have come between: rows 0 and 5 are bold without a format, rows 2
    // and 7 are plain with "0", rows 3 and 8 are bold with "0". A writer that remembers the last
    // style used, or mixes bold with the wrong format, fails on one of them.
    const Caso casos[] = {
        {true, "", "1", "General"},
        {false, "", "2", "General"},
        {false, "0", "3", "0"},
        {true, "0", "4", "0"},
        {false, "dd/mm/aaaa", "25/12/2024", "dd/mm/yyyy"},
        {true, "", "6", "General"},
        {false, "0.00", "7", "0.00"},
        {false, "0", "8", "0"},
        {true, "0", "9", "0"},
    };
    int fila = 0;
    for (const Caso& c : casos) {
        // A second column with a look of its own in every row.
        celda(fila, 1, QStringLiteral("x"))->TextoNegrita = fila % 2 == 0;
        // The row advances here, after the cell of the second column has used it. Swapping the two
        // would put the pair on different rows.
        TCelda* t = celda(fila++, 0, QString::fromUtf8(c.contenido));
        t->TextoNegrita = c.negrita;
        t->formato = QString::fromUtf8(c.formato);
    }
    const LectorXlsx x = escribo();
    fila = 0;
    for (const Caso& c : casos) {
        const CeldaLeida leida = x.celda(0, fila, 0);
        EXPECT_EQ(leida.estilo.negrita, c.negrita) << c.contenido;
        EXPECT_EQ(leida.estilo.formato_numero, QString::fromUtf8(c.formato_leido)) << c.contenido;
        EXPECT_EQ(x.celda(0, fila, 1).estilo.negrita, fila % 2 == 0) << c.contenido;
        ++fila;
    }
}

// A cell holds at most 32767 characters, so the text of 40000 is cut to that length. The character
// 0x01 is not allowed in XML 1.0 and is dropped, while the tab is allowed and stays.
TEST_F(Escritor, TextosLargosYCaracteresDeControl)
{
    celda(0, 0, QString(40000, QLatin1Char('a')));
    // The literal is split in two because in "\x01b" the letter b would be read as one more
    // hexadecimal digit.
    celda(1, 0, QStringLiteral("a\x01" "b\tc"));
    const LectorXlsx x = escribo();
    EXPECT_EQ(x.celda(0, 0, 0).valor.size(), 32767);
    EXPECT_EQ(x.celda(0, 1, 0).valor, "ab\tc");
}

// Goes through lleno_planilla instead of setting cells by hand, so it covers the formats that the
// listing itself gives its values before the writer sees them.
TEST_F(Escritor, LosListadosLleganConSusTiposYEstilos)
{
    DatosListView d;
    d.columnas = {"Fecha", "Codigo", "Peso"};
    d.items = {{"25/12/2024", "0123", "3000000000"}, {"3/4", "12345678901234567890", "=SUM(A1)"}};
    lleno_planilla(celdas, d);
    const LectorXlsx x = escribo();
    for (int col = 0; col < 3; ++col) {
        const CeldaLeida t = x.celda(0, 0, col);
        EXPECT_EQ(t.tipo, "s");
        EXPECT_TRUE(t.estilo.negrita);
        EXPECT_EQ(t.estilo.color_fuente, "FF000080");
        EXPECT_EQ(t.estilo.fondo, "FFC0C0C0");
    }
    struct Caso { const char* ref; const char* tipo; const char* valor; const char* formato; };
    // The captions are in row 1 of the file, so the items start at row 2. 3000000000 does not fit
    // a signed 32-bit integer and gets the format "0"; the number of 20 digits gets "@" and stays
    // a text with all its digits.
    const Caso casos[] = {
        {"A2", "n", "45651", "dd/mm/yyyy"},
        {"B2", "n", "123", "General"},
        {"C2", "n", "3000000000", "0"},
        {"A3", "s", "3/4", "General"},
        {"B3", "s", "12345678901234567890", "@"},
        {"C3", "s", "=SUM(A1)", "General"},
    };
    for (const auto& c : casos) {
        const CeldaLeida l = x.celda(0, QString::fromLatin1(c.ref));
        EXPECT_EQ(l.tipo, c.tipo) << c.ref;
        EXPECT_EQ(l.valor, c.valor) << c.ref;
        EXPECT_EQ(l.estilo.formato_numero, c.formato) << c.ref;
        EXPECT_FALSE(l.estilo.negrita) << c.ref;
    }
}

// Rows are written one after the other: cells given out of order, on two sheets, with a place
// given twice, read back as when they arrive in order.
TEST_F(Escritor, CeldasFueraDeOrdenSeLeenIgual)
{
    celda(5, 1, QStringLiteral("quinta"))->AltoFila = 30;
    TCelda* h2 = celda(3, 0, QStringLiteral("otra hoja"));
    h2->Hoja = 1;
    h2->AnchoColumna = 25;
    celda(0, 2, QStringLiteral("12.5"));
    celda(5, 0, QStringLiteral("primera de la quinta"));
    celda(2, 0, QStringLiteral("antes"))->TextoNegrita = true;
    // The replacement is of the whole cell, look included: the earlier one was bold, and A3 is
    // expected below without bold.
    celda(2, 0, QStringLiteral("después"));          // the later cell at one place wins
    celda(0, 0, QStringLiteral("arriba"))->AnchoColumna = 12;
    TCelda* h2_primera = celda(0, 0, QStringLiteral("1"));
    h2_primera->Hoja = 1;
    // This cell has no content and no format, so it does not wipe out the text already given for
    // B6. Its height still counts and replaces the 30 set at the start.
    celda(5, 1)->AltoFila = 40;                       // the row's last height given
    celda(1, 3, QStringLiteral("25/12/2024"))->formato = QStringLiteral("dd/mm/aaaa");

    const LectorXlsx x = escribo();
    ASSERT_TRUE(x.valido());
    EXPECT_EQ(x.hojas(), (QStringList{"Hoja1", "Hoja2"}));
    struct Caso { int hoja; const char* ref; const char* tipo; const char* valor; };
    const Caso casos[] = {
        {0, "A1", "s", "arriba"},
        {0, "C1", "n", "12.5"},
        {0, "D2", "n", "45651"},
        {0, "A3", "s", "después"},
        {0, "A6", "s", "primera de la quinta"},
        {0, "B6", "s", "quinta"},
        {1, "A1", "n", "1"},
        {1, "A4", "s", "otra hoja"},
    };
    for (const auto& c : casos) {
        const CeldaLeida l = x.celda(c.hoja, QString::fromLatin1(c.ref));
        EXPECT_EQ(l.tipo, c.tipo) << c.ref;
        EXPECT_EQ(l.valor, QString::fromUtf8(c.valor)) << c.ref;
    }
    EXPECT_FALSE(x.celda(0, 2, 0).estilo.negrita);
    EXPECT_EQ(x.celda(0, 1, 3).estilo.formato_numero, "dd/mm/yyyy");
    // A1, C1, D2, A3, A6 and B6: the places given twice count once.
    EXPECT_EQ(x.referencias(0).size(), 6);
    EXPECT_EQ(x.referencias(1).size(), 2);
    EXPECT_DOUBLE_EQ(x.alto_fila(0, 5), 40);
    EXPECT_EQ(x.alto_fila(0, 2), -1);
    // By the same padding rule, 12 characters come to 89 / 7, about 12.71, so the bounds are 12
    // and 13. The width of 25 belongs to the other sheet and must not show up here.
    EXPECT_GT(x.ancho_columna(0, 0), 12);             // the file adds the cell padding
    EXPECT_LT(x.ancho_columna(0, 0), 13);
    EXPECT_GT(x.ancho_columna(1, 0), 25);
}

// Texts reach the file whole: accents, quotes, markup characters, emoji, line breaks; a lone
// surrogate as QString::toUtf8 writes it.
TEST_F(Escritor, TextosConAcentosComillasYEmojiLleganEnteros)
{
    // The lone surrogate is joined from a QChar because it is half of a pair and cannot be written
    // as a character of its own in a literal. The text starting with "=" must come back as a text
    // too.
    const QString textos[] = {
        QStringLiteral("Ñandú «Tacuarembó» año"),
        QStringLiteral("\"dobles\" y 'simples' <a href=\"x\">&amp;</a>"),
        QStringLiteral("camión 🚚 → São Paulo 😀"),
        QStringLiteral("dos\nlíneas"),
        QStringLiteral("=no es fórmula"),
        QStringLiteral("suelto ") + QChar(0xD83D) + QStringLiteral(" medio"),   // a lone surrogate
    };
    int fila = 0;
    for (const QString& t : textos)
        celda(fila++, 0, t);
    const LectorXlsx x = escribo();
    fila = 0;
    for (const QString& t : textos) {
        const CeldaLeida l = x.celda(0, fila++, 0);
        EXPECT_EQ(l.tipo, "s") << t.toStdString();
        // Valid text survives the trip through UTF-8 unchanged, so for it this is a plain
        // comparison. The lone surrogate has no UTF-8 form and is replaced, so the original string
        // could not be matched directly.
        EXPECT_EQ(l.valor, QString::fromUtf8(t.toUtf8()));   // the text itself when it is valid
    }
}

TEST(ColorWindows, ConversionARGB)
{
    struct Caso { int color; int rgb; };
    // 0x00563412 holds red 12, green 34 and blue 56 and becomes 0x123456; with 02 in the top byte
    // the result is the same, as that byte only marks the kind of colour. A value of -1 stands for
    // no colour, because 0 is already black.
    const Caso casos[] = {
        {kNavy, 0x000080},
        {kSilver, 0xC0C0C0},
        {kRojo, 0xFF0000},
        {0x00563412, 0x123456},
        {static_cast<int>(0xFF000005u), 0xFFFFFF},
        {static_cast<int>(0xFF000063u), -1},      // no such system colour
        {kNinguno, -1},
        {0x20000000, -1},                         // "default"
        {0x02563412, 0x123456},                   // palette-relative
    };
    for (const auto& c : casos)
        EXPECT_EQ(rgb_de_color_windows(c.color), c.rgb) << c.color;
}
