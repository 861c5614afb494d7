/*
 * Pins the rules by which lists are filtered, completed, sorted and read, with no database or
 * window. Most tests walk a table of inputs and expected results and print the input or case name
 * on failure. Filtering and sorting are checked as positions in the original list, so a caller can
 * carry codes or rows along. Column sorting runs in two steps, a key built per cell and then the
 * keys sorted.
 */
#include "base/fechas.h"
#include "base/lista_items.h"
#include "base/reglas_listas.h"
#include "support/qt_gtest.h"

#include <gtest/gtest.h>

using namespace dravolt;

namespace {

// The filter cases expect positions in this list, so reordering it or inserting an entry changes
// their answers.
const QStringList kEntradas = {"MONTEVIDEO", "MONTES", "PAYSANDU", "Montañas", "SALTO"};

}  // namespace

TEST(FiltroCombo, QuedanLasEntradasQueContienenElTextoSinDistinguirMayusculas)
{
    struct Caso { const char* texto; std::vector<int> quedan; };
    const Caso casos[] = {
        {"NTEV", {0}},
        {"ntev", {0}},
        {"MONT", {0, 1, 3}},
        {"ntañ", {3}},
        {"ANDU", {2}},
        {"", {0, 1, 2, 3, 4}},
        {"XYZ", {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(filtro_combo(kEntradas, QString::fromUtf8(c.texto)), c.quedan) << c.texto;
}

// The selection starts at the match position plus the typed length: NTEV is found at 2, giving 2 +
// 4 = 6. A miss counts as -1, so ntev gives -1 + 4 = 3.
TEST(InicioSeleccionCompletada, DespuesDelTextoEscritoEncontradoConMayusculas)
{
    struct Caso { const char* escrito; const char* completo; int inicio; };
    const Caso casos[] = {
        {"NTEV", "MONTEVIDEO", 6},      // "IDEO" queda seleccionado
        {"MON", "MONTEVIDEO", 3},
        {"ntev", "MONTEVIDEO", 3},      // not found with its case: counts from 0
        {"MONTEVIDEO", "MONTEVIDEO", 10},
        {"", "MONTEVIDEO", 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(inicio_seleccion_completada(c.escrito, c.completo), c.inicio) << c.escrito;
}

// Ñ sorts as a letter of its own after N, while Ó sorts as O. Alfa stays ahead of alfa because it
// came first.
TEST(OrdenTextosLista, AlfabeticoSinDistinguirMayusculasYEstable)
{
    const QStringList textos = {"bravo", "Alfa", "charlie", "alfa", "Ñandú", "Nube", "Óscar", "oveja"};
    QStringList ordenados;
    for (int i : orden_textos_lista(textos))
        ordenados << textos[i];
    EXPECT_EQ(ordenados, (QStringList{"Alfa", "alfa", "bravo", "charlie", "Nube", "Ñandú", "Óscar", "oveja"}));
}

TEST(ListaEnMemoria, OrdenarMueveLosCodigosYLaSeleccion)
{
    ListaEnMemoria l;
    l.agrego("URUGUAY", 858);
    l.agrego("argentina", 32);
    l.agrego("Brasil", 76);
    // Selects URUGUAY, which sorting moves from 0 to 2; the selection must follow the entry, not
    // the position.
    l.selecciono(0);
    l.ordeno();
    EXPECT_EQ(l.textos(), (QStringList{"argentina", "Brasil", "URUGUAY"}));
    EXPECT_EQ(l.codigos(), (std::vector<int>{32, 76, 858}));
    EXPECT_EQ(l.seleccionado, 2);
}

// Reading stops at the first character that cannot continue the number, so 1,234.50 gives 1; text
// with no leading number gives 0.
TEST(NumeroAlComienzo, LeeElNumeroInicialConPuntoDecimal)
{
    struct Caso { const char* texto; double valor; };
    const Caso casos[] = {
        {"10", 10}, {"9", 9}, {"12.5 kg", 12.5}, {"  7", 7}, {"-3.25", -3.25},
        {"1,234.50", 1}, {"abc", 0}, {"", 0}, {".5", 0.5}, {"2e3", 2000},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(numero_al_comienzo(c.texto), c.valor) << c.texto;
}

// Day and month may have one digit, but the year needs four; impossible dates such as 31/02 give
// the zero date.
TEST(FechaDeCelda, DiaMesAnioOFechaCero)
{
    struct Caso { const char* texto; QDate fecha; };
    const Caso casos[] = {
        {"25/12/2023", QDate(2023, 12, 25)},
        {"1/2/2024", QDate(2024, 2, 1)},
        {" 05/06/2020 ", QDate(2020, 6, 5)},
        {"", fecha_cero()},
        {"31/02/2023", fecha_cero()},
        {"2023-12-25", fecha_cero()},
        {"25/12/23", fecha_cero()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(fecha_de_celda(c.texto), c.fecha) << c.texto;
}

namespace {

// Returns original row numbers in sorted order: cells 10 and 9 sorted as numbers give {1, 0}.
std::vector<int> orden(const QStringList& celdas, int tipo, bool ascendente)
{
    std::vector<TItemValue> claves;
    for (int i = 0; i < celdas.size(); ++i)
        claves.push_back(clave_de_celda(i, celdas[i], tipo));
    ordeno_claves(claves, tipo, ascendente);
    std::vector<int> r;
    for (const auto& c : claves)
        r.push_back(c.Indice);
    return r;
}

}  // namespace

// Descending is not ascending reversed: equal cells keep their row order both ways, so 5, 3, 5, 3
// gives {0, 2, 1, 3}.
TEST(OrdenClaves, PorTipoDeColumna)
{
    struct Caso { const char* nombre; QStringList celdas; int tipo; bool ascendente; std::vector<int> orden; };
    const Caso casos[] = {
        {"numeros", {"10", "9"}, ClaveNumero, true, {1, 0}},
        {"textos", {"9", "10"}, ClaveTexto, true, {1, 0}},
        {"textos con mayusculas", {"b", "B", "a"}, ClaveTexto, true, {1, 2, 0}},
        {"fecha vacia primero", {"02/01/2024", "", "01/01/2024"}, ClaveFecha, true, {1, 2, 0}},
        {"fechas descendente", {"02/01/2024", "", "01/01/2024"}, ClaveFecha, false, {0, 2, 1}},
        {"iguales conservan su orden", {"5", "3", "5", "3"}, ClaveNumero, true, {1, 3, 0, 2}},
        {"iguales conservan su orden descendente", {"5", "3", "5", "3"}, ClaveNumero, false, {0, 2, 1, 3}},
        {"tipo desconocido no mueve nada", {"b", "a"}, 7, true, {0, 1}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(orden(c.celdas, c.tipo, c.ascendente), c.orden) << c.nombre;
}
