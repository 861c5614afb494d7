#pragma once
// A select walked once, forward only, each column read straight from the driver: for the lists
// that show thousands of rows, where building a record of every row (what a query object opened
// on SQLite keeps) costs more than the rows themselves. The statement runs as the query object
// would run it (its connection, trace, statement time-out and error messages); the query object
// is left closed holding the statement. The values read as the query object's fields read.

#include "database/vtxquery.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <memory>

namespace dravolt {

class FilasSql {
public:
    // Runs the select; raises ErrorBD as opening the query object would.
    FilasSql(TVtxQuery& q, const QStringList& lineas);
    FilasSql(const FilasSql&) = delete;
    FilasSql& operator=(const FilasSql&) = delete;

    // The result's column names, in order.
    const QStringList& nombres() const { return m_nombres; }

    // Moves to the next row (the first one at the first call); false after the last.
    bool siguiente() { return m_q->next(); }

    // A column of the current row by position, as Campo reads it (NULL: 0 or an empty text).
    Campo campo(int columna) const { return Campo(m_nombres.value(columna), m_q->value(columna)); }
    // The usual kinds read without building a Campo; any other as Campo reads it.
    QString texto(int columna) const
    {
        const QVariant v = m_q->value(columna);
        return v.typeId() == QMetaType::QString ? v.toString() : Campo(m_nombres.value(columna), v).AsString();
    }
    int entero(int columna) const
    {
        const QVariant v = m_q->value(columna);
        const int tipo = v.typeId();
        if ((tipo == QMetaType::Int || tipo == QMetaType::LongLong) && !v.isNull())
            return static_cast<int>(v.toLongLong());
        return Campo(m_nombres.value(columna), v).AsInteger();
    }
    double real(int columna) const
    {
        const QVariant v = m_q->value(columna);
        if (v.typeId() == QMetaType::Double && !v.isNull())
            return v.toDouble();
        return Campo(m_nombres.value(columna), v).AsFloat();
    }

    // The position of the column the query object's FieldByName reads by that name (the first
    // one of that name in any case); -1 when there is none.
    int columna(const QString& nombre) const;

private:
    std::unique_ptr<QSqlQuery> m_q;
    QStringList m_nombres;
    int m_largo_nombres = 0;   // the most characters of a name the engine keeps (0: all)
};

}  // namespace dravolt
