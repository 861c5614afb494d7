#pragma once
// Printing's services to the manifest and CRT objects (their print hooks): the print-type rule,
// the in-place writers of stored values, the copy of a CRT's stored values and, once the
// assembly exists, the rebuilding of a document's printed values after a save.

namespace dravolt {

// Installs printing's functions in the hooks; they reach the printing globals while those exist.
void instalo_ganchos_impresion();
// Empties the hooks again (the globals are about to go).
void quito_ganchos_impresion();

}  // namespace dravolt
