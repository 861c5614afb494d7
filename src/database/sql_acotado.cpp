#include "database/sql_acotado.h"

#include "base/bitacora.h"
#include "base/hilo_trabajo.h"
#include "database/dialecto.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QStringList>

#include <chrono>
#include <exception>
#include <sqlite3.h>

namespace dravolt {

namespace {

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

ControlSql::ControlSql(int limite_ms) : m_limite_ms(limite_ms > 0 ? limite_ms : segundos_sentencia_bd() * 1000) {}

void ControlSql::empiezo_sentencia()
{
    m_vencido = false;
    m_plazo = ahora_ms() + m_limite_ms;
    m_en_sentencia = true;
}

bool ControlSql::debo_parar()
{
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
    const qint64 plazo = m_plazo;
    return plazo > 0 && ahora_ms() >= plazo;
}

QString mensaje_consulta_cancelada()
{
    return QStringLiteral("Se canceló la consulta.");
}

QString mensaje_consulta_vencida(int limite_ms)
{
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

bool motor_con_guardia(const DBConn& db)
{
    switch (dialecto(db).guardia_sql()) {
    case Dialecto::GuardiaSql::Servidor:
        return true;
    case Dialecto::GuardiaSql::Manejador:
        return manejador_sqlite(db) != nullptr;
    case Dialecto::GuardiaSql::Ninguna:
        break;
    }
    return false;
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

namespace {

// Where a connection of its own goes: the database of `origen`, on SQLite its file, on a server
// its data source with the same user, in origen's search path.
struct Destino {
    bool postgres = false;
    QString ruta;
    TDBParameters parametros;
};

Destino destino_de(DBConn& origen)
{
    Destino d;
    d.postgres = dialecto(origen).guardia_sql() == Dialecto::GuardiaSql::Servidor;
    if (d.postgres) {
        origen.verifico_conexion();
        QSqlQuery q(origen.base());
        if (q.exec(QStringLiteral("SHOW search_path")) && q.next())
            d.ruta = q.value(0).toString();
    }
    d.parametros.Alias = origen.Alias;
    d.parametros.Username = origen.Usuario;
    d.parametros.Password = origen.Password;
    d.parametros.Tipo = origen.tipo;
    if (!origen.archivo().isEmpty())
        d.parametros.Path = origen.archivo();
    return d;
}

// Opens `g` on the destination, in its search path; false (and why) when it does not open.
bool abro_propia(DBConn& g, const Destino& d, QString& sin_conexion)
{
    if (!g.Connect(d.parametros, QStringLiteral("_acotada"))) {
        sin_conexion = g.ultimo_error();
        return false;
    }
    // The new connection is what the work runs on: it must have its gate too.
    exijo_motor_con_guardia(g);
    if (d.postgres && !d.ruta.isEmpty())
        g.ejecuto(QStringLiteral("SET search_path TO ") + d.ruta);
    return true;
}

// On the calling thread while the work runs: a cancel request reaches a PostgreSQL statement only
// while it runs, so it is sent again on every tick until the work ends.
std::function<void()> vigilancia(DBConn& origen, ControlSql& control, bool postgres, qint64 pid_de(const ControlSql&),
                                 const std::function<void()>& cada_tanto)
{
    return [&origen, &control, postgres, pid_de, &cada_tanto] {
        const qint64 pid = pid_de(control);
        if (postgres && control.cancelado() && control.en_sentencia() && pid > 0) {
            try {
                origen.ejecuto(QStringLiteral("select pg_cancel_backend(%1)").arg(pid));
            } catch (const ErrorBase&) {
            }
        }
        if (cada_tanto)
            cada_tanto();
    };
}

}  // namespace

// One run on a connection of its own, on the working thread.
struct CorridaAcotada {
    // The statement time-out of `control` (set when `limite_puesto` differs) and the backend
    // kept in `pid` (asked when 0), the SQLite progress handler for the run, then the work.
    static void corro(DBConn& g, bool postgres, ControlSql& control, int& limite_puesto, qint64& pid,
                      const std::function<void()>& trabajo)
    {
        ::sqlite3* s = nullptr;
        if (postgres) {
            if (limite_puesto != control.limite_ms()) {
                g.ejecuto(QStringLiteral("SET statement_timeout = %1").arg(control.limite_ms()));
                limite_puesto = control.limite_ms();
            }
            if (pid == 0) {
                QSqlQuery q(g.base());
                if (q.exec(QStringLiteral("select pg_backend_pid()")) && q.next())
                    pid = q.value(0).toLongLong();
            }
            control.m_pid = pid;
        } else if ((s = manejador_sqlite(g))) {
            sqlite3_progress_handler(s, 200, &progreso_sqlite, &control);
        }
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
        trabajo();
    }

    static qint64 pid(const ControlSql& c) { return c.m_pid.load(); }

    static void empiezo(ControlSql& control)
    {
        control.m_pid = 0;
        control.m_en_sentencia = false;
        control.m_plazo = 0;
    }

    // After the work: a connection that did not open, or what the work raised, as the caller
    // sees it. A statement stopped by the time limit or the user says so; any other error
    // already says what happened.
    static void termino(ControlSql& control, bool postgres, bool abierta, const QString& sin_conexion,
                        std::exception_ptr fallo)
    {
        if (!abierta && !fallo) {
            // The data source cannot be opened again as it was (its registration changed since):
            // the work does not run at all, rather than on the window's own connection and thread.
            qCWarning(lcBD).noquote() << "No se pudo abrir otra conexión para la consulta:" << sin_conexion;
            throw ErrorBase(mensaje_sin_conexion_propia(sin_conexion));
        }
        if (!fallo)
            return;
        try {
            std::rethrow_exception(fallo);
        } catch (const ErrorBD& e) {
            if (control.cancelado())
                throw ErrorBase(mensaje_consulta_cancelada());
            if (control.vencido() || (postgres && (e.sqlstate() == QLatin1String("57014") || control.paso_el_plazo())))
                throw ErrorBase(mensaje_consulta_vencida(control.limite_ms()));
            throw;
        }
    }
};

void ejecuto_acotado(DBConn& origen, ControlSql& control, const std::function<void(DBConn&)>& trabajo,
                     const std::function<void()>& cada_tanto)
{
    exijo_motor_con_guardia(origen);
    const Destino d = destino_de(origen);
    std::exception_ptr fallo;
    bool abierta = false;
    QString sin_conexion;
    CorridaAcotada::empiezo(control);
    espero_fuera_del_hilo(
        [&] {
            try {
                DBConn g;
                if (!abro_propia(g, d, sin_conexion))
                    return;
                abierta = true;
                int limite = -1;
                qint64 pid = 0;
                CorridaAcotada::corro(g, d.postgres, control, limite, pid, [&] { trabajo(g); });
            } catch (...) {
                fallo = std::current_exception();
            }
            control.m_pid = 0;
        },
        vigilancia(origen, control, d.postgres, &CorridaAcotada::pid, cada_tanto), 100);
    CorridaAcotada::termino(control, d.postgres, abierta, sin_conexion, fallo);
}

struct ConexionAcotada::Estado {
    std::unique_ptr<DBConn> g;      // lives and is used only on the kept thread
    QString destino;                // what it was opened on: data source, user, file, search path
    int limite = -1;                // the statement time-out set on it
    qint64 pid = 0;
    bool ocupada = false;
    HiloPropio hilo;                // last: ended first, closing the connection on its thread
};

ConexionAcotada::ConexionAcotada() : m_estado(std::make_unique<Estado>())
{
    Estado* e = m_estado.get();
    e->hilo.al_final = [e] { e->g.reset(); };
}

ConexionAcotada::~ConexionAcotada() = default;

void ConexionAcotada::ejecuto(DBConn& origen, ControlSql& control, const std::function<void(DBConn&, bool)>& trabajo,
                              const std::function<void()>& cada_tanto)
{
    exijo_motor_con_guardia(origen);
    Estado& e = *m_estado;
    if (e.ocupada) {
        // A run from inside a run's wait: a connection of its own for it alone.
        ejecuto_acotado(origen, control, [&](DBConn& g) { trabajo(g, true); }, cada_tanto);
        return;
    }
    e.ocupada = true;
    struct Libre {
        bool& b;
        ~Libre() { b = false; }
    } libre{e.ocupada};
    const Destino d = destino_de(origen);
    const QString destino = QStringList{d.parametros.Alias, d.parametros.Username, d.parametros.Path, d.ruta}.join(QChar(0));
    std::exception_ptr fallo;
    bool abierta = false;
    QString sin_conexion;
    CorridaAcotada::empiezo(control);
    e.hilo.espero(
        [&] {
            // Kept, a lost connection is seen by its first statement: the run is then made once
            // more on a new one.
            for (int intento = 0; intento < 2; ++intento) {
                fallo = nullptr;
                bool nueva = false;
                bool perdida = false;
                try {
                    if (e.g && (e.g->perdida() || e.destino != destino || !e.g->IsConnected()))
                        e.g.reset();
                    if (!e.g) {
                        auto g = std::make_unique<DBConn>();
                        e.limite = -1;
                        e.pid = 0;
                        if (!abro_propia(*g, d, sin_conexion))
                            return;
                        e.g = std::move(g);
                        e.destino = destino;
                        nueva = true;
                    }
                    abierta = true;
                    CorridaAcotada::corro(*e.g, d.postgres, control, e.limite, e.pid, [&] { trabajo(*e.g, nueva); });
                } catch (const ErrorBD& x) {
                    fallo = std::current_exception();
                    perdida = conexion_perdida(x.sqlstate());
                } catch (...) {
                    fallo = std::current_exception();
                }
                control.m_pid = 0;
                // A connection lost in the run (or opened again in place, without the session's
                // settings) is not kept.
                if (e.g && (perdida || e.g->perdida()))
                    e.g.reset();
                else
                    perdida = false;
                if (!fallo || nueva || !perdida || control.cancelado())
                    break;
            }
        },
        vigilancia(origen, control, d.postgres, &CorridaAcotada::pid, cada_tanto), 100);
    CorridaAcotada::termino(control, d.postgres, abierta, sin_conexion, fallo);
}

}  // namespace dravolt
