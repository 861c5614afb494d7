#pragma once
// The program's log: Qt logging categories written to stderr and to dravolt.log in the data
// folder. Nothing secret (passwords, keys, customs credentials) is ever written here.

#include <QLoggingCategory>
#include <QString>

namespace dravolt {

Q_DECLARE_LOGGING_CATEGORY(lcBD)        // connections, statements that fail, transactions
Q_DECLARE_LOGGING_CATEGORY(lcInicio)    // start-up steps
Q_DECLARE_LOGGING_CATEGORY(lcMensajes)  // message boxes shown to the user
Q_DECLARE_LOGGING_CATEGORY(lcGeneral)

// Sends Qt's messages to stderr and, when `con_archivo`, also to dravolt.log in the data folder.
void instalo_bitacora(bool con_archivo);

}  // namespace dravolt
