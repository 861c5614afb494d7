/*
 * Checks the package types that bultos keeps in DUA00016 of the main database and Crt_Bultos,
 * which turns a package description into a national code. The constructor of bultos copies the
 * reference rows, so a test lays out the reference table first, builds the object next and then
 * reads back through its lookups or plain SQL. Building a second object on the same databases
 * stands for the next start of the program. An edit goes through the object's public fields: they
 * are filled or loaded first, and then saved.
 */
#include "base_referencia.h"

#include "base/lista_items.h"
#include "reference/te_bultos.h"
#include "support/utiles_prueba.h"

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

class BultosBD : public PruebaReferencia {
protected:
    // The reference list; its name column is wider than the working copy's.
    void creo_referencia()
    {
        // The doubled quote is SQL escaping, so the stored name has one apostrophe. The table has
        // no unique key, which lets a later test insert CJ a second time.
        ejecuto(dna(), {QStringLiteral("create table DUA00016 (codigo varchar(3), nombre varchar(60), "
                                       "cod_externo varchar(3), cod_aduana varchar(255), granel integer)"),
                        QStringLiteral("insert into DUA00016 values ('CJ', 'CAJAS', 'C', '04', 0)"),
                        QStringLiteral("insert into DUA00016 values ('GR', 'GRANEL', 'G', '99', 1)"),
                        QStringLiteral("insert into DUA00016 values ('BO', 'BOLSAS D''ARPILLERA', 'B', '05', 0)")});
    }
    QStringList codigos_principal()
    {
        // Sorted by code, so the comparisons don't depend on the order in which the rows were
        // copied.
        return columna(mic(), QStringLiteral("select codigo from DUA00016 order by codigo"));
    }
};

TEST_P(BultosBD, PrimerArranqueCopiaLaListaDeReferencia)
{
    creo_referencia();
    // The copy happens in this constructor; the reference table has to exist before it.
    bultos b(mic(), dna());
    EXPECT_EQ(codigos_principal(), (QStringList{"BO", "CJ", "GR"}));
    ASSERT_TRUE(b.cargo(QStringLiteral("GR")));
    EXPECT_EQ(b.nombre, QStringLiteral("GRANEL"));
    EXPECT_EQ(b.codExterno, QStringLiteral("G"));
    EXPECT_EQ(b.codAduana, QStringLiteral("99"));
    EXPECT_TRUE(b.granel);
    EXPECT_EQ(b.doy_nombre(QStringLiteral("BO")), QStringLiteral("BOLSAS D'ARPILLERA"));
}

// The rows go from 3 to 4 with PAL, back to 3 without CJ, and to 4 again when the second start
// finds CJ missing and copies it. Rows whose code is already there are left alone, so the new name
// of GR survives.
TEST_P(BultosBD, LoAgregadoQuedaYLoBorradoVuelve)
{
    creo_referencia();
    {
        bultos b(mic(), dna());
        b.inicializar();
        b.codigo = QStringLiteral("PAL");
        b.nombre = QStringLiteral("PALLETS");
        ASSERT_TRUE(b.alta()) << b.ultimo_error.toStdString();
        ASSERT_TRUE(b.eliminar(QStringLiteral("CJ")));
        ASSERT_TRUE(b.cargo(QStringLiteral("GR")));
        b.nombre = QStringLiteral("GRANEL SOLIDO");
        ASSERT_TRUE(b.modificar());
    }
    bultos siguiente(mic(), dna());
    EXPECT_EQ(codigos_principal(), (QStringList{"BO", "CJ", "GR", "PAL"}));
    EXPECT_EQ(siguiente.doy_nombre(QStringLiteral("GR")), QStringLiteral("GRANEL SOLIDO"));   // not copied again
    EXPECT_EQ(cuento(mic(), QStringLiteral("DUA00016")), 4);
}

TEST_P(BultosBD, UnaFilaDeReferenciaQueNoEntraSeSaltea)
{
    creo_referencia();
    // A name of 43 characters fits the reference column of 60 but not the working limit of 42. The
    // second CJ collides with the one already copied. Neither may stop the other rows from being
    // copied.
    ejecuto(dna(), {QStringLiteral("insert into DUA00016 values ('LAR', '") + texto_largo(43) + QStringLiteral("', '', '', 0)"),
                    QStringLiteral("insert into DUA00016 values ('CJ', 'CAJAS REPETIDAS', '', '', 0)")});
    LogCapturado log;
    bultos b(mic(), dna());
    EXPECT_EQ(codigos_principal(), (QStringList{"BO", "CJ", "GR"}));   // one CJ, no LAR
    EXPECT_TRUE(log.todo().contains(QStringLiteral("Tipo de bulto LAR no copiado")));
}

// A missing reference table is logged, and the object still works over an empty table of its own:
// combos come out empty and lookups give their not-found value.
TEST_P(BultosBD, SinListaDeReferenciaArrancaIgual)
{
    LogCapturado log;
    bultos b(mic(), dna());
    EXPECT_EQ(cuento(mic(), QStringLiteral("DUA00016")), 0);
    EXPECT_TRUE(log.todo().contains(QStringLiteral("DUA00016")));
    ListaEnMemoria combo;
    b.cargo_combo_nombre(combo);
    EXPECT_EQ(combo.cantidad(), 0);
    EXPECT_EQ(b.doy_cod_aduana(QStringLiteral("CJ"), true), QString());
}

