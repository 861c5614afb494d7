// Line balances against the manifests' allocations, the balance marks, partial CRTs, the
// freight and insurance shares, and the lists of CRTs with balance or on no manifest.
#include "crt_prueba.h"

#include "support/proxy_pg_prueba.h"

using namespace dravolt;
using namespace dravolt::pruebas;

class SaldosCrt : public PruebaCrt {};

TEST_P(SaldosCrt, MarcaDeSaldoAlGuardarElCrt)
{
    struct Caso { const char* nombre; double bultos; std::vector<double> afectados; int saldo; };
    const Caso casos[] = {
        {"sin afectar", 10, {}, 1},
        {"4 y 6 de 10", 10, {4, 6}, 0},
        {"4 y 5.999 de 10", 10, {4, 5.999}, 1},
        {"0.1 y 0.7 de 0.8", 0.8, {0.1, 0.7}, 0},
        {"mas de lo que tiene", 10, {7, 7}, 0},
        {"9.9995 de 10", 10, {9.9995}, 1},
        {"linea sin bultos", 0, {}, 0},
    };
    int mic = 0;
    for (const Caso& c : casos) {
        const int cod = guardo_crt(QString::fromLatin1(c.nombre), 1, {c.bultos});
        for (double a : c.afectados)
            afecto(++mic, cod, 1, a);
        // The mark follows the allocations at the next save of the CRT...
        crt recargado(db());
        ASSERT_TRUE(recargado.cargo(cod));
        ASSERT_TRUE(recargado.salvo());
        EXPECT_EQ(entero(QStringLiteral("select saldo from TR600003 where numero=%1").arg(cod)), c.saldo) << c.nombre;
        // ...and when a manifest recomputes it.
        ejecuto(QStringLiteral("update TR600003 set saldo=7 where numero=%1").arg(cod));
        obj->actualizo_saldo_de_la_linea(cod, 1);
        EXPECT_EQ(entero(QStringLiteral("select saldo from TR600003 where numero=%1").arg(cod)), c.saldo) << c.nombre;
        afectaciones_crt af(db());
        EXPECT_EQ(af.linea_de_crt_con_saldo(cod, 1), c.saldo == 1) << c.nombre;
    }
}

TEST_P(SaldosCrt, MarcasGuardadasConLasLineasIgualesALasRecalculadas)
{
    // The marks a save writes, new and re-saved with allocations, are the ones the set-based
    // recomputation gives the stored rows, and every stored row stays as it is when recomputed.
    struct Linea { int linea; double bultos; };
    struct Caso { const char* nombre; std::vector<Linea> lineas; std::vector<Linea> afectados; QStringList marcas; };
    const QString uno = QStringLiteral("1");
    const QString cero = QStringLiteral("0");
    const Caso casos[] = {
        // 0.0009999 is stored with six decimals, as 0.001.
        {"sin afectar", {{1, 10}, {2, 0.8}, {3, 0}, {4, 0.0005}, {5, 0.001}, {6, 0.0009999}}, {},
         {uno, uno, cero, cero, uno, uno}},
        {"parcial", {{1, 10}, {2, 5}}, {{1, 4}}, {uno, uno}},
        {"todo", {{1, 10}, {2, 5}}, {{1, 4}, {1, 6}, {2, 5}}, {cero, cero}},
        {"0.1 y 0.7 de 0.8", {{1, 0.8}}, {{1, 0.1}, {1, 0.7}}, {cero}},
        {"mas de lo que tiene", {{1, 10}, {2, 3}}, {{1, 7}, {1, 7}, {2, 3.5}}, {cero, cero}},
        {"milesimas", {{1, 10}, {2, 10}, {3, 10}, {4, 2.5}}, {{1, 9.9995}, {2, 9.999}, {3, 9.9999999}, {4, 2.4995}},
         {uno, uno, cero, uno}},
        {"linea que el crt no tiene", {{1, 4}}, {{9, 5}}, {uno}},
        {"numero de linea repetido", {{1, 0.5}, {1, 0.5}, {2, 3}}, {{1, 1}, {2, 2}}, {cero, cero, uno}},
        {"cantidades enormes", {{1, 1e12}, {2, 2e12}}, {{2, 2e12}}, {uno, cero}},
    };
    int mic = 0;
    int numero = 0;
    for (const Caso& c : casos) {
        crt nuevo(db());
        nuevo.inicializo();
        nuevo.Numero = QStringLiteral("MARCAS-%1").arg(++numero);
        nuevo.empresa = 1;
        std::vector<std::pair<int, int>> todas;
        for (const Linea& l : c.lineas) {
            crt_lin& x = nuevo.add();
            x.linea = l.linea;
            x.bultos = l.bultos;
            x.tipobulto = QStringLiteral("CJ");
            todas.emplace_back(0, l.linea);
        }
        ASSERT_TRUE(nuevo.salvo()) << c.nombre;
        const int cod = nuevo.Codigo;
        for (auto& t : todas)
            t.first = cod;
        const QString marcas = QStringLiteral("select saldo from TR600003 where numero=%1 order by linea, bultos").arg(cod);
        auto recalculadas_iguales = [&](const char* paso) {
            const QStringList guardadas = filas_guardadas(cod);
            ejecuto(QStringLiteral("update TR600003 set saldo=7 where numero=%1").arg(cod));
            obj->actualizo_saldos_de_lineas(todas);
            EXPECT_EQ(filas_guardadas(cod), guardadas) << c.nombre << ", " << paso;
        };
        recalculadas_iguales("nuevo");
        EXPECT_FALSE(columna(marcas).contains(QStringLiteral("7"))) << c.nombre;

        for (const Linea& a : c.afectados)
            afecto(++mic, cod, a.linea, a.bultos);
        ASSERT_TRUE(nuevo.salvo()) << c.nombre;
        EXPECT_EQ(columna(marcas), c.marcas) << c.nombre;
        recalculadas_iguales("guardado de nuevo");

        crt recargado(db());
        ASSERT_TRUE(recargado.cargo(cod)) << c.nombre;
        ejecuto(QStringLiteral("update TR600003 set saldo=7 where numero=%1").arg(cod));
        ASSERT_TRUE(recargado.salvo()) << c.nombre;
        EXPECT_EQ(columna(marcas), c.marcas) << c.nombre << ", cargado y guardado";
        recalculadas_iguales("cargado y guardado");
    }
}

