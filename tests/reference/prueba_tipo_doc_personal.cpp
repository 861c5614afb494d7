/*
 * Checks the personal document types kept per country in TR600112: filling the combo, looking up
 * by name, code or short code, and adding a new one. Each case that needs rows calls
 * creo_documentos() before building the object; the last one leaves the table out.
 */
#include "base_referencia.h"

#include "base/lista_items.h"
#include "reference/te_tipo_doc_personal.h"

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

class DocumentosBD : public PruebaReferencia {
protected:
    void creo_documentos()
    {
        // Two documents for country 858 and one for 32, with 3 as the highest code, which the test
        // for adding relies on.
        ejecuto(dna(), {QStringLiteral("create table TR600112 (codigo integer, pais integer, Cod_doc varchar(5), "
                                       "Nombre varchar(40))"),
                        QStringLiteral("insert into TR600112 values (1, 858, 'CI', 'CEDULA')"),
                        QStringLiteral("insert into TR600112 values (2, 858, 'RUT', 'R.U.T.')"),
                        QStringLiteral("insert into TR600112 values (3, 32, 'DNI', 'DOCUMENTO')")});
    }
};

TEST_P(DocumentosBD, ComboPorPaisConItemVacio)
{
    creo_documentos();
    Tipo_Doc_Personal d(dna());
    ListaEnMemoria combo;
    d.cargo_combo(combo, 858);
    // An empty item with code 0 always goes first, even for a country without documents such as
    // 600 below.
    EXPECT_EQ(combo.textos(), (QStringList{"", "CEDULA", "R.U.T."}));
    EXPECT_EQ(combo.codigos(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(combo.seleccionado, -1);
    d.cargo_combo(combo, 600);
    EXPECT_EQ(combo.textos(), QStringList{""});
    // The same name gives 0 or 3 depending on the country, so the name alone does not identify a
    // document.
    EXPECT_EQ(d.doy_codigo(QStringLiteral("DOCUMENTO"), 858), 0);
    EXPECT_EQ(d.doy_codigo(QStringLiteral("DOCUMENTO"), 32), 3);
    EXPECT_EQ(d.doy_codigo(QString(), 858), 0);
    EXPECT_EQ(d.doy_nombre(2), QStringLiteral("R.U.T."));
    EXPECT_EQ(d.doy_codigo_por_cod_doc(QStringLiteral("DNI")), 3);
    EXPECT_EQ(d.doy_cod_doc_por_codigo(1), QStringLiteral("CI"));
    EXPECT_EQ(d.doy_cod_doc_por_codigo(9), QString());
}

TEST_P(DocumentosBD, AltaConElCodigoSiguiente)
{
    creo_documentos();
    Tipo_Doc_Personal d(dna());
    d.inicializo();
    d.Cod_Pais = 600;
    d.Nombre = QStringLiteral("CÉDULA D'IDENTIDAD");
    d.Cod_Doc = QStringLiteral("CIP");
    // The highest code in the table is 3, so the new row gets 4. Loading it back checks that the
    // accent and the apostrophe survive.
    EXPECT_EQ(d.salvo(), 4);
    ASSERT_TRUE(d.Cargo(4));
    EXPECT_EQ(d.Nombre, QStringLiteral("CÉDULA D'IDENTIDAD"));
    EXPECT_EQ(d.Cod_Pais, 600);
    ListaEnMemoria combo;
    d.cargo_combo(combo, 600);
    EXPECT_EQ(combo.textos(), (QStringList{"", "CÉDULA D'IDENTIDAD"}));
    EXPECT_FALSE(d.Cargo(99));
    // A failed load returns false and leaves the fields with the document loaded before.
    EXPECT_EQ(d.Codigo, 4);     // left as it was
}

TEST_P(DocumentosBD, TextosMasLargosQueLaColumnaNoSeGuardan)
{
    creo_documentos();
    Tipo_Doc_Personal d(dna());
    d.inicializo();
    d.Cod_Pais = 858;
    // One character over the 40 of the column. The object must refuse it before writing, with its
    // own message.
    d.Nombre = texto_largo(41);
    d.Cod_Doc = QStringLiteral("X");
    try {
        d.salvo();
        // Without this, a save that threw nothing would skip the check of the message.
        FAIL() << "aceptó un nombre más largo que la columna";
    } catch (const ErrorBase& e) {
        EXPECT_EQ(e.texto(), QStringLiteral("El nombre del documento no puede tener más de 40 caracteres (tiene 41)."));
    }
    // The refused document gets no code and the table keeps its three rows.
    EXPECT_EQ(d.Codigo, 0);
    EXPECT_EQ(cuento(dna(), QStringLiteral("TR600112")), 3);
}

TEST_P(DocumentosBD, SinTablaSoloElItemVacio)
{
    Tipo_Doc_Personal d(dna());
    ListaEnMemoria combo;
    d.cargo_combo(combo, 858);
    EXPECT_EQ(combo.textos(), QStringList{""});
    EXPECT_EQ(d.doy_nombre(1), QString());
    EXPECT_FALSE(d.Cargo(1));
}

INSTANCIO_MOTORES(DocumentosBD);
