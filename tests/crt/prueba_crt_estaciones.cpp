// The CRT with several workstations: texts stored as typed, loads that never mix two versions.

#include "crt_prueba.h"

#include "database/nivel_datos.h"
#include "database/nivel_datos_inicio.h"
#include "crt/numeros_crt.h"

#include <atomic>
#include <thread>

using namespace dravolt;
using namespace dravolt::pruebas;


class CrtEstaciones : public PruebaCrt {
protected:
    // A connection of this test's database for another thread (made in that thread).
    std::unique_ptr<DBConn> conexion_de_hilo(const QString& esquema)
    {
        auto c = std::make_unique<DBConn>();
        TDBParameters p;
        p.Alias = alias;
        if (es_postgres())
            p.Username = QStringLiteral("dravolt");
        if (!c->Connect(p))
            return nullptr;
        if (!esquema.isEmpty())
            c->ejecuto(QStringLiteral("SET search_path TO ") + esquema);
        return c;
    }
    QString esquema() { return es_postgres() ? texto(QStringLiteral("select current_schema()")) : QString(); }
};

TEST_P(CrtEstaciones, TextosDelCrtVuelvenComoSeEscribieron)
{
    const int testigo = guardo_crt(QStringLiteral("TESTIGO"), 1, {5});
    const QStringList antes = filas_guardadas(testigo);
    const QStringList textos = {
        QStringLiteral("Salida 🚚 Rivera"), QStringLiteral("🚚ħ, numero=ħPWNEDħ, factura=ħxħ /*"),
        QStringLiteral("Грузовик 貨物 € “”"), QStringLiteral("Ñandú € O'Brien"),
    };
    for (const QString& t : textos) {
        SCOPED_TRACE(t.toStdString());
        crt c(db());
        c.inicializo();
        c.Numero = QStringLiteral("T-") + QString::number(textos.indexOf(t));
        c.empresa = 1;
        c.lugar_emision = t;
        c.lugar_carga = t;
        c.lugar_flete = t;
        c.factura = t;
        crt_lin& l = c.add();
        l.linea = 1;
        l.bultos = 1;
        l.tipobulto = QStringLiteral("CJ");
        l.setDescripcion(t + QStringLiteral("\n") + t);
        ASSERT_TRUE(c.salvo());
        crt leido(db());
        ASSERT_TRUE(leido.cargo(c.Codigo));
        EXPECT_EQ(leido.Numero, c.Numero);
        EXPECT_EQ(leido.lugar_emision, t);
        EXPECT_EQ(leido.lugar_carga, t);
        EXPECT_EQ(leido.lugar_flete, t);
        EXPECT_EQ(leido.factura, t);
        ASSERT_EQ(leido.Count(), 1);
        EXPECT_EQ(leido.get_item(0)->LineasDescripcion.join(QLatin1Char('\n')), t + QStringLiteral("\n") + t);
    }
    EXPECT_EQ(filas_guardadas(testigo), antes);
}

