/*
 * Turns the dialect name a connection carries into one of three shared, stateless objects, and
 * gives the SQLite and PostgreSQL answers those objects hold. A call goes from a connection
 * through dialecto to Dialecto::de, and from there to the virtual method that runs or builds the
 * SQL. SQLite's locks all come down to its one write lock, while PostgreSQL uses advisory, table
 * or row locks, which last until the transaction ends, so a caller needs an open transaction for
 * them to protect anything. An unrecognised name gets the base class's answers, whose locks do
 * nothing.
 */
#include "database/dialecto.h"

#include "database/dbobj.h"
#include "database/nivel_datos.h"
#include "database/sentencias_preparadas.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"

#include <QStringList>

#include <algorithm>

namespace dravolt {

namespace {

const QString& sqlite_nombre()
{
    static const QString n = QStringLiteral("SQLITE");
    return n;
}

const QString& postgresql_nombre()
{
    static const QString n = QStringLiteral("POSTGRESQL");
    return n;
}

// Takes its own copy, so sorting leaves the caller's list alone. Keys 7, 3, 7 give "3,7". An empty
// list gives an empty text, which would make "in ()" in SQL, so callers test for that first.
QString claves_en_orden(QList<int> claves)
{
    std::sort(claves.begin(), claves.end());
    claves.erase(std::unique(claves.begin(), claves.end()), claves.end());
    QStringList l;
    for (const int c : claves)
        l << QString::number(c);
    return l.join(QLatin1Char(','));
}

// A historical engine: the connection opens, nothing the program guards runs on it.
class DialectoOtro final : public Dialecto {};

class DialectoSqlite final : public Dialecto {
public:
    Motor motor() const override { return Motor::SQLite; }
    bool conocido() const override { return true; }
    bool filas_en_manejador() const override { return true; }
    bool preparadas_en_transaccion() const override { return true; }
    bool leo_resultados_enteros() const override { return true; }
    bool anchos_del_driver() const override { return false; }
    bool sin_espacio_termina_la_transaccion() const override { return true; }

    // No named locks: a writing transaction holds the whole database from its BEGIN IMMEDIATE.
    // Where a server would take one, the data set's level is checked all the same.
    void bloqueo_nombrado(DBConn& db, const QString&) const override { verifico_nivel_guardado(db); }

    void bloqueo_claves(DBConn& db, const QString& tabla) const override
    {
        // Comes before the early return below, so the level is checked on every call, even when
        // the write lock is already held.
        verifico_nivel_guardado(db);
        // Any write statement takes the database's write lock until the transaction ends. A
        // missing table is left for the allocation's own read to report (SQLite keeps the
        // transaction usable after a failed statement). A writing transaction holds it already.
        if (sqlite_con_escritura(db))
            return;
        try {
            db.ejecuto(QStringLiteral("DELETE FROM ") + tabla + QStringLiteral(" WHERE 1=0"));
        } catch (const ErrorBD&) {
        }
    }

    void bloqueo_tabla(DBConn& db, const QString& tabla) const override { bloqueo_claves(db, tabla); }

    // The rows are held with the whole database: the write lock is all there is.
    void bloqueo_filas(DBConn& db, const QString& tabla, const QString&, QList<int> claves) const override
    {
        // With no keys nothing is locked, and the level check inside bloqueo_claves does not run
        // either.
        if (!claves.isEmpty())
            bloqueo_claves(db, tabla);
    }

    QString columna_plegada(const QString& columna, const QString&, const QString&) const override
    {
        // The function is the program's own, registered on each connection by
        // registro_funciones_del_programa; SQLite rejects this SQL on a connection that lacks it.
        // It carries its own letter table, so the two lists are not needed.
        return QStringLiteral("dravolt_pliegue(") + columna + QLatin1Char(')');
    }
};

class DialectoPostgresql final : public Dialecto {
public:
    Motor motor() const override { return Motor::PostgreSQL; }
    bool conocido() const override { return true; }
    bool filas_en_lotes() const override { return true; }
    bool transaccion_perezosa() const override { return true; }
    bool bloqueos_de_sesion() const override { return true; }
    bool clave_y_fila_juntas() const override { return true; }
    bool es_servidor() const override { return true; }
    bool sentencias_en_un_envio() const override { return true; }

