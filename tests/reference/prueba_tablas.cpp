/*
 * Runs the reference-table objects for currencies, sale conditions, container qualifiers and
 * sizes, and DGI document types against a real database reached through dna(). A test creates its
 * tables or leaves them out, builds the object on that connection, then has it fill a
 * ListaEnMemoria in place of a screen list, or turn names into codes and back. Order matters,
 * because the objects answer from a copy in memory: a row changed later is seen by an object that
 * has not read yet, not by one that already has. INSTANCIO_MOTORES at the end supplies the engines
 * the TEST_P cases run over.
 */
#include "base_referencia.h"

#include "base/lista_items.h"
#include "database/transaccion.h"
#include "reference/obj_tablas.h"
#include "support/utiles_prueba.h"

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

class TablasBD : public PruebaReferencia {};

TEST_P(TablasBD, MonedasSeCreanConLas25Iniciales)
{
    // No table exists yet, so the constructor itself has to create D0000010 and write the rows
    // counted next.
    Tmonedas m(dna(), false);
    EXPECT_EQ(cuento(dna(), QStringLiteral("D0000010")), 25);
    // The same 25 with a condition on the remaining columns: a null is equal neither to '' nor to
    // 0, so one column left null in one row would lower the count.
    EXPECT_EQ(cuento(dna(), QStringLiteral("D0000010"),
                     QStringLiteral("signo = '' and codigo_dgi = '' and cod_brou = 0 and mone_fact = 0 and cod_latu = 0")),
              25);
    // 858 is already there as PESO URUGUAYO, so the table itself must refuse a second row with
    // that code.
    EXPECT_THROW(ejecuto(dna(), QStringLiteral("insert into D0000010 (codigo, moneda) values (858, 'OTRO')")), ErrorBD);

    ListaEnMemoria combo;
    m.cargo_combo(combo);
    ASSERT_EQ(combo.cantidad(), 25);
    // Sorting a copy and comparing it with the list checks the alphabetical order without writing
    // out the 25 names.
    QStringList ordenados = combo.textos();
    ordenados.sort();
    EXPECT_EQ(combo.textos(), ordenados);
    EXPECT_EQ(combo.textos().first(), QStringLiteral("BOLIVAR"));
    EXPECT_EQ(combo.items[0].codigo, 862);
    // With several rows nothing is preselected; a table of a single row gets index 0 instead, as a
    // later test checks.
    EXPECT_EQ(combo.seleccionado, -1);
    EXPECT_EQ(m.doy_nombre(902), QStringLiteral("EURO"));
    // The euro is kept here under 902, not under its ISO number 978. A code not in the table gives
    // an empty name.
    EXPECT_EQ(m.doy_nombre(978), QString());
    EXPECT_EQ(m.doy_codigo(QStringLiteral("PESO URUGUAYO")), 858);
    // Names are compared with their case. Not found is 0, which works as an answer because no
    // currency has code 0.
    EXPECT_EQ(m.doy_codigo(QStringLiteral("peso uruguayo")), 0);
    EXPECT_TRUE(m.existe(840));
    EXPECT_FALSE(m.existe(0));

    ListaEnMemoria grid;
    m.Cargo_Grid(grid);
    // One less than the combo, 25 - 1 = 24: the grid leaves out the US dollar.
    EXPECT_EQ(grid.cantidad(), 24);
    EXPECT_FALSE(grid.textos().contains(QStringLiteral("DOLARES AMERICANOS")));
    // The list still holds the 24 rows of the call before; 24 again, and not 48, shows that
    // filling empties it first.
    m.cargo_stringGrig_arbitrajes(grid);
    EXPECT_EQ(grid.cantidad(), 24);
    EXPECT_EQ(grid.textos().first(), QStringLiteral("BOLIVAR"));

    // Changes reach the table, and the memory copy only at the next start.
    m.setFacturacion(858);
    // m still has mone_fact = 0 in all its rows in memory, so its list is empty although row 858
    // is already changed in the table.
    m.cargo_monedas_fact(combo);
    EXPECT_EQ(combo.cantidad(), 0);
    Tmonedas siguiente(dna(), false);
    EXPECT_EQ(cuento(dna(), QStringLiteral("D0000010")), 25);          // not seeded twice
    siguiente.cargo_monedas_fact(combo);
    EXPECT_EQ(combo.textos(), QStringList{"PESO URUGUAYO"});
    EXPECT_EQ(combo.codigos(), std::vector<int>{858});
    siguiente.limpioFacturacion();
    EXPECT_EQ(cuento(dna(), QStringLiteral("D0000010"), QStringLiteral("mone_fact = 1")), 0);
}

