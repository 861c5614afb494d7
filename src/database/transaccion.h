#pragma once
// The one transaction helper. Rolls back unless commit() is reached; opened while another is
// open on the same connection it becomes a savepoint, so a statement allowed to fail can be
// undone alone (PostgreSQL aborts the whole transaction on any error otherwise).

#include "database/dbobj.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace dravolt {

class Transaccion {
public:
    // Escritura: a transaction that writes (on SQLite it takes the write lock at once, so it never
    // has to turn a reader into a writer half-way). Lectura: one consistent snapshot for reading
    // a document (REPEATABLE READ READ ONLY on PostgreSQL); inside an open transaction it does
    // nothing, since that transaction's view already holds.
    enum class Modo { Escritura, Lectura };
    explicit Transaccion(DBConn& db, Modo modo = Modo::Escritura);
    ~Transaccion();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;

    void commit();       // raises ErrorBD when the database refuses it (the work is then undone)
    void rollback();     // explicit roll back; the destructor does it when neither was called

    bool es_punto_de_guardado() const { return m_nivel > 1; }

private:
    friend QVariantList con_asignacion_en_un_viaje(DBConn& db, const QString& tabla, const QString& sentencia,
                                                   const QVariantList& valores);
    // abro_punto false: inside an open transaction nothing is sent (envio_en_un_viaje sends
    // the work, undone by the driver on failure).
    Transaccion(DBConn& db, Modo modo, bool abro_punto);
    // Sends `sentencias` as one message, then ends this transaction (a transaction of its own
    // commits). Returns what ejecuto_varias returns.
    // With `valores`, bound by position to the '?' marks of `sentencias`.
    QVariantList envio_en_un_viaje(const QString& sentencias, const QVariantList& valores = {});
    void fin_sqlite(const QString& sentencia);

    DBConn& m_db;
    int m_nivel;
    bool m_terminada = false;
};

// PostgreSQL: runs `sentencia` (one statement without parameters giving at most one row) while
// holding the table's allocation lock, in the caller's transaction (a transaction of its own when
// none is open) and returns its first row. The lock and the statement, prepared on the server
// once per connection, reach the server together in one message; each statement still reads with
// a snapshot taken when it starts, so the statement sees every row committed before the lock was
// granted. A failure undoes all of it (the driver's own savepoint in front of the message, or the
// end of the server's transaction the message opened, which held nothing yet), leaves the
// caller's transaction usable and raises ErrorBD.
// With `valores`, `sentencia` takes them as its parameters $1, $2...: they are bound by the
// program and the driver writes them into the message as the arguments of EXECUTE, each as a
// literal of its own quoting.
QVariantList con_asignacion_en_un_viaje(DBConn& db, const QString& tabla, const QString& sentencia,
                                        const QVariantList& valores = {});

// Runs `paso` under a savepoint (or a transaction of its own) and reports whether it succeeded;
// a failure is undone and swallowed. For probes and statements a caller lets fail.
template <typename F>
bool intento(DBConn& db, F&& paso)
{
    try {
        Transaccion t(db);
        paso();
        t.commit();
        return true;
    } catch (const ErrorBase&) {
        return false;
    }
}

// Runs `paso`, which only reads (a probe, a load a missing table may refuse), so that its failure
// leaves a caller's transaction usable: inside one under a savepoint; outside one as it is, since
// a failed read leaves nothing to undo (no transaction is opened for it). Raises what `paso`
// raises.
template <typename F>
void lectura_protegida(DBConn& db, F&& paso)
{
    if (db.nivel_transaccion() == 0) {
        paso();
        return;
    }
    Transaccion t(db);
    paso();
    t.commit();
}

// intento for a `paso` that only reads: lectura_protegida, its failure swallowed.
template <typename F>
bool intento_lectura(DBConn& db, F&& paso)
{
    try {
        lectura_protegida(db, std::forward<F>(paso));
        return true;
    } catch (const ErrorBase&) {
        return false;
    }
}

// Serialises key allocation on one table among every connection to the database, until the
// enclosing transaction ends: an advisory lock on PostgreSQL, the write lock on SQLite.
// Must run inside a Transaccion.
void bloqueo_asignacion_claves(DBConn& db, const QString& tabla);

// Holds a lock on one named piece of work across every workstation for the object's life,
// outside any transaction (the start-up's schema upgrade): a session advisory lock on
// PostgreSQL; on SQLite an advisory lock (flock) on a file kept beside the database file
// (<database>.<nombre>.lock, never deleted), which the system lets go when the object closes it
// or the process ends. Waits up to `segundos`, then raises ErrorBase.
class BloqueoExclusivo {
public:
    BloqueoExclusivo(DBConn& db, const QString& nombre, int segundos);
    ~BloqueoExclusivo();
    BloqueoExclusivo(const BloqueoExclusivo&) = delete;
    BloqueoExclusivo& operator=(const BloqueoExclusivo&) = delete;

private:
    DBConn& m_db;
    std::optional<qint64> m_clave;     // the session lock's key (PostgreSQL)
    int m_descriptor = -1;
};

// Serialises one named piece of work (a company's CRT numbers...) among every connection until
// the enclosing transaction ends: an advisory lock on PostgreSQL; on SQLite the write
// transaction already holds the database. Must run inside a Transaccion.
void bloqueo_nombrado(DBConn& db, const QString& nombre);

// bloqueo_asignacion_claves of `tabla` and then bloqueo_nombrado of `nombre`, in that order, in
// one message on PostgreSQL. Must run inside a Transaccion.
void bloqueo_claves_y_nombrado(DBConn& db, const QString& tabla, const QString& nombre);

// The building block of every key allocation (new codes, negative own codes, counters):
// runs `paso` inside a transaction (a savepoint when one is open) while holding the table's
// allocation lock, commits, and returns what `paso` returned. Safe inside or outside a
// transaction; raises what `paso` raises, with its work undone.
template <typename F>
auto con_asignacion_de_claves(DBConn& db, const QString& tabla, F&& paso) -> decltype(paso())
{
    Transaccion t(db);
    bloqueo_asignacion_claves(db, tabla);
    auto resultado = paso();
    t.commit();
    return resultado;
}

// The next free number of a table: the first column of `consulta_maximo` plus one (1 when it is
// NULL), inserted with the statement `insercion(n)`, moving on to the next number while a
// duplicate key refuses it (a bounded number of times). Runs under the table's allocation lock
// in its own transaction or savepoint (none inside SQLite's write lock); other failures raise.
int inserto_proximo_numero(DBConn& db, const QString& tabla, const QString& consulta_maximo,
                           const std::function<QString(int)>& insercion);

}  // namespace dravolt
