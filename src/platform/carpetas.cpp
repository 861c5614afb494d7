/*
 * Works out the program's folders from the environment on each call, keeping nothing, so a changed
 * variable moves the next answer. The path functions create nothing. A caller makes the folder
 * with creo_carpeta_privada before escribo_archivo_privado, which cannot open a file in a missing
 * one.
 */
#include "platform/carpetas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>


namespace dravolt {

namespace {

QString variable(const char* nombre)
{
    return QString::fromLocal8Bit(qgetenv(nombre));
}

QString xdg(const char* nombre, const char* por_defecto_bajo_home)
{
    QString base = variable(nombre);
    // A relative value counts as unset: XDG_DATA_HOME=datos gives ~/.local/share/dravolt, not a
    // folder under the current one.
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
    // Leaving without commit() makes QSaveFile discard its temporary file, so a file already at
    // that name keeps its old content.
    if (f.write(datos) != datos.size())
        return false;
    return f.commit();
}

}  // namespace dravolt
