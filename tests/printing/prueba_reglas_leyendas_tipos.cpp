// Field assembly rules (lookup chain, names of the second slot, order, saves), copy legends and
// print-type rules.

#include "base/lista_items.h"
#include "base/reloj.h"
#include "database/transaccion.h"
#include "printing/armado_campos.h"
#include "printing/leyendas.h"
#include "printing/tipos_impresion.h"
#include "support/grabador_mensajes.h"
#include "upgrades/base_pasos.h"

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Run unchanged on both databases, so a rule can be stored in either one. The width of 50 for
// campo is what the test of a refused save goes over by one character.
const QString kCrearReglas = QStringLiteral(
    "create table TR600017 (empresa integer, pais integer, tipo integer, NRO_CAMPO varchar(30), orden integer, "
    "campo varchar(50), baja_linea integer, valor varchar(200), def varchar(1), tabla_referencia varchar(50), "
    "campo_referencia varchar(50), base_referencia varchar(50), Tipo_formato varchar(250), formato varchar(250))");

// Puts an empty rules table in each database and the field names in the reference one only. Each
// test then writes the rules it needs and reads the result through cargadas.
class Reglas : public PruebaPasos {
protected:
    void SetUp() override
    {
        PruebaPasos::SetUp();
        // Ending here on a skip or a fatal failure keeps the statements below from running on a
        // database that was not prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        en_mic(kCrearReglas);
        en_dna(kCrearReglas);
        en_dna(QStringLiteral("create table impte008 (codigo_campo varchar(30), documento integer, nombre_campo "
                              "varchar(50), tieneVariasLineas integer)"));
        // The main database comes first here, the other way round from the template object.
        a = std::make_unique<TArmado_campos>(mic(), dna());
    }
    void TearDown() override
    {
        // Released before the base tear-down, as it was built on both databases.
        a.reset();
        PruebaPasos::TearDown();
    }
    // Adds one part of a field to the rules of the database given. The format goes into both
    // format columns and is empty by default. Texts are placed between quotes as they come, so
    // they must not contain a quote.
    static void regla(DBConn& db, int empresa, int pais, int tipo, const QString& nro, int orden, const QString& campo,
                      const QString& formato = QString())
    {
        db.ejecuto(QStringLiteral("insert into TR600017 (empresa, pais, tipo, nro_campo, orden, campo, baja_linea, valor, "
                                  "tipo_formato, formato) values (%1, %2, %3, '%4', %5, '%6', 0, 'fijo', '%7', '%7')")
                       .arg(empresa)
                       .arg(pais)
                       .arg(tipo)
                       .arg(nro)
                       .arg(orden)
                       .arg(campo, formato));
    }
    // Field names live in the reference database only, one for each number and document kind.
    void nombre(const QString& nro, int documento, const QString& nombre, int varias = 0)
    {
        en_dna(QStringLiteral("insert into impte008 values ('%1', %2, '%3', %4)").arg(nro).arg(documento).arg(nombre).arg(varias));
    }
    // The loaded rules as "number:name:part,part".
    QStringList cargadas() const
    {
        // Fields and parts are listed in the order they are loaded, so the comparisons also check
        // the sorting.
        QStringList r;
        for (int i = 0; i < a->Count(); ++i) {
            const auto* c = a->get_item(i);
            QStringList partes;
            for (int j = 0; j < c->valores.Count(); ++j)
                partes << c->valores.get_item(j)->campo;
            // The asterisk marks a field of several lines. A field without a name leaves its place
            // between the colons empty.
            r << c->nro_campo + QLatin1Char(':') + c->nombre_campo + (c->tieneVariasLineas ? QStringLiteral("*") : QString())
                     + QLatin1Char(':') + partes.join(QLatin1Char(','));
        }
        return r;
    }

    std::unique_ptr<TArmado_campos> a;
};

