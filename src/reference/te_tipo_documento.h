#pragma once
// The kinds of printed document whose templates the print configuration lets the user choose.

#include "base/lista_items.h"

namespace dravolt {

class tipoDeDocumento {
public:
    // "MIC" 1 (manifest), "MIC LINEAS" 3 (manifest continuation sheet), "CRT" 2 (waybill), in
    // this order, each carrying its code.
    void cargoCombo(ListaItems& combo) const;
};

}  // namespace dravolt
