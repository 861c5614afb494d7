#pragma once
// What a CRT must hold before it is saved, asked in one place by the CRT editor's "Aceptar" and
// by the manifest import before it creates a CRT: the same checks, in the same order, with the
// same messages.

#include "crt/te_crt.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace dravolt {

class prorrateos;

// The field a refusal concerns; the editor puts the focus there (none: it stays where it is).
enum class CampoCrt { Ninguno, Numero, Empresa, Remitente, Destinatario, Destino, MontoFlete, ProrrateoFlete,
                      ProrrateoSeguro };

struct RechazoCrt {
    CampoCrt campo = CampoCrt::Ninguno;
    QString mensaje;
};

// The first check the CRT `c` with `lineas` fails, in order: number, company, a number another CRT
// of the company already has (`numero_repetido`, asked only once the number and the company are
// there), sender, addressee, destination city, lines, lines of 0 packages, freight amount, freight
// and insurance apportionment kinds (a kind the apportionment table `tabla` does not have, or any
// kind while there is no table, counts as none). None when the CRT may be saved.
std::optional<RechazoCrt> rechazo_crt(const cabezal_crt& c, const std::vector<crt_lin>& lineas,
                                      const std::function<bool()>& numero_repetido, prorrateos* tabla);

// rechazo_crt with the apportionment kinds asked through `prorrateo_conocido` (whether a code
// names a kind of the table), so that a caller checking many CRTs at once asks each code once.
std::optional<RechazoCrt> rechazo_crt(const cabezal_crt& c, const std::vector<crt_lin>& lineas,
                                      const std::function<bool()>& numero_repetido,
                                      const std::function<bool(int)>& prorrateo_conocido);

// Whether `codigo` names a kind of the apportionment table `tabla` (none while there is no table).
bool prorrateo_conocido(prorrateos* tabla, int codigo);

}  // namespace dravolt
