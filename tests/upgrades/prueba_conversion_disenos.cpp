// Step 25: the previous version's page layouts become print templates, and manifest field 3B
// gets its transit mark.

#include "printing/te_impresion.h"
#include "upgrades/base_pasos.h"
#include "upgrades/reglas_prueba.h"

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Fixture for step 25. SetUp leaves a template object on both databases and one company, code 2; a
// test then adds old layouts with disenos_anteriores, pagina and campo, runs the step through
// corro and reads the result in the IMPTE tables.
class ConversionDisenos : public PruebaPasos {
protected:
    void SetUp() override
    {
        PruebaPasos::SetUp();
        // A return inside the base SetUp does not leave this one. Without this check a skipped or
        // failed setup would go on to use databases that may not be open.
        if (IsSkipped() || HasFatalFailure())
            return;
        gl_plantilla_impresion = std::make_unique<PlantillaImpresion>(dna(), mic());
        en_mic(QStringLiteral("create table TR600110 (codigo integer, nombre varchar(240))"));
        en_mic(QStringLiteral("insert into TR600110 (codigo, nombre) values (2, 'ACME SA')"));
    }
    // Must run before pagina and campo, which insert into these two tables. The first two tests
    // leave it out on purpose, to cover a database that never had the old layouts.
    void disenos_anteriores()
    {
        // One arg call replaces every %1 in the statement, so all the measure columns get this
        // type.
        const QString d = QStringLiteral("double precision");
        en_mic(QStringLiteral("create table TR000024 (empresa varchar(25) not null, pais integer not null, tipo varchar(10) "
                              "not null, tamano varchar(25), ancho %1, alto %1, mizquierdo %1, mderecho %1, msuperior %1, "
                              "minferior %1, orientacion integer, def varchar(1))").arg(d));
        en_mic(QStringLiteral("create table TR000021 (empresa varchar(25), tipo varchar(10), campo varchar(5), pais integer, "
                              "x %1, y %1, ancho %1, alto %1, fuente varchar(20), tamano integer, color varchar(20), "
                              "alineacion varchar(15), estilo varchar(4), sacardato varchar(1), numero integer, "
                              "descripcion varchar(100), searma integer, habilitado integer, def varchar(1), "
                              "wordwrap integer)").arg(d));
    }
    // The right margin 6, bottom margin 7 and the 210 by 297 page are fixed, and only the left and
    // top margins vary. Orientation and def stay null.
    void pagina(const QString& empresa, int pais, const QString& tipo, double mizq = 10, double msup = 10)
    {
        en_mic(QStringLiteral("insert into TR000024 (empresa, pais, tipo, ancho, alto, mizquierdo, mderecho, msuperior, minferior) "
                              "values ('%1', %2, '%3', 210, 297, %4, 6, %5, 7)")
                   .arg(empresa).arg(pais).arg(tipo).arg(mizq).arg(msup));
    }
    // Position and size are the same for every field, so the expected coordinates can be worked
    // out once. Font size, colour, alignment and style stay null, which makes the step supply its
    // own values for them.
    void campo(const QString& empresa, int pais, const QString& tipo, const QString& campo, int numero)
    {
        en_mic(QStringLiteral("insert into TR000021 (empresa, tipo, campo, pais, x, y, ancho, alto, fuente, numero) "
                              "values ('%1', '%2', '%3', %4, 10, 20, 30, 4, 'Courier New', %5)")
                   .arg(empresa, tipo, campo).arg(pais).arg(numero));
    }
    // The name has to be spelled company-type-country with the company exactly as pagina stored
    // it, for example "acme sa -MIC-858" with its blank before the dash.
    int codigo_de(const QString& nombre)
    {
        return entero(mic(), QStringLiteral("select codigo from IMPTE001 where nombre = '%1'").arg(nombre));
    }
};

}  // namespace