TEST_P(TablasBD, MonedasConCodigosDelante)
{
    Tmonedas m(dna(), true);
    EXPECT_EQ(m.doy_nombre(902), QStringLiteral("902 - EURO"));
    // The object puts codes in front of the names it gives, yet a bare name is still found. In the
    // next check "1 - EURO" also gives 902: the number in front is dropped and the name decides.
    EXPECT_EQ(m.doy_codigo(QStringLiteral("EURO")), 902);
    EXPECT_EQ(m.doy_codigo(QStringLiteral("1 - EURO")), 902);
}

TEST_P(TablasBD, UnaTablaDeMonedasVaciaNoSeLlena)
{
    // The table exists but has no rows. Seeding depends on the table being absent, not on its
    // being empty, so the count stays at 0.
    ejecuto(dna(), QStringLiteral("create table D0000010 (codigo integer, moneda varchar(240), signo varchar(3), "
                                  "cod_brou integer, mone_fact integer, cod_latu integer, codigo_dgi varchar(10))"));
    Tmonedas m(dna(), false);
    EXPECT_EQ(cuento(dna(), QStringLiteral("D0000010")), 0);
    ListaEnMemoria combo;
    m.cargo_combo(combo);
    EXPECT_EQ(combo.cantidad(), 0);
    ejecuto(dna(), QStringLiteral("insert into D0000010 (codigo, moneda, signo) values (858, 'PESO URUGUAYO', '$')"));
    // m read the table before the insert, so a second object is needed to see the new row.
    Tmonedas una(dna(), false);
    una.cargo_combo(combo);
    EXPECT_EQ(combo.textos(), QStringList{"PESO URUGUAYO"});
    EXPECT_EQ(combo.seleccionado, 0);
    EXPECT_EQ(una.doy_signo(QStringLiteral("PESO URUGUAYO")), QStringLiteral("$"));
    EXPECT_EQ(una.doy_codigo_signo(QStringLiteral("$")), 858);
    EXPECT_EQ(una.doy_codigo_externo(858), QString());       // a column the table lacks
}

TEST_P(TablasBD, UnaCreacionFallidaNoDejaMedioTablaYSeInforma)
{
    // An index of that name already exists elsewhere: the currency table cannot be completed.
    ejecuto(dna(), {QStringLiteral("create table OTRA (codigo integer)"),
                    QStringLiteral("create unique index D0000010PX on OTRA (codigo)")});
    LogCapturado log;
    // The table can be created but its index cannot, as the name is taken by the one on OTRA. The
    // constructor must let the error out and also write it to the log.
    EXPECT_THROW(Tmonedas(dna(), false), ErrorBD);
    EXPECT_TRUE(log.todo().contains(QStringLiteral("No se pudo crear la tabla de monedas D0000010")));
    // The count throws because there is no such table: the creation was undone as a whole. A table
    // left without its index would be taken as complete at the next start.
    EXPECT_THROW(cuento(dna(), QStringLiteral("D0000010")), ErrorBD);     // nothing left behind
}

