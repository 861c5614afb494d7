#include "database/bloqueo_exclusivo.h"
#include "database/guardado_confirmado.h"
#include "database/sentencias_preparadas.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "support/bases_prueba.h"
#include "support/espera_prueba.h"
#include "support/proxy_pg_prueba.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <optional>

using namespace dravolt;
using namespace dravolt::pruebas;

class PruebaTransaccion : public PruebaBD {
protected:
    void SetUp() override
    {
        PruebaBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db().ejecuto(QStringLiteral("create table T (codigo integer)"));
        db().ejecuto(QStringLiteral("create unique index TX on T (codigo)"));
    }
    int filas()
    {
        TVtxQuery q(db());
        q.SQL.Add(QStringLiteral("select count(*) from T"));
        q.Open();
        return q.Fields(0).AsInteger();
    }
    void inserto(int n) { db().ejecuto(QStringLiteral("insert into T (codigo) values (%1)").arg(n)); }
};

TEST_P(PruebaTransaccion, SinCommitSeDeshaceTodo)
{
    {
        Transaccion t(db());
        inserto(1);
        inserto(2);
        EXPECT_EQ(db().nivel_transaccion(), 1);
    }
    EXPECT_EQ(db().nivel_transaccion(), 0);
    EXPECT_EQ(filas(), 0);
    {
        Transaccion t(db());
        inserto(1);
        t.commit();
    }
    EXPECT_EQ(filas(), 1);
}

TEST_P(PruebaTransaccion, AnidadaEsPuntoDeGuardado)
{
    Transaccion t(db());
    inserto(1);
    {
        Transaccion interna(db());
        EXPECT_TRUE(interna.es_punto_de_guardado());
        EXPECT_EQ(db().nivel_transaccion(), 2);
        inserto(2);
    }                                   // only the inner work is undone
    EXPECT_EQ(db().nivel_transaccion(), 1);
    {
        Transaccion interna(db());
        inserto(3);
        interna.commit();
    }
    t.commit();
    EXPECT_EQ(filas(), 2);
}

TEST_P(PruebaTransaccion, UnaSentenciaQuePuedeFallarNoArruinaLaTransaccion)
{
    Transaccion t(db());
    inserto(1);
    // A duplicate key inside a savepoint: on PostgreSQL without it the whole transaction would
    // be aborted and the next statement refused.
    EXPECT_FALSE(intento(db(), [&] { inserto(1); }));
    EXPECT_TRUE(intento(db(), [&] { inserto(2); }));
    inserto(3);
    t.commit();
    EXPECT_EQ(filas(), 3);
}

TEST_P(PruebaTransaccion, UnaLecturaProtegidaDaSusFilasYSuFalloNoArruinaLaTransaccion)
{
    inserto(5);
    inserto(7);
    enum class Fallo { Nunca, Siempre, SegunElMotor };
    struct Caso {
        const char* sentencia;
        QVariantList valores;
        Fallo fallo;
        QList<int> codigos;
    };
    const Caso casos[] = {
        {"select codigo from T where codigo = ?", {7}, Fallo::Nunca, {7}},
        {"select codigo from T where codigo = ?", {6}, Fallo::Nunca, {}},
        {"select codigo from T where codigo between ? and ? order by codigo", {5, 7}, Fallo::Nunca, {5, 7}},
        {"select codigo from T where 1=0", {}, Fallo::Nunca, {}},
        // A column or a table the schema lacks.
        {"select falta from T where 1=0", {}, Fallo::Siempre, {}},
        {"select codigo from TablaQueFalta where codigo = ?", {1}, Fallo::Siempre, {}},
        // A text code against a number column: PostgreSQL refuses it, SQLite finds nothing.
        {"select codigo from T where codigo = ?", {QStringLiteral("BX")}, Fallo::SegunElMotor, {}},
    };
    for (const bool en_transaccion : {false, true}) {
        std::optional<Transaccion> t;
        if (en_transaccion)
            t.emplace(db());
        for (const Caso& c : casos) {
            const QString donde = QString::fromLatin1(c.sentencia) + (en_transaccion ? " (en transacción)" : "");
            try {
                QList<int> leidos;
                for (const QVariantList& fila : filas_de_lectura_protegida(db(), QString::fromLatin1(c.sentencia), c.valores))
                    leidos << fila.value(0).toInt();
                EXPECT_NE(c.fallo, Fallo::Siempre) << donde.toStdString();
                EXPECT_EQ(leidos, c.codigos) << donde.toStdString();
            } catch (const ErrorBD& e) {
                EXPECT_NE(c.fallo, Fallo::Nunca) << donde.toStdString() << ": " << e.texto().toStdString();
            }
            EXPECT_EQ(db().nivel_transaccion(), en_transaccion ? 1 : 0) << donde.toStdString();
        }
        // Refused on PostgreSQL had a failed read left the transaction aborted.
        inserto(en_transaccion ? 11 : 10);
        if (t)
            t->commit();
    }
    EXPECT_EQ(filas(), 4);
}

