#pragma once
// Reading SQL that comes from outside the program (a print query typed by a user, a line of an
// online update) the way the database engine reads it: words, quoted names, literals, numbers
// and symbols, with comments left out and the depth of parentheses at every token. Forms that
// the engines read differently, or that hide text from a reader (escape strings, dollar quotes,
// nested comments, prefixed literals, numbers glued to words), are not read at all: the text is
// refused with the reason.

#include <QList>
#include <QString>

namespace dravolt {

enum class MotorSql { SQLite, PostgreSQL };

// The engine of a connection's dialect ("POSTGRESQL" or anything else, read as SQLite).
MotorSql motor_sql(const QString& dialecto);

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
// names only when `nombres_sqlite` is set (SQLite); otherwise they are refused.
LecturaSql leo_sql(const QString& texto, MotorSql motor, bool nombres_sqlite = true);

// A word that may stand before "(" without calling a function (lower case): SELECT, IN, EXISTS,
// VALUES, AS, OVER...
bool palabra_ante_parentesis(const QString& nombre);

// The index of the token that closes the parenthesis opened at token `i`; -1 when none.
qsizetype cierre_de(const QList<TokenSql>& t, qsizetype i);

// Whether the word at `i`, followed by "(", is the name of a common table expression with its
// column list ("WITH r(x) AS (...)") rather than a call.
bool es_definicion_cte(const QList<TokenSql>& t, qsizetype i);

}  // namespace dravolt
