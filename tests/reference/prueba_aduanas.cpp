/*
 * Exercises customs offices of two kinds that share one code space: reference offices, with
 * positive codes in DUA00002 on dna(), and own offices, numbered down from -1 in TR600118 on
 * mic(). Each test creates just the tables it needs and then builds its objects on the
 * connections. Own offices are saved through guardo, and cuento and celda read the table directly
 * to confirm what was stored. Numbering is checked both from one connection and from two threads
 * at once.
 */
#include "base_referencia.h"

#include "base/lista_items.h"
#include "reference/te_aduanas.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

using namespace dravolt;
using namespace dravolt::pruebas;

class AduanasBD : public PruebaReferencia {
protected:
    // The own offices' table as the schema upgrades leave it.
    static void creo_propias(DBConn& c)
    {
        ejecuto(c, QStringLiteral("create table TR600118 (codigo integer, desde varchar(8), hasta varchar(8), "
                                  "pais integer, codigo_dna varchar(50), nombreAux varchar(250), nombre varchar(250))"));
    }
    void creo_referencia()
    {
        // Offices 5 and 7 belong to country 858 and office 9 to 32, so filters by country have
        // something to leave out. Only office 5 has operating places, and the depot row for office
        // 0 lets a test tell a real lookup of 0 from no answer.
        ejecuto(dna(), {QStringLiteral("create table DUA00002 (codigo integer, Codigo_DNA varchar(10), Nombre varchar(60), Pais integer)"),
                        QStringLiteral("insert into DUA00002 values (5, '051', 'RIVERA', 858)"),
                        QStringLiteral("insert into DUA00002 values (7, '072', 'CHUY', 858)"),
                        QStringLiteral("insert into DUA00002 values (9, '900', 'PASO DE LOS LIBRES', 32)"),
                        QStringLiteral("create table TR600099 (codigo integer, aduana integer, nombre varchar(60), codigo_dna varchar(10))"),
                        QStringLiteral("insert into TR600099 values (1, 5, 'PUENTE', 'P1')"),
                        QStringLiteral("insert into TR600099 values (2, 5, 'ESTACION', 'E2')"),
                        QStringLiteral("create table TR600014 (aduana integer, deposito varchar(10))"),
                        QStringLiteral("insert into TR600014 values (5, 'D5')"),
                        QStringLiteral("insert into TR600014 values (7, 'D7')"),
                        QStringLiteral("insert into TR600014 values (0, 'D0')")});
    }
    int guardo(aduanas& a, const QString& nombre, int pais = 858)
    {
        // Without this, a second call would update the office saved before, since salvo keeps the
        // code of a loaded record.
        a.inicializo();
        a.Pais = pais;
        a.Nombre = nombre;
        a.Codigo_DNA = QStringLiteral("X1");
        a.salvo();
        return a.codigo;
    }
};

TEST_P(AduanasBD, CodigosPropiosHaciaAbajo)
{
    creo_propias(mic());
    aduanas a(dna(), mic());
    EXPECT_EQ(guardo(a, QStringLiteral("UNO")), -1);
    EXPECT_EQ(guardo(a, QStringLiteral("DOS")), -2);
    a.eliminar(-2);
    // The next code is one below the lowest stored. With -2 deleted the lowest is -1, so -2 is
    // given again; after -1 is deleted the lowest is still -2, so the next is -3 and the gap
    // stays.
    EXPECT_EQ(guardo(a, QStringLiteral("OTRA DOS")), -2);
    a.eliminar(-1);
    EXPECT_EQ(guardo(a, QStringLiteral("TRES")), -3);
    // A saved office keeps its code.
    ASSERT_TRUE(a.Cargo(-3));
    a.Nombre = QStringLiteral("TRES BIS");
    a.salvo();
    EXPECT_EQ(a.codigo, -3);
    // Rows -2 and -3 remain: saving -3 again updated its row instead of adding one.
    EXPECT_EQ(cuento(mic(), QStringLiteral("TR600118")), 2);
    EXPECT_EQ(celda(mic(), QStringLiteral("select nombre from TR600118 where codigo = -3")), QStringLiteral("TRES BIS"));
}

