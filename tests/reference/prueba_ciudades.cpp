/*
 * Checks Ciudades, which keeps cities in TR600098 and distances between them in TR600113, and the
 * parser leo_distancia. SalvoCiudad works on the object's public fields: after inicializo it takes
 * a new code, and after CargoCiudad it rewrites the loaded city. Failures that reach the database
 * are followed by a count or a lookup, to show that no half-made row or move stays behind.
 * Converting a city runs the registered moves first and deletes the old city afterwards.
 */
#include "base_referencia.h"

#include "base/lista_items.h"
#include "reference/te_ciudades.h"

#include <gtest/gtest.h>

#include <functional>

using namespace dravolt;
using namespace dravolt::pruebas;

class CiudadesBD : public PruebaReferencia {};

TEST_P(CiudadesBD, AltaYModificacion)
{
    Ciudades c(mic());
    Ciudades otra_vez(mic());       // the tables exist now: nothing is created twice
    c.inicializo();
    c.Pais = 858;
    c.Nombre = QStringLiteral("MONTEVIDEO");
    c.Codigo_ISO = QStringLiteral("UY MVD");
    c.SalvoCiudad();
    EXPECT_EQ(c.id(), 1);
    // The save left code 1 in the object; without this reset the next save would rewrite
    // MONTEVIDEO instead of adding a city.
    c.inicializo();
    c.Pais = 858;
    c.Nombre = QStringLiteral("O'HIGGINS");
    c.Codigo_ISO = QStringLiteral("UY OH ");
    c.SalvoCiudad();
    EXPECT_EQ(c.Codigo, 2);

    ASSERT_TRUE(c.CargoCiudad(2));
    EXPECT_EQ(c.Nombre, QStringLiteral("O'HIGGINS"));
    EXPECT_EQ(c.Codigo_ISO, QStringLiteral("UY OH"));        // loaded trimmed
    EXPECT_EQ(c.doy_Codigo_ISO(2), QStringLiteral("UY OH "));  // as stored
    c.Nombre = QStringLiteral("PAYSANDÚ");
    c.SalvoCiudad();
    // Saving a loaded city keeps its code, and the table still has 2 rows.
    EXPECT_EQ(c.Codigo, 2);
    EXPECT_EQ(cuento(mic(), QStringLiteral("TR600098")), 2);
    EXPECT_EQ(c.Doy_nombre(2), QStringLiteral("PAYSANDÚ"));
    EXPECT_EQ(c.doy_Codigo_Por_Pais_y_Nombre(858, QStringLiteral("PAYSANDÚ")), 2);
    EXPECT_EQ(c.doy_Codigo_Por_Pais_y_Nombre(32, QStringLiteral("PAYSANDÚ")), 0);

    EXPECT_FALSE(c.CargoCiudad(99));
    // A failed load empties the fields, so the city loaded before can't be taken for the one asked
    // for.
    EXPECT_EQ(c.Codigo, 0);
    EXPECT_EQ(c.Nombre, QString());
    EXPECT_EQ(c.Doy_nombre(99), QString());
}

TEST_P(CiudadesBD, NombreDemasiadoLargoNoGuardaNada)
{
    Ciudades c(mic());
    c.inicializo();
    c.Pais = 858;
    c.Nombre = texto_largo(51);
    try {
        // The length is checked before anything is written: 51 characters throw and leave no row,
        // while 50, the limit itself, is saved further down with the same object.
        c.SalvoCiudad();
        FAIL() << "aceptó un nombre de 51 caracteres";
    } catch (const ErrorBase& e) {
        EXPECT_EQ(e.texto(), QStringLiteral("El nombre de la ciudad no puede tener más de 50 caracteres (tiene 51)."));
    }
    EXPECT_EQ(c.Codigo, 0);
    EXPECT_EQ(cuento(mic(), QStringLiteral("TR600098")), 0);   // not even the key row
    c.Nombre = texto_largo(50);
    c.SalvoCiudad();
    EXPECT_EQ(c.Doy_nombre(c.Codigo), texto_largo(50));
}

