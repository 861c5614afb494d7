/*
 * Checks the country table object: filling combos, look-ups by code and by name, reference texts
 * and name completion. Most tests create DUA00007 first and then build TPaises, whose constructor
 * adds the codigo_pais column and the DUA00007R table, so any statement using those must come
 * after it. Queries that find nothing answer with 0, false or an empty string rather than an
 * error, and one test runs without the country table to confirm it.
 */
#include "base_referencia.h"

#include "base/lista_items.h"
#include "reference/obj_paises.h"
#include "support/utiles_prueba.h"

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

class PaisesBD : public PruebaReferencia {
protected:
    // The country table as the reference database delivers it (without codigo_pais).
    void creo_paises()
    {
        // The tests rely on how these rows differ. CHINA alone has tipo 2 and region 2, Uruguay
        // and Perú are not in capitals, and Perú and CHINA have codigo_latu 0.
        ejecuto(dna(), {QStringLiteral("create table DUA00007 (codigo integer, nombre varchar(60), tipo integer, "
                                       "region integer, prefijo varchar(3), codigo_latu integer)"),
                        QStringLiteral("insert into DUA00007 values (858, 'Uruguay', 1, 1, 'UY', 858)"),
                        QStringLiteral("insert into DUA00007 values (32, 'ARGENTINA', 1, 1, 'AR', 32)"),
                        QStringLiteral("insert into DUA00007 values (604, 'Perú', 1, 0, 'PE', 0)"),
                        QStringLiteral("insert into DUA00007 values (156, 'CHINA', 2, 2, 'CN', 0)"),
                        QStringLiteral("insert into DUA00007 values (152, 'CHILE', 1, 0, 'CL', 152)")});
    }
};

TEST_P(PaisesBD, ComboDeLosFormulariosLlevaElCodigoAunqueElNombreNoEsteEnMayusculas)
{
    creo_paises();
    TPaises p(dna());
    ListaEnMemoria combo;
    p.cargo_combo_tipo_1(combo);
    // Only a to z are put in capitals; the accented letter stays as stored.
    EXPECT_EQ(combo.textos(), (QStringList{"ARGENTINA", "CHILE", "PERú", "URUGUAY"}));
    // The codes follow the order of the names. 156 is absent because CHINA has tipo 2.
    EXPECT_EQ(combo.codigos(), (std::vector<int>{32, 152, 604, 858}));
    // Filling the combo must leave no entry selected.
    EXPECT_EQ(combo.seleccionado, -1);
    // The exact look-up by name still compares with case: the combo's code is what counts.
    EXPECT_EQ(p.doy_codigo(QStringLiteral("URUGUAY")), 0);
    EXPECT_EQ(p.doy_codigo(QStringLiteral("Uruguay")), 858);
    EXPECT_EQ(p.doy_codigo(QString()), 0);
    EXPECT_EQ(p.doy_nombre(604), QStringLiteral("Perú"));
    EXPECT_EQ(p.doy_nombre(0), QString());

    ListaEnMemoria todos;
    p.cargo_combo(todos);
    // Unlike the combo above, this one includes CHINA and keeps the names as they are stored.
    EXPECT_EQ(todos.textos(), (QStringList{"ARGENTINA", "CHILE", "CHINA", "Perú", "Uruguay"}));
    EXPECT_EQ(todos.codigos(), (std::vector<int>{32, 152, 156, 604, 858}));
}

