#pragma once
// What differs between the database engines the program works on, said once per engine: how a
// connection takes a named lock or the rows it depends on, how a save sends a batch of rows or a
// statement with its values inside a transaction, how a column's width is known and how the
// engine reads SQL. Code outside this file asks the connection's dialect what to do; it never
// compares engine names. This header only asks: each engine's answers (motores_sql.cpp) act on
// the connection through its statements, transactions and query objects, so the connection and
// everything on it may include this header without reaching back up.
//
// SQLite has no row or named locks: a writing transaction takes the database's one write lock at
// its BEGIN IMMEDIATE, so every writer waits for the one before it to end. Where a save takes a
// lock on PostgreSQL, the SQLite dialect does nothing but make sure that write lock is held.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

class QSqlDatabase;

namespace dravolt {

class DBConn;
class TVtxQuery;

// A lock a writer holds until its transaction ends: the key allocation of `tabla`
// (bloqueo_claves), or else the named piece of work `nombre` (bloqueo_nombrado).
struct Bloqueo {
    QString tabla;
    QString nombre;
    static Bloqueo claves(const QString& tabla) { return {tabla, QString()}; }
    static Bloqueo nombrado(const QString& nombre) { return {QString(), nombre}; }
};

// A statement with the values of its '?' marks, bound by position.
struct SentenciaConValores {
    QString texto;
    QVariantList valores;
};

// The rules by which an engine reads SQL text (lector_sql.h reads by them).
enum class MotorSql { SQLite, PostgreSQL };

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
// The same for several locks, taken in the order given by one statement.
QString sentencia_bloqueos_nombrados(const DBConn& db, const QStringList& nombres);
// The same for `bloqueos` (a key allocation by its lock's name), in the order given.
QString sentencia_bloqueos(const DBConn& db, const QList<Bloqueo>& bloqueos);

class Dialecto {
public:
    // The program writes its SQL for SQLite and PostgreSQL; a connection to a historical dialect
    // (ACCESS, SQLSERVER ...) opens, nothing guarded runs on it, and the few things the program
    // writes differently for it (an empty text, a number's type, widening a column) are its own.
    //
    // The dialect of a name the connection carries (TipoMotor): "SQLITE", "POSTGRESQL" or a
    // historical one.
    static const Dialecto& de(const QString& nombre);
    // The name a database file opened by its path carries.
    static QString nombre_archivo();
    // The name a connection of the old desktop-table kind carries (it never opens).
    static QString nombre_paradox();

    virtual ~Dialecto() = default;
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
    // The transaction holds a lock that keeps every other writer out until it ends (SQLite's
    // write lock): a new record's key is the maximum read plus one and its row is inserted whole
    // with it, without a row holding only the key first.
    virtual bool clave_bajo_escritura_propia(const DBConn&) const { return false; }
    // Several statements travel in one message (one round trip instead of one each).
    virtual bool sentencias_en_un_envio() const { return false; }
    // The most values bound to one message (the driver numbers them in a short integer); 0 when
    // the engine takes any number.
    virtual qsizetype valores_por_envio() const { return 0; }
    // The rows of `filas` inserted into `tabla`'s `columnas` by one statement whose values are one
    // per column (each column's values together: the statement is the same for any number of rows,
    // and its values few); `de_texto` tells which columns take texts, the others whole numbers.
    // None where the engine has no such statement, or for no rows.
    virtual std::optional<SentenciaConValores> insercion_por_columnas(const QString& tabla, const QStringList& columnas,
                                                                      const std::vector<bool>& de_texto,
                                                                      const std::vector<QVariantList>& filas) const;
    // A write refused for a full disk ends the whole transaction on its own: nothing more may
    // run in it.
    virtual bool sin_espacio_termina_la_transaccion() const { return false; }
    // A server the workstations share over the network: the time and the address that decide
    // between workstations come from it (an SQLite file has no server: the desk's own clock).
    virtual bool es_servidor() const { return false; }