TEST_P(TablasBD, CondicionesDeVentaPorFecha)
{
    // Dates are yyyymmdd texts, which sort like the dates themselves. Row 1 is valid for a single
    // day, row 2 has no end, row 3 no beginning, and row 4 has run out.
    ejecuto(dna(), {QStringLiteral("create table D0000026 (codigo integer, Condicion varchar(30), signo varchar(5), "
                                   "flete integer, seguro integer, gastos integer, desde varchar(8), hasta varchar(8))"),
                    QStringLiteral("insert into D0000026 values (1, 'CIF', 'C1', 1, 1, 0, '20240615', '20240615')"),
                    QStringLiteral("insert into D0000026 values (2, 'FOB', 'F', 0, 0, 0, '20240101', '')"),
                    QStringLiteral("insert into D0000026 values (3, 'EXW', 'E', 0, 0, 1, '', '20250101')"),
                    QStringLiteral("insert into D0000026 values (4, 'CIF', 'C2', 1, 0, 1, '20200101', '20201231')")});
    Tcondicion c(dna());
    ListaEnMemoria combo;
    c.cargo_combo(combo, QDate(2024, 6, 15));
    // Both limits count, so row 1 is in on its only day. An empty beginning sorts before any date
    // and lets EXW in; an empty end also sorts before any date, which keeps FOB out.
    EXPECT_EQ(combo.textos(), (QStringList{"CIF", "EXW"}));
    EXPECT_EQ(combo.codigos(), (std::vector<int>{1, 3}));
    c.cargo_combo(combo, QDate(2024, 6, 16));
    EXPECT_EQ(combo.textos(), QStringList{"EXW"});
    ASSERT_TRUE(c.cargo(QStringLiteral("CIF")));       // the last row of the name
    // Row 4 holds 1, 0, 1 and row 1 holds 1, 1, 0, so these three flags tell which CIF was loaded.
    // The dates play no part here.
    EXPECT_TRUE(c.flete);
    EXPECT_FALSE(c.seguro);
    EXPECT_TRUE(c.gastos);
    EXPECT_FALSE(c.cargo(QStringLiteral("DAP")));
    EXPECT_EQ(c.doy_signo(QStringLiteral("CIF")), QStringLiteral("C2"));
    EXPECT_EQ(c.doy_signo_por_cod(2), QStringLiteral("F"));
    EXPECT_EQ(c.doy_codigo(QStringLiteral("CIF")), 1);  // the first row of the name
}

TEST_P(TablasBD, TablasQueFaltanDejanLosCombosVacios)
{
    // None of the three tables exists. Building the objects must not throw, and each question
    // below gets its neutral answer: an empty list, an empty text, false or 0.
    Tcondicion c(dna());
    TCalificadores_Contenedores q(dna());
    TTamano_cont t(dna(), false);
    ListaEnMemoria combo;
    c.cargo_combo(combo, QDate(2024, 6, 15));
    EXPECT_EQ(combo.cantidad(), 0);
    EXPECT_FALSE(c.cargo(QStringLiteral("CIF")));
    q.cargo_combo(combo);
    EXPECT_EQ(combo.cantidad(), 0);
    t.cargo_combo(combo);
    EXPECT_EQ(combo.cantidad(), 0);
    t.cargoLista(combo);
    EXPECT_EQ(combo.cantidad(), 0);
    EXPECT_EQ(q.doy_nombre(QStringLiteral("CN")), QString());
    EXPECT_EQ(t.doy_codigo(QStringLiteral("20 PIES")), QString());
    EXPECT_FALSE(t.es_frio(QStringLiteral("20 PIES")));
    EXPECT_EQ(t.doy_teus(QStringLiteral("20")), 0);
}

TEST_P(TablasBD, ContenedoresCalificadoresYTamanos)
{
    ejecuto(dna(), {QStringLiteral("create table TR600119 (codigo varchar(3), nombre varchar(30))"),
                    QStringLiteral("insert into TR600119 values ('CN', 'CONTENEDOR')"),
                    QStringLiteral("insert into TR600119 values ('AB', 'ABIERTO')"),
                    QStringLiteral("create table TR600120 (codigo varchar(10), nombre varchar(30), frio varchar(1), teus integer)"),
                    QStringLiteral("insert into TR600120 values ('20', '20 PIES', 'F', 1)"),
                    QStringLiteral("insert into TR600120 values ('40R', '40 REEFER', 'T', 2)"),
                    QStringLiteral("insert into TR600120 values ('45R', '45 REEFER', 't', 3)")});
    TCalificadores_Contenedores q(dna());
    ListaEnMemoria combo;
    q.cargo_combo(combo);
    EXPECT_EQ(combo.textos(), (QStringList{"ABIERTO", "CONTENEDOR"}));
    // These codes are texts, so they travel in clave and not in the numeric codigo.
    EXPECT_EQ(combo.items[1].clave, QStringLiteral("CN"));
    EXPECT_EQ(q.doy_nombre(QStringLiteral("CN")), QStringLiteral("CONTENEDOR"));
    EXPECT_EQ(q.doy_codigo(QStringLiteral("ABIERTO")), QStringLiteral("AB"));

    TTamano_cont t(dna(), false);
    // es_frio is asked by name, while doy_teus and existe below are asked by code.
    EXPECT_TRUE(t.es_frio(QStringLiteral("40 REEFER")));
    EXPECT_FALSE(t.es_frio(QStringLiteral("45 REEFER")));      // only a capital T
    EXPECT_FALSE(t.es_frio(QStringLiteral("20 PIES")));
    EXPECT_EQ(t.doy_teus(QStringLiteral("40R")), 2);
    EXPECT_TRUE(t.existe(QStringLiteral("45R")));
    EXPECT_FALSE(t.existe(QStringLiteral("99")));
    t.cargo_combo_codigos(combo);
    EXPECT_EQ(combo.textos(), (QStringList{"20", "40R", "45R"}));
    t.cargoLista(combo);
    ASSERT_EQ(combo.cantidad(), 3);
    EXPECT_EQ(combo.items[0].columnas, (QStringList{"20", "20 PIES"}));
}

