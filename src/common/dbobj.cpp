/*
 * Opens and closes database connections through Qt's SQL module, to an SQLite file or an ODBC data
 * source, and runs single statements on them. Connect records the parameters, works out the
 * dialect, registers and opens a Qt connection under a unique name, and then adjusts the session.
 * The object keeps that name and looks the connection up by it when needed. A failed Connect
 * returns false with the reason in m_ultimo_error, whereas a failed statement throws an ErrorBD
 * built from the driver's diagnostics.
 */
#include "common/dbobj.h"

#include "common/ajustes.h"
#include "common/bitacora.h"
#include "platform/fuentes_odbc.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#include <sql.h>
#include <sqlext.h>

namespace dravolt {

TDBParameters gl_parametros_db;
std::unique_ptr<DBConn> gl_db_mic;
std::unique_ptr<DBConn> gl_db_dna;
std::unique_ptr<DBConn> gl_db_anterior;
QStringList gl_lista_sql;

// The built-in database credentials are user settings (owner-only hive) with the historical
// values as their defaults.
QString usuario_bd_por_defecto() { return usuario_bd_configurado(); }
QString clave_bd_por_defecto() { return clave_bd_defecto_configurada(); }

QString dialecto_de_descripcion(const QString& descripcion)
{
    static const struct { const char* palabra; const char* dialecto; } tabla[] = {
        {"ACCESS", "ACCESS"},       {"INTERBASE", "INTERBASE"}, {"ADAPTIVE", "SYBASE"},
        {"IB7", "INTERBASE"},       {"SQL SERVER", "SQLSERVER"}, {"ORACLE", "ORACLE"},
        {"MYSQL", "MYSQL"},         {"DBASE", "DBF"},           {"SQLITE", "SQLITE"},
        {"POSTGRES", "POSTGRESQL"}, {"PSQL", "POSTGRESQL"},
    };
    const QString d = descripcion.toUpper();
    QString dialecto;
    // The loop does not stop at a match, so the last matching row wins: a description with both
    // "ACCESS" and "SQLITE" gives SQLITE. Without a match the dialect stays empty.
    for (const auto& f : tabla)
        if (d.contains(QLatin1String(f.palabra)))
            dialecto = QLatin1String(f.dialecto);
    return dialecto;
}

// Call it right after the failure, while the query still holds its error; another call on the same
// statement replaces the diagnostics.
ErrorBD error_bd(const QSqlQuery& q, const QString& sentencia)
{
    const QSqlError e = q.lastError();
    QString sqlstate;
    if (const QSqlResult* r = q.result()) {
        const QVariant h = r->handle();
        // The handle arrives inside a QVariant, so its type name is checked before the cast. An
        // SQLite handle is not an ODBC one, and its errors leave with an empty SQLSTATE.
        if (h.isValid() && qstrcmp(h.typeName(), "void*") == 0 && q.driver()
            && q.driver()->handle().isValid() && q.driver()->dbmsType() != QSqlDriver::SQLite) {
            // QODBC: the statement handle still holds the diagnostics of the failed call.
            SQLHANDLE hs = *static_cast<SQLHANDLE const*>(h.constData());
            if (hs) {
                // Five characters of SQLSTATE and the terminating null.
                SQLCHAR estado[6] = {0};
                SQLINTEGER nativo = 0;
                // Only the state is wanted, so the message buffer is tiny. A cut message yields
                // SQL_SUCCESS_WITH_INFO, which SQL_SUCCEEDED accepts.
                SQLCHAR texto[8];
                SQLSMALLINT largo = 0;
                if (SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_STMT, hs, 1, estado, &nativo, texto,
                                                sizeof texto, &largo)))
                    sqlstate = QString::fromLatin1(reinterpret_cast<const char*>(estado));
            }
        }
    }
    QString texto = e.databaseText().trimmed();
    if (texto.isEmpty())
        texto = e.text().trimmed();
    return ErrorBD(texto, sqlstate, e.nativeErrorCode(), sentencia);
}

DBConn::DBConn() = default;

DBConn::~DBConn()
{
    cierro();
}

