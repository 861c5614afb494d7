// Filling the cells from what a list view shows: the plain load, the load at a place, and the
// two listing fillers with their captions, dates and text formats.
#include "entorno_prueba.h"
#include "spreadsheets/planillacalculo.h"
#include "support/qt_gtest.h"

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// The blue component is in the high byte: 8388608 is 128 * 65536, that is blue 128 with no green
// or red. In the saved file the same colour reads FF000080.
constexpr int kNavy = 8388608;
// 192 in each of the three components (192 * 65536 + 192 * 256 + 192), so the byte order makes no
// difference.
constexpr int kSilver = 12632256;

// The same rows the widget tests use, built directly so that the fillers can be checked without a
// widget. Dates are written day first, and the last row is left short on purpose.
DatosListView lista_de_prueba()
{
    DatosListView d;
    d.columnas = {"Numero", "Fecha", "Bultos", "Peso"};
    d.items = {
        {"25/12/2024", "25/12/2024", "0123", "3000000000"},
        {"0042", "12/25/2024", "3/4", "12345678901234567890"},
        {"=SUM(A1)", "5/1/2024"},                      // fewer sub-items than columns
    };
    return d;
}

// Takes the row first, the reverse of get_celdaXColumnaFila. A missing cell comes back as a shared
// empty one, so it looks the same as an empty cell; checks that a cell is absent must call
// get_celdaXColumnaFila and compare with null.
const TCelda& en(const TCeldas& celdas, int linea, int columna)
{
    static TCelda ninguna;
    const TCelda* c = celdas.get_celdaXColumnaFila(columna, linea);
    return c ? *c : ninguna;
}

}  // namespace

TEST(CargoXListView, TitulosEnFilaCeroYSubitemsConFechas)
{
    ProgramasDePrueba programas;
    TCeldas celdas;
    celdas.CargoXListView(lista_de_prueba());

    // Titles plus three items, by four columns: the short row is completed with empty cells.
    EXPECT_EQ(celdas.Count(), 4 * 4);
    // The plain load sets contents and dates but no style or number format; those come from the
    // listing fillers further down.
    for (int i = 0; i < celdas.Count(); ++i) {
        const TCelda* c = celdas.GetItem(i);
        EXPECT_EQ(c->Hoja, 0);
        EXPECT_FALSE(c->TextoNegrita);
        EXPECT_EQ(c->Color, 0);
        EXPECT_TRUE(c->formato.isEmpty());
    }
    struct Caso { int linea; int columna; const char* contenido; QDate fecha; };
    // A text that reads as a date day first gets its date and is rewritten month first: 5/1/2024
    // becomes 01/05/2024 with 5 January. 12/25/2024 fails that reading and keeps its text with no
    // date, so two cells can show the same text and differ in Fecha.
    const Caso casos[] = {
        {0, 0, "Numero", QDate()},
        {0, 3, "Peso", QDate()},
        {1, 0, "25/12/2024", QDate()},                     // the caption column stays as it is
        {1, 1, "12/25/2024", QDate(2024, 12, 25)},         // a sub-item date, month first
        {1, 2, "0123", QDate()},
        {1, 3, "3000000000", QDate()},
        {2, 1, "12/25/2024", QDate()},                     // no date: left as written
        {2, 2, "3/4", QDate()},
        {3, 0, "=SUM(A1)", QDate()},
        {3, 1, "01/05/2024", QDate(2024, 1, 5)},
        {3, 2, "", QDate()},                               // missing sub-items are empty
        {3, 3, "", QDate()},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(en(celdas, c.linea, c.columna).Contenido, c.contenido) << c.linea << "," << c.columna;
        EXPECT_EQ(en(celdas, c.linea, c.columna).Fecha, c.fecha) << c.linea << "," << c.columna;
    }
}

TEST(CargoXListView, SinColumnasNoHayCeldas)
{
    ProgramasDePrueba programas;
    TCeldas celdas;
    DatosListView d;
    // A row with texts but no columns: the columns set the width, so nothing is loaded.
    d.items = {{"a", "b"}};
    celdas.CargoXListView(d);
    EXPECT_EQ(celdas.Count(), 0);
    celdas.CargoXListView(DatosListView());
    EXPECT_EQ(celdas.Count(), 0);
}

