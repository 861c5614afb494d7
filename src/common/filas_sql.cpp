#include "common/filas_sql.h"

#include "common/bitacora.h"
#include "common/consultas.h"

#include <QSqlRecord>

namespace dravolt {

namespace {

// The statement of `lineas` made the query's own and checked as opening the query checks it,
// and the connection it runs on (opened again when it was lost).
QSqlDatabase preparo(TVtxQuery& q, const QStringList& lineas, QString& sentencia)
{
    lineas_sql(q, lineas);
    sentencia = texto_para_sql(q.SQL.Text());
    if (sentencia.contains(QChar(0)))
        throw ErrorBD(QStringLiteral("La sentencia contiene un carácter nulo, que la base de datos no admite"),
                      QString(), QString(), QString());
    if (q.log)
        agrego_traza_sql(sentencia);
    q.Database().verifico_conexion();
    return q.Database().base();
}

}  // namespace

FilasSql::FilasSql(TVtxQuery& q, const QStringList& lineas) : m_q(preparo(q, lineas, m_sentencia))
{
    DBConn& db = q.Database();
    // Forward only: neither QtSql nor the ODBC driver keeps the rows already read.
    m_q.setForwardOnly(true);
    GuardiaSentencia guardia(db);
    if (!m_q.exec(m_sentencia)) {
        const ErrorBD e = db.error(m_q, m_sentencia);
        qCDebug(lcBD).noquote() << "Falló:" << m_sentencia << ":" << e.texto();
        throw e;
    }
    const QSqlRecord r = m_q.record();
    for (int i = 0; i < r.count(); ++i)
        m_nombres << r.fieldName(i);
}

}  // namespace dravolt
