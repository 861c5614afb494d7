#pragma once
// A select's rows read forward, each column by position, with its columns found by name as the
// query object's FieldByName finds them: through Qt's driver (Resultado) or, on SQLite, on
// SQLite's own handle from the connection's kept statement (ResultadoSqlite), which makes a value
// only for the columns read. leo_guardada picks the way the connection allows; the loads that
// read many rows (a CRT's, a manifest's) read through it.

#include "base/errores.h"
#include "database/dbobj.h"
#include "database/sentencias_preparadas.h"
#include "database/sql_acotado.h"
#include "database/vtxquery.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <span>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace dravolt {

// A result's column names, and a column found by name as the query object's FieldByName finds it
// (the first one of that name in any case). The header reads some sixty columns by name: the
// names are looked up in a table made at the first call, not walked for each.
class NombresDeColumnas {
public:
    int columna(const QString& nombre) const
    {
        for (int i = 0; i < m_nombres.size(); ++i)
            if (m_nombres[i].compare(nombre, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

protected:
    int indice(const char* nombre) const
    {
        if (m_por_nombre.isEmpty())
            for (int i = m_nombres.size() - 1; i >= 0; --i)   // the first of a name is left in
                m_por_nombre.insert(m_nombres[i].toCaseFolded(), i);
        const auto it = m_por_nombre.constFind(QString::fromLatin1(nombre).toCaseFolded());
        if (it == m_por_nombre.cend())
            throw ErrorBase(QStringLiteral("Campo '%1' no encontrado").arg(QLatin1String(nombre)));
        return *it;
    }

    QStringList m_nombres;

private:
    mutable QHash<QString, int> m_por_nombre;
};

// One result of a message that holds several selects, walked forward, its columns read as
// FilasSql reads them.
class Resultado : public NombresDeColumnas {
public:
    explicit Resultado(QSqlQuery& q) : m_q(q)
    {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            m_nombres << r.fieldName(i);
    }
    bool siguiente() { return m_q.next(); }
    Campo campo(int columna) const { return Campo(m_nombres.value(columna), m_q.value(columna)); }
    QString texto(int columna) const
    {
        const QVariant v = m_q.value(columna);
        return v.typeId() == QMetaType::QString ? v.toString() : campo(columna).AsString();
    }
    int entero(int columna) const
    {
        const QVariant v = m_q.value(columna);
        const int tipo = v.typeId();
        if ((tipo == QMetaType::Int || tipo == QMetaType::LongLong) && !v.isNull())
            return static_cast<int>(v.toLongLong());
        return campo(columna).AsInteger();
    }
    double real(int columna) const
    {
        const QVariant v = m_q.value(columna);
        if (v.typeId() == QMetaType::Double && !v.isNull())
            return v.toDouble();
        return campo(columna).AsFloat();
    }
    // The column of that name in the current row.
    Campo por_nombre(const char* nombre) const { return campo(indice(nombre)); }

private:
    QSqlQuery& m_q;
};

// The same rows read on SQLite's own handle from the connection's kept statement: each value
// is made as Qt's SQLite driver makes it (an integer as a 64-bit integer, a real as a double, a
// blob as bytes, a text as its UTF-16, null as a null text) but only for the columns read, where
// the driver makes every column of every row. Read by the same functions as Resultado.
class ResultadoSqlite : public NombresDeColumnas {
public:
    ResultadoSqlite(sqlite3* s, sqlite3_stmt* st, const QString& sentencia) : m_s(s), m_st(st), m_sentencia(sentencia)
    {
        for (int i = 0, n = sqlite3_column_count(st); i < n; ++i)
            m_nombres << QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_name16(st, i))).remove(u'"');
    }
    bool siguiente()
    {
        if (m_fin)
            return false;
        const int r = sqlite3_step(m_st);
        if (r == SQLITE_ROW)
            return true;
        m_fin = true;
        if (r == SQLITE_DONE)
            return false;
        // The error the driver's own statement gives.
        throw error_sqlite(m_s, m_sentencia);
    }
    Campo campo(int columna) const { return Campo(m_nombres.value(columna), valor(columna)); }
    QString texto(int columna) const
    {
        if (sqlite3_column_type(m_st, columna) == SQLITE_TEXT)
            return cadena(columna);
        return campo(columna).AsString();
    }
    int entero(int columna) const
    {
        if (sqlite3_column_type(m_st, columna) == SQLITE_INTEGER)
            return static_cast<int>(sqlite3_column_int64(m_st, columna));
        return campo(columna).AsInteger();
    }
    double real(int columna) const
    {
        if (sqlite3_column_type(m_st, columna) == SQLITE_FLOAT)
            return sqlite3_column_double(m_st, columna);
        return campo(columna).AsFloat();
    }
    Campo por_nombre(const char* nombre) const { return campo(indice(nombre)); }

private:
    QString cadena(int columna) const
    {
        // A text stored as ASCII bytes (most codes and names) is each byte as one unit, which is
        // what SQLite's own conversion to UTF-16 gives: made straight, without that conversion's
        // copy. Any other text is converted by SQLite, as the driver has it converted.
        const auto* b = sqlite3_column_text(m_st, columna);
        const int n = sqlite3_column_bytes(m_st, columna);
        unsigned char todos = 0;
        for (int i = 0; i < n; ++i)
            todos |= b[i];
        if (b && todos < 0x80)
            return QString::fromLatin1(reinterpret_cast<const char*>(b), n);
        const void* t = sqlite3_column_text16(m_st, columna);
        return QString(static_cast<const QChar*>(t), sqlite3_column_bytes16(m_st, columna) / qsizetype(sizeof(QChar)));
    }
    QVariant valor(int columna) const
    {
        switch (sqlite3_column_type(m_st, columna)) {
        case SQLITE_INTEGER: return QVariant(static_cast<qlonglong>(sqlite3_column_int64(m_st, columna)));
        case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_st, columna));
        case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_st, columna)), sqlite3_column_bytes(m_st, columna));
        default: return cadena(columna);
        }
    }

    sqlite3* m_s;
    sqlite3_stmt* m_st;
    QString m_sentencia;
    bool m_fin = false;
};

