/*
 * Walks an executed query's results, handing those with rows to a callback, and throws if they run
 * out early.
 */
#include "database/resultados.h"

#include "database/dbobj.h"
#include "database/filas_sqlite.h"

#include <QSqlError>
#include <QSqlQuery>

namespace dravolt {

void leo_resultados(DBConn& db, QSqlQuery& q, const QString& texto, int cuantos, const QString& falta,
                    const std::function<void(int, Resultado&)>& cada)
{
    int leidas = 0;
    do {
        // `continue` still evaluates the loop condition, so nextResult() moves on and the skipped
        // statement takes no place.
        if (!q.isSelect())
            continue;
        Resultado filas(q);
        cada(leidas++, filas);
    } while (leidas < cuantos && q.nextResult());
    if (leidas < cuantos) {
        // nextResult() returns false both at a failure and at the end; lastError() tells them
        // apart.
        if (q.lastError().isValid())
            throw db.error(q, texto);
        throw ErrorBD(falta, QString(), QString(), texto);
    }
}

}  // namespace dravolt
