#pragma once
// The raw way a floor reads and writes a document's rows, with none of the program's objects:
// on SQLite, statements prepared once on SQLite's own handle (the one the QtSql driver holds,
// reached through QSqlDriver::handle()) and stepped with each row's values bound, the cheapest
// way the engine offers; on PostgreSQL, statements prepared once through QtSql and writes in
// multi-row INSERTs of up to 100 rows, one round trip each. The values travel as the engine
// gives them (integers, doubles, the bytes of a text), never converted on the way.

#include "platform/errores.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace dravolt::bench {

// One column's value as the engine returned it.
struct Valor {
    enum Tipo { Nulo, Entero, Real, Texto, Bloque } tipo = Nulo;
    qint64 i = 0;
    double d = 0;
    QByteArray t;   // a text's UTF-8 bytes, or a blob

    static Valor entero(qint64 v)
    {
        Valor x;
        x.tipo = Entero;
        x.i = v;
        return x;
    }
    static Valor texto(QByteArray v)
    {
        Valor x;
        x.tipo = Texto;
        x.t = std::move(v);
        return x;
    }
    double numero() const
    {
        switch (tipo) {
        case Entero: return static_cast<double>(i);
        case Real: return d;
        case Texto: return t.toDouble();
        default: return 0;
        }
    }
};
using Fila = std::vector<Valor>;
using Filas = std::vector<Fila>;

class Crudo {
public:
    explicit Crudo(const QSqlDatabase& base) : m_base(base)
    {
        const QVariant h = base.driver()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
            m_s = *static_cast<sqlite3* const*>(h.constData());
    }
    ~Crudo()
    {
        // Finalized before the program closes its connection.
        for (auto& [texto, st] : m_sentencias)
            sqlite3_finalize(st);
    }
    Crudo(const Crudo&) = delete;
    Crudo& operator=(const Crudo&) = delete;

    bool sqlite() const { return m_s != nullptr; }

    // The rows of a select, its parameters bound.
    Filas leo(const QString& sql, const Fila& parametros = {})
    {
        Filas r;
        if (m_s) {
            sqlite3_stmt* st = preparo(sql);
            enlazo(st, parametros);
            const int columnas = sqlite3_column_count(st);
            int paso;
            while ((paso = sqlite3_step(st)) == SQLITE_ROW) {
                Fila f(static_cast<size_t>(columnas));
                for (int c = 0; c < columnas; ++c)
                    f[static_cast<size_t>(c)] = columna(st, c);
                r.push_back(std::move(f));
            }
            termino(st, paso, sql);
            return r;
        }
        QSqlQuery& q = consulta(sql);
        for (size_t i = 0; i < parametros.size(); ++i)
            q.bindValue(static_cast<int>(i), variante(parametros[i]));
        if (!q.exec())
            throw ErrorBase(sql + QStringLiteral(": ") + q.lastError().text());
        r = filas_de(q);
        q.finish();
        return r;
    }

    // The rows of the query's current result.
    static Filas filas_de(QSqlQuery& q)
    {
        Filas r;
        const int columnas = q.record().count();
        while (q.next()) {
            Fila f(static_cast<size_t>(columnas));
            for (int c = 0; c < columnas; ++c)
                f[static_cast<size_t>(c)] = valor(q.value(c));
            r.push_back(std::move(f));
        }
        return r;
    }

    // The rows of a select sent in one message after the statements `previas` (locks) on
    // PostgreSQL, its parameters bound; on SQLite, which has no such locks, the select alone.
    Filas leo_tras(const QStringList& previas, const QString& sql, const Fila& parametros = {})
    {
        if (m_s || previas.isEmpty())
            return leo(sql, parametros);
        const QString texto = previas.join(QStringLiteral("; ")) + QStringLiteral("; ") + sql;
        QSqlQuery& q = consulta(texto);
        for (size_t i = 0; i < parametros.size(); ++i)
            q.bindValue(static_cast<int>(i), variante(parametros[i]));
        if (!q.exec())
            throw ErrorBase(texto + QStringLiteral(": ") + q.lastError().text());
        Filas r;
        do {
            if (!q.isSelect())
                continue;
            r = filas_de(q);
        } while (q.nextResult());
        if (q.lastError().isValid())
            throw ErrorBase(texto + QStringLiteral(": ") + q.lastError().text());
        q.finish();
        return r;
    }

    // A statement that returns no rows.
    void ejecuto(const QString& sql, const Fila& parametros = {})
    {
        if (m_s) {
            sqlite3_stmt* st = preparo(sql);
            enlazo(st, parametros);
            int paso;
            while ((paso = sqlite3_step(st)) == SQLITE_ROW) {
            }
            termino(st, paso, sql);
            return;
        }
        if (parametros.empty()) {
            QSqlQuery q(m_base);
            if (!q.exec(sql))
                throw ErrorBase(sql + QStringLiteral(": ") + q.lastError().text());
            return;
        }
        QSqlQuery& q = consulta(sql);
        for (size_t i = 0; i < parametros.size(); ++i)
            q.bindValue(static_cast<int>(i), variante(parametros[i]));
        if (!q.exec())
            throw ErrorBase(sql + QStringLiteral(": ") + q.lastError().text());
    }

