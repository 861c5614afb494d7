/*
 * Finds out whether a column exists by selecting it; since names cannot be bound as parameters,
 * both must pass the identifier pattern before they are joined into the SQL.
 */
#include "database/nombres_sql.h"

#include "database/transaccion.h"

#include <QRegularExpression>

namespace dravolt {

bool es_identificador_sql(const QString& nombre)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(nombre).hasMatch();
}

bool existe_columna_sql(DBConn& db, const QString& tabla, const QString& columna)
{
    if (!es_identificador_sql(tabla) || !es_identificador_sql(columna))
        return false;
    try {
        // The false condition makes the database resolve both names without returning rows.
        filas_de_lectura_protegida(db, QStringLiteral("select ") + columna + QStringLiteral(" from ") + tabla
                                           + QStringLiteral(" where 1=0"));
        return true;
    } catch (const ErrorBase&) {
        return false;
    }
}

}  // namespace dravolt
