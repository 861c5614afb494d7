/*
 * Maps each working-folder setting to a subfolder of the data folder through one table, which
 * gives both the list of setting names and the folder created on request.
 */
#include "base/carpetas_trabajo.h"

#include "platform/carpetas.h"
#include "base/bitacora.h"

#include <QDir>

namespace dravolt {

namespace {

struct CarpetaTrabajo {
    const char* valor;
    const char* carpeta;
};

// The order here is the order of the returned list.
constexpr CarpetaTrabajo kCarpetas[] = {
    {"DIR_OUT", "envio"},
    {"DIR_IN", "recepcion"},
    {"DIR_TEMP", "temporal"},
    {"DIR_PDF", "pdf"},
    {"DIR_IMPORTACION", "importacion"},
};

}  // namespace

QStringList valores_carpetas_trabajo()
{
    QStringList r;
    for (const CarpetaTrabajo& c : kCarpetas)
        r << QLatin1String(c.valor);
    return r;
}

QString carpeta_trabajo_defecto(const QString& valor)
{
    for (const CarpetaTrabajo& c : kCarpetas) {
        // Case is ignored, so "dir_pdf" also gives the data folder's "pdf".
        if (valor.compare(QLatin1String(c.valor), Qt::CaseInsensitive) != 0)
            continue;
        const QString carpeta = QDir(carpeta_datos()).filePath(QLatin1String(c.carpeta));
        // A failure is logged and gives the same empty text as an unknown name.
        if (!creo_carpeta_privada(carpeta)) {
            qCWarning(lcGeneral).noquote() << "No se pudo crear la carpeta" << carpeta;
            return QString();
        }
        return carpeta;
    }
    return QString();
}

}  // namespace dravolt