TEST_P(Reglas, LaBusquedaBajaDeLaEmpresaYPaisAlConjuntoComunYALaReferencia)
{
    // Each rule's part is named after the place it is stored, so the loaded text tells which step
    // of the search answered.
    regla(mic(), 5, 858, 2, QStringLiteral("1"), 0, QStringLiteral("E5P858"));
    regla(mic(), 5, 0, 2, QStringLiteral("1"), 0, QStringLiteral("E5P0"));
    regla(mic(), 0, 0, 2, QStringLiteral("1"), 0, QStringLiteral("E0P0"));
    regla(mic(), -1, 0, 2, QStringLiteral("1"), 0, QStringLiteral("COMUN"));
    // A rule of another kind for the same company and number; it must not turn up in any of the
    // cases.
    regla(mic(), 5, 0, 1, QStringLiteral("1"), 0, QStringLiteral("OTRO_TIPO"));
    // Company 77 and country 99 are not asked for anywhere, yet this rule answers for company 7
    // below: the reference step looks at the kind alone.
    regla(dna(), 77, 99, 2, QStringLiteral("1"), 0, QStringLiteral("REFERENCIA"));
    nombre(QStringLiteral("1"), 2, QStringLiteral("CAMPO1-0"));
    struct Caso {
        int empresa, pais;
        const char* esperado;
    };
    // For 5/32 there is no rule for the country, so the company's rule with country 0 is used.
    // Company 7 has none at all and gets the common set, stored as company -1. Companies 0 and -3
    // both end at the rules of company 0, before the common set.
    const Caso casos[] = {
        {5, 858, "1:CAMPO1-0:E5P858"}, {5, 32, "1:CAMPO1-0:E5P0"},  {7, 858, "1:CAMPO1-0:COMUN"},
        {0, 858, "1:CAMPO1-0:E0P0"},   {-3, 0, "1:CAMPO1-0:E0P0"},
    };
    for (const Caso& c : casos) {
        // The order here is kind, company, country, whereas salvo takes company, country, kind.
        // All are integers, so the compiler does not notice a swap.
        a->cargo(2, c.empresa, c.pais, false);
        EXPECT_EQ(cargadas(), QStringList{QString::fromUtf8(c.esperado)}) << c.empresa << "/" << c.pais;
    }
    // Without the common set, the same question for company 7 goes one step further, to the
    // reference.
    en_mic(QStringLiteral("delete from TR600017 where empresa = -1"));
    a->cargo(2, 7, 858, false);
    EXPECT_EQ(cargadas(), QStringList{QStringLiteral("1:CAMPO1-0:REFERENCIA")});
    // A main database without the rules table: each step is logged, the reference answers.
    en_mic(QStringLiteral("drop table TR600017"));
    // Company 5 had its own rule, but with the table gone the search must pass every step of the
    // main database.
    a->cargo(2, 5, 858, false);
    EXPECT_EQ(cargadas(), QStringList{QStringLiteral("1:CAMPO1-0:REFERENCIA")});
    // Inside a transaction too, and the failed read leaves the transaction usable.
    {
        Transaccion tx(mic());
        a->cargo(2, 5, 858, false);
        EXPECT_EQ(cargadas(), QStringList{QStringLiteral("1:CAMPO1-0:REFERENCIA")});
        // On PostgreSQL a failed statement blocks the rest of its transaction unless it is undone
        // separately, so creating a table here shows that the failed reads were contained.
        EXPECT_NO_THROW(en_mic(QStringLiteral("create table REGLAS_EN_TRANSACCION (x integer)")));
        // Takes back the table just created along with everything else in the transaction.
        tx.rollback();
    }
    // Only the last step's failure raises.
    en_dna(QStringLiteral("drop table TR600017"));
    EXPECT_THROW(a->cargo(2, 5, 858, false), ErrorBD);
}

