#pragma once
// The folders that stand for the Windows places the program uses. Each can be moved by an
// environment variable (tests move all of them to temporary folders).

#include <QByteArray>
#include <QString>

namespace dravolt {

// The user hive's folder (HKEY_CURRENT_USER): $DRAVOLT_CONFIG_DIR, else $XDG_CONFIG_HOME/dravolt.
QString carpeta_configuracion_usuario();
// The machine hive's folder, which also stands for the Windows folder: $DRAVOLT_MACHINE_DIR,
// else /etc/dravolt.
QString carpeta_maquina();
// Databases, certificates, exchange archives and the log: $DRAVOLT_DATA_DIR, else
// $XDG_DATA_HOME/dravolt.
QString carpeta_datos();

// Creates the folder (and its parents) readable by the owner only when it is missing.
// Returns false when it cannot be created.
bool creo_carpeta_privada(const QString& carpeta);

// Writes a file readable by the owner only (0600), replacing it whole or not at all; false when
// it cannot be written.
bool escribo_archivo_privado(const QString& archivo, const QByteArray& datos);

}  // namespace dravolt