    // Takes the lock called `nombre` until the transaction ends.
    virtual void bloqueo_nombrado(DBConn& db, const QString& nombre) const;
    // bloqueo_nombrado of each of `nombres`, in the order given; on a server in one statement.
    virtual void bloqueo_varios_nombrados(DBConn& db, const QStringList& nombres) const;
    // Keeps other workstations from allocating keys of `tabla` until the transaction ends.
    virtual void bloqueo_claves(DBConn& db, const QString& tabla) const;
    // Takes `bloqueos` in the order given and then runs `sentencia` with `valores` for its '?'
    // marks, returning the first row it gives (nothing when it gives none): a check that must see
    // every row committed before the locks were granted. On a server all in one message. Must run
    // inside a Transaccion.
    virtual QVariantList consulta_tras_bloqueos(DBConn& db, const QList<Bloqueo>& bloqueos, const QString& sentencia,
                                                const QVariantList& valores) const;
    // Runs `sentencias` in order under one savepoint of the open transaction (a transaction of its
    // own when none is open) and returns the rows of the last one that gives rows, each as its
    // values. When one fails, all of them are undone, the caller's transaction stays usable and
    // the failure raises; with `fallida`, it is told which one failed (-1 when none alone did, a
    // lost connection say). On a server all in one message, its savepoint inside it; after a
    // failure there, they run again one by one only when the caller asks which failed.
    virtual QList<QVariantList> ejecuto_bajo_un_punto(DBConn& db, const std::vector<SentenciaConValores>& sentencias,
                                                      qsizetype* fallida = nullptr) const;
    // Takes `bloqueos` in the order given, then runs `sentencias` as ejecuto_bajo_un_punto runs
    // them: a writer that must hold its locks before its first statement. On a server the locks
    // travel in the statements' message, under their savepoint (held to the transaction's end
    // once it is let go).
    virtual void ejecuto_tras_bloqueos(DBConn& db, const QList<Bloqueo>& bloqueos,
                                       const std::vector<SentenciaConValores>& sentencias) const;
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

    // ---- Reading and writing SQL ----

    // The rules the engine reads SQL text by; any engine but PostgreSQL is read as SQLite reads.
    virtual MotorSql reglas_sql() const { return MotorSql::SQLite; }
    // What an empty text is written as inside its quotes (never a null text: bound, it is a
    // value, not NULL).
    virtual QString texto_vacio() const { return QStringLiteral(""); }
    // A backslash inside a quoted text escapes the character after it, so it is doubled.
    virtual bool barra_escapa_en_textos() const { return false; }
    // The column type of a double-precision number.
    virtual QString tipo_doble() const { return QStringLiteral("DOUBLE PRECISION"); }
    // The most characters of a column's name the engine keeps (a longer name is found by its
    // first ones); 0 when it keeps them all.
    virtual int largo_nombre_columna() const { return 0; }
    // A decimal fraction bound to a statement goes as the decimal text its literal would be, which
    // the column stores as the same number (the engine's reading of it is its own, not always the
    // nearest double); elsewhere, and a whole number everywhere, as a double.
    virtual bool decimales_ligados_como_texto() const { return false; }
    // Widening the varchar column `columna` of `tabla` to `ancho`: the statement that does it;
    // empty when nothing need run (the column holds that much already, or the engine keeps no
    // widths); nothing where the program knows no such statement. A look at the column's width
    // runs on `q`'s connection.
    virtual std::optional<QString> ampliacion_columna(TVtxQuery& q, const QString& tabla, const QString& columna,
                                                      int ancho) const;

    // ---- The catalogue ----
    // `literal` is a name of the code already written as an SQL text; every select is empty
    // where the program does not ask the engine's catalogue.

