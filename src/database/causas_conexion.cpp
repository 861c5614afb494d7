/*
 * Tells whether Qt has a given SQL driver, through a process-wide function that can be swapped,
 * and what in the file system would stop an SQLite file from being used. The file test only looks:
 * it creates and opens nothing.
 */
#include "database/causas_conexion.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

#include <unistd.h>
#include <utility>

namespace dravolt {

namespace {

DriverDisponible& driver_disponible()
{
    static DriverDisponible consulta;
    return consulta;
}

}  // namespace

DriverDisponible instalo_driver_disponible(DriverDisponible consulta)
{
    return std::exchange(driver_disponible(), std::move(consulta));
}

bool hay_driver_sql(const QString& driver)
{
    // An empty std::function tests false, and that is its initial state, so Qt is asked until a
    // replacement is installed.
    return driver_disponible() ? driver_disponible()(driver) : QSqlDatabase::isDriverAvailable(driver);
}

QString causa_archivo_sqlite(const QString& archivo)
{
    const QFileInfo info(archivo);
    const QString carpeta = info.absolutePath();
    if (info.exists()) {
        if (!info.isFile())
            return QStringLiteral("%1 no es un archivo de base de datos").arg(archivo);
        if (::access(QFile::encodeName(archivo).constData(), R_OK | W_OK) != 0)
            return QStringLiteral("Sin permiso de lectura y escritura sobre %1").arg(archivo);
        return QString();
    }
    if (!QFileInfo(carpeta).isDir())
        return QStringLiteral("No existe la carpeta %1 de la base de datos %2").arg(carpeta, archivo);
    // Creating a file needs both write and search permission on its folder.
    if (::access(QFile::encodeName(carpeta).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("Sin permiso para crear %1 en la carpeta %2").arg(info.fileName(), carpeta);
    return QString();
}

}  // namespace dravolt
