// Printed field contents: every format kind of the three builders, coded look-ups and lists
// with hostile names and codes, multi-line fields and the goods lines.

#include "base/funciones.h"
#include "database/nombres_sql.h"
#include "database/transaccion.h"
#include "mic/te_mic.h"
#include "printing/armado_campos.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "upgrades/base_pasos.h"

#include <optional>

using namespace dravolt;
using namespace dravolt::pruebas;
using CampoRegla = TArmado_campos::TCampo;

namespace {

// One row without a table, with a column for each situation the format kinds are tried on: a good
// date, zeros, nothing and month 13; a country as number, as 0 and as letters; an office with a
// negative code. codigoC 77 with LINEA 1 is the key that finds the goods text the fixture puts in
// TR600127. Having a single row, it gives a single line per field unless a part breaks the line.
const QString kFila = QStringLiteral(
    "select '20240315' as FECHA_OK, '00000000' as FECHA_CERO, '' as FECHA_VACIA, '20231345' as FECHA_MALA, "
    "858 as PAIS, 0 as PAIS_CERO, 'UY' as PAIS_TXT, 1 as ADUANA, -5 as ADU_NEG, 2 as LUGAR, '5812' as OFICINA, "
    "'7' as CORTO, 1234.5 as MONTO, 1 as BANDERA, 0 as NOBANDERA, 21.05 as IMPORTE, 858 as CODIGO_REF, "
    "'1 OR 1=1' as CODIGO_TXT, 77 as codigoC, 1 as LINEA, 'A' as LETRA");

// Fixture for building printed text out of rules made by hand. A test opens a statement on q with
// abro, makes parts with parte, joins them into a rule with campo and reads the resulting lines
// from armo, which hands the rule the look-up objects through ctx. The look-up objects and q live
// for one test, so a test may change the tables or the open statement as it likes.
class Contenido : public PruebaPasos {
protected:
    void SetUp() override
    {
        PruebaPasos::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that call, so it has to be
        // asked for here; otherwise the lines below would go on without the databases.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Country 858, office 1 and places 2 and 3, whose names the tests expect, are not inserted
        // below: they have to be there already. The fixture adds only office -5 and its own lists
        // and goods texts.
        cargo_sql_inicial(dna(), QStringLiteral("dna"));
        paises = std::make_unique<TPaises>(dna(), QString());
        tabla_aduanas = std::make_unique<aduanas>(dna(), mic());
        lugares = std::make_unique<lugar_operativo>(dna());
        cons_mic = std::make_unique<TVtxQuery>(mic());
        cons_dna = std::make_unique<TVtxQuery>(dna());
        // The condition 1=0 returns no rows, so this asks only whether the table can be read. It
        // is created just when it can't, since creating an existing one would fail.
        if (!se_lee(mic(), QStringLiteral("select codigo from TR600118 where 1=0")))
            en_mic(QStringLiteral("create table TR600118 (codigo integer, nombre varchar(20), desde varchar(8), "
                                  "hasta varchar(8), pais integer, codigo_dna varchar(50))"));
        // The negative code is found in this table of mic. Its codigo_dna serves the BUSCOCHAR
        // case on ADU_NEG, which expects 7: character 1, counted from 0, of 97, the code without
        // its letter.
        en_mic(QStringLiteral("insert into TR600118 (codigo, nombre, pais, codigo_dna) values (-5, 'PROPIA', 858, 'X97')"));
        en_mic(QStringLiteral("create table LISTA_PRUEBA (codigo integer, pais varchar(20))"));
        // Key 5 has three names to list, two of which need quoting, and three rows with nothing to
        // print: empty, NULL and blanks. Key 6 must stay out of the list of 5.
        en_mic(QStringLiteral("insert into LISTA_PRUEBA values (5, 'URUGUAY'), (5, 'BRASIL, SUR'), (5, 'DICE \"HOLA\"'), "
                              "(5, ''), (5, NULL), (5, '  '), (6, 'OTRO')"));
        en_mic(QStringLiteral("create table TR600127 (cod_crt integer, linea integer, orden integer, texto varchar(250))"));
        en_mic(QStringLiteral("insert into TR600127 values (77, 1, 1, '&AMP9;tres'), (77, 1, 0, 'uno&amp13;&amp10;dos'), "
                              "(77, 2, 0, 'otra')"));
        en_mic(QStringLiteral("create table TR600003 (numero integer, linea integer, descripcion varchar(240))"));
        // Short descriptions for the goods lines test, found by numero, the cod_crt of its
        // Mic_CRT, and by line.
        en_mic(QStringLiteral("insert into TR600003 values (77, 1, 'CAJAS'), (77, 2, 'BOLSAS')"));
        q = std::make_unique<TVtxQuery>(mic());
    }
    void TearDown() override
    {
        // Whatever was built on mic() or dna() is released before the base class takes its part
        // down, queries first. This also runs after a skipped SetUp, when the pointers are still
        // empty and reset does nothing.
        q.reset();
        cons_dna.reset();
        cons_mic.reset();
        lugares.reset();
        tabla_aduanas.reset();
        paises.reset();
        PruebaPasos::TearDown();
    }
    // Puts q on the first row of a new statement. SQL.Add appends, so without the Clear the new
    // text would follow the old one.
    void abro(const QString& sql)
    {
        q->Close();
        q->SQL.Clear();
        q->SQL.Add(sql);
        q->Open();
    }
    // Without tipo the part prints the column as it is. The reference base, table and column stay
    // unset; tests that look something up fill them in on the result.
    static TValor_campo parte(const QString& campo, const QString& tipo = QString(), const QString& formato = QString(),
                              const QString& fijo = QString())
    {
        TValor_campo v;
        v.campo = campo;
        v.tipo_formato = tipo;
        v.formato = formato;
        v.valor_fijo = fijo;
        return v;
    }
    // The number is fixed at 18 because the error test looks for it in the message. The order of
    // the parts is the order in which they print, and their position is what that message counts.
    static CampoRegla campo(std::initializer_list<TValor_campo> partes, bool varias = false)
    {
        CampoRegla c;
        c.nro_campo = QStringLiteral("18");
        c.tieneVariasLineas = varias;
        for (const auto& p : partes)
            c.valores.add() = p;
        return c;
    }
    // Starts from an empty list, so the result holds this call's lines alone. A clave_mic of 0
    // means no manifest, and LISTA then has nothing to list.
    QStringList armo(const CampoRegla& c, int clave_mic = 0)
    {
        QStringList l;
        c.armo_contenido(l, *q, ctx(), clave_mic);
        return l;
    }
    // Dereferences what SetUp creates, so it can be called only once SetUp has run to its end.
    ContextoCampos ctx() const
    {
        return ContextoCampos{.consultas_mic = *cons_mic,
                              .consultas_dna = *cons_dna,
                              .paises = *paises,
                              .oficinas_aduana = *tabla_aduanas,
                              .lugares_operativos = *lugares};
    }

