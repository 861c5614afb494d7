/*
 * Turns SQL text into a flat list of tokens in one left-to-right pass and answers structural
 * questions about that list. leo_sql tries the forms in a fixed order (blanks, comments, literals,
 * quoted names, words, numbers, symbols) and either returns the tokens or stops at the first form
 * it refuses, leaving an error and no tokens. Each token keeps its parenthesis depth, and
 * cierre_de and es_definicion_cte work from that depth and the token order, without going back to
 * the text.
 */
#include "common/lector_sql.h"

#include <QSet>

namespace dravolt {

namespace {

// Both engines take any character outside ASCII as part of a name.
bool empieza_nombre(QChar c)
{
    return c.unicode() >= 0x80 || c.isLetter() || c == QLatin1Char('_');
}

// A digit or "$" may continue a name but not start one: "a1$" is one word, while a leading "$" is
// refused by leo_sql and a leading digit starts a number.
bool sigue_nombre(QChar c)
{
    return empieza_nombre(c) || c.isDigit() || c == QLatin1Char('$');
}

// Changes only A to Z, so "ÁREA" becomes "Área" with its first letter untouched. A full Unicode
// lower-casing would make names equal that the engine keeps apart.
QString minusculas_ascii(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return r;
}

}  // namespace

// The comparison is exact, so the dialect must come in upper case to be read as PostgreSQL.
MotorSql motor_sql(const QString& dialecto)
{
    return dialecto == QLatin1String("POSTGRESQL") ? MotorSql::PostgreSQL : MotorSql::SQLite;
}

// A quoted name never matches: "select" in double quotes is a name and not the keyword, even
// though its text looks the same.
bool TokenSql::es(const char* palabra) const
{
    return tipo == Tipo::Palabra && texto.compare(QLatin1String(palabra), Qt::CaseInsensitive) == 0;
}

LecturaSql leo_sql(const QString& texto, MotorSql motor, bool nombres_sqlite)
{
    LecturaSql r;
    const qsizetype n = texto.size();
    int nivel = 0;
    // The returned pointer refers to the last element of the list and holds only until the next
    // token is added. The depth stored is the one at the moment of the call, so the order of this
    // call and the change of nivel matters for parentheses.
    auto agrego = [&](TokenSql::Tipo tipo, qsizetype inicio, qsizetype fin, const QString& nombre = QString()) {
        TokenSql t;
        t.tipo = tipo;
        t.inicio = inicio;
        t.largo = fin - inicio;
        t.texto = texto.mid(inicio, fin - inicio);
        t.nombre = nombre;
        t.nivel = nivel;
        r.tokens << t;
        return &r.tokens.last();
    };
    // Tokens already read are dropped, so a caller cannot work on the first half of a refused
    // text.
    auto falla = [&](const QString& motivo) {
        r.error = motivo;
        r.tokens.clear();
        return r;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = texto.at(i);
        // At the last character sig is a null character, so the two-character tests below fail
        // without reading past the end.
        const QChar sig = i + 1 < n ? texto.at(i + 1) : QChar();
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QChar(0))
            return falla(QStringLiteral("un carácter nulo"));
        if (c == QLatin1Char('-') && sig == QLatin1Char('-')) {
            // A line comment on the last line has no newline and runs to the end of the text,
            // which is accepted.
            const qsizetype fin = texto.indexOf(QLatin1Char('\n'), i);
            i = fin < 0 ? n : fin + 1;
            continue;
        }
        if (c == QLatin1Char('/') && sig == QLatin1Char('*')) {
            // PostgreSQL nests block comments and SQLite does not: a comment inside a comment
            // would end where one engine says and not the other.
            const qsizetype fin = texto.indexOf(QLatin1String("*/"), i + 2);
            if (fin < 0)
                return falla(QStringLiteral("un comentario sin cerrar"));
            if (texto.mid(i + 2, fin - i - 2).contains(QLatin1String("/*")))
                return falla(QStringLiteral("un comentario dentro de otro"));
            i = fin + 2;
            continue;
        }
        // A doubled quote stands for one quote inside the value: for 'a''b' the token's texto
        // keeps all 6 characters, while nombre holds the 3 characters a'b.
        if (c == QLatin1Char('\'')) {
            QString valor;
            bool barra = false;
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= n)
                    return falla(QStringLiteral("un texto sin cerrar"));
                const QChar d = texto.at(j);
                if (d == QLatin1Char('\'')) {
                    if (j + 1 < n && texto.at(j + 1) == QLatin1Char('\'')) {
                        valor += d;
                        ++j;
                        continue;
                    }
                    break;
                }
                // A backslash does not end or escape anything here; it stays in the value, and the
                // flag lets the caller decide what to do with such a literal.
                if (d == QLatin1Char('\\'))
                    barra = true;
                valor += d;
            }
            TokenSql* t = agrego(TokenSql::Tipo::Texto, i, j + 1, valor);
            t->barra_invertida = barra;
            i = j + 1;
            continue;
        }
        // Backquotes and square brackets open a name only for SQLite with nombres_sqlite set;
        // otherwise they fall through to the refusal further down.
        if (c == QLatin1Char('"') || (nombres_sqlite && motor == MotorSql::SQLite && (c == QLatin1Char('`') || c == QLatin1Char('[')))) {
            const QChar cierre = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            QString valor;
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= n)
                    return falla(QStringLiteral("un nombre entre comillas sin cerrar"));
                const QChar d = texto.at(j);
                if (d == cierre) {
                    // Doubling the closing character puts one of it in the name, except for "]",
                    // which ends the name at its first appearance.
                    if (cierre != QLatin1Char(']') && j + 1 < n && texto.at(j + 1) == cierre) {
                        valor += d;
                        ++j;
                        continue;
                    }
                    break;
                }
                valor += d;
            }
            if (valor.isEmpty())
                return falla(QStringLiteral("un nombre vacío entre comillas"));
            agrego(TokenSql::Tipo::NombreCitado, i, j + 1, motor == MotorSql::PostgreSQL ? valor : minusculas_ascii(valor));
            i = j + 1;
            continue;
        }
        // This must come after the quoted-name branch, which has already taken the accepted uses
        // of the backquote and "[". A "$" inside a word does not get here, since the word branch
        // consumes it.
        if (c == QLatin1Char('`') || c == QLatin1Char('[') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            return falla(QStringLiteral("nombres entre comillas o textos con otras comillas"));
        // The whole word is read first and then the character touching it is checked. E'a' is
        // refused, but with a blank between them the same characters give a word and a separate
        // literal.
        if (empieza_nombre(c)) {
            qsizetype j = i + 1;
            while (j < n && sigue_nombre(texto.at(j)))
                ++j;
            // E'..', U&'..', B'..', X'..', N'..': literals each engine reads its own way.
            if (j < n && (texto.at(j) == QLatin1Char('\'') || texto.at(j) == QLatin1Char('"')
                          || (texto.at(j) == QLatin1Char('&') && j + 1 < n
                              && (texto.at(j + 1) == QLatin1Char('\'') || texto.at(j + 1) == QLatin1Char('"')))))
                return falla(QStringLiteral("un texto con secuencias de escape o prefijo"));
            agrego(TokenSql::Tipo::Palabra, i, j, minusculas_ascii(texto.mid(i, j - i)));
            i = j;
            continue;
        }
        if (c.isDigit() || (c == QLatin1Char('.') && sig.isDigit())) {
            qsizetype j = i;
            while (j < n && (texto.at(j).isDigit() || texto.at(j) == QLatin1Char('.')))
                ++j;
            if (j < n && (texto.at(j) == QLatin1Char('e') || texto.at(j) == QLatin1Char('E'))) {
                // The exponent is taken only if a digit follows it. In "1.5e-3" k steps over the
                // sign to the 3 and j moves to the end; in "1e" j stays on the "e", which then
                // refuses the text as a number glued to a name.
                qsizetype k = j + 1;
                if (k < n && (texto.at(k) == QLatin1Char('+') || texto.at(k) == QLatin1Char('-')))
                    ++k;
                if (k < n && texto.at(k).isDigit()) {
                    j = k;
                    while (j < n && texto.at(j).isDigit())
                        ++j;
                }
            }
            // "1where" is a number and a word on one engine and an error or a name on another.
            if (j < n && sigue_nombre(texto.at(j)))
                return falla(QStringLiteral("un número pegado a un nombre"));
            agrego(TokenSql::Tipo::Numero, i, j);
            i = j;
            continue;
        }
        if (c == QLatin1Char(')')) {
            if (nivel == 0)
                return falla(QStringLiteral("un paréntesis sin abrir"));
            // The depth goes down before the token is stored and, for "(", up after it, so both
            // ends of a pair carry the same number. In "f(a)" the depths are 0, 0, 1, 0.
            --nivel;
            agrego(TokenSql::Tipo::Simbolo, i, i + 1);
            ++i;
            continue;
        }
        // Operators are not joined: "<=" gives two symbols and "::" gives two colons, so a reader
        // must look at neighbouring tokens.
        agrego(TokenSql::Tipo::Simbolo, i, i + 1);
        if (c == QLatin1Char('('))
            ++nivel;
        ++i;
    }
    if (nivel != 0)
        return falla(QStringLiteral("un paréntesis sin cerrar"));
    return r;
}

