#pragma once
// The working folders of the configuration (DIR_OUT, DIR_IN, DIR_TEMP, DIR_PDF and
// DIR_IMPORTACION of the program key) and the folders proposed for them while they are not set:
// private folders of the data folder, so that a new installation has folders that exist.

#include <QString>
#include <QStringList>

namespace dravolt {

// The five folder settings, in the order the configuration dialog shows them.
QStringList valores_carpetas_trabajo();

// The folder proposed for the setting `valor` (one of the five): <data folder>/envio, recepcion,
// temporal, pdf or importacion, created readable by its owner only when it is missing. Empty for
// any other name, or when the folder cannot be created.
QString carpeta_trabajo_defecto(const QString& valor);

}  // namespace dravolt
