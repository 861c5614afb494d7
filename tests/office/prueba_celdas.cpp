// The cell model: clearing, borders, colours, look-up by place, and how list texts are read.
#include "entorno_prueba.h"
#include "spreadsheets/planillacalculo.h"
#include "support/qt_gtest.h"

#include <gtest/gtest.h>

#include <vector>

using namespace dravolt;
using namespace dravolt::pruebas;

// Each field gets a value other than its cleared one first, so a field that inicializo forgets
// makes the test fail. The sheet name and the format must survive.
TEST(Celda, InicializoLimpiaTodoMenosNombreDeHojaYFormato)
{
    TCelda c;
    c.Hoja = 2;
    c.NombreHoja = QStringLiteral("Datos");
    c.Columna = 3;
    c.Linea = 4;
    c.Color = 255;
    c.Contenido = QStringLiteral("x");
    c.TextoTamano = 14;
    c.TextoNegrita = true;
    c.TextoColor = 255;
    c.Formula = QStringLiteral("=1");
    c.BordeColor = 255;
    // Also sets BordeAncho to 2, which is what gives the later check of the width its meaning.
    c.TodosLosBordes();
    c.AnchoColumna = 20;
    c.AltoFila = 30;
    c.formato = QStringLiteral("@");
    c.Fecha = QDate(2024, 12, 25);

    c.inicializo();

    EXPECT_EQ(c.Hoja, 0);
    EXPECT_EQ(c.Columna, 0);
    EXPECT_EQ(c.Linea, 0);
    EXPECT_EQ(c.Color, 0);
    EXPECT_TRUE(c.Contenido.isEmpty());
    EXPECT_EQ(c.TextoTamano, 0);
    EXPECT_FALSE(c.TextoNegrita);
    EXPECT_EQ(c.TextoColor, 0);
    EXPECT_TRUE(c.Formula.isEmpty());
    EXPECT_EQ(c.BordeColor, 0);
    EXPECT_EQ(c.BordeAncho, 0);
    EXPECT_FALSE(c.BordeArriba || c.BordeAbajo || c.BordeDerecha || c.BordeIzquierda);
    EXPECT_EQ(c.AnchoColumna, 0);
    EXPECT_EQ(c.AltoFila, 0);
    EXPECT_FALSE(c.Fecha.isValid());
    EXPECT_EQ(c.NombreHoja, "Datos");
    EXPECT_EQ(c.formato, "@");
}

TEST(Celda, TodosLosBordesConAnchoDos)
{
    TCelda c;
    c.TodosLosBordes();
    EXPECT_TRUE(c.BordeArriba && c.BordeAbajo && c.BordeDerecha && c.BordeIzquierda);
    EXPECT_EQ(c.BordeAncho, 2);
}

TEST(Celda, Color2HexEscribeRojoVerdeAzul)
{
    struct Caso { int color; const char* hex; };
    // The low byte is red and the third is blue, the reverse of the written order: 0x00123456 has
    // red 56, green 34 and blue 12, giving "563412". With FF in the top byte the low byte is no
    // longer red but picks a system colour, expected here as a fixed value.
    const Caso casos[] = {
        {0x0000FF, "FF0000"},               // red is the low byte
        {0xFF0000, "0000FF"},               // blue the third
        {8388608, "000080"},                // navy
        {12632256, "C0C0C0"},               // silver
        {0x00123456, "563412"},
        {0, "000000"},
        {static_cast<int>(0xFF000005u), "FFFFFF"},   // the window colour
        {static_cast<int>(0xFF00000Fu), "F0F0F0"},   // the button face colour
    };
    for (const auto& c : casos)
        EXPECT_EQ(TCelda::Color2Hex(c.color), c.hex) << c.color;
}

TEST(Celdas, AddDaUnaCeldaLimpiaAlFinal)
{
    ProgramasDePrueba programas;
    TCeldas celdas;
    TCelda* a = celdas.Add();
    a->Contenido = QStringLiteral("a");
    a->formato = QStringLiteral("@");
    TCelda* b = celdas.Add();
    EXPECT_EQ(celdas.Count(), 2);
    // Compares addresses, not contents: the pointer from the first Add must still be good after
    // the second.
    EXPECT_EQ(celdas.GetItem(0), a);
    EXPECT_EQ(celdas[1], b);
    EXPECT_TRUE(b->Contenido.isEmpty());
    EXPECT_TRUE(b->formato.isEmpty());
    // An index equal to Count is already outside; both ends give null instead of failing.
    EXPECT_EQ(celdas.GetItem(2), nullptr);
    EXPECT_EQ(celdas.GetItem(-1), nullptr);
}

