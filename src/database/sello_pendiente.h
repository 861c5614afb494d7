#pragma once
// The stamp of a save (sello_guardado) on a server, taken without a round trip of its own:
// sello_guardado asks for it, and the save's next message that ejecuto_varias sends carries the
// stamp's statement in front of its own; when no such message came, the stamp is taken on its
// own before the commit. A transaction has one number whenever it is asked, so the stamp is the
// same either way.

#include <QString>
#include <QVariantList>

namespace dravolt {

class DBConn;

// The statement whose row (the transaction's number and its session) is the stamp.
QString sentencia_sello();
// Whether the open transaction of `db` asked for its stamp and has not taken it yet.
bool sello_por_tomar(const DBConn& db);
// The row of sentencia_sello, read from a message that the server ran whole, taken as the stamp
// of the open transaction of `db`; raises ErrorBD when it holds no transaction number.
void tomo_sello(const DBConn& db, const QVariantList& fila);

}  // namespace dravolt
