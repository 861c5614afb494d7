#include "database/guardado_confirmado.h"

#include "base/bitacora.h"
#include "database/sentencias_preparadas.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"

#include <QElapsedTimer>
#include <QThread>
#include <QVariant>

namespace dravolt {

QString mensaje_no_guardado_confirmacion()
{
    return QStringLiteral("Se perdió la conexión con la base de datos al confirmar los cambios y no quedaron guardados; "
                          "guárdelos nuevamente.");
}

QString mensaje_incierto_confirmacion()
{
    // Saving again is what the clerk is to do: the next save asks the server first and never
    // stores the record a second time.
    return QStringLiteral("Se perdió la conexión con la base de datos al confirmar los cambios y no se sabe si quedaron "
                          "guardados; al volver la conexión, Guardar comprobará si quedó guardado.");
}

ResultadoSello busco_sello(DBConn& db, const SelloGuardado& sello)
{
    if (sello.vacio())
        return ResultadoSello::NoSeSabe;
    try {
        db.verifico_conexion();
        const QString estado = QStringLiteral("select txid_status(%1)").arg(sello.transaccion);
        QElapsedTimer reloj;
        reloj.start();
        for (bool terminada = false;;) {
            const QVariantList fila = ejecuto_varias(db, estado);
            const QString s = fila.isEmpty() ? QString() : fila[0].toString();
            if (s == QLatin1String("committed"))
                return ResultadoSello::Guardado;
            if (s == QLatin1String("aborted"))
                return ResultadoSello::NoGuardado;
            if (s != QLatin1String("in progress"))
                return ResultadoSello::NoSeSabe;     // too old for the server to remember
            // The old session still runs the transaction (it never got the commit, or is ending
            // it): it is ended, if it still runs that very transaction, and its outcome waited for.
            if (!terminada) {
                ejecuto_varias(db, QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where pid = %1 "
                                                  "and backend_xid::text = '%2'")
                                       .arg(sello.sesion)
                                       .arg(sello.transaccion & 0xffffffffLL));
                terminada = true;
            }
            if (reloj.elapsed() > segundos_conexion_bd() * 1000LL)
                return ResultadoSello::NoSeSabe;
            QThread::msleep(20);
        }
    } catch (const ErrorBase& e) {
        qCWarning(lcBD).noquote() << "No se pudo ver si los cambios quedaron guardados:" << e.texto();
        return ResultadoSello::NoSeSabe;
    }
}

// The steps of the protocol that read and write a record's pending outcome.
class ProtocoloGuardado {
public:
    // Before a save: the key the record is to hold (see guardo_sellado, step 1).
    static int resuelvo(DBConn& db, GuardadoIncierto& g, int codigo)
    {
        if (!g.pendiente())
            return codigo;
        if (codigo != g.m_registro) {
            // The record holds another key: the pending outcome was of another record.
            g = {};
            return codigo;
        }
        switch (busco_sello(db, g.m_sello)) {
        case ResultadoSello::Guardado:
            codigo = g.m_escrito;
            break;
        case ResultadoSello::NoGuardado:
            break;
        case ResultadoSello::NoSeSabe:
            throw ErrorBD(mensaje_incierto_confirmacion(), QStringLiteral("08007"), QString(), QStringLiteral("COMMIT"));
        }
        g = {};
        return codigo;
    }

    // After a failed save of the record that held `registro` and wrote `escrito`: kept when `e`
    // is the unknown outcome of its commit on `db`.
    static void anoto(const DBConn& db, GuardadoIncierto& g, const ErrorBase& e, int registro, int escrito)
    {
        const auto* bd = dynamic_cast<const ErrorBD*>(&e);
        if (!bd || bd->sqlstate() != QLatin1String("08007") || sello_incierto(db).vacio())
            return;
        g.m_sello = sello_incierto(db);
        g.m_registro = registro;
        g.m_escrito = escrito;
    }
};

bool guardo_sellado(DBConn& db, std::optional<ClaveGuardada> clave, const std::function<bool()>& escribo,
                    PuntoGuardado punto)
{
    int sin_clave = 0;
    int& codigo = clave ? clave->codigo : sin_clave;
    const int registro = codigo;
    if (clave)
        codigo = ProtocoloGuardado::resuelvo(db, clave->incierto, codigo);
    const int antes = codigo;
    try {
        std::optional<Transaccion> tx;
        if (punto == PuntoGuardado::Propio || db.nivel_transaccion() == 0)
            tx.emplace(db);
        sello_guardado(db);
        if (!escribo()) {
            // Undone whole: a new record's key went with it.
            codigo = antes;
            return false;
        }
        if (tx)
            tx->commit();
        return true;
    } catch (const ErrorBase& e) {
        const int escrito = codigo;
        codigo = antes;
        // Only the outermost transaction's commit has an outcome of its own to keep.
        if (clave && db.nivel_transaccion() == 0)
            ProtocoloGuardado::anoto(db, clave->incierto, e, registro, escrito);
        throw;
    } catch (...) {
        codigo = antes;
        throw;
    }
}

}  // namespace dravolt
