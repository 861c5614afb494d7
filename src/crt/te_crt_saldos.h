#pragma once
// What the CRT's balances and its save share: whether a line still has a balance. Only the
// CRT's own files use it.

#include "crt/te_crt.h"

namespace dravolt::crt_interno {

// Whether a line of these packages, of which the manifests allocate these, still has a balance:
// at least one thousandth left.
inline bool hay_saldo(double paquetes, double afectados)
{
    return milesimas(paquetes) - milesimas(afectados) > 0;
}

}  // namespace dravolt::crt_interno
