// The small rules of the copy of the previous version's data.

#include "app/migracion/migracion.h"
#include "support/qt_gtest.h"

#include <gtest/gtest.h>

using namespace dravolt;

// Old states 4 and 3 are the only ones in the table that change: 4 becomes 3 and 3 becomes 1. Old
// 1 and old 3 both end as 1, so the conversion can't be undone, and applying it twice would carry
// an old 4 on to 1.
TEST(EstadosAnteriores, SeConviertenALosDelPrograma)
{
    struct Caso { int anterior; int actual; };
    const Caso casos[] = {{4, 3}, {3, 1}, {0, 0}, {1, 1}, {2, 2}, {5, 5}, {-1, -1}};
    for (const auto& c : casos)
        EXPECT_EQ(convierto_estado(c.anterior), c.actual) << c.anterior;
}

TEST(LugaresAnteriores, PierdenElNombreDeSuPaisYLosGuiones)
{
    struct Caso { const char* lugar; const char* pais; const char* ciudad; };
    // The country is matched without regard to case, but the city keeps the case it came with.
    // Every appearance of the country goes, at either end, and only then are the dashes dropped.
    const Caso casos[] = {
        {"MONTEVIDEO - URUGUAY", "URUGUAY", "MONTEVIDEO"},
        {"montevideo - uruguay", "URUGUAY", "montevideo"},
        {"Porto Alegre - Brasil", "BRASIL", "Porto Alegre"},
        {"URUGUAY-MONTEVIDEO-URUGUAY", "URUGUAY", "MONTEVIDEO"},
        // Without the country's name the dashes stay.
        {"SANTA ANA - RIVERA", "URUGUAY", "SANTA ANA - RIVERA"},
        {"  Rivera  ", "URUGUAY", "Rivera"},
        // A place that is only its country gives no city.
        {"URUGUAY", "URUGUAY", ""},
        {" - URUGUAY - ", "uruguay", ""},
        // A country with no name removes nothing.
        {"PASO - DE LOS TOROS", "", "PASO - DE LOS TOROS"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(nombre_de_lugar(QString::fromUtf8(c.lugar), QString::fromUtf8(c.pais)), QString::fromUtf8(c.ciudad))
            << c.lugar;
}

TEST(LugaresAnteriores, LaListaDaLaCiudadDelUltimoTextoIgualSinMayusculasNiBlancos)
{
    TCiudades l;
    // An unknown text gives code 0, so existe is what tells a missing entry apart.
    EXPECT_EQ(l.doy_codigo(QStringLiteral("MONTEVIDEO")), 0);
    EXPECT_FALSE(l.existe(QStringLiteral("MONTEVIDEO")));
    l.agrego(QStringLiteral("montevideo - uruguay"), 4);
    l.agrego(QStringLiteral("RIVERA"), 7);
    l.agrego(QStringLiteral(" Rivera "), 9);
    struct Caso { const char* texto; bool existe; int codigo; };
    const Caso casos[] = {
        {"MONTEVIDEO - URUGUAY", true, 4}, {"  Montevideo - Uruguay", true, 4}, {"MONTEVIDEO", false, 0},
        {"rivera", true, 9},                {"", false, 0},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(l.existe(QLatin1String(c.texto)), c.existe) << c.texto;
        EXPECT_EQ(l.doy_codigo(QLatin1String(c.texto)), c.codigo) << c.texto;
    }
    // The two spellings of Rivera stay as separate entries, hence 3, although a look-up reaches
    // the last one (9). Texts are stored in capitals.
    EXPECT_EQ(l.Count(), 3);
    EXPECT_EQ(l.get_item(0).texto, QStringLiteral("MONTEVIDEO - URUGUAY"));
}

TEST(VentanaMigracion, TiempoQueFalta)
{
    struct Caso { double segundos; const char* texto; };
    // Zero or less gives no text, while 0.4 already gives one. Fractions are cut, not rounded
    // (59.9 shows 59), and hours wrap at a day: 90001 seconds show as 01:00:01.
    const Caso casos[] = {
        {0, ""}, {-3, ""}, {0.4, "Faltan 00:00:00"}, {59.9, "Faltan 00:00:59"}, {65, "Faltan 00:01:05"},
        {3 * 3600 + 25 * 60 + 7, "Faltan 03:25:07"}, {25 * 3600 + 1, "Faltan 01:00:01"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(texto_faltan(c.segundos), QLatin1String(c.texto)) << c.segundos;
}
