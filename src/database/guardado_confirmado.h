#pragma once
// A save's outcome after its commit lost its answer, decided by what the server stored: each
// save stamps its transaction (sello_guardado), and when the answer to the commit is lost the
// commit itself (Transaccion::commit) opens the connection again and asks the server for that
// stamp. Stored: the commit returns as after any commit. Not stored: it raises the not-saved
// message (SQLSTATE 08006, a lost connection). The server cannot be asked: it raises the unknown
// outcome (08007), and the document keeps the stamp (GuardadoIncierto) to ask again before it
// saves a second time, so that it is never stored twice.

#include "database/dbobj.h"

#include <QString>

namespace dravolt {

// The stamp of one save, taken inside its transaction: the server's number of that transaction,
// which no other transaction ever holds, and the session that ran it (PostgreSQL). The server's
// own record of that number says whether the transaction was stored. Empty where commits cannot
// lose their answer (a database file).
struct SelloGuardado {
    qint64 transaccion = 0;
    int sesion = 0;
    bool vacio() const { return transaccion == 0; }
};

// Stamps the save that runs in the open transaction of `db` (once per transaction; nothing
// outside a transaction or on a database file). Every save of a document or a record calls it.
void sello_guardado(DBConn& db);

// The stamp of the last commit on `db` whose answer was lost while the server could not be asked
// again; empty when the last transaction begun on `db` had none.
SelloGuardado sello_incierto(const DBConn& db);

// Whether the transaction of `sello` was stored, asked of the server after opening the connection
// again. A transaction the server still runs (its session has not noticed the lost client yet) is
// ended first and then asked again.
enum class ResultadoSello { Guardado, NoGuardado, NoSeSabe };
ResultadoSello busco_sello(DBConn& db, const SelloGuardado& sello);

// The messages of a commit whose answer was lost: the save not stored, or its outcome unknown.
QString mensaje_no_guardado_confirmacion();
QString mensaje_incierto_confirmacion();

// Whether the driver holds the connection for dead (a server connection whose socket failed or
// whose server ended the session): its own state, never the words of a message. False on a
// database file.
bool conexion_caida(const QSqlDatabase& base);

// A document's save whose commit lost its answer with the server out of reach: the key the save
// wrote and its stamp, kept by the document so that saving it again never stores it twice.
class GuardadoIncierto {
public:
    // After a failed save that wrote `codigo_escrito`: kept when `e` is the unknown outcome of
    // its commit on `db` (one still pending stays).
    void anoto(const DBConn& db, const ErrorBase& e, int codigo_escrito);
    // Before the next save, the key the document holds: the written one when that save was
    // stored, `codigo` when it was not. Raises ErrorBD (08007) while the server cannot tell.
    int resuelvo(DBConn& db, int codigo);
    bool pendiente() const { return !m_sello.vacio(); }

private:
    SelloGuardado m_sello;
    int m_codigo = 0;
};

}  // namespace dravolt