TEST_P(CiudadesBD, UnaActualizacionRechazadaNoDejaLaFilaDeLaClave)
{
    Ciudades c(mic());
    // A column the database refuses to fill makes the update fail after the key was taken.
    ejecuto(mic(), QStringLiteral("create unique index TR600098UN on TR600098 (nombre)"));
    c.Pais = 858;
    c.Nombre = QStringLiteral("SALTO");
    c.SalvoCiudad();
    c.inicializo();
    c.Pais = 858;
    c.Nombre = QStringLiteral("SALTO");
    // Adding takes the key row first and fills it with an update. The unique index refuses the
    // second SALTO at that update, so the key row must be undone as well and the object must go
    // back to code 0.
    EXPECT_THROW(c.SalvoCiudad(), ErrorBD);
    EXPECT_EQ(c.Codigo, 0);
    EXPECT_EQ(cuento(mic(), QStringLiteral("TR600098")), 1);
}

TEST_P(CiudadesBD, DuplicadosPorPais)
{
    Ciudades c(mic());
    c.Pais = 858;
    c.Nombre = QStringLiteral("RIVERA");
    c.SalvoCiudad();
    const int rivera = c.Codigo;
    // The last argument is the code of the city being edited, which is left out of the search; 0
    // leaves none out.
    EXPECT_TRUE(c.ciudad_existe(QStringLiteral("RIVERA"), 858, 0));
    EXPECT_FALSE(c.ciudad_existe(QStringLiteral("RIVERA"), 858, rivera));   // itself
    EXPECT_FALSE(c.ciudad_existe(QStringLiteral("RIVERA"), 76, 0));         // another country
    EXPECT_FALSE(c.ciudad_existe(QStringLiteral("O'HIGGINS"), 858, 0));
}

TEST_P(CiudadesBD, ComboPorPaisConCodigos)
{
    Ciudades c(mic());
    // Codes follow the order of this list: SALTO 1, ROSARIO 2, ARTIGAS 3, MELO 4. Sorted by name,
    // country 858 therefore gives 3, 4, 1.
    const struct {
        int pais;
        const char* nombre;
    } alta[] = {{858, "SALTO"}, {32, "ROSARIO"}, {858, "ARTIGAS"}, {858, "MELO"}};
    for (const auto& a : alta) {
        c.inicializo();
        c.Pais = a.pais;
        c.Nombre = QString::fromUtf8(a.nombre);
        c.SalvoCiudad();
    }
    ListaEnMemoria combo;
    c.CargoCombo(combo, 858);
    EXPECT_EQ(combo.textos(), (QStringList{"ARTIGAS", "MELO", "SALTO"}));
    EXPECT_EQ(combo.codigos(), (std::vector<int>{3, 4, 1}));
    // Country 0 lists the cities of all countries.
    c.CargoCombo(combo, 0);
    EXPECT_EQ(combo.textos(), (QStringList{"ARTIGAS", "MELO", "ROSARIO", "SALTO"}));
    c.CargoCombo(combo, 600);
    EXPECT_EQ(combo.cantidad(), 0);
    c.Eliminar(4);
    c.CargoCombo(combo, 858);
    EXPECT_EQ(combo.textos(), (QStringList{"ARTIGAS", "SALTO"}));
}

TEST_P(CiudadesBD, DistanciasUnaFilaPorTramoYFrontera)
{
    Ciudades c(mic());
    // F is negative on purpose: offices added by the user have negative codes, and these must work
    // as a border just like positive ones.
    const int A = 1, B = 2, F = -3, G = 7;
    // The arguments are origin, border office and destination, in that order.
    c.GuardoDistanciaDosPuntos(A, F, B, 100);
    // A stretch has one row per border office whatever its direction: saving B to A removes A to
    // B. After that, asking for A to B gives -1, the value for no stored distance.
    c.GuardoDistanciaDosPuntos(B, F, A, 12.5);       // replaces A to B through F
    EXPECT_EQ(cuento(mic(), QStringLiteral("TR600113")), 1);
    EXPECT_DOUBLE_EQ(c.DoyDistanciaDosPuntos(B, F, A), 12.5);
    EXPECT_DOUBLE_EQ(c.DoyDistanciaDosPuntos(A, F, B), -1);   // only the stored direction
    c.GuardoDistanciaDosPuntos(A, G, B, 200);        // another border office: both stay
    c.GuardoDistanciaDosPuntos(A, 0, B, 300);        // no border office
    EXPECT_EQ(cuento(mic(), QStringLiteral("TR600113")), 3);
    EXPECT_DOUBLE_EQ(c.DoyDistanciaDosPuntos(A, 0, B), 300);
    // No border office is stored as 0, not as null, so it can be compared like any other code.
    EXPECT_EQ(cuento(mic(), QStringLiteral("TR600113"), QStringLiteral("frontera = 0")), 1);
}

