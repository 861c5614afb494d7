#include "database/bloqueo_exclusivo.h"
#include "database/dialecto.h"
#include "database/esquema_bloqueos.h"
#include "database/nivel_datos.h"
#include "database/nivel_datos_inicio.h"
#include "database/roles_sql.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "support/bases_prueba.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

class PruebaDialecto : public PruebaBD {
protected:
    void SetUp() override
    {
        PruebaBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db().ejecuto(QStringLiteral("create table TDIAL (codigo integer, nombre varchar(40), nota varchar(10))"));
        db().ejecuto(QStringLiteral("insert into TDIAL values (1, 'O''Brien ?', '?')"));
        db().ejecuto(QStringLiteral("insert into TDIAL values (2, 'O''Brien ?', 'x')"));
        db().ejecuto(QStringLiteral("insert into TDIAL values (3, 'otro', '?')"));
        borro_traza_sql();
    }
    void TearDown() override
    {
        borro_traza_sql();
        PruebaBD::TearDown();
    }
};

}  // namespace

// A statement's values reach the engine whole whichever way its dialect sends them inside a
// transaction: a quote and a '?' inside a value, a '?' inside a literal of the statement. The
// trace shows what was sent: the values bound on SQLite, written out on PostgreSQL.
TEST_P(PruebaDialecto, LosValoresLleganEnterosComoLosEnviaElMotor)
{
    Transaccion tx(db());
    TVtxQuery q(db());
    q.log = true;
    q.SQL.Add(QStringLiteral("select codigo from TDIAL where nombre=? and nota='?' and codigo<>?"));
    abro_con_valores(q, {QStringLiteral("O'Brien ?"), 3});
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Fields(0).AsInteger(), 1);
    q.Next();
    EXPECT_TRUE(q.Eof());
    const QStringList traza = traza_sql();
    ASSERT_FALSE(traza.isEmpty());
    if (es_postgres())
        EXPECT_TRUE(traza.last().contains(QStringLiteral("nombre='O''Brien ?' and nota='?' and codigo<>3"))) << traza.last().toStdString();
    else
        EXPECT_TRUE(traza.last().contains(QStringLiteral("nombre=? and nota='?' and codigo<>?"))) << traza.last().toStdString();
    tx.commit();
}

// Too few or too many values, or a value of a kind the statement cannot carry, is refused before
// anything runs.
TEST_P(PruebaDialecto, ValoresQueNoCorrespondenSeRechazan)
{
    const QVariantList casos[] = {{QStringLiteral("otro")}, {QStringLiteral("otro"), 1, 2}};
    for (const auto& valores : casos) {
        TVtxQuery q(db());
        q.SQL.Add(QStringLiteral("select codigo from TDIAL where nombre=? and codigo<>?"));
        EXPECT_THROW(abro_con_valores(q, valores), ErrorBase) << valores.size();
    }
}

// SQLite takes no named or row locks: the writing transaction's database lock stands for them.
// A second connection cannot write while a lock of either kind is held, and can once it ends.
TEST_P(PruebaDialecto, LosBloqueosDetienenAOtraEstacion)
{
    auto otra = otra_conexion();
    {
        Transaccion tx(db());
        dialecto(db()).bloqueo_filas(db(), QStringLiteral("TDIAL"), QStringLiteral("codigo"), {3, 1, 1});
        if (es_postgres()) {
            // The rows held: another workstation's lock on one of them times out.
            otra->ejecuto(QStringLiteral("set lock_timeout = 200"));
            EXPECT_THROW(otra->ejecuto(QStringLiteral("select codigo from TDIAL where codigo = 1 for update")), ErrorBD);
            EXPECT_NO_THROW(otra->ejecuto(QStringLiteral("select codigo from TDIAL where codigo = 2 for update")));
        } else {
            otra->ejecuto(QStringLiteral("PRAGMA busy_timeout = 200"));
            EXPECT_THROW(otra->ejecuto(QStringLiteral("update TDIAL set nota = 'y' where codigo = 2")), ErrorBD);
        }
        tx.commit();
    }
    EXPECT_NO_THROW(otra->ejecuto(QStringLiteral("update TDIAL set nota = 'y' where codigo = 1")));
}

