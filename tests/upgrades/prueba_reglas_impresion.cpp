// Steps 42, 43, 44 and 46: the default rule set carried over from the previous version and the
// later corrections of the print rules.

#include "upgrades/base_pasos.h"
#include "upgrades/reglas_prueba.h"

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Every test starts with an empty rule table, seeds it with text rules, runs one step and compares
// what the table then holds. Company -1 is the default set; rules of other companies are mostly
// there to show which of them a step leaves alone. Step 42 goes furthest, since it first brings
// the old default set in and then applies to it the reworks that earlier steps made for the
// companies.
class ReglasImpresion : public PruebaPasos {
protected:
    void SetUp() override
    {
        PruebaPasos::SetUp();
        // Creating the table makes no sense once the base has skipped or failed, and that does not
        // stop this function by itself.
        if (IsSkipped() || HasFatalFailure())
            return;
        en_mic(QString::fromLatin1(kCreoReglas));
    }
};

}  // namespace

// One long run of step 42: the old rules named Predeterminado become company -1, and then each
// rework adds to or rebuilds its field. The result depends on the order of the reworks, because a
// later one also sees the pieces that an earlier one added.
TEST_P(ReglasImpresion, ElConjuntoPorDefectoAnteriorSeTraeYSeCompleta)
{
    en_mic(QStringLiteral("create table tr000017 (empresa varchar(50), pais integer, tipo varchar(10), nro_campo varchar(30), "
                          "orden integer, campo varchar(50), baja_linea integer, valor varchar(200), def varchar(1))"));
    // Nearly every row is the starting point of one rework. The second has a small initial and a
    // trailing blank and must still be recognised. RARO is no known kind, and ACME SA is not the
    // default set, so neither is carried over.
    const char* const anteriores[] = {
        "'Predeterminado', 0, 'LASTRE', '3', 0, 'VALOR FIJO', 0, 'TRANSITO', 'S'",
        "'predeterminado ', 0, 'MIC', '8', 1, 'LUG_DESTINO', 1, '', ''",
        "'Predeterminado', 0, 'MIC', '15', 0, 'SEMI', 0, '', ''",
        "'Predeterminado', 0, 'LINCRT', '9', 0, 'CRT_18', 1, '', ''",
        "'Predeterminado', 0, 'CRT', '17', 2, 'CRT_17', 0, '', ''",
        "'Predeterminado', 0, 'CRT', '8', 1, 'LUG_DESTINO', 1, '', ''",
        "'Predeterminado', 0, 'CRT', '18', 1, 'LUG_CARGA', 1, '', ''",
        "'Predeterminado', 0, 'CRT', '22', 0, 'FLETE', 0, '', ''",
        "'Predeterminado', 0, 'MICCRT', '30', 0, 'X', 0, '', ''",
        "'Predeterminado', 0, 'RARO', '1', 0, 'X', 0, '', ''",
        "'ACME SA', 858, 'MIC', '3', 0, 'X', 0, '', ''",
    };
    for (const char* f : anteriores)
        en_mic(QStringLiteral("insert into tr000017 values (%1)").arg(QLatin1String(f)));
    // A rule in waybill field 18, which the step rebuilds for the default set; company 2 must keep
    // it untouched.
    siembro_reglas(mic(), {QStringLiteral("2|858|2|18|1|X|1")});
    corro(42);
    // Field 17 shows the order of the reworks. CRT_17 at order 2 first gets the invoice at 99 and
    // its label at 98; then each of the three pieces gets a FACT_COM one place later, at 3, 100
    // and 99. So order 99 holds two FACT_COM rules, one with line break 0 and one with NULL. The
    // route lines follow the piece CRT_18, not a field number, and so appear in field 9.
    EXPECT_EQ(reglas(), reglas_de({
                            "2|858|2|18|1|X|1",
                            // field 3 and its transit mark
                            "-1|0|1|3|0|VALOR FIJO|0|TRANSITO|S|NULL|NULL|NULL|TRUE|transito",
                            "-1|0|1|3B|1|VALOR FIJO|NULL|TRANSITO|S|NULL|NULL|NULL|FALSE|transito",
                            // manifest field 8 gets the destination country
                            "-1|0|1|8|1|LUG_DESTINO|1||",
                            "-1|0|1|8|2|VALOR FIJO|NULL| - ",
                            "-1|0|1|8|3|PAIS_DESTINO",
                            // semi-trailer marks
                            "-1|0|1|15|0|SEMI|0||",
                            "-1|0|1|15A|1|VALOR FIJO|0|X|||||FALSE|TIPO_SEMI",
                            "-1|0|1|15B|1|VALOR FIJO|0|X|||||TRUE|TIPO_SEMI",
                            // route lines after CRT_18
                            "-1|0|2|9|0|CRT_18|1||",
                            "-1|0|2|9|1|ruta1|1|||||||",
                            "-1|0|2|9|2|ruta2|1|||||||",
                            "-1|0|2|9|3|ruta3|1|||||||",
                            // the invoice; then one more piece after each piece of field 17, the new ones included
                            "-1|0|2|17|2|CRT_17|0||",
                            "-1|0|2|17|99|FACT_COM|0|||||||",
                            "-1|0|2|17|98|VALOR FIJO|0|Factura Comercial: ||||||",
                            "-1|0|2|17|3|FACT_COM",
                            "-1|0|2|17|100|FACT_COM",
                            "-1|0|2|17|99|FACT_COM",
                            // waybill field 8 on one line
                            "-1|0|2|8|1|LUG_DESTINO|0||",
                            "-1|0|2|8|2|VALOR FIJO|0| - ",
                            "-1|0|2|8|3|PAIS_DESTINO|0",
                            // field 18 rebuilt, then the destination border: no piece 3
                            "-1|0|2|18|1|VALOR FIJO|0|DESDE",
                            "-1|0|2|18|2|LUG_CARGA|0|NULL|NULL|TR600098|NOMBRE|MIC",
                            "-1|0|2|18|4|VALOR FIJO|0|HASTA",
                            "-1|0|2|18|5|LUG_DESTINO|0|NULL|NULL|TR600098|NOMBRE|MIC",
                            "-1|0|2|18|6|PAIS_DESTINO|0|NULL|NULL|DUA00007|NOMBRE|DNA",
                            "-1|0|2|18|7|VALOR FIJO|0|CRUCE INTERNACIONAL",
                            "-1|0|2|18|8|FRONTERA|0",
                            "-1|0|2|18|9|VALOR FIJO|0| / ",
                            "-1|0|2|18|10|FRONTERA_DESTINO|0",
                            // field 22 rebuilt
                            "-1|0|2|22|1|VALOR FIJO|0|FLETE PAGADERO EN ",
                            "-1|0|2|22|2|ORIGEN|0|ORIGEN|NULL|NULL|NULL|NULL|TRUE|PAGORIGENLIM",
                            "-1|0|2|22|3|DESTINO|0|DESTINO|NULL|NULL|NULL|NULL|TRUE|PAGDESTINOLIM",
                            "-1|0|2|22|4|LUG_PAGAR_FLETE",
                            // a continuation-sheet rule
                            "-1|0|3|30|0|X|0||",
                        }));
}

