#pragma once
// The save of a CRT from its editor: the number checked again and the company's numbering
// recorded in the same transaction as the CRT itself, so that two workstations keeping one number
// for one company never both store it, and a failed save leaves the counter where it was.

#include "crt/te_crt.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace dravolt {

class empresa;

// Whether a number the user kept can be recorded in the company's numbering for that destination
// country (its row, else the company's default row): no row or no format, or the counter read back
// from the number gives the same number again under the row's format.
bool numero_cumple_formato(empresa& e, const QString& numero, int pais);

enum class GuardadoCrt {
    Guardado,
    NumeroExiste,   // another CRT of the company holds the number: nothing written, no message
    Fallo,          // the error box was shown: nothing written, the CRT's key as before
};

// Under the CRT key allocation lock and in one transaction: the existence check on the trimmed
// number, the company's numbering record (only when `numeracion` is given: a new CRT) and the save
// of the CRT with its lines. Any failure undoes all three.
GuardadoCrt salvo_crt_con_numeracion(crt& c, empresa* numeracion);

// Deletes each CRT that no manifest carries, each in a transaction of its own that checks it again
// first; the numbers of those a manifest carries by then are given back, and they stay.
QStringList elimino_crts_sin_mic(crt& c, const QList<int>& codigos);

}  // namespace dravolt