// A reference database whose field names have no multi-line column still names every field (none
// of many lines), read alone or inside an assembly, in a transaction of the reference database or
// not; the names of another document kind are not taken.
TEST_P(Reglas, NombresDeUnaReferenciaSinLaColumnaDeVariasLineas)
{
    // Replaces the table made in SetUp with one that lacks the column for several lines.
    en_dna(QStringLiteral("drop table impte008"));
    en_dna(QStringLiteral("create table impte008 (codigo_campo varchar(30), documento integer, nombre_campo varchar(50))"));
    en_dna(QStringLiteral("insert into impte008 values ('1', 2, 'CAMPO1-0')"));
    en_dna(QStringLiteral("insert into impte008 values ('2', 2, 'CAMPO2-0')"));
    // The same number 2 under kind 1, so a lookup that forgot the kind could return this name.
    en_dna(QStringLiteral("insert into impte008 values ('2', 1, 'DEL_MANIFIESTO')"));
    // These rules exist only in the reference database; the load for company 5 finds nothing in
    // the main one and falls through to them.
    regla(dna(), 0, 0, 2, QStringLiteral("1"), 0, QStringLiteral("A"));
    regla(dna(), 0, 0, 2, QStringLiteral("2"), 0, QStringLiteral("B"));
    regla(dna(), 0, 0, 2, QStringLiteral("2"), 1, QStringLiteral("C"));
    const QStringList esperado{QStringLiteral("1:CAMPO1-0:A"), QStringLiteral("2:CAMPO2-0:B,C")};
    // Four combinations, and the names must come out the same in each.
    for (const bool en_armado : {false, true})
        for (const bool en_transaccion : {false, true}) {
            // The assembly lasts as long as this object lives. Holding it in an optional lets each
            // round run with or without one and end it when the round is over.
            std::optional<CacheDescripciones> armado;
            if (en_armado)
                armado.emplace();
            // Declared after the assembly, so it is destroyed first.
            std::optional<Transaccion> tx;
            if (en_transaccion)
                tx.emplace(dna());
            a->cargo(2, 5, 858, false);
            EXPECT_EQ(cargadas(), esperado) << en_armado << en_transaccion;
            if (tx) {
                // The failed first read leaves the reference database's transaction usable.
                EXPECT_NO_THROW(en_dna(QStringLiteral("create table NOMBRES_EN_TRANSACCION (x integer)")));
                // Two of the four rounds create the table NOMBRES_EN_TRANSACCION; without the
                // rollback the second would fail because it already exists.
                tx->rollback();
            }
        }
}

// Inside one assembly a collection loaded again with the same rules keeps them; loaded with other
// rules, or changed by its caller in between, it gets exactly the rules asked for.
TEST_P(Reglas, DentroDeUnArmadoCadaCargaDaLasReglasPedidas)
{
    // Three sets that differ in company or kind, each with its own part name, so a reused set that
    // does not fit the question shows at once.
    regla(mic(), 5, 0, 2, QStringLiteral("1"), 0, QStringLiteral("E5"));
    regla(mic(), 6, 0, 2, QStringLiteral("1"), 0, QStringLiteral("E6"));
    regla(mic(), 5, 0, 1, QStringLiteral("1"), 0, QStringLiteral("E5_MIC"));
    nombre(QStringLiteral("1"), 2, QStringLiteral("CAMPO1-0"));
    nombre(QStringLiteral("1"), 1, QStringLiteral("CAMPO1-0M"));
    const QStringList e5{QStringLiteral("1:CAMPO1-0:E5")};
    // From here to the end of the test all loads belong to one assembly, so what was read before
    // may be used again.
    CacheDescripciones armado;
    a->cargo(2, 5, 0, false);
    EXPECT_EQ(cargadas(), e5);
    // A repeated load must neither double the fields nor lose them.
    a->cargo(2, 5, 0, false);
    EXPECT_EQ(cargadas(), e5);
    // the caller added a field: the next load gives the rules only
    a->get_campo(QStringLiteral("99")).valores.add().campo = QStringLiteral("AGREGADO");
    // Field 99 was added by hand. If the collection trusted that its last load was still in place,
    // the field would survive this one.
    a->cargo(2, 5, 0, false);
    EXPECT_EQ(cargadas(), e5);
    // the caller emptied it
    a->inicializar();
    // The opposite change: the collection is empty although its last load asked for the same
    // rules, so it has to be filled again.
    a->cargo(2, 5, 0, false);
    EXPECT_EQ(cargadas(), e5);
    // other rules in between, then the first ones again
    a->cargo(2, 6, 0, false);
    EXPECT_EQ(cargadas(), QStringList{QStringLiteral("1:CAMPO1-0:E6")});
    // Only the kind differs from the first load. Rules and names both change: the name CAMPO1-0M
    // belongs to kind 1.
    a->cargo(1, 5, 0, false);
    EXPECT_EQ(cargadas(), QStringList{QStringLiteral("1:CAMPO1-0M:E5_MIC")});
    a->cargo(2, 5, 0, false);
    EXPECT_EQ(cargadas(), e5);
    // a second collection of the same rules gets its own fields
    TArmado_campos otra(mic(), dna());
    // These rules were already read by the first collection in this assembly. The second one must
    // get them without disturbing the first, which still shows those of company 5.
    otra.cargo(2, 6, 0, false);
    ASSERT_EQ(otra.Count(), 1);
    EXPECT_EQ(otra.get_item(0)->valores.get_item(0)->campo, QStringLiteral("E6"));
    EXPECT_EQ(cargadas(), e5);
}