// Outside a transaction a protected read stays prepared on its connection for the kinds of its
// values: the same text read with a number and with a text code, in any order, gives what each
// gives on a connection that never read it; and read again on a server it is one message, with
// nothing sent after it to release it.
TEST_P(PruebaTransaccion, UnaLecturaProtegidaFueraDeTransaccionQuedaPreparadaSegunSusValores)
{
    db().ejecuto(QStringLiteral("create table K (codigo integer, nombre varchar(20))"));
    db().ejecuto(QStringLiteral("insert into K (codigo, nombre) values (7, 'SIETE')"));
    db().ejecuto(QStringLiteral("insert into K (codigo, nombre) values (8, 'OCHO')"));
    const QString sentencia = QStringLiteral("select nombre from K where codigo = ?");
    const auto leo = [&sentencia](DBConn& c, const QVariant& codigo) {
        try {
            QStringList r;
            for (const QVariantList& fila : filas_de_lectura_protegida(c, sentencia, {codigo}))
                r << fila.value(0).toString();
            return r.join(QLatin1Char(','));
        } catch (const ErrorBD&) {
            return QStringLiteral("(rechazada)");
        }
    };
    const QVariant codigos[] = {7, QStringLiteral("8"), QStringLiteral("BX"), 8, QStringLiteral("7"), 9, 7};
    for (const QVariant& codigo : codigos) {
        const auto nueva = otra_conexion();
        ASSERT_TRUE(nueva);
        EXPECT_EQ(leo(db(), codigo), leo(*nueva, codigo)) << codigo.typeName() << " " << codigo.toString().toStdString();
        EXPECT_EQ(db().nivel_transaccion(), 0);
    }
    EXPECT_EQ(leo(db(), 8), QStringLiteral("OCHO"));
    if (!es_postgres())
        return;
    ConexionPorProxy por = conexion_por_proxy(db());
    ASSERT_TRUE(por.db);
    for (const QVariant& codigo : {QVariant(7), QVariant(QStringLiteral("OTRO"))}) {
        leo(*por.db, codigo);
        por.proxy->cuento_envios();
        EXPECT_EQ(leo(*por.db, codigo), leo(db(), codigo)) << codigo.toString().toStdString();
        EXPECT_EQ(por.proxy->envios(), 1) << codigo.toString().toStdString();
    }
}

TEST_P(PruebaTransaccion, UnaSentenciaFallidaSinPuntoDeGuardadoSoloLaDeshaceSqlite)
{
    // On PostgreSQL nothing undoes a failed statement alone but the program's own savepoint (the
    // connection sends no savepoint of its own around each statement): the server's transaction
    // is aborted and refuses what follows until it is rolled back. SQLite undoes the statement.
    const bool servidor = db().TipoMotor == QLatin1String("POSTGRESQL");
    {
        Transaccion t(db());
        inserto(1);
        EXPECT_THROW(inserto(1), ErrorBD);
        try {
            inserto(2);
            EXPECT_FALSE(servidor) << "the driver undid the failed statement alone";
            t.commit();
        } catch (const ErrorBD& e) {
            EXPECT_TRUE(servidor) << e.texto().toStdString();
            EXPECT_EQ(e.sqlstate(), QStringLiteral("25P02"));
        }
    }
    EXPECT_EQ(filas(), servidor ? 0 : 2);
}

TEST_P(PruebaTransaccion, PuntoDeGuardadoComoPrimeraSentenciaTrasOtraTransaccion)
{
    {
        Transaccion t(db());
        inserto(1);
        t.commit();
    }
    // A new transaction whose first statement is a savepoint that fails: the transaction stays
    // usable and keeps what comes after.
    Transaccion t(db());
    EXPECT_FALSE(intento(db(), [&] { inserto(1); }));
    inserto(2);
    t.commit();
    EXPECT_EQ(filas(), 2);
}

