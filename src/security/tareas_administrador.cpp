/*
 * Grants or refuses a command by checks whose order matters: inactive security grants even when
 * `terminando` is set, `terminando` refuses even administrators, and only other users reach the
 * form's rules, where an unknown form or no matching rule refuses.
 */
#include "security/tareas_administrador.h"

#include "security/securityvtx.h"

namespace dravolt {

bool abre_tarea_administrador(const TSecurity& s, const QString& formulario, const QString& componente)
{
    if (!s.Seguridad_activa)
        return true;
    if (s.terminando)
        return false;
    if (s.User.es_administrador())
        return true;
    const TProgramForm* f = s.Forms.GetForm(formulario);
    if (!f)
        return false;
    bool abre = false;
    for (const TFormComponent& regla : f->Components) {
        // Only the rule's name is trimmed, so `componente` must come without surrounding blanks.
        if (regla.ComponentName.trimmed().compare(componente, Qt::CaseInsensitive) != 0
            || regla.Propiedad.compare(QLatin1String("Enabled"), Qt::CaseInsensitive) != 0)
            continue;
        // A rule is on unless one of its tasks is off.
        bool on = true;
        // A task that GetTarea does not find leaves the rule on, as does an empty task list.
        for (const TTarea& t : regla.Tareas)
            if (const TTarea* cargada = s.Tareas.GetTarea(t.Id); cargada && !cargada->activa)
                on = false;
        const QString texto = regla.valor_str(on).trimmed();
        // Text other than TRUE or FALSE, empty included, is decided by valor_num: nonzero opens.
        abre = texto.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0    ? true
               : texto.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0 ? false
                                                                                 : regla.valor_num(on) != 0;
    }
    return abre;
}

}  // namespace dravolt
