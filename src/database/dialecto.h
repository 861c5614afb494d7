#pragma once
// What differs between the database engines the program works on, said once per engine: how a
// connection takes a named lock or the rows it depends on, how a save sends a batch of rows or a
// statement with its values inside a transaction, how a column's width is known and how the
// engine reads SQL. Code outside this file asks the connection's dialect what to do; it never
// compares engine names.
//
// SQLite has no row or named locks: a writing transaction takes the database's one write lock at
// its BEGIN IMMEDIATE, so every writer waits for the one before it to end. Where a save takes a
// lock on PostgreSQL, the SQLite dialect does nothing but make sure that write lock is held.

#include <QList>
#include <QString>
#include <QVariantList>

namespace dravolt {

class DBConn;
class TVtxQuery;

// The dialect name of an ODBC driver's description: the historical word table (a later match
// wins) plus SQLITE and POSTGRESQL. Empty when nothing matches.
QString dialecto_de_descripcion(const QString& descripcion);

// The name of a table's key-allocation lock.
QString nombre_bloqueo_claves(const QString& tabla);
// PostgreSQL: the SQL expression of the key of the lock called `nombre` in the data set the
// connection works in, hashed by the server from the name and the connection's schema
// (current_schema(), as each statement finds it). An advisory lock belongs to its database
// already: two databases or two schemas of one server never share a lock, and desks of one data
// set always do.
QString expresion_clave_bloqueo(const QString& nombre);
// PostgreSQL: the statement that takes the lock called `nombre` until the transaction ends (a
// transaction-level advisory lock), with the check of the data set's level when the connection
// keeps one (nivel_datos.h).
QString sentencia_bloqueo_nombrado(const DBConn& db, const QString& nombre);

class Dialecto {
public:
    // The engines whose SQL the program writes; the historical dialects (ACCESS, SQLSERVER ...)
    // are Otro: a connection to one opens, nothing guarded runs on it.
    enum class Motor { Otro, SQLite, PostgreSQL };

    // The dialect of a name the connection carries (TipoMotor): "SQLITE", "POSTGRESQL" or a
    // historical one.
    static const Dialecto& de(const QString& nombre);
    // The name a database file opened by its path carries.
    static QString nombre_archivo();

    virtual ~Dialecto() = default;
    virtual Motor motor() const { return Motor::Otro; }
    // The program keeps its schema on it (a catalogue it can ask, savepoints, guarded SQL).
    virtual bool conocido() const { return false; }
    // The engine runs inside the program: rows are written bound on its own handle, a statement
    // per row, since no row costs a round trip.
    virtual bool filas_en_manejador() const { return false; }
    // A batch of rows goes as one multi-row statement (one round trip), instead of a statement
    // per row.
    virtual bool filas_en_lotes() const { return false; }
    // A statement with its values, inside a transaction, is kept prepared with the values bound.
    // False on PostgreSQL: its ODBC driver sends the savepoint it puts in front of a prepared
    // statement in a message of its own, while a written-out statement travels with it.
    virtual bool preparadas_en_transaccion() const { return false; }
    // Every result is read whole and its statement ended at once (a statement left stepping
    // keeps an SQLite reader's snapshot old).
    virtual bool leo_resultados_enteros() const { return false; }
    // The driver reports column widths, and the engine refuses a text longer than its column.
    // SQLite reports none and stores what it is given: the width is read from the declared type.
    virtual bool anchos_del_driver() const { return true; }
    // The server opens its transaction with the first statement the driver sends, not at BEGIN.
    virtual bool transaccion_perezosa() const { return false; }
    // Locks that outlive a transaction and end with the connection (a manifest held while sent).
    virtual bool bloqueos_de_sesion() const { return false; }
    // The key and the row of a new record in one statement (one round trip).
    virtual bool clave_y_fila_juntas() const { return false; }
    // Several statements travel in one message (one round trip instead of one each).
    virtual bool sentencias_en_un_envio() const { return false; }
    // A write refused for a full disk ends the whole transaction on its own: nothing more may
    // run in it.
    virtual bool sin_espacio_termina_la_transaccion() const { return false; }
    // A server the workstations share over the network: the time and the address that decide
    // between workstations come from it (an SQLite file has no server: the desk's own clock).
    virtual bool es_servidor() const { return false; }

    // Takes the lock called `nombre` until the transaction ends.
    virtual void bloqueo_nombrado(DBConn& db, const QString& nombre) const;
    // Keeps other workstations from allocating keys of `tabla` until the transaction ends.
    virtual void bloqueo_claves(DBConn& db, const QString& tabla) const;
    // Keeps every other writer out of `tabla` (readers go on) until the transaction ends.
    virtual void bloqueo_tabla(DBConn& db, const QString& tabla) const;
    // Locks the rows of `tabla` whose `columna` is one of `claves`, in key order (so two writers
    // never wait on each other in a circle), until the transaction ends.
    virtual void bloqueo_filas(DBConn& db, const QString& tabla, const QString& columna, QList<int> claves) const;

    // The clause that limits a select to `filas` rows; empty where the dialect has none.
    virtual QString limite_filas(int filas) const;
    // `columna` folded in SQL as pliego_texto_busqueda folds a text: ASCII letters to upper case,
    // the accented Latin ones to their plain letter. `origen` and `destino` are the two letter
    // lists already quoted as SQL texts.
    virtual QString columna_plegada(const QString& columna, const QString& origen, const QString& destino) const;
    // The select that gives the address the server sees this workstation at; empty where the
    // engine has no server.
    virtual QString sentencia_direccion_cliente() const { return QString(); }
};

// Opens the statement of q.SQL with `valores` for its '?' marks as the connection's dialect sends
// a statement inside a transaction: kept prepared with the values bound where that is cheaper
// (AbroPreparada), elsewhere written out (numbers as numbers, texts through StrQuoted) and opened
// as Open does. Values are whole numbers or texts; any other kind, or a count that differs from
// the marks, is refused before anything runs.
void abro_con_valores(TVtxQuery& q, const QVariantList& valores);

// The dialect of a connection (of the name it carries in TipoMotor).
const Dialecto& dialecto(const DBConn& db);

}  // namespace dravolt