TEST_P(SaldosCrt, MarcasDeVariasLineasALaVezComoLineaPorLinea)
{
    // Several CRTs of several lines, recomputed together, give every line the mark the one-line
    // rule gives it; a line named twice or of no CRT changes nothing, a line left out keeps its mark,
    // and the lines of a settled CRT have no balance whatever is left of them.
    const int uno = guardo_crt(QStringLiteral("VARIAS-1"), 1, {10, 10, 10});
    const int dos = guardo_crt(QStringLiteral("VARIAS-2"), 1, {0.8, 10, 10, 0});
    const int fuera = guardo_crt(QStringLiteral("VARIAS-3"), 1, {3});
    const int saldado = guardo_crt(QStringLiteral("VARIAS-4"), 1, {10, 5});
    obj->saldar(saldado);
    struct Afectacion { int crt; int linea; double bultos; };
    const Afectacion afectaciones[] = {
        {uno, 2, 4}, {uno, 2, 6}, {uno, 3, 4}, {uno, 3, 5.999},
        {dos, 1, 0.1}, {dos, 1, 0.7}, {dos, 2, 7}, {dos, 2, 7}, {dos, 3, 9.9995},
        {fuera, 1, 3},
        {saldado, 1, 4},
    };
    int mic = 0;
    for (const Afectacion& a : afectaciones)
        afecto(++mic, a.crt, a.linea, a.bultos);
    std::vector<std::pair<int, int>> lineas;
    for (int l = 1; l <= 3; ++l)
        lineas.emplace_back(uno, l);
    for (int l = 1; l <= 4; ++l)
        lineas.emplace_back(dos, l);
    for (int l = 1; l <= 2; ++l)
        lineas.emplace_back(saldado, l);
    lineas.emplace_back(uno, 2);      // named twice
    lineas.emplace_back(uno, 99);     // a line the CRT does not have
    const QString marcas = QStringLiteral("select saldo from TR600003 order by numero, linea");
    ejecuto(QStringLiteral("update TR600003 set saldo=7"));
    obj->actualizo_saldos_de_lineas(lineas);
    const QStringList juntas = columna(marcas);
    ejecuto(QStringLiteral("update TR600003 set saldo=7"));
    for (const auto& [c, l] : lineas)
        obj->actualizo_saldo_de_la_linea(c, l);
    EXPECT_EQ(juntas, columna(marcas));
    EXPECT_EQ(juntas, (QStringList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"),
                                   QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("7"),
                                   QStringLiteral("0"), QStringLiteral("0")}));
    // Nothing to recompute writes nothing.
    obj->actualizo_saldos_de_lineas({});
    EXPECT_EQ(juntas, columna(marcas));
}

