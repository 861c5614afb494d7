#pragma once
// Statements a connection runs again and again (a key allocation's maximum and insert, the rows
// of a CRT's lines), prepared once per connection and executed again with new bound values. They
// live beside the connection and are dropped when it closes or is opened again. Also what the
// data layer asks SQLite about its own transaction.

#include "database/dbobj.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

class QSqlQuery;
struct sqlite3_stmt;

namespace dravolt {

// Runs the statement `texto` of the connection, prepared the first time and kept, with
// `valores` bound by position. Returns the values of the first row when the statement gives
// rows (nothing when it gives none), and the rows it changed in `afectadas` when asked. The statement is left finished (no read kept open). Raises ErrorBD as
// DBConn::ejecuto does, naming `texto`.
QVariantList ejecuto_preparada(DBConn& db, const QString& texto, const QVariantList& valores = {},
                           int* afectadas = nullptr);

// Runs the read `texto`, prepared the first time and kept as ejecuto_preparada keeps it, with
// `valores` bound by position, and lets `lector` read its rows. The statement is then finished.
// Raises ErrorBD naming `texto`.
void leo_preparada(DBConn& db, const QString& texto, const QVariantList& valores,
                   const std::function<void(QSqlQuery&)>& lector);

// PostgreSQL: sends `sentencias` (statements separated by semicolons) to the server as one
// message, and returns the first row of the last statement that gives rows (nothing when none
// does). The server runs them in order and stops at the first failure; that failure is raised as
// ErrorBD naming the whole text, with the failing statement's own text and SQLSTATE.
QVariantList ejecuto_varias(DBConn& db, const QString& sentencias);
// The same with `valores` bound by position to the '?' marks of `sentencias`, kept prepared on the
// connection as ejecuto_preparada keeps its statements. The PostgreSQL driver writes each value
// into the text as a literal of its own quoting and sends the statements as one message.
QVariantList ejecuto_varias(DBConn& db, const QString& sentencias, const QVariantList& valores);

// ejecuto_varias (`valores` bound when there are any), returning every row of the last statement
// that gives rows, each as its values.
QList<QVariantList> filas_de_varias(DBConn& db, const QString& sentencias, const QVariantList& valores = {});
// filas_de_varias with the statement kept under its text and the kinds of its values (a number, a
// text): the kinds may differ from one send of the same text to the next, and a statement kept on
// PostgreSQL keeps the kinds of its first. Each text is kept once for each set of kinds it is sent
// with.
QList<QVariantList> filas_por_tipos(DBConn& db, const QString& sentencias, const QVariantList& valores = {});

// PostgreSQL: the name under which `texto` (a statement without parameters) is prepared on the
// connection's server session with PREPARE, kept per connection; `nueva` tells whether the caller
// must still send the PREPARE (it is then taken as done). olvido_sentencia_en_servidor forgets
// it after a failure, so the next use prepares it again under a new name. With `a_soltar`, at
// most as many are kept as the driver keeps: when a new one passes that, the name of the one
// used longest ago is put there, forgotten, for the caller to DEALLOCATE in the same message.
QString sentencia_en_servidor(DBConn& db, const QString& texto, bool* nueva, QString* a_soltar = nullptr);
void olvido_sentencia_en_servidor(DBConn& db, const QString& texto);

// The connection's kept statement of `texto` (prepared now when it has none), for a caller that
// runs it on the engine's own handle; none when it cannot be prepared. Held by the caller, it
// stays valid while the connection is open, even when the connection stops keeping it.
std::shared_ptr<QSqlQuery> sentencia_preparada(DBConn& db, const QString& texto);

// SQLite: the engine's own statement of the connection's kept statement of `texto`, reset with no
// values bound, for a caller that binds and steps it on SQLite's handle; `guardada` then holds the
// kept statement, and the caller leaves it reset with no values bound. Null when the connection
// is no SQLite one opened through Qt's driver, or the statement cannot be had so or has not
// `parametros` parameters (the caller then goes through the driver).
::sqlite3_stmt* sentencia_sqlite_guardada(DBConn& db, const QString& texto, int parametros,
                                          std::shared_ptr<QSqlQuery>& guardada);

// SQLite: the error a failed step of a statement on `s` raises, as the driver's own statement
// gives it: SQLite's text and code, the busy database's message when another workstation held it,
// the read-only one naming the file.
ErrorBD error_sqlite(::sqlite3* s, const QString& sentencia);

// SQLite: a statement bound and stepped on SQLite's handle, left reset with no values bound
// however its use ends (a kept statement is left so for its next user).
struct ReinicioSqlite {
    ::sqlite3_stmt* st;
    ~ReinicioSqlite();
};

// SQLite: `valores` bound to `st` as Qt's SQLite driver binds them (an invalid value and a null
// text or number as NULL, whole numbers and reals as such), each text through `texto(i, t)` (an
// SQLite result code); false, with nothing bound, for any other kind of value or a failed bind
// (the driver then binds and runs them).
bool enlazo_valores_sqlite(::sqlite3_stmt* st, const QVariantList& valores,
                           const std::function<int(int, const QString&)>& texto);

// The program changed the schema on this connection (made, altered or dropped a table, a column
// or an index): a statement kept from before may still describe the old columns, so the
// connection's kept statements are dropped and prepared again at their next use. Called where
// the program's own schema changes run, never on statement texts.
void olvido_sentencias_por_esquema(const DBConn& db);

// Whether the connection keeps `texto` prepared, and how many statements it keeps (at most 64;
// a new one beyond them takes the place of the one used longest ago).
bool sentencia_guardada(const DBConn& db, const QString& texto);
qsizetype sentencias_guardadas(const DBConn& db);

// SQLite: whether the connection's open transaction already holds the database's write lock
// (a writing Transaccion takes it at BEGIN). False on any other engine or outside a transaction.
bool sqlite_con_escritura(const DBConn& db);

}  // namespace dravolt