TEST(Celdas, MuchasCeldasQuedanEnSuLugarYNacenLimpias)
{
    ProgramasDePrueba programas;
    TCeldas celdas;
    std::vector<TCelda*> dadas;
    for (int i = 0; i < 3000; ++i) {
        TCelda* c = celdas.Add();
        // Every earlier cell was filled: a new one must still come out clear.
        EXPECT_TRUE(c->Contenido.isEmpty() && c->formato.isEmpty() && !c->TextoNegrita && c->Linea == 0
                    && !c->Fecha.isValid())
            << i;
        c->Linea = i;
        c->Contenido = QString::number(i);
        c->formato = QStringLiteral("@");
        c->TextoNegrita = true;
        dadas.push_back(c);
    }
    ASSERT_EQ(celdas.Count(), 3000);
    for (int i = 0; i < 3000; ++i) {
        // Callers keep the pointers that Add gave them while the list grows, so storage that moved
        // its cells would leave them dangling. Adding 3000 cells forces that growth before the
        // addresses are compared.
        ASSERT_EQ(celdas.GetItem(i), dadas[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(celdas[i]->Linea, i);
        EXPECT_EQ(celdas[i]->Contenido, QString::number(i));
    }
}

TEST(Celdas, SetItemCopiaElValorEnLaCelda)
{
    ProgramasDePrueba programas;
    TCeldas celdas;
    TCelda* a = celdas.Add();
    TCelda valor;
    valor.Contenido = QStringLiteral("copiado");
    valor.Linea = 7;
    celdas.SetItem(0, valor);
    EXPECT_EQ(celdas.GetItem(0), a);           // the same cell, now holding the value
    EXPECT_EQ(a->Contenido, "copiado");
    EXPECT_EQ(a->Linea, 7);
    celdas.SetItem(5, valor);                   // out of range: nothing
    EXPECT_EQ(celdas.Count(), 1);
}

TEST(Celdas, CeldaXColumnaFilaDosVecesDaLaMismaCelda)
{
    ProgramasDePrueba programas;
    TCeldas celdas;
    // This form only looks and gives null for an empty place, whereas CeldaXColumnaFila creates
    // the cell. The null result must not add anything, as the later count of 1 confirms.
    EXPECT_EQ(celdas.get_celdaXColumnaFila(2, 3), nullptr);
    TCelda* c = celdas.CeldaXColumnaFila(2, 3);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Columna, 2);
    EXPECT_EQ(c->Linea, 3);
    EXPECT_TRUE(c->Contenido.isEmpty());
    c->Contenido = QStringLiteral("x");
    EXPECT_EQ(celdas.CeldaXColumnaFila(2, 3), c);
    EXPECT_EQ(celdas.get_celdaXColumnaFila(2, 3), c);
    EXPECT_EQ(celdas.Count(), 1);
    // The column goes first, so (3, 2) is another place than (2, 3). The call creates that cell,
    // which takes the count to 2.
    EXPECT_NE(celdas.CeldaXColumnaFila(3, 2), c);
    EXPECT_EQ(celdas.Count(), 2);
}

TEST(Celdas, FormatoPorColumnaDejaLaFilaCero)
{
    ProgramasDePrueba programas;
    TCeldas celdas;
    for (int fila = 0; fila < 3; ++fila)
        for (int col = 0; col < 2; ++col)
            celdas.CeldaXColumnaFila(col, fila);
    celdas.formatoPorColumna(1, QStringLiteral("0.00"));
    for (int i = 0; i < celdas.Count(); ++i) {
        const TCelda* c = celdas.GetItem(i);
        // Row 0 is left without the format. Of the six cells only two get "0.00": column 1 in rows
        // 1 and 2.
        const bool esperado = c->Columna == 1 && c->Linea != 0;
        EXPECT_EQ(c->formato, esperado ? "0.00" : "") << c->Linea << "," << c->Columna;
    }
}

TEST(TextosDeLista, FechasSoloDiaMesYAnioCompleto)
{
    struct Caso { const char* texto; QDate fecha; };
    // The order is day, month, year and is never swapped to make a date fit. Day and month take
    // one or two digits and the year exactly four, counted as written: "0999" is accepted as year
    // 999, but "24" is refused. The day must exist, so 29/02 passes in 2024 because it is a leap
    // year. ASCII blanks around the text are ignored.
    const Caso casos[] = {
        {"25/12/2024", QDate(2024, 12, 25)},
        {"5/1/2024", QDate(2024, 1, 5)},
        {" 05/06/2024 ", QDate(2024, 6, 5)},
        {"12/25/2024", QDate()},           // month 25
        {"31/02/2024", QDate()},
        {"29/02/2024", QDate(2024, 2, 29)},
        {"3/4", QDate()},                   // a fraction or a count, not a date
        {"25/12/24", QDate()},
        {"25-12-2024", QDate()},
        {"25/12/2024 10:30", QDate()},
        {"2024/12/25", QDate()},
        {"", QDate()},
        {"0123", QDate()},
        {"\t1/2/2024\n", QDate(2024, 2, 1)},
        {"1/1/0999", QDate(999, 1, 1)},
        {"123/1/2024", QDate()},
        {"1/123/2024", QDate()},
        {"1/1/20245", QDate()},
        {"1//2024", QDate()},
        {"\u00a025/12/2024", QDate()},      // blanks and digits are ASCII ones only
        {"\u0662\u0665/12/2024", QDate()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(leo_fecha_lista(QString::fromUtf8(c.texto)), c.fecha) << c.texto;
}

TEST(TextosDeLista, NumerosConPuntoDecimalSinSeparadorDeMiles)
{
    struct Caso { const char* texto; bool numero; double valor; int significativos; };
    // The last column counts digits from the first one that isn't zero, and zeros at the end do
    // count: "-12.50" has 4, "0.000123" has 3 and "-0" has none. A point may lack digits on one
    // side but not on both. For refused texts the last two columns are fillers that nothing
    // checks.
    const Caso casos[] = {
        {"0123", true, 123, 3},
        {"3000000000", true, 3000000000.0, 10},
        {"12345678901234567890", true, 12345678901234567890.0, 20},
        {"-12.50", true, -12.5, 4},
        {"+7", true, 7, 1},
        {" 42 ", true, 42, 2},
        {".5", true, 0.5, 1},
        {"0.000123", true, 0.000123, 3},
        {"1,234.50", false, 0, 0},
        {"1e5", false, 0, 0},
        {"3/4", false, 0, 0},
        {"12 kg", false, 0, 0},
        {"=SUM(A1)", false, 0, 0},
        {"", false, 0, 0},
        {"-", false, 0, 0},
        {"0x10", false, 0, 0},
        {"5.", true, 5, 1},
        {"-.5", true, -0.5, 1},
        {"\t9\r\n", true, 9, 1},
        {".", false, 0, 0},
        {"+-5", false, 0, 0},
        {"1.2.3", false, 0, 0},
        {"\u00a05", false, 0, 0},
        {"\u0665", false, 0, 0},
        {"-0", true, 0, 0},
    };
    for (const auto& c : casos) {
        // No row expects -1, so an accepted text whose value was never written would be noticed.
        double v = -1;
        const QString t = QString::fromUtf8(c.texto);
        EXPECT_EQ(leo_numero_lista(t, &v), c.numero) << c.texto;
        if (c.numero) {
            EXPECT_DOUBLE_EQ(v, c.valor) << c.texto;
            EXPECT_EQ(digitos_significativos(t), c.significativos) << c.texto;
        }
    }
    // Beyond what a double holds, either way: no number.
    EXPECT_FALSE(leo_numero_lista(QString(400, QLatin1Char('9'))));
    // The value isn't zero, but it is too small for a double and would turn into 0. It is refused
    // for that, while a written "-0" is a true zero and is accepted.
    EXPECT_FALSE(leo_numero_lista(QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QStringLiteral("1")));
    // The limit is 15 significant digits, the most a double is sure to give back unchanged. Zeros
    // in front don't count, so the long text below that ends in 1 has a single digit. Being too
    // long is separate from being a number: leo_numero_lista accepts the 20 digits in the table
    // above.
    EXPECT_FALSE(numero_demasiado_largo(QStringLiteral("123456789012345")));
    EXPECT_TRUE(numero_demasiado_largo(QStringLiteral("1234567890123456")));
    EXPECT_FALSE(numero_demasiado_largo(QStringLiteral("000000000000000000001")));
}
