/*
 * Answers SQLite, while it prepares a statement, on whether each read, call and write may go
 * ahead, and keeps the first refusal as a message. The constructor gathers the permitted names in
 * lower case and the names that exist in the database; pongo() registers the static callback with
 * the object as its data, and quito() or the destructor removes it. The callback lowers each name
 * before looking it up in those sets. Secret column names are found by a quick ASCII scan or, for
 * other names, by a regular expression made from the same word list.
 */
#include "database/autorizador_sqlite.h"

#include "database/sql_acotado.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <optional>
#include <sqlite3.h>
#include <string_view>
#include <utility>

namespace dravolt {

namespace {

QSet<QString> en_minusculas(const QStringList& l)
{
    QSet<QString> r;
    for (const QString& s : l)
        r.insert(s.toLower());
    return r;
}

}  // namespace

namespace {

// The words that say a column keeps a password, a hash or a key (lower case).
constexpr std::string_view kPalabrasSecretas[] = {"pass", "pwd", "clave", "hash", "secret", "token", "contrase", "llave"};

// A name all in ASCII: whether one of the words is in it, without regard to case. Longer names
// and names with other characters (whose caseless match also folds letters outside ASCII, as
// "ſ" to "s") go through the expression.
std::optional<bool> secreta_ascii(std::string_view nombre)
{
    // A name of exactly 64 bytes still fits, since no terminator is stored; one of 65 is left to
    // the expression.
    char minusculas[64];
    if (nombre.size() > sizeof minusculas)
        return std::nullopt;
    for (size_t i = 0; i < nombre.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(nombre[i]);
        if (c >= 0x80)
            return std::nullopt;
        // Just A to Z are shifted, so "Clave_Web" becomes "clave_web" whatever the locale; digits
        // and underscores stay as they are.
        minusculas[i] = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    const std::string_view n(minusculas, nombre.size());
    // The words match anywhere in the name, not as whole words: "user_pwd" is found through "pwd",
    // and "compass" counts too, through "pass".
    for (std::string_view p : kPalabrasSecretas)
        if (n.find(p) != std::string_view::npos)
            return true;
    return false;
}

bool secreta_por_expresion(const QString& nombre)
{
    // Built on the first call and kept; C++ makes this initialisation thread-safe. The words are
    // joined with "|" without escaping, so a word added to the list must hold no
    // regular-expression metacharacters, and it must be lower-case ASCII for the other path to
    // find it.
    static const QRegularExpression secreta = [] {
        QStringList palabras;
        for (std::string_view p : kPalabrasSecretas)
            palabras << QString::fromLatin1(p.data(), qsizetype(p.size()));
        return QRegularExpression(palabras.join(QLatin1Char('|')), QRegularExpression::CaseInsensitiveOption);
    }();
    return secreta.match(nombre).hasMatch();
}

bool es_columna_secreta_utf8(const char* nombre)
{
    // A null name is taken as empty, which holds none of the words and so is not secret.
    const std::string_view n(nombre ? nombre : "");
    if (const std::optional<bool> r = secreta_ascii(n))
        return *r;
    return secreta_por_expresion(QString::fromUtf8(n.data(), qsizetype(n.size())));
}

}  // namespace

bool es_columna_secreta(const QString& nombre)
{
    // The same limit as the buffer in secreta_ascii, where each ASCII character takes one byte.
    // With at most 64 characters, all below 0x80, neither of that function's nullopt exits can be
    // reached, which is why its result is dereferenced unchecked below. Change both sizes
    // together.
    if (nombre.size() <= 64) {
        char ascii[64];
        bool solo_ascii = true;
        for (qsizetype i = 0; i < nombre.size() && solo_ascii; ++i) {
            const char16_t c = nombre.at(i).unicode();
            solo_ascii = c < 0x80;
            // Cutting a non-ASCII unit down to a char loses bits, but the loop then stops and the
            // buffer is not used.
            ascii[i] = char(c);
        }
        if (solo_ascii)
            return *secreta_ascii(std::string_view(ascii, size_t(nombre.size())));
    }
    return secreta_por_expresion(nombre);
}

// The lookup is exact and case-sensitive, so the caller lowers the name first, as autorizo does.
// There, a function missing from this set is refused, so a new one stays closed until it is
// listed.
bool es_funcion_de_valor(const QString& nombre)
{
    static const QSet<QString> s = {
        // aggregates
        QStringLiteral("count"), QStringLiteral("sum"), QStringLiteral("min"), QStringLiteral("max"),
        QStringLiteral("avg"), QStringLiteral("total"), QStringLiteral("group_concat"), QStringLiteral("string_agg"),
        QStringLiteral("row_number"), QStringLiteral("rank"), QStringLiteral("dense_rank"),
        // values
        QStringLiteral("coalesce"), QStringLiteral("nullif"), QStringLiteral("ifnull"), QStringLiteral("iif"),
        QStringLiteral("greatest"), QStringLiteral("least"), QStringLiteral("abs"), QStringLiteral("round"),
        QStringLiteral("trunc"), QStringLiteral("floor"), QStringLiteral("ceil"), QStringLiteral("ceiling"),
        QStringLiteral("mod"), QStringLiteral("power"), QStringLiteral("sign"), QStringLiteral("sqrt"),
        QStringLiteral("upper"), QStringLiteral("lower"), QStringLiteral("trim"), QStringLiteral("ltrim"),
        QStringLiteral("rtrim"), QStringLiteral("btrim"), QStringLiteral("substr"), QStringLiteral("substring"),
        QStringLiteral("length"), QStringLiteral("char_length"), QStringLiteral("character_length"),
        QStringLiteral("replace"), QStringLiteral("lpad"), QStringLiteral("rpad"), QStringLiteral("left"),
        QStringLiteral("right"), QStringLiteral("instr"), QStringLiteral("strpos"), QStringLiteral("position"),
        QStringLiteral("concat"), QStringLiteral("split_part"), QStringLiteral("initcap"), QStringLiteral("reverse"),
        QStringLiteral("translate"), QStringLiteral("typeof"), QStringLiteral("cast"), QStringLiteral("extract"),
        QStringLiteral("date"), QStringLiteral("strftime"), QStringLiteral("julianday"), QStringLiteral("date_part"),
        QStringLiteral("date_trunc"), QStringLiteral("to_char"), QStringLiteral("to_date"), QStringLiteral("to_number"),
        QStringLiteral("to_timestamp"), QStringLiteral("dravolt_pliegue"),
        // operators SQLite reports as calls: LIKE, GLOB and the JSON arrows
        QStringLiteral("like"), QStringLiteral("glob"), QStringLiteral("->"), QStringLiteral("->>"),
        // type names with a length or precision
        QStringLiteral("varchar"), QStringLiteral("char"), QStringLiteral("character"), QStringLiteral("varying"),
        QStringLiteral("numeric"), QStringLiteral("decimal"), QStringLiteral("timestamp"), QStringLiteral("time"),
        QStringLiteral("interval"),
    };
    return s.contains(nombre);
}

QString mensaje_tabla_no_admitida(const QString& t)
{
    return QStringLiteral("La consulta no puede leer %1: solo se leen las tablas de documentos, partes y datos de "
                          "referencia.")
        .arg(t);
}

QString mensaje_columna_secreta(const QString& c)
{
    return QStringLiteral("La consulta no puede leer la columna %1, que guarda una clave.").arg(c);
}

QString mensaje_funcion_no_admitida(const QString& f)
{
    return QStringLiteral("La consulta no puede usar la función %1.").arg(f);
}

namespace {

QSet<QString> leo_tablas(DBConn& db)
{
    QSet<QString> r;
    QSqlQuery q(db.base());
    q.setForwardOnly(true);
    // sqlite_master describes the main schema. A temporary table is therefore not in the set, and
    // a read of it, which arrives with its schema's name, is refused.
    const QString tablas = QStringLiteral("select lower(name) from sqlite_master where type in ('table','view')");
    if (!q.exec(tablas))
        throw db.error(q, tablas);
    while (q.next())
        r.insert(q.value(0).toString());
    return r;
}

}  // namespace

const QSet<QString>& TablasSqlite::de(DBConn& db)
{
    // Every change of the schema, from any connection, raises its version.
    const QString version = QStringLiteral("PRAGMA schema_version");
    QSqlQuery q(db.base());
    q.setForwardOnly(true);
    if (!q.exec(version) || !q.next())
        throw db.error(q, version);
    const qint64 v = q.value(0).toLongLong();
    q.finish();
    // m_version starts at -1, so a new database, whose version is 0, is still read on the first
    // call. The version is stored after the names: if leo_tablas throws, the old one stays and the
    // next call tries again.
    if (v != m_version) {
        m_nombres = leo_tablas(db);
        m_version = v;
    }
    // The reference is to the member, whose contents a later call may replace; the authorizer's
    // constructor takes its own copy.
    return m_nombres;
}

AutorizadorSqlite::AutorizadorSqlite(DBConn& db, const QStringList& lectura, const QStringList& escritura,
                                     TablasSqlite* tablas)
    : AutorizadorSqlite(db, en_minusculas(lectura), en_minusculas(escritura), tablas)
{
}

AutorizadorSqlite::AutorizadorSqlite(DBConn& db, QSet<QString> lectura_minusculas, QSet<QString> escritura_minusculas,
                                     TablasSqlite* tablas)
    : m_s(manejador_sqlite(db)), m_lectura(std::move(lectura_minusculas)), m_escritura(std::move(escritura_minusculas))
{
    // Without an SQLite handle nothing is read, and pongo() and quito() do nothing. The names are
    // a snapshot: a table created later is treated as unknown until another authorizer is made.
    if (m_s)
        m_reales = tablas ? tablas->de(db) : leo_tablas(db);
}

AutorizadorSqlite::~AutorizadorSqlite()
{
    // SQLite holds a raw pointer to this object, so it has to be withdrawn before the memory goes.
    // The connection must still be open here; a second quito() does no harm.
    quito();
}

void AutorizadorSqlite::pongo()
{
    // A connection has room for one authorizer: this replaces whichever was there, and quito()
    // leaves none instead of bringing the earlier one back.
    if (m_s)
        sqlite3_set_authorizer(m_s, &AutorizadorSqlite::autorizo, this);
}

void AutorizadorSqlite::quito()
{
    if (m_s)
        sqlite3_set_authorizer(m_s, nullptr, nullptr);
}

int AutorizadorSqlite::niego(const QString& motivo)
{
    // Nothing clears m_motivo, so an object used for several statements goes on reporting its
    // first refusal. SQLITE_DENY makes the preparation of the whole statement fail.
    if (m_motivo.isEmpty())
        m_motivo = motivo;
    return SQLITE_DENY;
}

// The meaning of the texts depends on the action: a read brings the table in a1 and the column in
// a2, a write the table in a1, a call the function's name in a2. Messages show the name as it
// came, while lookups use the lowered one.
int AutorizadorSqlite::autorizo(void* dato, int accion, const char* a1, const char* a2, const char* base, const char*)
{
    auto* a = static_cast<AutorizadorSqlite*>(dato);
    const QString tabla = QString::fromUtf8(a1 ? a1 : "");
    const QString t = tabla.toLower();
    switch (accion) {
    // These name no table; the columns a select touches arrive as separate SQLITE_READ questions.
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ: {
        // A name that is not a table of the database and belongs to no schema is a common table
        // expression's; the built-in virtual tables belong to "main".
        const bool real = a->m_reales.contains(t);
        // With only "partes" listed, "partes" passes and an existing "usuarios" is refused. A WITH
        // name passes because it is not real and base is null, unless it equals an unlisted real
        // table, when it is refused as well.
        if (t.startsWith(QLatin1String("sqlite_")) || (real && !a->m_lectura.contains(t)) || (!real && base))
            return a->niego(mensaje_tabla_no_admitida(tabla));
        // SQLITE_IGNORE keeps the statement valid, so "select *" over a listed table still runs. A
        // read that names no column, as count(*) makes, has an empty a2 and passes.
        if (es_columna_secreta_utf8(a2))
            return SQLITE_IGNORE;   // reads as NULL
        return SQLITE_OK;
    }
    case SQLITE_FUNCTION: {
        const QString f = QString::fromUtf8(a2 ? a2 : "");
        return es_funcion_de_valor(f.toLower()) ? SQLITE_OK : a->niego(mensaje_funcion_no_admitida(f));
    }
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // Schema changes also reach SQLite's authorizer as writes to its own sqlite_ tables; the
        // prefix test refuses those even if such a name were listed for writing.
        if (a->m_escritura.contains(t) && !t.startsWith(QLatin1String("sqlite_")))
            return SQLITE_OK;
        return a->niego(a->m_escritura.isEmpty() ? QStringLiteral("La consulta solo puede leer.")
                                                 : QStringLiteral("No se puede cambiar la tabla %1.").arg(tabla));
    // An action without a case above ends here, so any code a newer engine adds is refused until
    // someone decides on it.
    default:
        return a->niego(a->m_escritura.isEmpty() ? QStringLiteral("La consulta solo puede leer.")
                                                 : QStringLiteral("Solo se pueden agregar, cambiar y borrar filas de las "
                                                                  "tablas de referencia."));
    }
}

}  // namespace dravolt
