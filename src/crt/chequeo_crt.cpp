/*
 * Decides whether a CRT may be saved by running a fixed list of checks and returning the first
 * that fails, with its field and message. Both forms of rechazo_crt end in the same list; the one
 * given a table only wraps prorrateo_conocido around it.
 */
#include "crt/chequeo_crt.h"

#include "reference/te_prorrateos.h"

namespace dravolt {

// A code counts as known when the table gives it a name that is not empty.
bool prorrateo_conocido(prorrateos* tabla, int codigo)
{
    return codigo > 0 && tabla && !tabla->doy_nombre(codigo).isEmpty();
}

std::optional<RechazoCrt> rechazo_crt(const cabezal_crt& c, const std::vector<crt_lin>& lineas,
                                      const std::function<bool()>& numero_repetido, prorrateos* tabla)
{
    return rechazo_crt(c, lineas, numero_repetido, [tabla](int codigo) { return prorrateo_conocido(tabla, codigo); });
}

std::optional<RechazoCrt> rechazo_crt(const cabezal_crt& c, const std::vector<crt_lin>& lineas,
                                      const std::function<bool()>& numero_repetido,
                                      const std::function<bool(int)>& prorrateo_conocido)
{
    auto rechazo = [](CampoCrt campo, const char* mensaje) {
        return std::optional<RechazoCrt>(RechazoCrt{campo, QString::fromUtf8(mensaje)});
    };
    if (c.Numero.trimmed().isEmpty())
        return rechazo(CampoCrt::Numero, "CRT debe tener Numero");
    if (c.empresa <= 0)
        return rechazo(CampoCrt::Empresa, "Debe Declararse Empresa");
    // Asked after the cheap checks it depends on; an empty function skips the check.
    if (numero_repetido && numero_repetido())
        return rechazo(CampoCrt::Numero, "Numero de CRT ya existe para esa empresa");
    if (c.remitente <= 0)
        return rechazo(CampoCrt::Remitente, "CRT debe tener Remitente");
    if (c.destinatario <= 0)
        return rechazo(CampoCrt::Destinatario, "CRT debe tener Destinatario");
    if (c.destino <= 0)
        return rechazo(CampoCrt::Destino, "CRT debe tener Ciudad de Destino");
    if (lineas.empty())
        return rechazo(CampoCrt::Ninguno, "CRT debe tener al menos una linea");
    // One line without packages is enough to refuse the CRT, whatever the others hold.
    for (const crt_lin& l : lineas)
        if (milesimas(l.bultos) <= 0)
            return rechazo(CampoCrt::Ninguno, "Existen Lineas del Crt con Bultos 0");
    if (c.Monto_Flete <= 0)
        return rechazo(CampoCrt::MontoFlete, "El valor en monto flete no es valido");
    // A code of zero or less is refused without calling prorrateo_conocido, which must hold a
    // function for positive codes.
    if (c.Prorrateo_Flete <= 0 || !prorrateo_conocido(c.Prorrateo_Flete))
        return rechazo(CampoCrt::ProrrateoFlete, "Debe indicar el metodo de Prorrateo de Flete");
    if (c.Prorrateo_Seguro <= 0 || !prorrateo_conocido(c.Prorrateo_Seguro))
        return rechazo(CampoCrt::ProrrateoSeguro, "Debe indicar el metodo de Prorrateo de Seguro");
    return std::nullopt;
}

}  // namespace dravolt
