/*
 * Hands each path to the installed opener function, collects the paths it did not open and reports
 * them in a single information message. The opener lives in one static object, which installing
 * replaces and showing reads.
 */
#include "base/muestro_pdfs.h"

#include "base/mensajes.h"

#include <QDir>

namespace dravolt {

namespace {

AbridorPdf& abridor()
{
    static AbridorPdf a;
    return a;
}

}  // namespace

AbridorPdf instalo_abridor_pdf(AbridorPdf nuevo)
{
    AbridorPdf anterior = std::move(abridor());
    abridor() = std::move(nuevo);
    return anterior;
}

int muestro_pdfs(const QStringList& archivos)
{
    QStringList sin_abrir;
    // Calling an empty std::function throws, so it is tested first; without an opener, every file
    // counts as not shown.
    for (const QString& a : archivos)
        if (!abridor() || !abridor()(a))
            sin_abrir << QDir::toNativeSeparators(a);
    if (sin_abrir.size() == 1)
        muestro_informacion(QStringLiteral("No hay un programa para mostrar el PDF. El archivo quedó guardado en ")
                            + sin_abrir.first());
    else if (!sin_abrir.isEmpty())
        muestro_informacion(QStringLiteral("No hay un programa para mostrar los PDF. Los archivos quedaron guardados en:\n")
                            + sin_abrir.join(QLatin1Char('\n')));
    // Three files with one refused give 2; an empty list gives 0 and no message.
    return static_cast<int>(archivos.size() - sin_abrir.size());
}

}  // namespace dravolt
