/*
 * Checks how route texts are cut, stored and read back for a pair of codes and a customs office,
 * and how the places of a country are listed and turned into a code. Route tests write with salvo,
 * look at the raw rows through piezas and read them again with cargo. Place tests fill an
 * in-memory list from a table that they create, or deliberately leave out.
 */
#include "base_referencia.h"

#include "base/lista_items.h"
#include "reference/te_lugares.h"

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

class RutaBD : public PruebaReferencia {
protected:
    // The route table as the schema upgrades leave it (they add the office column).
    std::unique_ptr<ruta> creo_ruta()
    {
        // The constructor creates the table, so the object has to exist before the column can be
        // added.
        auto r = std::make_unique<ruta>(mic());
        ejecuto(mic(), QStringLiteral("alter table TR600117 add aduana integer"));
        return r;
    }
    // The condition goes into the SQL as written; the default 1=1 selects every row. Sorting by
    // office and then by orden returns the pieces in reading order.
    QStringList piezas(const QString& condicion = QStringLiteral("1=1"))
    {
        return columna(mic(), QStringLiteral("select texto from TR600117 where ") + condicion
                                  + QStringLiteral(" order by aduana, orden"));
    }
};

TEST_P(RutaBD, LineasUnidasEnPiezasDe240)
{
    auto r = creo_ruta();
    // 200 + 1 + 299 gives 500 characters with the joining blank, hence pieces of 240, 240 and 20.
    // The 800-character case stops after three pieces, so only its first 720 are kept. In the
    // first case RIVERA is followed by three blanks: one from the join and two from the line
    // itself.
    const QString a = texto_largo(200, QLatin1Char('a')), b = texto_largo(299, QLatin1Char('b'));
    const struct {
        QStringList lineas;
        QStringList guardadas;
    } casos[] = {
        {{"POR RUTA 5", "HASTA RIVERA", "  Y SANTANA"}, {"POR RUTA 5 HASTA RIVERA   Y SANTANA"}},
        {{a, b}, {(a + QLatin1Char(' ') + b).left(240), (a + QLatin1Char(' ') + b).mid(240, 240),
                  (a + QLatin1Char(' ') + b).mid(480)}},
        {{texto_largo(800, QLatin1Char('c'))}, {texto_largo(240, QLatin1Char('c')), texto_largo(240, QLatin1Char('c')),
                                                texto_largo(240, QLatin1Char('c'))}},
        {{"   ", ""}, {}},
    };
    for (const auto& c : casos) {
        // All cases use the same key, so each save must replace the previous pieces. The last case
        // holds only blank lines and must leave no rows at all.
        r->salvo(1, 2, 5, c.lineas);
        EXPECT_EQ(piezas(), c.guardadas) << c.lineas.join(QLatin1Char('|')).left(40).toStdString();
        // A marker value: when nothing is stored, cargo must return false and leave the caller's
        // list untouched.
        QStringList leidas = {QStringLiteral("sin cambios")};
        EXPECT_EQ(r->cargo(1, 2, 5, leidas), !c.guardadas.isEmpty());
        EXPECT_EQ(leidas, c.guardadas.isEmpty() ? QStringList{"sin cambios"} : c.guardadas);
    }
}

TEST_P(RutaBD, CadaAduanaTieneSuRuta)
{
    auto r = creo_ruta();
    r->salvo(1, 2, 5, {QStringLiteral("POR LA ADUANA 5")});
    r->salvo(1, 2, 7, {QStringLiteral("POR LA ADUANA 7")});
    r->salvo(1, 2, 5, {QStringLiteral("OTRA VEZ POR LA 5")});   // replaces only office 5
    QStringList l;
    ASSERT_TRUE(r->cargo(1, 2, 7, l));
    EXPECT_EQ(l, QStringList{"POR LA ADUANA 7"});
    ASSERT_TRUE(r->cargo(1, 2, 0, l));                          // every office of the pair
    EXPECT_EQ(l.size(), 2);
    EXPECT_TRUE(l.contains(QStringLiteral("OTRA VEZ POR LA 5")));
    EXPECT_FALSE(r->cargo(2, 1, 0, l));                         // the other direction
    ruta otra_vez(mic());                                       // the table exists: nothing changes
    EXPECT_EQ(piezas().size(), 2);
}

TEST_P(RutaBD, LugaresDeUnPais)
{
    ejecuto(dna(), {QStringLiteral("create table DUA00132 (pais varchar(2), nombre varchar(60), lugar varchar(3))"),
                    QStringLiteral("insert into DUA00132 values ('AR', 'ROSARIO', 'ROS')"),
                    QStringLiteral("insert into DUA00132 values ('AR', 'BUENOS AIRES', 'BUE')"),
                    QStringLiteral("insert into DUA00132 values ('AR', 'SIN LUGAR', '')"),
                    QStringLiteral("insert into DUA00132 values ('UY', 'RIVERA', 'RIV')")});
    lugares l(dna());
    ListaEnMemoria combo;
    l.cargo_combo(QStringLiteral("AR"), combo);
    EXPECT_EQ(combo.textos(), (QStringList{"BUENOS AIRES", "ROSARIO", "SIN LUGAR"}));
    // The combo still holds the three places of AR, so a count of 0 shows that it is emptied even
    // when nothing matches.
    l.cargo_combo(QStringLiteral("ZZ"), combo);
    EXPECT_EQ(combo.cantidad(), 0);
    EXPECT_EQ(l.doy_iso_por_pais_y_nombre(QStringLiteral("AR"), QStringLiteral("ROSARIO")), QStringLiteral("AR ROS"));
    // The result is the country, a blank and the place code, so an empty place code still leaves
    // the trailing blank.
    EXPECT_EQ(l.doy_iso_por_pais_y_nombre(QStringLiteral("AR"), QStringLiteral("SIN LUGAR")), QStringLiteral("AR "));
    // ROSARIO exists only under AR; the name is looked up within the given country.
    EXPECT_EQ(l.doy_iso_por_pais_y_nombre(QStringLiteral("UY"), QStringLiteral("ROSARIO")), QString());
}

TEST_P(RutaBD, SinTablaDeLugaresNoHayLugares)
{
    lugares l(dna());
    ListaEnMemoria combo;
    // An earlier entry is needed to show that the combo is cleared even though DUA00132 has not
    // been created.
    combo.agrego(QStringLiteral("anterior"), 0);
    l.cargo_combo(QStringLiteral("AR"), combo);
    EXPECT_EQ(combo.cantidad(), 0);
    EXPECT_EQ(l.doy_iso_por_pais_y_nombre(QStringLiteral("AR"), QStringLiteral("ROSARIO")), QString());
}

INSTANCIO_MOTORES(RutaBD);