// The SQLite statement of the connection's kept statement of `texto`, reset with `valores` (whole
// numbers) bound, for the rows to be read on SQLite's own handle; none when the connection is no
// SQLite one or the statement cannot be had so (the caller then reads through the driver).
inline sqlite3_stmt* sentencia_sqlite(DBConn& db, const QString& texto, const QVariantList& valores,
                               std::shared_ptr<QSqlQuery>& guardada)
{
    sqlite3_stmt* st = sentencia_sqlite_guardada(db, texto, static_cast<int>(valores.size()), guardada);
    if (!st)
        return nullptr;
    for (int i = 0; i < valores.size(); ++i) {
        const QVariant& v = valores[i];
        if ((v.typeId() != QMetaType::Int && v.typeId() != QMetaType::LongLong) || v.isNull()
            || sqlite3_bind_int64(st, i + 1, v.toLongLong()) != SQLITE_OK) {
            sqlite3_clear_bindings(st);
            return nullptr;
        }
    }
    return st;
}

// The positions in the reader's rows of the columns `nombres`, in their order, each found as
// the query object's FieldByName finds it; a missing one raises as FieldByName does.
template <typename R>
std::vector<int> columnas_de(const R& filas, std::span<const char* const> nombres)
{
    std::vector<int> r;
    r.reserve(nombres.size());
    for (const char* nombre : nombres) {
        const int i = filas.columna(QLatin1String(nombre));
        if (i < 0)
            throw ErrorBase(QStringLiteral("Campo '%1' no encontrado").arg(QLatin1String(nombre)));
        r.push_back(i);
    }
    return r;
}
template <typename R>
std::vector<int> columnas_de(const R& filas, std::initializer_list<const char*> nombres)
{
    return columnas_de(filas, std::span<const char* const>(nombres.begin(), nombres.size()));
}

// "select" and the columns `nombres`: a read by kind asks for the columns it reads and no other
// (a driver hands over every column a row has, asked or not).
inline QString seleccion(std::span<const char* const> nombres)
{
    QString r = QStringLiteral("select ");
    for (std::size_t i = 0; i < nombres.size(); ++i) {
        if (i > 0)
            r += QLatin1String(", ");
        r += QLatin1String(nombres[i]);
    }
    return r;
}

// Every row of the reader, handed to `fila` with the reader and the positions of the columns
// `nombres` (found once, at the first row): the one loop of the loads that read rows by kind.
template <typename R, typename F>
void cada_fila(R& filas, std::span<const char* const> nombres, F&& fila)
{
    std::vector<int> c;
    while (filas.siguiente()) {
        if (c.empty())
            c = columnas_de(filas, nombres);
        fila(std::as_const(filas), std::as_const(c));
    }
}

// The rows of the read `texto` with `valores` (whole numbers) bound, kept prepared on the
// connection, handed to `lector` as a ResultadoSqlite on SQLite when the connection gives its
// handle, else as a Resultado of the driver's query; `lector` takes either (a generic lambda).
// The statement is left reset with no values bound. Raises ErrorBD naming `texto`.
template <typename F>
void leo_guardada(DBConn& db, const QString& texto, const QVariantList& valores, bool traza, F&& lector)
{
    if (traza)
        agrego_traza_sql(texto);
    std::shared_ptr<QSqlQuery> guardada;
    if (sqlite3_stmt* st = sentencia_sqlite(db, texto, valores, guardada)) {
        const ReinicioSqlite termino{st};
        ResultadoSqlite filas(manejador_sqlite(db), st, texto);
        lector(filas);
        return;
    }
    leo_preparada(db, texto, valores, [&](QSqlQuery& q) {
        Resultado filas(q);
        lector(filas);
    });
}

// The first column of the first row `texto` reads with `clave` bound, through leo_guardada; an
// empty text when there is no row.
inline QString texto_guardado(DBConn& db, const QString& texto, int clave, bool traza)
{
    QString r;
    leo_guardada(db, texto, {clave}, traza, [&](auto& filas) {
        if (filas.siguiente())
            r = filas.texto(0);
    });
    return r;
}

}  // namespace dravolt
