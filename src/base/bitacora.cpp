/*
 * Formats Qt's log messages into lines for stderr and, once a log file has been opened, for that
 * file too. Lines that arrive earlier can be held in memory, to be written to the file or
 * discarded later. The message handler and the functions that change this state share one mutex,
 * so messages may come from several threads.
 */
#include "base/bitacora.h"

#include "platform/carpeta_abierta.h"

#include <QByteArrayList>
#include <QDateTime>
#include <QFile>
#include <QMutex>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace dravolt {

Q_LOGGING_CATEGORY(lcBD, "dravolt.bd", QtInfoMsg)
Q_LOGGING_CATEGORY(lcInicio, "dravolt.inicio", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMensajes, "dravolt.mensajes", QtInfoMsg)
Q_LOGGING_CATEGORY(lcGeneral, "dravolt", QtInfoMsg)

namespace {

// Lines kept at most while the data folder is not yet checked.
constexpr qsizetype kRetenidasMaximas = 5000;

QFile* g_archivo = nullptr;
bool g_retengo = false;
QByteArrayList g_retenidas;
QMutex g_mutex;

const char* nombre_tipo(QtMsgType t)
{
    switch (t) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return "aviso";
    case QtCriticalMsg: return "error";
    case QtFatalMsg: return "fatal";
    }
    return "?";
}

void manejador(QtMsgType tipo, const QMessageLogContext& ctx, const QString& msg)
{
    const QByteArray linea = QStringLiteral("%1 [%2] %3: %4\n")
                                 .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs),
                                      QLatin1String(ctx.category ? ctx.category : "default"),
                                      QLatin1String(nombre_tipo(tipo)), msg)
                                 .toUtf8();
    // The mutex is not recursive: nothing done while it is held may log through Qt.
    QMutexLocker lock(&g_mutex);
    std::fputs(linea.constData(), stderr);
    if (g_archivo) {
        g_archivo->write(linea);
        g_archivo->flush();
    } else if (g_retengo && g_retenidas.size() < kRetenidasMaximas) {
        g_retenidas.append(linea);
    }
}

}  // namespace

void instalo_bitacora(bool con_archivo)
{
    {
        QMutexLocker lock(&g_mutex);
        // Set before the handler is installed, so the first message it receives is already kept.
        g_retengo = con_archivo && !g_archivo;
    }
    qInstallMessageHandler(manejador);
}

QString abro_archivo_bitacora(const CarpetaAbierta& carpeta)
{
    QString error;
    const int fd = abro_archivo_propio(carpeta, "dravolt.log", O_WRONLY | O_APPEND, error);
    QMutexLocker lock(&g_mutex);
    if (fd >= 0) {
        auto* f = new QFile();
        if (!g_archivo && f->open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
            // Written before g_archivo is set and under the lock, so the kept lines precede every
            // later one.
            for (const QByteArray& linea : std::as_const(g_retenidas))
                f->write(linea);
            f->flush();
            g_archivo = f;
        } else {
            // Also reached when a log is already open: the first file stays in use.
            delete f;
            ::close(fd);
        }
    }
    // Holding ends on failure too, otherwise lines would pile up for a file that was not opened.
    g_retengo = false;
    g_retenidas.clear();
    return error;
}

void descarto_bitacora_retenida()
{
    QMutexLocker lock(&g_mutex);
    g_retengo = false;
    g_retenidas.clear();
}

}  // namespace dravolt