    // The select of the catalogue the program copies while it prepares its tables.
    virtual QString consulta_catalogo() const { return QString(); }
    // Its rows are (1 for a table, else 0; name) of every table, index, view and trigger, a
    // table's columns asked for when first needed; otherwise ('t', table, column) for every column of every table and
    // ('n', name, null) for every name of the schema.
    virtual bool catalogo_de_nombres() const { return false; }
    // Which of `columnas` (names of the code; an empty one is none) the engine's own description of
    // the schema, held in memory while the connection is open, has in the table (not a view)
    // `tabla`: one answer per name, in order. False where the engine does not say so without a
    // statement or does not find the column under that name: the catalogue is asked then.
    virtual QList<bool> columnas_en_esquema_abierto(DBConn&, const QString&, const QStringList& columnas) const
    {
        return QList<bool>(columnas.size(), false);
    }
    // A name of the engine's own catalogue tables, which the copy does not hold.
    virtual bool nombre_del_catalogo_propio(const QString&) const { return false; }
    // The count of the tables called `literal`, in any case, that the connection sees.
    virtual QString consulta_cuenta_tablas(const QString&) const { return QString(); }
    // The names of the columns of the table called `literal`.
    virtual QString consulta_columnas(const QString&) const { return QString(); }
    // The count of the objects of the schema (tables, indexes, views...) called `literal`.
    virtual QString consulta_cuenta_nombres(const QString&) const { return QString(); }
    // The names, as the catalogue keeps them, of the tables whose lower-case name is `minusculas`
    // (a name of the code, written in as it is).
    virtual QString consulta_tablas_de_nombre(const QString&) const { return QString(); }
    // A table is found by its name in any case, quoted or not.
    virtual bool nombres_sin_caso() const { return false; }
    // A named lock keeps other connections out; elsewhere bloqueo_nombrado does nothing.
    virtual bool bloqueos_nombrados() const { return false; }
    // What a table lacks while the caller's transaction is open is made on a connection of its
    // own, outside that transaction.
    virtual bool esquema_aparte_en_transaccion() const { return false; }

    // ---- The connection ----

    // A data source of this dialect is opened through Qt's SQLite driver on the file its
    // Database= entry names.
    virtual bool abre_archivo_de_fuente() const { return false; }
    // The Qt SQL driver a connection of this dialect opens through: its ODBC driver on a data
    // source, or Qt's own SQLite driver on a database file.
    virtual QString driver_qt() const;
    // The message for that driver missing from Qt, naming the package that has it.
    virtual QString falta_driver_qt() const;
    // Names the ODBC data source `alias` on `db`, with the options the driver takes.
    virtual void nombro_fuente_odbc(QSqlDatabase& db, const QString& alias) const;
    // Names the database file `archivo` on `db`, with the options the driver takes (a dialect
    // that opens files).
    virtual void nombro_archivo(QSqlDatabase& db, const QString& archivo) const;
    // The connection reaches its server through sockets the program watches (the statement
    // time-out's guard shuts them).
    virtual bool vigila_sockets() const { return false; }
    // Readies a connection just opened (`de_fuente`: from a data source, not a file given by
    // its path); raises ErrorBase when the connection cannot be used.
    virtual void preparo_conexion(DBConn&, bool) const {}
    // Where the data of a server connection lives (its address, database and schema); empty
    // where there is no server or it does not say.
    virtual QString identidad_servidor(const QSqlDatabase&) const { return QString(); }

    // ---- SQL from outside the program (print queries, online updates) ----

    // How the engine itself holds it: Servidor, a role without login, the server's statement
    // time-out and cancel, on a session of its own in the same search path; Manejador, the
    // connection's authorizer and progress handler on the engine's own handle; Ninguna, it does
    // not run.
    enum class GuardiaSql { Ninguna, Manejador, Servidor };
    virtual GuardiaSql guardia_sql() const { return GuardiaSql::Ninguna; }
    // The statement that makes the whole connection read-only (`activa`) or lets it write again;
    // empty where a read-only transaction is the engine's way.
    virtual QString solo_lectura_conexion(bool) const { return QString(); }
    // The statement that makes the transaction just begun read-only; empty where the connection
    // is made read-only instead.
    virtual QString solo_lectura_transaccion() const { return QStringLiteral("SET TRANSACTION READ ONLY"); }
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
