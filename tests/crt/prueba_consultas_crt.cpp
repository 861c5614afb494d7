// Look-ups, the checks before saving, the pickers and listings of CRTs, and the direct changes
// other parts of the program make to stored CRTs: deletion, settlement, removed customers and
// cities, line package types and currencies, and line images.
#include "crt_prueba.h"

#include "crt/descripciones_lineas.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_representante.h"
#include "parties/te_semis.h"
#include "reference/obj_paises.h"
#include "reference/obj_tablas.h"
#include "reference/te_aduanas.h"
#include "reference/te_bultos.h"
#include "reference/te_ciudades.h"
#include "reference/te_tipo_doc_personal.h"

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// The move of the CRTs' destinations that the program adds at start-up when a city is converted
// or deleted, added once for this test program: it acts on the CRT object of the moment.
// The master tables on the test's database, as the program hands them to the CRT object.
struct TablasMaestras {
    // The members are built in the order they are declared, so a new table goes at the same place
    // in the list below and in this one. All of them work on the single connection the test passes
    // in.
    explicit TablasMaestras(DBConn& db)
        : companias(db), clientela(db, db), flota(db), semirremolques(db), choferes(db), duenios(db),
          representantes(db), paises(db, QString()), ciudades(db), oficinas_aduana(db, db), lugares_operativos(db),
          monedas(db, false), embalajes(db, db), tipos_documento(db)
    {
    }
    // The brace list fills Maestros by position, so its order has to follow the member order of
    // that type. Callers pass the address of the result to uso_maestros, so they keep it in a
    // named variable instead of using the temporary.
    Maestros maestros()
    {
        return Maestros{companias, clientela, flota, semirremolques, choferes, duenios, representantes, paises,
                        ciudades, oficinas_aduana, lugares_operativos, monedas, embalajes, tipos_documento};
    }
    empresa companias;
    clientes clientela;
    camiones flota;
    semis semirremolques;
    chofer choferes;
    propietarios duenios;
    representante representantes;
    TPaises paises;
    Ciudades ciudades;
    aduanas oficinas_aduana;
    lugar_operativo lugares_operativos;
    Tmonedas monedas;
    bultos embalajes;
    Tipo_Doc_Personal tipos_documento;
};

void muevo_ciudades_de_los_crt()
{
    // The initialiser of a static local runs once per process, however many tests and engines call
    // this function. Without it each call would add one more callback, and a single city change
    // would be applied several times.
    static const bool agregado = [] {
        // The callback captures nothing and reads gl_crt when a city changes, so it serves
        // whatever object the running test has put there. While gl_crt is empty a city change
        // leaves the CRTs alone.
        agrego_reasignacion_ciudad([](int desde, int hacia) {
            if (gl_crt)
                gl_crt->reasigno_ciudad(desde, hacia);
        });
        return true;
    }();
    (void)agregado;
}

}  // namespace

// Fixture for the tests on an upgraded database. It adds to PruebaCrt only the clearing of two
// global tables, and each test starts from its own rows.
class ConsultasCrt : public PruebaCrt {
protected:
    void TearDown() override
    {
        // The two globals go before the base tear-down, so that neither of them outlives the test
        // that was using it and reaches the next one.
        gl_paises.reset();
        gl_monedas.reset();
        PruebaCrt::TearDown();
    }
};