TEST_P(BultosBD, AltasRechazadas)
{
    creo_referencia();
    bultos b(mic(), dna());
    // One case per check: a code in use, a code of blanks only, which counts as missing, and a
    // code and a name each one character over their limits of 3 and 42.
    const struct {
        const char* codigo;
        QString nombre;
        const char* error;
    } casos[] = {
        {"CJ", QStringLiteral("OTRAS CAJAS"), "Ya existe un tipo de bulto con el codigo CJ"},
        {"   ", QStringLiteral("BLANCOS"), "Falta codigo"},
        {"ABCD", QStringLiteral("LARGO"), "El código del tipo de bulto no puede tener más de 3 caracteres (tiene 4)."},
        {"NN", texto_largo(43), "El nombre del tipo de bulto no puede tener más de 42 caracteres (tiene 43)."},
    };
    for (const auto& c : casos) {
        // Clears what the rejected case before left in the fields.
        b.inicializar();
        b.codigo = QString::fromUtf8(c.codigo);
        b.nombre = c.nombre;
        EXPECT_FALSE(b.alta()) << c.codigo;
        EXPECT_EQ(b.ultimo_error, QString::fromUtf8(c.error)) << c.codigo;
    }
    EXPECT_EQ(cuento(mic(), QStringLiteral("DUA00016")), 3);
}

TEST_P(BultosBD, ConsultasYCombos)
{
    creo_referencia();
    bultos b(mic(), dna());
    // Each lookup has its own not-found value: one space for the name, an empty string for the
    // code and three spaces for the external code.
    EXPECT_EQ(b.doy_nombre(QStringLiteral("ZZ")), QStringLiteral(" "));
    EXPECT_EQ(b.doy_codigo(QStringLiteral("NADA")), QString());
    EXPECT_EQ(b.doy_codigo(QStringLiteral("CAJAS")), QStringLiteral("CJ"));
    EXPECT_EQ(b.doy_codigo_ext(QStringLiteral("NADA")), QStringLiteral("   "));
    EXPECT_EQ(b.doy_codigo_ext(QStringLiteral("CAJAS")), QStringLiteral("C"));
    EXPECT_TRUE(b.es_granel(QStringLiteral("GR")));
    EXPECT_FALSE(b.es_granel(QStringLiteral("CJ")));
    EXPECT_FALSE(b.es_granel(QStringLiteral("ZZ")));
    EXPECT_EQ(b.doy_nombre_ext(QStringLiteral("G")), QStringLiteral("GRANEL"));
    // The external code is replaced, not added: X now finds GRANEL and G finds nothing.
    b.grabo_cod_ext(QStringLiteral("GR"), QStringLiteral("X"));
    EXPECT_EQ(b.doy_nombre_ext(QStringLiteral("X")), QStringLiteral("GRANEL"));
    EXPECT_EQ(b.doy_nombre_ext(QStringLiteral("G")), QString());

    ListaEnMemoria nombres, codigos;
    b.cargo_combo_nombre(nombres);
    EXPECT_EQ(nombres.textos(), (QStringList{"BOLSAS D'ARPILLERA", "CAJAS", "GRANEL"}));
    EXPECT_EQ(nombres.items[1].clave, QStringLiteral("CJ"));
    // Fills both lists in step, so position i holds the code in one and its name in the other.
    b.cargo_combo_codigoNombre(codigos, nombres);
    ASSERT_EQ(codigos.cantidad(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(b.doy_nombre(codigos.items[static_cast<size_t>(i)].texto()), nombres.items[static_cast<size_t>(i)].texto());
}

TEST_P(BultosBD, CodigoDeAduanaImpresoConservaElCodigoExterno)
{
    creo_referencia();
    bultos b(mic(), dna());
    b.inicializar();
    b.codigo = QStringLiteral("CJ");
    b.nombre = QStringLiteral("CAJAS");
    b.codAduana = QStringLiteral("MIC4");
    b.granel = true;
    // CJ is already stored with external code C, which the test doesn't set on the object. The
    // save has to write the customs code and the bulk flag without blanking that column.
    ASSERT_TRUE(b.salvo_codigo_aduana());
    ASSERT_TRUE(b.cargo(QStringLiteral("CJ")));
    EXPECT_EQ(b.codExterno, QStringLiteral("C"));
    EXPECT_EQ(b.codAduana, QStringLiteral("MIC4"));
    EXPECT_TRUE(b.granel);
    // With true the answer comes from the reference list, with false from the main database, where
    // the customs code was just changed.
    EXPECT_EQ(b.doy_cod_aduana(QStringLiteral("CJ"), true), QStringLiteral("04"));   // the reference list's
    EXPECT_EQ(b.doy_cod_aduana(QStringLiteral("CJ"), false), QStringLiteral("MIC4"));
}

TEST_P(BultosBD, TablaDeAsociacionDeBultos)
{
    Crt_Bultos c(dna());
    EXPECT_TRUE(c.se_creo_tabla);
    ejecuto(dna(), QStringLiteral("insert into TRAsocCrtBultos values (1, 858, 'CAJAS DE CARTON', 'CJ', '20240101')"));
    // The description only matches together with its country: the row was stored for 858, so 32
    // finds nothing.
    EXPECT_EQ(c.DoyCodigoNacional(QStringLiteral("CAJAS DE CARTON"), 858), QStringLiteral("CJ"));
    EXPECT_EQ(c.DoyCodigoNacional(QStringLiteral("CAJAS DE CARTON"), 32), QString());
    Crt_Bultos otra_vez(dna());
    EXPECT_FALSE(otra_vez.se_creo_tabla);
}

INSTANCIO_MOTORES(BultosBD);
