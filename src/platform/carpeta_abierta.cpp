#include "platform/carpeta_abierta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dravolt {

CarpetaAbierta::~CarpetaAbierta()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

CarpetaAbierta::CarpetaAbierta(CarpetaAbierta&& otra) noexcept
    : m_fd(std::exchange(otra.m_fd, -1)), m_ruta(std::move(otra.m_ruta))
{
}

CarpetaAbierta& CarpetaAbierta::operator=(CarpetaAbierta&& otra) noexcept
{
    if (this != &otra) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(otra.m_fd, -1);
        m_ruta = std::move(otra.m_ruta);
    }
    return *this;
}

QString CarpetaAbierta::ruta_de(const QString& nombre) const
{
    return QDir(m_ruta).filePath(nombre);
}

QByteArray CarpetaAbierta::por_descriptor(const char* nombre) const
{
    return "/proc/self/fd/" + QByteArray::number(m_fd) + '/' + nombre;
}

namespace {

// Links followed, and components looked at again after they changed under the walk, at most.
constexpr int kVueltasMaximas = 40;
// Not a system error: the link on the way is another account's.
constexpr int kEnlaceAjeno = -1;

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { cambio(-1); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return m_fd; }
    void cambio(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int suelto() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

bool propio_o_del_sistema(uid_t dueno)
{
    return dueno == ::geteuid() || dueno == 0;
}

// Whether another account may remove or replace the entry `entrada` of the folder `padre`: the
// folder is another account's, or others may write in it and no sticky bit keeps them from this
// entry.
bool otros_la_cambian(const struct stat& padre, const struct stat& entrada)
{
    if (!propio_o_del_sistema(padre.st_uid))
        return true;
    if (!(padre.st_mode & (S_IWGRP | S_IWOTH)))
        return false;
    return !((padre.st_mode & S_ISVTX) && propio_o_del_sistema(entrada.st_uid));
}

QString sistema(int e)
{
    return QString::fromLocal8Bit(std::strerror(e));
}

int abro_raiz()
{
    return ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// The target of the link `nombre` of the folder `carpeta`, read from the link held open, so that
// its owner and its target are those of one link. Empty with `e` set otherwise: kEnlaceAjeno for
// another account's link, EAGAIN when no link stands there any more (look again).
QString destino_de(int carpeta, const QByteArray& nombre, int& e)
{
    const Descriptor enlace(::openat(carpeta, nombre.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (enlace.fd() < 0 || ::fstat(enlace.fd(), &st) != 0) {
        e = errno == ENOENT ? EAGAIN : errno;
        return {};
    }
    if (!S_ISLNK(st.st_mode)) {
        e = EAGAIN;
        return {};
    }
    if (!propio_o_del_sistema(st.st_uid)) {
        e = kEnlaceAjeno;
        return {};
    }
    QByteArray destino(PATH_MAX, '\0');
    const ssize_t largo = ::readlinkat(enlace.fd(), "", destino.data(), size_t(destino.size()));
    if (largo <= 0 || largo >= destino.size()) {
        e = largo < 0 ? errno : ENAMETOOLONG;
        return {};
    }
    destino.truncate(largo);
    return QFile::decodeName(destino);
}

}  // namespace

QString FalloCarpeta::texto() const
{
    switch (tipo) {
    case Ninguno:
        return {};
    case NoExiste:
        return QStringLiteral("no existe la carpeta %1").arg(donde);
    case NoEsCarpeta:
        return QStringLiteral("%1 no es una carpeta").arg(donde);
    case EnlaceAjeno:
        return QStringLiteral("%1 es un enlace de otra cuenta del equipo y el programa no lo sigue").arg(donde);
    case EnlaceFinal:
        return QStringLiteral("%1 es un enlace a otro lugar y el programa no lo sigue").arg(donde);
    case Cambiable:
        return QStringLiteral("otras cuentas del equipo pueden cambiar lo que hay en la carpeta %1").arg(donde);
    case Sistema:
        break;
    }
    return QStringLiteral("no se pudo abrir %1: %2").arg(donde, sistema(error_sistema));
}

CarpetaAbierta abro_carpeta(const QString& ruta, FalloCarpeta& fallo, const OpcionesCarpeta& opciones)
{
    const QString absoluta = QDir::cleanPath(QDir::current().absoluteFilePath(ruta));
    QStringList pendientes = absoluta.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    Descriptor actual(abro_raiz());
    // The folder reached so far as a path without links (a link's relative target is read from it).
    QString hecho;
    int vueltas = 0;
    const auto fallo_en = [&fallo](FalloCarpeta::Tipo tipo, const QString& donde, int e = 0) {
        fallo = {tipo, donde.isEmpty() ? QStringLiteral("/") : donde, e};
        return CarpetaAbierta();
    };
    if (actual.fd() < 0)
        return fallo_en(FalloCarpeta::Sistema, QStringLiteral("/"), errno);
    while (!pendientes.isEmpty()) {
        const QString c = pendientes.takeFirst();
        const bool ultimo = pendientes.isEmpty();
        const QString aqui = hecho + QLatin1Char('/') + c;
        const QByteArray nombre = QFile::encodeName(c);
        // A component that changed between two looks (made by another start, replaced) is looked
        // at again, a bounded number of times.
        const auto otra_vez = [&]() {
            pendientes.prepend(c);
            return ++vueltas <= kVueltasMaximas;
        };
        struct stat st {};
        if (::fstatat(actual.fd(), nombre.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            const int e = errno;
            if (e == ENOENT && opciones.creo_faltantes) {
                if (::mkdirat(actual.fd(), nombre.constData(), 0700) != 0 && errno != EEXIST)
                    return fallo_en(FalloCarpeta::Sistema, aqui, errno);
                if (!otra_vez())
                    return fallo_en(FalloCarpeta::Sistema, aqui, EAGAIN);
                continue;
            }
            return fallo_en(e == ENOENT ? FalloCarpeta::NoExiste : FalloCarpeta::Sistema, aqui, e);
        }
        if (opciones.camino_estable) {
            struct stat padre {};
            if (::fstat(actual.fd(), &padre) != 0)
                return fallo_en(FalloCarpeta::Sistema, hecho, errno);
            if (otros_la_cambian(padre, st))
                return fallo_en(FalloCarpeta::Cambiable, hecho);
        }
        if (S_ISLNK(st.st_mode)) {
            if (ultimo && opciones.sin_enlace_final)
                return fallo_en(FalloCarpeta::EnlaceFinal, aqui);
            int e = 0;
            const QString destino = destino_de(actual.fd(), nombre, e);
            if (e == EAGAIN && otra_vez())
                continue;
            if (e != 0 || ++vueltas > kVueltasMaximas)
                return e == kEnlaceAjeno ? fallo_en(FalloCarpeta::EnlaceAjeno, aqui)
                                         : fallo_en(FalloCarpeta::Sistema, aqui, e ? e : ELOOP);
            // The walk starts again from the root along the link's target and what followed it.
            const QString nuevo = QDir::cleanPath(QDir::isAbsolutePath(destino) ? destino : hecho + QLatin1Char('/') + destino);
            pendientes = nuevo.split(QLatin1Char('/'), Qt::SkipEmptyParts) + pendientes;
            actual.cambio(abro_raiz());
            hecho.clear();
            if (actual.fd() < 0)
                return fallo_en(FalloCarpeta::Sistema, QStringLiteral("/"), errno);
            continue;
        }
        if (!S_ISDIR(st.st_mode))
            return fallo_en(FalloCarpeta::NoEsCarpeta, aqui);
        const int siguiente = ::openat(actual.fd(), nombre.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (siguiente < 0) {
            const int e = errno;
            if ((e == ELOOP || e == ENOTDIR || e == ENOENT) && otra_vez())
                continue;
            return fallo_en(FalloCarpeta::Sistema, aqui, e);
        }
        actual.cambio(siguiente);
        hecho = aqui;
    }
    return CarpetaAbierta(actual.suelto(), absoluta);
}

QString lo_que_hay(const struct stat& st)
{
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("un enlace a otro lugar");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("una carpeta");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("una tubería (FIFO)");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("un socket");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("un dispositivo");
    if (st.st_uid != ::geteuid())
        return QStringLiteral("un archivo de otra cuenta del equipo");
    return QStringLiteral("un archivo");
}

QString mensaje_lugar_ocupado(const QString& ruta, const struct stat& st, const QString& espera)
{
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("%1 es un enlace a otro lugar y el programa no lo sigue. Bórrelo o muévalo, y vuelva a "
                              "iniciar el programa.")
            .arg(ruta);
    if (st.st_uid != ::geteuid())
        return QStringLiteral("%1 pertenece a otra cuenta del equipo y el programa no lo usa. Bórrelo o muévalo (o inicie "
                              "el programa con la cuenta dueña), y vuelva a iniciarlo.")
            .arg(ruta);
    return QStringLiteral("En %1 hay %2, no %3, y el programa no lo usa. Bórrelo o muévalo, y vuelva a iniciar el programa.")
        .arg(ruta, lo_que_hay(st), espera);
}

int abro_archivo_propio(const CarpetaAbierta& carpeta, const char* nombre, int flags, QString& error)
{
    const QString ruta = carpeta.ruta_de(QFile::decodeName(nombre));
    // O_NONBLOCK: a pipe at the name is refused below instead of waiting for a reader.
    const int fd = ::openat(carpeta.fd(), nombre, flags | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    struct stat st {};
    if (fd < 0) {
        const int e = errno;
        if (::fstatat(carpeta.fd(), nombre, &st, AT_SYMLINK_NOFOLLOW) == 0 && (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()))
            error = mensaje_lugar_ocupado(ruta, st, QStringLiteral("un archivo común"));
        else
            error = QStringLiteral("No se pudo abrir %1: %2").arg(ruta, sistema(e));
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        error = mensaje_lugar_ocupado(ruta, st, QStringLiteral("un archivo común"));
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ::fchmod(fd, 0600);
    return fd;
}

namespace {

// Writes all of `datos` to `fd`; the system's error, or 0.
int escribo_todo(int fd, const QByteArray& datos)
{
    for (qsizetype hecho = 0; hecho < datos.size();) {
        const ssize_t n = ::write(fd, datos.constData() + hecho, size_t(datos.size() - hecho));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        hecho += n;
    }
    return 0;
}

// A new file in the folder, made exclusively under a hidden name of its own beside `nombre`
// (owner and group as the account's file-creation mask says); -1 with `e` set otherwise.
int archivo_de_trabajo(int carpeta, const QByteArray& nombre, QByteArray& trabajo, int& e)
{
    for (int intento = 0; intento < 100; ++intento) {
        trabajo = '.' + nombre.left(200) + '.' + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        const int fd = ::openat(carpeta, trabajo.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            e = errno;
            return fd;
        }
    }
    e = EEXIST;
    return -1;
}

}  // namespace

QString escribo_archivo_pedido(const QString& archivo, const QByteArray& datos)
{
    if (archivo.trimmed().isEmpty())
        return QStringLiteral("Falta el nombre del archivo");
    const QString ruta = QDir::cleanPath(QFileInfo(archivo).absoluteFilePath());
    const QFileInfo info(ruta);
    const QString carpeta_pedida = info.absolutePath();
    if (info.fileName().isEmpty() || ruta == carpeta_pedida)
        return QStringLiteral("No se escribe en %1: no es el nombre de un archivo").arg(ruta);
    FalloCarpeta fallo;
    const CarpetaAbierta carpeta = abro_carpeta(carpeta_pedida, fallo);
    if (!carpeta.abierta())
        return QStringLiteral("No se escribe en %1: %2").arg(ruta, fallo.texto());
    struct stat st {};
    if (::fstat(carpeta.fd(), &st) != 0)
        return QStringLiteral("No se puede usar %1: %2").arg(carpeta_pedida, sistema(errno));
    if (st.st_uid != ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)))
        return QStringLiteral("No se escribe en la carpeta %1: otras cuentas pueden escribir en ella y no es suya; "
                              "elija una carpeta propia")
            .arg(carpeta_pedida);
    const QByteArray nombre = QFile::encodeName(info.fileName());
    if (::fstatat(carpeta.fd(), nombre.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode))
            return QStringLiteral("No se escribe en %1: es un enlace a otro archivo").arg(ruta);
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            return QStringLiteral("No se escribe en %1: ya hay allí %2, que no es un archivo suyo").arg(ruta, lo_que_hay(st));
    } else if (errno != ENOENT) {
        return QStringLiteral("No se puede usar %1: %2").arg(ruta, sistema(errno));
    }

    QByteArray trabajo;
    int e = 0;
    const int fd = archivo_de_trabajo(carpeta.fd(), nombre, trabajo, e);
    if (fd < 0)
        return QStringLiteral("No se pudo crear un archivo en %1: %2").arg(carpeta_pedida, sistema(e));
    e = escribo_todo(fd, datos);
    if (e == 0 && ::fsync(fd) != 0)
        e = errno;
    if (::close(fd) != 0 && e == 0)
        e = errno;
    // Renamed inside the folder that was checked: a link put at the name meanwhile is replaced,
    // never followed, and a folder renamed meanwhile takes the file with it.
    if (e == 0 && ::renameat(carpeta.fd(), trabajo.constData(), carpeta.fd(), nombre.constData()) != 0)
        e = errno;
    if (e != 0) {
        ::unlinkat(carpeta.fd(), trabajo.constData(), 0);
        return QStringLiteral("No se pudo escribir %1: %2").arg(ruta, sistema(e));
    }
    // The new name on disk as well (best effort: a folder that cannot be read is not flushed).
    if (const int d = ::openat(carpeta.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
        ::fsync(d);
        ::close(d);
    }
    return {};
}

}  // namespace dravolt