void DBConn::cierro()
{
    // An empty name means that nothing is open, so closing twice, or destroying an object that
    // never connected, does nothing.
    if (m_nombre_qt.isEmpty())
        return;
    {
        // The inner block destroys this copy before removeDatabase, which needs the connection to
        // be out of use. The false keeps the look-up from opening a closed connection.
        QSqlDatabase db = QSqlDatabase::database(m_nombre_qt, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_nombre_qt);
    m_nombre_qt.clear();
    m_nivel = 0;
}

QSqlDatabase DBConn::base() const
{
    return QSqlDatabase::database(m_nombre_qt, false);
}

bool DBConn::IsConnected() const
{
    return !m_nombre_qt.isEmpty() && base().isOpen();
}

void DBConn::DeConnect()
{
    cierro();
}

bool DBConn::Connect(const TDBParameters& p, const QString& dbName)
{
    tipo = p.Tipo;
    TipoMotor = dialecto_de_descripcion(descripcion_fuente_odbc(p.Alias.toUpper()));
    if (tipo == BDParadox)
        TipoMotor = QStringLiteral("PARADOX");
    Alias = p.Alias;
    // User and password fall back to their defaults separately, so a given user with an empty
    // password gets the default password.
    Usuario = p.Username.isEmpty() ? usuario_bd_por_defecto() : p.Username;
    Password = p.Password.isEmpty() ? clave_bd_por_defecto() : p.Password;
    UniDirectional = p.UniDirectional;
    m_ultimo_error.clear();

    if (tipo != BDFireDac) {
        m_ultimo_error = QStringLiteral("Este tipo de motor de base de datos no está disponible");
        return false;
    }

    cierro();
    // Qt replaces a connection when another is added under the same name, so a counter keeps the
    // names apart. Alias VENTAS without a dbName gives "_VENTAS#1" for the first connection and
    // "_VENTAS#2" if the next one uses it too.
    static int secuencia = 0;
    const QString nombre = (dbName.isEmpty() ? QStringLiteral("_") + Alias : dbName)
                           + QLatin1Char('#') + QString::number(++secuencia);

    bool abierta = false;
    {
        // Lives only in this block, so that no copy remains when removeDatabase runs below. It
        // stays invalid when a check fails, and open() is then skipped with the reason already
        // recorded.
        QSqlDatabase db;
        if (!p.Path.isEmpty()) {
            // A database file: SQLite would create a missing one, so a missing file fails here.
            TipoMotor = QStringLiteral("SQLITE");
            if (!QFileInfo(p.Path).isFile()) {
                m_ultimo_error = QStringLiteral("No se encuentra ") + p.Path;
            } else {
                db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
                db.setDatabaseName(p.Path);
                // Milliseconds: a locked database is retried for up to 10 seconds before SQLite
                // reports it as busy.
                db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
            }
        } else if (Alias.trimmed().isEmpty()) {
            // The driver manager would fall back to a default data source.
            m_ultimo_error = QStringLiteral("Falta el nombre de la fuente de datos");
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), nombre);
            db.setDatabaseName(Alias);
            db.setUserName(Usuario);
            db.setPassword(Password);
        }
        if (db.isValid()) {
            abierta = db.open();
            if (!abierta)
                m_ultimo_error = db.lastError().text();
        }
    }
    if (!abierta) {
        // A failed check leaves the name unregistered, while a failed open() leaves it registered
        // and it has to be removed.
        if (QSqlDatabase::contains(nombre))
            QSqlDatabase::removeDatabase(nombre);
        qCWarning(lcBD).noquote() << "No se pudo conectar a" << (p.Path.isEmpty() ? Alias : p.Path)
                                  << ":" << m_ultimo_error;
        return false;
    }
    // Must be set before the session statements below, because base() finds the connection by this
    // name.
    m_nombre_qt = nombre;

    try {
        if (TipoMotor == QLatin1String("SQLITE")) {
            QSqlQuery q(base());
            // Also covers SQLite reached through ODBC, where the connect option above is not used.
            q.exec(QStringLiteral("PRAGMA busy_timeout = 10000"));
        } else if (TipoMotor == QLatin1String("POSTGRESQL")) {
            // Quoting doubles single quotes only; that is safe only while backslashes are plain.
            auto conforme = [this] {
                QSqlQuery q(base());
                return q.exec(QStringLiteral("SHOW standard_conforming_strings")) && q.next()
                       && q.value(0).toString().compare(QLatin1String("on"), Qt::CaseInsensitive) == 0;
            };
            if (!conforme()) {
                // Switches the setting on for this session, then reads it back, so that the
                // server's own answer decides whether the connection is kept.
                ejecuto(QStringLiteral("SET standard_conforming_strings = on"));
                if (!conforme())
                    throw ErrorBase(QStringLiteral("El servidor no admite standard_conforming_strings"));
            }
        }
    } catch (const ErrorBase& e) {
        m_ultimo_error = e.texto();
        qCWarning(lcBD).noquote() << "Conexión rechazada:" << Alias << ":" << e.texto();
        // Closes the connection just opened and clears its name, so IsConnected() is false after a
        // refusal.
        cierro();
        return false;
    }
    qCInfo(lcBD).noquote() << "Conectado a" << (p.Path.isEmpty() ? Alias : p.Path)
                           << "dialecto" << (TipoMotor.isEmpty() ? QStringLiteral("(ninguno)") : TipoMotor);
    return true;
}

int DBConn::ejecuto(const QString& sentencia)
{
    // Checked before the driver receives the statement. In the error the null is written as \0, so
    // the statement stays readable.
    if (sentencia.contains(QChar(0)))
        throw ErrorBD(QStringLiteral("La sentencia contiene un carácter nulo, que la base de datos no admite"),
                      QString(), QString(), QString(sentencia).replace(QChar(0), QStringLiteral("\\0")));
    QSqlQuery q(base());
    if (!q.exec(sentencia))
        throw error_bd(q, sentencia);
    // Qt gives -1 when the number of affected rows cannot be determined.
    return q.numRowsAffected();
}

QString entrecomillo(const QString& texto, bool comillas_dobles, bool recorto)
{
    QString s = texto;
    // Backticks and single quotes are removed, not doubled, so no quote inside the text can end
    // the literal: l'agua becomes 'lagua'.
    s.remove(QLatin1Char('`'));
    s.remove(QLatin1Char('\''));
    if (comillas_dobles)
        s.replace(QLatin1Char('"'), QLatin1Char(' '));
    // Text made only of blanks is not trimmed, so it keeps its blanks instead of becoming an empty
    // literal; " ab " becomes 'ab'.
    if (recorto && !s.trimmed().isEmpty())
        s = s.trimmed();
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString cambio_blancos_por_ceros_db(const QString& texto)
{
    QString s = texto;
    // Replaces blanks anywhere in the text, not only leading ones: " 7 " gives "070".
    s.replace(QLatin1Char(' '), QLatin1Char('0'));
    return s;
}

}  // namespace dravolt
