#pragma once
// Why a database connection could not be opened, said by name: the Qt SQL driver that is not
// installed (and the package that has it), the file, the permission.

#include <QString>

#include <functional>

namespace dravolt {

// Whether Qt has the SQL driver of that name (each dialect says which one it opens through and
// the package it comes in). Tests install a replacement to take one away; an empty one restores
// Qt's own answer. Returns the previous one.
using DriverDisponible = std::function<bool(const QString& driver)>;
DriverDisponible instalo_driver_disponible(DriverDisponible consulta);
bool hay_driver_sql(const QString& driver);

// Why this account cannot use the SQLite file `archivo` (created when missing): no such folder,
// not a file, or no permission to read and write it or to create it in its folder. Empty when
// nothing on the file's side stands in the way.
QString causa_archivo_sqlite(const QString& archivo);

}  // namespace dravolt