// With no old layouts the step still does its other work: it creates both layout tables empty,
// makes no template and adds two 3B rules for 2|858|1. The seeded 2|858|2 row gets none.
TEST_P(ConversionDisenos, SinDisenosAnterioresSoloSeAgregaLaMarcaDeTransito)
{
    en_mic(QString::fromLatin1(kCreoReglas));
    siembro_reglas(mic(), {QStringLiteral("2|858|1|3|0|VALOR FIJO|0|TRANSITO|S"), QStringLiteral("2|858|1|3|1|X|0||"),
                           QStringLiteral("2|858|2|3|0|X|0")});
    corro(25);
    // The condition 1=0 returns no rows, so this checks only that the table can be read. No test
    // code created it here; the step did.
    EXPECT_TRUE(se_lee(mic(), QStringLiteral("select * from TR000024 where 1=0")));
    EXPECT_TRUE(se_lee(mic(), QStringLiteral("select * from TR000021 where 1=0")));
    EXPECT_TRUE(existe_columna(mic(), QStringLiteral("IMPTE006"), QStringLiteral("solodatos")));
    EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from IMPTE001")), 0);
    EXPECT_EQ(reglas(QStringLiteral("nro_campo = '3B'")),
              reglas_de({QStringLiteral("2|858|1|3B|1|VALOR FIJO|NULL|TRANSITO|S|NULL|NULL|NULL|FALSE|transito"),
                         QStringLiteral("2|858|1|3B|1|VALOR FIJO|NULL|||NULL|NULL|NULL|FALSE|transito")}));
}

// Here kCreoReglas is not run, so TR600017 can come only from the step. The new table stays empty,
// which means no 3B rows are added either.
TEST_P(ConversionDisenos, SinTablaDeReglasLaCreaYCarga)
{
    corro(25);
    EXPECT_TRUE(se_lee(mic(), QStringLiteral("select * from TR600017 where 1=0")));
    EXPECT_TRUE(reglas().isEmpty());
}

TEST_P(ConversionDisenos, CadaCampoAnteriorEsUnTextoLigadoASuCampoDeImpresion)
{
    // linea is the text expected in IMPTE003 and dato the DataField expected in IMPTE002 for the
    // same object.
    struct Caso { const char* tipo; const char* campo; int numero; const char* linea; const char* dato; };
    // The type picks the data set, and an unknown type such as OTRO leaves it blank before the
    // dot. The type also changes the field name: 3A gives CAMPO3-1 on a MIC but CAMPO3-0 on a
    // MICCRT, and 15B gives CAMPO15-0 on a MIC but CAMPO15-0B on a MICCRT. Line and DataField name
    // the same field except for MICCRT 40, where only the DataField ends in B.
    const Caso casos[] = {
        {"MIC", "3A", 1, "[XMLCabezalMIC. CAMPO3-1 ]", "CAMPO3-1"},
        {"MIC", "15B", 2, "[XMLCabezalMIC. CAMPO15-0 ]", "CAMPO15-0"},
        {"MIC", "Pie", 3, "[XMLCabezalMIC. Pie ]", "Pie"},
        {"MIC", "40", 40, "[XMLCabezalMIC. CAMPO40-0 ]", "CAMPO40-0"},
        {"CRT", "7C", 1, "[XMLCabezalCRT. CAMPO7-C ]", "CAMPO7-C"},
        {"CRT", "12", 2, "[XMLCabezalCRT. CAMPO12-0 ]", "CAMPO12-0"},
        {"MICCRT", "3A", 1, "[XMLMicCrt. CAMPO3-0 ]", "CAMPO3-0"},
        {"MICCRT", "15B", 2, "[XMLMicCrt. CAMPO15-0B ]", "CAMPO15-0B"},
        {"MICCRT", "38", 38, "[XMLMicCrt. CAMPO38-0 ]", "CAMPO38-0"},
        {"MICCRT", "40", 40, "[XMLMicCrt. CAMPO40-0 ]", "CAMPO40-0B"},
        {"OTRO", "5", 1, "[. CAMPO5-0 ]", "CAMPO5-0"},
    };
    disenos_anteriores();
    for (const char* tipo : {"MIC", "CRT", "MICCRT", "OTRO"})
        pagina(QStringLiteral("acme sa "), 858, QLatin1String(tipo));
    for (const Caso& c : casos)
        campo(QStringLiteral("acme sa "), 858, QLatin1String(c.tipo), QLatin1String(c.campo), c.numero);
    corro(25);
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.campo);
        const int codigo = codigo_de(QStringLiteral("acme sa -%1-858").arg(QLatin1String(c.tipo)));
        // A code above 0 is expected because these are not Predeterminado layouts. Without a
        // template the queries below would have nothing to look up, so the test stops here.
        ASSERT_GT(codigo, 0);
        const QString objeto = QStringLiteral(" from IMPTE002 where IDPlantilla = %1 and nombre = 'Memo%2'")
                                   .arg(codigo)
                                   .arg(QLatin1String(c.campo));
        EXPECT_EQ(filas(mic(), QStringLiteral("select DataField") + objeto), QStringList{QLatin1String(c.dato)});
        // The order number ties an object to its text line, so it is read from the object and not
        // assumed.
        const int orden = entero(mic(), QStringLiteral("select orden") + objeto);
        EXPECT_EQ(filas(mic(), QStringLiteral("select texto from IMPTE003 where IDPlantilla = %1 and orden = %2")
                                   .arg(codigo)
                                   .arg(orden)),
                  QStringList{QLatin1String(c.linea)});
    }
    // Every object is a text of the layout's data set, placed and sized in screen units; the
    // company is found by its name whatever its case and blanks.
    const int mic_codigo = codigo_de(QStringLiteral("acme sa -MIC-858"));
    // Measures are multiplied by 3.779: y 20 gives CTop 75.58, x 10 gives CLeft 37.79, width 30
    // gives 113.37, and height 4 gives 15.116, read back as 15.12. CTop comes first in the list.
    // The null size, style and alignment become FontHeight -11, FontStyle 0 and haBlock.
    EXPECT_EQ(filas(mic(), QStringLiteral("select TipoCampo, CTop, CLeft, Width, Height, Diagonal, FontCharset, FontColor, "
                                          "FontHeight, FontName, FontStyle, ParentFont, HAlign, DataSetName "
                                          "from IMPTE002 where IDPlantilla = %1 and nombre = 'Memo3A'")
                                  .arg(mic_codigo)),
              QStringList{QStringLiteral("TfrxMemoView|75.58|37.79|113.37|15.12|0|1|0|-11|Courier New|0|0|haBlock|XMLCabezalMIC")});
    EXPECT_EQ(filas(mic(), QStringLiteral("select Empresa, Pais, tipo from IMPTE006 where CodigoPlantilla = %1").arg(mic_codigo)),
              QStringList{QStringLiteral("2|858|MIC")});
}

