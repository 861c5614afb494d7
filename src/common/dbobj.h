#pragma once
// One open database connection: an ODBC data source named by its alias, or a database file
// given by its path (an SQLite file). It carries the SQL dialect that the query objects use.

#include "common/errores.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

class QSqlQuery;

namespace dravolt {

// Engine kinds, in their historical order. Only BDFireDac (the ODBC/file connection) opens
// anything; the others are kept so stored values and callers keep their meaning.
enum TDBAccess { BDAdo, BDSqlConn, BDFireDac, BDParadox, BDBDE, BDUnDefined, BdWebData };

struct TDBParameters {
    QString Alias;          // ODBC data source name; also the key of the dialect look-up
    QString Username;
    QString Password;
    TDBAccess Tipo = BDFireDac;
    QString Server;         // not read by the connection
    QString Path;           // a database file: when set it is opened instead of Alias
    bool UniDirectional = false;
};

// The shared parameter record the start-up fills before connecting.
extern TDBParameters gl_parametros_db;

// The user and password a connection uses when the caller gives none.
QString usuario_bd_por_defecto();
QString clave_bd_por_defecto();

// The dialect of a driver description: the historical word table (a later match wins) plus
// SQLITE and POSTGRESQL. Empty when nothing matches.
QString dialecto_de_descripcion(const QString& descripcion);

class DBConn {
public:
    DBConn();
    ~DBConn();
    DBConn(const DBConn&) = delete;
    DBConn& operator=(const DBConn&) = delete;

    // Opens the connection as the parameters say; false on any failure, with nothing shown.
    // dbName names the connection ("_" + alias when empty); the Qt connection name is made
    // unique per object, so two connections to one data source never replace each other.
    bool Connect(const TDBParameters& Parameters, const QString& dbName = QString());
    bool IsConnected() const;
    void DeConnect();

    QString Alias;
    QString Usuario;
    QString Password;
    QString TipoMotor;      // the SQL dialect: ACCESS, INTERBASE, ..., SQLITE, POSTGRESQL or empty
    TDBAccess tipo = BDFireDac;
    bool UniDirectional = false;

    const QString& _usuario() const { return Usuario; }

    // The text of the last failed Connect, for the log (never holds the password).
    const QString& ultimo_error() const { return m_ultimo_error; }

    QSqlDatabase base() const;
    const QString& nombre_conexion() const { return m_nombre_qt; }

    // Runs one statement; raises ErrorBD when it fails. Returns the rows it changed (-1 when
    // the driver cannot tell).
    int ejecuto(const QString& sentencia);

    // Transaction depth, kept by Transaccion: 0 outside, 1 in a transaction, more in savepoints.
    int nivel_transaccion() const { return m_nivel; }

private:
    friend class Transaccion;
    void cierro();

    QString m_nombre_qt;
    QString m_ultimo_error;
    int m_nivel = 0;
};

// The failure of a Qt query as the program's database exception (SQLSTATE read from the driver).
ErrorBD error_bd(const QSqlQuery& q, const QString& sentencia);

// The main and customs reference connections, created and connected at start-up; the third is
// declared for callers that read it and is never connected.
extern std::unique_ptr<DBConn> gl_db_mic;
extern std::unique_ptr<DBConn> gl_db_dna;
extern std::unique_ptr<DBConn> gl_db_anterior;

// The shared SQL trace of the query objects whose `log` is on.
extern QStringList gl_lista_sql;

// A value that must keep no quote: backquotes and single quotes removed, double quotes turned
// into blanks when asked, trimmed when asked (unless that leaves nothing), then single-quoted.
QString entrecomillo(const QString& texto, bool comillas_dobles, bool recorto);
// Every blank replaced by the digit 0.
QString cambio_blancos_por_ceros_db(const QString& texto);

}  // namespace dravolt
