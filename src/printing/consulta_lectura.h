#pragma once
// Running a query that a user typed (the print-query administration's test cases) so that it
// can only read: one statement that begins with SELECT or WITH, inside a transaction that the
// database itself keeps read-only (READ ONLY on PostgreSQL, query_only on SQLite) and that is
// always rolled back.

#include "common/dbobj.h"

#include <QString>

#include <functional>

class QSqlQueryModel;

namespace dravolt {

// The statement to run: the text trimmed, without one final ";". Raises ErrorBase "Consulta
// invalida" when it is empty, does not begin with SELECT or WITH, or holds a ";" before its end.
QString consulta_de_lectura(const QString& texto);

// Runs `trabajo` in a read-only transaction of its own on `db`, rolled back afterwards (also when
// it raises). Raises ErrorBase "Consulta invalida" inside an open transaction, whose writes a
// read-only run could not keep apart.
void ejecuto_en_lectura(DBConn& db, const std::function<void()>& trabajo);

// The query checked by consulta_de_lectura, run read-only, every row fetched into `modelo`.
// A statement the database refuses raises ErrorBD with its message.
void ejecuto_consulta_lectura(DBConn& db, const QString& texto, QSqlQueryModel& modelo);

}  // namespace dravolt
