#pragma once
// SQL from outside the program (print queries typed by a user, online updates) runs on a thread
// of its own, on a connection of its own to the same database, with a time limit per statement on
// both engines and a cancellation the window can ask for. Meanwhile the window's thread keeps
// handling its events, so it repaints and its "Cancelar" answers.
//
// SQLite: a progress handler on the connection stops the statement when the time is up or a
// cancellation was asked for. PostgreSQL: statement_timeout on the connection, and a cancel
// request for its backend sent from the window's connection.

#include "database/dbobj.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace dravolt {

// What the two threads share while the work runs.
class ControlSql {
public:
    // `limite_ms`: the longest one statement may run; 0 or less: the statement time-out setting.
    explicit ControlSql(int limite_ms = 0);

    int limite_ms() const { return m_limite_ms; }

    // From any thread: the running statement stops and the work ends with "Se canceló la consulta.".
    void cancelo() { m_cancelado = true; }
    bool cancelado() const { return m_cancelado; }
    // Whether the last statement was stopped by the time limit.
    bool vencido() const { return m_vencido; }
    // Whether a statement is running now.
    bool en_sentencia() const { return m_en_sentencia; }

    // The working thread, before each statement: its time starts now.
    void empiezo_sentencia();
    void termino_sentencia()
    {
        m_en_sentencia = false;
        m_plazo = 0;
    }
    // Whether the statement begun last and not ended has run past its time (the server stops it
    // itself).
    bool paso_el_plazo() const;
    // Whether the running statement must stop (noting a time limit reached).
    bool debo_parar();

private:
    friend void ejecuto_acotado(DBConn&, ControlSql&, const std::function<void(DBConn&)>&, const std::function<void()>&);
    friend class ConexionAcotada;
    friend struct CorridaAcotada;
    int m_limite_ms;
    std::atomic<bool> m_cancelado{false};
    std::atomic<bool> m_vencido{false};
    std::atomic<bool> m_en_sentencia{false};
    std::atomic<qint64> m_plazo{0};     // steady clock, ms
    std::atomic<qint64> m_pid{0};       // PostgreSQL: the backend of the working connection
};

// The texts of a statement stopped by the user or by the time limit.
QString mensaje_consulta_cancelada();                 // "Se canceló la consulta."
QString mensaje_consulta_vencida(int limite_ms);      // "La consulta superó el tiempo máximo de N segundos y se detuvo."
// "No se pudo abrir una conexión propia a la base de datos para ejecutar la consulta; no se
// ejecutó." and why.
QString mensaje_sin_conexion_propia(const QString& motivo);

// Whether SQL from outside the program may run on `db`: SQLite opened through Qt's own driver,
// where the authorizer is put, or PostgreSQL, where the restricted roles are taken. Any other
// engine (a data source of another database's driver) has neither gate.
bool motor_con_guardia(const DBConn& db);
// "Las consultas de impresión y las actualizaciones en línea no están disponibles en esta base de
// datos (MOTOR): solo se ejecutan en SQLite y PostgreSQL. No se ejecutó nada."
QString mensaje_motor_sin_guardia(const QString& motor);
// Raises ErrorBase with the message above when motor_con_guardia(db) is false.
void exijo_motor_con_guardia(const DBConn& db);

// Runs `trabajo` with a new connection to the database of `origen` on a thread of its own and
// returns when it has ended; `cada_tanto` runs on the calling thread a few times a second
// meanwhile. On PostgreSQL the new connection has origen's search path and the statement
// time-out of `control`. Whatever `trabajo` raises is raised here; a statement stopped by the
// time limit or by a cancellation raises ErrorBase with the texts above. When no new connection
// can be opened (the data source's registration changed since `origen` was opened), the work
// does not run: ErrorBase with mensaje_sin_conexion_propia. Neither does it when `origen` or the
// new connection is of an engine without a gate (exijo_motor_con_guardia). Must not be called inside a
// transaction of `origen` that the work needs to see.
void ejecuto_acotado(DBConn& origen, ControlSql& control, const std::function<void(DBConn&)>& trabajo,
                     const std::function<void()>& cada_tanto = {});

// The connection of its own of ejecuto_acotado kept, with its thread, for as long as the object
// lives (a window that runs several statements from outside keeps one), so that a run does not
// connect and set up a session again. ejecuto runs like ejecuto_acotado on it. The connection is
// opened at the first run, and opened anew when the one kept was lost or `origen`'s search path
// changed: `trabajo` is then told (its second argument, true) to set up again whatever it keeps
// for the session (rights, catalogue). A run whose kept connection turns out lost is run once
// more on a new one (the work only reads). Made, used and destroyed on the window's thread.
class ConexionAcotada {
public:
    ConexionAcotada();
    ~ConexionAcotada();
    ConexionAcotada(const ConexionAcotada&) = delete;
    ConexionAcotada& operator=(const ConexionAcotada&) = delete;

    void ejecuto(DBConn& origen, ControlSql& control, const std::function<void(DBConn&, bool nueva)>& trabajo,
                 const std::function<void()>& cada_tanto = {});

private:
    struct Estado;
    std::unique_ptr<Estado> m_estado;
};

}  // namespace dravolt
