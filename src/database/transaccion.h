#pragma once
// The one transaction helper. Rolls back unless commit() is reached; opened while another is
// open on the same connection it becomes a savepoint, so a statement allowed to fail can be
// undone alone (PostgreSQL aborts the whole transaction on any error otherwise).

#include "database/dbobj.h"
#include "database/sello_guardado.h"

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
    friend QList<QVariantList> filas_con_asignacion_en_un_viaje(DBConn& db, const QString& tabla,
                                                                const QString& sentencia, const QVariantList& valores);

    // abro_punto false: inside an open transaction nothing is sent yet (envio_en_un_viaje sends
    // the savepoint with the work).
    Transaccion(DBConn& db, Modo modo, bool abro_punto);
    friend QList<QVariantList> envio_bajo_un_punto(DBConn& db, const QString& sentencias, const QVariantList& valores);

    // Sends `sentencias` as one message (inside an open transaction with this savepoint taken in
    // front and let go at its end), then ends this transaction (one of its own commits); a failure
    // rolls it back first. Returns the rows of the last statement that gives rows (filas_de_varias);
    // with `valores`, bound by position.
    QList<QVariantList> envio_en_un_viaje(const QString& sentencias, const QVariantList& valores = {});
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
// granted. A failure undoes all of it (back to the savepoint the message opens inside the caller's
// transaction, or its own transaction rolled back whole), leaves the caller's transaction usable
// and raises ErrorBD.
// With `valores`, `sentencia` takes them as its parameters $1, $2...: they are bound by the
// program and the driver writes them into the message as the arguments of EXECUTE, each as a
// literal of its own quoting.
QVariantList con_asignacion_en_un_viaje(DBConn& db, const QString& tabla, const QString& sentencia,
                                        const QVariantList& valores = {});
// con_asignacion_en_un_viaje for a statement that gives any number of rows: all of them.
QList<QVariantList> filas_con_asignacion_en_un_viaje(DBConn& db, const QString& tabla, const QString& sentencia,
                                                     const QVariantList& valores = {});

// `sentencias` (with `valores` for their '?' marks) as one message under a savepoint the message
// carries, taken in front and let go at its end (a transaction of its own outside one), returning
// the rows of the last statement that gives rows. A failure goes back to that savepoint (or rolls
// the transaction back) and raises; the caller's transaction stays usable. The dialect's
// ejecuto_bajo_un_punto sends its statements so on a server.
QList<QVariantList> envio_bajo_un_punto(DBConn& db, const QString& sentencias, const QVariantList& valores = {});

// A message of several statements that the caller's open transaction must survive failing (on
// PostgreSQL a failed statement aborts the whole transaction): `sentencias` with a savepoint of
// their own taken in front and let go at the end, so that success costs no message of its own;
// outside a transaction `sentencias` as they are. After such a message failed,
// deshago_punto_del_envio goes back to that savepoint (nothing outside a transaction or on a lost
// connection; a failure of its own is logged), and the caller's transaction goes on.
QString con_punto_en_el_envio(const DBConn& db, const QString& sentencias);
void deshago_punto_del_envio(DBConn& db);

// Stamps the save that runs in the open transaction of `db` (once per transaction; nothing
// outside a transaction or on a database file). The save protocol calls it.
void sello_guardado(DBConn& db);

// The stamp of the last commit on `db` whose answer was lost while the server could not be asked
// again; empty when the last transaction begun on `db` had none.
SelloGuardado sello_incierto(const DBConn& db);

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

// The rows of the read `sentencia` (its '?' marks bound by position to `valores`), each as its
// values, run as lectura_protegida runs a read, so that a read the engine refuses (a text code
// against a number column, a column the schema lacks) leaves a caller's transaction usable: inside
// one under a savepoint that on a server travels in the read's own message (the dialect's
// ejecuto_bajo_un_punto), so that it costs no message of its own; outside one as it is, kept
// prepared on the connection for the kinds of its values (filas_por_tipos). Raises what the read
// raises.
QList<QVariantList> filas_de_lectura_protegida(DBConn& db, const QString& sentencia, const QVariantList& valores = {});

// Serialises key allocation on one table among every connection to the database, until the
// enclosing transaction ends: an advisory lock on PostgreSQL, the write lock on SQLite.
// Must run inside a Transaccion.
void bloqueo_asignacion_claves(DBConn& db, const QString& tabla);

// Serialises one named piece of work (a company's CRT numbers...) among every connection until
// the enclosing transaction ends: an advisory lock on PostgreSQL; on SQLite the write
// transaction already holds the database. Must run inside a Transaccion.
void bloqueo_nombrado(DBConn& db, const QString& nombre);

// bloqueo_nombrado of each of `nombres`, in the order given (every writer of several takes them
// in one order), in one message on PostgreSQL. Must run inside a Transaccion.
void bloqueo_varios_nombrados(DBConn& db, const QStringList& nombres);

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

// inserto_proximo_numero with the insert also given as a statement with one placeholder for
// the number (`insercion_preparada`), which SQLite runs prepared once; `insercion(n)` still names
// a failed insert. Inside a transaction that already holds SQLite's write lock it takes no
// savepoint and sends no lock statement.
int asigno_proximo_numero(DBConn& db, const QString& tabla, const QString& consulta_maximo,
                          const std::function<QString(int)>& insercion, const QString& insercion_preparada);

// A new record in a transaction whose own lock keeps every other writer out (the dialect's
// clave_bajo_escritura_propia): its key is the first column of `consulta_maximo` plus one (1 when
// it is NULL), and `insercion` (the key's placeholder first, then those of `valores`) writes the
// row whole with it. A duplicate moves on to the next number only while the key itself is taken
// (`clave_tomada`, one placeholder for the key, gives a row), a bounded number of times; any
// other failure raises with nothing written. Returns the key; `afectadas` gets the rows the
// insert wrote.
int inserto_fila_con_proximo_numero(DBConn& db, const QString& tabla, const QString& consulta_maximo,
                                    const QString& insercion, const QString& clave_tomada,
                                    const QVariantList& valores, int* afectadas = nullptr);

}  // namespace dravolt
