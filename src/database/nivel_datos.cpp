#include "database/nivel_datos.h"

#include "base/bitacora.h"
#include "database/sentencias_preparadas.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"

namespace dravolt {

namespace {

const QString& lectura_nivel()
{
    static const QString s = QStringLiteral("select max(drav_0) from config01");
    return s;
}

// The one SQLSTATE the condition of a named lock fails with (division by zero): a lock statement
// fails so for no other reason.
const QString& estado_nivel_superior()
{
    static const QString s = QStringLiteral("22012");
    return s;
}

// Refuses a data set whose level `nivel` is above `nivel_maximo`, the highest this program
// writes to; `como` says in the log how the data set stands at that level.
void refuso_nivel_superior(int nivel, int nivel_maximo, const char* como)
{
    if (nivel <= nivel_maximo)
        return;
    qCWarning(lcBD).noquote() << "La base de datos" << como << nivel << "y este programa llega al" << nivel_maximo;
    throw ErrorBase(mensaje_programa_anterior());
}

}  // namespace

QString mensaje_programa_anterior()
{
    return QStringLiteral("Esta base de datos ya la usa una versión más nueva de Dravolt; esta estación no puede "
                          "guardar cambios en ella. Instale la nueva versión del programa en esta estación.");
}

void verifico_nivel_datos(DBConn& db, int nivel_maximo)
{
    int nivel = 0;
    const bool leido = intento_lectura(db, [&] {
        TVtxQuery q(db);
        q.SQL.Add(lectura_nivel());
        q.Open();
        nivel = q.Eof() ? 0 : q.Fields(0).AsInteger();
        q.Close();
    });
    if (!leido)
        return;
    refuso_nivel_superior(nivel, nivel_maximo, "está en el nivel");
    db.nivel_datos_maximo = nivel_maximo;
}

QString condicion_nivel_datos(const DBConn& db)
{
    if (db.nivel_datos_maximo <= 0)
        return QString();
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
    refuso_nivel_superior(fila.isEmpty() ? 0 : fila[0].toInt(), db.nivel_datos_maximo, "pasó al nivel");
}

}  // namespace dravolt