    // `filas` into `tabla`: on SQLite one single-row INSERT prepared once and stepped per row; on
    // PostgreSQL multi-row INSERTs of up to 100 rows.
    void inserto(const QString& tabla, const QStringList& columnas, const Filas& filas)
    {
        if (filas.empty())
            return;
        const QString fila = QLatin1Char('(') + QStringList(columnas.size(), QStringLiteral("?")).join(QLatin1Char(','))
                             + QLatin1Char(')');
        const QString cabeza = QStringLiteral("insert into ") + tabla + QStringLiteral(" (")
                               + columnas.join(QLatin1Char(',')) + QStringLiteral(") values ");
        if (m_s) {
            const QString sql = cabeza + fila;
            sqlite3_stmt* st = preparo(sql);
            for (const Fila& f : filas) {
                enlazo(st, f);
                termino(st, sqlite3_step(st), sql);
            }
            return;
        }
        constexpr size_t kLote = 100;
        for (size_t desde = 0; desde < filas.size(); desde += kLote) {
            const size_t cuantas = std::min(kLote, filas.size() - desde);
            QSqlQuery& q = consulta(cabeza + QStringList(static_cast<qsizetype>(cuantas), fila).join(QLatin1Char(',')));
            int p = 0;
            for (size_t j = 0; j < cuantas; ++j)
                for (const Valor& v : filas[desde + j])
                    q.bindValue(p++, variante(v));
            if (!q.exec())
                throw ErrorBase(tabla + QStringLiteral(": ") + q.lastError().text());
        }
    }

    // A read transaction (one snapshot for every select), a write transaction (holding the
    // engine's write lock from its start on SQLite), and their end.
    void empiezo_lectura()
    {
        ejecuto(m_s ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    }
    void empiezo_escritura() { ejecuto(m_s ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")); }
    void confirmo() { ejecuto(QStringLiteral("COMMIT")); }
    void deshago()
    {
        if (m_s)
            sqlite3_exec(m_s, "ROLLBACK", nullptr, nullptr, nullptr);
        else
            QSqlQuery(m_base).exec(QStringLiteral("ROLLBACK"));
    }

    // The number of rows of `tabla` whose `columna` is `clave`.
    qint64 cuento(const QString& tabla, const QString& columna, qint64 clave)
    {
        const Filas r = leo(QStringLiteral("select count(*) from ") + tabla + QStringLiteral(" where ") + columna
                                + QStringLiteral(" = ?"),
                            {Valor::entero(clave)});
        return r.empty() ? 0 : static_cast<qint64>(r[0][0].numero());
    }

private:
    sqlite3_stmt* preparo(const QString& sql)
    {
        auto it = m_sentencias.find(sql);
        if (it != m_sentencias.end())
            return it->second;
        const QByteArray texto = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_s, texto.constData(), static_cast<int>(texto.size()), &st, nullptr) != SQLITE_OK)
            throw ErrorBase(sql + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_s)));
        m_sentencias.emplace(sql, st);
        return st;
    }
    void enlazo(sqlite3_stmt* st, const Fila& valores)
    {
        for (size_t i = 0; i < valores.size(); ++i) {
            const Valor& v = valores[i];
            const int n = static_cast<int>(i) + 1;
            int r = SQLITE_OK;
            switch (v.tipo) {
            case Valor::Nulo: r = sqlite3_bind_null(st, n); break;
            case Valor::Entero: r = sqlite3_bind_int64(st, n, v.i); break;
            case Valor::Real: r = sqlite3_bind_double(st, n, v.d); break;
            case Valor::Texto: r = sqlite3_bind_text(st, n, v.t.constData(), static_cast<int>(v.t.size()), SQLITE_STATIC); break;
            case Valor::Bloque: r = sqlite3_bind_blob(st, n, v.t.constData(), static_cast<int>(v.t.size()), SQLITE_STATIC); break;
            }
            if (r != SQLITE_OK)
                throw ErrorBase(QString::fromUtf8(sqlite3_errmsg(m_s)));
        }
    }
    void termino(sqlite3_stmt* st, int paso, const QString& sql)
    {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (paso != SQLITE_DONE)
            throw ErrorBase(sql + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_s)));
    }
    static Valor columna(sqlite3_stmt* st, int c)
    {
        Valor v;
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: v.tipo = Valor::Entero; v.i = sqlite3_column_int64(st, c); break;
        case SQLITE_FLOAT: v.tipo = Valor::Real; v.d = sqlite3_column_double(st, c); break;
        case SQLITE_TEXT:
            v.tipo = Valor::Texto;
            v.t = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
            break;
        case SQLITE_BLOB:
            v.tipo = Valor::Bloque;
            v.t = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
            break;
        default: break;
        }
        return v;
    }
    QSqlQuery& consulta(const QString& sql)
    {
        auto it = m_consultas.find(sql);
        if (it == m_consultas.end()) {
            auto q = std::make_unique<QSqlQuery>(m_base);
            q->setForwardOnly(true);
            if (!q->prepare(sql))
                throw ErrorBase(sql + QStringLiteral(": ") + q->lastError().text());
            it = m_consultas.emplace(sql, std::move(q)).first;
        }
        return *it->second;
    }
    static QVariant variante(const Valor& v)
    {
        switch (v.tipo) {
        case Valor::Entero: return QVariant(v.i);
        case Valor::Real: return QVariant(v.d);
        case Valor::Texto: return QVariant(QString::fromUtf8(v.t));
        case Valor::Bloque: return QVariant(v.t);
        default: return QVariant();
        }
    }
    static Valor valor(const QVariant& q)
    {
        Valor v;
        if (q.isNull())
            return v;
        switch (q.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool: v.tipo = Valor::Entero; v.i = q.toLongLong(); break;
        case QMetaType::Double: v.tipo = Valor::Real; v.d = q.toDouble(); break;
        case QMetaType::QByteArray: v.tipo = Valor::Bloque; v.t = q.toByteArray(); break;
        default: v.tipo = Valor::Texto; v.t = q.toString().toUtf8(); break;
        }
        return v;
    }

    QSqlDatabase m_base;
    sqlite3* m_s = nullptr;
    std::map<QString, sqlite3_stmt*> m_sentencias;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_consultas;
};

}  // namespace dravolt::bench
