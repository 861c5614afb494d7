#include "app/forms/instancia_unica.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace dravolt {

namespace {

constexpr int kEsperaMs = 3000;
const QByteArray kPedido = QByteArrayLiteral("mostrar\n");
const QByteArray kRespuesta = QByteArrayLiteral("ok\n");

// True when a program listens at `camino` and answered that it shows its window.
bool pido_mostrar(const QString& camino)
{
    QLocalSocket s;
    s.connectToServer(camino);
    if (!s.waitForConnected(kEsperaMs))
        return false;
    s.write(kPedido);
    if (!s.waitForBytesWritten(kEsperaMs))
        return false;
    QByteArray leido;
    while (leido.size() < kRespuesta.size() && s.waitForReadyRead(kEsperaMs))
        leido += s.readAll();
    return leido.startsWith(kRespuesta);
}

}  // namespace

InstanciaUnica::InstanciaUnica(const QString& carpeta)
    : m_carpeta(carpeta),
      m_camino(QDir(carpeta).filePath(QStringLiteral("dravolt.instancia"))),
      m_servidor(std::make_unique<QLocalServer>())
{
}

InstanciaUnica::~InstanciaUnica()
{
    m_servidor->close();
}

bool InstanciaUnica::otra_abierta(const std::function<void()>& muestro, QString* error)
{
    // Two starts at once: one decides while the other waits, then finds it listening.
    QLockFile cerrojo(QDir(m_carpeta).filePath(QStringLiteral("dravolt.instancia.lock")));
    cerrojo.setStaleLockTime(0);
    const bool con_cerrojo = cerrojo.tryLock(2 * kEsperaMs);
    if (pido_mostrar(m_camino))
        return true;
    // Nobody answers: what is left there belongs to a program that ended without closing it.
    QLocalServer::removeServer(m_camino);
    m_servidor->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_servidor->listen(m_camino)) {
        if (error)
            *error = m_servidor->errorString();
        return false;
    }
    QObject::connect(m_servidor.get(), &QLocalServer::newConnection, m_servidor.get(), [this, muestro] {
        while (QLocalSocket* s = m_servidor->nextPendingConnection()) {
            QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            const auto leo = [s, muestro] {
                if (!s->canReadLine())
                    return;
                if (s->readLine() == kPedido) {
                    if (muestro)
                        muestro();
                    s->write(kRespuesta);
                    s->flush();
                }
                s->disconnectFromServer();
            };
            QObject::connect(s, &QLocalSocket::readyRead, s, leo);
            if (s->bytesAvailable() > 0)
                leo();
        }
    });
    if (con_cerrojo)
        cerrojo.unlock();
    return false;
}

}  // namespace dravolt
