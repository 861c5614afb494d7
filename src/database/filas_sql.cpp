/*
 * Runs the select and keeps its column names before the first call to siguiente, so that columna
 * can turn a name into the position campo, texto, entero and real take.
 */
#include "database/filas_sql.h"

#include "database/consultas.h"
#include "database/dialecto.h"

#include <QSqlRecord>

namespace dravolt {

FilasSql::FilasSql(TVtxQuery& q, const QStringList& lineas)
{
    // The statement is made the query's own, as opening the query makes it.
    lineas_sql(q, lineas);
    m_q = abro_lectura(q.Database(), texto_para_sql(q.SQL.Text()), q.log);
    const QSqlRecord r = m_q->record();
    for (int i = 0; i < r.count(); ++i)
        m_nombres << r.fieldName(i);
    m_largo_nombres = Dialecto::de(q.Driver()).largo_nombre_columna();
}

int FilasSql::columna(const QString& nombre) const
{
    // The engine reports long names already cut, so the sought name is cut alike: with a limit of
    // 10, a name of 12 characters is compared by its first 10.
    const QString buscado = m_largo_nombres > 0 ? nombre.left(m_largo_nombres) : nombre;
    for (int i = 0; i < m_nombres.size(); ++i)
        if (m_nombres[i].compare(buscado, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

}  // namespace dravolt
