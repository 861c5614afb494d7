#pragma once
// The first column of every row of a query, as text, in the order the rows come: what tests
// compare stored rows with.

#include "common/dbobj.h"
#include "common/vtxquery.h"

#include <QString>
#include <QStringList>

namespace dravolt::pruebas {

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

}  // namespace dravolt::pruebas
