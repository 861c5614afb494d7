#pragma once
// The shape every master-data object shares (drivers, owners, trucks, trailers, customers,
// companies, representatives): one current record, the object's own query object on its
// connection, probes that tell whether a table or a column exists, texts checked against the
// width of their column before any SQL runs, and the save of a record whose new key is
// allocated inside the same transaction as the row's other columns, so that a save that fails
// never leaves an empty key row behind.

#include "base/lista_items.h"
#include "database/dbobj.h"
#include "database/guardado_confirmado.h"
#include "database/vtxquery.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace dravolt {

class maestro {
public:
    maestro(const maestro&) = delete;
    maestro& operator=(const maestro&) = delete;

    // The connection the object works on (its transactions are opened there).
    DBConn& base() const { return *m_db; }

    // Raises ErrorBase naming the column (never the value) when the text is longer than it holds.
    static void verifico_ancho(const QString& valor, int ancho, const char* columna);

protected:
    explicit maestro(DBConn& db);
    ~maestro() = default;

    // True when "select <columna> from <tabla> where 1=0" runs: the table (and the column)
    // exist. Any failure counts as missing and is undone on its own, so a probe can run inside
    // a caller's transaction.
    bool sondeo(const QString& tabla, const QString& columna);

    // Makes sure of the object's tables: each table, column and index of `sentencias` that the
    // database lacks is made, all in one transaction (esquema::aseguro_tablas). True when the
    // first table was missing, so it was created now.
    bool aseguro_tablas(const QStringList& sentencias);

    // Runs one statement given as its lines (or as one text) through `cons`; raises ErrorBD.
    void ejecuto(const QStringList& lineas);
    void ejecuto(const QString& sentencia);
    // Runs the statements in order as one transaction (a new table and its indexes).
    void ejecuto_juntas(const QStringList& sentencias);

    // The first column of the first row of a query: 0, an empty text or false when there is
    // no row. The query is closed afterwards.
    int primer_entero(const QStringList& lineas);
    QString primer_texto(const QStringList& lineas);
    // primer_texto for the read `sentencia` whose one "?" takes the key `clave`, kept prepared on the
    // connection (a name looked up again and again is planned once) and traced as `cons` traces.
    QString texto_por_clave(const QString& sentencia, int clave);
    bool hay_filas(const QStringList& lineas);

    // Opens a query through `cons`. With a row, true and `cons` left open on it for the caller
    // to read and close; without one, false and the query closed.
    bool abro_fila(const QStringList& lineas);
    // The row of `tabla` whose codigo is `clave` ("select * from <tabla> where codigo=<clave>").
    bool abro_fila(const QString& tabla, int clave);
    // The first column of the first row as a code: false (and `codigo` untouched) when there is
    // no row. The query is closed afterwards.
    bool primer_codigo(const QStringList& lineas, int& codigo);

    // A text for SQL, quoted, after checking it fits its column: a longer text raises ErrorBase
    // naming the column (never the value, which may be a password) before anything runs.
    QString texto(const QString& valor, int ancho, const char* columna) const;
    // A quoted text for a comparison (no width to respect).
    QString comillas(const QString& valor) const { return cons.StrQuoted(valor); }
    static QString numero(int valor) { return QString::number(valor); }
    QString real(double valor) const { return cons.FloatToStr(valor); }
    // A date as its quoted yyyyMMdd text; no date (invalid or the zero date) is "18991230".
    QString fecha(const QDate& valor) const;

    // The condition "the column contains the text" of a search list: the text is matched
    // literally (its "%" and "_" are no wildcards) and without regard to case, on every engine.
    QString contiene(const QString& columna, const QString& texto) const;

    // One column of a saved record and its value, bound (never written into the statement).
    struct Columna {
        QString nombre;
        QVariant valor;
    };
    using Columnas = QList<Columna>;

    // Saves a record keyed by `codigo` in `tabla` with the columns `columnas` gives: when
    // `codigo` is 0 a new key is allocated and the row written with it, otherwise the row is
    // updated (TVtxQuery::GuardoRegistro), in one transaction. `columnas` runs before any SQL, so
    // a text too long for its column refuses the save first. On any failure `codigo` gets back
    // its value, nothing stays written and the error passes to the caller.
    // `despues`, when given, runs for the key inside the same transaction, after the row.
    void guardo(int& codigo, const QString& tabla, const std::function<Columnas()>& columnas,
                const std::function<void(int clave)>& despues = {});

    // Runs `escribo`, the writing of the current record keyed by `codigo` (a new key given to
    // `codigo` there), through the one save protocol (guardo_sellado) with the object's pending
    // outcome: a new record whose save's outcome stayed unknown is asked of the server before it
    // is saved again, and never stored twice. On any failure `codigo` gets back its value.
    void guardo_registro(int& codigo, const std::function<void()>& escribo);

    // The current record is another one from now on (emptied for a new record): a pending
    // outcome of the last one's save is not this one's.
    void olvido_guardado_incierto() { m_incierto = {}; }

    // The row of `codigo` in `tabla` written with `columnas` (a new key when `codigo` is 0) inside
    // the caller's transaction, as guardo writes it; returns the key.
    int escribo_registro(const QString& tabla, int codigo, const Columnas& columnas);

    // The values of Columnas: a text checked against its column's width (refused with a NUL; an
    // empty text is stored empty, never NULL), and a date as its yyyyMMdd text like fecha().
    static QVariant valor_texto(const QString& valor, int ancho, const char* columna);
    static QVariant valor_fecha(const QDate& valor);

    // Writes one text column of the row `clave` through a bound value, so that the value never
    // appears in a statement's text, in a log or in an error: the customs passwords. Checks the
    // width first, like texto().
    void escribo_oculto(const QString& tabla, const QString& columna, const QString& valor, int ancho,
                        int clave);

    mutable TVtxQuery cons;

private:
    // Closes `cons` and opens it on the statement given as its lines.
    void abro(const QStringList& lineas);

    DBConn* m_db;
    GuardadoIncierto m_incierto;   // the current record's save whose outcome stayed unknown
};

// Adds an item with its code to a combo, leaving out an empty text (as coded combos do).
void agrego_item_combo(ListaItems& combo, const QString& texto, int codigo);

// Remembers the answers of one look-up while a list is filled, so that a code repeated on many
// rows is asked for once.
class CacheNombres {
public:
    explicit CacheNombres(std::function<QString(int)> consulta) : m_consulta(std::move(consulta)) {}
    QString operator()(int codigo);

private:
    std::function<QString(int)> m_consulta;
    QHash<int, QString> m_valores;
};

}  // namespace dravolt
