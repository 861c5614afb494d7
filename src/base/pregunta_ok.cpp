/*
 * Asks an information question while a per-thread flag is raised for the code that shows it.
 */
#include "base/pregunta_ok.h"

#include "base/mensajes.h"

namespace dravolt {

namespace {

thread_local bool t_ok_por_defecto = false;

}  // namespace

bool pregunto_informacion_ok_por_defecto(const QString& texto)
{
    const bool antes = t_ok_por_defecto;
    t_ok_por_defecto = true;
    // The destructor restores the earlier value even if the question throws, and a nested question
    // leaves the outer one's flag true.
    struct Restauro {
        bool antes;
        ~Restauro() { t_ok_por_defecto = antes; }
    } restauro{antes};
    return pregunto_informacion(texto);
}

bool pregunta_con_ok_por_defecto()
{
    return t_ok_por_defecto;
}

}  // namespace dravolt
