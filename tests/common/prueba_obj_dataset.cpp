/*
 * Loads database tables into memory datasets and checks the lookups made on them: code from name,
 * name from code, one column from another, and the filling of combos. The fixture creates a small
 * country table, and cargo turns a table into a dataset through the shared query object. That
 * dataset is then passed to the methods of TVtxDataSet, which search it or copy its rows to a
 * list. Loading comes first, since the lookups receive the dataset and not the table name, and a
 * failed load must still give a dataset they can take.
 */
#include "base/lista_items.h"
#include "database/obj_dataset.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "support/bases_prueba.h"

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

class PruebaTablaEnMemoria : public PruebaBD {
protected:
    void SetUp() override
    {
        PruebaBD::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so
        // without this check the lines below would go on to use db().
        if (IsSkipped() || HasFatalFailure())
            return;
        cons = std::make_unique<TVtxQuery>(db());
        db().ejecuto(QStringLiteral("create table PAISES_T (codigo integer, nombre varchar(60), tipo integer, prefijo varchar(5))"));
        // The rows are picked for their edges: a name with a hyphen, an empty prefijo, and two
        // rows with tipo 0 for the filter test.
        for (const char* fila : {"(7, 'URUGUAY', 1, 'UY')", "(32, 'ARGENTINA', 0, 'AR')", "(76, 'BRASIL', 5, '')",
                                 "(624, 'GUINEA-BISSAU', 0, 'GW')"})
            db().ejecuto(QStringLiteral("insert into PAISES_T values ") + QLatin1String(fila));
    }

    // Takes the order last because few tests give one, while CreateDataSet wants it before cod and
    // largo.
    std::unique_ptr<TVtxClientDataset> cargo(const QString& tabla, bool cod = false, int largo = 0,
                                             const QString& orden = QString())
    {
        return ds.CreateDataSet(tabla, *cons, orden, cod, largo);
    }

    TVtxDataSet ds;
    // A pointer because it is built from db(), once the base SetUp has run.
    std::unique_ptr<TVtxQuery> cons;
};