TEST(CargoXListViewEx, DesdeFilaYColumnaConFechasEnTodaColumna)
{
    ProgramasDePrueba programas;
    TCeldas celdas;
    // Row 2 and column 1 are the place of the first title. Everything shifts by that much: the
    // second column of the first item lands in row 3, column 2, and that of the third item in row
    // 5, column 2.
    celdas.CargoXListViewEx(lista_de_prueba(), 2, 1);
    EXPECT_EQ(celdas.Count(), 16);
    EXPECT_EQ(en(celdas, 2, 1).Contenido, "Numero");
    EXPECT_EQ(en(celdas, 2, 4).Contenido, "Peso");
    EXPECT_EQ(en(celdas, 3, 1).Contenido, "12/25/2024");         // the first column too
    EXPECT_EQ(en(celdas, 3, 1).Fecha, QDate(2024, 12, 25));
    EXPECT_EQ(en(celdas, 3, 2).Fecha, QDate(2024, 12, 25));
    EXPECT_EQ(en(celdas, 4, 1).Contenido, "0042");
    EXPECT_EQ(en(celdas, 5, 2).Fecha, QDate(2024, 1, 5));
    // Asked directly, since en() would hide a missing cell: nothing may be written to the left of
    // the starting column.
    EXPECT_EQ(celdas.get_celdaXColumnaFila(0, 3), nullptr);
}

TEST(PlanillaConTitulo, TituloLineasYTitulosDeColumna)
{
    ProgramasDePrueba programas;
    TCeldas celdas;
    const QStringList lineas = {"Empresa: Transportes del Sur", "Desde 01/01/2024"};
    // Rows are laid out from the top: title in 0, a bold empty cell in 1, the header lines from 2,
    // one row without cells, then the column titles. With two lines that is 2 + 2 + 1 = row 5, and
    // the items start in row 6.
    lleno_planilla_con_titulo(celdas, lista_de_prueba(), &lineas, QStringLiteral("Listado de CRT"));

    EXPECT_EQ(en(celdas, 0, 0).Contenido, "Listado de CRT");
    EXPECT_TRUE(en(celdas, 0, 0).TextoNegrita);
    EXPECT_TRUE(en(celdas, 1, 0).Contenido.isEmpty());
    EXPECT_TRUE(en(celdas, 1, 0).TextoNegrita);
    EXPECT_EQ(en(celdas, 2, 0).Contenido, "Empresa: Transportes del Sur");
    EXPECT_EQ(en(celdas, 3, 0).Contenido, "Desde 01/01/2024");
    // The line ends in a date but has to stay plain text, exactly as the caller gave it.
    EXPECT_FALSE(en(celdas, 3, 0).Fecha.isValid());        // header lines are not read
    EXPECT_TRUE(en(celdas, 3, 0).TextoNegrita);
    EXPECT_EQ(celdas.get_celdaXColumnaFila(0, 4), nullptr);  // one empty row
    for (int col = 0; col < 4; ++col) {
        const TCelda& t = en(celdas, 5, col);
        EXPECT_EQ(t.Contenido, lista_de_prueba().columnas[col]);
        EXPECT_TRUE(t.TextoNegrita);
        EXPECT_EQ(t.TextoColor, kNavy);
        EXPECT_EQ(t.Color, kSilver);
    }
    struct Caso { int linea; int columna; const char* contenido; QDate fecha; const char* formato; };
    // Expected text, date and format go together. "@" marks digits that must stay text: those with
    // a leading zero, such as 0042, and those too large, such as 3000000000. Dates, fractions and
    // formula-like texts carry no format.
    const Caso casos[] = {
        {6, 0, "12/25/2024", QDate(2024, 12, 25), ""},       // the caption column is read too
        {6, 1, "12/25/2024", QDate(2024, 12, 25), ""},
        {6, 2, "0123", QDate(), "@"},                         // leading zero kept
        {6, 3, "3000000000", QDate(), "@"},                   // above 2147483647
        {7, 0, "0042", QDate(), "@"},
        {7, 1, "12/25/2024", QDate(), ""},
        {7, 2, "3/4", QDate(), ""},
        {7, 3, "12345678901234567890", QDate(), "@"},
        {8, 0, "=SUM(A1)", QDate(), ""},
        {8, 1, "01/05/2024", QDate(2024, 1, 5), ""},
        {8, 2, " ", QDate(), ""},                             // a missing sub-item is one blank
        {8, 3, " ", QDate(), ""},
    };
    for (const auto& c : casos) {
        const TCelda& t = en(celdas, c.linea, c.columna);
        EXPECT_EQ(t.Contenido, c.contenido) << c.linea << "," << c.columna;
        EXPECT_EQ(t.Fecha, c.fecha) << c.linea << "," << c.columna;
        EXPECT_EQ(t.formato, c.formato) << c.linea << "," << c.columna;
        // Bold belongs to the title, the header lines and the column titles; it must not run on
        // into the items.
        EXPECT_FALSE(t.TextoNegrita);
    }
}

