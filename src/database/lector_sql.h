#pragma once
// Reading SQL that comes from outside the program (a print query typed by a user, a line of an
// online update) the way the database engine reads it: words, quoted names, literals, numbers
// and symbols, with comments left out and the depth of parentheses at every token. Forms that
// the engines read differently, or that hide text from a reader (escape strings, dollar quotes,
// nested comments, prefixed literals, numbers glued to words), are not read at all: the text is
// refused with the reason.

#include "database/dbobj.h"
#include "database/dialecto.h"

#include <QList>
#include <QSet>
#include <QString>

namespace dravolt {

// How a connection's engine reads SQL (PostgreSQL, or anything else read as SQLite).
MotorSql motor_sql(const DBConn& db);

struct TokenSql {
    enum class Tipo { Palabra, NombreCitado, Texto, Numero, Simbolo };
    Tipo tipo = Tipo::Simbolo;
    QString texto;          // as written
    // Palabra and NombreCitado: the name the engine looks up, in lower case where the engine
    // ignores case (an unquoted word; any name on SQLite); a quoted name on PostgreSQL as written.
    // Texto: the literal's value.
    QString nombre;
    qsizetype inicio = 0;   // position in the text
    qsizetype largo = 0;
    int nivel = 0;          // open parentheses before the token
    bool barra_invertida = false;   // Texto: holds a backslash

    bool es(const char* palabra) const;            // an unquoted word, compared without case
    bool es_simbolo(char c) const { return tipo == Tipo::Simbolo && texto.size() == 1 && texto.at(0) == QLatin1Char(c); }
    bool es_nombre() const { return tipo == Tipo::Palabra || tipo == Tipo::NombreCitado; }
};

struct LecturaSql {
    QList<TokenSql> tokens;
    QString error;          // why the text cannot be read (Spanish, after "contiene "); empty when it can
    bool ok() const { return error.isEmpty(); }
};

// The tokens of `texto` under the engine's rules. Quoted names with [..] or `..` are read as
// names only when `otras_citas` is set and the rules are SQLite's; otherwise they are refused.
LecturaSql leo_sql(const QString& texto, MotorSql motor, bool otras_citas = true);

// A word that may stand before "(" without calling a function (lower case): SELECT, IN, EXISTS,
// VALUES, AS, OVER...
bool palabra_ante_parentesis(const QString& nombre);

// The index of the token that closes the parenthesis opened at token `i`; -1 when none.
qsizetype cierre_de(const QList<TokenSql>& t, qsizetype i);

// Whether the token after a table's name is not the table's alias: a symbol, or a word that goes
// on the statement (WHERE, JOIN, SET, VALUES, RETURNING...).
bool termina_tabla(const TokenSql& t);

// The indexes of the names that a WITH list defines ("WITH r(x) AS (...), s AS (...)"): only a
// definition that follows WITH, WITH RECURSIVE or the comma after the previous definition of the
// same list counts.
QSet<qsizetype> definiciones_cte(const QList<TokenSql>& t);
// Whether the word at `i`, followed by "(", is the name of a common table expression with its
// column list ("WITH r(x) AS (...)") rather than a call.
bool es_definicion_cte(const QList<TokenSql>& t, qsizetype i);
// Whether the word at `i`, followed by "(", opens a clause rather than calling a function:
// ON CONFLICT (columns), RETURNING (expression).
bool es_clausula_no_llamada(const QList<TokenSql>& t, qsizetype i);

// What a check needs to tell a column from a call in "x.f": PostgreSQL reads "t.f" as f(t) when
// t has no column f and a function f exists.
struct NombresMotor {
    QSet<QString> columnas;     // the columns of the tables the text may read (lower case)
    QSet<QString> funciones;    // the names of the engine's functions
};
// Whether the name after a dot can only be a column: a column of the tables, or no function's
// name. Without `nombres` (SQLite, where "x.f" is always a column): true.
bool es_columna_posible(const QString& nombre, const NombresMotor* nombres);
// The names above from a PostgreSQL connection's catalogue, for the tables of `tablas` the
// search path reaches.
NombresMotor leo_nombres_motor(DBConn& db, const QStringList& tablas);

// Tests only: with it set, the text checks of print queries and online-update lines let through
// every statement of the admitted kind, so that a test proves what the database engine refuses
// by itself.
void omito_verificacion_texto_sql(bool omito);
bool verificacion_texto_sql_omitida();

}  // namespace dravolt
