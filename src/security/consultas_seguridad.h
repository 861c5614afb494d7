#pragma once
// Statements of the user security whose values travel bound: user names, password hashes and
// the legacy columns never stand in a statement text (so never in a trace or a log).

#include "database/dbobj.h"
#include "security/claves.h"

#include <QSqlRecord>
#include <QVariant>

#include <vector>

namespace dravolt {

// The rows of a select with its values bound, read whole. Raises ErrorBD.
std::vector<QSqlRecord> leo_ligado(DBConn& db, const QString& sentencia, const QVariantList& valores);
// Runs a statement with its values bound; the rows it changed. Raises ErrorBD.
int ejecuto_ligado(DBConn& db, const QString& sentencia, const QVariantList& valores);

// The password columns of a SEG_USUARIOS row (null where a column is missing or NULL).
ClavesGuardadas claves_de_fila(const QSqlRecord& fila);
// A legacy `passwd` that looks encrypted but decrypts to nothing readable: only an
// administrator's new password lets that user in again.
bool legado_ilegible(const ClavesGuardadas& claves, const QString& clave_legado);
// Stores a new hash of `clave` for user `id` and clears both legacy columns, in one statement.
void guardo_hash(DBConn& db, int id, const QString& clave);

}  // namespace dravolt
