#pragma once
// Short forms of the commonest uses of a query object: give it a statement's lines, run them,
// open them, read the one value of the first row, or ask whether any row comes back. Values go
// into the lines as everywhere else: through StrQuoted/FloatToStr, or as numbers.

#include "database/dialecto.h"
#include "database/vtxquery.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

namespace dravolt {

// Closes the query and makes `lineas` its statement.
void lineas_sql(TVtxQuery& q, const QStringList& lineas);
// The statement `lineas` run with ExecSQL.
void ejecuto_sql(TVtxQuery& q, const QStringList& lineas);
// The statement `lineas` opened, standing on its first row.
void abro_sql(TVtxQuery& q, const QStringList& lineas);

// Opens the statement the query holds and gives the first column of its first row; when no row
// comes back, an empty Campo (it reads as 0 or an empty text). The query is left closed.
Campo primer_campo(TVtxQuery& q);
Campo primer_campo(TVtxQuery& q, const QStringList& lineas);

// Whether the statement returns at least one row. The query is left closed.
bool hay_fila(TVtxQuery& q);
bool hay_fila(TVtxQuery& q, const QStringList& lineas);

// primer_campo and hay_fila of `lineas` with `valores` bound by position to its '?' marks,
// opened through AbroPreparada: a look-up run again and again is parsed once per connection.
Campo primer_campo(TVtxQuery& q, const QStringList& lineas, const QVariantList& valores);
bool hay_fila(TVtxQuery& q, const QStringList& lineas, const QVariantList& valores);

// A text as a bound value that stores what StrQuoted's literal stores: a NUL raises as
// StrQuoted raises, lone surrogates are mended, and an empty text is '' (never NULL).
QVariant texto_ligado(const TVtxQuery& q, const QString& texto);

// Inserts rows into one table with multi-row INSERT statements: `cabeza` is the statement up to
// VALUES ("insert into T (a,b) values"), each of `filas` one row's parenthesised list of values
// written as literals ("(1,'x')"). At most `por_lote` rows go in one statement; nothing runs
// when there are no rows. Errors raise as ExecSQL raises them.
void inserto_filas(TVtxQuery& q, const QString& cabeza, const QStringList& filas, int por_lote = 100);
// The same multi-row INSERTs of up to 100 rows with the values bound (texts as texto_ligado
// gives them, to store what the literals would), each statement prepared once per connection
// (ejecuto_preparada): a server neither reads nor plans a batch's literals again on every save.
// `filas` hold `columnas` values each; each statement goes to the SQL trace and stamps its table
// as the query's writes do. Errors raise as ejecuto_preparada raises them.
void inserto_lotes_enlazados(TVtxQuery& q, const QString& cabeza, int columnas, const std::vector<QVariantList>& filas);
// The statements inserto_lotes_enlazados runs for `filas`, with their values, added to `sentencias`
// (for a caller that sends them together with others).
void agrego_lotes_enlazados(std::vector<SentenciaConValores>& sentencias, const QString& cabeza, int columnas,
                            const std::vector<QVariantList>& filas);

// A search condition "column contains text" that behaves the same on every engine: case and
// the accents of Latin letters are folded on both sides (pliego_texto_busqueda), and every
// character of the text, `%`, `_` and `\` included, matches only itself.
QString condicion_contiene(const TVtxQuery& q, const QString& columna, const QString& texto);
// The condition "the column holds the same text": blanks at both ends and the case (accents
// folded as in searches) do not count. For the duplicate checks of the master data.
QString condicion_igual_plegada(const TVtxQuery& q, const QString& columna, const QString& texto);

// Inside a catch block: rethrows the exception being handled when it is the database's own
// state (a lost connection, a database another workstation holds), which the user must hear
// instead of the step's message.
void relanzo_si_es_de_la_base(const ErrorBase& e);

// A step's message with the reason the user must read when the database refused it for lack of
// space ("<mensaje>: No hay espacio en el servidor de base de datos..."); otherwise the message.
QString con_motivo(const QString& mensaje, const ErrorBase& e);

// Runs the statement the query holds; any failure becomes ErrorBase(mensaje), its cause written
// to the log (a lost connection or a busy database travel as they are; a lack of space is added
// to the message).
void ejecuto_o_falla(TVtxQuery& q, const QString& mensaje);

}  // namespace dravolt