    void bloqueo_nombrado(DBConn& db, const QString& nombre) const override
    {
        try {
            db.ejecuto(sentencia_bloqueo_nombrado(db, nombre));
        } catch (const ErrorBD& e) {
            // Gets the first chance to raise an error of its own about the data set's level; when
            // it returns, the original failure goes on unchanged.
            relanzo_si_nivel_datos(db, e);
            throw;
        }
    }

    void bloqueo_claves(DBConn& db, const QString& tabla) const override
    {
        // The lock is only a name: it holds back those who ask for the same one, not a plain
        // insert into the table.
        bloqueo_nombrado(db, nombre_bloqueo_claves(tabla));
    }

    void bloqueo_tabla(DBConn& db, const QString& tabla) const override
    {
        // This mode conflicts with itself and with the lock every insert, update or delete takes,
        // but not with a plain select.
        db.ejecuto(QStringLiteral("lock table ") + tabla + QStringLiteral(" in share row exclusive mode"));
    }

    void bloqueo_filas(DBConn& db, const QString& tabla, const QString& columna, QList<int> claves) const override
    {
        if (claves.isEmpty())
            return;
        // The "order by" is what sets the order in which the rows are locked; the order of the
        // "in" list has no say in it.
        db.ejecuto(QStringLiteral("select ") + columna + QStringLiteral(" from ") + tabla + QStringLiteral(" where ")
                   + columna + QStringLiteral(" in (") + claves_en_orden(claves) + QStringLiteral(") order by ") + columna
                   + QStringLiteral(" for update"));
    }

    QString columna_plegada(const QString& columna, const QString& origen, const QString& destino) const override
    {
        // PostgreSQL's translate pairs the two lists by position and deletes a letter of the first
        // that has no partner in the second, so both must keep the same length and order.
        return QStringLiteral("translate(") + columna + QStringLiteral(", ") + origen + QStringLiteral(", ") + destino
               + QLatin1Char(')');
    }