// Inside a save's transaction on a server, the marks of several CRTs go in one message that
// carries their savepoint, after the reads they are recomputed from. When that message fails, the
// savepoint undoes it alone: the lines are then written one by one and the transaction goes on.
TEST_P(SaldosCrt, MarcasDeVariosCrtsEnUnMensajeYLineaPorLineaSiFalla)
{
    if (!es_postgres())
        GTEST_SKIP() << "los mensajes se cuentan en un servidor";
    const int uno = guardo_crt(QStringLiteral("MENSAJE-1"), 1, {10, 10, 4});
    const int dos = guardo_crt(QStringLiteral("MENSAJE-2"), 1, {5, 0.8});
    afecto(1, uno, 1, 10);
    afecto(2, uno, 3, 3.5);
    afecto(3, dos, 2, 0.8);
    std::vector<std::pair<int, int>> lineas{{uno, 1}, {uno, 2}, {uno, 3}, {dos, 1}, {dos, 2}};
    const QString marcas = QStringLiteral("select saldo from TR600003 order by numero, linea");
    // What the one-line rule gives each line.
    ejecuto(QStringLiteral("update TR600003 set saldo=7"));
    for (const auto& [c, l] : lineas)
        obj->actualizo_saldo_de_la_linea(c, l);
    const QStringList una_por_una = columna(marcas);
    ASSERT_EQ(una_por_una.size(), 5);
    ASSERT_FALSE(una_por_una.contains(QStringLiteral("7")));

    ConexionPorProxy por = conexion_por_proxy(db());
    ASSERT_TRUE(por.db);
    crt saldos(*por.db);
    // The driver asks the server about a table's columns the first time a connection reads it.
    saldos.actualizo_saldos_de_lineas(lineas);
    // A statement that writes the marks of more than one line fails from here on, as a grouped
    // write the server refuses: only the line-by-line writing can store them.
    const char* rechazo[] = {
        "create function marcas_de_a_una() returns trigger language plpgsql as $$ begin "
        "if (select count(*) from cambiadas) > 1 then raise exception 'de a una'; end if; return null; end $$",
        "create trigger marcas_de_a_una after update on TR600003 referencing new table as cambiadas "
        "for each statement execute function marcas_de_a_una()",
    };
    for (const bool falla : {false, true}) {
        if (falla)
            for (const char* s : rechazo)
                ejecuto(QString::fromLatin1(s));
        ejecuto(QStringLiteral("update TR600003 set saldo=7 where numero=%1 and linea=1").arg(uno));
        ejecuto(QStringLiteral("update TR600003 set saldo=7 where numero=%1 and linea=2").arg(dos));
        {
            Transaccion t(*por.db);
            // The save's transaction has begun on the server before the marks are recomputed.
            por.db->ejecuto(QStringLiteral("select 1"));
            por.proxy->cuento_envios();
            saldos.actualizo_saldos_de_lineas(lineas);
            if (!falla) {   // the lines and allocations read, the settled CRTs asked, the marks written
                EXPECT_EQ(por.proxy->envios(), 4);
            }
            por.db->ejecuto(QStringLiteral("update TR600004 set numero=numero where codigo=%1").arg(dos));
            t.commit();
        }
        EXPECT_EQ(columna(marcas), una_por_una) << (falla ? "linea por linea" : "en un mensaje");
    }
}

TEST_P(SaldosCrt, SaldoDeLaLinea)
{
    const int cod = guardo_crt(QStringLiteral("S-1"), 1, {0.8, 5});
    ejecuto(QStringLiteral("update TR600003 set valor=100, pesobruto=50 where numero=%1 and linea=1").arg(cod));
    afecto(1, cod, 1, 0.1, 10.5, 5.25);
    afecto(2, cod, 1, 0.7, 20.25, 4.5);
    double valor = -1, peso = -1, bultos = -1;
    obj->saldo_de_la_linea(cod, 1, valor, peso, bultos);
    EXPECT_DOUBLE_EQ(valor, 69.25);
    EXPECT_DOUBLE_EQ(peso, 40.25);
    EXPECT_EQ(bultos, 0.0);
    obj->saldo_de_la_linea(cod, 2, valor, peso, bultos);
    EXPECT_DOUBLE_EQ(bultos, 5);
    // A line that does not exist, with allocations: a negative balance.
    afecto(3, cod, 9, 2);
    obj->saldo_de_la_linea(cod, 9, valor, peso, bultos);
    EXPECT_DOUBLE_EQ(bultos, -2);
}