// Kinds 3 and 4 are the two slots of one sheet. Rules are written for kind 3 only, names for both.
TEST_P(Reglas, ElSegundoLugarDeUnaHojaTieneLasReglasDelPrimeroConLosNombresB)
{
    for (const char* nro : {"9", "10", "10A", "30"}) {
        // The part with order 1 is stored before the one with order 0, so the expected
        // PRIMERA,SEGUNDA proves sorting by the order column and not by insertion.
        regla(mic(), 1, 0, 3, QString::fromLatin1(nro), 1, QStringLiteral("SEGUNDA"));
        regla(mic(), 1, 0, 3, QString::fromLatin1(nro), 0, QStringLiteral("PRIMERA"));
        nombre(QString::fromLatin1(nro), 3, QStringLiteral("CAMPO%1-0").arg(QString::fromLatin1(nro)));
        // The names of kind 4 are marked as having several lines, which gives the asterisk in the
        // second list and none in the first.
        nombre(QString::fromLatin1(nro), 4, QStringLiteral("CAMPO%1-0B").arg(QString::fromLatin1(nro)), 1);
    }
    a->cargo(3, 1, 0, false);
    // Numbers are sorted as text, character by character: 10, 10A, 30 and then 9, because "9"
    // comes after "1" and "3".
    EXPECT_EQ(cargadas(), (QStringList{QStringLiteral("10:CAMPO10-0:PRIMERA,SEGUNDA"),
                                       QStringLiteral("10A:CAMPO10A-0:PRIMERA,SEGUNDA"),
                                       QStringLiteral("30:CAMPO30-0:PRIMERA,SEGUNDA"),
                                       QStringLiteral("9:CAMPO9-0:PRIMERA,SEGUNDA")}));
    // The same parts as kind 3, since kind 4 has no rules of its own here, but with the names and
    // line marks of kind 4.
    a->cargo(4, 1, 0, false);
    EXPECT_EQ(cargadas(), (QStringList{QStringLiteral("10:CAMPO10-0B*:PRIMERA,SEGUNDA"),
                                       QStringLiteral("10A:CAMPO10A-0B*:PRIMERA,SEGUNDA"),
                                       QStringLiteral("30:CAMPO30-0B*:PRIMERA,SEGUNDA"),
                                       QStringLiteral("9:CAMPO9-0B*:PRIMERA,SEGUNDA")}));
    EXPECT_EQ(a->doy_nombre_campo_por_codigo_campo(4, QStringLiteral("30")), QStringLiteral("CAMPO30-0B"));
    // An unknown number gives an empty name, not an error.
    EXPECT_EQ(a->doy_nombre_campo_por_codigo_campo(4, QStringLiteral("31")), QString());
    // Field numbers for the rule form, in byte order too.
    ListaEnMemoria combo;
    // The arguments go company, country, kind and then the list to fill.
    a->cargo_campos(1, 0, 3, combo);
    EXPECT_EQ(combo.textos(), (QStringList{QStringLiteral("10"), QStringLiteral("10A"), QStringLiteral("30"),
                                           QStringLiteral("9")}));
}

