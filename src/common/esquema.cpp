/*
 * Brings a database up to the tables, columns and indexes that a list of SQL texts describes.
 * leo_sentencia sorts each text by pattern, the existence functions ask the database what it
 * already has, and aseguro_tablas runs what is missing, all inside one transaction. PostgreSQL and
 * SQLite answer from their catalogues; for other dialects, tables and columns are probed with a
 * query that selects no rows. Statements run in list order, so a table must come before the
 * indexes and columns that depend on it.
 */
#include "common/esquema.h"

#include "common/bitacora.h"
#include "common/consultas.h"
#include "common/transaccion.h"
#include "common/vtxquery.h"

#include <QRegularExpression>

namespace dravolt::esquema {

namespace {

bool es_pg(const DBConn& db) { return db.TipoMotor == QLatin1String("POSTGRESQL"); }
bool es_sqlite(const DBConn& db) { return db.TipoMotor == QLatin1String("SQLITE"); }
// Tells whether columnas can answer for this dialect. For the others it returns an empty set,
// which would make every column look missing, so callers choose the probe instead.
bool con_catalogo(const DBConn& db) { return es_pg(db) || es_sqlite(db); }

// A name of the code, as a literal of a catalogue query (never a value from outside).
QString literal(const QString& nombre) { return literal_texto_sql(nombre, QString()); }

// The first field of the first row as a number, 0 when the query gives no row.
int cuento(DBConn& db, const QString& consulta)
{
    TVtxQuery q(db);
    q.SQL.Add(consulta);
    q.Open();
    return q.Eof() ? 0 : q.Fields(0).AsInteger();
}

// The answer is whether the query opens at all, not what it returns; callers add "where 1=0" so
// that no row is fetched.
bool sondeo(DBConn& db, const QString& consulta)
{
    return intento(db, [&] {
        TVtxQuery q(db);
        q.SQL.Add(consulta);
        q.Open();
    });
}

// The parts of a parenthesised list split at its top-level commas, each trimmed.
QStringList partes(const QString& lista)
{
    QStringList r;
    int nivel = 0;
    QString actual;
    // The depth keeps commas inside parentheses: "id integer, precio numeric(10,2), primary key
    // (a, b)" gives three parts, not five. Each part is also reduced to single blanks, which
    // nombre_columna needs to find the first word.
    for (const QChar c : lista) {
        if (c == QLatin1Char('('))
            ++nivel;
        else if (c == QLatin1Char(')'))
            --nivel;
        if (c == QLatin1Char(',') && nivel == 0) {
            r << actual.simplified();
            actual.clear();
        } else {
            actual += c;
        }
    }
    // Text after the last comma counts only when it is not blank, so an empty list gives no parts.
    if (!actual.simplified().isEmpty())
        r << actual.simplified();
    return r;
}

// The first word of a column definition, its name; empty for a table constraint.
QString nombre_columna(const QString& definicion)
{
    const QString nombre = definicion.section(QLatin1Char(' '), 0, 0);
    static const QStringList restricciones = {QStringLiteral("primary"), QStringLiteral("constraint"),
                                              QStringLiteral("unique"), QStringLiteral("foreign"),
                                              QStringLiteral("check")};
    if (restricciones.contains(nombre.toLower()))
        return QString();
    return nombre;
}

// A column definition as it can be added to a table that already has rows.
QString definicion_agregada(const QString& definicion)
{
    QString d = definicion;
    // Existing rows would have no value for a required column, and SQLite refuses to add a primary
    // key column. "codigo integer not null default 0" becomes "codigo integer default 0".
    static const QRegularExpression no_nulo(QStringLiteral("\\s+not\\s+null\\b|\\s+primary\\s+key\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    d.remove(no_nulo);
    return d.simplified();
}

}  // namespace

bool tabla_inexistente(const ErrorBD& e)
{
    // 42P01 is PostgreSQL's SQLSTATE for an undefined table; SQLite is recognised by its message
    // text.
    return e.sqlstate() == QLatin1String("42P01") || e.texto().contains(QLatin1String("no such table"), Qt::CaseInsensitive);
}

bool existe_tabla(DBConn& db, const QString& tabla)
{
    // PostgreSQL folds unquoted names to lower case, hence lower() on the name asked for. Ordinary
    // and partitioned tables count, and only when the search path reaches them.
    if (es_pg(db))
        return cuento(db, QStringLiteral("select count(*) from pg_catalog.pg_class c where c.relname = lower(%1) "
                                         "and c.relkind in ('r', 'p') and pg_catalog.pg_table_is_visible(c.oid)")
                              .arg(literal(tabla)))
               > 0;
    // SQLite keeps a name's case as it was written at creation, so both sides are lowered.
    if (es_sqlite(db))
        return cuento(db, QStringLiteral("select count(*) from sqlite_master where type = 'table' "
                                         "and lower(name) = lower(%1)")
                              .arg(literal(tabla)))
               > 0;
    return sondeo(db, QStringLiteral("select * from ") + tabla + QStringLiteral(" where 1=0"));
}

// The names come back in lower case, so look-ups must lower theirs too. The set is empty both for
// a table that does not exist and for a dialect without catalogue queries here.
QSet<QString> columnas(DBConn& db, const QString& tabla)
{
    QSet<QString> r;
    QString consulta;
    // System columns have an attnum below 1, and a dropped column keeps its catalogue row; both
    // must be left out.
    if (es_pg(db))
        consulta = QStringLiteral("select a.attname from pg_catalog.pg_attribute a join pg_catalog.pg_class c "
                                  "on c.oid = a.attrelid where c.relname = lower(%1) and c.relkind in ('r', 'p') "
                                  "and pg_catalog.pg_table_is_visible(c.oid) and a.attnum > 0 and not a.attisdropped")
                       .arg(literal(tabla));
    else if (es_sqlite(db))
        consulta = QStringLiteral("select name from pragma_table_info(%1)").arg(literal(tabla));
    else
        return r;
    TVtxQuery q(db);
    q.SQL.Add(consulta);
    q.Open();
    for (; !q.Eof(); q.Next())
        r.insert(q.Fields(0).AsString().toLower());
    return r;
}

bool existe_columna(DBConn& db, const QString& tabla, const QString& columna)
{
    if (con_catalogo(db))
        return columnas(db, tabla).contains(columna.toLower());
    return sondeo(db, QStringLiteral("select ") + columna + QStringLiteral(" from ") + tabla + QStringLiteral(" where 1=0"));
}

bool existe_nombre(DBConn& db, const QString& nombre)
{
    // The kind of object is not filtered: in PostgreSQL tables, indexes, views and sequences of
    // one schema share their names, so any of them would block a new index.
    if (es_pg(db))
        return cuento(db, QStringLiteral("select count(*) from pg_catalog.pg_class c join pg_catalog.pg_namespace n "
                                         "on n.oid = c.relnamespace where n.nspname = current_schema() "
                                         "and c.relname = lower(%1)")
                              .arg(literal(nombre)))
               > 0;
    if (es_sqlite(db))
        return cuento(db, QStringLiteral("select count(*) from sqlite_master where lower(name) = lower(%1)")
                              .arg(literal(nombre)))
               > 0;
    // Here false means "not known"; aseguro_tablas does not ask for these dialects.
    return false;
}

// Tells whether a unique index on these columns would fail. Rows with a null in any of them are
// left out, because unique indexes in PostgreSQL and SQLite treat nulls as distinct by default:
// (1, null) twice is no obstacle, (1, 2) twice is. The column list must not be empty.
bool hay_repetidas(DBConn& db, const QString& tabla, const QStringList& columnas)
{
    QStringList no_nulas;
    for (const QString& c : columnas)
        no_nulas << c + QStringLiteral(" is not null");
    const QString lista = columnas.join(QStringLiteral(", "));
    return cuento(db, QStringLiteral("select count(*) from (select %1 from %2 where %3 group by %1 having count(*) > 1) r")
                          .arg(lista, tabla, no_nulas.join(QStringLiteral(" and "))))
           > 0;
}

// The patterns cover the whole text, with an optional final semicolon. "create unique index i1 on
// t (a, b)" gives unico, nombre i1, tabla t and columnas a and b. A text that fits no pattern,
// such as "create table if not exists ...", comes back with only its texto set.
Sentencia leo_sentencia(const QString& texto)
{
    // The greedy group runs to the last closing parenthesis, so types like numeric(10,2) stay
    // inside the list.
    static const QRegularExpression tabla(
        QStringLiteral("^\\s*create\\s+table\\s+(\\w+)\\s*\\((.*)\\)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression indice(
        QStringLiteral("^\\s*create\\s+(unique\\s+)?index\\s+(\\w+)\\s+on\\s+(\\w+)\\s*\\(([^)]*)\\)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression columna(
        QStringLiteral("^\\s*alter\\s+table\\s+(\\w+)\\s+add\\s+(?:column\\s+)?((\\w+)\\s+.*?)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    Sentencia s;
    s.texto = texto;
    QRegularExpressionMatch m = tabla.match(texto);
    if (m.hasMatch()) {
        s.tipo = Sentencia::Tipo::Tabla;
        s.tabla = m.captured(1);
        s.columnas = partes(m.captured(2));
        return s;
    }
    m = indice.match(texto);
    if (m.hasMatch()) {
        s.tipo = Sentencia::Tipo::Indice;
        s.unico = !m.captured(1).isEmpty();
        s.nombre = m.captured(2);
        s.tabla = m.captured(3);
        s.columnas = partes(m.captured(4));
        return s;
    }
    m = columna.match(texto);
    if (m.hasMatch()) {
        s.tipo = Sentencia::Tipo::Columna;
        s.tabla = m.captured(1);
        s.nombre = m.captured(3);
        // The whole definition is the single entry: "alter table t add column precio
        // numeric(10,2)" gives nombre precio and columnas "precio numeric(10,2)".
        s.columnas = {m.captured(2).simplified()};
        return s;
    }
    return s;
}

// The result speaks only of the first create table in the list: true when that table had to be
// created, false when it existed or the list has none.
bool aseguro_tablas(DBConn& db, const QStringList& sentencias)
{
    bool primera_creada = false;
    bool primera_vista = false;
    Transaccion tx(db);
    for (const QString& texto : sentencias) {
        const Sentencia s = leo_sentencia(texto);
        switch (s.tipo) {
        case Sentencia::Tipo::Tabla: {
            const bool existe = existe_tabla(db, s.tabla);
            if (!primera_vista) {
                primera_vista = true;
                primera_creada = !existe;
            }
            // A table just created has all its columns from the text, so there is nothing to
            // compare.
            if (!existe) {
                db.ejecuto(texto);
                break;
            }
            const QSet<QString> hay = columnas(db, s.tabla);
            // On an existing table only missing columns are added; types of present columns are
            // not compared, and table constraints are skipped.
            for (const QString& definicion : s.columnas) {
                const QString nombre = nombre_columna(definicion);
                if (nombre.isEmpty())
                    continue;
                const bool falta = con_catalogo(db) ? !hay.contains(nombre.toLower())
                                                    : !existe_columna(db, s.tabla, nombre);
                if (falta) {
                    qCInfo(lcInicio).noquote() << "Se agrega la columna" << nombre << "que faltaba en" << s.tabla;
                    db.ejecuto(QStringLiteral("alter table ") + s.tabla + QStringLiteral(" add ")
                               + definicion_agregada(definicion));
                }
            }
            break;
        }
        case Sentencia::Tipo::Columna:
            if (!existe_columna(db, s.tabla, s.nombre))
                db.ejecuto(texto);
            break;
        case Sentencia::Tipo::Indice:
            if (!con_catalogo(db)) {
                // Without a catalogue to ask, an index that already exists makes the statement fail.
                intento(db, [&] { db.ejecuto(texto); });
                break;
            }
            if (existe_nombre(db, s.nombre))
                break;
            // Trying to create the index over repeated rows would raise an error and stop the
            // whole list. It is skipped with a warning instead and tried again at the next call,
            // since its name is still absent.
            if (s.unico && hay_repetidas(db, s.tabla, s.columnas)) {
                qCWarning(lcInicio).noquote() << "Filas repetidas en" << s.tabla << "impiden el índice único" << s.nombre;
                break;
            }
            db.ejecuto(texto);
            break;
        case Sentencia::Tipo::Otra:
            // Nothing is checked beforehand, so such a statement runs at every call and must bear
            // repetition.
            db.ejecuto(texto);
            break;
        }
    }
    // Reached only when no statement threw; an error leaves the function before the commit.
    tx.commit();
    return primera_creada;
}

// Turns a failure into a logged warning and false. True means the list was completed, not that a
// table was created.
bool aseguro_tablas_tolerante(DBConn& db, const QStringList& sentencias, const QString& quien)
{
    try {
        aseguro_tablas(db, sentencias);
        return true;
    } catch (const ErrorBase& e) {
        qCWarning(lcBD).noquote() << quien << ": no se pudieron completar sus tablas:" << e.texto();
        return false;
    }
}

}  // namespace dravolt::esquema