TEST_P(SaldosCrt, DoySaldoPorCrtYPorLinea)
{
    // Each line weighs twice and is worth three times its packages; the manifests allocate
    // packages of line 1 only.
    struct Caso {
        const char* nombre;
        std::vector<double> lineas;
        std::vector<double> afectados_l1;
        int linea;
        double bultos, peso, valor;
    };
    const Caso casos[] = {
        {"resto menor que una milesima", {10}, {9.9995}, 1, 0, 20, 30},
        {"mas afectado que lo que tiene", {10}, {12}, 1, 0, 20, 30},
        {"una milesima justa", {10}, {4, 5.999}, 1, 0.001, 20, 30},
        {"todo el crt", {10, 5}, {4}, 0, 11, 30, 45},
        {"solo la linea 2", {10, 5}, {4}, 2, 5, 10, 15},
    };
    for (const Caso& c : casos) {
        crt nuevo(db());
        nuevo.inicializo();
        nuevo.Numero = QStringLiteral("S-%1").arg(QString::fromLatin1(c.nombre).size());
        int n = 0;
        for (double b : c.lineas) {
            crt_lin& l = nuevo.add();
            l.linea = ++n;
            l.bultos = b;
            l.pesobruto = b * 2;
            l.valor = b * 3;
        }
        ASSERT_TRUE(nuevo.salvo());
        int mic = 100 * nuevo.Codigo;
        for (double a : c.afectados_l1)
            afecto(++mic, nuevo.Codigo, 1, a);
        EXPECT_DOUBLE_EQ(obj->Doy_Saldo_Bultos(nuevo.Codigo, c.linea), c.bultos) << c.nombre;
        EXPECT_DOUBLE_EQ(obj->Doy_Saldo_Peso(nuevo.Codigo, c.linea), c.peso) << c.nombre;
        EXPECT_DOUBLE_EQ(obj->Doy_Saldo_Valor(nuevo.Codigo, c.linea), c.valor) << c.nombre;
    }
}

TEST_P(SaldosCrt, CrtParcial)
{
    struct Caso { const char* nombre; std::vector<std::pair<int, double>> afectaciones; bool parcial; };
    const Caso casos[] = {
        {"en ningun manifiesto", {}, true},
        {"todo en un manifiesto", {{1, 10}}, false},
        {"9.9995 en un manifiesto", {{1, 9.9995}}, true},
        {"en dos manifiestos", {{1, 4}, {2, 6}}, true},
        {"0.1 y 0.7 de 0.8 en un manifiesto", {{1, 0.1}, {1, 0.7}}, false},
    };
    int base = 0;
    for (const Caso& c : casos) {
        const bool fracciones = QString::fromLatin1(c.nombre).contains(QLatin1String("0.8"));
        const int cod = guardo_crt(QStringLiteral("P%1").arg(base), 1, {fracciones ? 0.8 : 10.0});
        for (const auto& [mic, b] : c.afectaciones)
            afecto(base + mic, cod, 1, b);
        base += 10;
        EXPECT_EQ(afectaciones_crt(db()).crt_es_parcial(cod), c.parcial) << c.nombre;
    }
}

TEST_P(SaldosCrt, FleteYSeguroProrrateados)
{
    struct Caso { int tipo; double valor, bultos, peso; double flete; };
    // Lines: 300 kg, 10 packages, 200 value; 700 kg, 30 packages, 800 value. Freight 1000.
    const Caso casos[] = {
        {1, 0, 0, 150, 150},
        {2, 0, 10, 0, 250},
        {3, 500, 0, 0, 500},
        {4, 500, 10, 150, 0},
        {0, 500, 10, 150, 0},
    };
    obj->inicializo();
    obj->Monto_Flete = 1000;
    obj->Monto_Seguro = 100;
    crt_lin& a = obj->add();
    a.pesobruto = 300;
    a.bultos = 10;
    a.valor = 200;
    crt_lin& b = obj->add();
    b.pesobruto = 700;
    b.bultos = 30;
    b.valor = 800;
    for (const Caso& c : casos) {
        obj->Prorrateo_Flete = c.tipo;
        obj->Prorrateo_Seguro = c.tipo;
        EXPECT_DOUBLE_EQ(obj->flete_prorrateado(c.valor, c.bultos, c.peso), c.flete) << c.tipo;
        EXPECT_DOUBLE_EQ(obj->seguro_prorrateado(c.valor, c.bultos, c.peso), c.flete / 10) << c.tipo;
    }
    // No packages on any line: no share by packages.
    a.bultos = 0;
    b.bultos = 0;
    obj->Prorrateo_Flete = 2;
    EXPECT_EQ(obj->flete_prorrateado(0, 5, 0), 0.0);
}