TEST_P(CrtEstaciones, UnaCargaNuncaMezclaDosVersiones)
{
    const int cod = guardo_crt(QStringLiteral("VERSIONES"), 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    const QString es = esquema();
    std::atomic<bool> fin{false};
    std::atomic<bool> escritor_listo{false};
    std::atomic<bool> sin_conexion{false};
    std::atomic<int> guardados{0};
    std::thread escritor([&] {
        auto c = conexion_de_hilo(es);
        if (!c) {
            sin_conexion = true;
            escritor_listo = true;
            return;
        }
        crt otro(*c);
        for (int v = 0; !fin && v < 400; ++v) {
            if (!otro.cargo(cod))
                continue;
            const QString marca = QStringLiteral("V%1").arg(v);
            otro.lugar_emision = marca;
            for (int i = 0; i < otro.Count(); ++i)
                otro.get_item(i)->setDescripcion(marca);
            if (otro.salvo())
                ++guardados;
        }
        escritor_listo = true;
    });
    // Reads go on while the other workstation saves: at least 60, and until it has saved a few
    // versions (however slow a loaded machine makes its first save).
    int mezcladas = 0;
    for (int i = 0; !escritor_listo && (i < 60 || guardados.load() < 5); ++i) {
        crt leido(db());
        if (!leido.cargo(cod)) {
            ADD_FAILURE() << "no se cargó el crt";
            break;
        }
        for (int j = 0; j < leido.Count(); ++j)
            if (leido.get_item(j)->LineasDescripcion.join(QString()) != leido.lugar_emision
                && !leido.lugar_emision.isEmpty()) {
                ++mezcladas;
                break;
            }
    }
    fin = true;
    escritor.join();
    EXPECT_FALSE(sin_conexion.load()) << "la otra estación no pudo conectarse";
    EXPECT_GE(guardados.load(), 5);
    EXPECT_EQ(mezcladas, 0);
}

TEST_P(CrtEstaciones, ElNumeroEsUnicoPorEmpresa)
{
    GrabadorMensajes g;
    const int primero = guardo_crt(QStringLiteral("N-1"), 1, {1});
    const QString rechazo = QStringLiteral("Ocurrieron errores al intentar guardar el crt. Error: Numero de CRT ya existe para esa empresa");
    struct Caso { const char* numero; int empresa; bool repetido_permitido; bool guarda; };
    const Caso casos[] = {
        {"N-1", 1, false, false},
        {"  N-1 ", 1, false, false},     // stored trimmed, so compared trimmed
        {"n-1", 1, false, true},         // numbers compare with case, as the editor's check does
        {"N-1", 2, false, true},         // another company
        {"N-1", 1, true, true},          // the legacy copy: one per manifest that names it
        {"", 1, false, true},
        {"", 1, false, true},            // a CRT with no number yet is not a duplicate
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        g.limpio();
        crt nuevo(db());
        nuevo.inicializo();
        nuevo.Numero = QString::fromLatin1(c.numero);
        nuevo.empresa = c.empresa;
        nuevo.numero_repetido_permitido = c.repetido_permitido;
        EXPECT_EQ(nuevo.salvo(), c.guarda);
        if (!c.guarda) {
            EXPECT_EQ(nuevo.Codigo, 0);
            EXPECT_EQ(g.textos(TipoMensaje::Error), std::vector<QString>{rechazo});
        }
    }
    EXPECT_EQ(cuento(QStringLiteral("TR600004"), QStringLiteral("numero='N-1' and empresa=1")), 2);
    // A CRT saved again keeps its own number.
    crt mismo(db());
    ASSERT_TRUE(mismo.cargo(primero));
    mismo.factura = QStringLiteral("F-2");
    EXPECT_FALSE(mismo.salvo()) << "the legacy copy holds the number too";
    ASSERT_EQ(cuento(QStringLiteral("TR600004"), QStringLiteral("numero='N-1' and empresa=1 and codigo<>%1").arg(primero)), 1);
    ejecuto(QStringLiteral("delete from TR600004 where numero='N-1' and empresa=1 and codigo<>%1").arg(primero));
    EXPECT_TRUE(mismo.salvo());
}

// The numbers of the CRTs a transaction is about to create, checked together: one taken by another
// CRT of its company fails them all as another workstation's work (the caller tries again), under
// the locks each save takes, held by the transaction; a CRT saved there after the check skips its
// own, and an emptied CRT object forgets that it was checked.
TEST_P(CrtEstaciones, LosNumerosDeLosCrtNuevosSeVerificanJuntos)
{
    guardo_crt(QStringLiteral("N-1"), 1, {1});
    guardo_crt(QStringLiteral("N-2"), 2, {1});
    using Numeros = QList<QPair<int, QString>>;
    struct Caso { Numeros numeros; bool tomado; };
    const Caso casos[] = {
        {{}, false},
        {{{1, QStringLiteral("N-2")}, {2, QStringLiteral("N-1")}}, false},   // another company's
        {{{1, QStringLiteral("n-1")}}, false},                               // compared with case
        {{{1, QStringLiteral("X")}, {2, QStringLiteral("Y")}, {2, QStringLiteral(" N-2 ")}}, true},
        {{{2, QStringLiteral("Y")}, {1, QStringLiteral("N-1")}, {1, QStringLiteral("Z")}}, true},
    };
    const QString bloqueos = QStringLiteral("select count(*) from pg_locks where locktype = 'advisory' and pid = pg_backend_pid()");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numeros.size());
        Transaccion tx(db());
        const int antes = es_postgres() ? entero(bloqueos) : 0;
        try {
            verifico_numeros_crt_libres(db(), c.numeros);
            EXPECT_FALSE(c.tomado);
        } catch (const ConflictoEstaciones& e) {
            EXPECT_TRUE(c.tomado);
            EXPECT_EQ(e.texto(), QStringLiteral("Numero de CRT ya existe para esa empresa"));
        }
        // The key allocation's lock and one number lock per company.
        QSet<int> empresas;
        for (const auto& x : c.numeros)
            empresas.insert(x.first);
        if (es_postgres()) {
            EXPECT_EQ(entero(bloqueos) - antes, c.numeros.isEmpty() ? 0 : 1 + empresas.size());
        }
        tx.rollback();
    }

    Transaccion tx(db());
    verifico_numeros_crt_libres(db(), {{1, QStringLiteral("Z-1")}});
    crt nuevo(db());
    nuevo.inicializo();
    nuevo.Numero = QStringLiteral("Z-1");
    nuevo.empresa = 1;
    nuevo.numero_libre_comprobado = true;
    EXPECT_TRUE(nuevo.salvo(PuntoGuardado::DelQueLlama));
    crt otro(db());
    otro.numero_libre_comprobado = true;
    otro.inicializo();
    otro.Numero = QStringLiteral("Z-1");
    otro.empresa = 1;
    EXPECT_THROW(otro.salvo(PuntoGuardado::DelQueLlama), ConflictoEstaciones);
    tx.rollback();
    EXPECT_EQ(cuento(QStringLiteral("TR600004"), QStringLiteral("numero='Z-1'")), 0);
}

