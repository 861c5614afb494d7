#pragma once
// A question whose expected answer is OK: the step the user came for, which destroys nothing
// (exporting the document asked for). It is asked as `pregunto_informacion`; while it is shown,
// `pregunta_con_ok_por_defecto` is true, so that the dialog makes OK its default button (Enter
// answers OK; Escape still answers No).

#include <QString>

namespace dravolt {

bool pregunto_informacion_ok_por_defecto(const QString& texto);

// True while a question of pregunto_informacion_ok_por_defecto is being shown.
bool pregunta_con_ok_por_defecto();

}  // namespace dravolt