TEST_P(Reglas, GuardarReescribeElConjuntoYUnConjuntoVacioDejaElMarcador)
{
    regla(mic(), 5, 858, 2, QStringLiteral("1"), 0, QStringLiteral("VIEJA"));
    // Same company and kind, another country: this row has to outlive both saves of 5/858.
    regla(mic(), 5, 32, 2, QStringLiteral("1"), 0, QStringLiteral("OTRO_PAIS"));
    a->inicializar();
    // Asking for a number the collection lacks creates that field, which is how the tests build a
    // set by hand.
    auto& c = a->get_campo(QStringLiteral("18"));
    auto& p1 = c.valores.add();
    p1.campo = QStringLiteral("VALOR FIJO");
    // Quotes, a backslash, a tab and a letter outside ASCII must come back unchanged from the
    // database.
    p1.valor_fijo = QStringLiteral("O'Brien \\ \"x\"\tñ");
    p1.baja_linea = true;
    auto& p2 = c.valores.add();
    p2.campo = QStringLiteral("LUG_CARGA");
    p2.tipo_formato = QStringLiteral("FLOAT");
    p2.formato = QStringLiteral("#,##0.00");
    a->salvo(5, 858, 2);
    // The old row VIEJA is gone and the parts are numbered from 0 in the order they were added.
    // Columns nobody filled are stored as empty text, not as null.
    EXPECT_EQ(reglas(QStringLiteral("empresa = 5 and pais = 858")),
              (QStringList{QStringLiteral("5|858|2|18|0|VALOR FIJO|1|O'Brien \\ \"x\"\tñ||||||"),
                           QStringLiteral("5|858|2|18|1|LUG_CARGA|0||||||FLOAT|#,##0.00")}));

    // Two fields in one save: each row carries its own field's number and order.
    a->inicializar();
    // The second call with 18 finds the field made by this one, so A and B become its parts 0 and
    // 1, while C starts again at 0 under 19.
    a->get_campo(QStringLiteral("18")).valores.add().campo = QStringLiteral("A");
    a->get_campo(QStringLiteral("18")).valores.add().campo = QStringLiteral("B");
    a->get_campo(QStringLiteral("19")).valores.add().campo = QStringLiteral("C");
    a->salvo(7, 858, 2);
    EXPECT_EQ(filas(mic(), QStringLiteral("select empresa, pais, tipo, nro_campo, orden, campo, def from TR600017 "
                                          "where empresa = 7 order by nro_campo, orden")),
              (QStringList{QStringLiteral("7|858|2|18|0|A|"), QStringLiteral("7|858|2|18|1|B|"),
                           QStringLiteral("7|858|2|19|0|C|")}));

    // Writes the mask into the numeric parts of one set. The part of type FLOAT is the only one in
    // the table, so a single row comes back, and the quote in the mask is stored as text.
    a->cambio_separador_de_miles(5, 858, 2, QStringLiteral("#.##0,00'"));
    EXPECT_EQ(filas(mic(), QStringLiteral("select formato from TR600017 where tipo_formato = 'FLOAT'")),
              QStringList{QStringLiteral("#.##0,00'")});

    // Saved empty: one placeholder row, which the lookup then finds instead of the defaults.
    a->inicializar();
    a->salvo(5, 858, 2);
    // The placeholder has number 0, a fixed value of two blanks and null in the columns left over,
    // unlike the empty texts of a normal save.
    EXPECT_EQ(reglas(QStringLiteral("empresa = 5 and pais = 858")),
              QStringList{QStringLiteral("5|858|2|0|0|VALOR FIJO|0|  |NULL|NULL|NULL|NULL|NULL|NULL")});
    // A common set is added to show that it is not reached: the placeholder counts as a rule found
    // for 5/858 and ends the search there.
    regla(mic(), -1, 0, 2, QStringLiteral("1"), 0, QStringLiteral("COMUN"));
    a->cargo(2, 5, 858, false);
    ASSERT_EQ(a->Count(), 1);
    EXPECT_EQ(a->get_item(0)->nro_campo, QStringLiteral("0"));
    EXPECT_EQ(a->get_item(0)->valores.get_item(0)->valor_fijo, QStringLiteral("  "));
    // The rule of the other country is still there after two rewrites of its neighbour.
    EXPECT_EQ(reglas(QStringLiteral("pais = 32")).size(), 1);

    // One field of a set; the others stay.
    regla(mic(), 6, 0, 1, QStringLiteral("4"), 0, QStringLiteral("CUATRO"));
    regla(mic(), 6, 0, 1, QStringLiteral("5"), 0, QStringLiteral("CINCO"));
    a->inicializar();
    // The number "x" in the collection does not matter: the part is stored under the number given
    // to the save, here 4.
    a->get_campo(QStringLiteral("x")).valores.add().campo = QStringLiteral("NUEVO");
    a->SalvoXEmpDocPais(6, 0, 1, QStringLiteral("4"));
    EXPECT_EQ(filas(mic(), QStringLiteral("select nro_campo, campo from TR600017 where empresa = 6 order by nro_campo")),
              (QStringList{QStringLiteral("4|NUEVO"), QStringLiteral("5|CINCO")}));
    a->inicializar();
    // An empty collection leaves a placeholder for a single field too, under that field's own
    // number 5.
    a->SalvoXEmpDocPais(6, 0, 1, QStringLiteral("5"));
    EXPECT_EQ(filas(mic(), QStringLiteral("select nro_campo, campo, valor from TR600017 where empresa = 6 order by nro_campo")),
              (QStringList{QStringLiteral("4|NUEVO|"), QStringLiteral("5|VALOR FIJO|  ")}));

    // Takes company and kind but no country, and clears what is left of company 6.
    a->EliminoCFG(6, 1);
    EXPECT_TRUE(reglas(QStringLiteral("empresa = 6")).isEmpty());
}

