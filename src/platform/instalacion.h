#pragma once
// Where an installed program finds the files it ships, and the embedded default a first start
// prepares: the data folder, the two SQLite databases made from the shipped SQL and the user's
// ODBC data sources "MIC" and "DNA". The program at its first start and the workstation tool
// (dravolt-ajustes preparo, which scripts/setup runs) share this one implementation.

#include "platform/carpeta_abierta.h"

#include <QString>
#include <QStringList>

namespace dravolt {

// The folder of the shipped read-only files (db/main, db/dna, db/plantillas):
// $DRAVOLT_SHARE_DIR, else <prefix>/share/dravolt, the prefix being the folder above the one
// that holds the program file (/usr/bin/dravolt -> /usr/share/dravolt). The answer does not
// depend on the current folder.
QString carpeta_archivos_programa();

// The user's ODBC data-source file, where unixODBC looks for it: $ODBCINI, else .odbc.ini in the
// account's home (from the password database, as unixODBC takes it).
QString archivo_fuentes_usuario();

// What the preparation did, one Spanish line per step taken ("Creada la base ..."), or why it
// stopped, in words that say what to do. Nothing is left half made: a database is built in a
// work file of its own and takes its name only when whole; the data-source file is written
// anew beside itself and takes its name when complete.
struct PreparacionEmbebida {
    bool bien = false;
    QStringList hechos;
    QString error;
};

// The embedded default, made where it is missing and left as it is where it exists: the data
// folder (owner only), mic.db from db/main and dna.db from db/dna (owner only, WAL), the
// reference tables a dna.db made by an older version lacks, and the user data sources MIC and
// DNA on those files. Running it again changes nothing. Starts of one account at once prepare
// one at a time (an exclusive lock on a file of the data folder), each looking again under the
// lock. It refuses a data folder that is a link, belongs to another account or that other
// accounts may write, and a link (or another account's file) where a database or the
// data-source file goes: it never writes through a link or outside the account's own files.
PreparacionEmbebida preparo_base_embebida(const QString& carpeta_archivos = carpeta_archivos_programa());

// The program's data folder ($DRAVOLT_DATA_DIR, else $XDG_DATA_HOME/dravolt), checked before
// anything is written in it: made owner-only when missing (with the folders above it), not a
// link, this account's alone (nobody else may write in it) and reached by a path that no other
// account can change, so that a later look by its name finds the same folder. Not open, with
// the reason in Spanish and what to do in `error`, otherwise.
CarpetaAbierta abro_carpeta_datos(QString& error);

// True when a data source of this name is registered for the user or for the machine.
bool fuente_odbc_registrada(const QString& nombre);

}  // namespace dravolt
