/*
 * Compares the level stored in config01 with the highest one the connection may write to, and
 * turns a higher one into one user message raised as ErrorBase. At lock time the check takes two
 * forms: a condition appended to the lock statement, whose failure relanzo_si_nivel_datos
 * translates, or a separate select run by verifico_nivel_guardado. Both are skipped while
 * nivel_datos_maximo is 0 or less.
 */
#include "database/nivel_datos.h"

#include "base/bitacora.h"
#include "database/sentencias_preparadas.h"

namespace dravolt {

const QString& lectura_nivel()
{
    static const QString s = QStringLiteral("select max(drav_0) from config01");
    return s;
}

namespace {

// The one SQLSTATE the condition of a named lock fails with (division by zero): a lock statement
// fails so for no other reason.
const QString& estado_nivel_superior()
{
    static const QString s = QStringLiteral("22012");
    return s;
}

}  // namespace

void refuso_nivel_superior(int nivel, int nivel_maximo, const char* como)
{
    if (nivel <= nivel_maximo)
        return;
    qCWarning(lcBD).noquote() << "La base de datos" << como << nivel << "y este programa llega al" << nivel_maximo;
    throw ErrorBase(mensaje_programa_anterior());
}

QString mensaje_programa_anterior()
{
    return QStringLiteral("Esta base de datos ya la usa una versión más nueva de Dravolt; esta estación no puede "
                          "guardar cambios en ella. Instale la nueva versión del programa en esta estación.");
}

QString condicion_nivel_datos(const DBConn& db)
{
    if (db.nivel_datos_maximo <= 0)
        return QString();
    // With a maximum of 7 and a stored 8 the CASE gives 0, and 1 / 0 fails the statement. A stored
    // 7, or a null max from an empty config01, gives 1 and the condition holds.
    return QStringLiteral(" WHERE (SELECT 1 / (CASE WHEN max(drav_0) > ") + QString::number(db.nivel_datos_maximo)
           + QStringLiteral(" THEN 0 ELSE 1 END) FROM config01) = 1");
}

void relanzo_si_nivel_datos(const DBConn& db, const ErrorBD& e)
{
    if (db.nivel_datos_maximo > 0 && e.sqlstate() == estado_nivel_superior()) {
        qCWarning(lcBD).noquote() << "La base de datos pasó a un nivel más alto que el de este programa ("
                                  << db.nivel_datos_maximo << ")";
        throw ErrorBase(mensaje_programa_anterior());
    }
}

void verifico_nivel_guardado(DBConn& db)
{
    if (db.nivel_datos_maximo <= 0)
        return;
    const QVariantList fila = ejecuto_preparada(db, lectura_nivel());
    // No row or a null level counts as 0, which is never above a positive maximum.
    refuso_nivel_superior(fila.isEmpty() ? 0 : fila[0].toInt(), db.nivel_datos_maximo, "pasó al nivel");
}

}  // namespace dravolt