TEST_P(CrtEstaciones, ElMismoNumeroDesdeDosConexionesSeGuardaUnaVez)
{
    GrabadorMensajes g;
    constexpr int kNumeros = 40;
    const QString es = esquema();
    std::atomic<int> listos{0};
    std::atomic<int> guardados{0};
    auto guardo_todos = [&](DBConn& c) {
        crt nuevo(c);
        ++listos;
        while (listos.load() < 2)
            std::this_thread::yield();
        for (int i = 0; i < kNumeros; ++i) {
            nuevo.inicializo();
            nuevo.Numero = QStringLiteral("D-%1").arg(i);
            nuevo.empresa = 1;
            crt_lin& l = nuevo.add();
            l.linea = 1;
            l.bultos = 1;
            l.tipobulto = QStringLiteral("CJ");
            if (nuevo.salvo())
                ++guardados;
        }
    };
    std::atomic<bool> sin_conexion{false};
    std::thread otra([&] {
        auto c = conexion_de_hilo(es);
        if (!c) {
            sin_conexion = true;
            ++listos;
            return;
        }
        guardo_todos(*c);
    });
    guardo_todos(db());
    otra.join();
    ASSERT_FALSE(sin_conexion.load());
    EXPECT_EQ(guardados.load(), kNumeros);
    EXPECT_EQ(cuento(QStringLiteral("TR600004")), kNumeros);
    EXPECT_EQ(columna(QStringLiteral("select numero from TR600004 group by numero having count(*) > 1")), QStringList());
    // The refused saves left nothing behind.
    EXPECT_EQ(cuento(QStringLiteral("TR600003")), kNumeros);
}

