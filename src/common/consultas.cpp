/*
 * Wraps the usual steps on a query object: loading its SQL, running it, reading one value and
 * testing for a row. Overloads that take lines load them first; the others use the SQL already in
 * the query. Reading one value or testing for a row closes the query again, while abro_sql leaves
 * it open.
 */
#include "common/consultas.h"

#include "common/bitacora.h"
#include "common/errores.h"

namespace dravolt {

void lineas_sql(TVtxQuery& q, const QStringList& lineas)
{
    q.Close();
    q.SQL.Clear();
    for (const QString& l : lineas)
        q.SQL.Add(l);
}

void ejecuto_sql(TVtxQuery& q, const QStringList& lineas)
{
    lineas_sql(q, lineas);
    q.ExecSQL();
}

void abro_sql(TVtxQuery& q, const QStringList& lineas)
{
    lineas_sql(q, lineas);
    q.Open();
}

Campo primer_campo(TVtxQuery& q)
{
    q.Open();
    // Kept in a local because the query is closed before returning; without rows, a default Campo
    // is returned.
    const Campo c = q.Eof() ? Campo() : q.Fields(0);
    q.Close();
    return c;
}

Campo primer_campo(TVtxQuery& q, const QStringList& lineas)
{
    lineas_sql(q, lineas);
    return primer_campo(q);
}

bool hay_fila(TVtxQuery& q)
{
    q.Open();
    const bool r = !q.Eof();
    q.Close();
    return r;
}

bool hay_fila(TVtxQuery& q, const QStringList& lineas)
{
    lineas_sql(q, lineas);
    return hay_fila(q);
}

void ejecuto_o_falla(TVtxQuery& q, const QString& mensaje)
{
    try {
        q.ExecSQL();
    } catch (const ErrorBase& e) {
        // The database's own text goes to the log, and the caller receives only the given message.
        qCWarning(lcBD).noquote() << mensaje << ":" << e.texto();
        throw ErrorBase(mensaje);
    }
}

}  // namespace dravolt
