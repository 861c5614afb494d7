#pragma once
// CRT numbers asked many at once.

#include "database/dbobj.h"
#include "database/dialecto.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

namespace dravolt {

// crt::existe(numero, empresa, 0) of each (company, number) of `crts` at once, in one statement:
// the positions in `crts` of those a CRT holds.
QSet<int> crts_existentes(DBConn& db, const QList<QPair<int, QString>>& crts);

// Whether crts_existentes, asked now, reads the numbers under every lock
// verifico_numeros_crt_libres would take: the transaction keeps every other writer out until it
// ends (SQLite's write lock), so no number can be taken before it ends and what it found free is
// free when the CRTs are created.
bool numeros_crt_leidos_bajo_bloqueos(DBConn& db);

// What crts_existentes asks for one number of `empresa`, as "<table> where <condition> = ", the
// number (trimmed) written after it as a literal: for a caller that joins it into a statement of
// its own, each row of which gives the CRT's key.
QString desde_crt_existente(int empresa);

// The locks verifico_numeros_crt_libres takes for new CRTs of `empresas`, in its order (the key
// allocation's, then each company's numbers by code), and the refusal it raises for a number
// taken: for a caller that takes them in a message of its own and reads the numbers after them.
QList<Bloqueo> bloqueos_numeros_crt(QList<int> empresas);
[[noreturn]] void rechazo_numero_crt_tomado();

// Inside a transaction that is about to create the CRTs of `crts` (company, number): their numbers
// checked free together, in one statement under the locks each one's save would take (held until
// the transaction ends). A number another CRT holds raises ConflictoEstaciones with
// "Numero de CRT ya existe para esa empresa": the caller undoes its work and tries it again. A
// CRT saved afterwards in that transaction with crt::numero_libre_comprobado skips its own check.
void verifico_numeros_crt_libres(DBConn& db, const QList<QPair<int, QString>>& crts);

}  // namespace dravolt