bool palabra_ante_parentesis(const QString& n)
{
    // The match is exact, so the name must already be in lower case, as leo_sql leaves it in
    // nombre for unquoted words.
    static const QSet<QString> s = {
        QStringLiteral("select"), QStringLiteral("from"), QStringLiteral("where"), QStringLiteral("and"),
        QStringLiteral("or"), QStringLiteral("not"), QStringLiteral("in"), QStringLiteral("exists"),
        QStringLiteral("values"), QStringLiteral("any"), QStringLiteral("all"), QStringLiteral("some"),
        QStringLiteral("as"), QStringLiteral("on"), QStringLiteral("using"), QStringLiteral("join"),
        QStringLiteral("over"), QStringLiteral("filter"), QStringLiteral("when"), QStringLiteral("then"),
        QStringLiteral("else"), QStringLiteral("case"), QStringLiteral("between"), QStringLiteral("like"),
        QStringLiteral("ilike"), QStringLiteral("is"), QStringLiteral("by"), QStringLiteral("having"),
        QStringLiteral("union"), QStringLiteral("intersect"), QStringLiteral("except"), QStringLiteral("row"),
        QStringLiteral("array"), QStringLiteral("with"), QStringLiteral("distinct"), QStringLiteral("within"),
        QStringLiteral("group"), QStringLiteral("partition"), QStringLiteral("order"), QStringLiteral("escape"),
        QStringLiteral("similar"), QStringLiteral("materialized"), QStringLiteral("set"), QStringLiteral("limit"),
        QStringLiteral("offset"), QStringLiteral("glob"), QStringLiteral("match"), QStringLiteral("regexp"),
    };
    return s.contains(n);
}

