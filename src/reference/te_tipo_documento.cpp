/*
 * Fills a combo with three fixed document kinds, whose order differs from their codes.
 */
#include "reference/te_tipo_documento.h"

namespace dravolt {

void tipoDeDocumento::cargoCombo(ListaItems& combo) const
{
    combo.limpio();
    combo.agrego(QStringLiteral("MIC"), 1);
    combo.agrego(QStringLiteral("MIC LINEAS"), 3);
    combo.agrego(QStringLiteral("CRT"), 2);
}

}  // namespace dravolt