// With no old table to read, step 42 still corrects a default set that is already there. Company 5
// has the same rule and must not get the transit mark.
TEST_P(ReglasImpresion, SinReglasAnterioresSoloSeCorrigeElConjuntoPorDefectoExistente)
{
    siembro_reglas(mic(), {QStringLiteral("-1|0|1|3|0|TRANSITO|0"), QStringLiteral("5|0|1|3|0|TRANSITO|0")});
    corro(42);
    // The added 3B rule is a fixed value whatever the piece of field 3 was. It takes over that
    // rule's value and def, here NULL and so expected as empty texts, and carries the opposite
    // condition, FALSE against TRUE.
    EXPECT_EQ(reglas(), reglas_de({"-1|0|1|3|0|TRANSITO|0|NULL|NULL|NULL|NULL|NULL|TRUE|transito",
                                   "-1|0|1|3B|1|VALOR FIJO|NULL|||NULL|NULL|NULL|FALSE|transito",
                                   "5|0|1|3|0|TRANSITO|0"}));
}

// The owner's role is added when company -1 has a rule of kind 1 for country 0 and has no field 10
// yet. Field 10 in another kind is enough to prevent it, and a default rule for country 858 does
// not count as the set.
TEST_P(ReglasImpresion, ElRolDelPropietarioSeAgregaSoloAUnConjuntoPorDefectoDeMic)
{
    struct Caso { const char* que; QStringList antes; QStringList agregadas; };
    const QString rol = QStringLiteral("-1|0|1|10|1|PROP_ROL|1");
    const Caso casos[] = {
        {"conjunto de MIC sin campo 10", {"-1|0|1|3|0|X|0"}, {rol}},
        {"campo 10 en otro tipo", {"-1|0|1|3|0|X|0", "-1|0|2|10|0|Y|0"}, {}},
        {"sin conjunto por defecto de MIC", {"-1|0|2|3|0|X|0", "-1|858|1|3|0|X|0", "4|0|1|3|0|X|0"}, {}},
        {"base nueva", {}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        siembro_reglas(mic(), c.antes);
        // Step 43 also renames LUG_DESTINO to ADU_DESTINO in waybill field 24. These two rules
        // check that in each case, the second one showing that other pieces of the field stay.
        siembro_reglas(mic(), {QStringLiteral("5|858|2|24|1|LUG_DESTINO|0"), QStringLiteral("5|858|2|24|2|LUG_CARGA|0")});
        corro(43);
        EXPECT_EQ(reglas(), reglas_de(QStringList(c.antes) + c.agregadas
                                      + QStringList{"5|858|2|24|1|ADU_DESTINO|0", "5|858|2|24|2|LUG_CARGA|0"}));
        // Only the rows go: the table was created in SetUp and serves all the cases.
        en_mic(QStringLiteral("delete from TR600017"));
    }
}

// Company 5 has field 40 in three kinds for the same country, and all three are replaced by one
// set of routes in kind 1. Company 6 has the field only in kind 2 and keeps it.
TEST_P(ReglasImpresion, ElCampo40QuedaConLasTresRutasDelMic)
{
    siembro_reglas(mic(), {"5|858|1|40|0|A|0", "5|858|2|40|0|B|0", "5|858|3|40|5|C|0", "5|0|1|41|0|D|0",
                           "6|0|2|40|0|E|0"});
    const QStringList esperadas = reglas_de({"5|858|1|40|1|ruta1|1", "5|858|1|40|2|ruta2|1", "5|858|1|40|3|ruta3|1",
                                             "5|0|1|41|0|D|0", "6|0|2|40|0|E|0"});
    corro(44);
    EXPECT_EQ(reglas(), esperadas);
    // At level 80 step 44 counts as already applied, so this is a run on demand. It must replace
    // the three routes with the same three and not double them.
    t->ult_act = 80;
    ASSERT_TRUE(t->ejecutarActualizacion(44, false));
    EXPECT_EQ(reglas(), esperadas);
}

// Two pieces in waybill field 15 still bring one set of 22, and an existing 15A rule stays beside
// the new ones. Company 7 has field 15 only in the manifest and gets nothing.
TEST_P(ReglasImpresion, ElCampo15DelCrtRecibeSusVeintidosPiezasSinBorrarNada)
{
    siembro_reglas(mic(), {"5|858|2|15|0|FLETE|1", "5|858|2|15|1|X|0", "5|858|2|15A|0|VIEJA|0", "7|0|1|15|0|SEMI|0"});
    corro(46);
    EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from TR600017 where empresa = 5 and pais = 858")), 3 + 22);
    EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from TR600017 where empresa = 7")), 1);
    // Samples of the new pieces: in a route of three, the place and the dash keep the line open
    // and the last piece ends it. VIEJA and the new LUG_CARGA share field 15A and order 0.
    EXPECT_EQ(reglas(QStringLiteral("empresa = 5 and nro_campo in ('15A', '15J', '15O')")),
              reglas_de({"5|858|2|15A|0|VIEJA|0", "5|858|2|15A|0|LUG_CARGA|0|", "5|858|2|15A|1|VALOR FIJO|0|-",
                         "5|858|2|15A|2|FRONTERA|1|", "5|858|2|15J|0|FRONTERA|0|", "5|858|2|15J|1|VALOR FIJO|0|-",
                         "5|858|2|15J|2|LUG_DESTINO|1|", "5|858|2|15O|0|VAL_TOT_OR|1|"}));
    // There are 18 subfields, A to R, for 22 pieces: 15A and 15J take three each, which leaves one
    // for each of the other 16.
    EXPECT_EQ(filas(mic(), QStringLiteral("select distinct nro_campo from TR600017 where empresa = 5 and nro_campo <> '15' "
                                          "order by nro_campo")).join(QLatin1Char(',')),
              QStringLiteral("15A,15B,15C,15D,15E,15F,15G,15H,15I,15J,15K,15L,15M,15N,15O,15P,15Q,15R"));
}

INSTANCIO_MOTORES(ReglasImpresion);