TEST_P(PruebaTransaccion, PuntoDeGuardadoAbreLaTransaccionQueLoContiene)
{
    // Whatever ran first in the transaction (nothing, a read of a query, a statement), the work
    // of a released savepoint goes when the transaction is undone, and stays when it commits.
    enum class Antes { Nada, Lectura, Sentencia };
    for (const Antes antes : {Antes::Nada, Antes::Lectura, Antes::Sentencia}) {
        for (const bool confirmo : {false, true}) {
            db().ejecuto(QStringLiteral("delete from T"));
            {
                Transaccion t(db());
                if (antes == Antes::Lectura)
                    EXPECT_EQ(filas(), 0);
                else if (antes == Antes::Sentencia)
                    db().ejecuto(QStringLiteral("delete from T where 1=0"));
                {
                    Transaccion interna(db());
                    inserto(5);
                    interna.commit();
                }
                EXPECT_FALSE(intento(db(), [&] { inserto(5); }));
                if (confirmo)
                    t.commit();
            }
            EXPECT_EQ(filas(), confirmo ? 1 : 0) << static_cast<int>(antes) << confirmo;
        }
    }
}

TEST_P(PruebaTransaccion, ClaveDuplicadaSeReconoce)
{
    inserto(1);
    try {
        inserto(1);
        FAIL() << "se insertó una clave repetida";
    } catch (const ErrorBD& e) {
        EXPECT_TRUE(e.es_clave_duplicada()) << e.texto().toStdString() << " / " << e.sqlstate().toStdString();
        if (es_postgres()) {
            EXPECT_EQ(e.sqlstate(), QStringLiteral("23505"));
        }
    }
}

TEST_P(PruebaTransaccion, OtraConexionNoVeLoQueNoSeConfirmo)
{
    auto otra = otra_conexion();
    ASSERT_TRUE(otra);
    auto cuenta_otra = [&] {
        TVtxQuery q(*otra);
        q.SQL.Add(QStringLiteral("select count(*) from T"));
        q.Open();
        return q.Fields(0).AsInteger();
    };
    Transaccion t(db());
    inserto(1);
    EXPECT_EQ(cuenta_otra(), 0);
    t.commit();
    EXPECT_EQ(cuenta_otra(), 1);
}

// The lock of the start-up's preparation: one holder at a time, among connections (two
// workstations) and, on SQLite, among processes; free again once it is released or once the
// process that held it ends, whatever way it ends.
TEST_P(PruebaTransaccion, BloqueoExclusivoUnTenedorALaVez)
{
    const QString ocupado = QStringLiteral("Otra estación está preparando la base de datos; intente nuevamente.");
    // PostgreSQL's advisory locks are the server's: a name of this process's own.
    const QString nombre = QStringLiteral("prueba.%1").arg(QCoreApplication::applicationPid());
    auto otra = otra_conexion();
    ASSERT_TRUE(otra);
    auto tomo = [&](DBConn& c, const QString& n, int segundos) -> QString {
        try {
            BloqueoExclusivo b(c, n, segundos);
            return QStringLiteral("tomado");
        } catch (const ErrorBase& e) {
            return e.texto();
        }
    };
    {
        BloqueoExclusivo mio(db(), nombre, 0);
        EXPECT_EQ(tomo(*otra, nombre, 0), ocupado);
        EXPECT_EQ(tomo(*otra, nombre, 1), ocupado);                       // after waiting
        EXPECT_EQ(tomo(*otra, nombre + QStringLiteral(".otro"), 0), QStringLiteral("tomado"));
    }
    EXPECT_EQ(tomo(*otra, nombre, 0), QStringLiteral("tomado"));
    EXPECT_EQ(tomo(db(), nombre, 0), QStringLiteral("tomado"));
    if (es_postgres())
        return;

    // Other processes take the same lock on the same file (flock).
    const QString archivo = db().archivo() + QLatin1Char('.') + nombre + QStringLiteral(".lock");
    auto otro_proceso_lo_toma = [&] {
        return QProcess::execute(QStringLiteral("flock"), {QStringLiteral("-n"), QStringLiteral("-x"), archivo,
                                                           QStringLiteral("true")})
               == 0;
    };
    {
        BloqueoExclusivo mio(db(), nombre, 0);
        EXPECT_FALSE(otro_proceso_lo_toma());
    }
    EXPECT_TRUE(otro_proceso_lo_toma());
    EXPECT_TRUE(QFile::exists(archivo));                  // kept for the next taker

    // A process that holds it and is killed; one that holds it a moment and ends while the
    // program waits.
    auto tenedor = [&](QProcess& p, const char* espera) {
        p.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("exec 9>>\"$1\" && flock -x 9 && echo listo && exec sleep %1")
                                           .arg(QLatin1String(espera)),
                 QStringLiteral("sh"), archivo});
        return p.waitForReadyRead(kLimiteEspera);
    };
    QProcess matado;
    ASSERT_TRUE(tenedor(matado, "60"));
    EXPECT_EQ(tomo(db(), nombre, 0), ocupado);
    matado.kill();
    ASSERT_TRUE(matado.waitForFinished(kLimiteEspera));
    EXPECT_EQ(tomo(db(), nombre, 0), QStringLiteral("tomado"));

    QProcess breve;
    ASSERT_TRUE(tenedor(breve, "0.5"));
    EXPECT_EQ(tomo(db(), nombre, 0), ocupado);
    EXPECT_EQ(tomo(db(), nombre, 30), QStringLiteral("tomado"));
    breve.waitForFinished(kLimiteEspera);
}

