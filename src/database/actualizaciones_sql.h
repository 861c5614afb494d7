#pragma once
// The small pieces every upgrade step is made of: statements run as they are or allowed to fail
// (under a savepoint, so PostgreSQL's transaction survives the failure), reads that take the
// whole result before the step writes to the same table, probes, texts checked against their
// column, and the previous version's tables, whose names may be written in any case.

#include "database/dbobj.h"
#include "database/vtxquery.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace dravolt {
namespace pasos {

// Runs one statement made of these lines; a failure raises.
void ejecuto(TVtxQuery& q, const QStringList& lineas);
// The same, allowed to fail: the failure is undone and answered false.
bool ejecuto_tolerante(TVtxQuery& q, const QStringList& lineas);
// Opens the statement reading its whole result first; a failure raises.
void abro(TVtxQuery& q, const QStringList& lineas);
// The same, allowed to fail: false when it could not be opened.
bool abro_tolerante(TVtxQuery& q, const QStringList& lineas);
// The first column of the first row as an integer, 0 without rows; a failure raises.
int primer_entero(TVtxQuery& q, const QStringList& lineas);

// What the database holds, as its catalogue says (SQLite and PostgreSQL) or, on other dialects,
// as a probe "select ... where 1=0" finds. Names are compared as the database resolves a name
// written without quotes. The catalogue reads never fail, so a step asks them before a statement
// that would fail: inside the step's transaction a failed statement aborts the whole
// transaction on PostgreSQL unless a savepoint of the program's own undoes it.
bool existe_tabla(DBConn& db, const QString& tabla);
bool existe_columna(DBConn& db, const QString& tabla, const QString& columna);
bool existe_columnas(DBConn& db, const QString& tabla, const QStringList& columnas);
// A table, index or other object of that name in the schema where new objects are made.
bool existe_nombre(DBConn& db, const QString& nombre);
// Two rows with the same values in all these columns (rows with a NULL in any of them aside):
// a unique index over them could not be made.
bool hay_repetidas(DBConn& db, const QString& tabla, const QStringList& columnas);

// The schema statements of the steps, each run only when it can succeed and still allowed to
// fail; true when it ran.
// "create table": only when the table is missing.
bool creo_tabla(TVtxQuery& q, const QString& tabla, const QStringList& lineas);
// "alter table <tabla> add <columna> <tipo>": only on an existing table without that column.
bool agrego_columna(TVtxQuery& q, const QString& tabla, const QString& columna, const QString& tipo,
                    const QString& palabra_add = QStringLiteral("add"));
// An index: only when no object has its name, the table has the columns and, for a unique one,
// no repeated rows stand in the way.
bool creo_indice(TVtxQuery& q, const QString& sentencia, const QString& nombre, const QString& tabla,
                 const QStringList& columnas, bool unico);
// A statement on `tabla` that reads or writes `columnas`: only when they all exist.
bool ejecuto_si_existen(TVtxQuery& q, const QString& tabla, const QStringList& columnas, const QStringList& lineas);

// A text for SQL, quoted by the query, after checking that it fits a column `ancho` wide: a
// longer text raises ErrorBase naming the table and the column.
QString texto(const TVtxQuery& q, const QString& valor, int ancho, const QString& tabla, const QString& columna);
// A text quoted the plain way (inner quotes doubled), an empty text staying empty on every
// dialect; checked against its column the same way.
QString texto_plano(const QString& valor, int ancho, const QString& tabla, const QString& columna);

// How SQL names a table of the previous version that may have been created with its name in
// any case: the bare name when the database finds it so, the quoted name as the catalogue
// spells it otherwise; empty when no such table exists.
QString tabla_legado(DBConn& db, const QString& nombre);

// The codes of the companies (TR600110) by name, the names trimmed and in capitals, so that
// the previous version's names match whatever their case and surrounding blanks; of two
// companies of the same name the lower code is kept.
class EmpresasPorNombre {
public:
    explicit EmpresasPorNombre(DBConn& db);
    int codigo(const QString& nombre) const;   // 0 when none

private:
    QHash<QString, int> m_codigos;
};

// The document kind of a rule of the previous version: "CRT" and "LINCRT" 2, "LASTRE" and "MIC"
// 1, "MICCRT" 3 (trimmed, without regard to case); 0 for any other word.
int tipo_regla_legado(const QString& palabra);

// True when `nombre` is the name the previous version gave to its default rules and layouts,
// "Predeterminado", compared trimmed and without regard to case.
bool es_predeterminado(const QString& nombre);

}  // namespace pasos
}  // namespace dravolt