TEST_P(PruebaTablaEnMemoria, NombresConCodigoRellenado)
{
    // Codes shown and padded to 3 digits: 7 becomes "007", while 624 already fills the width.
    auto data = cargo(QStringLiteral("PAISES_T"), true, 3);
    ASSERT_TRUE(data->activa);
    EXPECT_EQ(ds.doy_nombre(7, *data), "007 - URUGUAY");
    EXPECT_EQ(ds.doy_nombre(624, *data), "624 - GUINEA-BISSAU");

    struct Caso { const char* nombre; int codigo; };
    const Caso casos[] = {
        {"007 - URUGUAY", 7},
        {"URUGUAY", 7},
        {"999 - URUGUAY", 7},           // only the part after the first "-" counts
        {"GUINEA-BISSAU", 0},           // loses "GUINEA-" and is not found
        {"624 - GUINEA-BISSAU", 624},
        {"uruguay", 0},                 // names compare with case
        {"PARAGUAY", 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ds.doy_codigo(c.nombre, *data), c.codigo) << c.nombre;
}

TEST_P(PruebaTablaEnMemoria, BusquedasSinCodigoEnElNombre)
{
    auto data = cargo(QStringLiteral("PAISES_T"));
    // Loaded without codes in the names, the text is not cut at its hyphen, so the name that gave
    // 0 with codes shown is found here.
    EXPECT_EQ(ds.doy_codigo(QStringLiteral("GUINEA-BISSAU"), *data), 624);
    EXPECT_EQ(ds.doy_codigo_String(QStringLiteral("BRASIL"), *data), "76");
    // A name not found gives an empty text here, where doy_codigo gives 0.
    EXPECT_EQ(ds.doy_codigo_String(QStringLiteral("CHILE"), *data), "");
    EXPECT_EQ(ds.doy_nombre(76, *data), "BRASIL");
    EXPECT_EQ(ds.doy_nombre(QStringLiteral("32"), *data), "ARGENTINA");
    EXPECT_EQ(ds.doy_nombre(999, *data), "");
    EXPECT_EQ(ds.doy_nombre(0, *data), "");
    // The arguments are the column searched, the column wanted and the value sought: codigo 7
    // leads to prefijo "UY".
    EXPECT_EQ(ds.Doy_Valor_Str(QStringLiteral("codigo"), QStringLiteral("prefijo"), 7, *data), "UY");
    EXPECT_EQ(ds.Doy_Valor_Int(QStringLiteral("nombre"), QStringLiteral("codigo"), QStringLiteral("BRASIL"), *data), 76);
}

TEST_P(PruebaTablaEnMemoria, ComboDeNombresLlevaLosCodigosEnteros)
{
    // Integer codes come back as different integer types depending on the driver and the
    // declared type; every one of them fills the combo.
    db().ejecuto(QStringLiteral("create table GRANDES_T (codigo bigint, nombre varchar(20))"));
    db().ejecuto(QStringLiteral("insert into GRANDES_T values (3, 'TRES')"));
    db().ejecuto(QStringLiteral("insert into GRANDES_T values (1, 'UNO')"));
    db().ejecuto(QStringLiteral("create table CHICOS_T (codigo smallint, nombre varchar(20))"));
    db().ejecuto(QStringLiteral("insert into CHICOS_T values (2, 'DOS')"));
    db().ejecuto(QStringLiteral("insert into CHICOS_T values (1, 'UNO')"));

    ListaEnMemoria combo;
    auto paises = cargo(QStringLiteral("PAISES_T"));
    ds.cargo_combo_nombre(combo, *paises);
    EXPECT_EQ(combo.textos(), (QStringList{"ARGENTINA", "BRASIL", "GUINEA-BISSAU", "URUGUAY"}));
    // Codes travel with their names: URUGUAY was inserted first but sorts last, and its 7 goes
    // with it.
    EXPECT_EQ(combo.codigos(), (std::vector<int>{32, 76, 624, 7}));
    // With several rows nothing is preselected.
    EXPECT_EQ(combo.seleccionado, -1);

    auto grandes = cargo(QStringLiteral("GRANDES_T"));
    // The same combo is filled again, so the four countries must be gone and not followed by the
    // new rows.
    ds.cargo_combo_nombre(combo, *grandes);
    EXPECT_EQ(combo.textos(), (QStringList{"TRES", "UNO"}));
    EXPECT_EQ(combo.codigos(), (std::vector<int>{3, 1}));

    auto chicos = cargo(QStringLiteral("CHICOS_T"));
    ds.cargo_combo_nombre(combo, *chicos);
    EXPECT_EQ(combo.codigos(), (std::vector<int>{2, 1}));
}

TEST_P(PruebaTablaEnMemoria, ComboDeUnaFilaQuedaSeleccionado)
{
    db().ejecuto(QStringLiteral("create table UNA_T (codigo integer, nombre varchar(20))"));
    db().ejecuto(QStringLiteral("insert into UNA_T values (5, 'CINCO')"));
    ListaEnMemoria combo;
    // An entry from before, which the load must remove for the count to be 1.
    combo.agrego(QStringLiteral("viejo"), 1);
    auto data = cargo(QStringLiteral("UNA_T"));
    ds.cargo_combo_nombre(combo, *data);
    ASSERT_EQ(combo.cantidad(), 1);
    EXPECT_EQ(combo.items[0].texto(), "CINCO");
    // A single row leaves nothing to choose, so it is selected at once.
    EXPECT_EQ(combo.seleccionado, 0);
}

TEST_P(PruebaTablaEnMemoria, CodigosDeTexto)
{
    db().ejecuto(QStringLiteral("create table TAMANO_T (codigo varchar(4), nombre varchar(30))"));
    db().ejecuto(QStringLiteral("insert into TAMANO_T values ('45G1', 'CUARENTA PIES')"));
    db().ejecuto(QStringLiteral("insert into TAMANO_T values ('22G1', 'VEINTE PIES')"));
    auto data = cargo(QStringLiteral("TAMANO_T"));

    ListaEnMemoria nombres;
    ds.cargo_combo_nombre(nombres, *data);
    ASSERT_EQ(nombres.cantidad(), 2);
    EXPECT_EQ(nombres.items[0].texto(), "CUARENTA PIES");
    // A text code is kept in clave, next to the visible name.
    EXPECT_EQ(nombres.items[0].clave, "45G1");
    EXPECT_EQ(nombres.items[1].clave, "22G1");

    ListaEnMemoria codigos;
    ds.cargo_combo_codigo(codigos, *data);
    // Here the codes are the visible texts, in code order: 22G1 comes first, though by name
    // CUARENTA PIES put 45G1 ahead.
    EXPECT_EQ(codigos.textos(), (QStringList{"22G1", "45G1"}));

    EXPECT_EQ(ds.doy_codigo_String(QStringLiteral("VEINTE PIES"), *data), "22G1");
    EXPECT_EQ(ds.doy_codigo(QStringLiteral("VEINTE PIES"), *data), 0);   // not a whole number
    EXPECT_EQ(ds.doy_nombre(QStringLiteral("45G1"), *data), "CUARENTA PIES");

    // Integer codes are not codes for the combo of codes.
    ListaEnMemoria ninguno;
    // The temporary dataset lives until the end of this statement, long enough for the fill.
    ds.cargo_combo_codigo(ninguno, *cargo(QStringLiteral("PAISES_T")));
    EXPECT_EQ(ninguno.cantidad(), 0);
}

TEST_P(PruebaTablaEnMemoria, ValorDeOtraColumnaSaltaLosCeros)
{
    db().ejecuto(QStringLiteral("create table VALORES_T (codigo integer, grupo integer, valor integer, texto varchar(10), nombre varchar(10))"));
    db().ejecuto(QStringLiteral("insert into VALORES_T values (1, 10, 0, '', 'A')"));
    db().ejecuto(QStringLiteral("insert into VALORES_T values (2, 10, 5, 'cinco', 'B')"));
    db().ejecuto(QStringLiteral("insert into VALORES_T values (3, 10, 8, 'ocho', 'C')"));
    // Ordered by codigo because three rows share grupo 10 and the answer depends on which comes
    // first.
    auto data = cargo(QStringLiteral("VALORES_T"), false, 0, QStringLiteral("codigo"));
    // Row 1 matches but holds 0, so the search goes on to row 2 and returns 5; the 8 of row 3 is
    // not reached. The text lookup passes over the empty text in the same way and gives "cinco".
    EXPECT_EQ(ds.Doy_Valor_Int(QStringLiteral("grupo"), QStringLiteral("valor"), 10, *data), 5);
    EXPECT_EQ(ds.Doy_Valor_Str(QStringLiteral("grupo"), QStringLiteral("texto"), 10, *data), "cinco");
    EXPECT_EQ(ds.Doy_Valor_Int(QStringLiteral("grupo"), QStringLiteral("valor"), 11, *data), 0);
    // The only match holds 0, so the result equals that of no match or of an unknown column:
    // callers cannot tell these apart by the value.
    EXPECT_EQ(ds.Doy_Valor_Int(QStringLiteral("nombre"), QStringLiteral("valor"), QStringLiteral("A"), *data), 0);
    EXPECT_EQ(ds.Doy_Valor_Int(QStringLiteral("grupo"), QStringLiteral("noexiste"), 10, *data), 0);
}

TEST_P(PruebaTablaEnMemoria, RenombrarLaColumnaDelNombre)
{
    db().ejecuto(QStringLiteral("create table MONEDAS_T (codigo integer, moneda varchar(40))"));
    db().ejecuto(QStringLiteral("insert into MONEDAS_T values (840, 'DOLARES AMERICANOS')"));
    db().ejecuto(QStringLiteral("insert into MONEDAS_T values (858, 'PESO URUGUAYO')"));

    auto data = cargo(QStringLiteral("MONEDAS_T"));
    EXPECT_EQ(ds.doy_nombre(840, *data), "");                      // no "nombre" column yet
    // The rename acts on the loaded dataset and finds the column whatever its case: "Moneda"
    // matches moneda.
    EXPECT_TRUE(ds.Cambio_Nombre_Campo(QStringLiteral("Moneda"), QStringLiteral("Nombre"), *data));
    EXPECT_EQ(ds.doy_nombre(840, *data), "DOLARES AMERICANOS");
    EXPECT_EQ(ds.doy_codigo(QStringLiteral("PESO URUGUAYO"), *data), 858);
    EXPECT_FALSE(data->FieldByName(QStringLiteral("moneda")).has_value());
    // The old name is gone after the first rename, so a second one finds nothing and returns
    // false.
    EXPECT_FALSE(ds.Cambio_Nombre_Campo(QStringLiteral("Moneda"), QStringLiteral("Nombre"), *data));

    // With codes shown, the currency name carries its unpadded code.
    auto con_codigo = cargo(QStringLiteral("MONEDAS_T"), true, 5);
    con_codigo->Cambio_Nombre_Campo(QStringLiteral("moneda"), QStringLiteral("nombre"));
    // The width asked for was 5, yet the code reads 858 and not 00858, unlike the padded 007 of
    // the countries.
    EXPECT_EQ(ds.doy_nombre(858, *con_codigo), "858 - PESO URUGUAYO");
}

TEST_P(PruebaTablaEnMemoria, RecorridoYConsultaGuardada)
{
    // Called directly because cargo has no parameter for the filter.
    auto data = ds.CreateDataSet(QStringLiteral("PAISES_T"), *cons, QStringLiteral("nombre desc"), false, 0,
                                 QStringLiteral("tipo=0"));
    // The query text is kept exactly as built, with a line break before each clause.
    EXPECT_EQ(data->Query, "select * from PAISES_T\nwhere tipo=0\norder by nombre desc");
    EXPECT_EQ(data->TableName, "PAISES_T");
    QStringList nombres;
    // tipo=0 leaves two of the four rows, and the descending order puts GUINEA-BISSAU before
    // ARGENTINA.
    for (data->First(); !data->Eof(); data->Next())
        nombres << data->FieldByName(QStringLiteral("Nombre"))->AsString();
    EXPECT_EQ(nombres, (QStringList{"GUINEA-BISSAU", "ARGENTINA"}));
    EXPECT_FALSE(data->FieldByName(QStringLiteral("noexiste")).has_value());
    EXPECT_EQ(data->campos.Doy_Nombre(QStringLiteral("prefijo")), "PREFIJO");
    EXPECT_EQ(ds.CodigoField(), "codigo");
}

TEST_P(PruebaTablaEnMemoria, TablaQueNoSePuedeLeer)
{
    ListaEnMemoria combo;
    combo.agrego(QStringLiteral("queda"), 9);
    Transaccion t(db());                    // a failed load does not spoil an open transaction
    auto data = cargo(QStringLiteral("NO_EXISTE"));
    // The failure shows in activa; the dataset still exists, with no rows and already at its end,
    // so the lookups below can take it and give 0 or an empty text.
    EXPECT_FALSE(data->activa);
    EXPECT_EQ(data->RecordCount(), 0);
    EXPECT_TRUE(data->Eof());
    EXPECT_EQ(ds.doy_codigo(QStringLiteral("URUGUAY"), *data), 0);
    EXPECT_EQ(ds.doy_nombre(7, *data), "");
    EXPECT_EQ(ds.doy_codigo_String(QStringLiteral("URUGUAY"), *data), "");
    EXPECT_EQ(ds.Doy_Valor_Int(QStringLiteral("codigo"), QStringLiteral("tipo"), 7, *data), 0);
    ds.cargo_combo_nombre(combo, *data);
    ds.cargo_combo_codigo(combo, *data);
    // An inactive dataset must not even clear the combo: what it held before stays.
    EXPECT_EQ(combo.limpiezas, 0);
    EXPECT_EQ(combo.textos(), QStringList{"queda"});
    // Some engines refuse further statements in a transaction after one has failed, so this insert
    // and its commit prove that the failed load left it usable.
    db().ejecuto(QStringLiteral("insert into PAISES_T values (600, 'PARAGUAY', 0, 'PY')"));
    t.commit();
    // Loaded anew to read the committed row, PARAGUAY with code 600.
    auto despues = cargo(QStringLiteral("PAISES_T"));
    EXPECT_EQ(ds.doy_codigo(QStringLiteral("PARAGUAY"), *despues), 600);
}

// GoogleTest runs TEST_P cases only for an instantiated suite, so the tests above depend on this
// line.
INSTANCIO_MOTORES(PruebaTablaEnMemoria);
