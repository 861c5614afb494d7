// Steps 50, 51, 52, 66, 68 and 77: picture tables of the templates, the copy legends, and the
// later columns of the template tables and of the reference print-field catalogue.

#include "printing/te_impresion.h"
#include "upgrades/base_pasos.h"

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Fixture for the template steps. The IMPTE tables that the tests drop or widen are already there
// when SetUp ends; the legend table and the reference catalogue are left for each test to create.
class PlantillasYLeyendas : public PruebaPasos {
protected:
    void SetUp() override
    {
        PruebaPasos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gl_plantilla_impresion = std::make_unique<PlantillaImpresion>(dna(), mic());
    }
    // The table name goes into the query as given, so a test can pass a quoted name. Ordering by
    // type and number makes the result comparable with kLeyendas.
    QStringList leyendas(const QString& tabla = QStringLiteral("Tr000036"))
    {
        return filas(mic(), QStringLiteral("select leytip, leynro, leydes from %1 order by leytip, leynro").arg(tabla));
    }
};

// Listed by type and number, the order in which leyendas returns them, with CRT 1 at position 0.
// The comparison is exact, so accents and spelling must match what step 51 writes, letter for
// letter.
const QStringList kLeyendas = {
    QStringLiteral("CRT|1|Primer original para el remitente. Unico válido para retirar las mercancías"),
    QStringLiteral("CRT|2|Segundo original para acompañar las mercancías. No válido para Aduana"),
    QStringLiteral("CRT|3|Tercer Original para el porteador"),
    QStringLiteral("MIC|1|1a Vía - Alf\u00e5denga de Partida / Original - Aduana de Partida"),
    QStringLiteral("MIC|2|2a Vía - Alf\u00e5denga de Saída / Duplicado - Aduana de Salida"),
    QStringLiteral("MIC|3|3a Via Alfadenga /Triplicado"),
    QStringLiteral("MIC|4|4a Vía - Alf\u00e5denga de Destino / Cuatriplicado - Aduana de Destino"),
    QStringLiteral("MIC|5|5a Vía - Transportador / Quintuplicado - Porteador"),
};

}  // namespace

TEST_P(PlantillasYLeyendas, UnaBaseNuevaRecibeLasOchoLeyendasTalCualSonEscritas)
{
    corro(51);
    EXPECT_EQ(leyendas(), kLeyendas);
}

// A legend counts as present by its type and number, whatever its text. The user's own CRT 1 is
// kept, the other seven are added, and MIC 6, which is not among the eight, stays.
TEST_P(PlantillasYLeyendas, SoloSeAgreganLasLeyendasQueFaltan)
{
    QStringList nombres = {QStringLiteral("Tr000036")};
    // PostgreSQL folds an unquoted name to lower case, so the quoted name is a different table and
    // the step has to find it too.
    if (es_postgres())
        nombres << QStringLiteral("\"Tr000036\"");   // created quoted by another tool
    for (const QString& tabla : nombres) {
        SCOPED_TRACE(tabla.toStdString());
        en_mic(QStringLiteral("create table %1 (leytip varchar(3), leynro integer, leydes varchar(85))").arg(tabla));
        en_mic(QStringLiteral("insert into %1 values ('CRT', 1, 'Original propio')").arg(tabla));
        en_mic(QStringLiteral("insert into %1 values ('MIC', 6, 'Sexta vía')").arg(tabla));
        corro(51);
        QStringList esperadas = kLeyendas;
        esperadas[0] = QStringLiteral("CRT|1|Original propio");
        // MIC 6 sorts after MIC 5, so it goes at the end, giving nine rows.
        esperadas << QStringLiteral("MIC|6|Sexta vía");
        EXPECT_EQ(leyendas(tabla), esperadas);
        // Run again on demand: nothing more.
        t->ult_act = 80;
        ASSERT_TRUE(t->ejecutarActualizacion(51, false));
        EXPECT_EQ(leyendas(tabla), esperadas);
        // Removes the table so that on the next pass only the other spelling exists.
        en_mic(QStringLiteral("drop table %1").arg(tabla));
    }
}

