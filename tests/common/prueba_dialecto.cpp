#include "database/dialecto.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "support/bases_prueba.h"

#include <gtest/gtest.h>

#include <optional>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

class PruebaDialecto : public PruebaBD {
protected:
    void SetUp() override
    {
        PruebaBD::SetUp();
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
