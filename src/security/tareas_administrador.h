#pragma once
// Commands that are an administrator's task while user security is on, unless a control rule
// opens them for other users.

#include <QString>

namespace dravolt {

class TSecurity;

// Whether the logged user may use such a command: always while security is not active;
// administrators always; anyone else only when a rule of `formulario` on `componente`'s Enabled
// property makes it true now (the last such rule, as when the rules are applied).
bool abre_tarea_administrador(const TSecurity& seguridad, const QString& formulario, const QString& componente);

}  // namespace dravolt
