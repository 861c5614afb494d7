#pragma once
// The XML namespace of the customs declarations (the manifest's and the consolidation's DAE
// messages). The customs authority gives its address to each installation, which keeps it in
// the machine value NAMESPACE_DAE of the program key; until it is set, a placeholder on a
// reserved domain stands in and sending refuses to go on.

#include <QString>

namespace dravolt {

inline constexpr const char* VALOR_NAMESPACE_DAE = "NAMESPACE_DAE";
inline constexpr const char* NAMESPACE_DAE_POR_DEFECTO = "https://aduanas.example/LUCIA/DAE";

// The machine value NAMESPACE_DAE, trimmed; the placeholder when it is missing or empty.
QString espacio_nombres_dae();
// True while the namespace is still the placeholder.
bool espacio_nombres_dae_sin_configurar();

}  // namespace dravolt
