#include "app/forms/instancia_unica.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace dravolt {

namespace {

constexpr const char* kSocket = "dravolt.instancia";
constexpr const char* kCerrojo = "dravolt.instancia.lock";
// One turn of the wait for a program that does not answer yet.
constexpr int kTramoMs = 200;
const QByteArray kPedido = QByteArrayLiteral("mostrar\n");
const QByteArray kRespuesta = QByteArrayLiteral("ok\n");
const QString kEsperaSocket = QStringLiteral("el socket por el que se hablan los inicios del programa");

QString sistema(int e)
{
    return QString::fromLocal8Bit(std::strerror(e));
}

// The account that holds the other end of a connected local socket, or -1.
long cuenta_del_otro_extremo(int socket)
{
    struct ucred credencial {};
    socklen_t largo = sizeof credencial;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credencial, &largo) != 0)
        return -1;
    return long(credencial.uid);
}

bool direccion(const CarpetaAbierta& carpeta, sockaddr_un& d)
{
    d = {};
    d.sun_family = AF_UNIX;
    const QByteArray camino = carpeta.por_descriptor(kSocket);
    if (camino.size() >= qsizetype(sizeof d.sun_path))
        return false;
    std::memcpy(d.sun_path, camino.constData(), size_t(camino.size()));
    return true;
}

// A connection to the program listening in the folder: the socket, or -1 when nobody listens
// there yet (or it cannot take one more connection now). Something other than a socket of this
// account at the socket's place, or another account at its other end, sets `rechazo`.
int conecto(const CarpetaAbierta& carpeta, QString& rechazo)
{
    struct stat st {};
    if (::fstatat(carpeta.fd(), kSocket, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return -1;
    if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) {
        rechazo = mensaje_lugar_ocupado(carpeta.ruta_de(QLatin1String(kSocket)), st, kEsperaSocket);
        return -1;
    }
    sockaddr_un d {};
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0 || !direccion(carpeta, d) || ::connect(s, reinterpret_cast<const sockaddr*>(&d), sizeof d) != 0) {
        if (s >= 0)
            ::close(s);
        return -1;
    }
    if (cuenta_del_otro_extremo(s) != long(::geteuid())) {
        rechazo = QStringLiteral("Otra cuenta del equipo escucha en %1 y el programa no le habla. Bórrelo, y vuelva a "
                                 "iniciar el programa.")
                      .arg(carpeta.ruta_de(QLatin1String(kSocket)));
        ::close(s);
        return -1;
    }
    if (::send(s, kPedido.constData(), size_t(kPedido.size()), MSG_NOSIGNAL) != kPedido.size()) {
        ::close(s);
        return -1;
    }
    return s;
}

}  // namespace

InstanciaUnica::InstanciaUnica(const CarpetaAbierta& carpeta)
    : m_carpeta(carpeta.abierta() ? ::fcntl(carpeta.fd(), F_DUPFD_CLOEXEC, 0) : -1, carpeta.ruta()),
      m_servidor(std::make_unique<QLocalServer>())
{
}

InstanciaUnica::~InstanciaUnica()
{
    m_servidor->close();
    // Removed while the lock is still held: no later start is listening there yet.
    if (m_escucho)
        ::unlinkat(m_carpeta.fd(), kSocket, 0);
    if (m_cerrojo >= 0)
        ::close(m_cerrojo);
}

QString InstanciaUnica::camino() const
{
    return m_carpeta.ruta_de(QLatin1String(kSocket));
}