// The documents' moves are added once for the whole test program; each test says what they do.
std::function<void(int, int)>& movimiento_de_prueba()
{
    // Both statics are set up on the first call only, so the move is registered once however many
    // tests use it. The registered function looks up f when it runs, so a test changes the
    // behaviour by assigning f; while f is empty it does nothing.
    static std::function<void(int, int)> f;
    static const bool agregado = [] {
        agrego_reasignacion_ciudad([](int a, int b) {
            if (movimiento_de_prueba())
                movimiento_de_prueba()(a, b);
        });
        return true;
    }();
    (void)agregado;
    return f;
}

TEST_P(CiudadesBD, ConvertirUnaCiudadMueveLosDocumentosYLaBorra)
{
    Ciudades c(mic());
    for (const char* n : {"SALTO", "SALTO VIEJO"}) {
        c.inicializo();
        c.Pais = 858;
        c.Nombre = QString::fromUtf8(n);
        c.SalvoCiudad();
    }
    ejecuto(mic(), {QStringLiteral("create table DOCS (ciudad integer)"), QStringLiteral("insert into DOCS values (2)")});
    DBConn& base = mic();
    movimiento_de_prueba() = [&](int desde, int hacia) {
        base.ejecuto(QStringLiteral("update DOCS set ciudad = %1 where ciudad = %2").arg(hacia).arg(desde));
    };
    // Converting a city into itself would end by deleting it, so it throws before touching
    // anything.
    EXPECT_THROW(c.ConviertoCiudad(2, 2), ErrorBase);
    EXPECT_EQ(cuento(mic(), QStringLiteral("TR600098")), 2);
    // The document pointing at city 2 is moved to 1, and only then is city 2 deleted.
    c.ConviertoCiudad(2, 1);
    EXPECT_EQ(celda(mic(), QStringLiteral("select ciudad from DOCS")), QStringLiteral("1"));
    EXPECT_EQ(c.Doy_nombre(2), QString());

    // A move that fails leaves everything as it was.
    movimiento_de_prueba() = [&](int, int) { base.ejecuto(QStringLiteral("update NO_EXISTE set x = 1 where 1=1")); };
    // The move updates a table that doesn't exist. The error reaches the caller and city 1 is
    // still there.
    EXPECT_THROW(c.ConviertoCiudad(1, 0), ErrorBD);
    EXPECT_EQ(c.Doy_nombre(1), QStringLiteral("SALTO"));
    // f outlives the test and its function holds a reference to the local variable base, so it has
    // to be emptied before leaving.
    movimiento_de_prueba() = nullptr;
}

TEST(LeoDistancia, TablaDeCasos)
{
    // Blanks are accepted before the number but not after it. A digit is needed before the point
    // but not behind it, an exponent needs its digits, and a comma is not a decimal separator.
    const struct {
        const char* texto;
        bool valido;
        double valor;
    } casos[] = {
        {"12.5", true, 12.5},  {"12,5", false, 0}, {"12.5 ", false, 0}, {"", false, 0},   {" 12.5", true, 12.5},
        {"-3", true, -3},      {"+7", true, 7},     {"1e3", true, 1000}, {"2E-1", true, 0.2}, {"abc", false, 0},
        {"12.", true, 12},     {".5", false, 0},    {"1 2", false, 0},   {"1e", false, 0},  {"  ", false, 0},
    };
    for (const auto& c : casos) {
        // Starts at a value no case expects, so an accepted text proves that the result was really
        // written.
        double d = -99;
        EXPECT_EQ(leo_distancia(QString::fromUtf8(c.texto), d), c.valido) << c.texto;
        if (c.valido) {
            EXPECT_DOUBLE_EQ(d, c.valor) << c.texto;
        }
    }
}

INSTANCIO_MOTORES(CiudadesBD);
