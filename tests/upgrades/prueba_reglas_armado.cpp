// The upgrade steps that create and rework the field-assembly rules of the companies.

#include "printing/te_impresion.h"
#include "upgrades/base_pasos.h"
#include "upgrades/reglas_prueba.h"

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// The helpers build the tables of the previous version; a test then runs one step and compares the
// rule table before and after. Rules are written as text, one per line, with the values split by
// bars: company, country, kind, field, order, piece, line break, value, def, and then the
// reference, condition and format columns. Values left out at the end of a seeded rule read back
// as NULL, which is not the same as the empty text between two bars.
class PasosReglas : public PruebaPasos {
protected:
    // Code 3 goes in before code 2 under the same name, so taking the first row found would give
    // the wrong company; the lower code has to be chosen by its value. The table has no ciudad
    // column, which the steps are expected to add.
    void empresas()
    {
        en_mic(QStringLiteral("create table TR600110 (codigo integer, nombre varchar(240))"));
        en_mic(QStringLiteral("insert into TR600110 (codigo, nombre) values (1, 'TRANSPORTES SUR')"));
        en_mic(QStringLiteral("insert into TR600110 (codigo, nombre) values (3, 'ACME SA')"));
        en_mic(QStringLiteral("insert into TR600110 (codigo, nombre) values (2, 'ACME SA')"));
    }
    void reglas_anteriores(const QString& tabla)
    {
        // Here def takes five characters, more than the new table allows, so that a test can store
        // a text that fits the old column and not the new one.
        en_mic(QStringLiteral("create table %1 (empresa varchar(50), pais integer, tipo varchar(10), nro_campo varchar(30), "
                              "orden integer, campo varchar(50), baja_linea integer, valor varchar(200), def varchar(5))")
                   .arg(tabla));
        // The first four rows are to be copied and cover the name in other cases and with blanks,
        // four kind words and a NULL value and def. The last two must be left out: one names a
        // company that does not exist, the other a kind that is not known.
        const char* const filas[] = {
            "' transportes sur ', 858, 'CRT', '8', 1, 'LUG_CARGA', 1, '', 'S'",
            "'Acme SA', 0, 'LASTRE', '3', 0, 'VALOR FIJO', 0, 'X', ''",
            "'ACME SA', 32, 'MICCRT', '30', 2, 'CRT_30', 0, NULL, NULL",
            "'ACME SA', 32, 'lincrt', '11', 0, 'DESC', 1, '', ''",
            "'NADIE', 858, 'MIC', '1', 0, 'X', 0, '', ''",
            "'ACME SA', 858, 'OTRO', '1', 0, 'X', 0, '', ''",
        };
        for (const char* f : filas)
            en_mic(QStringLiteral("insert into %1 values (%2)").arg(tabla, QLatin1String(f)));
    }
};

}  // namespace

TEST_P(PasosReglas, LaPrimeraCargaCopiaLasReglasDeLasEmpresasQueExistenPorSuNombre)
{
    // Names as the previous version wrote them: any case, blanks around; the kind word in any
    // case. Rules of unknown companies or kinds are not copied; namesakes give the lower code.
    QStringList nombres = {QStringLiteral("tr000017"), QStringLiteral("TR000017")};
    // PostgreSQL folds unquoted names to lower case, so the first two spellings give the same
    // table there and only the quoted one keeps its capitals.
    if (es_postgres())
        nombres << QStringLiteral("\"TR000017\"");   // created quoted: the catalogue keeps the capitals
    for (const QString& nombre : nombres) {
        SCOPED_TRACE(nombre.toStdString());
        empresas();
        reglas_anteriores(nombre);
        corro(17);
        // The name ' transportes sur ' finds company 1, and both spellings of ACME SA find 2, not
        // 3. The kind words become numbers: LASTRE gives 1, CRT and lincrt give 2, MICCRT gives 3.
        // The NULL value and def of the MICCRT rule are expected as empty texts.
        EXPECT_EQ(reglas(), reglas_de({QStringLiteral("1|858|2|8|1|LUG_CARGA|1||S"), QStringLiteral("2|0|1|3|0|VALOR FIJO|0|X|"),
                                       QStringLiteral("2|32|3|30|2|CRT_30|0||"), QStringLiteral("2|32|2|11|0|DESC|1||")}));
        EXPECT_TRUE(existe_columna(mic(), QStringLiteral("TR600110"), QStringLiteral("ciudad")));
        // All three tables go, so that the next spelling starts from nothing; the old one is
        // dropped by the spelling that created it, quotes included.
        en_mic(QStringLiteral("drop table TR600017"));
        en_mic(QStringLiteral("drop table TR600110"));
        en_mic(QStringLiteral("drop table ") + nombre);
    }
}

