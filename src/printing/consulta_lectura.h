#pragma once
// Running a query that a user typed (the print-query administration's test cases) so that it
// can only read what print queries are for: one statement that begins with SELECT or WITH,
// reading only the tables of documents, parties and reference data, never a column that keeps
// a password or key, calling only plain value functions; run on a connection of its own, off the
// window's thread, inside a read-only transaction that is always rolled back, stopped by a time
// limit or by the user.
//
// SQLite: an authorizer on that connection refuses every table, column and function outside the
// lists while the statement is prepared (a key column reads as NULL). PostgreSQL: the statement
// is read with the server's quoting rules; a name of a relation outside the list, of a schema or
// of a system object, a key column and a call outside the list of functions are refused, and a
// table with key columns is read through a sub-select of its other columns.

#include "database/autorizador_sqlite.h"
#include "database/dbobj.h"
#include "database/lector_sql.h"
#include "database/sql_acotado.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace dravolt {

class ControlSql;

// The rows of a query read whole, as a table model for the window's grid.
class ModeloFilas : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;

    // `aviso`: why the rows were cut, when they were.
    void asigno(const QStringList& columnas, const QList<QVariantList>& filas, const QString& aviso = QString());
    void vacio();   // no columns and no rows

    const QStringList& columnas() const { return m_columnas; }
    const QString& aviso() const { return m_aviso; }

private:
    QStringList m_columnas;
    QList<QVariantList> m_filas;
    QString m_aviso;
};

// The statement to run: the text trimmed, without one final ";". Raises ErrorBase "Consulta
// invalida" when it is empty, does not begin with SELECT or WITH, or holds a ";" before its end.
QString consulta_de_lectura(const QString& texto);

// Runs `trabajo` in a read-only transaction of its own on `db`, rolled back afterwards (also when
// it raises). Raises ErrorBase "Consulta invalida" inside an open transaction, whose writes a
// read-only run could not keep apart.
void ejecuto_en_lectura(DBConn& db, const std::function<void()>& trabajo);

// The tables a print query may read (upper case): documents, parties and reference data of the
// main database. The security tables, the settings and the menus are not among them.
const QStringList& tablas_consulta_impresion();

// What the PostgreSQL check needs of the catalogue (names as the server keeps them).
struct CatalogoConsulta {
    QSet<QString> relaciones;                   // every table, view and sequence the search path reaches
    QSet<QString> esquemas;
    QHash<QString, QStringList> columnas_libres;   // allowed tables with key columns: their other columns
    NombresMotor nombres;                       // to tell "x.f" as a column from a call
};
CatalogoConsulta leo_catalogo_consulta(DBConn& db);

// The checked statement as it runs: `sentencia` (from consulta_de_lectura) read with the
// engine's rules; raises ErrorBase saying what it may not read or call. On PostgreSQL
// (`catalogo` given) the tables with key columns are replaced by sub-selects of their other
// columns.
QString verifico_consulta_impresion(const QString& sentencia, MotorSql motor, const CatalogoConsulta* catalogo);

// User setting: the most rows a test run of a print query shows (10000 when missing or 0).
inline constexpr const char* VALOR_CONSULTA_LIMITE_FILAS = "CONSULTA_LIMITE_FILAS";
int limite_filas_consulta();
// "La consulta devolvió más de N filas: se muestran solo las primeras N."
QString mensaje_filas_recortadas(int limite);
// User setting: the most megabytes of values a test run of a print query keeps (64 when missing
// or 0).
inline constexpr const char* VALOR_CONSULTA_LIMITE_MB = "CONSULTA_LIMITE_MB";
int limite_mb_consulta();
// "La consulta devolvió más de N MB: se muestran solo las primeras M filas."
QString mensaje_bytes_recortados(int limite_mb, int filas);

// The query checked as above, run read-only on a connection of its own to `db`'s database off
// the calling thread, its rows read into `modelo` up to `limite_filas` (the setting above when 0
// or less) and while their values fit in limite_mb_consulta(); true when there were more, the
// model's aviso() saying which cap cut them. On PostgreSQL it runs under the print-query role
// (database/roles_sql.h), on SQLite under the authorizer (database/autorizador_sqlite.h). A statement
// the database refuses raises ErrorBD with its message; a refused text, a server without the
// print-query role, the time limit or a cancellation (through `control`, the statement time-out
// setting without it) raise ErrorBase.
bool ejecuto_consulta_lectura(DBConn& db, const QString& texto, ModeloFilas& modelo, ControlSql* control = nullptr,
                              int limite_filas = 0);

// What the print-query window keeps for its life between test runs: its connection of its own
// (on its thread), and on PostgreSQL the print-query role set up there and the catalogue read
// through it, on SQLite the tables the authorizer tells apart. All are set up again whenever the
// connection is opened anew (lost, or the main connection's search path changed).
class SesionConsulta {
public:
    ConexionAcotada conexion;
    QString rol;
    CatalogoConsulta catalogo;
    TablasSqlite tablas;        // SQLite: the connection's tables, for the authorizer
};
// The same run on the session's kept connection.
bool ejecuto_consulta_lectura(SesionConsulta& sesion, DBConn& db, const QString& texto, ModeloFilas& modelo,
                              ControlSql* control = nullptr, int limite_filas = 0);

}  // namespace dravolt
