#pragma once
// The XML namespace of the customs declarations (the manifest's and the consolidation's DAE
// messages). The customs authority gives its address to each installation, which keeps it in
// the machine value NAMESPACE_DAE of the program key; until it is set, a placeholder on a
// reserved domain stands in and sending refuses to go on.

#include <QString>

namespace dravolt {

inline constexpr const char* VALOR_NAMESPACE_DAE = "NAMESPACE_DAE";
inline constexpr const char* NAMESPACE_DAE_POR_DEFECTO = "https://aduanas.example/LUCIA/DAE";

// What sending says while the namespace is the placeholder, naming where it is set.
inline constexpr const char* MSJ_SIN_NAMESPACE_DAE =
    "Debe configurar el espacio de nombres DAE (NAMESPACE_DAE) antes de enviar a DNA: "
    "Herramientas > Configuración, página «Aduana», campo «Espacio de nombres DAE».";

// The machine value NAMESPACE_DAE, trimmed; the placeholder when it is missing or empty.
QString espacio_nombres_dae();
// True while the namespace is still the placeholder.
bool espacio_nombres_dae_sin_configurar();

}  // namespace dravolt
