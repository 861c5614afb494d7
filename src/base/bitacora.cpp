#include "base/bitacora.h"

#include "platform/carpetas.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>

#include <cstdio>

namespace dravolt {

Q_LOGGING_CATEGORY(lcBD, "dravolt.bd", QtInfoMsg)
Q_LOGGING_CATEGORY(lcInicio, "dravolt.inicio", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMensajes, "dravolt.mensajes", QtInfoMsg)
Q_LOGGING_CATEGORY(lcGeneral, "dravolt", QtInfoMsg)

namespace {

QFile* g_archivo = nullptr;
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
    QMutexLocker lock(&g_mutex);
    std::fputs(linea.constData(), stderr);
    if (g_archivo) {
        g_archivo->write(linea);
        g_archivo->flush();
    }
}

}  // namespace

void instalo_bitacora(bool con_archivo)
{
    if (con_archivo && !g_archivo) {
        const QString carpeta = carpeta_datos();
        if (creo_carpeta_privada(carpeta)) {
            auto* f = new QFile(carpeta + QLatin1String("/dravolt.log"));
            if (f->open(QIODevice::Append | QIODevice::Text)) {
                f->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                g_archivo = f;
            } else {
                delete f;
            }
        }
    }
    qInstallMessageHandler(manejador);
}

}  // namespace dravolt
