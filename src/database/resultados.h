// The results of a message that holds several statements, read one after the other.
#pragma once

#include <QString>

#include <functional>

class QSqlQuery;

namespace dravolt {

class DBConn;
class Resultado;

// Hands each result of `q` that gives rows (the message `texto` sent on `db`), in order, to `cada`
// with its place from 0, until `cuantos` were read. A statement that failed raises its error; fewer
// results than `cuantos` raise `falta`.
void leo_resultados(DBConn& db, QSqlQuery& q, const QString& texto, int cuantos, const QString& falta,
                    const std::function<void(int, Resultado&)>& cada);

}  // namespace dravolt