TEST_P(PaisesBD, ConsultasPorCodigoYPorNombre)
{
    creo_paises();
    TPaises p(dna());
    // Has to follow the constructor, which adds the codigo_pais column.
    ejecuto(dna(), QStringLiteral("update DUA00007 set codigo_pais = 'UY' where codigo = 858"));
    EXPECT_EQ(p.doy_prefijo(32), QStringLiteral("AR"));
    EXPECT_EQ(p.doy_prefijo(999), QString());
    EXPECT_EQ(p.doy_codigo_por_prefijo(QStringLiteral("CL")), 152);
    EXPECT_EQ(p.doy_codigo_por_prefijo(QStringLiteral("ZZ")), 0);
    // The answers follow the region column: 1 for URUGUAY and 2 for CHINA. Code 999 does not
    // exist, so it is false for both questions.
    EXPECT_TRUE(p.es_mercosur(858));
    EXPECT_FALSE(p.es_oriente(858));
    EXPECT_TRUE(p.es_oriente(156));
    EXPECT_FALSE(p.es_mercosur(999));
    EXPECT_FALSE(p.es_oriente(999));
    EXPECT_EQ(p.doy_codigo_latu(QStringLiteral("CHILE")), 152);
    EXPECT_EQ(p.doy_cod_latu_por_cod(32), 32);
    EXPECT_EQ(p.doy_nombre_latu(858), QStringLiteral("Uruguay"));
    EXPECT_EQ(p.doy_codigo_por_pais(QStringLiteral("Perú")), 604);
    // No such country exists; the apostrophe must lead to 0 and not to an SQL error.
    EXPECT_EQ(p.doy_codigo_por_pais(QStringLiteral("O'HIGGINS")), 0);
    EXPECT_EQ(p.doy_codigo_pais_DGI(858), QStringLiteral("UY"));
    EXPECT_EQ(p.doy_codigo_por_Codigo_Pais(QStringLiteral("UY")), 858);
    // The ISO code table is not there: no error, no country.
    EXPECT_EQ(p.doy_codigo_por_Codigo_Pais_ISO(QStringLiteral("UY")), 0);
    ejecuto(dna(), {QStringLiteral("create table pais_iso_cod (pais varchar(3), codpais integer)"),
                    QStringLiteral("insert into pais_iso_cod values ('URY', 858)")});
    // The same object answered 0 before the table existed, so that earlier failure must not be
    // remembered.
    EXPECT_EQ(p.doy_codigo_por_Codigo_Pais_ISO(QStringLiteral("URY")), 858);
}

TEST_P(PaisesBD, CodigoCortoDelPais)
{
    creo_paises();
    TPaises p(dna());
    ejecuto(dna(), QStringLiteral("update DUA00007 set codigo_pais = 'UY' where codigo = 858"));
    EXPECT_EQ(p.doy_codigo_pais(858), QStringLiteral("UY"));
    // ARGENTINA exists but its codigo_pais was never filled; it gives the same empty answer as the
    // unknown code 999.
    EXPECT_EQ(p.doy_codigo_pais(32), QString());
    EXPECT_EQ(p.doy_codigo_pais(999), QString());
    // With the optional column `pais`, it answers from that one.
    ejecuto(dna(), {QStringLiteral("alter table DUA00007 add pais varchar(3)"),
                    QStringLiteral("update DUA00007 set pais = 'URU' where codigo = 858")});
    // The column was added after p was built, so its presence cannot be decided once and for all
    // in the constructor.
    EXPECT_EQ(p.doy_codigo_pais(858), QStringLiteral("URU"));
    EXPECT_EQ(p.doy_codigo_pais(999), QString());
}

TEST_P(PaisesBD, ElConstructorCreaLaTablaDeReferenciasYLaColumnaDelCodigoCorto)
{
    creo_paises();
    {
        TPaises p(dna());
    }
    // count(column) skips NULLs, so 0 with five countries shows that the new column exists and is
    // empty. If the column were missing, the query itself would fail.
    EXPECT_EQ(celda(dna(), QStringLiteral("select count(codigo_pais) from DUA00007")), QStringLiteral("0"));
    ejecuto(dna(), QStringLiteral("insert into DUA00007R (codigo, referencia) values (1, 'a')"));
    // A second row with the same codigo must be rejected, which shows that the table was created
    // with a unique key.
    EXPECT_THROW(ejecuto(dna(), QStringLiteral("insert into DUA00007R (codigo, referencia) values (1, 'b')")), ErrorBD);
    TPaises otra_vez(dna());        // nothing to create the second time
    EXPECT_EQ(cuento(dna(), QStringLiteral("DUA00007R")), 1);
}

TEST_P(PaisesBD, TextosDeReferencia)
{
    creo_paises();
    TPaises p(dna());
    p.salvo_referencia(858, QStringLiteral("ORIENTAL"));
    // The second save for 858 replaces the first, so one row remains. The apostrophe must survive
    // both the write and the look-up by text.
    p.salvo_referencia(858, QStringLiteral("O'HIGGINS"));
    EXPECT_EQ(cuento(dna(), QStringLiteral("DUA00007R")), 1);
    // The overload depends on the argument: a code returns its text, and a text returns its code,
    // or 0 if nobody has it.
    EXPECT_EQ(p.doy_referencia(858), QStringLiteral("O'HIGGINS"));
    EXPECT_EQ(p.doy_referencia(QStringLiteral("O'HIGGINS")), 858);
    EXPECT_EQ(p.doy_referencia(QStringLiteral("otra")), 0);

    // Too long for the column: refused before anything changes.
    try {
        p.salvo_referencia(858, texto_largo(101));
        FAIL() << "aceptó un texto de 101 caracteres";
    } catch (const ErrorBase& e) {
        EXPECT_EQ(e.texto(), QStringLiteral("La referencia del país no puede tener más de 100 caracteres (tiene 101)."));
    }
    EXPECT_EQ(p.doy_referencia(858), QStringLiteral("O'HIGGINS"));

    // Saving an empty text deletes the row instead of storing an empty one.
    p.salvo_referencia(858, QString());
    EXPECT_EQ(cuento(dna(), QStringLiteral("DUA00007R")), 0);
    EXPECT_EQ(p.doy_referencia(858), QString());
}