// Having no old rule table is a normal start, not an error: the step still creates the new table
// and adds ciudad to the companies.
TEST_P(PasosReglas, SinReglasAnterioresLaTablaQuedaVacia)
{
    empresas();
    corro(17);
    // The condition matches no row, so this asks only whether the table can be read.
    EXPECT_TRUE(se_lee(mic(), QStringLiteral("select * from TR600017 where 1=0")));
    EXPECT_TRUE(reglas().isEmpty());
    EXPECT_TRUE(existe_columna(mic(), QStringLiteral("TR600110"), QStringLiteral("ciudad")));
}

// The def 'SI' has one character too many for the new column. The step must throw instead of
// cutting the text, and neither the new table nor a higher level may remain afterwards.
TEST_P(PasosReglas, UnTextoMasLargoQueSuColumnaDetieneElPasoSinDejarNada)
{
    empresas();
    reglas_anteriores(QStringLiteral("tr000017"));
    en_mic(QStringLiteral("insert into tr000017 values ('ACME SA', 1, 'MIC', '1', 0, 'X', 0, '', 'SI')"));
    fijo_nivel(16);
    // The level is set both in the database and in the object, so that step 17 is the next one due
    // for each of them.
    t->ult_act = 16;
    EXPECT_THROW(t->ejecutarActualizacion(17, true), ErrorBase);
    EXPECT_EQ(nivel(), 16);
    EXPECT_FALSE(se_lee(mic(), QStringLiteral("select * from TR600017")));
}

// The default rules, company -1, lend their reference columns to the rules of the companies. A
// rule matches by kind, field and piece; its company, country, order and line break do not count,
// and fixed-value pieces get nothing.
TEST_P(PasosReglas, LasReferenciasSeCopianDeLasReglasPorDefectoDeLaBaseDeAduana)
{
    en_dna(QString::fromLatin1(kCreoReglas));
    siembro_reglas(dna(), {QStringLiteral("-1|0|2|18|2|LUG_CARGA|0|||TR600098|NOMBRE|MIC|TEXTO_VALOR|x"),
                           QStringLiteral("-1|0|1|8|3|PAIS_DESTINO|0|||DUA00007|NOMBRE|DNA||"),
                           QStringLiteral("-1|0|2|18|1|VALOR FIJO|0|DESDE||OTRA|OTRA|OTRA||")});
    // Step 24 on a database without the rule table creates it (and loads it) first.
    empresas();
    corro(24);
    // Neither database holds old rules here, so the table that step 24 creates first has nothing
    // to load.
    EXPECT_TRUE(reglas().isEmpty());
    siembro_reglas(mic(), {QStringLiteral("1|858|2|18|2|LUG_CARGA|0"), QStringLiteral("5|0|2|18|7|LUG_CARGA|1"),
                           QStringLiteral("5|0|1|18|2|LUG_CARGA|0"), QStringLiteral("5|0|1|8|3|PAIS_DESTINO|0"),
                           QStringLiteral("5|0|2|18|1|VALOR FIJO|0|DESDE")});
    corro(24);
    // The LUG_CARGA default has order 2, yet it also reaches company 5's piece at order 7. The
    // same piece in kind 1 stays bare because its kind differs, and VALOR FIJO stays bare although
    // a default with the same kind, field and order has references.
    EXPECT_EQ(reglas(), reglas_de({QStringLiteral("1|858|2|18|2|LUG_CARGA|0|NULL|NULL|TR600098|NOMBRE|MIC|TEXTO_VALOR|x"),
                                   QStringLiteral("5|0|2|18|7|LUG_CARGA|1|NULL|NULL|TR600098|NOMBRE|MIC|TEXTO_VALOR|x"),
                                   QStringLiteral("5|0|1|18|2|LUG_CARGA|0"),
                                   QStringLiteral("5|0|1|8|3|PAIS_DESTINO|0|NULL|NULL|DUA00007|NOMBRE|DNA||"),
                                   QStringLiteral("5|0|2|18|1|VALOR FIJO|0|DESDE")}));
}

