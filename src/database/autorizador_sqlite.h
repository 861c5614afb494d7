#pragma once
// SQLite's own gate for SQL from outside the program (print queries typed by a user, lines of an
// online update): an authorizer on the connection, asked by the engine for every table, column,
// function and action while a statement is prepared. Only the listed tables are read (a column
// that keeps a password or key reads as NULL), only plain value functions are called, only the
// tables listed for writing are written, and nothing else is done: no PRAGMA, ATTACH, schema
// change or transaction of its own.

#include "database/dbobj.h"

#include <QSet>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace dravolt {

// A column name that says it keeps a password, a hash or a key.
bool es_columna_secreta(const QString& nombre);
// A function outside SQL a print query or an update may call (lower case): plain value and
// aggregate functions, and the operators SQLite hands to the authorizer as calls (LIKE, GLOB,
// -> and ->>).
bool es_funcion_de_valor(const QString& nombre);

// The tables and views of one SQLite connection's main database (lower case), kept between the
// authorizers made on that connection: read again only when the schema's version, asked of the
// connection each time, differs from the one they were read at. One per connection.
class TablasSqlite {
public:
    const QSet<QString>& de(DBConn& db);

private:
    qint64 m_version = -1;
    QSet<QString> m_nombres;
};

class AutorizadorSqlite {
public:
    // `lectura` and `escritura`: table names (any case). The tables of the database are read
    // from `db` now (through `tablas` when given), to tell them from the names a statement's WITH
    // list defines.
    AutorizadorSqlite(DBConn& db, const QStringList& lectura, const QStringList& escritura = {},
                      TablasSqlite* tablas = nullptr);
    // The same with the names already in lower case.
    AutorizadorSqlite(DBConn& db, QSet<QString> lectura_minusculas, QSet<QString> escritura_minusculas,
                      TablasSqlite* tablas);
    ~AutorizadorSqlite();

    // Installs it on the connection until the object ends or quito() is called; a connection
    // that is not SQLite's is left alone.
    void pongo();
    void quito();
    // The first refusal, in Spanish; empty when none.
    const QString& motivo() const { return m_motivo; }

private:
    static int autorizo(void* dato, int accion, const char* a1, const char* a2, const char* base, const char*);
    int niego(const QString& motivo);

    ::sqlite3* m_s = nullptr;
    QSet<QString> m_reales;
    QSet<QString> m_lectura;
    QSet<QString> m_escritura;
    QString m_motivo;
};

// The texts of the refusals, shared with the PostgreSQL checks.
QString mensaje_tabla_no_admitida(const QString& tabla);
QString mensaje_columna_secreta(const QString& columna);
QString mensaje_funcion_no_admitida(const QString& funcion);

}  // namespace dravolt
