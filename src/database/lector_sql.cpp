/*
 * Cuts an SQL text into tokens in a single pass and answers questions about the resulting list.
 * leo_sql runs a LectorSql over the text, and the first form it cannot read ends the pass with a
 * reason and an empty token list. The helpers after it take those tokens by index and rely on the
 * folded name and the parenthesis level stored in each one, so they need the list whole and in its
 * original order. leo_nombres_motor fills from the PostgreSQL catalogue the sets that
 * es_columna_posible consults. The last two functions hold a process-wide switch that the reader
 * itself does not consult.
 */
#include "database/lector_sql.h"

#include "database/dialecto.h"

#include <QSet>
#include <QSqlQuery>

#include <atomic>

namespace dravolt {

namespace {

// Both engines take any character outside ASCII as part of a name.
bool empieza_nombre(QChar c)
{
    // The test is on UTF-16 units, so both halves of a surrogate pair count as name characters
    // too. With everything from 0x80 up accepted here, isLetter only decides for ASCII.
    return c.unicode() >= 0x80 || c.isLetter() || c == QLatin1Char('_');
}

bool sigue_nombre(QChar c)
{
    return empieza_nombre(c) || c.isDigit() || c == QLatin1Char('$');
}

// Folds A to Z and nothing else: "ÉTAT" becomes "État". QString::toLower would also change the
// accented letter and give a different name from the one looked up.
QString minusculas_ascii(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return r;
}

}  // namespace

MotorSql motor_sql(const DBConn& db)
{
    return dialecto(db).reglas_sql();
}

bool TokenSql::es(const char* palabra) const
{
    // The type is tested first, so a quoted "select" or a literal 'select' never matches the
    // keyword.
    return tipo == Tipo::Palabra && texto.compare(QLatin1String(palabra), Qt::CaseInsensitive) == 0;
}

namespace {

// Reads one SQL text token by token under an engine's rules. Each step reads the token at the
// current position and moves past it; it returns why the text cannot be read, empty when it can.
class LectorSql {
public:
    LectorSql(const QString& texto, MotorSql motor, bool otras_citas)
        : m_texto(texto), m_motor(motor), m_otras_citas(otras_citas), m_n(texto.size())
    {
    }

    LecturaSql leo()
    {
        // Each step either returns a reason or moves m_i forward, which is what makes this loop
        // end. A new kind of token must keep to that.
        while (m_i < m_n) {
            const QString motivo = leo_siguiente();
            if (!motivo.isEmpty()) {
                m_r.error = motivo;
                // The tokens read so far are dropped, so a caller that forgets to check ok() finds
                // no half-read statement to work on.
                m_r.tokens.clear();
                return m_r;
            }
        }
        // A surplus ")" is refused where it is read, so a level other than zero here can only mean
        // parentheses left open.
        if (m_nivel != 0) {
            m_r.error = QStringLiteral("un paréntesis sin cerrar");
            m_r.tokens.clear();
        }
        return m_r;
    }

private:
    // Past the end it gives a null character, which equals none of the characters looked for. The
    // lookahead by one or two positions therefore needs no bounds check of its own.
    QChar en(qsizetype j) const { return j < m_n ? m_texto.at(j) : QChar(); }