// The customs database has no rule table in this test, and step 24 must take that as nothing to
// copy. Step 17 also runs without a company table here.
TEST_P(PasosReglas, SinReglasPorDefectoLegiblesLaCopiaDeReferenciasNoCambiaNada)
{
    corro(17);
    siembro_reglas(mic(), {QStringLiteral("1|858|2|18|2|LUG_CARGA|0")});
    corro(24);
    EXPECT_EQ(reglas(), reglas_de({QStringLiteral("1|858|2|18|2|LUG_CARGA|0")}));
}

// Each case starts with a new rule table holding just its own rules, runs one step and compares
// the whole table, so a rule too many, a lost one or a changed neighbour fails the case.
TEST_P(PasosReglas, CadaPasoDeReglasDejaLasPiezasDeSuCampo)
{
    struct Caso {
        int paso;
        QStringList antes;
        QStringList despues;
    };
    const QString fijo = QStringLiteral("VALOR FIJO");
    // Most cases include a rule that must stay as it is, often the same field in another kind. New
    // pieces take their order from the one they follow: in step 26 CRT_18 at order 0 gets ruta1 to
    // ruta3 at 1 to 3, and in step 31 order 3 gives 4. The invoice of step 26 goes to 99 and its
    // label to 98 instead. In step 29 the two pieces add two rows each, and both pairs take orders
    // 2 and 3, whatever the order of the piece.
    const Caso casos[] = {
        // Route lines after every field holding CRT_18; the commercial invoice for CRT_17.
        {26,
         {"5|858|1|18|0|CRT_18|1", "7|0|2|17|0|CRT_17|0"},
         {"5|858|1|18|0|CRT_18|1", "5|858|1|18|1|ruta1|1|||||||", "5|858|1|18|2|ruta2|1|||||||",
          "5|858|1|18|3|ruta3|1|||||||", "7|0|2|17|0|CRT_17|0", "7|0|2|17|99|FACT_COM|0|||||||",
          "7|0|2|17|98|VALOR FIJO|0|Factura Comercial: ||||||"}},
        // The semi-trailer marks, once per company, country and kind however many pieces field 15 has.
        {27,
         {"5|858|1|15|0|SEMI|1", "5|858|1|15|1|X|0", "5|858|2|15|0|SEMI|1"},
         {"5|858|1|15|0|SEMI|1", "5|858|1|15|1|X|0", "5|858|2|15|0|SEMI|1",
          "5|858|1|15A|1|VALOR FIJO|0|X|||||FALSE|TIPO_SEMI", "5|858|1|15B|1|VALOR FIJO|0|X|||||TRUE|TIPO_SEMI"}},
        {28,
         {"5|858|1|3|0|TRANSITO|0", "5|858|2|3|0|TRANSITO|0"},
         {"5|858|1|3|0|TRANSITO|0|NULL|NULL|NULL|NULL|NULL|TRUE|transito", "5|858|2|3|0|TRANSITO|0"}},
        // Two pieces in manifest field 8: the dash and the country are added twice.
        {29,
         {"5|858|1|8|1|LUG_DESTINO|1", "5|858|1|8|4|X|0"},
         {"5|858|1|8|1|LUG_DESTINO|1", "5|858|1|8|4|X|0", "5|858|1|8|2|VALOR FIJO|NULL| - ",
          "5|858|1|8|2|VALOR FIJO|NULL| - ", "5|858|1|8|3|PAIS_DESTINO", "5|858|1|8|3|PAIS_DESTINO"}},
        {31,
         {"5|858|2|17|3|FACTURA|1", "5|858|1|17|3|FACTURA|1"},
         {"5|858|2|17|3|FACTURA|1", "5|858|1|17|3|FACTURA|1", "5|858|2|17|4|FACT_COM"}},
        // Waybill field 8 gets the country and no piece ends a line.
        {33,
         {"5|858|2|8|1|LUG_DESTINO|1"},
         {"5|858|2|8|1|LUG_DESTINO|0", "5|858|2|8|2|VALOR FIJO|0| - ", "5|858|2|8|3|PAIS_DESTINO|0"}},
        // Field 18 of five pieces ends with exactly the seven pieces, no piece 3.
        {34,
         {"5|858|2|18|1|A|1", "5|858|2|18|2|B|1", "5|858|2|18|3|C|1", "5|858|2|18|4|D|1", "5|858|2|18|5|E|1",
          "5|858|1|18|1|A|1"},
         {"5|858|1|18|1|A|1", "5|858|2|18|1|VALOR FIJO|0|DESDE", "5|858|2|18|2|LUG_CARGA|0|NULL|NULL|TR600098|NOMBRE|MIC",
          "5|858|2|18|4|VALOR FIJO|0|HASTA", "5|858|2|18|5|LUG_DESTINO|0|NULL|NULL|TR600098|NOMBRE|MIC",
          "5|858|2|18|6|PAIS_DESTINO|0|NULL|NULL|DUA00007|NOMBRE|DNA", "5|858|2|18|7|VALOR FIJO|0|CRUCE INTERNACIONAL",
          "5|858|2|18|8|FRONTERA|0"}},
        {35,
         {"7|0|2|22|1|FLETE|1", "7|0|2|22|2|X|1"},
         {"7|0|2|22|1|VALOR FIJO|0|FLETE PAGADERO EN ", "7|0|2|22|2|ORIGEN|0|ORIGEN|NULL|NULL|NULL|NULL|TRUE|PAGORIGENLIM",
          "7|0|2|22|3|DESTINO|0|DESTINO|NULL|NULL|NULL|NULL|TRUE|PAGDESTINOLIM", "7|0|2|22|4|LUG_PAGAR_FLETE"}},
        {39,
         {"5|858|2|18|8|FRONTERA|0", "5|858|2|17|8|FRONTERA|0"},
         {"5|858|2|18|8|FRONTERA|0", "5|858|2|17|8|FRONTERA|0", "5|858|2|18|9|VALOR FIJO|0| / ",
          "5|858|2|18|10|FRONTERA_DESTINO|0"}},
    };
    // The global template must point at this test's databases before step 26 runs, as that step
    // also changes template objects.
    gl_plantilla_impresion = std::make_unique<PlantillaImpresion>(dna(), mic());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.paso);
        en_mic(QString::fromLatin1(kCreoReglas));
        siembro_reglas(mic(), c.antes);
        corro(c.paso);
        EXPECT_EQ(reglas(), reglas_de(c.despues));
        // The next case creates the table again, which would fail if this one were still there.
        en_mic(QStringLiteral("drop table TR600017"));
    }
}

