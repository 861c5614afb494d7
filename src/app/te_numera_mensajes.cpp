/*
 * Numbers messages through one table: issuing a number inserts a row, and a lookup reads the
 * company back from that row, so no count is kept in memory.
 */
#include "app/te_numera_mensajes.h"

#include "base/reloj.h"
#include "database/esquema.h"
#include "database/transaccion.h"

namespace dravolt {

std::unique_ptr<numeros_mensajes> gl_numeros_mensajes;

numeros_mensajes::numeros_mensajes(DBConn& db) : cons(db)
{
    // The unique index refuses a second row with the same number, which max(numero) alone cannot
    // rule out.
    esquema::aseguro_tablas(db, {QStringLiteral("create table TR600002 (numero integer, fecha varchar(8), hora varchar(8), "
                                                "empresa integer)"),
                                 QStringLiteral("create unique index TR600002PX on TR600002 (numero)")});
}

int numeros_mensajes::doy_numero(int empresa)
{
    cons.Close();
    // Read once, so the day and the time stored belong together even around midnight.
    const QDateTime momento = ahora();
    return inserto_proximo_numero(
        cons.Database(), QStringLiteral("TR600002"), QStringLiteral("select max(numero) from TR600002"),
        [&](int n) {
            // Each arg call fills the lowest markers left: n takes %1, the quoted day and time %2
            // and %3, empresa %4.
            return QStringLiteral("insert into TR600002 (numero,fecha,hora,empresa) values (\n%1,\n%2,\n%3,\n%4)")
                .arg(n)
                .arg(cons.StrQuoted(momento.toString(QStringLiteral("yyyyMMdd"))),
                     cons.StrQuoted(momento.toString(QStringLiteral("hh:mm:ss"))))
                .arg(empresa);
        });
}

int numeros_mensajes::doy_empresa_por_nro_mensaje(int mensaje)
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select empresa from TR600002"));
    cons.SQL.Add(QStringLiteral("where numero=") + QString::number(mensaje));
    cons.Open();
    const int empresa = cons.Eof() ? 0 : cons.FieldByName(QStringLiteral("empresa")).AsInteger();
    cons.Close();
    return empresa;
}

}  // namespace dravolt