    QString leo_siguiente()
    {
        // The order of the tests matters. Blanks go before the control characters because tab,
        // line feed, carriage return and form feed are also below 0x20. Comments go before
        // symbols, or "--" would become two minus signs. Names go before numbers, so a digit
        // outside ASCII starts a name.
        const QChar c = m_texto.at(m_i);
        const QChar sig = en(m_i + 1);
        // Only ASCII blanks separate words: both engines take any character outside ASCII, a
        // no-break space included, as part of a name.
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
            || c == QLatin1Char('\f')) {
            ++m_i;
            return QString();
        }
        if (c == QChar(0))
            return QStringLiteral("un carácter nulo");
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("un carácter de control");
        if (c == QLatin1Char('-') && sig == QLatin1Char('-'))
            return salto_comentario_de_linea();
        if (c == QLatin1Char('/') && sig == QLatin1Char('*'))
            return salto_comentario_de_bloque();
        if (c == QLatin1Char('\''))
            return leo_texto();
        if (c == QLatin1Char('"')
            || (m_otras_citas && m_motor == MotorSql::SQLite && (c == QLatin1Char('`') || c == QLatin1Char('['))))
            return leo_nombre_citado(c == QLatin1Char('[') ? QLatin1Char(']') : c);
        if (c == QLatin1Char('`') || c == QLatin1Char('[') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            return QStringLiteral("nombres entre comillas o textos con otras comillas");
        if (empieza_nombre(c))
            return leo_palabra();
        if (c.isDigit() || (c == QLatin1Char('.') && sig.isDigit()))
            return leo_numero();
        return leo_simbolo(c);
    }

    // `fin` is exclusive. The level is the one at the moment of the call, so leo_simbolo has to
    // change m_nivel on the right side of it. The reference returned points into the list and is
    // good only until the next token is added.
    TokenSql& agrego(TokenSql::Tipo tipo, qsizetype inicio, qsizetype fin, const QString& nombre = QString())
    {
        TokenSql t;
        t.tipo = tipo;
        t.inicio = inicio;
        t.largo = fin - inicio;
        t.texto = m_texto.mid(inicio, fin - inicio);
        t.nombre = nombre;
        t.nivel = m_nivel;
        m_r.tokens << t;
        return m_r.tokens.last();
    }

    QString salto_comentario_de_linea()
    {
        // PostgreSQL ends a line comment at a carriage return as well; SQLite only at a line feed.
        qsizetype fin = m_texto.indexOf(QLatin1Char('\n'), m_i);
        // The nearer of the two line ends counts. In "--a", carriage return, "b", PostgreSQL goes
        // on to read b, while SQLite is still inside the comment. After a carriage return and line
        // feed pair, the line feed left over is read as a blank.
        if (m_motor == MotorSql::PostgreSQL) {
            const qsizetype cr = m_texto.indexOf(QLatin1Char('\r'), m_i);
            if (cr >= 0 && (fin < 0 || cr < fin))
                fin = cr;
        }
        // Without a line end the comment reaches the end of the text, which is no error, unlike a
        // block comment left open.
        m_i = fin < 0 ? m_n : fin + 1;
        return QString();
    }

    QString salto_comentario_de_bloque()
    {
        // PostgreSQL nests block comments and SQLite does not: a comment inside a comment
        // would end where one engine says and not the other.
        const qsizetype fin = m_texto.indexOf(QLatin1String("*/"), m_i + 2);
        if (fin < 0)
            return QStringLiteral("un comentario sin cerrar");
        if (m_texto.mid(m_i + 2, fin - m_i - 2).contains(QLatin1String("/*")))
            return QStringLiteral("un comentario dentro de otro");
        m_i = fin + 2;
        return QString();
    }

    QString leo_texto()
    {
        // The value is gathered without the outer quotes and with each doubled quote as one:
        // 'a''b' takes six characters of the text and gives a'b. An empty literal is accepted and
        // gives an empty value.
        QString valor;
        bool barra = false;
        qsizetype j = m_i + 1;
        for (;; ++j) {
            if (j >= m_n)
                return QStringLiteral("un texto sin cerrar");
            const QChar d = m_texto.at(j);
            if (d == QLatin1Char('\'')) {
                if (en(j + 1) == QLatin1Char('\'')) {
                    valor += d;
                    ++j;
                    continue;
                }
                break;
            }
            if (d == QLatin1Char('\\'))
                barra = true;
            valor += d;
        }
        // A backslash stays in the value as an ordinary character and does not escape the quote
        // after it. The flag lets the caller decide what to do with such a literal.
        agrego(TokenSql::Tipo::Texto, m_i, j + 1, valor).barra_invertida = barra;
        m_i = j + 1;
        return QString();
    }