TEST_P(SaldosCrt, ListasDeCrtsConSaldo)
{
    ejecuto(QStringLiteral("insert into TR600110 (codigo, nombre) values (1, 'ZETA SA')"));
    ejecuto(QStringLiteral("insert into TR600110 (codigo, nombre) values (2, 'ALFA SRL')"));
    ejecuto(QStringLiteral("insert into TR600110 (codigo, nombre) values (3, 'SIN SALDO SA')"));
    const int b = guardo_crt(QStringLiteral("B-2"), 1, {10});
    const int a = guardo_crt(QStringLiteral("A-1"), 1, {10, 5});
    guardo_crt(QStringLiteral("C-1"), 2, {1});
    const int d = guardo_crt(QStringLiteral("D-1"), 3, {4});
    afecto(1, d, 1, 4);
    ASSERT_TRUE(obj->cargo(d));
    ASSERT_TRUE(obj->salvo());
    // Settled: every line loses its mark though packages remain.
    obj->saldar(b);

    afectaciones_crt af(db());
    ListaEnMemoria combo;
    af.cargo_empresas_con_crts_con_saldo(combo);
    EXPECT_EQ(combo.textos(), (QStringList{QStringLiteral("ALFA SRL"), QStringLiteral("ZETA SA")}));
    EXPECT_EQ(combo.codigos(), (std::vector<int>{2, 1}));

    ListaRegistrosEnMemoria lista;
    af.cargo_crts_con_saldo(1, lista);
    EXPECT_EQ(lista.textos(), QStringList{QStringLiteral("A-1")});
    ASSERT_EQ(lista.filas.size(), 1u);
    EXPECT_EQ(lista.filas[0].registro.codigo, a);

    obj->cargo_crts_con_saldo(1, combo);
    EXPECT_EQ(combo.textos(), QStringList{QStringLiteral("A-1")});
    EXPECT_EQ(combo.codigos(), std::vector<int>{a});
    // The settled CRT keeps its balance of packages.
    double v, p, bultos;
    obj->saldo_de_la_linea(b, 1, v, p, bultos);
    EXPECT_DOUBLE_EQ(bultos, 10);
    EXPECT_FALSE(obj->tiene_saldo(b));
    EXPECT_TRUE(obj->tiene_saldo(a));
}

TEST_P(SaldosCrt, CrtsNoAfectadosDelPeriodo)
{
    const int dentro = guardo_crt(QStringLiteral("DENTRO"), 1, {1});
    const int afectado = guardo_crt(QStringLiteral("AFECTADO"), 1, {1});
    const int fuera = guardo_crt(QStringLiteral("FUERA"), 1, {1});
    const int otra = guardo_crt(QStringLiteral("OTRA EMPRESA"), 2, {1});
    ejecuto(QStringLiteral("update TR600004 set fecha_creado='20240315'"));
    ejecuto(QStringLiteral("update TR600004 set fecha_creado='20240401' where codigo=%1").arg(fuera));
    afecto(1, afectado, 1, 1);
    Q_UNUSED(otra);
    afectaciones_crt af(db());
    ListaRegistrosEnMemoria lista;
    af.cargo_crts_no_afectados(1, lista, QStringLiteral("20240301"), QStringLiteral("20240331"));
    ASSERT_EQ(lista.textos(), QStringList{QStringLiteral("DENTRO")});
    EXPECT_EQ(lista.filas[0].registro.codigo, dentro);
    EXPECT_EQ(lista.filas[0].columnas.value(3), QStringLiteral("15/03/2024"));
    EXPECT_EQ(lista.limpiezas, 1);
}

INSTANCIO_MOTORES(SaldosCrt);
