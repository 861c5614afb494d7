#pragma once
// The one save protocol every save runs through (guardo_sellado), and a record's save whose outcome
// stayed unknown.
//
// Each save stamps its transaction (sello_guardado), and when the answer to the commit is lost
// the commit itself (Transaccion::commit) asks the server for that stamp (sello_guardado.h). The
// server cannot be asked: the commit raises the unknown outcome (08007), and the record keeps the
// stamp (GuardadoIncierto) to ask again before it saves a second time, so that it is never stored
// twice.

#include "database/dbobj.h"
#include "database/sello_guardado.h"

#include <QString>

#include <functional>
#include <optional>

namespace dravolt {

// A record's save whose commit lost its answer with the server out of reach: the key the record
// held when that save began, the key the save wrote and its stamp, kept by the record so that
// saving it again never stores it twice. Only the save protocol reads and writes it; the record
// forgets it by assigning an empty one (loading, emptying or copying the record).
class GuardadoIncierto {
public:
    bool pendiente() const { return !m_sello.vacio(); }

private:
    friend class ProtocoloGuardado;
    SelloGuardado m_sello;
    int m_registro = 0;   // the key the record held when the save began (0: a new record)
    int m_escrito = 0;    // the key the save wrote
};

// What a save of a keyed record hands the protocol: the record's key, which a new record gets
// during the save, and the record's pending outcome.
struct ClaveGuardada {
    int& codigo;
    GuardadoIncierto& incierto;
};

// Where a save runs: a transaction of its own (a savepoint inside a caller's), or inside the
// caller's open transaction without a savepoint, for a caller that undoes its whole transaction
// when the save fails (one is opened when none is).
enum class PuntoGuardado { Propio, DelQueLlama };

// The one save protocol. Every save (documents, print values, master records, the login count)
// runs its writing `escribo` through it:
// 1. with `clave`, a save of this record whose outcome stayed unknown is asked of the server
//    first: stored, the key becomes the one that save wrote (this save updates it); not stored,
//    the key stays; still unknown, nothing is written and ErrorBD 08007 (the unknown-outcome
//    message) is raised. A pending outcome of another record (the key changed since: another
//    record was loaded) is forgotten;
// 2. the transaction is opened and stamped (sello_guardado);
// 3. `escribo` writes (a new record's key is given to `clave->codigo` there). It returns false
//    when the save is to be given up without an error (its reason already said): the work is
//    undone and false returned;
// 4. the transaction commits; a lost answer is decided by the stamp (Transaccion::commit).
// On a failure the work is undone, the key gets back its value and the error passes to the
// caller; when the failure is this save's own commit whose outcome stayed unknown, the record
// keeps the key it wrote and the stamp for its next save.
bool guardo_sellado(DBConn& db, std::optional<ClaveGuardada> clave, const std::function<bool()>& escribo,
                    PuntoGuardado punto = PuntoGuardado::Propio);

}  // namespace dravolt
