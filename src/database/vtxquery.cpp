/*
 * Runs the SQL text held in a query object on a DBConn and serves its rows as Campo values that
 * convert on demand. A result comes from a plain open, a prepared open or rows handed in; it is
 * then either a live cursor (m_q) or one flat list of values walked by m_pos, and the reading
 * methods choose by whether m_q is set. Writes are traced if asked and, with ValidarUpdate on,
 * stamp their table in TABLESUPDATE, which Datos_Vigentes later compares with LastUpdate. The free
 * functions quote texts, open reads and keep a trace of statements shared by all threads under a
 * mutex.
 */
#include "database/vtxquery.h"

#include "base/bitacora.h"
#include "base/fechas.h"
#include "base/funciones.h"
#include "base/mensajes.h"
#include "database/dialecto.h"
#include "database/sentencias_preparadas.h"
#include "database/transaccion.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

#include <mutex>

namespace dravolt {

// Null until assigned, so a user must make sure the object exists before going through the
// pointer.
std::unique_ptr<TVtxQuery> gl_cons_mic;
std::unique_ptr<TVtxQuery> gl_cons_dna;
std::unique_ptr<TVtxQuery> gl_cons_mic_2;
std::unique_ptr<TVtxQuery> gl_cons_mic_3;
std::unique_ptr<TVtxQuery> gl_cons_mic_4;

namespace {

ErrorBase error_conversion(const QString& nombre, const QString& valor, const char* tipo)
{
    // All three texts go in through one arg() call, so a value that itself holds "%2" or "%3" is
    // shown as it is and not filled in again.
    return ErrorBase(QStringLiteral("'%1' no es un valor %2 válido (campo %3)")
                         .arg(valor, QLatin1String(tipo), nombre));
}

}  // namespace

// --- Campo -----------------------------------------------------------------------------------

QString Campo::AsString() const
{
    if (m_valor.isNull())
        return QString();
    switch (m_valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 gives "0.3", not
        // "0.30000000000000004". From 1e15 on, the 'g' format turns to exponent notation
        // ("1e+15").
        return QString::number(m_valor.toDouble(), 'g', 15);
    default:
        return m_valor.toString();
    }
}

// Follows the rules of AsLargeInt and then narrows, so it is meant for columns whose values fit in
// an int.
int Campo::AsInteger() const
{
    return static_cast<int>(AsLargeInt());
}

// Null and blank text count as 0, and floating values are rounded, not cut: 2.5 gives 3. Only text
// that is no whole number raises.
qlonglong Campo::AsLargeInt() const
{
    if (m_valor.isNull())
        return 0;
    switch (m_valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return qRound64(m_valor.toDouble());
    case QMetaType::QString: {
        const QString t = m_valor.toString().trimmed();
        if (t.isEmpty())
            return 0;
        bool ok = false;
        const qlonglong v = t.toLongLong(&ok);
        if (ok)
            return v;
        // Some drivers give NUMERIC columns as text ("12.000").
        const double d = t.toDouble(&ok);
        // Accepted only if nothing is lost by dropping the decimals: "12.000" fails toLongLong,
        // reads as 12.0 and gives 12, while "12.5" differs from 12 and raises.
        if (ok && d == static_cast<double>(static_cast<qlonglong>(d)))
            return static_cast<qlonglong>(d);
        throw error_conversion(m_nombre, t, "entero");
    }
    default:
        return m_valor.toLongLong();
    }
}

double Campo::AsFloat() const
{
    if (m_valor.isNull())
        return 0.0;
    if (m_valor.typeId() == QMetaType::QString) {
        const QString t = m_valor.toString().trimmed();
        if (t.isEmpty())
            return 0.0;
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            throw error_conversion(m_nombre, t, "numérico");
        return d;
    }
    return m_valor.toDouble();
}

bool Campo::AsBoolean() const
{
    if (m_valor.isNull())
        return false;
    if (m_valor.typeId() == QMetaType::QString) {
        const QString t = m_valor.toString().trimmed().toUpper();
        // Text is false only when blank or one of these four words in either case; any other text,
        // such as "S" or "1", is true.
        return !(t.isEmpty() || t == QLatin1String("0") || t == QLatin1String("F")
                 || t == QLatin1String("FALSE") || t == QLatin1String("N"));
    }
    return m_valor.toLongLong() != 0;
}

QDateTime Campo::AsDateTime() const
{
    // A null date comes back as midnight of fecha_cero(), so a caller recognises "no date" by
    // comparing with that day.
    if (m_valor.isNull())
        return QDateTime(fecha_cero(), QTime(0, 0));
    if (m_valor.typeId() == QMetaType::QDate)
        return QDateTime(m_valor.toDate(), QTime(0, 0));
    return m_valor.toDateTime();
}

// --- TVtxQuery -------------------------------------------------------------------------------

TVtxQuery::TVtxQuery(DBConn& Db, bool UniDirectional)
    : m_db(&Db), TDriver(Db.TipoMotor), FUniDirectional(UniDirectional)
{
}

TVtxQuery::~TVtxQuery() = default;

// Activating a query that is already open does nothing: it neither runs the statement again nor
// returns to the first row. To see new SQL text or fresh data, close it first.
void TVtxQuery::setActive(bool activo)
{
    if (activo) {
        if (!m_activa)
            abro();
    } else {
        Close();
    }
}

void TVtxQuery::abro()
{
    const QString sentencia = texto_para_sql(SQL.Text());
    // Close() keeps m_preparada and m_ligados, so reopening with unchanged text repeats the last
    // prepared read with the same bound values. Once the text differs, both are forgotten and the
    // statement runs as plain SQL.
    if (!m_preparada.isNull() && sentencia == m_preparada) {
        abro_preparada(sentencia);
        return;
    }
    m_preparada.clear();
    m_ligados.clear();
    std::unique_ptr<QSqlQuery> q = abro_lectura(*m_db, sentencia, log);
    tomo_registro(q->record());
    m_valores.clear();
    m_filas = 0;
    m_pos = 0;
    // On SQLite every result is read whole and its statement ended at once: a statement left
    // stepping keeps the connection's read snapshot old (other workstations' saves unseen) and
    // locks its tables against schema changes on this connection, for as long as the caller
    // leaves the query open (a failed field read, a query kept between uses).
    if (LeoCompleto || dialecto(*m_db).leo_resultados_enteros()) {
        leo_filas(*q);
        q.reset();
    } else {
        // Steps onto the first row, because Eof() asks the cursor whether it stands on a valid
        // one; with an empty result it does not, and Eof() is true at once.
        q->next();
        m_q = std::move(q);
    }
    m_activa = true;
}

// Appends the rows one after another to m_valores, so the caller must have cleared that list and
// called tomo_registro, which sets the column count. With 3 columns, column 1 of row 2 lands at 2
// * 3 + 1 = 7.
void TVtxQuery::leo_filas(QSqlQuery& q)
{
    // Each value once, by position: no record of names per row.
    const int columnas = m_columnas;
    while (q.next()) {
        for (int i = 0; i < columnas; ++i)
            m_valores.push_back(q.value(i));
        ++m_filas;
    }
}

void TVtxQuery::tomo_registro(const QSqlRecord& registro)
{
    m_registro = registro;
    m_columnas = registro.count();
    // The old names and lookups are set aside only if names had been taken. Close() passes an
    // empty record here before the next open passes the real one; without this test the second
    // call would overwrite what the first had saved.
    if (!m_nombres.empty()) {
        m_nombres_antes = std::move(m_nombres);
        m_indices_antes = std::move(m_indices);
    }
    m_nombres.clear();
    m_indices.clear();
}

// Takes the names out of the record on first use, so a result never read by name or number costs
// nothing. `indice` must be below m_columnas; the callers check that first.
const QString& TVtxQuery::nombre_columna(int indice) const
{
    if (m_nombres.empty()) {
        m_nombres.reserve(static_cast<size_t>(m_columnas));
        for (int i = 0; i < m_columnas; ++i)
            m_nombres.push_back(m_registro.fieldName(i));
        // The same names as the last result's, in the same order: each found in the same column.
        if (m_nombres == m_nombres_antes) {
            // Equal column names do not prove equal tables, so lookups written "tabla.campo" are
            // dropped and resolved again. The rest carry over, including the -1 of names that were
            // not found.
            m_indices_antes.removeIf([](const auto& e) { return e.key().contains(QLatin1Char('.')); });
            if (m_indices.isEmpty())
                m_indices.swap(m_indices_antes);
            else
                for (auto e = m_indices_antes.cbegin(); e != m_indices_antes.cend(); ++e)
                    m_indices.insert(e.key(), e.value());
            m_indices_antes.clear();
        }
    }
    return m_nombres[static_cast<size_t>(indice)];
}

// The values are kept in m_ligados, not just passed on, so that a later setActive(true) can repeat
// the read.
void TVtxQuery::AbroPreparada(const QVariantList& valores)
{
    Close();
    const QString sentencia = texto_para_sql(SQL.Text());
    m_ligados = valores;
    abro_preparada(sentencia);
}

void TVtxQuery::abro_preparada(const QString& sentencia)
{
    // Cleared now and set again only after the read succeeds, so a failed open is not taken for a
    // repeatable prepared one by abro().
    m_preparada.clear();
    m_valores.clear();
    m_filas = 0;
    if (sentencia.contains(QChar(0)))
        throw ErrorBD(QStringLiteral("La sentencia contiene un carácter nulo, que la base de datos no admite"),
                      QString(), QString(), QString());
    if (log)
        agrego_traza_sql(sentencia);
    try {
        leo_preparada(*m_db, sentencia, m_ligados, [&](QSqlQuery& q) {
            tomo_registro(q.record());
            leo_filas(q);
        });
    } catch (...) {
        // The failure may come with some rows already stored; closing drops them, so the query is
        // left empty and inactive before the error goes on.
        Close();
        throw;
    }
    m_preparada = sentencia;
    m_pos = 0;
    m_activa = true;
}

// Opens the query on rows already read elsewhere, without sending anything; the SQL text is only
// traced. `valores` must hold the rows one after another, in the column order of `registro`.
void TVtxQuery::AbroLeido(const QSqlRecord& registro, std::vector<QVariant> valores)
{
    Close();
    m_preparada.clear();
    m_ligados.clear();
    if (log)
        agrego_traza_sql(texto_para_sql(SQL.Text()));
    tomo_registro(registro);
    // Counted before the list is moved away: 6 values in 3 columns are 2 rows. A record without
    // columns gives no rows instead of a division by zero.
    m_filas = m_columnas > 0 ? valores.size() / static_cast<size_t>(m_columnas) : 0;
    m_valores = std::move(valores);
    m_activa = true;
}

// Drops the result but keeps the SQL text, the prepared statement's text and its values, which is
// what lets the query be reopened. Calling it on a closed query is harmless.
void TVtxQuery::Close()
{
    m_q.reset();
    m_valores.clear();
    m_filas = 0;
    m_pos = 0;
    tomo_registro(QSqlRecord());
    m_activa = false;
}

bool TVtxQuery::Eof() const
{
    if (!m_activa)
        return true;
    // m_q is set only for a live cursor; when it is null the rows are in m_valores and m_pos
    // counts them.
    if (m_q)
        return !m_q->isValid();
    return m_pos >= m_filas;
}

void TVtxQuery::Next()
{
    if (!m_activa)
        return;
    if (m_q) {
        if (m_q->isValid())
            m_q->next();
    } else if (m_pos < m_filas) {
        ++m_pos;
    }
}

void TVtxQuery::First()
{
    if (!m_activa)
        return;
    if (m_q) {
        // A forward-only cursor cannot go back, so the statement is run again: the rows may differ
        // from those seen before, and any change made to the SQL text meanwhile takes effect. Rows
        // held in memory are just rewound.
        Close();
        abro();
    } else {
        m_pos = 0;
    }
}

namespace {

// The first of `nombres` that is `buscado` without regard to case, as QSqlRecord::indexOf finds
// it for a name with no table before it; -1 when none is.
int primera_columna(const std::vector<QString>& nombres, const QString& buscado)
{
    // Compared unit by unit, a name of another length is never the same: passed over without
    // comparing it.
    for (size_t i = 0; i < nombres.size(); ++i)
        if (nombres[i].size() == buscado.size() && nombres[i].compare(buscado, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

// The column of the open result that `nombre` names, or -1.
int TVtxQuery::indice_de(const QString& nombre) const
{
    QString buscado = nombre;
    // Where the engine has a limit on column names, the name asked for is cut to it as well: with
    // a limit of 10, a 14-letter name is looked for by its first 10 letters.
    if (const int largo = Dialecto::de(TDriver).largo_nombre_columna(); largo > 0)
        buscado = buscado.left(largo);
    // QSqlRecord compares names without case. A name with a table before it ("tabla.campo") is
    // also looked for as that table's column, which the record alone knows; any other among the
    // names taken out of the record once.
    if (buscado.contains(QLatin1Char('.')) || m_columnas == 0)
        return m_registro.indexOf(buscado);
    // Called only to fill m_nombres; the name returned is not needed.
    nombre_columna(0);
    return primera_columna(m_nombres, buscado);
}

Campo TVtxQuery::FieldByName(const QString& nombre) const
{
    // The result's names first: those of a result read before may give the column at once.
    if (m_columnas > 0 && m_nombres.empty())
        nombre_columna(0);
    // Lookups are remembered by the exact spelling asked for, so "Codigo" and "CODIGO" are two
    // entries for the same column. Misses are remembered too, as -1, until tomo_registro starts a
    // new result.
    auto it = m_indices.constFind(nombre);
    if (it == m_indices.cend())
        it = m_indices.insert(nombre, indice_de(nombre));
    if (*it < 0)
        throw ErrorBase(QStringLiteral("Campo '%1' no encontrado").arg(nombre));
    return Fields(*it);
}

Campo TVtxQuery::Fields(int indice) const
{
    if (indice < 0 || indice >= m_columnas)
        throw ErrorBase(QStringLiteral("Campo número %1 no encontrado").arg(indice));
    const QString& nombre = nombre_columna(indice);
    // On a closed query the range check above has already raised; past the last row the field
    // exists with a null value, so its conversions give "", 0, false or the zero date.
    if (Eof())
        return Campo(nombre, QVariant());
    if (m_q)
        return Campo(nombre, m_q->value(indice));
    return Campo(nombre, m_valores[m_pos * static_cast<size_t>(m_columnas) + static_cast<size_t>(indice)]);
}

int TVtxQuery::FieldCount() const
{
    return m_columnas;
}

// Only an update is held to having a WHERE; text that does not begin with UPDATE and a space
// passes unchecked.
bool TVtxQuery::tieneWhere(const QString& consulta)
{
    // Compared without case and without an upper-case copy of the statement.
    if (!consulta.startsWith(QLatin1String("UPDATE "), Qt::CaseInsensitive))
        return true;
    return consulta.contains(QLatin1String("WHERE "), Qt::CaseInsensitive);
}

QString TVtxQuery::ExecSQL()
{
    const QString sentencia = SQL.Text();
    // Reset first, so a refused or failed statement does not leave the count of an earlier one.
    m_afectadas = 0;
    if (log)
        agrego_traza_sql(sentencia);
    if (!tieneWhere(sentencia)) {
        qCWarning(lcBD).noquote() << "UPDATE sin WHERE rechazado:" << sentencia;
        muestro_error_sistema(QStringLiteral("VtxQuery"), QStringLiteral("Falta el where en la consulta"),
                              nullptr, sentencia);
        return QString();
    }
    ejecuto(sentencia);
    // Reached only if the write succeeded, since ejecuto raises otherwise; a failed write leaves
    // the table's stamp alone.
    if (ValidarUpdate)
        estampo(sentencia);
    return QString();
}

void TVtxQuery::ejecuto(const QString& sentencia)
{
    // A write ends any result this query still has open, so its fields cannot be read afterwards.
    Close();
    try {
        m_afectadas = m_db->ejecuto(sentencia);
    } catch (const ErrorBD& e) {
        qCDebug(lcBD).noquote() << "Falló:" << sentencia << ":" << e.texto();
        throw;
    }
}

namespace {

// The position of the statement's last top-level ORDER BY (outside literals, quoted names and
// parentheses), or -1.
int orden_final(const QString& t)
{
    int nivel = 0;
    int pos = -1;
    QChar comilla;
    static const QRegularExpression orden(QStringLiteral("^ORDER\\s+BY\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (!comilla.isNull()) {
            // A doubled quote needs no case of its own: in 'it''s' the second quote closes the
            // text and the third opens it again at once, with nothing between them taken as SQL.
            if (c == comilla)
                comilla = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            comilla = c;
        } else if (c == QLatin1Char('(')) {
            ++nivel;
        } else if (c == QLatin1Char(')')) {
            --nivel;
        } else if (nivel == 0 && (c == QLatin1Char('o') || c == QLatin1Char('O'))
                   && (i == 0 || !(t[i - 1].isLetterOrNumber() || t[i - 1] == QLatin1Char('_')))) {
            if (orden.match(QStringView(t).mid(i)).hasMatch())
                pos = i;
        }
    }
    return pos;
}

}  // namespace

// Runs on a QSqlQuery of its own, so an open result keeps its place. It executes the statement
// anew, and the count reflects the data at that moment, not the rows already read.
int TVtxQuery::RecordCount()
{
    // Counted as a derived table, so literals, DISTINCT lists and GROUP BY count what the
    // statement returns; only a trailing top-level ORDER BY is left out.
    QString t = SQL.Text();
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t = t.trimmed();
    // A semicolon inside the parentheses of the derived table would be a syntax error; the loop
    // also removes several, even with spaces between them.
    while (t.endsWith(QLatin1Char(';')))
        t = t.chopped(1).trimmed();
    const int o = orden_final(t);
    if (o >= 0)
        t = t.left(o).trimmed();
    const QString cuenta = QStringLiteral("select count(*) from (") + t + QStringLiteral(") as consulta");
    m_db->verifico_conexion();
    QSqlQuery q(m_db->base());
    q.setForwardOnly(true);
    GuardiaSentencia guardia(*m_db);
    if (!q.exec(texto_para_sql(cuenta)))
        throw m_db->error(q, cuenta);
    return q.next() ? q.value(0).toInt() : 0;
}

// The result already includes the surrounding quotes. The two flags are ignored.
QString TVtxQuery::StrQuoted(const QString& s, bool, bool) const
{
    return literal_texto_sql(s, TDriver);
}

namespace {

void rechazo_nulo(const QString& s)
{
    if (s.contains(QChar(0)))
        throw ErrorBase(QStringLiteral("El texto contiene un carácter nulo (código 0), que no puede guardarse"));
}

}  // namespace

// Returns the executed query standing before its first row, so the caller must call next() before
// reading. The trace is written before execution, so a statement that fails appears in it too.
std::unique_ptr<QSqlQuery> abro_lectura(DBConn& db, const QString& sentencia, bool traza)
{
    if (sentencia.contains(QChar(0)))
        throw ErrorBD(QStringLiteral("La sentencia contiene un carácter nulo, que la base de datos no admite"),
                      QString(), QString(), QString());
    if (traza)
        agrego_traza_sql(sentencia);
    db.verifico_conexion();
    auto q = std::make_unique<QSqlQuery>(db.base());
    // Forward only: neither QtSql nor the ODBC driver keeps the rows already read.
    q->setForwardOnly(true);
    GuardiaSentencia guardia(db);
    if (!q->exec(sentencia)) {
        const ErrorBD e = db.error(*q, sentencia);
        qCDebug(lcBD).noquote() << "Falló:" << sentencia << ":" << e.texto();
        throw e;
    }
    return q;
}

QString literal_texto_sql(const QString& s, const QString& dialecto)
{
    rechazo_nulo(s);
    const Dialecto& d = Dialecto::de(dialecto);
    if (s.isEmpty())
        return QLatin1Char('\'') + d.texto_vacio() + QLatin1Char('\'');
    // Quotes are doubled after texto_para_sql, so they are escaped in the final text: l'eau
    // becomes 'l''eau'. Backslashes are doubled only where the dialect treats them as an escape;
    // elsewhere that would store two.
    QString t = texto_para_sql(s);
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    if (d.barra_escapa_en_textos())
        t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QVariant valor_texto_sql(const QString& s)
{
    rechazo_nulo(s);
    // QtSql binds a null QString as NULL, so an empty text is passed as a non-null "". Being
    // bound, it needs no quoting, and the dialect's texto_vacio is not used here.
    return s.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(texto_para_sql(s));
}

// Always six decimals and a point, whatever the locale: 1.5 gives "1.500000". Further digits are
// rounded away.
QString TVtxQuery::FloatToStr(double valor) const
{
    if (valor == 0.0)
        valor = 0.0;   // no "-0.000000"
    return QString::number(valor, 'f', 6).trimmed();
}

QString TVtxQuery::DoubleDef() const
{
    return Dialecto::de(TDriver).tipo_doble();
}

QDate TVtxQuery::strYYYYMMDDtodate(const QString& s)
{
    return doy_fecha_de_texto(s);
}

// True only if the column was added now. False covers an existing column, an unsupported type and
// any other database refusal alike. `largo` counts only for ftString.
bool TVtxQuery::verificar_campo(const QString& campo, const QString& tabla, TipoCampo Tipo_dato,
                                int largo, const QString&)
{
    QString tipo;
    switch (Tipo_dato) {
    case ftString: tipo = QStringLiteral("varchar(%1)").arg(largo); break;
    case ftInteger: tipo = QStringLiteral("integer"); break;
    case ftFloat: tipo = DoubleDef(); break;
    case ftDateTime: tipo = QStringLiteral("date"); break;
    default: return false;
    }
    Close();
    const QString sentencia = QStringLiteral("alter table ") + tabla + QStringLiteral(" add ") + campo
                              + QLatin1Char(' ') + tipo;
    // Run through intento, so a refusal, usual when the column exists, is undone alone and the
    // caller's transaction goes on.
    return intento(*m_db, [&] { m_db->ejecuto(sentencia); });
}

// --- change stamps ---------------------------------------------------------------------------

namespace {

QString ahora_estampa()
{
    // Fixed-width fields from year down to millisecond make 17 digits, so comparing two stamps as
    // text orders them in time. It uses this machine's local clock.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
}

}  // namespace

void TVtxQuery::anoto_escritura(const QString& sentencia, const QVariantList& valores, bool estampa)
{
    if (log)
        agrego_traza_sql(valores.isEmpty() ? sentencia : sentencia_con_valores(sentencia, valores));
    if (ValidarUpdate && estampa)
        estampo(sentencia);
}

// Unlike ExecSQL, it makes no WHERE check, leaves an open result and m_afectadas alone, and traces
// after the write, so a write that raises is neither traced nor stamped. The count stays -1 if the
// call does not set it.
int TVtxQuery::EjecutoPreparada(const QString& sentencia, const QVariantList& valores, bool estampa)
{
    int afectadas = -1;
    ejecuto_preparada(*m_db, sentencia, valores, &afectadas);
    anoto_escritura(sentencia, valores, estampa);
    return afectadas;
}

void TVtxQuery::estampo(const QString& sentencia)
{
    QString t = sentencia;
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\t'), QLatin1Char(' '));
    // With blanks collapsed, the table is found by position: second word in "update clientes set",
    // third in "insert into clientes (a)" or "delete from clientes where". Other statements yield
    // no table and no stamp.
    const QStringList palabras = t.simplified().toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString tabla;
    if (!palabras.isEmpty()) {
        if (palabras[0] == QLatin1String("UPDATE") && palabras.size() > 1)
            tabla = palabras[1];
        else if ((palabras[0] == QLatin1String("DELETE") || palabras[0] == QLatin1String("INSERT"))
                 && palabras.size() > 2)
            tabla = palabras[2];
    }
    // Writes to the stamp table itself are not stamped.
    if (tabla.isEmpty() || tabla == QLatin1String("TABLESUPDATE"))
        return;
    estampo_tabla(tabla, ahora_estampa());
}

void TVtxQuery::estampo_tabla(const QString& tabla, const QString& vigencia)
{
    // Makes sure the row exists: the first time it is inserted, later the unique index refuses the
    // duplicate and intento swallows that. The update then sets the stamp in both cases; its own
    // failure is not swallowed.
    intento(*m_db, [&] {
        m_db->ejecuto(QStringLiteral("insert into TABLESUPDATE (tabla) values (") + StrQuoted(tabla)
                      + QLatin1Char(')'));
    });
    m_db->ejecuto(QStringLiteral("update TABLESUPDATE set vigencia=") + StrQuoted(vigencia)
                  + QStringLiteral(" where tabla=") + StrQuoted(tabla));
}

void TVtxQuery::Seteo_Vigencia(const QString& tabla, const QString& Vigencia)
{
    // Names are stored in upper case, as estampo writes them and Datos_Vigentes looks them up;
    // estampo_tabla does not convert, so its callers must.
    estampo_tabla(tabla.toUpper(), Vigencia);
}

// False means the table was stamped later than LastUpdate, which moves forward at once: the next
// call answers true, so the caller must reload on the first false. LastUpdate is a single value,
// not one per table.
bool TVtxQuery::Datos_Vigentes(const QString& tabla)
{
    if (!ValidarUpdate)
        return true;
    const QString nombre = tabla.toUpper();
    const QString lectura = QStringLiteral("select vigencia from TABLESUPDATE where tabla=") + StrQuoted(nombre);
    QString estampa;
    // A missing table fails the read: inside a transaction under a savepoint, which it keeps usable.
    const bool leida = intento_lectura(*m_db, [&] {
        QSqlQuery q(m_db->base());
        q.setForwardOnly(true);
        if (!q.exec(lectura))
            throw m_db->error(q, lectura);
        if (q.next())
            estampa = q.value(0).toString();
    });
    if (!leida) {
        // Failure is tolerated, for instance when another workstation creates the table first. The
        // unique index is what makes the repeated insert in estampo_tabla fail instead of adding a
        // second row.
        intento(*m_db, [&] {
            m_db->ejecuto(QStringLiteral("create table TABLESUPDATE (tabla varchar(100), vigencia varchar(20))"));
            m_db->ejecuto(QStringLiteral("create unique index TABLESUPDATEpx on TABLESUPDATE (tabla)"));
        });
    }
    // No row yet, or one without a stamp: the table is stamped with the present moment, which
    // normally makes this first check answer false and so forces a load.
    if (estampa.isEmpty()) {
        estampa = ahora_estampa();
        estampo_tabla(nombre, estampa);
    }
    if (estampa > LastUpdate) {
        LastUpdate = estampa;
        return false;
    }
    return true;
}

// --- free functions --------------------------------------------------------------------------

bool amplio_columna(const QString& table, const QString& column, int width, TVtxQuery& query)
{
    // Three answers are possible: no value means the widening cannot be done (false), an empty
    // text means nothing needs doing (true), and any other text is the statement to run.
    const std::optional<QString> ampliacion =
        dialecto(query.Database()).ampliacion_columna(query, table, column, width);
    if (!ampliacion)
        return false;
    if (ampliacion->isEmpty())
        return true;
    const QString& s = *ampliacion;
    // The caller's query is closed and its SQL text replaced by the widening statement, so it must
    // be filled again before its next use.
    query.Close();
    query.SQL.Clear();
    query.SQL.Add(s);
    DBConn& db = query.Database();
    return intento(db, [&] { db.ejecuto(s); });
}

namespace {

// The trace lives here, with the query objects that write it; query objects on other threads may
// write it while the log view reads it.
struct TrazaSql {
    std::mutex candado;
    QStringList lineas;
};

TrazaSql& la_traza()
{
    // Built on first use, which C++ guarantees happens once even when several threads arrive
    // together.
    static TrazaSql traza;
    return traza;
}

}  // namespace

void agrego_traza_sql(const QString& sentencia)
{
    const QString momento = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy - hh:mm:ss"));
    TrazaSql& t = la_traza();
    const std::lock_guard<std::mutex> cerrado(t.candado);
    // Each entry is two lines, time and statement. Trimming to 500 before adding two keeps pairs
    // whole and the list at 502 lines at most, that is 251 statements.
    while (t.lineas.size() > 500)
        t.lineas.removeFirst();
    t.lineas << momento;
    t.lineas << sentencia;
}

// For the trace only: the statement keeps its placeholders and the values follow in order on a
// comment line, such as "-- valores: 5, 'x', NULL".
QString sentencia_con_valores(const QString& sentencia, const QVariantList& valores)
{
    QString r = sentencia;
    r += QStringLiteral("\n-- valores: ");
    for (qsizetype i = 0; i < valores.size(); ++i) {
        if (i > 0)
            r += QStringLiteral(", ");
        const QVariant& v = valores[i];
        if (v.isNull()) {
            r += QStringLiteral("NULL");
        } else if (v.typeId() == QMetaType::QString) {
            QString t = v.toString();
            t.replace(QLatin1Char('\''), QStringLiteral("''"));
            r += QLatin1Char('\'') + t + QLatin1Char('\'');
        } else if (v.typeId() == QMetaType::Double) {
            // Seventeen digits identify a double exactly, so 0.1 shows as 0.10000000000000001,
            // unlike the shorter form of AsString.
            r += QString::number(v.toDouble(), 'g', 17);
        } else if (v.typeId() == QMetaType::QByteArray) {
            // Binary values are shown by size alone, which keeps their content out of the trace.
            r += QStringLiteral("<%1 bytes>").arg(v.toByteArray().size());
        } else {
            r += v.toString();
        }
    }
    return r;
}

QStringList traza_sql()
{
    TrazaSql& t = la_traza();
    const std::lock_guard<std::mutex> cerrado(t.candado);
    // The copy is made while the lock is still held, so the caller can go through it while other
    // threads keep adding lines.
    return t.lineas;
}

void borro_traza_sql()
{
    TrazaSql& t = la_traza();
    const std::lock_guard<std::mutex> cerrado(t.candado);
    t.lineas.clear();
}

}  // namespace dravolt
