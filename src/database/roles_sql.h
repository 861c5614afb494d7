#pragma once
// PostgreSQL's own gate for SQL from outside the program: two roles without login beside the
// program's role, each with only the rights its job needs. The print query runs under
// "<role>_consulta", which may only SELECT the print-query tables (on a table with key columns,
// only its other columns); online updates run under "<role>_actualiza", which may only read and
// write the reference tables the updates maintain. The program takes them with SET LOCAL ROLE
// inside the transaction of the job, so whatever a text check missed, the server refuses.
//
// An administrator creates the roles once per server and takes the functions that change a
// session beyond its statement (settings, advisory locks, large objects, notifications, the random
// seed, exported snapshots) or write the server's log of changes whatever becomes of the
// transaction (logical messages, a transaction number taken, index upkeep) from
// PUBLIC in both databases (scripts/setup --roles, also part of --create). The program, owner of
// the tables, gives the roles their table rights itself before each job, so tables the program
// creates later are covered.

#include "database/dbobj.h"

#include <QString>
#include <QStringList>

namespace dravolt {

enum class RolRestringido { Consulta, Actualizacion };

// "<program role>_consulta" or "<program role>_actualiza".
QString nombre_rol_restringido(const QString& rol_programa, RolRestringido uso);

// What the administrator runs, in each of the two databases, for the program role `rol_programa`
// (a plain identifier): the two roles without login, their membership in the program role, and
// the functions above taken from PUBLIC and given to the program role. Running it again changes
// nothing. Raises ErrorBase when the name is not a plain identifier short enough for both roles.
QStringList sentencias_roles_servidor(const QString& rol_programa);

// The message when the server lacks the roles (or the administrator step was not run on this
// database).
QString mensaje_faltan_roles(const QString& rol_programa);
// The message when the roles are there but the administrator step that made them predates this
// version (the roles may still call a function this version takes from them): it must be run again.
QString mensaje_roles_anteriores(const QString& rol_programa);

// On a PostgreSQL connection that is in no transaction: checks that the session's role may take
// the restricted role of `uso` and that the administrator step ran on this database (else
// ErrorBase with mensaje_faltan_roles), gives the role exactly its rights on the tables of
// `tablas` the search path reaches, and returns the role's name.
QString preparo_rol_restringido(DBConn& g, RolRestringido uso, const QStringList& tablas);
// Inside a transaction of `g`: the lock under which preparo_rol_restringido puts the rights of
// `rol` right, one workstation at a time, on the tables of the connection's data set (a named
// lock of that data set: another data set's rights are put right meanwhile).
void bloqueo_derechos_rol(DBConn& g, const QString& rol);

// Inside an open transaction of `g`: the rest of the transaction runs as `rol`.
void tomo_rol(DBConn& g, const QString& rol);
// The statement tomo_rol runs, for a caller that sends it in one message with others.
QString sentencia_rol(const QString& rol);

}  // namespace dravolt
