#include "common/archivo_limitado.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dravolt {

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
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = QStringLiteral("%1 no es un archivo común (es una carpeta, un dispositivo o una tubería)").arg(nombre);
        return false;
    }
    if (qint64(st.st_size) > limite) {
        ::close(fd);
        error = QStringLiteral("El archivo %1 es demasiado grande: admite como máximo %2 bytes")
                    .arg(nombre, QString::number(limite));
        return false;
    }
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = QStringLiteral("No se pudo leer el archivo ") + nombre;
        return false;
    }
    // A file that grows while it is read is still cut at the limit.
    datos = f.read(limite + 1);
    if (datos.size() > limite) {
        datos.clear();
        error = QStringLiteral("El archivo %1 es demasiado grande: admite como máximo %2 bytes")
                    .arg(nombre, QString::number(limite));
        return false;
    }
    error.clear();
    return true;
}

}  // namespace dravolt
