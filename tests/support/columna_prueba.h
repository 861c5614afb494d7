#pragma once
// Stored rows as text, in the order they come: what tests compare stored rows with.

#include "database/dbobj.h"
#include "database/vtxquery.h"

#include <QString>
#include <QStringList>

namespace dravolt::pruebas {

// The first column of every row.
inline QStringList columna_sql(DBConn& c, const QString& consulta)
{
    TVtxQuery q(c);
    q.SQL.Add(consulta);
    q.Open();
    QStringList r;
    for (; !q.Eof(); q.Next())
        r << q.Fields(0).AsString();
    return r;
}

// Every row of a query, its columns as text joined by "|".
inline QStringList filas_sql(DBConn& c, const QString& consulta)
{
    TVtxQuery q(c);
    q.SQL.Add(consulta);
    QStringList r;
    for (q.Open(); !q.Eof(); q.Next()) {
        QStringList fila;
        for (int i = 0; i < q.FieldCount(); ++i)
            fila << q.Fields(i).AsString();
        r << fila.join(QLatin1Char('|'));
    }
    return r;
}

}  // namespace dravolt::pruebas