    QString leo_nombre_citado(QChar cierre)
    {
        QString valor;
        qsizetype j = m_i + 1;
        for (;; ++j) {
            if (j >= m_n)
                return QStringLiteral("un nombre entre comillas sin cerrar");
            const QChar d = m_texto.at(j);
            if (d == cierre) {
                // A doubled closing quote stands for itself, as in "a""b", but a bracketed name
                // has no such form: [a] ends at its first "]".
                if (cierre != QLatin1Char(']') && en(j + 1) == cierre) {
                    valor += d;
                    ++j;
                    continue;
                }
                break;
            }
            valor += d;
        }
        if (valor.isEmpty())
            return QStringLiteral("un nombre vacío entre comillas");
        // PostgreSQL looks up a quoted name exactly as written, so "Total" and total differ there.
        // On SQLite both give total.
        agrego(TokenSql::Tipo::NombreCitado, m_i, j + 1, m_motor == MotorSql::PostgreSQL ? valor : minusculas_ascii(valor));
        m_i = j + 1;
        return QString();
    }

    QString leo_palabra()
    {
        // The first character was already accepted by empieza_nombre; the following ones may also
        // be digits or "$".
        qsizetype j = m_i + 1;
        while (j < m_n && sigue_nombre(m_texto.at(j)))
            ++j;
        // E'..', U&'..', B'..', X'..', N'..': literals each engine reads its own way.
        const QChar d = en(j);
        // Only a quote that touches the word is refused: like 'a' with its blank is read as two
        // tokens, while E'a' is not read, and neither is select'a'.
        if (d == QLatin1Char('\'') || d == QLatin1Char('"')
            || (d == QLatin1Char('&') && (en(j + 1) == QLatin1Char('\'') || en(j + 1) == QLatin1Char('"'))))
            return QStringLiteral("un texto con secuencias de escape o prefijo");
        agrego(TokenSql::Tipo::Palabra, m_i, j, minusculas_ascii(m_texto.mid(m_i, j - m_i)));
        m_i = j;
        return QString();
    }

    QString leo_numero()
    {
        qsizetype j = m_i;
        while (j < m_n && (m_texto.at(j).isDigit() || m_texto.at(j) == QLatin1Char('.')))
            ++j;
        // The exponent is taken only when a digit follows it. In "2.5e-3", j stops at 3 on the
        // "e", k moves to 5, and the number ends at 6. In "1e", j stays on the "e" and the check
        // below refuses the text.
        if (en(j) == QLatin1Char('e') || en(j) == QLatin1Char('E')) {
            qsizetype k = j + 1;
            if (en(k) == QLatin1Char('+') || en(k) == QLatin1Char('-'))
                ++k;
            if (k < m_n && m_texto.at(k).isDigit()) {
                j = k;
                while (j < m_n && m_texto.at(j).isDigit())
                    ++j;
            }
        }
        // "1where" is a number and a word on one engine and an error or a name on another.
        if (j < m_n && sigue_nombre(m_texto.at(j)))
            return QStringLiteral("un número pegado a un nombre");
        agrego(TokenSql::Tipo::Numero, m_i, j);
        m_i = j;
        return QString();
    }

    // A symbol is always one character, so "<=" and "::" arrive as two tokens each. The level goes
    // down before ")" is added and up after "(" is added, so both carry the level outside them: in
    // "f(a)" the levels are 0, 0, 1, 0. cierre_de depends on this.
    QString leo_simbolo(QChar c)
    {
        if (c == QLatin1Char(')')) {
            if (m_nivel == 0)
                return QStringLiteral("un paréntesis sin abrir");
            --m_nivel;
        }
        agrego(TokenSql::Tipo::Simbolo, m_i, m_i + 1);
        if (c == QLatin1Char('('))
            ++m_nivel;
        ++m_i;
        return QString();
    }