TEST_P(Reglas, UnaReescrituraQueFallaDejaElConjuntoAnterior)
{
    regla(mic(), 5, 0, 2, QStringLiteral("1"), 0, QStringLiteral("QUEDA"));
    const QStringList antes = reglas();
    // Makes the database itself refuse one part, so the failure comes in the middle of the save.
    // The constraint serves PostgreSQL and the trigger does the same on the other engine.
    if (es_postgres())
        en_mic(QStringLiteral("alter table TR600017 add constraint sin_falla check (campo <> 'FALLA')"));
    else
        en_mic(QStringLiteral("create trigger sin_falla before insert on TR600017 when new.campo = 'FALLA' "
                              "begin select raise(abort, 'falla'); end"));
    a->inicializar();
    // A good field goes together with the bad one. Without a common transaction, the old rule
    // could be lost or this new one left behind.
    a->get_campo(QStringLiteral("1")).valores.add().campo = QStringLiteral("NUEVA");
    a->get_campo(QStringLiteral("2")).valores.add().campo = QStringLiteral("FALLA");
    EXPECT_THROW(a->salvo(5, 0, 2), ErrorBD);
    EXPECT_EQ(reglas(), antes);
    // Too wide for its column: refused before any SQL.
    a->inicializar();
    // One character more than the column holds. SQLite does not enforce the width of a varchar, so
    // the check has to be made in the program for both engines to refuse it.
    a->get_campo(QStringLiteral("1")).valores.add().campo = QString(51, QLatin1Char('c'));
    EXPECT_THROW(a->salvo(5, 0, 2), ErrorBase);
    EXPECT_EQ(reglas(), antes);
}