TEST_P(AduanasBD, DosPuestosNoRecibenElMismoCodigo)
{
    creo_propias(mic());
    constexpr int kPorPuesto = 15;
    std::vector<int> codigos[2];
    std::atomic<bool> fallo{false};
    auto puesto = [&](int i) {
        // Each thread works on a connection of its own, as two workstations would, and writes only
        // to its own vector, so the vectors need no lock.
        auto c = otra_conexion();
        if (!c) {
            fallo = true;
            return;
        }
        aduanas a(*c, *c);
        // An exception that leaves a thread function ends the whole process, so it is turned into
        // a test failure here.
        try {
            for (int n = 0; n < kPorPuesto; ++n)
                codigos[i].push_back(guardo(a, QStringLiteral("P%1 N%2").arg(i).arg(n)));
        } catch (const ErrorBase& e) {
            ADD_FAILURE() << e.texto().toStdString();
            fallo = true;
        }
    };
    std::thread p0(puesto, 0), p1(puesto, 1);
    p0.join();
    p1.join();
    ASSERT_FALSE(fallo);
    std::set<int> todos(codigos[0].begin(), codigos[0].end());
    todos.insert(codigos[1].begin(), codigos[1].end());
    // Thirty distinct codes between -30 and -1 mean no repeats and no gaps; a single code given
    // twice would leave 29 in the set.
    EXPECT_EQ(todos.size(), static_cast<size_t>(2 * kPorPuesto));
    EXPECT_EQ(*todos.begin(), -2 * kPorPuesto);
    EXPECT_EQ(*todos.rbegin(), -1);
    EXPECT_EQ(cuento(mic(), QStringLiteral("TR600118")), 2 * kPorPuesto);
}

TEST_P(AduanasBD, TextosDemasiadoLargosNoGuardanNada)
{
    creo_propias(mic());
    aduanas a(dna(), mic());
    a.inicializo();
    a.Pais = 858;
    // One character over the 250 limit. SQLite does not enforce varchar lengths, so the refusal
    // has to come from salvo and not from the column.
    a.Nombre = texto_largo(251);
    a.Codigo_DNA = QStringLiteral("1");
    try {
        a.salvo();
        FAIL();
    } catch (const ErrorBase& e) {
        EXPECT_EQ(e.texto(), QStringLiteral("El nombre de la aduana no puede tener más de 250 caracteres (tiene 251)."));
    }
    // The name is made valid so that the 51-character code is the only reason left to refuse.
    a.Nombre = QStringLiteral("BIEN");
    a.Codigo_DNA = texto_largo(51);
    EXPECT_THROW(a.salvo(), ErrorBase);
    // A refused save must not use up a code: the record still has 0, as an unsaved office does.
    EXPECT_EQ(a.codigo, 0);
    EXPECT_EQ(cuento(mic(), QStringLiteral("TR600118")), 0);
}

TEST_P(AduanasBD, UnEspacioDeCodigosParaReferenciaYPropias)
{
    creo_propias(mic());
    creo_referencia();
    aduanas a(dna(), mic());
    // The apostrophe would end an SQL literal if it were not handled, so saving and finding this
    // name also checks the quoting.
    const int propia = guardo(a, QStringLiteral("O'HIGGINS"));
    const int homonima = guardo(a, QStringLiteral("RIVERA"));    // the name of a reference office
    a.inicializo();
    EXPECT_EQ(a.doy_Nombre(5), QStringLiteral("RIVERA"));
    EXPECT_EQ(a.doy_Nombre(propia), QStringLiteral("O'HIGGINS"));
    EXPECT_EQ(a.doy_Nombre(0), QString());
    EXPECT_EQ(a.doy_CodigoDNA(7), QStringLiteral("072"));
    EXPECT_EQ(a.doy_CodigoDNA(propia), QStringLiteral("X1"));
    EXPECT_EQ(a.doy_CodigoDNA(0), QString());
    EXPECT_EQ(a.Doy_Codigo_Por_Nombre_y_Pais(QStringLiteral("RIVERA"), 858), 5);   // reference first
    EXPECT_EQ(a.Doy_Codigo_Por_Nombre_y_Pais(QStringLiteral("O'HIGGINS"), 858), propia);
    EXPECT_EQ(a.Doy_Codigo_Por_Nombre_y_Pais(QStringLiteral("O'HIGGINS"), 32), 0);

    // Reference offices first, then own ones; every item carries its code, so the own office
    // named like a reference one can still be told apart.
    ListaEnMemoria combo;
    // Four items: 5 and 7 from the reference table plus the two own offices; 9 is in country 32.
    // Sets are compared because the order inside each block is not part of the check.
    a.CargoCombo(combo, 858);
    ASSERT_EQ(combo.cantidad(), 4);
    std::set<int> referencia{combo.items[0].codigo, combo.items[1].codigo};
    std::set<int> propias{combo.items[2].codigo, combo.items[3].codigo};
    EXPECT_EQ(referencia, (std::set<int>{5, 7}));
    EXPECT_EQ(propias, (std::set<int>{propia, homonima}));
    // The same list is reused, so a count of 2 also shows that loading clears the earlier items.
    a.CargoComboPropias(combo, 858);
    EXPECT_EQ(combo.cantidad(), 2);
    a.CargoComboPropias(combo, 32);
    EXPECT_EQ(combo.cantidad(), 0);

    // The last argument is a code to ignore, so that an office being edited does not clash with
    // its own name.
    EXPECT_TRUE(a.existe_nombre(QStringLiteral("O'HIGGINS"), 858, 0));
    EXPECT_FALSE(a.existe_nombre(QStringLiteral("O'HIGGINS"), 858, propia));
    EXPECT_FALSE(a.existe_nombre(QStringLiteral("CHUY"), 858, 0));          // only own offices
    // Unlike names, customs codes are also checked against the reference offices: 051 belongs to
    // office 5.
    EXPECT_TRUE(a.existe_codigo_dna(QStringLiteral("051"), 858, 0));
    EXPECT_EQ(a.doyCodigo(9, 0), QStringLiteral("900"));

    // Loading: only own offices; a missing one leaves the record as it was.
    ASSERT_TRUE(a.Cargo(propia));
    EXPECT_FALSE(a.Cargo(-99));
    EXPECT_EQ(a.codigo, propia);
    EXPECT_EQ(a.Nombre, QStringLiteral("O'HIGGINS"));
}