    std::unique_ptr<TPaises> paises;
    std::unique_ptr<aduanas> tabla_aduanas;
    std::unique_ptr<lugar_operativo> lugares;
    std::unique_ptr<TVtxQuery> cons_mic;
    std::unique_ptr<TVtxQuery> cons_dna;
    std::unique_ptr<TVtxQuery> q;
};

// Each case is one rule of one part. A part's text is followed by a blank, so "A" prints as "A "
// and a part with nothing to say still gives a line with one blank.
TEST_P(Contenido, CadaTipoDeFormatoSobreUnaFila)
{
    abro(kFila);
    struct Caso {
        TValor_campo v;
        const char* esperado;
    };
    // A reference takes the value of campo as the codigo to look for and prints campo_referencia
    // of the row found: 858 in DUA00007 gives URUGUAY.
    TValor_campo dna_ref = parte(QStringLiteral("CODIGO_REF"));
    dna_ref.base_referencia = QStringLiteral("DNA");
    dna_ref.tabla_referencia = QStringLiteral("DUA00007");
    dna_ref.campo_referencia = QStringLiteral("nombre");
    // The same look-up against the other database, with a negative code.
    TValor_campo mic_ref = parte(QStringLiteral("ADU_NEG"));
    mic_ref.base_referencia = QStringLiteral("MIC");
    mic_ref.tabla_referencia = QStringLiteral("TR600118");
    mic_ref.campo_referencia = QStringLiteral("nombre");
    // Changes the column, table or name of a good reference, so the cases with hostile or unknown
    // names differ from dna_ref just in what they try. They must print as nothing found, without
    // an error.
    const auto con_tabla = [&](const QString& campo, const QString& tabla, const QString& columna) {
        TValor_campo v = dna_ref;
        v.campo = campo;
        v.tabla_referencia = tabla;
        v.campo_referencia = columna;
        return v;
    };
    // What formato means depends on the kind. For BUSCOCHAR it is a position counted from 0: 2 in
    // 5812 gives 1, and past the end of 7 gives 0. For TRUE, FALSE and TEXTO_VALOR it names the
    // column to read, so X need not exist. For FLOAT its separators are the printed ones: 1234.5
    // gives 1,234.50 or 1.234,50. A country code that is 0 or not a number prints as it came.
    const Caso casos[] = {
        {parte(QStringLiteral("LETRA")), "A "},
        {parte(QStringLiteral("VALOR FIJO"), QString(), QString(), QStringLiteral("texto fijo")), "texto fijo "},
        {parte(QStringLiteral("NO_ES_COLUMNA")), " "},
        {parte(QStringLiteral("LETRA"), QStringLiteral("fecha")), "A "},    // kinds are exact
        {parte(QStringLiteral("FECHA_OK"), QStringLiteral("FECHA"), QStringLiteral("dd/mm/yyyy")), "15/03/2024 "},
        {parte(QStringLiteral("FECHA_OK"), QStringLiteral("FECHA"), QStringLiteral("yyyy-mm-dd")), "2024-03-15 "},
        {parte(QStringLiteral("FECHA_CERO"), QStringLiteral("FECHA"), QStringLiteral("dd/mm/yyyy")), " "},
        {parte(QStringLiteral("FECHA_VACIA"), QStringLiteral("FECHA"), QStringLiteral("dd/mm/yyyy")), " "},
        {parte(QStringLiteral("FECHA_MALA"), QStringLiteral("FECHA"), QStringLiteral("dd/mm/yyyy")), " "},
        {parte(QStringLiteral("PAIS"), QStringLiteral("PAISADUANA")), "URUGUAY "},
        {parte(QStringLiteral("PAIS_CERO"), QStringLiteral("PAISADUANA")), "0 "},
        {parte(QStringLiteral("PAIS_TXT"), QStringLiteral("PAISADUANA")), "UY "},
        {parte(QStringLiteral("ADUANA"), QStringLiteral("NOMBREADUANA")), "MONTEVIDEO "},
        {parte(QStringLiteral("ADU_NEG"), QStringLiteral("NOMBREADUANA")), "PROPIA "},
        {parte(QStringLiteral("LUGAR"), QStringLiteral("NOMBRELUGAROP")), "TERMINAL DE CARGAS DE MONTEVIDEO "},
        {parte(QStringLiteral("OFICINA"), QStringLiteral("BUSCOCHAR"), QStringLiteral("2")), "1 "},
        {parte(QStringLiteral("CORTO"), QStringLiteral("BUSCOCHAR"), QStringLiteral("2")), "0 "},
        {parte(QStringLiteral("ADU_NEG"), QStringLiteral("BUSCOCHAR"), QStringLiteral("1")), "7 "},
        {parte(QStringLiteral("MONTO"), QStringLiteral("FLOAT"), QStringLiteral("#,##0.00")), "1,234.50 "},
        {parte(QStringLiteral("MONTO"), QStringLiteral("FLOAT"), QStringLiteral("#.##0,00")), "1.234,50 "},
        {parte(QStringLiteral("VALOR FIJO"), QStringLiteral("TRUE"), QStringLiteral("BANDERA"), QStringLiteral("SI")), "SI "},
        {parte(QStringLiteral("VALOR FIJO"), QStringLiteral("TRUE"), QStringLiteral("NOBANDERA"), QStringLiteral("SI")), " "},
        {parte(QStringLiteral("VALOR FIJO"), QStringLiteral("FALSE"), QStringLiteral("NOBANDERA"), QStringLiteral("NO")), "NO "},
        {parte(QStringLiteral("VALOR FIJO"), QStringLiteral("FALSE"), QStringLiteral("BANDERA"), QStringLiteral("NO")), " "},
        {parte(QStringLiteral("X"), QStringLiteral("TEXTO_VALOR"), QStringLiteral("IMPORTE")), "veintiuno con 5/100 "},
        {parte(QStringLiteral("LINEA"), QStringLiteral("RENGCRT")), "uno\r\ndos\ttres "},
        {dna_ref, "URUGUAY "},
        {mic_ref, "PROPIA "},
        {con_tabla(QStringLiteral("CODIGO_TXT"), QStringLiteral("DUA00007"), QStringLiteral("nombre")), " "},
        {con_tabla(QStringLiteral("CODIGO_REF"), QStringLiteral("DUA00007; drop table DUA00007"), QStringLiteral("nombre")), " "},
        {con_tabla(QStringLiteral("CODIGO_REF"), QStringLiteral("DUA00007"), QStringLiteral("nombre from DUA00007 --")), " "},
        {con_tabla(QStringLiteral("CODIGO_REF"), QStringLiteral("\"DUA00007\""), QStringLiteral("nombre")), " "},
        {con_tabla(QStringLiteral("CODIGO_REF"), QStringLiteral("NO_EXISTE"), QStringLiteral("nombre")), " "},
        {con_tabla(QStringLiteral("CODIGO_REF"), QStringLiteral("DUA00007"), QStringLiteral("no_existe")), " "},
    };
    for (const Caso& c : casos) {
        // Comparing the whole list also checks that there is exactly one line, which looking at
        // the text alone would miss.
        EXPECT_EQ(armo(campo({c.v})), QStringList{QString::fromUtf8(c.esperado)})
            << c.v.campo.toStdString() << " " << c.v.tipo_formato.toStdString() << " " << c.v.formato.toStdString() << " "
            << c.v.tabla_referencia.toStdString();
    }
    // One case above carries a drop of this very table in its table name. Finding the row still
    // there shows that the text was not run.
    EXPECT_EQ(entero(dna(), QStringLiteral("select count(*) from DUA00007 where codigo = 858")), 1);

    // LISTA lists the rows of the manifest being assembled; none on a CRT.
    TValor_campo lista = parte(QStringLiteral("VALOR FIJO"), QStringLiteral("LISTA"));
    // The rows are chosen by the clave_mic given to armo and not by a column of the open query, so
    // campo plays no part in it.
    lista.tabla_referencia = QStringLiteral("LISTA_PRUEBA");
    lista.campo_referencia = QStringLiteral("pais");
    const QStringList l5 = armo(campo({lista}), 5);
    // Stops the test here if there is no line, because the checks below index the first one.
    ASSERT_EQ(l5.size(), 1);
    // These checks leave the order of the items free. Items with a comma or a quote are wrapped in
    // quotes, with inner quotes doubled. The length compared afterwards, 7 + 1 + 13 + 1 + 15 = 37,
    // is what would reveal an extra separator or an empty item.
    EXPECT_TRUE(l5[0].contains(QStringLiteral("URUGUAY")));
    EXPECT_TRUE(l5[0].contains(QStringLiteral("\"BRASIL, SUR\"")));
    EXPECT_TRUE(l5[0].contains(QStringLiteral("\"DICE \"\"HOLA\"\"\"")));
    EXPECT_FALSE(l5[0].contains(QStringLiteral("OTRO")));
    // Rows with nothing in them (a container without a seal) leave no empty item.
    EXPECT_EQ(l5[0].trimmed().size(), QStringLiteral("URUGUAY,\"BRASIL, SUR\",\"DICE \"\"HOLA\"\"\"").size()) << l5[0].toStdString();
    EXPECT_EQ(armo(campo({lista}), 0), QStringList{QStringLiteral(" ")});
}

TEST_P(Contenido, LasColumnasQueFaltanDetienenElArmadoConElNumeroDeCampo)
{
    abro(kFila);
    // Besides columns the row lacks, two cases have their column but cannot use it: a BUSCOCHAR
    // position that is not a number, and a FLOAT over the letter A.
    const TValor_campo malos[] = {
        parte(QStringLiteral("OFICINA"), QStringLiteral("BUSCOCHAR"), QStringLiteral("B")),
        parte(QStringLiteral("VALOR FIJO"), QStringLiteral("TRUE"), QStringLiteral("NO_HAY")),
        parte(QStringLiteral("VALOR FIJO"), QStringLiteral("FALSE"), QStringLiteral("NO_HAY")),
        parte(QStringLiteral("NO_HAY"), QStringLiteral("FLOAT"), QStringLiteral("#,##0.00")),
        parte(QStringLiteral("X"), QStringLiteral("TEXTO_VALOR"), QStringLiteral("NO_HAY")),
        parte(QStringLiteral("LETRA"), QStringLiteral("FLOAT"), QStringLiteral("#,##0.00")),
    };
    for (const TValor_campo& v : malos) {
        try {
            // The faulty part goes second, behind one that prints well, so "parte 1" in the
            // message proves that parts are counted from 0 and that the right one is blamed.
            armo(campo({parte(QStringLiteral("LETRA")), v}));
            ADD_FAILURE() << "sin error: " << v.tipo_formato.toStdString();
        } catch (const ErrorBase& e) {
            EXPECT_TRUE(e.texto().contains(QStringLiteral("campo 18, parte 1"))) << e.texto().toStdString();
        }
    }
    // RENGCRT on a query without the CRT key column gives the empty text.
    abro(QStringLiteral("select 1 as LINEA"));
    // LINEA is there but codigoC is not. Unlike the cases above, this goes on with an empty text
    // instead of throwing.
    EXPECT_EQ(armo(campo({parte(QStringLiteral("LINEA"), QStringLiteral("RENGCRT"))})), QStringList{QStringLiteral(" ")});
}

// A reference column is looked at as the database has it now, one look-up after another on the
// same connection: a column added since a look-up found it missing is read, and a column gone
// since a look-up found it prints nothing, as a missing one does, and the work goes on.
TEST_P(Contenido, UnaColumnaDeReferenciaSeLeeComoEstaAhora)
{
    abro(kFila);
    TValor_campo ref = parte(QStringLiteral("CODIGO_REF"));
    ref.base_referencia = QStringLiteral("MIC");
    ref.tabla_referencia = QStringLiteral("REF_CAMBIANTE");
    ref.campo_referencia = QStringLiteral("nombre");
    // The list gets its key from the 858 passed to armo in the lambda below, while the plain
    // reference takes it from CODIGO_REF. Both look for the same row by different paths.
    TValor_campo lista = parte(QStringLiteral("CODIGO_REF"), QStringLiteral("LISTA"));
    lista.tabla_referencia = ref.tabla_referencia;
    lista.campo_referencia = ref.campo_referencia;
    const auto armados = [&] { return armo(campo({ref})) + armo(campo({lista}), 858); };
    const QStringList vacios{QStringLiteral(" "), QStringLiteral(" ")};
    struct Paso {
        const char* sentencia;
        QStringList esperado;
    };
    // The order matters: each statement works on the table the one before left. The first three
    // give blanks for different reasons: no column, no table, no row. The last inserts code 858
    // under a column of another name, so the code is found and the name still can't be.
    const Paso pasos[] = {
        {"create table REF_CAMBIANTE (codigo integer)", vacios},
        {"drop table REF_CAMBIANTE", vacios},
        {"create table REF_CAMBIANTE (codigo integer, nombre varchar(20))", vacios},
        {"insert into REF_CAMBIANTE values (858, 'URUGUAY')", {QStringLiteral("URUGUAY "), QStringLiteral("URUGUAY ")}},
        {"drop table REF_CAMBIANTE", vacios},
        {"create table REF_CAMBIANTE (codigo integer, otro varchar(20))", vacios},
        {"insert into REF_CAMBIANTE values (858, 'BRASIL')", vacios},
    };
    for (const Paso& p : pasos) {
        en_mic(QString::fromLatin1(p.sentencia));
        EXPECT_EQ(armados(), p.esperado) << p.sentencia;
    }
    // The connection still works inside a transaction after a look-up of a column gone.
    Transaccion tx(mic());
    // On an engine such as PostgreSQL a statement that fails spoils the open transaction, and the
    // count that follows would fail too. It gives 1, the BRASIL row, only if the missing column
    // was handled without that.
    EXPECT_EQ(armados(), vacios);
    EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from REF_CAMBIANTE")), 1);
    tx.rollback();
}

TEST_P(Contenido, UnCampoDeVariasLineasTomaUnaLineaPorFila)
{
    // The rows of a union come in no promised order, so the order by is what makes a1 the first
    // line.
    const QString dos_filas = QStringLiteral("select 'a1' as A, 'b1' as B, 1 as N union all select 'a2', 'b2', 2 order by 3");
    TValor_campo b = parte(QStringLiteral("B"));
    b.baja_linea = true;
    // A break asked for by the last part and no break at all must give the same: each row closes
    // its own line, and the break does not add an empty one.
    const CampoRegla con_salto = campo({parte(QStringLiteral("A")), b}, true);
    const CampoRegla sin_salto = campo({parte(QStringLiteral("A")), parte(QStringLiteral("B"))}, true);
    for (const CampoRegla* c : {&con_salto, &sin_salto}) {
        abro(dos_filas);
        EXPECT_EQ(armo(*c), (QStringList{QStringLiteral("a1 b1 "), QStringLiteral("a2 b2 ")}));
        ASSERT_FALSE(q->Eof());     // back on the first row
        EXPECT_EQ(q->FieldByName(QStringLiteral("A")).AsString(), QStringLiteral("a1"));
    }
    // Built on the current row only, the query keeps its place.
    abro(dos_filas);
    q->Next();
    QStringList l;
    // The final true limits the work to the current row, here the second. Without it the rule
    // would start from the first row and return there.
    con_salto.armo_contenido(l, *q, ctx(), 0, true);
    EXPECT_EQ(l, QStringList{QStringLiteral("a2 b2 ")});
    EXPECT_EQ(q->FieldByName(QStringLiteral("A")).AsString(), QStringLiteral("a2"));
    // A first part that breaks the line gives two lines per row.
    TValor_campo a = parte(QStringLiteral("A"));
    a.baja_linea = true;
    abro(QStringLiteral("select 'a1' as A, 'b1' as B"));
    // The rule is not marked as having several lines, yet the break after the first part is still
    // followed.
    EXPECT_EQ(armo(campo({a, parte(QStringLiteral("B"))})), (QStringList{QStringLiteral("a1 "), QStringLiteral("b1 ")}));
    // No row: nothing.
    abro(QStringLiteral("select 'x' as A where 1=0"));
    // The result is an empty list, not a line with a blank as for a row whose column is missing.
    EXPECT_TRUE(armo(campo({parte(QStringLiteral("A"))})).isEmpty());
}

TEST_P(Contenido, LineasDeMercaderiaYValorDado)
{
    abro(kFila);
    Mic_CRT crt;
    // Together with each line's number this is the key of the descriptions in TR600003: 77 and 1
    // give CAJAS, 77 and 2 give BOLSAS.
    crt.cod_crt = 77;
    for (int i = 1; i <= 2; ++i) {
        Mic_linea& l = crt.lineas.add();
        l.linea = i;
        l.bultos = i * 10.5;
        l.tipoBulto = i == 1 ? QStringLiteral("CJ") : QStringLiteral("BL");
    }
    // Neither this name nor TIPO_BULTO_DESC is a column of the open row: the values come from the
    // goods lines of the Mic_CRT, one printed line for each. 10.5 prints as 10.50.
    TValor_campo cant = parte(QStringLiteral("CANT_BULTO"));
    TValor_campo tipo = parte(QStringLiteral("TIPO_BULTO_DESC"));
    TValor_campo largo = parte(QStringLiteral("VALOR FIJO"), QStringLiteral("RENGCRTSHORT"));
    largo.baja_linea = true;
    const CampoRegla c38 = campo({cant, tipo, largo});
    QStringList l;
    c38.armo_contenidoCampo38(l, *q, ctx(), &crt);
    EXPECT_EQ(l, (QStringList{QStringLiteral("10.50 CJ CAJAS "), QStringLiteral("21.00 BL BOLSAS ")}));
    l.clear();
    c38.armo_contenidoCampo38(l, *q, ctx(), nullptr);
    EXPECT_TRUE(l.isEmpty());

    // Long goods texts are cut at 240 on the last blank, or at 240 without one.
    struct Corte {
        QString texto;
        QList<int> largos;
    };
    // The blank after the part counts in the length. 235 + 1 + 64 + 1 = 301 is cut behind the
    // inner blank into 236 and 65; 250 + 1 has no earlier blank and gives 240 and 11; 239 + 1 just
    // fits; 240 + 1 leaves the blank alone on a second line.
    const Corte cortes[] = {
        {QString(235, QLatin1Char('x')) + QLatin1Char(' ') + QString(64, QLatin1Char('y')), {236, 65}},
        {QString(250, QLatin1Char('z')), {240, 11}},
        {QString(239, QLatin1Char('w')), {240}},
        {QString(240, QLatin1Char('w')), {240, 1}},
    };
    for (const Corte& c : cortes) {
        QStringList r;
        campo({parte(QStringLiteral("VALOR FIJO"), QString(), QString(), c.texto)})
            .armo_contenidoCampo38(r, *q, ctx(), &crt);
        QList<int> largos;
        // The Mic_CRT has two goods lines and the fixed text prints for both, so r holds the same
        // pieces twice. The first half is enough.
        for (int i = 0; i < r.size() / 2; ++i)
            largos << r[i].size();
        EXPECT_EQ(largos, c.largos) << c.texto.size();
    }

    // The given value replaces the column; line breaks become blanks.
    l.clear();
    // Only the first part takes the given value; MONTO is still read from the row.
    campo({parte(QStringLiteral("LETRA")), parte(QStringLiteral("MONTO"), QStringLiteral("FLOAT"), QStringLiteral("#,##0.00"))})
        .armo_contenidoSinUsarConsImpr(QStringLiteral("PKG"), l, *q, ctx());
    EXPECT_EQ(l, QStringList{QStringLiteral("PKG 1,234.50 ")});
    l.clear();
    // CR and LF together become one blank, not two.
    campo({parte(QStringLiteral("LETRA"))}).armo_contenidoSinUsarConsImpr(QStringLiteral("uno\r\ndos"), l, *q, ctx());
    EXPECT_EQ(l, QStringList{QStringLiteral("uno dos ")});
    // There, RENGCRT needs the CRT key column.
    abro(QStringLiteral("select 1 as LINEA"));
    l.clear();
    // The same rule on the same statement gives an empty text through armo_contenido, as tested
    // above; this builder throws instead.
    EXPECT_THROW(campo({parte(QStringLiteral("LINEA"), QStringLiteral("RENGCRT"))})
                     .armo_contenidoSinUsarConsImpr(QStringLiteral("1"), l, *q, ctx()),
                 ErrorBase);
}

// The parts of a rule set find their columns again whenever the statement they are built on
// changes (other columns, another order, another query object), inside an assembly scope and
// outside one; the names of countries, customs offices and places a scope keeps are each code's.
TEST_P(Contenido, UnaReglaSigueSusColumnasAlCambiarLaConsulta)
{
    TValor_campo bandera = parte(QStringLiteral("VALOR FIJO"), QStringLiteral("TRUE"), QStringLiteral("F"), QStringLiteral("SI"));
    // This one rule serves all the statements below and both passes, so any column position it
    // keeps from one of them is wrong for the next.
    const CampoRegla c = campo({parte(QStringLiteral("A")), parte(QStringLiteral("B"), QStringLiteral("FLOAT"),
                                                                  QStringLiteral("#.##0,00")),
                                bandera});
    TVtxQuery otra(mic());
    // Does what abro and armo do, but on the query object it is given, so that two objects can
    // take turns with the same rule.
    const auto en = [&](TVtxQuery& consulta, const QString& sql) {
        consulta.Close();
        consulta.SQL.Clear();
        consulta.SQL.Add(sql);
        consulta.Open();
        QStringList l;
        c.armo_contenido(l, consulta, ctx());
        return l;
    };
    for (const bool con_alcance : {false, true}) {
        // With emplace the scope lasts until the end of this pass of the loop; in the first pass
        // there is none. The expected texts are the same in both.
        std::optional<CacheDescripciones> alcance;
        if (con_alcance)
            alcance.emplace();
        EXPECT_EQ(en(*q, QStringLiteral("select 'x' as A, 2.5 as B, 1 as F")), QStringList{QStringLiteral("x 2,50 SI ")});
        // A moves from first to third place and F from third to first. With F at 0 the flag prints
        // nothing but its blank, hence the two blanks at the end.
        EXPECT_EQ(en(*q, QStringLiteral("select 0 as F, 7.25 as B, 'ñandú \"ó\"' as A, 'z' as C")),
                  QStringList{QStringLiteral("ñandú \"ó\" 7,25  ")});
        EXPECT_EQ(en(otra, QStringLiteral("select 'z' as C, 1 as F, 'w' as A, 1234.5 as B")),
                  QStringList{QStringLiteral("w 1.234,50 SI ")});
        // The same text again on the first query, then a statement that lacks a column.
        EXPECT_EQ(en(*q, QStringLiteral("select 'x' as A, 2.5 as B, 1 as F")), QStringList{QStringLiteral("x 2,50 SI ")});
        try {
            en(*q, QStringLiteral("select 'x' as A, 1 as F"));
            ADD_FAILURE() << "sin error con la columna B ausente";
        } catch (const ErrorBase& e) {
            // The error must name the column in quotes. A position kept from the previous
            // statement would have read F in its place and raised nothing.
            EXPECT_TRUE(e.texto().contains(QStringLiteral("\"B\""))) << e.texto().toStdString();
        }
        EXPECT_EQ(en(otra, QStringLiteral("select 3 as B, 'v' as A, 0 as F")), QStringList{QStringLiteral("v 3,00  ")});

        // One query object taking turns between statements of as many columns: another text with
        // the names of one met before, in its order, or in another order, or with a name spelled
        // in other capitals (the first column of a name, whatever its capitals, answers).
        struct Turno {
            const char* sql;
            const char* esperado;
        };
        // All have three columns, so the number of columns can't tell that the statement changed.
        // The first and third share names and order but not values, and the fifth differs in
        // capitals too.
        const Turno turnos[] = {
            {"select 'a1' as A, 1.5 as B, 1 as F", "a1 1,50 SI "},
            {"select 1 as F, 2.5 as B, 'a2' as A", "a2 2,50 SI "},
            {"select 'a3' as A, 3.5 as B, 0 as F", "a3 3,50  "},
            {"select 0 as F, 4.5 as B, 'a4' as A", "a4 4,50  "},
            {"select 5.5 as b, 'a5' as a, 1 as f", "a5 5,50 SI "},
            {"select 'a6' as A, 6.5 as B, 1 as F", "a6 6,50 SI "},
        };
        // The second round meets each statement again after the others, when anything kept about
        // it may be out of date.
        for (int vuelta = 0; vuelta < 2; ++vuelta)
            for (const Turno& t : turnos)
                EXPECT_EQ(en(*q, QString::fromUtf8(t.sql)), QStringList{QString::fromUtf8(t.esperado)})
                    << t.sql << " " << con_alcance;

        // Two rows of other codes in one field: each row its own names.
        const CampoRegla nombres = campo({parte(QStringLiteral("P"), QStringLiteral("PAISADUANA")),
                                          parte(QStringLiteral("AD"), QStringLiteral("NOMBREADUANA")),
                                          parte(QStringLiteral("LU"), QStringLiteral("NOMBRELUGAROP"))},
                                         true);
        // The second row differs from the first in all three codes and the third repeats the
        // first. A name kept by row, or just the last one found, would show in the second or third
        // line; order by 4 fixes which is which.
        abro(QStringLiteral("select 858 as P, 1 as AD, 2 as LU, 1 as N union all select 32, -5, 3, 2 "
                            "union all select 858, 1, 2, 3 order by 4"));
        EXPECT_EQ(armo(nombres),
                  (QStringList{QStringLiteral("URUGUAY MONTEVIDEO TERMINAL DE CARGAS DE MONTEVIDEO "),
                               QStringLiteral("ARGENTINA PROPIA ZONA FRANCA DE MONTEVIDEO "),
                               QStringLiteral("URUGUAY MONTEVIDEO TERMINAL DE CARGAS DE MONTEVIDEO ")}))
            << con_alcance;
    }
}

TEST(NombresSql, SoloIdentificadoresSimples)
{
    // A simple name has letters, digits and underscores and does not begin with a digit.
    for (const char* s : {"DUA00007", "_x", "nombre_campo", "a1"})
        EXPECT_TRUE(es_identificador_sql(QString::fromLatin1(s))) << s;
    // Quoted names and names with a dot are refused as well, valid as they are in SQL, and so are
    // letters outside ASCII. The list is read as UTF-8 because of the ñ.
    for (const char* s : {"", "1a", "a b", "a;b", "a'b", "\"a\"", "a.b", "a--", "ñandu"})
        EXPECT_FALSE(es_identificador_sql(QString::fromUtf8(s))) << s;
}

INSTANCIO_MOTORES(Contenido);

}  // namespace
