#include "app/forms/acciones_seguridad.h"

#include "database/dbobj.h"
#include "security/forms/dialogos_seguridad.h"
#include "app/forms/acciones_configuracion_impresion.h"
#include "app/forms/principal.h"

#include <QAction>
#include <QSet>

namespace dravolt {

namespace {

// The security component of the window together with the dialogs it uses, both owned by the
// window.
class SeguridadPrincipal : public TSecurity {
public:
    SeguridadPrincipal(TPrincipal& principal, std::unique_ptr<DialogosSeguridadQt> dialogos)
        : TSecurity(&principal, *dialogos), m_dialogos(std::move(dialogos))
    {
    }

    DBConn sin_conexion;          // what the security meets when the main database is not open

private:
    std::unique_ptr<DialogosSeguridadQt> m_dialogos;
};

}  // namespace

QString inicio_seguridad_principal(TPrincipal& principal)
{
    if (principal.Seguridad)
        return {};
    auto dialogos = std::make_unique<DialogosSeguridadQt>(&principal);
    // The window's actions with work when the security starts are the ones a rule may enable; an
    // action whose form is not part of the program stays disabled whatever the rules say. The
    // "Seguridad" menu's own entries are not among them.
    QSet<QObject*> con_trabajo;
    QObject* acciones = principal.acciones;
    if (acciones)
        for (QAction* a : acciones->findChildren<QAction*>())
            if (a->isEnabled())
                con_trabajo.insert(a);
    dialogos->accion_con_trabajo = [con_trabajo, acciones](QObject* o) {
        return !acciones || o->parent() != acciones || con_trabajo.contains(o);
    };
    auto* seguridad = new SeguridadPrincipal(principal, std::move(dialogos));
    principal.Seguridad = seguridad;
    seguridad->Inicializar(gl_db_mic ? *gl_db_mic : seguridad->sin_conexion);   // not connected: fails closed
    cierro_consultas_impresion_sin_permiso(principal);
    return seguridad->nombre_usuario_activo();
}

void instalo_seguridad(TPrincipal& principal)
{
    principal.inicio_seguridad = [](TPrincipal& p) { return inicio_seguridad_principal(p); };
}

}  // namespace dravolt