TEST_P(AduanasBD, LugaresOperativosYDepositos)
{
    creo_referencia();
    lugar_operativo l(dna());
    ListaEnMemoria combo;
    l.cargo_combo(5, combo);
    // Sorted by name, not by code or insertion: ESTACION (2) comes before PUENTE (1), and each
    // code stays with its text.
    EXPECT_EQ(combo.textos(), (QStringList{"ESTACION", "PUENTE"}));
    EXPECT_EQ(combo.codigos(), (std::vector<int>{2, 1}));
    l.cargo_combo(7, combo);
    EXPECT_EQ(combo.cantidad(), 0);
    // Names are looked up within one office, and PUENTE belongs to 5, so office 7 yields 0.
    EXPECT_EQ(l.doy_codigo(7, QStringLiteral("PUENTE")), 0);
    EXPECT_EQ(l.doy_codigo(5, QStringLiteral("PUENTE")), 1);
    EXPECT_EQ(l.doy_nombre(2), QStringLiteral("ESTACION"));
    EXPECT_EQ(l.doy_codigo_dna(2), QStringLiteral("E2"));
    EXPECT_EQ(l.doy_nombre(9), QString());

    deposito_def d(dna());
    // A negative first code, an own office, gives way to the second: (-3, 7) yields D7. Otherwise
    // the first decides, even when it is 0, so (0, -3) yields D0, while (8, 0) yields nothing
    // because 8 has no row and the second code is not tried.
    const struct {
        int a1, a2;
        const char* deposito;
    } casos[] = {{5, 7, "D5"}, {-3, 7, "D7"}, {5, 0, "D5"}, {0, -3, "D0"}, {7, 5, "D7"}, {8, 0, "<vacío>"}};
    for (const auto& c : casos) {
        const QString r = d.doy_codigo(c.a1, c.a2);
        EXPECT_EQ(r.isEmpty() ? QStringLiteral("<vacío>") : r, QString::fromUtf8(c.deposito)) << c.a1 << "," << c.a2;
    }
}

TEST_P(AduanasBD, SinTablasDeReferenciaSoloLasPropias)
{
    // The reference tables are left out on purpose: lookups and combos must treat them as empty
    // rather than throw, and own offices must still work.
    creo_propias(mic());
    aduanas a(dna(), mic());
    const int propia = guardo(a, QStringLiteral("PROPIA"));
    ListaEnMemoria combo;
    a.CargoCombo(combo, 858);
    EXPECT_EQ(combo.codigos(), std::vector<int>{propia});
    EXPECT_EQ(a.doy_Nombre(5), QString());
    EXPECT_EQ(a.Doy_Codigo_Por_Nombre_y_Pais(QStringLiteral("PROPIA"), 858), propia);
    lugar_operativo l(dna());
    l.cargo_combo(5, combo);
    EXPECT_EQ(combo.cantidad(), 0);
    EXPECT_EQ(deposito_def(dna()).doy_codigo(5, 7), QString());
}

// TEST_P bodies run only for an instantiated suite, so this line is what makes the tests above
// execute.
INSTANCIO_MOTORES(AduanasBD);