// Rows the open transaction locked outside a savepoint stay locked until it ends, so asking for
// them again sends nothing; rows locked inside a savepoint that was undone, or in an earlier
// transaction, are asked for again. What is sent is seen through a read-only transaction, where
// the server refuses any row lock.
TEST_P(PruebaDialecto, LasFilasYaBloqueadasNoSePidenDeNuevo)
{
    if (!es_postgres())
        GTEST_SKIP() << "SQLite: el bloqueo de escritura de la transacción hace de bloqueo de filas";
    const auto bloqueo = [&](QList<int> claves, const char* columna = "codigo") {
        dialecto(db()).bloqueo_filas(db(), QStringLiteral("TDIAL"), QLatin1String(columna), claves);
    };
    struct Caso {
        const char* nombre;
        std::function<void()> antes;   // inside the transaction, before it turns read-only
        QList<int> pedidas;
        bool se_envia;
        bool antes_en_otra = false;    // `antes` runs in a transaction of its own, committed first
        const char* columna = "codigo";   // the column `pedidas` are values of
    };
    const Caso casos[] = {
        {"las mismas en otro orden", [&] { bloqueo({3, 1}); }, {1, 3, 1}, false},
        {"algunas de las tomadas", [&] { bloqueo({1, 2, 3}); }, {2}, false},
        {"la tabla con otra grafia", [&] { dialecto(db()).bloqueo_filas(db(), QStringLiteral("tdial"), QStringLiteral("codigo"), {2}); },
         {2}, false},
        {"una que falta", [&] { bloqueo({1, 3}); }, {1, 2}, true},
        {"el mismo valor de otra columna", [&] { bloqueo({2}); }, {2}, true, false, "codigo + 1"},
        {"tomadas en un punto deshecho",
         [&] {
             Transaccion punto(db());
             bloqueo({2});
             punto.rollback();
         },
         {2}, true},
        {"tomadas en un punto liberado",
         [&] {
             Transaccion punto(db());
             bloqueo({2});
             punto.commit();
         },
         {2}, true},
        {"tomadas en la transaccion anterior", [&] { bloqueo({1}); }, {1}, true, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        if (caso.antes_en_otra) {
            Transaccion anterior(db());
            caso.antes();
            anterior.commit();
        }
        Transaccion tx(db());
        db().ejecuto(QStringLiteral("select 1 from TDIAL where 1=0"));   // the server's transaction begun
        if (!caso.antes_en_otra)
            caso.antes();
        db().ejecuto(QStringLiteral("set transaction read only"));
        if (caso.se_envia)
            EXPECT_THROW(bloqueo(caso.pedidas, caso.columna), ErrorBD);
        else
            EXPECT_NO_THROW(bloqueo(caso.pedidas, caso.columna));
        tx.rollback();
    }
    // The rows are still held when nothing was sent: another workstation's lock times out.
    auto otra = otra_conexion();
    Transaccion tx(db());
    bloqueo({1, 3});
    bloqueo({3});
    otra->ejecuto(QStringLiteral("set lock_timeout = 200"));
    EXPECT_THROW(otra->ejecuto(QStringLiteral("select codigo from TDIAL where codigo = 3 for update")), ErrorBD);
    tx.commit();
}

// Named locks are their data set's: on one PostgreSQL server a desk working in another schema
// takes a lock of the same name at once while this desk holds it, and a desk of the same schema
// waits for it (its lock time-out is what ends the wait). The start-up's lock likewise.
TEST_P(PruebaDialecto, LosBloqueosNombradosSonDeSuConjuntoDeDatos)
{
    if (!es_postgres())
        GTEST_SKIP() << "SQLite: un archivo por conjunto de datos, sin bloqueos nombrados";
    auto misma = otra_conexion();
    auto otro = segunda_base(QStringLiteral("otro_conjunto"));
    ASSERT_TRUE(misma && otro);
    struct Caso {
        const char* nombre;
        std::function<void(DBConn&)> tomo;
    };
    const Caso casos[] = {
        {"numeros de una empresa", [](DBConn& c) { bloqueo_nombrado(c, QStringLiteral("crt.numero.1")); }},
        {"asignacion de claves", [](DBConn& c) { bloqueo_asignacion_claves(c, QStringLiteral("TR600004")); }},
        {"objeto del esquema",
         [](DBConn& c) { bloqueo_nombrado(c, esquema::nombre_bloqueo_objeto(c, QStringLiteral("TR600004"))); }},
        {"derechos de un rol", [](DBConn& c) { bloqueo_derechos_rol(c, QStringLiteral("dravolt_consulta")); }},
    };
    // Whether `c` waited for the lock: its time-out (55P03) ended the wait.
    const auto espera = [](DBConn& c, const Caso& caso) {
        c.ejecuto(QStringLiteral("SET lock_timeout = '500ms'"));
        try {
            Transaccion t(c);
            caso.tomo(c);
            t.commit();
            return false;
        } catch (const ErrorBD& e) {
            EXPECT_EQ(e.sqlstate(), QStringLiteral("55P03")) << e.texto().toStdString();
            return true;
        }
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Transaccion tengo(db());
        caso.tomo(db());
        EXPECT_FALSE(espera(*otro, caso)) << "a desk of another data set waited";
        EXPECT_TRUE(espera(*misma, caso)) << "a desk of the same data set did not wait";
        tengo.commit();
        EXPECT_FALSE(espera(*misma, caso)) << "the lock outlived its transaction";
    }
    const auto tomo_inicio = [](DBConn& c) {
        try {
            BloqueoExclusivo b(c, QStringLiteral("inicio"), 0);
            return true;
        } catch (const ErrorBase&) {
            return false;
        }
    };
    BloqueoExclusivo inicio(db(), QStringLiteral("inicio"), 0);
    EXPECT_TRUE(tomo_inicio(*otro));
    EXPECT_FALSE(tomo_inicio(*misma));
}

// A desk whose program is older than its data set's writes nothing to it. The start-up's check
// refuses a data set above the program's level; once a connection keeps the level, another desk's
// newer program raising it meanwhile makes this desk's next named lock and next new key refuse,
// with the message that says to install the new version, and the work they were part of is
// undone.
TEST_P(PruebaDialecto, UnProgramaAnteriorAlConjuntoDeDatosNoEscribe)
{
    db().ejecuto(QStringLiteral("create table config01 (drav_0 integer)"));
    db().ejecuto(QStringLiteral("insert into config01 (drav_0) values (80)"));
    auto otra = otra_conexion();
    ASSERT_TRUE(otra);
    struct Caso {
        const char* nombre;
        std::function<void()> escribo;
    };
    int n = 10;
    const Caso casos[] = {
        {"bloqueo nombrado",
         [&] {
             Transaccion t(db());
             db().ejecuto(QStringLiteral("insert into TDIAL (codigo, nombre) values (%1, 'n')").arg(++n));
             bloqueo_nombrado(db(), QStringLiteral("crt.numero.1"));
             t.commit();
         }},
        {"clave nueva en una transaccion",
         [&] {
             Transaccion t(db());
             TVtxQuery q(db());
             q.GuardoRegistro(QStringLiteral("TDIAL"), QStringLiteral("codigo"), 0, {QStringLiteral("nombre")},
                              {QStringLiteral("nueva")});
             t.commit();
         }},
        {"clave nueva sola",
         [&] {
             TVtxQuery q(db());
             q.GuardoRegistro(QStringLiteral("TDIAL"), QStringLiteral("codigo"), 0, {QStringLiteral("nombre")},
                              {QStringLiteral("sola")});
         }},
    };
    const auto filas = [&] {
        TVtxQuery q(db());
        q.SQL.Add(QStringLiteral("select count(*) from TDIAL"));
        q.Open();
        return q.Fields(0).AsInteger();
    };
    EXPECT_NO_THROW(verifico_nivel_datos(db(), 80));
    for (const Caso& c : casos) {
        const int antes = filas();
        EXPECT_NO_THROW(c.escribo()) << c.nombre;
        EXPECT_EQ(filas(), antes + 1) << c.nombre;
    }
    otra->ejecuto(QStringLiteral("update config01 set drav_0 = 81 where 1=1"));
    for (const Caso& c : casos) {
        const int antes = filas();
        try {
            c.escribo();
            ADD_FAILURE() << c.nombre << ": escribió en una base de un nivel más alto";
        } catch (const ErrorBase& e) {
            EXPECT_EQ(e.texto(), mensaje_programa_anterior()) << c.nombre;
        }
        EXPECT_EQ(filas(), antes) << c.nombre;
    }
    // A start on it refuses before anything is written.
    try {
        verifico_nivel_datos(*otra, 80);
        ADD_FAILURE() << "se aceptó una base de un nivel más alto";
    } catch (const ErrorBase& e) {
        EXPECT_EQ(e.texto(), mensaje_programa_anterior());
    }
    EXPECT_EQ(otra->nivel_datos_maximo, 0);
}

INSTANCIO_MOTORES(PruebaDialecto);

// Widening a text column: each historical dialect's own statement, nothing to run where the engine
// keeps no widths, and no statement where the program knows none.
TEST(DialectoSinConexion, AmpliacionDeColumnaDeCadaDialecto)
{
    struct Caso { const char* dialecto; std::optional<QString> sentencia; };
    const Caso casos[] = {
        {"SQLSERVER", QStringLiteral("ALTER TABLE T ALTER COLUMN c varchar(40)")},
        {"ACCESS", QStringLiteral("ALTER TABLE T ALTER COLUMN c varchar(40)")},
        {"MYSQL", QStringLiteral("ALTER TABLE T MODIFY c varchar(40)")},
        {"INTERBASE", QStringLiteral("ALTER TABLE T ALTER c type varchar(40)")},
        {"SQLITE", QString()},
        {"ORACLE", std::nullopt},
        {"SYBASE", std::nullopt},
        {"DBF", std::nullopt},
        {"", std::nullopt},
    };
    DBConn sin_conexion;
    TVtxQuery q(sin_conexion);
    for (const Caso& c : casos) {
        const Dialecto& d = Dialecto::de(QString::fromLatin1(c.dialecto));
        EXPECT_EQ(d.ampliacion_columna(q, QStringLiteral("T"), QStringLiteral("c"), 40), c.sentencia) << c.dialecto;
    }
}