    QString sentencia_direccion_cliente() const override
    {
        // inet_client_addr() is null over a Unix-domain socket, hence 'local'; host() drops the
        // netmask from the address.
        return QStringLiteral("select coalesce(host(inet_client_addr()), 'local')");
    }
};

}  // namespace

const Dialecto& Dialecto::de(const QString& nombre)
{
    // Built on first use and kept to the program's end, so the returned reference stays valid. The
    // match is exact and case-sensitive: "sqlite" or an empty name gets the historical dialect.
    static const DialectoSqlite sqlite;
    static const DialectoPostgresql postgresql;
    static const DialectoOtro otro;
    if (nombre == sqlite_nombre())
        return sqlite;
    if (nombre == postgresql_nombre())
        return postgresql;
    return otro;
}

QString dialecto_de_descripcion(const QString& descripcion)
{
    // The second column must spell SQLITE and POSTGRESQL exactly as Dialecto::de compares them.
    // Order matters: "Microsoft Access dBASE Driver" matches ACCESS and then DBASE, so it ends as
    // DBF.
    static const struct { const char* palabra; const char* dialecto; } tabla[] = {
        {"ACCESS", "ACCESS"},       {"INTERBASE", "INTERBASE"}, {"ADAPTIVE", "SYBASE"},
        {"IB7", "INTERBASE"},       {"SQL SERVER", "SQLSERVER"}, {"ORACLE", "ORACLE"},
        {"MYSQL", "MYSQL"},         {"DBASE", "DBF"},           {"SQLITE", "SQLITE"},
        {"POSTGRES", "POSTGRESQL"}, {"PSQL", "POSTGRESQL"},
    };
    const QString d = descripcion.toUpper();
    QString dialecto;
    for (const auto& f : tabla)
        if (d.contains(QLatin1String(f.palabra)))
            dialecto = QLatin1String(f.dialecto);
    return dialecto;
}

QString nombre_bloqueo_claves(const QString& tabla)
{
    // The prefix keeps a table's key lock apart from a named lock that happens to be called like
    // the table.
    return QStringLiteral("claves.") + tabla;
}

QString expresion_clave_bloqueo(const QString& nombre)
{
    // The names are the program's own texts; quoted all the same.
    QString texto = QStringLiteral(":dravolt.") + nombre.toLower();
    texto.replace(QLatin1Char('\''), QStringLiteral("''"));
    // Without the coalesce, a null schema would make the whole key null, and the lock function
    // would then take no lock and report no error. Lower-casing the name makes "claves.ABC" and
    // "claves.abc" one lock.
    return QStringLiteral("hashtextextended(coalesce(current_schema(), '') || '") + texto + QStringLiteral("', 0)");
}

QString sentencia_bloqueo_nombrado(const DBConn& db, const QString& nombre)
{
    // The condition follows the closing parenthesis directly, so a non-empty one must begin with
    // its own blank.
    return QStringLiteral("SELECT pg_advisory_xact_lock(") + expresion_clave_bloqueo(nombre) + QLatin1Char(')')
           + condicion_nivel_datos(db);
}

const Dialecto& dialecto(const DBConn& db) { return Dialecto::de(db.TipoMotor); }

void abro_con_valores(TVtxQuery& q, const QVariantList& valores)
{
    if (dialecto(q.Database()).preparadas_en_transaccion()) {
        q.AbroPreparada(valores);
        return;
    }
    const QString texto = q.SQL.Text();
    QString escrito;
    escrito.reserve(texto.size() + 16 * valores.size());
    qsizetype i = 0;
    bool en_texto = false;
    for (const QChar c : texto) {
        // A doubled quote inside a text flips the flag twice and leaves it right. With the value
        // 5, "b = ? and c = '?'" becomes "b = 5 and c = '?'".
        if (c == QLatin1Char('\''))
            en_texto = !en_texto;
        if (c != QLatin1Char('?') || en_texto) {
            escrito += c;
            continue;
        }
        if (i >= valores.size())
            throw ErrorBase(QStringLiteral("Faltan valores para la sentencia: ") + texto);
        const QVariant& v = valores.at(i++);
        const int tipo = v.metaType().id();
        if (tipo == QMetaType::Int || tipo == QMetaType::LongLong || tipo == QMetaType::UInt || tipo == QMetaType::ULongLong)
            escrito += v.toString();
        else if (tipo == QMetaType::QString)
            escrito += q.StrQuoted(v.toString());
        else
            throw ErrorBase(QStringLiteral("Valor de un tipo que no se escribe en la sentencia: ") + texto);
    }
    if (i != valores.size())
        throw ErrorBase(QStringLiteral("Sobran valores para la sentencia: ") + texto);
    // Reached only once every mark has its value, so a refused call leaves the query as it was.
    // Afterwards q.SQL holds the written-out text without marks: set the statement again before
    // another call with values.
    q.Close();
    q.SQL.Clear();
    q.SQL.Add(escrito);
    q.Open();
}

QString Dialecto::nombre_archivo() { return sqlite_nombre(); }

// The base locks return normally without holding anything, so a caller cannot tell from the call
// that no lock was taken.
void Dialecto::bloqueo_nombrado(DBConn&, const QString&) const {}

void Dialecto::bloqueo_claves(DBConn&, const QString&) const {}

void Dialecto::bloqueo_tabla(DBConn&, const QString&) const {}

void Dialecto::bloqueo_filas(DBConn&, const QString&, const QString&, QList<int>) const {}

QString Dialecto::limite_filas(int filas) const
{
    return conocido() ? QStringLiteral("limit ") + QString::number(filas) : QString();
}

QString Dialecto::columna_plegada(const QString& columna, const QString&, const QString&) const
{
    // Ignores both letter lists, so accented letters are not reduced to their plain ones here.
    return QStringLiteral("upper(") + columna + QLatin1Char(')');
}

}  // namespace dravolt
