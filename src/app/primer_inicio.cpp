/*
 * Settles the question from the arguments first, and looks at the registered data sources only
 * when no switch decides it.
 */
#include "app/primer_inicio.h"

#include "platform/fuentes_odbc.h"
#include "platform/instalacion.h"

namespace dravolt {

bool es_primer_inicio(const QStringList& argumentos)
{
    for (const QString& a : argumentos)
        if (a.trimmed().startsWith(QLatin1String("/ALIAS"), Qt::CaseInsensitive))
            return false;
    // Must outlive both lookups, which share its listing.
    ListadoFuentesOdbc listado;
    return !fuente_odbc_registrada(QStringLiteral("MIC")) || !fuente_odbc_registrada(QStringLiteral("DNA"));
}

}  // namespace dravolt