// Left and top lose 5 and stop at 0 before any further change by type, and that order matters: a
// CRT left margin of 3 gives 2, where 3 - 5 + 2 without the stop would end at 0. A MICCRT loses 12
// on the left and 13 at the top in total, so 20 and 20 give 8 and 7.
TEST_P(ConversionDisenos, LosMargenesSeAjustanPorTipo)
{
    struct Caso { const char* tipo; double izquierdo, superior; const char* esperado; };
    const Caso casos[] = {
        {"CRT", 3, 8, "2.00|0.00"},      // 3 - 5 raised to 0, then + 2; 8 - 5 = 3, then - 5 raised to 0
        {"CRT", 10, 20, "7.00|10.00"},
        {"MICCRT", 20, 20, "8.00|7.00"},
        {"MICCRT", 3, 3, "0.00|0.00"},
        {"MIC", 3, 8, "0.00|3.00"},
    };
    disenos_anteriores();
    // A different country for each case keeps the template names apart, since company and type
    // repeat.
    int pais = 1;
    for (const Caso& c : casos)
        pagina(QStringLiteral("ACME SA"), pais++, QLatin1String(c.tipo), c.izquierdo, c.superior);
    corro(25);
    // Starts again at 1 so that this loop builds the same names in the same order as the inserts.
    pais = 1;
    for (const Caso& c : casos) {
        const QString nombre = QStringLiteral("ACME SA-%1-%2").arg(QLatin1String(c.tipo)).arg(pais++);
        SCOPED_TRACE(nombre.toStdString());
        // Right and bottom margins and the width pass unchanged, while the height grows by 4.5,
        // from 297 to 301.50.
        EXPECT_EQ(filas(mic(), QStringLiteral("select MargenIZQ, MargenARR, MargenDER, MargenABA, Ancho, Alto, TamanoPapel "
                                              "from IMPTE001 where nombre = '%1'").arg(nombre)),
                  QStringList{QLatin1String(c.esperado) + QStringLiteral("|6.00|7.00|210.00|301.50|256")});
    }
}

