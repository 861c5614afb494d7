#pragma once
// Printing's services to the manifest and CRT objects (their print hooks): the print-type rule,
// the in-place writers of stored values, the copy of a CRT's stored values and, once the
// assembly exists, the rebuilding of a document's printed values after a save.

#include "printing/contexto_impresion.h"

#include <functional>

namespace dravolt {

// Installs printing's functions in the hooks; they reach the printing globals while those exist.
// The rebuilding of printed values asks `contexto` for the assembly's objects at each call (they
// may be made after the hooks are installed).
void instalo_ganchos_impresion(std::function<ContextoImpresion()> contexto);
// Empties the hooks again (the globals are about to go).
void quito_ganchos_impresion();

}  // namespace dravolt
