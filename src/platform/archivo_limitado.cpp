#include "platform/archivo_limitado.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dravolt {

namespace {

// Checks and reads the file open at `fd` (closed here whatever happens).
bool leo_descriptor(int fd, const QString& nombre, qint64 limite, QByteArray& datos, QString& error, FalloArchivo& fallo)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fallo = FalloArchivo::NoEsComun;
        error = QStringLiteral("%1 no es un archivo común (es una carpeta, un dispositivo o una tubería)").arg(nombre);
        return false;
    }
    if (qint64(st.st_size) > limite) {
        ::close(fd);
        fallo = FalloArchivo::Grande;
        error = QStringLiteral("El archivo %1 es demasiado grande: admite como máximo %2 bytes")
                    .arg(nombre, QString::number(limite));
        return false;
    }
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fallo = FalloArchivo::NoSeLee;
        error = QStringLiteral("No se pudo leer el archivo ") + nombre;
        return false;
    }
    // Read at its size first (a buffer of the whole limit costs more than a small file's read),
    // then on to the end: a file that grows while it is read is still cut at the limit.
    datos = f.read(std::min<qint64>(limite, qMax<qint64>(0, st.st_size)) + 1);
    while (f.error() == QFileDevice::NoError && datos.size() <= limite && !f.atEnd()) {
        const QByteArray mas = f.read(limite + 1 - datos.size());
        if (mas.isEmpty())
            break;
        datos += mas;
    }
    if (f.error() != QFileDevice::NoError) {
        datos.clear();
        fallo = FalloArchivo::NoSeLee;
        error = QStringLiteral("No se pudo leer el archivo ") + nombre;
        return false;
    }
    if (datos.size() > limite) {
        datos.clear();
        fallo = FalloArchivo::Grande;
        error = QStringLiteral("El archivo %1 es demasiado grande: admite como máximo %2 bytes")
                    .arg(nombre, QString::number(limite));
        return false;
    }
    fallo = FalloArchivo::Ninguno;
    error.clear();
    return true;
}

}  // namespace

bool leo_archivo_regular(const QString& ruta, qint64 limite, QByteArray& datos, QString& error)
{
    datos.clear();
    const QString nombre = QFileInfo(ruta).fileName().isEmpty() ? ruta : QFileInfo(ruta).fileName();
    if (ruta.isEmpty()) {
        error = QStringLiteral("No se indicó ningún archivo");
        return false;
    }
    // Opened without waiting (a pipe with no writer would hold the program forever), then
    // checked on the open descriptor, so nothing can be swapped in between.
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = QStringLiteral("No se pudo leer el archivo ") + nombre;
        return false;
    }
    FalloArchivo fallo = FalloArchivo::Ninguno;
    return leo_descriptor(fd, nombre, limite, datos, error, fallo);
}

bool leo_archivo_de_carpeta(const QString& carpeta, const QString& nombre, qint64 limite, QByteArray& datos,
                            QString& error, FalloArchivo* fallo)
{
    datos.clear();
    FalloArchivo propio = FalloArchivo::NoSeLee;
    FalloArchivo& f = fallo ? *fallo : propio;
    f = FalloArchivo::NoSeLee;
    if (nombre.isEmpty() || nombre == QLatin1String(".") || nombre == QLatin1String("..")
        || nombre.contains(QLatin1Char('/')) || nombre.contains(QChar(0))) {
        error = QStringLiteral("No se pudo leer el archivo ") + nombre;
        return false;
    }
    const int dir = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        error = QStringLiteral("No se pudo leer el archivo ") + nombre;
        return false;
    }
    // The name is looked up in the folder itself, a link is not followed (ELOOP) and a pipe or
    // device is not waited on; what was opened is then checked on its descriptor.
    const int fd = ::openat(dir, QFile::encodeName(nombre).constData(),
                            O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    const int motivo = errno;
    ::close(dir);
    if (fd < 0) {
        if (motivo == ELOOP) {
            f = FalloArchivo::NoEsComun;
            error = QStringLiteral("%1 es un enlace, no un archivo común de la carpeta").arg(nombre);
        } else {
            error = QStringLiteral("No se pudo leer el archivo ") + nombre;
        }
        return false;
    }
    return leo_descriptor(fd, nombre, limite, datos, error, f);
}

}  // namespace dravolt
