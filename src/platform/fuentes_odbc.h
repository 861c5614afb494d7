#pragma once
// The list of ODBC data sources, as unixODBC keeps it (odbc.ini files; ODBCINI moves the user's).

#include <QString>

namespace dravolt {

// The driver description of the named data source: the user's data sources first, then the
// system's. Names are compared without regard to case. Empty when the source is in neither list.
QString descripcion_fuente_odbc(const QString& nombre);

}  // namespace dravolt
