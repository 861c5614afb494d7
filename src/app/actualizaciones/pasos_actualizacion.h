#pragma once
// The numbered upgrade steps of the main database (16 to 80): each is a function of the start-up
// form, found here by its number.

#include <functional>

namespace dravolt {

class Tt;

using PasoActualizacion = std::function<void(Tt&)>;

// The highest step this build knows: the highest level of a main database it writes to.
inline constexpr int kUltimoPasoActualizacion = 80;

// The step of that number, or nullptr when this build has none (outside 16..80, or a step
// whose work is not part of this build yet).
const PasoActualizacion* doy_paso_actualizacion(int nro);

}  // namespace dravolt
