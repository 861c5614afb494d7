#pragma once
// The lock the start-up's schema upgrade holds across every workstation, outside any transaction.
// It asks the server through a query object, so it sits above the query objects.

#include "database/dbobj.h"

#include <QString>

#include <optional>

namespace dravolt {

// Holds a lock on one named piece of work across every workstation for the object's life,
// outside any transaction (the start-up's schema upgrade): a session advisory lock on
// PostgreSQL; on SQLite an advisory lock (flock) on a file kept beside the database file
// (<database>.<nombre>.lock, never deleted), which the system lets go when the object closes it
// or the process ends. Waits up to `segundos`, then raises ErrorBase.
class BloqueoExclusivo {
public:
    BloqueoExclusivo(DBConn& db, const QString& nombre, int segundos);
    ~BloqueoExclusivo();
    BloqueoExclusivo(const BloqueoExclusivo&) = delete;
    BloqueoExclusivo& operator=(const BloqueoExclusivo&) = delete;

private:
    DBConn& m_db;
    std::optional<qint64> m_clave;     // the session lock's key (PostgreSQL)
    int m_descriptor = -1;
};

}  // namespace dravolt