InstanciaUnica::Turno InstanciaUnica::turno(const std::function<void()>& muestro, const Espera& espera, QString* mensaje)
{
    QString texto;
    if (!mensaje)
        mensaje = &texto;
    if (!m_carpeta.abierta()) {
        *mensaje = QStringLiteral("No se pudo abrir la carpeta de datos %1").arg(m_carpeta.ruta());
        return Turno::Rechazada;
    }
    if (m_cerrojo < 0)
        m_cerrojo = abro_archivo_propio(m_carpeta, kCerrojo, O_RDWR, *mensaje);
    if (m_cerrojo < 0)
        return Turno::Rechazada;
    QElapsedTimer desde;
    desde.start();
    int s = -1;
    QByteArray respuesta;
    for (;;) {
        if (s < 0) {
            // The lock free: no program of the account is alive, whatever its socket says.
            if (::flock(m_cerrojo, LOCK_EX | LOCK_NB) == 0)
                return escucho(muestro, mensaje);
            if (errno != EWOULDBLOCK && errno != EINTR) {
                *mensaje = QStringLiteral("No se pudo saber si el programa ya está abierto en esta cuenta (%1): %2")
                               .arg(m_carpeta.ruta_de(QLatin1String(kCerrojo)), sistema(errno));
                return Turno::Primera;
            }
            QString rechazo;
            s = conecto(m_carpeta, rechazo);
            respuesta.clear();
            if (!rechazo.isEmpty()) {
                *mensaje = rechazo;
                return Turno::Rechazada;
            }
        }
        // A live program: its answer is awaited for as long as it lives.
        pollfd p {s, POLLIN, 0};
        ::poll(&p, s >= 0 ? 1 : 0, kTramoMs);
        if (s >= 0 && p.revents != 0) {
            char leido[8] = {};
            const ssize_t n = ::recv(s, leido, sizeof leido, 0);
            if (n > 0)
                respuesta.append(leido, n);
            if (respuesta.startsWith(kRespuesta)) {
                ::close(s);
                return Turno::Otra;
            }
            if (n == 0 || (n > 0 && !kRespuesta.startsWith(respuesta)) || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                // It closed without answering (it ended, or is ending): look at the lock again.
                ::close(s);
                s = -1;
            }
        }
        if (desde.elapsed() >= kAvisoMs && espera && !espera()) {
            if (s >= 0)
                ::close(s);
            return Turno::Cancelada;
        }
    }
}

InstanciaUnica::Turno InstanciaUnica::escucho(const std::function<void()>& muestro, QString* mensaje)
{
    // What a program that ended left at the socket's place is removed; anything else is refused.
    struct stat st {};
    if (::fstatat(m_carpeta.fd(), kSocket, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) {
            *mensaje = mensaje_lugar_ocupado(camino(), st, kEsperaSocket);
            return Turno::Rechazada;
        }
        ::unlinkat(m_carpeta.fd(), kSocket, 0);
    }
    sockaddr_un d {};
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool bien = s >= 0 && direccion(m_carpeta, d) && ::bind(s, reinterpret_cast<const sockaddr*>(&d), sizeof d) == 0
                      && ::fchmodat(m_carpeta.fd(), kSocket, 0600, 0) == 0 && ::listen(s, SOMAXCONN) == 0;
    if (!bien || !m_servidor->listen(qintptr(s))) {
        *mensaje = QStringLiteral("No se pudo escuchar en %1: %2").arg(camino(), sistema(errno));
        if (s >= 0)
            ::close(s);
        return Turno::Primera;
    }
    m_escucho = true;
    atiendo_conexiones(muestro);
    return Turno::Primera;
}

void InstanciaUnica::atiendo_conexiones(const std::function<void()>& muestro)
{
    QObject::connect(m_servidor.get(), &QLocalServer::newConnection, m_servidor.get(), [this, muestro] {
        while (QLocalSocket* s = m_servidor->nextPendingConnection()) {
            QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            if (cuenta_del_otro_extremo(int(s->socketDescriptor())) != long(::geteuid())) {
                s->abort();
                continue;
            }
            // Never more than one message's worth is taken from the system at a time.
            s->setReadBufferSize(kLimiteMensaje);
            const auto leo = [s, muestro] {
                if (!s->canReadLine()) {
                    if (s->bytesAvailable() >= kLimiteMensaje)
                        s->abort();   // no line end within the limit: cut off
                    return;
                }
                if (s->readLine(kLimiteMensaje + 1) == kPedido) {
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
}

}  // namespace dravolt