TEST_P(Reglas, ReferenciasYDescripcionesDeLaBaseDeReferencia)
{
    // The two rows differ in kind, number and column, so each lookup below can match one of them
    // only through the step it is meant to test.
    en_dna(QStringLiteral("insert into TR600017 (empresa, pais, tipo, nro_campo, orden, campo, baja_linea, valor, "
                          "tabla_referencia, campo_referencia, base_referencia, tipo_formato, formato) values "
                          "(0, 0, 2, '7', 0, 'ADU_DESTINO', 0, 'v7', 'DUA00002', 'nombre', 'DNA', '', ''),"
                          "(0, 0, 1, '9', 0, 'FECHA', 0, 'v9', '', '', '', 'FECHA', 'dd/mm/yyyy')"));
    QString tabla, campo, base, tipof, formato, valor;
    // The results come back through the last six arguments. Column, number and kind all match the
    // first row here.
    a->CargoReferencias(QStringLiteral("ADU_DESTINO"), QStringLiteral("7"), 2, tabla, campo, base, tipof, formato, valor);
    EXPECT_EQ(QStringList({tabla, campo, base, valor}),
              (QStringList{QStringLiteral("DUA00002"), QStringLiteral("nombre"), QStringLiteral("DNA"), QStringLiteral("v7")}));
    // by column and kind, then by column alone
    tabla = campo = base = tipof = formato = valor = QString();
    // There is no number 8, so the row is found by column and kind. The variables were emptied
    // before, or the earlier answer would pass the check.
    a->CargoReferencias(QStringLiteral("ADU_DESTINO"), QStringLiteral("8"), 2, tabla, campo, base, tipof, formato, valor);
    EXPECT_EQ(tabla, QStringLiteral("DUA00002"));
    tabla = campo = base = tipof = formato = valor = QString();
    // FECHA is stored for kind 1 and number 9 only. Asked with kind 2 and number 1, it is still
    // found by its column alone.
    a->CargoReferencias(QStringLiteral("FECHA"), QStringLiteral("1"), 2, tabla, campo, base, tipof, formato, valor);
    EXPECT_EQ(formato, QStringLiteral("dd/mm/yyyy"));
    // a value found earlier stays; a quote in the column name is only a text
    valor = QStringLiteral("antes");
    a->CargoReferencias(QStringLiteral("X' or '1'='1"), QStringLiteral("1"), 2, tabla, campo, base, tipof, formato, valor);
    // No row has that column name, so the lookup leaves the argument as the caller passed it.
    EXPECT_EQ(valor, QStringLiteral("antes"));

    en_dna(QStringLiteral("create table TR600022 (codigo varchar(50), descripcion varchar(100), tipo integer)"));
    en_dna(QStringLiteral("insert into TR600022 values ('REM_NOMBRE', 'Remitente', 2), ('BRUTO', 'Peso bruto', 2), "
                          "('NUMERO', 'Numero', 1)"));
    ListaEnMemoria lv;
    // The third row belongs to kind 1 and is left out. The rest is sorted by code, so BRUTO comes
    // before REM_NOMBRE although it was inserted later.
    a->cargo_lv_descripcion_datos(2, lv);
    ASSERT_EQ(lv.cantidad(), 2);
    EXPECT_EQ(lv.items[0].columnas, (QStringList{QStringLiteral("BRUTO"), QStringLiteral("Peso bruto")}));
    EXPECT_EQ(lv.items[1].columnas, (QStringList{QStringLiteral("REM_NOMBRE"), QStringLiteral("Remitente")}));

    // The reference defaults of a kind, with their names.
    nombre(QStringLiteral("7"), 2, QStringLiteral("CAMPO7-0"));
    a->inicializar();
    // Reads the reference rules of the kind directly, without searching the main database first.
    // The collection is emptied before the call.
    a->cargo_dna(2);
    EXPECT_EQ(cargadas(), QStringList{QStringLiteral("7:CAMPO7-0:ADU_DESTINO")});
}

TEST_P(Reglas, LeyendasDeCadaTipoDeDocumento)
{
    // The legends read below, five for MIC and three for CRT, are expected once this step has run.
    corro(51);
    leyendas l(mic());
    l.CargoXTipo(1);
    ASSERT_EQ(l.Count(), 5);
    // The text is compared exactly as stored, spelling included; changing a letter here without
    // changing the stored legend breaks the test.
    EXPECT_EQ(l.get_item(0)->Texto, QStringLiteral("1a Vía - Alfådenga de Partida / Original - Aduana de Partida"));
    EXPECT_EQ(l.get_item(1)->Texto, QStringLiteral("2a Vía - Alfådenga de Saída / Duplicado - Aduana de Salida"));
    l.CargoXTipo(2);
    ASSERT_EQ(l.Count(), 3);
    EXPECT_EQ(l.CantidadMarcadas(), 0);
    l.get_item(0)->Marcada = true;
    l.get_item(2)->Marcada = true;
    EXPECT_EQ(l.CantidadMarcadas(), 2);
    // The number counts among the ticked legends and not in the whole list. With items 0 and 2
    // ticked, position 1 is the third legend and position 2 is already past the end.
    EXPECT_EQ(l.DoyLyendaXItemMarcado(1), QStringLiteral("Tercer Original para el porteador"));
    EXPECT_EQ(l.DoyLyendaXItemMarcado(2), QString());
    // refilled unticked
    l.CargoXTipo(2);
    EXPECT_EQ(l.CantidadMarcadas(), 0);
    for (int otro : {0, 3, -1}) {
        l.CargoXTipo(otro);
        EXPECT_EQ(l.Count(), 0) << otro;
    }
    // Kind and number together pick a single legend.
    l.cargo(2, 2);
    ASSERT_EQ(l.Count(), 1);
    EXPECT_EQ(l.get_item(0)->Numero, 2);
    l.CargoTodas();
    // Five of MIC and three of CRT. The list is sorted with CRT first.
    EXPECT_EQ(l.Count(), 8);
    EXPECT_EQ(l.get_item(0)->Tipo, QStringLiteral("CRT"));

    // Saving adds the list's legends in one transaction.
    l.inicializar();
    auto& n = l.add();
    n.Tipo = QStringLiteral("CRT");
    n.Numero = 4;
    n.Texto = QStringLiteral("Cuarta copia 'interna'");
    EXPECT_TRUE(l.salvo());
    l.CargoXTipo(2);
    // Nothing is ticked after the reload, so even position 0 gives an empty text.
    EXPECT_EQ(l.DoyLyendaXItemMarcado(0), QString());
    // The new legend has number 4 and comes after the three that were there, at index 3.
    EXPECT_EQ(l.get_item(3)->Texto, QStringLiteral("Cuarta copia 'interna'"));
    l.inicializar();
    l.add().Tipo = QStringLiteral("MIC");
    l.add().Tipo = QStringLiteral("DEMASIADO");     // wider than the column on PostgreSQL, refused
    l.get_item(1)->Texto = QString(400, QLatin1Char('x'));
    // Only PostgreSQL enforces the column widths. The valid first legend must be undone with the
    // refused one: the count stays at 9, the eight original ones plus the copy added above.
    if (es_postgres()) {
        EXPECT_FALSE(l.salvo());
        EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from Tr000036")), 9);
    }
}