    // A reference, not a copy: the text must outlive the reader.
    const QString& m_texto;
    const MotorSql m_motor;
    const bool m_otras_citas;
    const qsizetype m_n;
    qsizetype m_i = 0;
    int m_nivel = 0;      // parentheses open
    LecturaSql m_r;
};

}  // namespace

LecturaSql leo_sql(const QString& texto, MotorSql motor, bool otras_citas)
{
    // The reader is a temporary that ends with this expression, and its result is returned by
    // value, so nothing keeps pointing at `texto`.
    return LectorSql(texto, motor, otras_citas).leo();
}

bool palabra_ante_parentesis(const QString& n)
{
    // Built once, on the first call. The comparison is exact, so it needs the folded name of a
    // token and not its text as written: "SELECT" is not found.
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

bool termina_tabla(const TokenSql& t)
{
    // AS is not in the set, so in "from t as x" the answer at AS is false, just as it is for a
    // bare alias.
    static const QSet<QString> s = {
        QStringLiteral("where"), QStringLiteral("join"), QStringLiteral("inner"), QStringLiteral("left"),
        QStringLiteral("right"), QStringLiteral("full"), QStringLiteral("cross"), QStringLiteral("natural"),
        QStringLiteral("on"), QStringLiteral("using"), QStringLiteral("group"), QStringLiteral("order"),
        QStringLiteral("having"), QStringLiteral("limit"), QStringLiteral("offset"), QStringLiteral("union"),
        QStringLiteral("intersect"), QStringLiteral("except"), QStringLiteral("window"), QStringLiteral("set"),
        QStringLiteral("values"), QStringLiteral("select"), QStringLiteral("default"), QStringLiteral("returning"),
        QStringLiteral("outer"), QStringLiteral("for"), QStringLiteral("fetch"), QStringLiteral("indexed"),
        QStringLiteral("not"), QStringLiteral("tablesample"),
    };
    return t.tipo != TokenSql::Tipo::Palabra || s.contains(t.nombre);
}

qsizetype cierre_de(const QList<TokenSql>& t, qsizetype i)
{
    if (i < 0 || i >= t.size() || !t[i].es_simbolo('('))
        return -1;
    // The first ")" at the same level is the partner. In "f(a, g(b))", starting from token 1, the
    // ")" at index 7 has level 1 and is passed over, and the one at index 8 has level 0 and is
    // returned.
    for (qsizetype j = i + 1; j < t.size(); ++j)
        if (t[j].es_simbolo(')') && t[j].nivel == t[i].nivel)
            return j;
    return -1;
}

namespace {

// The end of the definition that starts at `i` of a WITH list ("name [(columns)] AS [NOT]
// [MATERIALIZED] (body)"): the index of the body's closing parenthesis, or -1 when what starts
// there is not one. `columnas`: the index of the column list's "(", or -1.
qsizetype fin_definicion_cte(const QList<TokenSql>& t, qsizetype i, qsizetype& columnas)
{
    // Set before the first return, so the caller never reads an old index from a definition that
    // failed.
    columnas = -1;
    if (i >= t.size() || !t[i].es_nombre())
        return -1;
    qsizetype j = i + 1;
    if (j < t.size() && t[j].es_simbolo('(')) {
        columnas = j;
        j = cierre_de(t, j);
        if (j < 0)
            return -1;
        ++j;
    }
    if (j >= t.size() || !t[j].es("as"))
        return -1;
    ++j;
    if (j < t.size() && t[j].es("not"))
        ++j;
    if (j < t.size() && t[j].es("materialized"))
        ++j;
    if (j >= t.size() || !t[j].es_simbolo('(') || t[j].nivel != t[i].nivel)
        return -1;
    return cierre_de(t, j);
}

}  // namespace

QSet<qsizetype> definiciones_cte(const QList<TokenSql>& t)
{
    QSet<qsizetype> r;
    // Every token is tried as a WITH, so lists inside a subquery or inside another definition's
    // body are found too. Other uses of the word, as in "timestamp with time zone", add nothing,
    // since no AS follows the name.
    for (qsizetype w = 0; w < t.size(); ++w) {
        if (!t[w].es("with"))
            continue;
        qsizetype i = w + 1;
        if (i < t.size() && t[i].es("recursive"))
            ++i;
        // The list: definitions separated by commas at the level of WITH, and nothing else.
        for (;;) {
            if (i >= t.size() || t[i].nivel != t[w].nivel)
                break;
            qsizetype columnas = -1;
            const qsizetype fin = fin_definicion_cte(t, i, columnas);
            if (fin < 0)
                break;
            r.insert(i);
            // In "with r(x) as (select 1), s as (select 2)", r is token 1 and its body closes at
            // 9. The comma at 10 moves i to 11, where s is found, so the result holds 1 and 11.
            if (fin + 1 < t.size() && t[fin + 1].es_simbolo(',') && t[fin + 1].nivel == t[w].nivel) {
                i = fin + 2;
                continue;
            }
            break;
        }
    }
    return r;
}

bool es_definicion_cte(const QList<TokenSql>& t, qsizetype i)
{
    // The whole list is walked again on each call. Code that asks about many tokens does better to
    // keep the set from definiciones_cte.
    return definiciones_cte(t).contains(i);
}

bool es_clausula_no_llamada(const QList<TokenSql>& t, qsizetype i)
{
    // A quoted name is never a clause, so "returning"(x) with its quotes gives false here.
    if (i < 0 || i >= t.size() || t[i].tipo != TokenSql::Tipo::Palabra)
        return false;
    // INSERT ... ON CONFLICT (columns) and ... RETURNING (expression).
    if (t[i].es("conflict"))
        return i > 0 && t[i - 1].es("on");
    return t[i].es("returning");
}

bool es_columna_posible(const QString& nombre, const NombresMotor* nombres)
{
    if (!nombres)
        return true;
    // A known column wins even when a function has the same name. A name in neither set passes as
    // well, since no function could be called by it. Columns are compared in lower case, but
    // functions exactly as the catalogue spells them.
    return nombres->columnas.contains(nombre.toLower()) || !nombres->funciones.contains(nombre);
}

NombresMotor leo_nombres_motor(DBConn& db, const QStringList& tablas)
{
    // Both sides are lowered when tables are compared, so tables whose names differ only in case
    // all give their columns.
    NombresMotor r;
    QSet<QString> buscadas;
    for (const QString& t : tablas)
        buscadas.insert(t.toLower());
    QSqlQuery q(db.base());
    // Rows are read once and in order, so the driver need not keep them for going back. The first
    // result must be used up before the same query object runs the second statement.
    q.setForwardOnly(true);
    // Takes tables, views, materialized views and partitioned tables. A positive attnum leaves out
    // the system columns.
    const QString columnas = QStringLiteral(
        "select c.relname, a.attname from pg_attribute a join pg_class c on c.oid = a.attrelid "
        "where c.relkind in ('r','v','m','p') and pg_table_is_visible(c.oid) and a.attnum > 0 and not a.attisdropped");
    if (!q.exec(columnas))
        throw db.error(q, columnas);
    while (q.next())
        if (buscadas.contains(q.value(0).toString().toLower()))
            r.columnas.insert(q.value(1).toString().toLower());
    // "t.f" can only call a function that takes one argument (the others having defaults).
    const QString funciones = QStringLiteral(
        "select distinct proname from pg_proc where pronargs >= 1 and pronargs - pronargdefaults <= 1");
    // A function of three arguments with two defaults passes the filter (3 - 2 = 1); one of two
    // arguments without defaults does not (2 - 0 = 2).
    if (!q.exec(funciones))
        throw db.error(q, funciones);
    while (q.next())
        r.funciones.insert(q.value(0).toString());
    return r;
}

namespace {
// Atomic, so one thread may set it while others read it without a lock. It starts with the checks
// on.
std::atomic<bool> g_sin_verificacion_texto{false};
}

// The setting holds for the whole process until it is changed again, so a test that turns it on
// has to turn it off when it ends.
void omito_verificacion_texto_sql(bool omito)
{
    g_sin_verificacion_texto = omito;
}

bool verificacion_texto_sql_omitida()
{
    return g_sin_verificacion_texto;
}

}  // namespace dravolt
