#include "database/bloqueo_exclusivo.h"

#include "base/bitacora.h"
#include "database/dialecto.h"
#include "database/vtxquery.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace dravolt {

BloqueoExclusivo::BloqueoExclusivo(DBConn& db, const QString& nombre, int segundos) : m_db(db)
{
    const QString ocupado = QStringLiteral("Otra estación está preparando la base de datos; intente nuevamente.");
    if (dialecto(db).bloqueos_de_sesion()) {
        QElapsedTimer reloj;
        reloj.start();
        for (;;) {
            // The key as the server makes it for this data set, kept to let the lock go even when
            // the connection's schema changed meanwhile.
            TVtxQuery q(db);
            q.SQL.Add(QStringLiteral("SELECT k, pg_try_advisory_lock(k) FROM (SELECT ") + expresion_clave_bloqueo(nombre)
                      + QStringLiteral(" AS k) AS clave"));
            q.Open();
            if (q.Fields(1).AsBoolean()) {
                m_clave = q.Fields(0).AsLargeInt();
                return;
            }
            if (reloj.elapsed() > segundos * 1000LL)
                throw ErrorBase(ocupado);
            QThread::msleep(100);
        }
    } else if (!db.archivo().isEmpty()) {
        // Nothing is written to the file and it is never deleted, so the lock needs no sync and
        // every workstation locks the same file; one that stops leaves no lock behind.
        const QByteArray ruta = QFile::encodeName(db.archivo() + QLatin1Char('.') + nombre + QStringLiteral(".lock"));
        int fd = ::open(ruta.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // A folder this user cannot write to (or a read-only file system) holds a database the
        // program cannot write either: SQLite keeps its journal beside the file.
        const bool sin_escritura = fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS);
        if (sin_escritura)
            fd = ::open(ruta.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw ErrorBase(sin_escritura ? mensaje_base_solo_lectura(db.archivo()) : ocupado);
        QElapsedTimer reloj;
        reloj.start();
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || reloj.elapsed() > segundos * 1000LL) {
                ::close(fd);
                throw ErrorBase(ocupado);
            }
            QThread::msleep(20);
        }
        m_descriptor = fd;
    }
}

BloqueoExclusivo::~BloqueoExclusivo()
{
    if (m_clave && m_db.IsConnected()) {
        try {
            m_db.ejecuto(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(*m_clave));
        } catch (const ErrorBase& e) {
            qCWarning(lcBD).noquote() << "No se pudo liberar un bloqueo:" << e.texto();
        }
    }
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

}  // namespace dravolt