TEST_P(TablasBD, UnaTablaSeLeeAlMirarlaYDeNuevoSiNoSePudoLeer)
{
    Tcondicion c(dna());
    TCalificadores_Contenedores q(dna());
    ListaEnMemoria combo;
    {
        // Looked at first inside a transaction of the reference database: the failed read of a
        // missing table leaves the transaction able to write and commit.
        Transaccion tx(dna());
        // On PostgreSQL a failed statement blocks the rest of its transaction unless it is rolled
        // back to a savepoint. If the read did not shield itself, the statements further down and
        // the commit would fail.
        q.cargo_combo(combo);
        EXPECT_EQ(combo.cantidad(), 0);
        EXPECT_FALSE(c.cargo(QStringLiteral("CIF")));
        ejecuto(dna(), {QStringLiteral("create table TR600119 (codigo varchar(3), nombre varchar(30))"),
                        QStringLiteral("insert into TR600119 values ('CN', 'CONTENEDOR')"),
                        QStringLiteral("create table D0000026 (codigo integer, Condicion varchar(30), signo varchar(5), "
                                       "flete integer, seguro integer, gastos integer, desde varchar(8), hasta varchar(8))"),
                        QStringLiteral("insert into D0000026 values (1, 'CIF', 'C', 1, 0, 0, '', '')")});
        tx.commit();
    }
    EXPECT_EQ(cuento(dna(), QStringLiteral("TR600119")), 1);
    // The tables exist now: the next look reads them.
    q.cargo_combo(combo);
    EXPECT_EQ(combo.textos(), QStringList{"CONTENEDOR"});
    EXPECT_EQ(q.doy_nombre(QStringLiteral("CN")), QStringLiteral("CONTENEDOR"));
    // c already answered false for this name inside the transaction. A failed read is not
    // remembered as an empty table, so it tries again and finds the row.
    ASSERT_TRUE(c.cargo(QStringLiteral("CIF")));
    EXPECT_TRUE(c.flete);
    // A copy read is kept: a row added later is not read again at every look.
    ejecuto(dna(), QStringLiteral("insert into TR600119 values ('AB', 'ABIERTO')"));
    q.cargo_combo(combo);
    EXPECT_EQ(combo.textos(), QStringList{"CONTENEDOR"});
    // The lookup by name uses the same kept copy as the combo, so the new row is unknown to it
    // too.
    EXPECT_EQ(q.doy_codigo(QStringLiteral("ABIERTO")), QString());
}

TEST_P(TablasBD, DocumentosDgiSeCreanConLosSiete)
{
    TTipo_doc_DGI d(dna());
    ListaEnMemoria combo;
    d.cargo_combo(combo);
    EXPECT_EQ(combo.textos(), (QStringList{"CEDULA DE IDENTIDAD", "DNI - DOC NAC IDENTIDAD", "NIE",
                                           "NIFE - NUMERO DE IDENTIFICACION FISCAL", "OTROS", "PASAPORTE", "R.U.T."}));
    // The items go by name and the codes follow them: CEDULA is 3, DNI is 6, NIE is 1.
    EXPECT_EQ(combo.codigos(), (std::vector<int>{3, 6, 1, 7, 4, 5, 2}));
    EXPECT_EQ(combo.seleccionado, -1);
    EXPECT_EQ(d.doy_codigo(QStringLiteral("R.U.T.")), 2);
    EXPECT_EQ(d.doy_nombre(5), QStringLiteral("PASAPORTE"));
    // A second object finds the table in place and must not write the seven rows again.
    TTipo_doc_DGI otra_vez(dna());
    EXPECT_EQ(cuento(dna(), QStringLiteral("DGI00018")), 7);
}

INSTANCIO_MOTORES(TablasBD);
