#pragma once
// Rows written on SQLite one statement per row, through the connection's kept prepared statements.

#include "database/vtxquery.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;

namespace dravolt {

// The rows of one table written on SQLite one by one through one of the connection's kept
// prepared statements (ejecuto_preparada), each row's values bound the way inserto_filas's
// literals store them: texts as StrQuoted leaves them, fractions as FloatToStr's decimal text,
// which the numeric columns turn into the same values, whole numbers as their doubles
// (numero_ligado). SQLite runs inside the program, so a statement per row costs no round trip,
// while parsing long multi-row literals costs more than writing the rows.
class FilasEnlazadas {
public:
    // Whether the query's rows go this way: on SQLite, with or without the SQL trace and change
    // stamps (each row is recorded through the query's anoto_escritura).
    static bool se_usan(const TVtxQuery& q);
    // `cabeza` as inserto_filas takes it ("insert into T (a,b) values"), with its column count.
    // Closes the query.
    FilasEnlazadas(TVtxQuery& q, const QString& cabeza, int columnas);
    ~FilasEnlazadas();
    FilasEnlazadas(const FilasEnlazadas&) = delete;
    FilasEnlazadas& operator=(const FilasEnlazadas&) = delete;
    // One row; raises ErrorBD as ejecuto_preparada does. The row goes to the SQL trace with its
    // values, and the table is stamped after its first row, when the query asks for them.
    void inserto(const QVariantList& valores) const;
    // A text as its literal stores it (an empty text, null or not, as ''). No literal holds a
    // NUL: such a text raises ErrorBase with no text, so that the caller writes its rows the
    // other way, which fails with that way's message.
    static QVariant texto(const QString& t);
    QVariant numero(double v) const { return numero_ligado(m_q, v); }
    // FloatToStr's text of v (six decimals after a point, never "-0"), written straight when v
    // is the double nearest to a number of six decimals smaller than 2^31, which is then its
    // rounding; any other value through FloatToStr.
    static QString decimal(const TVtxQuery& q, double v);
    // The number that text stores: v itself when it is the double nearest to a number of six
    // decimals smaller than 2^31; any other value as FloatToStr's text reads back.
    static double guardado(const TVtxQuery& q, double v);
    // A number bound on q's connection as its literal stores it. A double nearest to a number of
    // six decimals below 2^31 is what its literal reads back as (decimal writes that number), but
    // for negative zero, stored as zero: bound as that double, except a fraction where the engine
    // takes decimals bound as text (SQLite), which goes as decimal's text for the column to make
    // the same number its literal makes. Any other value is the number decimal's text is (on
    // SQLite that text). A text that is no finite number raises ErrorBase with no text (the
    // literal way tells what it stores).
    static QVariant numero_ligado(const TVtxQuery& q, double v);
    // The same, for rows of many numbers: `como_texto` is what the connection's dialect says of
    // decimals bound as text (decimales_ligados_como_texto), asked once for all of them.
    static QVariant numero_ligado(const TVtxQuery& q, double v, bool como_texto);

private:
    TVtxQuery& m_q;
    QString m_sentencia;
    mutable bool m_estampada = false;   // the table's change stamp written (after the first row)
    // The connection's kept statement of the rows (the one ejecuto_preparada runs), its SQLite
    // statement, run here on SQLite's own handle, and the handle it belongs to; none when the
    // driver gives no handle (the rows then go through ejecuto_preparada).
    std::shared_ptr<QSqlQuery> m_guardada;
    sqlite3_stmt* m_directa = nullptr;
    sqlite3* m_sqlite = nullptr;
    // The k of v when v is the double nearest to k millionths, below 2^31.
    static std::optional<long long> millonesimas_exactas(double v);
    // The row written, without recording it.
    void escribo(const QVariantList& valores) const;
    // Binds the text `t` to the parameter at position i (from 0) of m_directa.
    int enlazo_texto(int i, const QString& t) const;
    mutable std::vector<QByteArray> m_utf8;   // each text column's value as UTF-8, until the row is written
};

}  // namespace dravolt
