#pragma once
// One open database connection: an ODBC data source named by its alias, or a database file
// given by its path (an SQLite file). It carries the SQL dialect that the query objects use.

#include "base/errores.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>

class QSqlQuery;
struct sqlite3;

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

// The messages of a database another workstation holds (SQLite), of a lost connection and of a
// database file the program cannot write (named by its path).
QString mensaje_base_ocupada();      // "La base de datos está ocupada por otra estación; ..."
QString mensaje_conexion_perdida();  // "Se perdió la conexión con la base de datos; ..."
QString mensaje_base_solo_lectura(const QString& archivo);   // "La base de datos ... es de solo lectura"
// The message of a write the database refused for lack of disk space (PostgreSQL 53100, SQLite
// SQLITE_FULL): "No hay espacio en el servidor de base de datos..."; the engine's own text goes
// to the log.
QString mensaje_sin_espacio();
// The SQLSTATE a failed SQLite call of result code `codigo` is reported with: "53100" for a full
// database or disk, empty otherwise.
QString sqlstate_sqlite(int codigo);
// The text of a failed SQLite call with result code `codigo` (basic or extended) on the database
// file `archivo`: the busy database's message when another workstation held the database past
// the busy time-out (SQLITE_BUSY, SQLITE_LOCKED), the read-only message when the file cannot be
// written (SQLITE_READONLY), the lack-of-space message for a full database or disk (SQLITE_FULL,
// its detail logged), otherwise SQLite's own `texto`.
QString texto_error_sqlite(int codigo, const QString& texto, const QString& archivo = QString());

// Whether a failure means that the connection to the server is gone: an SQLSTATE of class 08
// (connection exception), the server ending the session (57P01 terminated by an administrator or
// a shut-down, 57P02 a crash, 57P03 not accepting connections yet), or, with `driver`, a server
// driver that holds its connection for dead whatever it reported. Never the words of a message.
// Every test of a lost connection asks this one.
bool conexion_perdida(const QString& sqlstate, const QSqlDriver* driver = nullptr);

// User settings of the connections, in seconds (0 or missing: the default).
inline constexpr const char* VALOR_BD_TIEMPO_CONEXION = "BD_TIEMPO_CONEXION";   // 15
inline constexpr const char* VALOR_BD_TIEMPO_SENTENCIA = "BD_TIEMPO_SENTENCIA"; // 60
inline constexpr const char* VALOR_BD_TIEMPO_OCUPADA = "BD_TIEMPO_OCUPADA";     // 5 (SQLite)
int segundos_conexion_bd();
int segundos_sentencia_bd();
int segundos_ocupada_bd();

// A text as it may reach a statement: every lone UTF-16 surrogate becomes U+FFFD.
QString texto_para_sql(const QString& texto);
// A statement as it is sent: texto_para_sql, and a null character refused (ErrorBD).
QString sentencia_enviable(const QString& dada);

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
    QString TipoMotor;      // the name of the SQL dialect (Dialecto::de), empty when none is known
    TDBAccess tipo = BDFireDac;
    bool UniDirectional = false;

    const QString& _usuario() const { return Usuario; }

    // The text of the last failed Connect, for the log (never holds the password).
    const QString& ultimo_error() const { return m_ultimo_error; }

    QSqlDatabase base() const;
    const QString& nombre_conexion() const { return m_nombre_qt; }

    // Where the data lives: the SQLite file (absolute, canonical) or, on a server, its address,
    // database and schema. Two connections with the same identity reach the same tables.
    QString identidad();
    // The SQLite file of the connection; empty on a server.
    const QString& archivo() const { return m_archivo; }

    // The failure of a query of this connection as ErrorBD; a lost connection (SQLSTATE class
    // 08) is remembered so that the next operation outside a transaction opens it again.
    ErrorBD error(const QSqlQuery& q, const QString& sentencia);
    // Opens the connection again when it was lost and no transaction is open; raises ErrorBD
    // with the lost-connection message when it cannot, and the connection stays lost, so the
    // next operation tries again.
    void verifico_conexion();
    bool perdida() const { return m_perdida; }

    // Runs one statement; raises ErrorBD when it fails. Returns the rows it changed (-1 when
    // the driver cannot tell).
    int ejecuto(const QString& sentencia);

    // A message of statements ran: inside a transaction the server has begun it.
    void anoto_envio()
    {
        if (m_nivel > 0)
            m_tx_en_servidor = true;
    }

    // Transaction depth, kept by Transaccion: 0 outside, 1 in a transaction, more in savepoints.
    int nivel_transaccion() const { return m_nivel; }

    // Row locks the open transaction took outside any savepoint (undoing a savepoint lets go of
    // the locks taken inside it, never of those taken before it): they are held until that
    // transaction ends, so asking for them again in it sends nothing. `claves` (values of `columna`)
    // less those held.
    QList<int> claves_sin_bloquear(const QString& tabla, const QString& columna, const QList<int>& claves) const;
    // Notes rows the open transaction has just locked; nothing inside a savepoint or outside a
    // transaction.
    void anoto_filas_bloqueadas(const QString& tabla, const QString& columna, const QList<int>& claves);

    // The highest data-set level this program writes to, kept once the start-up found the data
    // set within it; 0 while not checked. While kept, every named lock taken on the connection
    // checks the stored level again (nivel_datos.h).
    int nivel_datos_maximo = 0;