TEST(PlanillaConTitulo, SinTituloNiLineasLosTitulosVanEnLaFilaTres)
{
    ProgramasDePrueba programas;
    TCeldas celdas;
    // A null list of lines counts as none, so the column titles move up to 2 + 0 + 1 = row 3 and
    // the items to row 4. The title cell is still made, empty and bold.
    lleno_planilla_con_titulo(celdas, lista_de_prueba(), nullptr, QString());
    EXPECT_TRUE(en(celdas, 0, 0).Contenido.isEmpty());
    EXPECT_TRUE(en(celdas, 0, 0).TextoNegrita);
    // The row that separates the heading from the column titles has no cell at all, not an empty
    // one.
    EXPECT_EQ(celdas.get_celdaXColumnaFila(0, 2), nullptr);
    EXPECT_EQ(en(celdas, 3, 0).Contenido, "Numero");
    EXPECT_EQ(en(celdas, 3, 0).Color, kSilver);
    EXPECT_EQ(en(celdas, 4, 2).Contenido, "0123");
    EXPECT_EQ(en(celdas, 6, 0).Contenido, "=SUM(A1)");
}

TEST(PlanillaSimple, TitulosYFormatosDeNumeros)
{
    ProgramasDePrueba programas;
    TCeldas celdas;
    // No title or header lines here: column titles take row 0 and items start in row 1, with the
    // same colours as the titled listing.
    lleno_planilla(celdas, lista_de_prueba());
    for (int col = 0; col < 4; ++col) {
        EXPECT_TRUE(en(celdas, 0, col).TextoNegrita);
        EXPECT_EQ(en(celdas, 0, col).TextoColor, kNavy);
        EXPECT_EQ(en(celdas, 0, col).Color, kSilver);
    }
    struct Caso { int linea; int columna; const char* contenido; QDate fecha; const char* formato; };
    // The formats differ from the titled listing: 3000000000 gets "0" and is shown as a whole
    // number, 0123 gets none, and "@" is left for the twenty-digit value. A missing sub-item is an
    // empty text here, not a blank.
    const Caso casos[] = {
        {1, 0, "12/25/2024", QDate(2024, 12, 25), ""},
        {1, 2, "0123", QDate(), ""},                          // this listing has no "@" for zeros
        {1, 3, "3000000000", QDate(), "0"},
        {2, 0, "0042", QDate(), ""},
        {2, 2, "3/4", QDate(), ""},
        {2, 3, "12345678901234567890", QDate(), "@"},         // too long for a number
        {3, 0, "=SUM(A1)", QDate(), ""},
        {3, 2, "", QDate(), ""},
    };
    for (const auto& c : casos) {
        const TCelda& t = en(celdas, c.linea, c.columna);
        EXPECT_EQ(t.Contenido, c.contenido) << c.linea << "," << c.columna;
        EXPECT_EQ(t.Fecha, c.fecha) << c.linea << "," << c.columna;
        EXPECT_EQ(t.formato, c.formato) << c.linea << "," << c.columna;
    }
}
