/*
 * Checks small lookup objects: prorating kinds and seal types read from tables, plus two that need
 * no database, the fixed list of document kinds and the container of transit countries. The table
 * tests insert rows out of order, so that the sorting seen in the combo must come from the object.
 */
#include "base_referencia.h"

#include "base/lista_items.h"
#include "mic/te_mic.h"
#include "reference/te_prorrateos.h"
#include "reference/te_tipo_documento.h"
#include "reference/te_tipo_precinto.h"

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

class TablasChicasBD : public PruebaReferencia {};

TEST_P(TablasChicasBD, ProrrateosPorCodigoYPrecintosPorNombre)
{
    ejecuto(dna(), {QStringLiteral("create table TR000015 (codigo integer, nombre varchar(30))"),
                    QStringLiteral("insert into TR000015 values (3, 'POR VALOR')"),
                    QStringLiteral("insert into TR000015 values (1, 'POR PESO')"),
                    QStringLiteral("insert into TR000015 values (2, 'POR BULTOS')"),
                    QStringLiteral("create table TR600125 (codigo varchar(3), nombre varchar(30))"),
                    QStringLiteral("insert into TR600125 values ('Z', 'ADUANA')"),
                    QStringLiteral("insert into TR600125 values ('A', 'PROPIO')")});
    prorrateos p(dna());
    ListaEnMemoria combo;
    p.Cargo_combo(combo);
    // Sorted by code, 1, 2, 3; by name POR BULTOS would come first.
    EXPECT_EQ(combo.textos(), (QStringList{"POR PESO", "POR BULTOS", "POR VALOR"}));
    EXPECT_EQ(combo.codigos(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(combo.seleccionado, -1);
    EXPECT_EQ(p.doy_nombre(2), QStringLiteral("POR BULTOS"));
    EXPECT_EQ(p.doy_codigo(QStringLiteral("POR VALOR")), 3);
    // An apostrophe in the name must not break the search; it is simply not found, which gives 0.
    EXPECT_EQ(p.doy_codigo(QStringLiteral("O'HIGGINS")), 0);

    te_tipo_precinto t(dna());
    t.cargo_combo(combo);
    EXPECT_EQ(combo.textos(), (QStringList{"ADUANA", "PROPIO"}));
    // Here the order goes by name: ADUANA comes first although its code Z is after A.
    EXPECT_EQ(combo.items[0].clave, QStringLiteral("Z"));
    EXPECT_EQ(t.doy_codigo(QStringLiteral("PROPIO")), QStringLiteral("A"));
    EXPECT_EQ(t.doy_nombre(QStringLiteral("Z")), QStringLiteral("ADUANA"));
    EXPECT_EQ(t.doy_nombre(QStringLiteral("Q")), QString());
}

TEST_P(TablasChicasBD, SinTablasCombosVacios)
{
    prorrateos p(dna());
    te_tipo_precinto t(dna());
    ListaEnMemoria combo;
    p.Cargo_combo(combo);
    EXPECT_EQ(combo.cantidad(), 0);
    t.cargo_combo(combo);
    EXPECT_EQ(combo.cantidad(), 0);
    EXPECT_EQ(p.doy_codigo(QStringLiteral("POR PESO")), 0);
    EXPECT_EQ(t.doy_codigo(QStringLiteral("PROPIO")), QString());
}

TEST(TipoDeDocumento, TresClasesEnSuOrden)
{
    ListaEnMemoria combo;
    // An item left from before, which the fill has to remove.
    combo.agrego(QStringLiteral("anterior"), 9);
    tipoDeDocumento().cargoCombo(combo);
    EXPECT_EQ(combo.textos(), (QStringList{"MIC", "MIC LINEAS", "CRT"}));
    // The codes run 1, 3, 2: this order is fixed and must not be replaced by a sort on code or
    // name.
    EXPECT_EQ(combo.codigos(), (std::vector<int>{1, 3, 2}));
}

TEST(PaisesPaso, ItemsNuevosVaciosYFueraDeRangoNinguno)
{
    paises_paso l;
    EXPECT_EQ(l.get_item(0), nullptr);
    pais_paso& p = l.add();
    EXPECT_EQ(p.pais, 0);
    EXPECT_EQ(p.lugar_salida, 0);
    EXPECT_TRUE(p.operacion.isEmpty());
    EXPECT_FALSE(p.numerado);
    // The same address: add() gives a reference to the stored item, so what is written through it
    // stays in the list. Positions outside 0 to Count() - 1 give a null pointer.
    EXPECT_EQ(l.get_item(0), &p);
    EXPECT_EQ(l.get_item(1), nullptr);
    EXPECT_EQ(l.get_item(-1), nullptr);
    EXPECT_EQ(l.Count(), 1);
}

INSTANCIO_MOTORES(TablasChicasBD);
