#include "database/filas_sql.h"

#include "base/bitacora.h"
#include "database/consultas.h"
#include "database/dialecto.h"

#include <QSqlRecord>

namespace dravolt {

std::unique_ptr<QSqlQuery> abro_lectura(DBConn& db, const QString& sentencia, bool traza)
{
    if (sentencia.contains(QChar(0)))
        throw ErrorBD(QStringLiteral("La sentencia contiene un carácter nulo, que la base de datos no admite"),
                      QString(), QString(), QString());
    if (traza)
        agrego_traza_sql(sentencia);
    db.verifico_conexion();
    auto q = std::make_unique<QSqlQuery>(db.base());
    // Forward only: neither QtSql nor the ODBC driver keeps the rows already read.
    q->setForwardOnly(true);
    GuardiaSentencia guardia(db);
    if (!q->exec(sentencia)) {
        const ErrorBD e = db.error(*q, sentencia);
        qCDebug(lcBD).noquote() << "Falló:" << sentencia << ":" << e.texto();
        throw e;
    }
    return q;
}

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
    const QString buscado = m_largo_nombres > 0 ? nombre.left(m_largo_nombres) : nombre;
    for (int i = 0; i < m_nombres.size(); ++i)
        if (m_nombres[i].compare(buscado, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

}  // namespace dravolt
