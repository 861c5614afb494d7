#include "app/pasos_actualizacion.h"

#include <map>

namespace dravolt {

namespace {

const std::map<int, PasoActualizacion>& pasos()
{
    static const std::map<int, PasoActualizacion> tabla = {
        // Steps with no work of their own: running them only stores their number.
        {30, [](Tt&) {}},
        {32, [](Tt&) {}},
    };
    return tabla;
}

}  // namespace

const PasoActualizacion* doy_paso_actualizacion(int nro)
{
    const auto& t = pasos();
    const auto it = t.find(nro);
    return it == t.end() ? nullptr : &it->second;
}

}  // namespace dravolt
