#pragma once
// Printing's services to the manifest and CRT objects (their print hooks): the print-type rule,
// the in-place writers of stored values, the copy of a CRT's stored values and, once the
// assembly exists, the rebuilding of a document's printed values after a save.

#include "printing/contexto_impresion.h"

#include <functional>

namespace dravolt {

class TiposImpresion;

// What the hooks work through besides the assembly: the print-type rules, the stored values the
// writers and the copy change, and the data sets a cover and a CRT are assembled with.
struct ObjetosGanchosImpresion {
    TiposImpresion& tipos;
    Tdatos& datos;
    DatosImpresion& juego_caratula;
    DatosImpresion& juego_crt;
};

// Installs printing's functions in the hooks; they work on `objetos` until the hooks are emptied.
// The rebuilding of printed values asks `contexto` for the assembly's objects at each call (they
// may be made after the hooks are installed).
void instalo_ganchos_impresion(const ObjetosGanchosImpresion& objetos, std::function<ContextoImpresion()> contexto);
// Empties the hooks again (their objects are about to go).
void quito_ganchos_impresion();

}  // namespace dravolt
