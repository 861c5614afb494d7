/*
 * Checks the list of authorised operators: saving and reloading it under a manifest number in
 * DUA00207, its change flag, its XML fragment and its handling of duplicates. A list is filled in
 * memory, written as a whole by Salvo and read into another list by Cargo, with the raw rows
 * queried in between. The country table is created only where the XML needs it, and the role table
 * is tested on its own, both missing and present.
 */
#include "base_referencia.h"

#include "base/lista_items.h"
#include "reference/obj_oea.h"
#include "reference/obj_paises.h"

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

class OperadoresBD : public PruebaReferencia {
protected:
    void TearDown() override
    {
        // This object was built on dna(), so it is released before the base class tears down its
        // own state.
        paises.reset();
        PruebaReferencia::TearDown();
    }
    // Called only by the test that needs countries. ARGENTINA has a NULL codigo_pais on purpose,
    // to produce an empty country element in the XML.
    void creo_paises()
    {
        ejecuto(dna(), {QStringLiteral("create table DUA00007 (codigo integer, nombre varchar(60), tipo integer, "
                                       "codigo_pais varchar(2))"),
                        QStringLiteral("insert into DUA00007 values (858, 'URUGUAY', 1, 'UY')"),
                        QStringLiteral("insert into DUA00007 values (32, 'ARGENTINA', 1, NULL)")});
        paises = std::make_unique<TPaises>(dna());
    }
    std::unique_ptr<TPaises> paises;     // made by creo_paises
    // Sets only the three values most tests need. A test that cares about operacion or numerado
    // assigns them afterwards.
    static void agrego(TOperadoresEconomicosAutorizados& l, int pais, const QString& id, const QString& rol)
    {
        auto& o = l.add();
        o.Pais = pais;
        o.IdFiscal = id;
        o.Rol = rol;
    }
};

TEST_P(OperadoresBD, GuardarYCargarEnOrden)
{
    TOperadoresEconomicosAutorizados l(mic());
    agrego(l, 858, QStringLiteral("210000000011"), QStringLiteral("EXP"));
    // The apostrophe checks that the identifier is written without breaking the SQL statement.
    agrego(l, 32, QStringLiteral("O'HIGGINS SA"), QStringLiteral("IMP"));
    agrego(l, 76, QStringLiteral("333"), QStringLiteral("TRA"));
    l.Get_Item(0)->operacion = QStringLiteral("M");
    l.Get_Item(0)->numerado = 1;
    l.Modificado = true;
    l.Salvo(10);
    EXPECT_FALSE(l.Modificado);
    // Removes the middle operator of three. The second save must then number the remaining two 0
    // and 1, with neither a gap nor a leftover row 2.
    l.elimino(1);
    l.Salvo(10);
    EXPECT_EQ(columna(mic(), QStringLiteral("select orden from DUA00207 where cod = 10 order by orden")),
              (QStringList{"0", "1"}));

    TOperadoresEconomicosAutorizados leida(mic());
    // Set beforehand so that the check below proves Cargo clears the flag itself.
    leida.Modificado = true;
    leida.Cargo(10);
    EXPECT_FALSE(leida.Modificado);
    ASSERT_EQ(leida.Count(), 2);
    EXPECT_EQ(leida.Get_Item(0)->IdFiscal, QStringLiteral("210000000011"));
    EXPECT_EQ(leida.Get_Item(0)->operacion, QStringLiteral("M"));
    EXPECT_EQ(leida.Get_Item(0)->numerado, 1);
    // Country 76 was third when added and is now at index 1, after the deletion.
    EXPECT_EQ(leida.Get_Item(1)->Pais, 76);
    EXPECT_EQ(leida.Get_Item(1)->Rol, QStringLiteral("TRA"));
    // An index one past the end gives a null pointer, so callers can test the result.
    EXPECT_EQ(leida.Get_Item(2), nullptr);

    // Another manifest's operators are not touched; an emptied list deletes every row.
    TOperadoresEconomicosAutorizados otro(mic());
    agrego(otro, 858, QStringLiteral("1"), QStringLiteral("EXP"));
    otro.Salvo(11);
    // Empties the list in memory; the rows disappear only with the Salvo that follows.
    leida.inicializar();
    leida.Salvo(10);
    EXPECT_EQ(cuento(mic(), QStringLiteral("DUA00207"), QStringLiteral("cod = 10")), 0);
    EXPECT_EQ(cuento(mic(), QStringLiteral("DUA00207"), QStringLiteral("cod = 11")), 1);
}

TEST_P(OperadoresBD, UnIdentificadorDemasiadoLargoNoTocaLoGuardado)
{
    TOperadoresEconomicosAutorizados l(mic());
    agrego(l, 858, QStringLiteral("1"), QStringLiteral("EXP"));
    l.Salvo(10);
    // One character over the limit of 100. The valid first operator is still in the list, so the
    // save as a whole has to be refused.
    agrego(l, 858, texto_largo(101), QStringLiteral("EXP"));
    try {
        l.Salvo(10);
        // Reached only if no exception was thrown, in which case the test must fail.
        FAIL();
    } catch (const ErrorBase& e) {
        EXPECT_EQ(e.texto(),
                  QStringLiteral("El identificador fiscal del operador no puede tener más de 100 caracteres (tiene 101)."));
    }
    // Saving replaces the stored rows, so a refusal must not leave them deleted: the one row from
    // the first save is still there.
    EXPECT_EQ(cuento(mic(), QStringLiteral("DUA00207"), QStringLiteral("cod = 10")), 1);
}