// The save protocol leaves nothing and gives a new record's key back when its writing fails or
// gives up, and keeps the key when the save commits.
TEST_P(PruebaTransaccion, UnGuardadoQueFallaOAbandonaNoDejaNadaNiClaveNueva)
{
    const struct {
        const char* caso;
        bool abandona;
        bool falla;
    } casos[] = {{"falla", false, true}, {"abandona", true, false}, {"se guarda", false, false}};
    for (const auto& k : casos) {
        int codigo = 0;
        GuardadoIncierto incierto;
        bool guardado = false;
        QString error;
        try {
            guardado = guardo_sellado(db(), ClaveGuardada{codigo, incierto}, [&] {
                codigo = 7;
                inserto(7);
                if (k.falla)
                    inserto(7);
                return !k.abandona;
            });
        } catch (const ErrorBase& e) {
            error = e.texto();
        }
        EXPECT_EQ(guardado, !k.falla && !k.abandona) << k.caso;
        EXPECT_EQ(error.isEmpty(), !k.falla) << k.caso;
        EXPECT_EQ(codigo, guardado ? 7 : 0) << k.caso;
        EXPECT_EQ(filas(), guardado ? 1 : 0) << k.caso;
        EXPECT_EQ(db().nivel_transaccion(), 0) << k.caso;
        EXPECT_FALSE(incierto.pendiente()) << k.caso;
    }
}

// What the server says of a save's stamp: stored, not stored, still running in a session that
// did not notice its client was gone (that session is ended, and then it is not stored), and a
// transaction too old for the server to remember, which is no answer.
TEST_P(PruebaTransaccion, ElServidorDiceSiElGuardadoDeUnSelloQuedo)
{
    if (!es_postgres())
        GTEST_SKIP() << "en un archivo de base de datos la confirmación no pierde su respuesta";
    auto otra = otra_conexion();
    ASSERT_TRUE(otra);
    const auto sello_de = [](DBConn& c) {
        const QVariantList f = ejecuto_varias(c, QStringLiteral("select txid_current(), pg_backend_pid()"));
        return SelloGuardado{f.value(0).toLongLong(), f.value(1).toInt()};
    };
    SelloGuardado guardado, deshecho;
    {
        Transaccion t(*otra);
        otra->ejecuto(QStringLiteral("insert into T (codigo) values (1)"));
        guardado = sello_de(*otra);
        t.commit();
    }
    {
        Transaccion t(*otra);
        otra->ejecuto(QStringLiteral("insert into T (codigo) values (2)"));
        deshecho = sello_de(*otra);
    }
    Transaccion abierta(*otra);
    otra->ejecuto(QStringLiteral("insert into T (codigo) values (3)"));
    const SelloGuardado en_curso = sello_de(*otra);
    // The server keeps the outcome of recent transactions only; the first ordinary one is long gone.
    const SelloGuardado viejo{3, 0};
    TVtxQuery q(db());
    q.SQL.Add(QStringLiteral("select count(*) from (select txid_status(3) as s) x where s is null"));
    q.Open();
    ASSERT_EQ(q.Fields(0).AsInteger(), 1) << "el servidor todavía recuerda la transacción 3";
    q.Close();
    const struct {
        const char* caso;
        SelloGuardado sello;
        ResultadoSello esperado;
    } casos[] = {
        {"confirmada", guardado, ResultadoSello::Guardado},
        {"deshecha", deshecho, ResultadoSello::NoGuardado},
        {"en curso en otra sesión", en_curso, ResultadoSello::NoGuardado},
        {"demasiado vieja", viejo, ResultadoSello::NoSeSabe},
    };
    for (const auto& k : casos)
        EXPECT_EQ(busco_sello(db(), k.sello), k.esperado) << k.caso;
    EXPECT_EQ(filas(), 1);
}

INSTANCIO_MOTORES(PruebaTransaccion);