TEST_P(PlantillasYLeyendas, LasTablasDeImagenesYSusIndicesSeCreanCuandoFaltan)
{
    en_mic(QStringLiteral("drop table IMPTE009"));
    en_mic(QStringLiteral("drop table IMPTE010"));
    corro(50);
    corro(52);
    EXPECT_TRUE(existe_columna(mic(), QStringLiteral("IMPTE001"), QStringLiteral("Imagen")));
    en_mic(QStringLiteral("insert into IMPTE009 values (1, 0, 'A')"));
    // The same key with another text is refused only if the unique index exists, so the error
    // proves that the step created it.
    EXPECT_THROW(en_mic(QStringLiteral("insert into IMPTE009 values (1, 0, 'B')")), ErrorBD);
    // Here the key has three columns, one more than in IMPTE009.
    en_mic(QStringLiteral("insert into IMPTE010 values (1, 0, 0, 'A')"));
    EXPECT_THROW(en_mic(QStringLiteral("insert into IMPTE010 values (1, 0, 0, 'B')")), ErrorBD);
    // Again on existing tables: nothing changes and the steps complete.
    corro(50);
    corro(52);
    EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from IMPTE009")), 1);
}

// The table is made by hand with two rows for key 1, 0, so a unique index cannot be built. The
// step must still finish, keep both rows and add the Imagen column.
TEST_P(PlantillasYLeyendas, FilasRepetidasImpidenElIndiceUnicoSinDetenerElPaso)
{
    en_mic(QStringLiteral("drop table IMPTE009"));
    en_mic(QStringLiteral("create table IMPTE009 (IDPlantilla integer not null, orden integer not null, Linea varchar(200))"));
    en_mic(QStringLiteral("insert into IMPTE009 values (1, 0, 'A')"));
    en_mic(QStringLiteral("insert into IMPTE009 values (1, 0, 'B')"));
    corro(50);
    EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from IMPTE009")), 2);
    EXPECT_TRUE(existe_columna(mic(), QStringLiteral("IMPTE001"), QStringLiteral("Imagen")));
}

TEST_P(PlantillasYLeyendas, ElCatalogoDeCamposMarcaLosDeVariasLineasSoloAlRecibirLaColumna)
{
    corro(66);   // without the catalogue: nothing to do
    en_dna(QStringLiteral("create table IMPTE008 (codigo_campo varchar(30), documento integer, nombre_campo varchar(50))"));
    // Field 11 appears under documents 1 and 2 to show that the mark depends on both columns: only
    // 11 of document 2 gets 1.
    for (const char* f : {"'11', 2, 'CAMPO11-0'", "'11', 1, 'CAMPO11-0'", "'12', 2, 'CAMPO12-0'"})
        en_dna(QStringLiteral("insert into IMPTE008 values (%1)").arg(QLatin1String(f)));
    corro(66);
    const QString marcas =
        QStringLiteral("select codigo_campo, documento, tieneVariasLineas from IMPTE008 order by codigo_campo, documento");
    const QStringList esperadas = {QStringLiteral("11|1|0"), QStringLiteral("11|2|1"), QStringLiteral("12|2|0")};
    EXPECT_EQ(filas(dna(), marcas), esperadas);
    // The step never writes a 5, so if it marked the fields again on the next run this value would
    // be lost.
    en_dna(QStringLiteral("update IMPTE008 set tieneVariasLineas = 5 where codigo_campo = '12'"));
    corro(66);
    EXPECT_EQ(filas(dna(), marcas), (QStringList{QStringLiteral("11|1|0"), QStringLiteral("11|2|1"), QStringLiteral("12|2|5")}));
}

TEST_P(PlantillasYLeyendas, ElTipoDeLaAsignacionAdmiteDoscientosCuarentaCaracteres)
{
    const QString largo = QString(240, QLatin1Char('T'));
    const QString insercion =
        QStringLiteral("insert into IMPTE006 (CodigoPlantilla, Empresa, Pais, tipo) values (1, 1, 1, '%1')").arg(largo);
    // Before step 77 the column is too short for 240 characters. As above, only PostgreSQL is
    // asked to refuse it.
    if (es_postgres()) {
        EXPECT_FALSE(intento(mic(), [&] { en_mic(insercion); }));
    }
    corro(77);
    // The same statement must now succeed on every engine.
    EXPECT_TRUE(intento(mic(), [&] { en_mic(insercion); }));
    corro(68);
    EXPECT_TRUE(existe_columna(mic(), QStringLiteral("IMPTE002"), QStringLiteral("FontSize")));
}

INSTANCIO_MOTORES(PlantillasYLeyendas);
