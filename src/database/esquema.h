#pragma once
// The tables a business object owns, made sure of at every start.
//
// An object gives the statements that make its tables as it wants them: "create table", its
// indexes and the columns added later. aseguro_tablas compares them with what the database
// holds, table by table, column by column and index by index, and makes only what is missing,
// all in one transaction. A start killed half-way therefore leaves nothing half made (DDL is
// transactional on PostgreSQL and SQLite), and a gap an older start left behind is completed by
// the next one.

#include "database/dbobj.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace dravolt::esquema {

// What the database holds, as its catalogue says (SQLite and PostgreSQL; on other dialects a
// probe "select ... where 1=0"). Names are compared as the database resolves a name written
// without quotes (in lower case here). The catalogue reads never fail.
bool existe_tabla(DBConn& db, const QString& tabla);
bool existe_columna(DBConn& db, const QString& tabla, const QString& columna);
// existe_tabla asked once per opened connection: a table found is remembered until the
// connection closes (or olvido_catalogo), a missing one is asked again on every call, so that
// one an upgrade makes meanwhile is seen. For tables the program only ever adds.
bool tabla_presente(DBConn& db, const QString& tabla);
// The columns of a table in lower case; empty when the table is missing (or on another dialect).
QSet<QString> columnas(DBConn& db, const QString& tabla);
// A table, index or other object of that name in the schema where new objects are made (always
// false on dialects without a catalogue read).
bool existe_nombre(DBConn& db, const QString& nombre);
// "select <columna> from <tabla> where 1=0" would run ("*": the table alone): the catalogue
// answers for a table it holds, the probe (under a savepoint inside a transaction) for the rest
// (a view, a missing table or column, a dialect without a catalogue read).
bool se_lee_columna(DBConn& db, const QString& tabla, const QString& columna);
// Two rows with the same values in all these columns (rows with a NULL in any of them aside).
bool hay_repetidas(DBConn& db, const QString& tabla, const QStringList& columnas, const QString& donde = QString());

// While one of these exists, each connection's catalogue is read once, whole (its tables with
// their columns and every name of its schema), and the probes above answer from that copy;
// what aseguro_tablas makes is added to it. The start-up holds one while it creates the
// objects, whose constructors ask the same questions table after table. Any schema change made
// on a connection by other means while it exists must be followed by olvido_catalogo.
class CatalogoEnMemoria {
public:
    CatalogoEnMemoria();
    ~CatalogoEnMemoria();
    CatalogoEnMemoria(const CatalogoEnMemoria&) = delete;
    CatalogoEnMemoria& operator=(const CatalogoEnMemoria&) = delete;
};
// Forgets the copy of this connection's catalogue and the tables tabla_presente found (the next
// probe reads them again), and drops the statements the connection keeps prepared, which may
// describe the columns as they were. aseguro_tablas does the latter itself when it made anything.
void olvido_catalogo(const DBConn& db);

// The statement failed because its table does not exist (PostgreSQL 42P01, SQLite's "no such
// table").
bool tabla_inexistente(const ErrorBD& e);

// One schema statement, as aseguro_tablas reads it.
struct Sentencia {
    enum class Tipo { Tabla, Indice, Columna, Otra };
    Tipo tipo = Tipo::Otra;
    QString tabla;             // the table it makes or changes
    QString nombre;            // the index name (Indice), the column name (Columna)
    QStringList columnas;      // Tabla: the column definitions; Indice: the indexed columns
    bool unico = false;        // a unique index
    QString donde;             // Indice: the condition of a partial index ("where ..."), empty for none
    QString texto;             // the statement as given
};
Sentencia leo_sentencia(const QString& texto);

// Makes what is missing of these statements, in one transaction:
//   create table T (c tipo, ...)        the table when missing; otherwise each missing column
//   create [unique] index N on T (...)  the index when nothing has its name (a unique index
//                                       over repeated rows is left out and logged)
//   alter table T add [column] c tipo   the column when missing
// Any other statement runs as it is. A failure undoes everything and raises ErrorBD.
// True when the first table named was missing at the call (so it was created now).
bool aseguro_tablas(DBConn& db, const QStringList& sentencias);
// The same where the program may lack the rights to change the database (the customs reference
// database): a failure makes nothing, is logged with `quien` and answered false.
bool aseguro_tablas_tolerante(DBConn& db, const QStringList& sentencias, const QString& quien);

}  // namespace dravolt::esquema
