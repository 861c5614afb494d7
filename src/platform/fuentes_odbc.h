#pragma once
// The list of ODBC data sources, as unixODBC keeps it (odbc.ini files; ODBCINI moves the user's).

#include <QString>

namespace dravolt {

// The driver description of the named data source: the user's data sources first, then the
// system's. Names are compared without regard to case. Empty when the source is in neither list.
QString descripcion_fuente_odbc(const QString& nombre);

// One value of the named data source's entry in odbc.ini (the user's file first, then the
// system's), e.g. "Database". Empty when the source or the value is missing.
QString valor_fuente_odbc(const QString& nombre, const QString& clave);

}  // namespace dravolt