// The default layouts get fixed codes by type: MIC -1, CRT -2, MICCRT -3. Each code can belong to
// one template only, so two CRT defaults compete for -2.
TEST_P(ConversionDisenos, LasPredeterminadasTomanElCodigoDeSuTipoCuandoEstaLibre)
{
    disenos_anteriores();
    pagina(QStringLiteral("Predeterminado"), 32, QStringLiteral("CRT"));
    pagina(QStringLiteral("Predeterminado"), 858, QStringLiteral("CRT"));
    pagina(QStringLiteral("Predeterminado"), 0, QStringLiteral("MIC"));
    pagina(QStringLiteral("Predeterminado"), 0, QStringLiteral("MICCRT"));
    // Two fields for country 32 and one for 858 let the counts below show which template the moved
    // objects belong to.
    for (const char* c : {"12", "3A"})
        campo(QStringLiteral("Predeterminado"), 32, QStringLiteral("CRT"), QLatin1String(c), 1);
    campo(QStringLiteral("Predeterminado"), 858, QStringLiteral("CRT"), QStringLiteral("4"), 1);
    corro(25);
    // The first CRT layout (country 32) takes -2; the second keeps the code it was saved with.
    EXPECT_EQ(codigo_de(QStringLiteral("Predeterminado-CRT-32")), -2);
    EXPECT_EQ(codigo_de(QStringLiteral("Predeterminado-MIC-0")), -1);
    EXPECT_EQ(codigo_de(QStringLiteral("Predeterminado-MICCRT-0")), -3);
    const int otra = codigo_de(QStringLiteral("Predeterminado-CRT-858"));
    EXPECT_GT(otra, 0);
    // Header, objects, text lines and assignment moved together.
    EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from IMPTE002 where IDPlantilla = -2")), 2);
    EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from IMPTE003 where IDPlantilla = -2")), 2);
    EXPECT_EQ(filas(mic(), QStringLiteral("select Empresa, Pais, tipo from IMPTE006 where CodigoPlantilla = -2")),
              QStringList{QStringLiteral("0|32|CRT")});
    EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from IMPTE002 where IDPlantilla = %1").arg(otra)), 1);
    EXPECT_EQ(filas(mic(), QStringLiteral("select Empresa, Pais, tipo from IMPTE006 where CodigoPlantilla = %1").arg(otra)),
              QStringList{QStringLiteral("0|858|CRT")});
    // No row of any table is left under a code that no template has.
    const QString codigos = QStringLiteral("(-1, -2, -3, %1)").arg(otra);
    EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from IMPTE001")), 4);
    // Each entry carries its own key column because IMPTE006 calls it CodigoPlantilla. A row left
    // under the code a template had before it moved would be counted here.
    for (const char* tabla : {"IMPTE002 where IDPlantilla", "IMPTE003 where IDPlantilla", "IMPTE006 where CodigoPlantilla"})
        EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from %1 not in %2").arg(QLatin1String(tabla), codigos)), 0)
            << tabla;
    // Resolution finds them as the built-in templates.
    PlantillaImpresion x(dna(), mic());
    // No assignment in this test names 44, and the load ends at -2, the country 32 template,
    // although another CRT default exists for 858. A new object is used so that nothing loaded
    // earlier can affect the result.
    ASSERT_TRUE(x.Cargo_X_Pais_Empresa(858, 44, 2));
    EXPECT_EQ(x.doyID(), -2);
    EXPECT_EQ(x.Nombre, QStringLiteral("Predeterminado-CRT-32"));
}

TEST_P(ConversionDisenos, CorridoOtraVezNoRepiteLasPlantillas)
{
    disenos_anteriores();
    pagina(QStringLiteral("ACME SA"), 858, QStringLiteral("MIC"));
    pagina(QStringLiteral("Predeterminado"), 0, QStringLiteral("CRT"));
    campo(QStringLiteral("ACME SA"), 858, QStringLiteral("MIC"), QStringLiteral("1"), 1);
    corro(25);
    const QString plantillas = QStringLiteral("select codigo, nombre from IMPTE001 order by codigo");
    const QStringList antes = filas(mic(), plantillas);
    // Two layouts give two templates. Checking the size first keeps the later comparison from
    // passing on two empty lists.
    ASSERT_EQ(antes.size(), 2);
    // The step is called directly with ult_act above 25, as on a database that is already past it.
    // Below, nivel() must still read 25 and not this 80.
    t->ult_act = 80;
    ASSERT_TRUE(t->ejecutarActualizacion(25, false));
    EXPECT_EQ(filas(mic(), plantillas), antes);
    EXPECT_EQ(nivel(), 25);
}

// Parameterised tests run only once instantiated, so without this line none of the tests above
// would run on any engine.
INSTANCIO_MOTORES(ConversionDisenos);