TEST_P(ConsultasCrt, ExisteElNumeroEnLaEmpresa)
{
    // The same number is stored for companies 1 and 2, which shows that a number only has to be
    // unique within its company.
    const int a1 = guardo_crt(QStringLiteral("A-1"), 1, {1});
    guardo_crt(QStringLiteral("A-1"), 2, {1});
    // The id is the CRT being edited and is left out of the search: with a1 its own A-1 is no
    // clash, while id 0 stands for a new CRT, so the same A-1 counts as taken.
    struct Caso { const char* nombre; QString numero; int empresa; int id; bool existe; };
    const Caso casos[] = {
        {"el mismo crt editado", QStringLiteral("A-1"), 1, a1, false},
        {"un crt nuevo", QStringLiteral("A-1"), 1, 0, true},
        {"con blancos, como se guardaria", QStringLiteral(" A-1  "), 1, 0, true},
        {"otra empresa sin ese numero", QStringLiteral("A-1"), 3, 0, false},
        {"otro numero", QStringLiteral("A-2"), 1, 0, false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(obj->existe(c.numero, c.empresa, c.id), c.existe) << c.nombre;
    // The dna number is written straight to the table because guardo_crt takes no such argument.
    // With it the look-up needs number, company and dna to match together: 77 is found and 78 is
    // not.
    ejecuto(QStringLiteral("update TR600004 set numero_dna=77 where codigo=%1").arg(a1));
    EXPECT_TRUE(obj->existe_dna(QStringLiteral("A-1"), 1, 77, 0));
    EXPECT_FALSE(obj->existe_dna(QStringLiteral("A-1"), 1, 78, 0));
    // The arguments come in another order here: the dna number goes before the company, whereas
    // existe_dna takes the company first. Both are integers, so a swap would compile.
    EXPECT_EQ(obj->doy_codigo_dna(QStringLiteral("A-1"), 77, 1), a1);
}

TEST_P(ConsultasCrt, BusquedasDeUnValor)
{
    const int a = guardo_crt(QStringLiteral("A-1"), 5, {1, 2});
    const int b = guardo_crt(QStringLiteral("A-1"), 6, {1});
    ejecuto(QStringLiteral("update TR600004 set imagen=9 where codigo=%1").arg(b));
    // Company 0 means any company. Both CRTs are called A-1 and the one returned is a, the first
    // saved; naming company 6 picks b.
    EXPECT_EQ(obj->doy_codigo(QStringLiteral("A-1"), 0), a);
    EXPECT_EQ(obj->doy_codigo(QStringLiteral("A-1"), 6), b);
    EXPECT_EQ(obj->doy_codigo(QStringLiteral("A-9"), 0), 0);
    EXPECT_EQ(obj->doy_numero(b), QStringLiteral("A-1"));
    // Code 99 was never stored. The look-ups answer an unknown key with an empty text or 0 and do
    // not throw, so callers have to test for those values.
    EXPECT_EQ(obj->doy_numero(99), QString());
    EXPECT_EQ(obj->doy_imagen(b), 9);
    EXPECT_EQ(obj->doy_imagen(99), 0);
    EXPECT_EQ(obj->doy_empresa(b), 6);
    EXPECT_EQ(obj->descripcion_de_la_linea(a, 2), QStringLiteral("MERCADERIA 2"));
    EXPECT_EQ(obj->descripcion_de_la_linea(a, 3), QString());
    EXPECT_EQ(obj->doy_cantidad_mics_afectados(a), 0);
    // The arguments are manifest, CRT, line and packages. Manifests 1 and 2 each take one package
    // from a different line of a, which brings the count from 0 to 2.
    afecto(1, a, 1, 1);
    afecto(2, a, 2, 1);
    EXPECT_EQ(obj->doy_cantidad_mics_afectados(a), 2);
    EXPECT_FALSE(obj->afectado_a_mic_numerado(a));
    // Until now no manifest header was marked as numbered, so the answer was false. Marking
    // manifest 2 alone turns it true: one numbered manifest among those that carry the CRT is
    // enough.
    ejecuto(QStringLiteral("insert into TR600007 (codigo, numero, empresa, numerado) values (2, 'M-2', 5, 1)"));
    EXPECT_TRUE(obj->afectado_a_mic_numerado(a));
}

TEST_P(ConsultasCrt, DescripcionesDeLasLineasDeVariosCrtsDeUnaVez)
{
    const int a = guardo_crt(QStringLiteral("A-1"), 5, {1, 2});
    const int b = guardo_crt(QStringLiteral("B-1"), 5, {1, 2, 3});
    const int c = guardo_crt(QStringLiteral("C-1"), 5, {1});
    // Texts with accents, quotes and an emoji, and none at all, read as the single look-up reads them.
    ejecuto(QStringLiteral("update TR600003 set descripcion = 'Ñandú ''x'' \"y\" 🚚' where numero = %1 and linea = 2").arg(a));
    ejecuto(QStringLiteral("update TR600003 set descripcion = null where numero = %1 and linea = 2").arg(b));
    TVtxQuery q(db());
    // The request is out of order, names b twice and includes 99, which does not exist. The result
    // is keyed by CRT and line, so the repeat adds nothing and the unknown code leaves no entry.
    const QHash<QPair<int, int>, QString> d = descripciones_de_lineas(q, {b, a, b, 99});
    EXPECT_EQ(d.value({a, 2}), QStringLiteral("Ñandú 'x' \"y\" 🚚"));
    // value() gives an empty text for a missing key too, so the next check alone could not tell a
    // null description from a line that was not read. contains() proves that the line is there.
    EXPECT_TRUE(d.contains({b, 2}));
    EXPECT_EQ(d.value({b, 2}), QString());
    // The single look-up is the reference: for each of the five lines the batch has to give the
    // same text, including the changed one and the null one.
    for (const auto& [crt_, linea] : std::vector<std::pair<int, int>>{{a, 1}, {a, 2}, {b, 1}, {b, 2}, {b, 3}})
        EXPECT_EQ(d.value({crt_, linea}), obj->descripcion_de_la_linea(crt_, linea)) << crt_ << " " << linea;
    EXPECT_EQ(d.value({b, 3}), QStringLiteral("MERCADERIA 3"));
    EXPECT_EQ(d.size(), 5);   // only the CRTs asked for
    EXPECT_FALSE(d.contains({c, 1}));
    // With no CRTs asked for the result is empty, and no error comes from a statement with an
    // empty list of keys.
    EXPECT_TRUE(descripciones_de_lineas(q, {}).isEmpty());
}

TEST_P(ConsultasCrt, DescripcionesDeMasCrtsQueLugaresDeUnaSentencia)
{
    // 1, 8, 9 and 20 CRTs: within the first list of places, filling it, and beyond it.
    std::vector<int> claves;
    // CRTs at odd positions have two lines and those at even positions one, so a result that mixed
    // up CRTs or lost a batch would show in the totals.
    for (int i = 0; i < 20; ++i)
        claves.push_back(guardo_crt(QStringLiteral("L-%1").arg(i), 5, i % 2 ? std::initializer_list<double>{1, 2} : std::initializer_list<double>{1}));
    for (const int n : {1, 8, 9, 20}) {
        QList<int> pedidos;
        int lineas = 0;
        // The keys are asked for from the last to the first, so the result cannot depend on
        // ascending order. The expected totals are 1 line for 1 CRT, 12 for 8, 13 for 9 and 30 for
        // 20.
        for (int i = n - 1; i >= 0; --i) {
            pedidos << claves[static_cast<size_t>(i)];
            lineas += i % 2 ? 2 : 1;
        }
        TVtxQuery q(db());
        const QHash<QPair<int, int>, QString> d = descripciones_de_lineas(q, pedidos);
        EXPECT_EQ(d.size(), lineas) << n;
        for (int i = 0; i < n; ++i)
            for (int linea = 1; linea <= (i % 2 ? 2 : 1); ++linea)
                EXPECT_EQ(d.value({claves[static_cast<size_t>(i)], linea}), QStringLiteral("MERCADERIA %1").arg(linea)) << n << " " << i;
    }
}

TEST_P(ConsultasCrt, LineasDelCrtCargado)
{
    obj->inicializo();
    struct Linea { int linea; double bultos; const char* tipo; };
    // Two of the three lines carry number 2, with different package types, so the checks below
    // show which one a search by line number picks.
    for (const Linea& l : {Linea{1, 2, "CJ"}, Linea{2, 0.0004, "BL"}, Linea{2, 3, "PL"}}) {
        crt_lin& n = obj->add();
        n.linea = l.linea;
        n.bultos = l.bultos;
        n.tipobulto = QString::fromLatin1(l.tipo);
    }
    // get_item counts from 0 and get_linea searches by line number. Of the two lines numbered 2
    // the last one wins: position 2, type PL. Position 3 is already past the end and gives null.
    EXPECT_EQ(obj->get_linea(2), obj->get_item(2));
    EXPECT_EQ(obj->get_linea(5), nullptr);
    EXPECT_EQ(obj->tipo_de_bulto_de_la_linea(2), QStringLiteral("PL"));
    EXPECT_EQ(obj->tipo_de_bulto_de_la_linea(5), QString());
    EXPECT_EQ(obj->get_item(3), nullptr);
    // 0.0004 packages read as 0.000.
    EXPECT_TRUE(obj->hay_lineas_con_bultos_cero());
    // Position 1 is the line that had 0.0004 packages. At three decimals 0.001 is the smallest
    // amount that still counts as something, so no line is left at zero. A negative amount counts
    // as zero as well.
    obj->get_item(1)->bultos = 0.001;
    EXPECT_FALSE(obj->hay_lineas_con_bultos_cero());
    obj->get_item(1)->bultos = -1;
    EXPECT_TRUE(obj->hay_lineas_con_bultos_cero());
    // The new line takes the number given, 9, and is added to the three already there without
    // renumbering them.
    crt_lin& aso = obj->agrego_lineas_para_aso(9);
    EXPECT_EQ(aso.linea, 9);
    EXPECT_EQ(obj->Count(), 4);
}

TEST_P(ConsultasCrt, SelectorDeCrts)
{
    // The numbers are padded to three digits so that their text order is also their numeric order.
    // On the empty database the codes run from 1 to 35 along with them, which is why later calls
    // can use 35 and 34 as codes.
    for (int i = 1; i <= 35; ++i)
        guardo_crt(QStringLiteral("UY%1").arg(i, 3, 10, QLatin1Char('0')), 1, {1, 2});
    guardo_crt(QStringLiteral("OTRA"), 2, {1});
    // A CRT without lines is never listed.
    {
        // UY999 would head a descending list of company 1 if it were not left out for having no
        // lines. It saves correctly, so its absence comes from the listing and not from a failed
        // save.
        crt vacio(db());
        vacio.inicializo();
        vacio.Numero = QStringLiteral("UY999");
        vacio.empresa = 1;
        ASSERT_TRUE(vacio.salvo());
    }
    ListaRegistrosEnMemoria lista;
    // The arguments after the list are the search text, the company, the maximum of rows and
    // whether only CRTs with balance are wanted. With a maximum of 20 the newest numbers stay,
    // from UY035 down to UY016.
    obj->cargo_lista_por_empresa(lista, QString(), 1, 20, false);
    ASSERT_EQ(lista.filas.size(), 20u);
    EXPECT_EQ(lista.filas.front().columnas.value(0), QStringLiteral("UY035"));
    EXPECT_EQ(lista.filas.back().columnas.value(0), QStringLiteral("UY016"));
    EXPECT_EQ(lista.filas.front().registro.codigo, 35);
    EXPECT_EQ(lista.filas.front().columnas.size(), 3);

    // Company 0 takes in every company and a maximum of 0 sets no limit: 35 CRTs of company 1 plus
    // OTRA make 36. The list is refilled on each call, so the 20 earlier rows are not added.
    obj->cargo_lista_por_empresa(lista, QString(), 0, 0, false);
    EXPECT_EQ(lista.filas.size(), 36u);
    // The text is searched anywhere in the number and without regard to case: "y00" is found in
    // UY001 to UY009, but not in UY010, which has "Y01".
    obj->cargo_lista_por_empresa(lista, QStringLiteral("y00"), 1, 0, false);
    EXPECT_EQ(lista.textos(), (QStringList{QStringLiteral("UY009"), QStringLiteral("UY008"), QStringLiteral("UY007"),
                                           QStringLiteral("UY006"), QStringLiteral("UY005"), QStringLiteral("UY004"),
                                           QStringLiteral("UY003"), QStringLiteral("UY002"), QStringLiteral("UY001")}));
    // Only those with balance: a settled CRT leaves the list.
    obj->saldar(35);
    // "UY03" matches UY030 to UY035. UY035 was settled just before, so five remain.
    obj->cargo_lista_por_empresa(lista, QStringLiteral("UY03"), 1, 0, true);
    EXPECT_EQ(lista.textos(), (QStringList{QStringLiteral("UY034"), QStringLiteral("UY033"), QStringLiteral("UY032"),
                                           QStringLiteral("UY031"), QStringLiteral("UY030")}));
    // An imported CRT fully carried that waits for its freight split stays listed with the
    // balances until the editor saves it with the split.
    obj->saldar(34);
    obj->marco_falta_desglose(34, true);
    obj->cargo_lista_por_empresa(lista, QStringLiteral("UY03"), 1, 0, true);
    EXPECT_EQ(lista.textos(), (QStringList{QStringLiteral("UY034"), QStringLiteral("UY033"), QStringLiteral("UY032"),
                                           QStringLiteral("UY031"), QStringLiteral("UY030")}));
    // With the mark gone only the balance counts, and since UY034 is settled it drops out of the
    // list.
    obj->marco_falta_desglose(34, false);
    obj->cargo_lista_por_empresa(lista, QStringLiteral("UY03"), 1, 0, true);
    EXPECT_EQ(lista.textos(), (QStringList{QStringLiteral("UY033"), QStringLiteral("UY032"), QStringLiteral("UY031"),
                                           QStringLiteral("UY030")}));
    // A quote in the search is only text.
    obj->cargo_lista_por_empresa(lista, QStringLiteral("' or '1'='1"), 0, 0, false);
    EXPECT_TRUE(lista.filas.empty());
}

TEST_P(ConsultasCrt, LineasParaArrastrarAUnManifiesto)
{
    const int cod = guardo_crt(QStringLiteral("L-1"), 1, {4, 5});
    afecto(1, cod, 2, 5);
    // The balance kept with the lines is brought up to date when the CRT is saved, so it is loaded
    // and saved again after the allocation. Without this step the list would not reflect what the
    // manifest took.
    ASSERT_TRUE(obj->cargo(cod));
    ASSERT_TRUE(obj->salvo());
    ListaRegistrosEnMemoria lista;
    obj->cargo_lista_descripciones(cod, lista);
    ASSERT_EQ(lista.filas.size(), 2u);
    EXPECT_EQ(lista.filas[0].columnas, (QStringList{QStringLiteral("1"), QStringLiteral("MERCADERIA 1")}));
    EXPECT_EQ(lista.filas[0].registro.codigo, cod);
    EXPECT_EQ(lista.filas[0].registro.linea, 1);
    EXPECT_EQ(lista.filas[0].registro.saldo, 1);
    EXPECT_EQ(lista.filas[0].registro.tipoDeBulto, QStringLiteral("CJ"));
    EXPECT_EQ(lista.filas[1].registro.saldo, 0);
}

TEST_P(ConsultasCrt, ListadoDeCrts)
{
    // The test creates the country table itself, with just the two countries used below, before it
    // builds the master objects that supply the names.
    ejecuto(QStringLiteral("create table DUA00007 (codigo integer, nombre varchar(100), tipo integer)"));
    ejecuto(QStringLiteral("insert into DUA00007 (codigo, nombre, tipo) values (858, 'URUGUAY', 1)"));
    ejecuto(QStringLiteral("insert into DUA00007 (codigo, nombre, tipo) values (32, 'ARGENTINA', 1)"));
    TablasMaestras tablas(db());
    const Maestros maestros = tablas.maestros();
    obj->uso_maestros(&maestros);

    obj->inicializo();
    obj->Numero = QStringLiteral("B-2");
    obj->empresa = 1;
    obj->PaisOrigen = 858;
    obj->PaisDestino = 32;
    // The amounts have more decimals than the listing shows, to check the rounding to two:
    // 1234.567 gives 1234.57, 100.126 gives 100.13 and 99.999 gives 100.00.
    obj->Monto_Flete = 1234.567;
    obj->lugar_flete = QStringLiteral("MONTEVIDEO");
    obj->fecha_creado = QDate(2024, 3, 10);
    crt_lin& l = obj->add();
    l.linea = 1;
    l.bultos = 10.5;
    l.pesobruto = 100.126;
    l.valor = 99.999;
    l.moneda = 840;
    l.tipobulto = QStringLiteral("CJ");
    l.setDescripcion(QStringLiteral("AUTOS"));
    // The second line starts as a copy of the first and then changes only its number, so the two
    // rows of the listing differ in nothing but what depends on the line.
    obj->add() = l;
    obj->get_item(1)->linea = 2;
    ASSERT_TRUE(obj->salvo());
    const int b2 = obj->Codigo;
    const int a1 = guardo_crt(QStringLiteral("A-1"), 1, {1});
    // B-2 was created on 10 March and A-1 is moved to 20 April, so a range covering March
    // separates them.
    ejecuto(QStringLiteral("update TR600004 set fecha_creado='20240420' where codigo=%1").arg(a1));
    afecto(1, b2, 1, 10.5);
    afecto(2, b2, 2, 1);

    ListaEnMemoria lista;
    // Dates go as year, month and day without separators, and both ends are given here. The flag
    // asks for lines with balance only and the last text filters by number. There is one row per
    // line, so B-2 gives two.
    obj->cargo_crts_listado_completo(1, QStringLiteral("20240301"), QStringLiteral("20240331"), lista, false, QString());
    ASSERT_EQ(lista.cantidad(), 2);
    // "Mics afectados" per line: two manifests carry B-2, each one of its lines.
    EXPECT_EQ(lista.items[0].columnas,
              (QStringList{QStringLiteral("B-2"), QStringLiteral("1"), QStringLiteral("1"), QString(),
                           QStringLiteral("URUGUAY"), QString(), QStringLiteral("ARGENTINA"), QString(), QString(),
                           QString(), QStringLiteral("1234.57"), QStringLiteral("MONTEVIDEO"), QStringLiteral("AUTOS"),
                           QStringLiteral("CJ"), QStringLiteral("10.50"), QStringLiteral("100.13"),
                           QStringLiteral("100.00"), QStringLiteral("DOLARES AMERICANOS")}));
    EXPECT_EQ(lista.items[0].codigo, b2);
    EXPECT_EQ(lista.items[1].columnas.value(1), QStringLiteral("2"));
    EXPECT_EQ(lista.items[1].columnas.value(2), QStringLiteral("1"));
    // Once it lets go of the master tables the names go empty, the rest unchanged.
    obj->uso_maestros(nullptr);
    ListaEnMemoria sin_nombres;
    obj->cargo_crts_listado_completo(1, QStringLiteral("20240301"), QStringLiteral("20240331"), sin_nombres, false,
                                     QString());
    ASSERT_EQ(sin_nombres.cantidad(), 2);
    QStringList esperadas = lista.items[0].columnas;
    // Positions 4, 6 and 17 hold the origin country, the destination country and the currency
    // name, the three texts taken from the master tables in this row.
    esperadas[4] = esperadas[6] = esperadas[17] = QString();
    EXPECT_EQ(sin_nombres.items[0].columnas, esperadas);
    obj->uso_maestros(&maestros);
    // A third manifest carrying line 1 twice counts once; line 2 keeps its one; a line no
    // manifest carries shows 0.
    afecto(3, b2, 1, 0);
    afecto(3, b2, 1, 0);
    obj->cargo_crts_listado_completo(1, QString(), QString(), lista, false, QString());
    QStringList cuentas;
    // Each row is reduced to number/line=count. With no dates given A-1 comes in as well, and the
    // rows are ordered by number and then by line.
    for (const auto& i : lista.items)
        cuentas << i.texto() + QLatin1Char('/') + i.columnas.value(1) + QLatin1Char('=') + i.columnas.value(2);
    EXPECT_EQ(cuentas, (QStringList{"A-1/1=0", "B-2/1=2", "B-2/2=1"}));
    // Manifest 3 is taken out of both tables so that the checks that follow work with manifests 1
    // and 2 only.
    ejecuto(QStringLiteral("delete from TR600009 where codigo=3"));
    ejecuto(QStringLiteral("delete from TR600008 where codigo=3"));

    struct Caso { const char* nombre; QString desde, hasta, num; QStringList numeros; };
    // A number given makes the dates irrelevant: "a-" finds A-1 from April within a March range.
    // The date 18991230 stands for no date, so it sets no limit at either end, and a lower limit
    // of 1 April leaves only A-1.
    const Caso casos[] = {
        {"el numero ignora las fechas", QStringLiteral("20240301"), QStringLiteral("20240331"), QStringLiteral("a-"),
         {QStringLiteral("A-1")}},
        {"sin fechas", QStringLiteral("18991230"), QStringLiteral("18991230"), QString(),
         {QStringLiteral("A-1"), QStringLiteral("B-2"), QStringLiteral("B-2")}},
        {"solo desde", QStringLiteral("20240401"), QStringLiteral("18991230"), QString(), {QStringLiteral("A-1")}},
    };
    for (const Caso& c : casos) {
        obj->cargo_crts_listado_completo(1, c.desde, c.hasta, lista, false, c.num);
        QStringList numeros;
        for (const auto& i : lista.items)
            numeros << i.texto();
        EXPECT_EQ(numeros, c.numeros) << c.nombre;
    }
    // With balance only: B-2's first line is fully allocated.
    ASSERT_TRUE(obj->cargo(b2));
    ASSERT_TRUE(obj->salvo());
    obj->cargo_crts_listado_completo(1, QString(), QString(), lista, true, QStringLiteral("B"));
    ASSERT_EQ(lista.cantidad(), 1);
    EXPECT_EQ(lista.items[0].columnas.value(1), QStringLiteral("2"));

    // The lines of the CRTs one manifest carries.
    obj->cargo_lv_crts_de_mic(lista, 2);
    ASSERT_EQ(lista.cantidad(), 2);
    EXPECT_EQ(lista.items[0].columnas.size(), 18);
    EXPECT_EQ(lista.items[0].codigo, b2);

    // The manifests that carry a CRT.
    ejecuto(QStringLiteral("insert into TR600007 (codigo, numero, empresa) values (1, 'M-1', 1)"));
    ejecuto(QStringLiteral("insert into TR600007 (codigo, numero, empresa) values (2, 'M-2', 1)"));
    // Freight, insurance and value are set on the row that joins manifest 1 to the CRT, and the
    // list shows them with two decimals: 12.345 as 12.35, 1.5 as 1.50 and 20 as 20.00.
    ejecuto(QStringLiteral("update TR600009 set monto_flete=12.345, monto_seguro=1.5, valor=20 where codigo=1"));
    obj->cargo_lv_mics_asociados_crt(lista, b2);
    ASSERT_EQ(lista.cantidad(), 2);
    EXPECT_EQ(lista.items[0].columnas, (QStringList{QStringLiteral("M-1"), QStringLiteral("1"), QString(),
                                                    QStringLiteral("20.00"), QStringLiteral("11"),
                                                    QStringLiteral("12.35"), QStringLiteral("0.00"),
                                                    QStringLiteral("1.50")}));
    EXPECT_EQ(lista.items[0].codigo, 1);
    EXPECT_EQ(lista.items[1].codigo, 2);
}

TEST_P(ConsultasCrt, CombosDeNumeros)
{
    guardo_crt(QStringLiteral("B"), 1, {1});
    guardo_crt(QStringLiteral("A"), 1, {1});
    guardo_crt(QStringLiteral("C"), 2, {1});
    ListaEnMemoria combo;
    // The numbers come sorted and not in the order they were saved. Company 0 then gives all
    // three, and not five, because the second call replaces the contents of the list.
    obj->cargo_combo(1, combo);
    EXPECT_EQ(combo.textos(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    obj->cargo_combo(0, combo);
    EXPECT_EQ(combo.cantidad(), 3);
}

TEST_P(ConsultasCrt, EliminoBorraTodoLoDelCrt)
{
    obj->inicializo();
    obj->Numero = QStringLiteral("E-1");
    crt_lin& l = obj->add();
    l.linea = 1;
    // The long description and the image give this CRT rows in the secondary tables too, so that
    // the zero counts after the deletion are not true from the start.
    l.setDescripcion(QString(600, QLatin1Char('e')));
    l.imagenes.AgregoImagen(3);
    ASSERT_TRUE(obj->salvo());
    const int e1 = obj->Codigo;
    const int otro = guardo_crt(QStringLiteral("E-2"), 1, {1});
    obj->elimino(e1);
    EXPECT_EQ(cuento(QStringLiteral("TR600004"), QStringLiteral("codigo=%1").arg(e1)), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600003"), QStringLiteral("numero=%1").arg(e1)), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600127"), QStringLiteral("cod_crt=%1").arg(e1)), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600126"), QStringLiteral("codcrt=%1").arg(e1)), 0);
    // The second CRT must keep its line and its description row, which shows that each delete is
    // limited to the code given.
    EXPECT_EQ(cuento(QStringLiteral("TR600003"), QStringLiteral("numero=%1").arg(otro)), 1);
    EXPECT_EQ(cuento(QStringLiteral("TR600127"), QStringLiteral("cod_crt=%1").arg(otro)), 1);
    // Before the upgrades have made the description and image tables, the header and lines go.
    ejecuto(QStringLiteral("drop table TR600127"));
    ejecuto(QStringLiteral("drop table TR600126"));
    obj->elimino(otro);
    EXPECT_EQ(cuento(QStringLiteral("TR600004")), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600003")), 0);
}

TEST_P(ConsultasCrt, EliminoDeshaceTodoSiFalla)
{
    const int cod = guardo_crt(QStringLiteral("E-1"), 1, {1});
    // Without the lines table the deletion cannot finish. The header has to be there afterwards,
    // so whatever had been deleted before the error is rolled back.
    ejecuto(QStringLiteral("drop table TR600003"));
    EXPECT_THROW(obj->elimino(cod), ErrorBase);
    EXPECT_EQ(cuento(QStringLiteral("TR600004")), 1);
}

TEST_P(ConsultasCrt, ClienteEliminadoYCiudadReasignada)
{
    obj->inicializo();
    obj->Numero = QStringLiteral("K-1");
    // Customer 7 fills four of the five roles and customer 8 the remaining one, to check that each
    // role is looked at on its own and that another customer is left as it was.
    obj->remitente = 7;
    obj->consignatario = 7;
    obj->notificar = 7;
    obj->destinatario = 8;
    obj->destinatario_transito = 7;
    obj->destino = 40;
    ASSERT_TRUE(obj->salvo());
    obj->elimino_cliente(7);
    // A separate object reads the CRT back, so the values checked are those stored and not those
    // still held in memory by obj.
    crt leido(db());
    ASSERT_TRUE(leido.cargo(obj->Codigo));
    EXPECT_EQ(leido.remitente, 0);
    EXPECT_EQ(leido.consignatario, 0);
    EXPECT_EQ(leido.notificar, 0);
    EXPECT_EQ(leido.destinatario_transito, 0);
    EXPECT_EQ(leido.destinatario, 8);
    obj->reasigno_ciudad(40, 41);
    EXPECT_EQ(obj->doy_codigo(QStringLiteral("K-1"), 0), obj->Codigo);
    EXPECT_EQ(entero(QStringLiteral("select destino from TR600004")), 41);
}

TEST_P(ConsultasCrt, CiudadConvertidaEnOtra)
{
    muevo_ciudades_de_los_crt();
    Ciudades ciudades(db());
    ejecuto(QStringLiteral("insert into TR600098 (codigo, nombre, pais) values (40, 'RIVERA', 858)"));
    ejecuto(QStringLiteral("insert into TR600098 (codigo, nombre, pais) values (41, 'RIVERA CENTRO', 858)"));
    // The callback acts through gl_crt, while the CRT is saved through obj. They are different
    // objects on the same database, so the change is checked with a query on the table.
    gl_crt = std::make_unique<crt>(db());
    obj->inicializo();
    obj->Numero = QStringLiteral("R-1");
    obj->destino = 40;
    ASSERT_TRUE(obj->salvo());
    ciudades.ConviertoCiudad(40, 41);
    EXPECT_EQ(entero(QStringLiteral("select destino from TR600004")), 41);
    // Converting to city 0 is how a deletion arrives: the CRT stays and its destination becomes 0.
    ciudades.ConviertoCiudad(41, 0);
    EXPECT_EQ(entero(QStringLiteral("select destino from TR600004")), 0);
}

TEST_P(ConsultasCrt, CambiosDeLineaGuardada)
{
    const int cod = guardo_crt(QStringLiteral("T-1"), 1, {1, 2});
    obj->cambio_tipo_bulto_linea(cod, 2, QStringLiteral("PAL"));
    obj->cambio_moneda_linea(cod, 2, 858);
    EXPECT_EQ(texto(QStringLiteral("select tipobulto from TR600003 where linea=2")), QStringLiteral("PAL"));
    EXPECT_EQ(texto(QStringLiteral("select tipobulto from TR600003 where linea=1")), QStringLiteral("CJ"));
    EXPECT_EQ(entero(QStringLiteral("select moneda from TR600003 where linea=2")), 858);
    // A type of three characters is accepted and one of four is refused with an error. The stored
    // PAL stays whole, neither replaced nor cut short.
    EXPECT_THROW(obj->cambio_tipo_bulto_linea(cod, 2, QStringLiteral("PALE")), ErrorBase);
    EXPECT_EQ(texto(QStringLiteral("select tipobulto from TR600003 where linea=2")), QStringLiteral("PAL"));
}

TEST_P(ConsultasCrt, ImagenesDeLasLineas)
{
    obj->inicializo();
    obj->Numero = QStringLiteral("I-1");
    obj->imagen = 3;
    crt_lin& a = obj->add();
    a.linea = 1;
    // In these lists the second value is the line, the fourth the image and the fifth the
    // sequence. Image 3 is on both lines, with sequences 2 and 5, and image 2 only on the first.
    a.imagenes.add() = imagen_lin_crt{0, 1, 0, 2, 1, 1, QString(), 1};
    a.imagenes.add() = imagen_lin_crt{0, 1, 0, 3, 2, 1, QString(), 1};
    crt_lin& b = obj->add();
    b.linea = 2;
    b.imagenes.add() = imagen_lin_crt{0, 2, 0, 3, 5, 1, QString(), 1};
    ASSERT_TRUE(obj->salvo());
    const int cod = obj->Codigo;
    EXPECT_EQ(obj->doy_imagen_por_secuencial(cod, 2), 3);
    EXPECT_EQ(obj->doy_imagen_por_secuencial(cod, 9), 0);

    // With sequence 0 every row of the image changes; with a sequence only that one.
    obj->cambio_estado_img(cod, 3, 4, 0, 0, QStringLiteral("B"));
    EXPECT_EQ(cuento(QStringLiteral("TR600126"), QStringLiteral("imagen=3 and estado=4 and operacion='B'")), 2);
    obj->cambio_estado_img(cod, 3, 6, 1, 5, QStringLiteral("A"));
    EXPECT_EQ(cuento(QStringLiteral("TR600126"), QStringLiteral("estado=6")), 1);
    // The operation is a single letter, and a longer text is rejected instead of being cut.
    EXPECT_THROW(obj->cambio_estado_img(cod, 3, 6, 1, 5, QStringLiteral("AB")), ErrorBase);

    // Only the current image stays, unnumbered, in state 0 with "A".
    obj->elimino_imagenes(cod);
    EXPECT_EQ(cuento(QStringLiteral("TR600126")), 2);
    EXPECT_EQ(cuento(QStringLiteral("TR600126"), QStringLiteral("imagen=3 and estado=0 and numerado=0 and operacion='A'")), 2);

    // Image 8 becomes the current one in the header. Removing image 3 then takes its two rows, the
    // last that were left.
    obj->seteo_imagen(cod, 8);
    EXPECT_EQ(obj->doy_imagen(cod), 8);
    obj->elimino_imagen(cod, 3);
    EXPECT_EQ(cuento(QStringLiteral("TR600126")), 0);
}

TEST_P(ConsultasCrt, ConstruirSobreUnaBaseVacia)
{
    // The fixture's object made the tables; a second object changes nothing.
    const QStringList columnas_cabezal = {QStringLiteral("monedaFlete"), QStringLiteral("monedaSeguro"),
                                          QStringLiteral("porc_lim"), QStringLiteral("fecha_carga"),
                                          QStringLiteral("destino")};
    // A condition that is never true makes the query return no rows, but the engine still has to
    // resolve the column, so a missing one ends in an error.
    for (const QString& c : columnas_cabezal)
        EXPECT_NO_THROW(texto(QStringLiteral("select %1 from TR600004 where 1=0").arg(c))) << c.toStdString();
    EXPECT_NO_THROW(texto(QStringLiteral("select valorDeclarado, posicion from TR600003 where 1=0")));
    guardo_crt(QStringLiteral("X"), 1, {1});
    crt segundo(db());
    EXPECT_EQ(cuento(QStringLiteral("TR600004")), 1);
    // A database that lost its lines table gets it back.
    ejecuto(QStringLiteral("drop table TR600003"));
    // Building the object creates just the table that is missing: the lines come back empty and
    // the header saved earlier is still there.
    crt tercero(db());
    EXPECT_EQ(cuento(QStringLiteral("TR600003")), 0);
    EXPECT_NO_THROW(texto(QStringLiteral("select valorDeclarado from TR600003 where 1=0")));
    EXPECT_EQ(cuento(QStringLiteral("TR600004")), 1);
}

// TEST_P only defines the cases; they run for the engines given here, so this line has to stay for
// the suite to be executed.
INSTANCIO_MOTORES(ConsultasCrt);

// A new main database: the object makes its two tables with the late columns, and nothing of what
// the schema upgrades add.
class EsquemaCrt : public PruebaBD {};

TEST_P(EsquemaCrt, BaseVacia)
{
    // This fixture does not derive from PruebaCrt, so the tables found below come from this
    // constructor alone, with no upgrade applied before.
    crt c(db());
    // Tells whether a query can be opened: a missing table or column makes it fail, and that
    // failure becomes false instead of ending the test.
    auto hay = [&](const char* consulta) {
        return intento(db(), [&] {
            TVtxQuery q(db());
            q.SQL.Add(QString::fromLatin1(consulta));
            q.Open();
        });
    };
    EXPECT_TRUE(hay("select codigo, numero, monedaFlete, monedaSeguro, imagen_numerada, val_int_dest from TR600004 where 1=0"));
    EXPECT_TRUE(hay("select numero, linea, valorDeclarado, saldo, volumen from TR600003 where 1=0"));
    EXPECT_FALSE(hay("select fechacarga from TR600004 where 1=0"));
    EXPECT_FALSE(hay("select fecha_creado from TR600004 where 1=0"));
    EXPECT_FALSE(hay("select * from TR600127 where 1=0"));
    // A second object finds the tables already made, and building it must neither fail nor lose
    // the late columns.
    crt otra(db());
    EXPECT_TRUE(hay("select monedaFlete from TR600004 where 1=0"));
}

INSTANCIO_MOTORES(EsquemaCrt);
