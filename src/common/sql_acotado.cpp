/*
 * Runs database work on a connection and thread of its own, with a time limit for its statements
 * and a way to cancel them. ejecuto_acotado checks the engine, copies the connection's parameters,
 * and lets espero_fuera_del_hilo run the work while the calling thread ticks. The worker and the
 * ticking thread share one ControlSql: SQLite asks it during a statement whether to stop, while
 * PostgreSQL gets a server-side timeout and a cancel request sent from the calling thread. A
 * failure is carried back and rethrown in the calling thread, reworded if the limit or the user
 * caused it.
 */
#include "common/sql_acotado.h"

#include "common/bitacora.h"
#include "common/hilo_trabajo.h"

#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

#include <chrono>
#include <exception>

namespace dravolt {

namespace {

// A steady clock keeps the limit right when the system's date or time is changed during a
// statement.
qint64 ahora_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Called by SQLite every few hundred instructions of a running statement: non-zero stops it.
int progreso_sqlite(void* dato)
{
    return static_cast<ControlSql*>(dato)->debo_parar() ? 1 : 0;
}

}  // namespace

// A limit of zero or less means the configured one, which is in seconds and becomes milliseconds
// here.
ControlSql::ControlSql(int limite_ms) : m_limite_ms(limite_ms > 0 ? limite_ms : segundos_sentencia_bd() * 1000) {}

// The work calls this before each statement, since debo_parar counts time only while
// m_en_sentencia is set. The new deadline is stored before the flag, so the flag is not raised
// over an old deadline. A cancel is kept and stops later statements too.
void ControlSql::empiezo_sentencia()
{
    m_vencido = false;
    m_plazo = ahora_ms() + m_limite_ms;
    m_en_sentencia = true;
}

bool ControlSql::debo_parar()
{
    // Cancelling is tested first and also counts between statements, while the deadline does not.
    if (m_cancelado)
        return true;
    if (m_en_sentencia && ahora_ms() > m_plazo) {
        m_vencido = true;
        return true;
    }
    return false;
}

bool ControlSql::paso_el_plazo() const
{
    // Zero means that no statement has started in this run. m_en_sentencia is not asked because it
    // is already cleared by the time the error is examined.
    const qint64 plazo = m_plazo;
    return plazo > 0 && ahora_ms() >= plazo;
}

QString mensaje_consulta_cancelada()
{
    return QStringLiteral("Se canceló la consulta.");
}

QString mensaje_consulta_vencida(int limite_ms)
{
    // Rounds up so that a short limit is not shown as 0 seconds: 200 gives 1 and 1500 gives 2.
    const int segundos = (limite_ms + 999) / 1000;
    return QStringLiteral("La consulta superó el tiempo máximo de %1 segundos y se detuvo.").arg(segundos);
}

QString mensaje_sin_conexion_propia(const QString& motivo)
{
    QString r = QStringLiteral("No se pudo abrir una conexión propia a la base de datos para ejecutar la consulta; no se "
                               "ejecutó.");
    if (!motivo.trimmed().isEmpty())
        r += QStringLiteral(" ") + motivo.trimmed();
    return r;
}

::sqlite3* manejador_sqlite(const DBConn& db)
{
    const QSqlDatabase base = db.base();
    if (!base.driver() || base.driver()->dbmsType() != QSqlDriver::SQLite)
        return nullptr;
    const QVariant h = base.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant holds a pointer to the database, so constData points to that pointer and is read
    // once more. The type name is checked first because the cast itself checks nothing. The handle
    // still belongs to the connection.
    return *static_cast<::sqlite3* const*>(h.constData());
}

// SQLite needs its native handle, because the progress handler that stops a statement is attached
// to it. PostgreSQL needs only session settings.
bool motor_con_guardia(const DBConn& db)
{
    if (db.TipoMotor == QLatin1String("POSTGRESQL"))
        return true;
    return db.TipoMotor == QLatin1String("SQLITE") && manejador_sqlite(db);
}

QString mensaje_motor_sin_guardia(const QString& motor)
{
    return QStringLiteral("Las consultas de impresión y las actualizaciones en línea no están disponibles en esta base "
                          "de datos (%1): solo se ejecutan en SQLite y PostgreSQL. No se ejecutó nada.")
        .arg(motor.trimmed().isEmpty() ? QStringLiteral("motor desconocido") : motor.trimmed());
}

void exijo_motor_con_guardia(const DBConn& db)
{
    if (!motor_con_guardia(db)) {
        qCWarning(lcBD).noquote() << "SQL externo rechazado: la base de datos" << db.Alias << "es" << db.TipoMotor;
        throw ErrorBase(mensaje_motor_sin_guardia(db.TipoMotor));
    }
}

void ejecuto_acotado(DBConn& origen, ControlSql& control, const std::function<void(DBConn&)>& trabajo,
                     const std::function<void()>& cada_tanto)
{
    exijo_motor_con_guardia(origen);
    const bool postgres = origen.TipoMotor == QLatin1String("POSTGRESQL");
    QString ruta;
    // Unqualified names must resolve to the same tables on the new connection, so the session's
    // schema path is read here and set again there. If it cannot be read, ruta stays empty and the
    // new connection keeps its own.
    if (postgres) {
        origen.verifico_conexion();
        QSqlQuery q(origen.base());
        if (q.exec(QStringLiteral("SHOW search_path")) && q.next())
            ruta = q.value(0).toString();
    }
    // The same database: on SQLite its file, on a server its data source with the same user.
    TDBParameters parametros;
    parametros.Alias = origen.Alias;
    parametros.Username = origen.Usuario;
    parametros.Password = origen.Password;
    parametros.Tipo = origen.tipo;
    if (!origen.archivo().isEmpty())
        parametros.Path = origen.archivo();
    // The worker writes these three and the calling thread reads them only after
    // espero_fuera_del_hilo has waited for the thread to end, so they need no lock.
    std::exception_ptr fallo;
    bool abierta = false;
    QString sin_conexion;
    control.m_pid = 0;
    control.m_en_sentencia = false;
    control.m_plazo = 0;
    espero_fuera_del_hilo(
        [&] {
            // Nothing may escape the thread's function, so every exception is stored and rethrown
            // later in the calling thread.
            try {
                DBConn g;
                // The connection is opened inside the worker because Qt allows a connection to be
                // used only from the thread that created it.
                if (!g.Connect(parametros, QStringLiteral("_acotada"))) {
                    sin_conexion = g.ultimo_error();
                    return;
                }
                abierta = true;
                // The new connection is what the work runs on: it must have its gate too.
                exijo_motor_con_guardia(g);
                ::sqlite3* s = nullptr;
                if (postgres) {
                    if (!ruta.isEmpty())
                        g.ejecuto(QStringLiteral("SET search_path TO ") + ruta);
                    g.ejecuto(QStringLiteral("SET statement_timeout = %1").arg(control.limite_ms()));
                    QSqlQuery q(g.base());
                    if (q.exec(QStringLiteral("select pg_backend_pid()")) && q.next())
                        control.m_pid = q.value(0).toLongLong();
                } else if ((s = manejador_sqlite(g))) {
                    sqlite3_progress_handler(s, 200, &progreso_sqlite, &control);
                }
                // Declared after g and so destroyed before it, also when the work throws: the
                // handler is removed while the SQLite handle is still open, and the process number
                // is cleared before the server session can end.
                struct Fin {
                    ::sqlite3* s;
                    ControlSql& c;
                    ~Fin()
                    {
                        c.m_pid = 0;
                        c.m_en_sentencia = false;
                        if (s)
                            sqlite3_progress_handler(s, 0, nullptr, nullptr);
                    }
                } fin{s, control};
                trabajo(g);
            } catch (...) {
                fallo = std::current_exception();
            }
            control.m_pid = 0;
        },
        [&] {
            // A cancel request reaches a PostgreSQL statement only while it runs: sent again on
            // every tick until the work ends.
            if (postgres && control.cancelado() && control.m_en_sentencia && control.m_pid > 0) {
                // The request goes through the original connection because the worker's is busy
                // with the statement. A failed request is dropped, as the next tick tries again.
                try {
                    origen.ejecuto(QStringLiteral("select pg_cancel_backend(%1)").arg(control.m_pid.load()));
                } catch (const ErrorBase&) {
                }
            }
            if (cada_tanto)
                cada_tanto();
        },
        100);
    if (!abierta && !fallo) {
        // The data source cannot be opened again as it was (its registration changed since): the
        // work does not run at all, rather than on the window's own connection and thread.
        qCWarning(lcBD).noquote() << "No se pudo abrir otra conexión para la consulta:" << sin_conexion;
        throw ErrorBase(mensaje_sin_conexion_propia(sin_conexion));
    }
    if (!fallo)
        return;
    // A statement stopped by the time limit or the user says so; any other error already says
    // what happened.
    try {
        // Only ErrorBD is reworded; other exceptions pass unchanged. A cancel is reported ahead of
        // a timeout if both happened. On PostgreSQL, 57014 is the state of a cancelled statement,
        // which statement_timeout raises too.
        std::rethrow_exception(fallo);
    } catch (const ErrorBD& e) {
        if (control.cancelado())
            throw ErrorBase(mensaje_consulta_cancelada());
        if (control.vencido() || (postgres && (e.sqlstate() == QLatin1String("57014") || control.paso_el_plazo())))
            throw ErrorBase(mensaje_consulta_vencida(control.limite_ms()));
        throw;
    }
}

}  // namespace dravolt