qsizetype cierre_de(const QList<TokenSql>& t, qsizetype i)
{
    if (i < 0 || i >= t.size() || !t[i].es_simbolo('('))
        return -1;
    // Inner pairs lie deeper, so the first ")" at the same depth is the match. In "f(g(x))" the
    // call for index 1 passes the ")" at index 5, of depth 1, and returns 6, of depth 0.
    for (qsizetype j = i + 1; j < t.size(); ++j)
        if (t[j].es_simbolo(')') && t[j].nivel == t[i].nivel)
            return j;
    return -1;
}

// For "WITH r(x) AS (SELECT 1)" and i = 1, the column list closes at index 4, "as" is at 5 and "("
// at 6, so the answer is true. A column such as ", f(x) AS total" fails at the last test.
bool es_definicion_cte(const QList<TokenSql>& t, qsizetype i)
{
    if (i <= 0 || i + 1 >= t.size() || !t[i].es_nombre() || !t[i + 1].es_simbolo('('))
        return false;
    const TokenSql& antes = t[i - 1];
    if (!(antes.es("with") || antes.es("recursive") || antes.es_simbolo(',')))
        return false;
    // An unclosed list, or a text that ends before the token after "as", answers false instead of
    // indexing past the list.
    const qsizetype c = cierre_de(t, i + 1);
    if (c < 0 || c + 2 >= t.size() || !t[c + 1].es("as"))
        return false;
    const TokenSql& despues = t[c + 2];
    return despues.es_simbolo('(') || despues.es("materialized") || despues.es("not");
}

}  // namespace dravolt