TEST_P(Reglas, TiposDeImpresionEnLaBaseDeReferencia)
{
    // Nothing in this test creates the table beforehand; building the object does, and it also
    // writes the four rules read next.
    TiposImpresion t(dna());
    EXPECT_EQ(filas(dna(), QStringLiteral("select tipoDocumento, tipoOperacion, aduana, desde, hasta, tipoImpresion "
                                          "from IMPTE010 order by aduana")),
              (QStringList{QStringLiteral("1|1|6|20151005|20500101|1"), QStringLiteral("1|1|7|20151005|20500101|1"),
                           QStringLiteral("1|1|12|20151005|20500101|1"), QStringLiteral("1|1|13|20151005|20500101|1")}));
    struct Caso {
        int oper, aduana;
        QDate fecha;
        int esperado;
    };
    // Both ends of the period belong to it: 5 October 2015 and 1 January 2050 give 1, the day
    // before the first and the day after the second give 0. An operation or customs office without
    // a rule also gives 0.
    const Caso casos[] = {
        {1, 6, QDate(2015, 10, 5), 1},  {1, 6, QDate(2015, 10, 4), 0}, {1, 13, QDate(2050, 1, 1), 1},
        {1, 13, QDate(2050, 1, 2), 0},  {2, 6, QDate(2020, 1, 1), 0},  {1, 5, QDate(2020, 1, 1), 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(t.doy_tipo(1, c.oper, c.aduana, c.fecha), c.esperado) << c.oper << " " << c.aduana << " "
                                                                         << c.fecha.toString(Qt::ISODate).toStdString();
    // Overlapping rules: the latest start wins.
    en_dna(QStringLiteral("insert into IMPTE010 values (1, 1, 6, '20200101', '20301231', 2)"));
    en_dna(QStringLiteral("insert into IMPTE010 values (1, 1, 6, '20100101', '20991231', 3)"));
    // On this date three periods overlap, starting in 2010, 2015 and 2020. The one from 2020 has
    // the latest start and gives 2.
    EXPECT_EQ(t.doy_tipo(1, 1, 6, QDate(2021, 6, 1)), 2);
    // The period from 2020 has not begun, so 2015 is the latest start and gives 1.
    EXPECT_EQ(t.doy_tipo(1, 1, 6, QDate(2016, 6, 1)), 1);
    // Only the period that starts in 2010 covers this date, which gives 3.
    EXPECT_EQ(t.doy_tipo(1, 1, 6, QDate(2012, 6, 1)), 3);
    // A present table is kept as it is.
    en_dna(QStringLiteral("delete from IMPTE010 where aduana = 7"));
    TiposImpresion otra(dna());
    // Four original rules plus the two added, less the deleted one, make 5. Filling the table
    // again would have brought office 7 back.
    EXPECT_EQ(entero(dna(), QStringLiteral("select count(*) from IMPTE010")), 5);
    // The main database's table of that name is not touched.
    EXPECT_FALSE(existe_columna(mic(), QStringLiteral("IMPTE010"), QStringLiteral("tipoDocumento")));
}

INSTANCIO_MOTORES(Reglas);

}  // namespace
