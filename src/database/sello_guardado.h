#pragma once
// A save's outcome after its commit lost its answer, decided by what the server stored.
//
// Each save stamps its transaction (sello_guardado, transaccion.h), and when the answer to the
// commit is lost the commit itself (Transaccion::commit) opens the connection again and asks the
// server for that stamp. Stored: the commit returns as after any commit. Not stored: it raises the
// not-saved message (SQLSTATE 08006, a lost connection). The server cannot be asked: it raises the
// unknown outcome (08007), which the save protocol keeps (guardado_confirmado.h).

#include <QString>
#include <QtGlobal>

namespace dravolt {

class DBConn;

// The stamp of one save, taken inside its transaction: the server's number of that transaction,
// which no other transaction ever holds, and the session that ran it (PostgreSQL). The server's
// own record of that number says whether the transaction was stored. Empty where commits cannot
// lose their answer (a database file).
struct SelloGuardado {
    qint64 transaccion = 0;
    int sesion = 0;
    bool vacio() const { return transaccion == 0; }
};

// Whether the transaction of `sello` was stored, asked of the server after opening the connection
// again. A transaction the server still runs (its session has not noticed the lost client yet) is
// ended first and then asked again. A transaction too old for the server to remember, or a server
// that cannot be asked, is NoSeSabe.
enum class ResultadoSello { Guardado, NoGuardado, NoSeSabe };
ResultadoSello busco_sello(DBConn& db, const SelloGuardado& sello);

// The messages of a commit whose answer was lost: the save not stored, or its outcome unknown.
QString mensaje_no_guardado_confirmacion();
QString mensaje_incierto_confirmacion();

}  // namespace dravolt
