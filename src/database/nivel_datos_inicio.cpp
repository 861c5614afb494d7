/*
 * Reads the stored level, refuses one that is too high and only then records the maximum on the
 * connection, which is what switches on the checks made at lock time.
 */
#include "database/nivel_datos_inicio.h"

#include "database/nivel_datos.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"

namespace dravolt {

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

}  // namespace dravolt
