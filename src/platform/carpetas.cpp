#include "platform/carpetas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dravolt {

namespace {

QString variable(const char* nombre)
{
    return QString::fromLocal8Bit(qgetenv(nombre));
}

QString xdg(const char* nombre, const char* por_defecto_bajo_home)
{
    QString base = variable(nombre);
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QLatin1Char('/') + QLatin1String(por_defecto_bajo_home);
    return base + QLatin1String("/dravolt");
}

}  // namespace

QString carpeta_configuracion_usuario()
{
    const QString v = variable("DRAVOLT_CONFIG_DIR");
    return v.isEmpty() ? xdg("XDG_CONFIG_HOME", ".config") : v;
}

QString carpeta_maquina()
{
    const QString v = variable("DRAVOLT_MACHINE_DIR");
    return v.isEmpty() ? QStringLiteral("/etc/dravolt") : v;
}

QString carpeta_datos()
{
    const QString v = variable("DRAVOLT_DATA_DIR");
    return v.isEmpty() ? xdg("XDG_DATA_HOME", ".local/share") : v;
}

bool creo_carpeta_privada(const QString& carpeta)
{
    if (carpeta.isEmpty())
        return false;
    QDir d(carpeta);
    if (d.exists())
        return true;
    if (!QDir().mkpath(carpeta))
        return false;
    QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                       | QFileDevice::ExeOwner);
    return true;
}

bool escribo_archivo_privado(const QString& archivo, const QByteArray& datos)
{
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(datos) != datos.size())
        return false;
    return f.commit();
}

QString escribo_archivo_pedido(const QString& archivo, const QByteArray& datos)
{
    if (archivo.trimmed().isEmpty())
        return QStringLiteral("Falta el nombre del archivo");
    const QString ruta = QFileInfo(archivo).absoluteFilePath();
    const QString carpeta = QFileInfo(ruta).absolutePath();
    const QByteArray r = QFile::encodeName(ruta), c = QFile::encodeName(carpeta);
    struct stat st {};
    if (::lstat(r.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            return QStringLiteral("No se escribe en %1: es un enlace a otro archivo").arg(ruta);
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            return QStringLiteral("No se escribe en %1: ya hay allí algo que no es un archivo suyo").arg(ruta);
    } else if (errno != ENOENT) {
        return QStringLiteral("No se puede usar %1: %2").arg(ruta, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (::stat(c.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return QStringLiteral("No existe la carpeta %1").arg(carpeta);
    if (st.st_uid != ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)))
        return QStringLiteral("No se escribe en la carpeta %1: otras cuentas pueden escribir en ella y no es suya; "
                              "elija una carpeta propia")
            .arg(carpeta);

    QByteArray temporal = c + "/." + QFile::encodeName(QFileInfo(ruta).fileName()) + ".XXXXXX";
    const int fd = ::mkostemp(temporal.data(), O_CLOEXEC);   // a new file, made exclusively
    if (fd < 0)
        return QStringLiteral("No se pudo crear un archivo en %1: %2").arg(carpeta, QString::fromLocal8Bit(std::strerror(errno)));
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    bool bien = ::fchmod(fd, 0666 & ~mascara) == 0;
    for (qsizetype hecho = 0; bien && hecho < datos.size();) {
        const ssize_t n = ::write(fd, datos.constData() + hecho, size_t(datos.size() - hecho));
        if (n < 0 && errno == EINTR)
            continue;
        bien = n > 0;
        hecho += n > 0 ? n : 0;
    }
    bien = ::fsync(fd) == 0 && bien;
    const int error = errno;
    bien = ::close(fd) == 0 && bien;
    // rename() replaces the name itself: a link put there meanwhile would be replaced, never followed.
    if (!bien || ::rename(temporal.constData(), r.constData()) != 0) {
        const QString motivo = QString::fromLocal8Bit(std::strerror(bien ? errno : error));
        ::unlink(temporal.constData());
        return QStringLiteral("No se pudo escribir %1: %2").arg(ruta, motivo);
    }
    return QString();
}

}  // namespace dravolt
