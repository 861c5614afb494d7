#include "database/sello_guardado.h"

#include "base/bitacora.h"
#include "database/dbobj.h"
#include "database/sentencias_preparadas.h"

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

}  // namespace dravolt
