#pragma once
// The list of ODBC data sources, as unixODBC keeps it (odbc.ini files; ODBCINI moves the user's).

#include <QString>

namespace dravolt {

// The driver description of the named data source: the user's data sources first, then the
// system's. Names are compared without regard to case. Empty when the source is in neither list.
QString descripcion_fuente_odbc(const QString& nombre);

// While an object of this class lives, descripcion_fuente_odbc on this thread answers from one
// listing of the data sources, read as far as the names asked for need and kept until the object
// dies, instead of listing them again for each name (the start-up's two databases). The answers
// are those of separate listings. Objects made while another lives share the outer one's.
class ListadoFuentesOdbc {
public:
    ListadoFuentesOdbc();
    ~ListadoFuentesOdbc();
    ListadoFuentesOdbc(const ListadoFuentesOdbc&) = delete;
    ListadoFuentesOdbc& operator=(const ListadoFuentesOdbc&) = delete;

private:
    bool m_propio = false;
};

// unixODBC passes texts to the drivers in the character set of LC_CTYPE; under a locale that is
// not UTF-8 (LC_ALL=C) letters such as "ú", "ü" or "€" are lost on the way. Such a locale gets
// LC_CTYPE C.UTF-8, in the process and in its environment (numbers, dates and sorting keep
// theirs). Called once the application object exists, as it sets the locale from the environment.
void caracteres_odbc_utf8();

// One value of the named data source's entry in odbc.ini (the user's file first, then the
// system's), e.g. "Database". Empty when the source or the value is missing.
QString valor_fuente_odbc(const QString& nombre, const QString& clave);

}  // namespace dravolt