TEST_P(OperadoresBD, FragmentoDelMensajeConTextosEscapados)
{
    creo_paises();
    TOperadoresEconomicosAutorizados l(mic());
    // An empty list still writes the enclosing element, with no operator inside.
    EXPECT_EQ(l.Xml(paises.get()), QStringLiteral("<OperadoresAutorizados>\r\n</OperadoresAutorizados>\r\n"));
    // Between them the two texts contain &, <, > and a double quote, each of which must appear as
    // an entity in the output.
    agrego(l, 858, QStringLiteral("A&B<1>"), QStringLiteral("E\"X"));
    agrego(l, 32, QStringLiteral("20-1"), QStringLiteral("IMP"));
    EXPECT_EQ(l.Xml(paises.get()), QStringLiteral("<OperadoresAutorizados>\r\n"
                                      "<OperadorAutorizado>\r\n"
                                      "<OperadorPais>UY</OperadorPais>\r\n"
                                      "<OperadorEmpresa>A&amp;B&lt;1&gt;</OperadorEmpresa>\r\n"
                                      "<OperadorRol>E&quot;X</OperadorRol>\r\n"
                                      "</OperadorAutorizado>\r\n"
                                      "<OperadorAutorizado>\r\n"
                                      "<OperadorPais></OperadorPais>\r\n"
                                      "<OperadorEmpresa>20-1</OperadorEmpresa>\r\n"
                                      "<OperadorRol>IMP</OperadorRol>\r\n"
                                      "</OperadorAutorizado>\r\n"
                                      "</OperadoresAutorizados>\r\n"));
    // Without the country table every country goes empty, the rest unchanged.
    QString sin_paises = l.Xml(paises.get());
    // Builds the expected text from the previous result by emptying the only filled country, so
    // any other difference makes the comparison fail.
    sin_paises.replace(QStringLiteral("<OperadorPais>UY</OperadorPais>"),
                       QStringLiteral("<OperadorPais></OperadorPais>"));
    EXPECT_EQ(l.Xml(nullptr), sin_paises);
}

TEST_P(OperadoresBD, MismoPaisEIdentificadorDosVeces)
{
    TOperadoresEconomicosAutorizados l(mic());
    agrego(l, 858, QStringLiteral("21"), QStringLiteral("EXP"));
    // Same country and identifier with another role: both must be stored, so these two values do
    // not form a unique key.
    agrego(l, 858, QStringLiteral("21"), QStringLiteral("IMP"));
    l.Salvo(3);
    l.Cargo(3);
    EXPECT_EQ(l.Count(), 2);
    EXPECT_TRUE(l.Esta_OEA(858, QStringLiteral("21")));
    EXPECT_FALSE(l.Esta_OEA(32, QStringLiteral("21")));
    // The identifier is compared exactly; a trailing blank makes it a different one.
    EXPECT_FALSE(l.Esta_OEA(858, QStringLiteral("21 ")));
}

TEST_P(OperadoresBD, Roles)
{
    {
        // The inner block ends this object's life before the table is created, so the later checks
        // use one built with the table in place.
        TRoles_OEA sin_tabla(dna(), false);
        ListaEnMemoria combo;
        sin_tabla.cargo_combo(combo);
        EXPECT_EQ(combo.cantidad(), 0);
        EXPECT_EQ(sin_tabla.doy_nombre(QStringLiteral("EXP")), QString());
    }
    ejecuto(dna(), {QStringLiteral("create table opecoautoriz (codigo varchar(3), nombre varchar(40))"),
                    QStringLiteral("insert into opecoautoriz values ('IMP', 'IMPORTADOR')"),
                    QStringLiteral("insert into opecoautoriz values ('EXP', 'EXPORTADOR')")});
    TRoles_OEA r(dna(), false);
    ListaEnMemoria combo;
    r.cargo_combo(combo);
    // IMP was inserted first, so this order shows that the combo is sorted by name and not by
    // insertion.
    EXPECT_EQ(combo.textos(), (QStringList{"EXPORTADOR", "IMPORTADOR"}));
    EXPECT_EQ(combo.items[0].clave, QStringLiteral("EXP"));
    EXPECT_EQ(r.doy_nombre(QStringLiteral("IMP")), QStringLiteral("IMPORTADOR"));
    EXPECT_EQ(r.doy_codigo(QStringLiteral("EXPORTADOR")), QStringLiteral("EXP"));
    // The look-up by name respects case, and an unknown name gives an empty code.
    EXPECT_EQ(r.doy_codigo(QStringLiteral("exportador")), QString());
}

INSTANCIO_MOTORES(OperadoresBD);
