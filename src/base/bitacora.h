#pragma once
// The program's log: Qt logging categories written to stderr and to dravolt.log in the data
// folder. Nothing secret (passwords, keys, customs credentials) is ever written here.

#include <QLoggingCategory>
#include <QString>

namespace dravolt {

class CarpetaAbierta;

Q_DECLARE_LOGGING_CATEGORY(lcBD)        // connections, statements that fail, transactions
Q_DECLARE_LOGGING_CATEGORY(lcInicio)    // start-up steps
Q_DECLARE_LOGGING_CATEGORY(lcMensajes)  // message boxes shown to the user
Q_DECLARE_LOGGING_CATEGORY(lcGeneral)

// Sends Qt's messages to stderr. With `con_archivo` they are also kept in memory (the first
// thousands of lines) until the data folder has been checked: abro_archivo_bitacora then writes
// them to the log file, and descarto_bitacora_retenida drops them when the folder is refused.
void instalo_bitacora(bool con_archivo);

// Opens dravolt.log in the checked data folder (relative to its descriptor, never through a link,
// owner only) and writes there the lines kept since the start, then every later line. Empty when
// open, else why not (the lines keep going to stderr alone).
QString abro_archivo_bitacora(const CarpetaAbierta& carpeta);

// The lines kept for the log file are dropped: they went to stderr only.
void descarto_bitacora_retenida();

}  // namespace dravolt