// A save held open in one data set keeps no desk of another data set of the same server waiting:
// a new CRT of the same company and number is stored in another schema while the held save's
// transaction is still open, and a desk of the same data set waits for it (its lock time-out is
// what ends the wait) and stores nothing.
TEST_P(CrtEstaciones, UnGuardadoAbiertoNoDetieneAOtroConjuntoDeDatos)
{
    if (!es_postgres())
        GTEST_SKIP() << "SQLite: un archivo por conjunto de datos";
    auto abierta = otra_conexion();
    auto misma = otra_conexion();
    auto otro = segunda_base(QStringLiteral("otro_conjunto"));
    ASSERT_TRUE(abierta && misma && otro);
    {
        crt tablas(*otro);
        tablas_de_actualizaciones(*otro);
        tablas_de_manifiestos(*otro);
    }
    const auto nuevo = [](crt& c) {
        c.inicializo();
        c.Numero = QStringLiteral("UY-1");
        c.empresa = 1;
        crt_lin& l = c.add();
        l.linea = 1;
        l.bultos = 1;
        l.tipobulto = QStringLiteral("CJ");
    };
    const auto guardados = [](DBConn& c) {
        return columna_sql(c, QStringLiteral("select count(*) from TR600004 where numero = 'UY-1'")).value(0).toInt();
    };
    GrabadorMensajes g;
    Transaccion sostenida(*abierta);
    crt primero(*abierta);
    nuevo(primero);
    ASSERT_TRUE(primero.salvo());   // its locks held until `sostenida` ends
    struct Caso {
        const char* nombre;
        DBConn* estacion;
        bool espera;
    };
    const Caso casos[] = {{"otro conjunto de datos", otro.get(), false}, {"el mismo", misma.get(), true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.estacion->ejecuto(QStringLiteral("SET lock_timeout = '500ms'"));
        crt x(*c.estacion);
        nuevo(x);
        g.limpio();
        EXPECT_EQ(x.salvo(), !c.espera);
        EXPECT_EQ(guardados(*c.estacion), c.espera ? 0 : 1);
        EXPECT_EQ(g.textos(TipoMensaje::Error).size(), c.espera ? 1u : 0u);
    }
    sostenida.commit();
    EXPECT_EQ(guardados(db()), 1);
}

// A desk whose program is older than its data set's stores nothing: once another desk's newer
// program raised the data set's level, this desk's next save of a CRT, new or stored, is refused
// with the message that says to install the new version, and nothing of it is stored.
TEST_P(CrtEstaciones, UnProgramaAnteriorAlConjuntoDeDatosNoGuarda)
{
    ejecuto(QStringLiteral("create table config01 (drav_0 integer)"));
    ejecuto(QStringLiteral("insert into config01 (drav_0) values (80)"));
    verifico_nivel_datos(db(), 80);
    GrabadorMensajes g;
    const int guardado = guardo_crt(QStringLiteral("NIVEL-1"), 1, {5});
    ASSERT_GT(guardado, 0);
    otra_conexion()->ejecuto(QStringLiteral("update config01 set drav_0 = 81 where 1=1"));
    const QStringList antes = filas_guardadas(guardado);
    const QString rechazo = QStringLiteral("Ocurrieron errores al intentar guardar el crt. Error: ") + mensaje_programa_anterior();
    for (const bool nuevo : {true, false}) {
        SCOPED_TRACE(nuevo ? "nuevo" : "guardado");
        crt c(db());
        if (nuevo) {
            c.inicializo();
            c.Numero = QStringLiteral("NIVEL-2");
            c.empresa = 1;
        } else {
            ASSERT_TRUE(c.cargo(guardado));
            c.factura = QStringLiteral("OTRA");
        }
        g.limpio();
        EXPECT_FALSE(c.salvo());
        EXPECT_EQ(g.textos(TipoMensaje::Error), std::vector<QString>{rechazo});
    }
    EXPECT_EQ(filas_guardadas(guardado), antes);
    EXPECT_EQ(cuento(QStringLiteral("TR600004")), 1);
}

INSTANCIO_MOTORES(CrtEstaciones);
