/*
 * Runs one statement for many rows with bound values instead of literals, for SQLite queries that
 * neither log nor validate.
 */
#include "common/filas_enlazadas.h"

#include "common/dbobj.h"
#include "common/sentencias_preparadas.h"

#include <QStringList>

namespace dravolt {

bool FilasEnlazadas::se_usan(const TVtxQuery& q)
{
    return q.Driver() == QLatin1String("SQLITE") && !q.log && !q.ValidarUpdate;
}

// Three columns end the statement in (?,?,?), so inserto needs exactly that many values, in order.
FilasEnlazadas::FilasEnlazadas(TVtxQuery& q, const QString& cabeza, int columnas)
    : m_q(q),
      m_sentencia(cabeza + QStringLiteral(" (") + QStringList(columnas, QStringLiteral("?")).join(QLatin1Char(','))
                  + QLatin1Char(')'))
{
    q.Close();
}

void FilasEnlazadas::inserto(const QVariantList& valores) const
{
    ejecuto_preparada(m_q.Database(), m_sentencia, valores);
}

QVariant FilasEnlazadas::texto(const QString& t)
{
    // A null character is refused with an exception whose text is empty.
    if (t.contains(QChar(0)))
        throw ErrorBase(QString());
    // A null text would be bound as NULL, where its literal '' stores an empty text.
    if (t.isEmpty())
        return QVariant(QStringLiteral(""));
    return QVariant(texto_para_sql(t));
}

}  // namespace dravolt