// Both objects share name and data field and differ in their dataset. Only the one on
// XMLCabezalMIC moves from CAMPO15-0 to CAMPO15-2; the waybill's keeps its field.
TEST_P(PasosReglas, ElPaso26CambiaElCampoDelObjeto15BDelMic)
{
    gl_plantilla_impresion = std::make_unique<PlantillaImpresion>(dna(), mic());
    // The rule table stays empty, so the step has template objects to change but no rules.
    en_mic(QString::fromLatin1(kCreoReglas));
    en_mic(QStringLiteral("insert into IMPTE002 (IDPlantilla, orden, nombre, datafield, datasetname) "
                          "values (4, 0, 'Memo15B', 'CAMPO15-0', 'XMLCabezalMIC')"));
    en_mic(QStringLiteral("insert into IMPTE002 (IDPlantilla, orden, nombre, datafield, datasetname) "
                          "values (4, 1, 'Memo15B', 'CAMPO15-0', 'XMLCabezalCRT')"));
    corro(26);
    // Sorted by orden, so the manifest's object comes first and the waybill's second.
    EXPECT_EQ(filas(mic(), QStringLiteral("select datafield from IMPTE002 order by orden")),
              (QStringList{QStringLiteral("CAMPO15-2"), QStringLiteral("CAMPO15-0")}));
}

INSTANCIO_MOTORES(PasosReglas);