TEST_P(PaisesBD, SinTablaDePaisesNoFallaYNoOfreceNada)
{
    // Must exist before the constructor runs, because the failed statement checked at the end of
    // the test is logged there.
    LogCapturado log;
    TPaises p(dna());
    ListaEnMemoria combo;
    combo.agrego(QStringLiteral("anterior"), 1);
    p.cargo_combo(combo);
    EXPECT_EQ(combo.textos(), QStringList{"anterior"});     // left as it was
    p.cargo_combo_tipo_1(combo);
    // The two fills differ when the table is missing: cargo_combo keeps the old entry, while this
    // one clears the combo.
    EXPECT_EQ(combo.cantidad(), 0);
    EXPECT_EQ(p.doy_codigo(QStringLiteral("URUGUAY")), 0);
    EXPECT_EQ(p.doy_nombre(858), QString());
    EXPECT_EQ(p.doy_prefijo(858), QString());
    EXPECT_FALSE(p.es_mercosur(858));
    EXPECT_EQ(p.doy_codigo_pais(858), QString());
    EXPECT_TRUE(log.todo().contains(QStringLiteral("alter table DUA00007 add codigo_pais")));
}

TEST_P(PaisesBD, CombosPorConsulta)
{
    creo_paises();
    TPaises p(dna());
    ListaEnMemoria latu;
    p.cargo_combo_latu(latu);
    p.cargo_combo_latu(latu);       // appends: every name twice
    QStringList obtenido = latu.textos();
    // Sorted here so that the test does not depend on the order of the query. Perú and CHINA are
    // missing because their codigo_latu is 0.
    obtenido.sort();
    EXPECT_EQ(obtenido, (QStringList{"ARGENTINA", "ARGENTINA", "CHILE", "CHILE", "Uruguay", "Uruguay"}));

    ListaEnMemoria region;
    p.cargo_combo_region(region, 0);
    EXPECT_EQ(region.cantidad(), 5);
    // Both 0 and -1 mean no region filter. The count stays at 5 and does not grow to 10, so this
    // combo is cleared before each fill.
    p.cargo_combo_region(region, -1);
    EXPECT_EQ(region.cantidad(), 5);
    p.cargo_combo_region(region, 1);
    QStringList mercosur = region.textos();
    mercosur.sort();
    EXPECT_EQ(mercosur, (QStringList{"ARGENTINA", "URUGUAY"}));

    ListaEnMemoria lista;
    p.listoCodigoDescripcion(lista);
    ASSERT_EQ(lista.cantidad(), 5);
    // Each entry carries its code and its name as separate columns.
    EXPECT_EQ(lista.items[0].columnas, (QStringList{"32", "ARGENTINA"}));
}

TEST_P(PaisesBD, CompletaElNombreQueSeEscribe)
{
    creo_paises();
    TPaises p(dna());
    QString texto = QStringLiteral("ARG");
    int inicio = -1, largo = -1;
    ASSERT_TRUE(p.Pais(texto, inicio, largo));
    EXPECT_EQ(texto, QStringLiteral("ARGENTINA"));
    // The typed ARG has 3 characters and ARGENTINA has 9, so the completed part starts at 3 and is
    // 6 long. These are the position and length a caller needs to select it.
    EXPECT_EQ(inicio, 3);
    EXPECT_EQ(largo, 6);
    texto = QStringLiteral("XYZ");
    EXPECT_FALSE(p.Pais(texto, inicio, largo));
    // Without a match the text stays as typed. An empty text is not completed either, although
    // every name would begin with it.
    EXPECT_EQ(texto, QStringLiteral("XYZ"));
    texto.clear();
    EXPECT_FALSE(p.Pais(texto, inicio, largo));
}

INSTANCIO_MOTORES(PaisesBD);
