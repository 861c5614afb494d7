#pragma once
// Reads that ask the same statement for a list of keys at once, bound.

#include "database/dbobj.h"

#include <QList>
#include <QString>

#include <functional>

class QSqlQuery;

namespace dravolt {

// Runs `antes` + " in (?, ...)" + `despues` with the keys bound, in statements of a power of two
// of them (the last key repeated where the list is shorter, at most 512 a statement), so that a
// handful of statements, each prepared once per connection, serve every list; `lector` reads each
// statement's rows. Nothing is sent for an empty list. Raises ErrorBD as leo_preparada does.
void leo_por_claves(DBConn& db, const QString& antes, const QString& despues, const QList<int>& claves,
                    const std::function<void(QSqlQuery&)>& lector);

// One part of a read that asks several selects for the same keys: `antes` + " in (?, ...)" + `despues`.
struct ParteConClaves {
    QString antes;
    QString despues;
};
// leo_por_claves of the parts joined by "union all" into one statement, each part given the same
// keys: one round trip where each part would take its own. The parts give the same columns.
void leo_por_claves(DBConn& db, const QList<ParteConClaves>& partes, const QList<int>& claves,
                    const std::function<void(QSqlQuery&)>& lector);

}  // namespace dravolt