private:
    friend class Transaccion;
    void cierro();

    bool abro(const TDBParameters& p, const QString& dbName);
    void anoto_sockets();

    QString m_nombre_qt;
    QString m_ultimo_error;
    QString m_archivo;
    int m_nivel = 0;
    bool m_tx_en_servidor = false;  // a statement ran in the open transaction (the server began it)
    quint64 m_transacciones = 0;     // transactions begun on the connection (Transaccion counts them)
    quint64 m_tx_de_bloqueos = 0;    // the transaction whose row locks m_filas_bloqueadas holds
    QHash<QString, QSet<int>> m_filas_bloqueadas;   // by "TABLE.COLUMN", in upper case
    bool m_perdida = false;
    TDBParameters m_parametros;
    QString m_nombre_pedido;
public:
    // The sockets this connection opened to its server (for the statement time-out's guard).
    QList<int> sockets;
private:
};

// While a statement runs on a server connection: when the server has not answered within the
// statement time-out plus the connection time-out (a frozen or vanished server, which the server's
// own statement_timeout cannot stop), the connection's sockets are shut, so the statement fails
// as a lost connection instead of waiting without limit.
class GuardiaSentencia {
public:
    explicit GuardiaSentencia(const DBConn& db);
    ~GuardiaSentencia();
    GuardiaSentencia(const GuardiaSentencia&) = delete;
    GuardiaSentencia& operator=(const GuardiaSentencia&) = delete;

private:
    quint64 m_id = 0;
};

// Search folding, the same in code and in SQL on both engines: ASCII letters to upper case,
// accented Latin letters (and ñ, ç) to their plain upper-case letter; nothing else changes.
QString pliego_texto_busqueda(const QString& texto);
const QString& letras_pliegue_origen();
const QString& letras_pliegue_destino();

// Registers the functions the program's SQL uses on a connection opened on the engine's own
// handle (dravolt_pliegue); nothing on any other connection.
void registro_funciones_del_programa(const QSqlDatabase& db);

// The failure of a Qt query as the program's database exception (SQLSTATE read from the driver).
ErrorBD error_bd(const QSqlQuery& q, const QString& sentencia);

// Another workstation stored, while this work ran, what the work had read as free (a CRT number an
// import file creates): like a deadlock, the caller that owns the whole work undoes it and tries
// it again, and then reads what the other workstation stored.
class ConflictoEstaciones : public ErrorBase {
public:
    using ErrorBase::ErrorBase;
};

// Another connection's work got in the way and the same work may simply be tried again: a
// deadlock (40P01), a serialization failure (40001), a lock not granted (55P03), the database
// busy with another workstation (SQLite), or what another workstation stored meanwhile
// (ConflictoEstaciones).
bool es_conflicto_estaciones(const ErrorBase& e);

// The SQLite handle of a connection opened through Qt's SQLite driver; null otherwise.
::sqlite3* manejador_sqlite(const DBConn& db);

// Drops the statements kept prepared on the connection (sentencias_preparadas.h), before it
// closes or opens again.
void olvido_sentencias_preparadas(const DBConn& db);

// The main and customs reference connections, created and connected at start-up; the third is
// declared for callers that read it and is never connected.
extern std::unique_ptr<DBConn> gl_db_mic;
extern std::unique_ptr<DBConn> gl_db_dna;
extern std::unique_ptr<DBConn> gl_db_anterior;

// A value that must keep no quote: backquotes and single quotes removed, double quotes turned
// into blanks when asked, trimmed when asked (unless that leaves nothing), then single-quoted.
QString entrecomillo(const QString& texto, bool comillas_dobles, bool recorto);
// Every blank replaced by the digit 0.
QString cambio_blancos_por_ceros_db(const QString& texto);

}  // namespace dravolt
