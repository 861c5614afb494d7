// An object made inside a business transaction (the print step of a manifest import makes its
// own manifest object there) only looks at its tables: on an up-to-date database it changes
// nothing, so the transaction holds no lock on the table that would stop another workstation.

#include "base_mic.h"

#include "reference/te_lugares.h"

using namespace dravolt;
using namespace dravolt::pruebas;

class EsquemaEnTransaccion : public PruebaMic {};

TEST_P(EsquemaEnTransaccion, LosObjetosHechosDentroNoBloqueanSusTablas)
{
    ruta ya_hecha(db());     // its table made and widened, as at the program's start
    Transaccion tx(db());
    ejecuto(QStringLiteral("update TR600007 set numero = numero where 1=0"));
    mic otro(db());
    ruta otra_ruta(db());
    if (es_postgres()) {
        EXPECT_EQ(entero(QStringLiteral("select count(*) from pg_locks where pid = pg_backend_pid() "
                                        "and locktype = 'relation' and mode = 'AccessExclusiveLock'")),
                  0);
    }
    // Another workstation reads both tables meanwhile, without waiting.
    std::unique_ptr<DBConn> otra = otra_conexion();
    if (es_postgres())
        otra->ejecuto(QStringLiteral("SET lock_timeout = '2s'"));
    for (const char* tabla : {"TR600007", "TR600117"}) {
        TVtxQuery q(*otra);
        q.SQL.Add(QStringLiteral("select count(*) from ") + QLatin1String(tabla));
        EXPECT_NO_THROW(q.Open()) << tabla;
    }
    tx.rollback();
}

INSTANCIO_MOTORES(EsquemaEnTransaccion);
