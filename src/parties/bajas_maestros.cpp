#include "parties/bajas_maestros.h"

#include "database/transaccion.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_clientes.h"
#include "parties/te_propietarios.h"
#include "parties/te_representante.h"
#include "parties/te_semis.h"

namespace dravolt {

void baja_chofer(int cod, const PasoBaja& en_manifiestos)
{
    auto& choferes = objeto_creado(gl_chofer, "gl_chofer");
    auto& camiones_ = objeto_creado(gl_camiones, "gl_camiones");
    Transaccion t(choferes.base());
    choferes.elimino(cod);
    camiones_.elimino_chofer(cod);
    if (en_manifiestos)
        en_manifiestos(cod);
    t.commit();
}

void baja_propietario(int cod)
{
    auto& duenos = objeto_creado(gl_propietarios, "gl_propietarios");
    auto& camiones_ = objeto_creado(gl_camiones, "gl_camiones");
    auto& semis_ = objeto_creado(gl_semis, "gl_semis");
    Transaccion t(duenos.base());
    duenos.eliminar(cod);
    camiones_.eliminar_propietario(cod);
    semis_.eliminar_propietario(cod);
    t.commit();
}

void baja_camion(int cod, const PasoBaja& en_manifiestos)
{
    auto& camiones_ = objeto_creado(gl_camiones, "gl_camiones");
    Transaccion t(camiones_.base());
    camiones_.eliminar(cod);
    if (en_manifiestos)
        en_manifiestos(cod);
    t.commit();
}

void baja_semi(int cod, const PasoBaja& en_manifiestos)
{
    auto& semis_ = objeto_creado(gl_semis, "gl_semis");
    auto& camiones_ = objeto_creado(gl_camiones, "gl_camiones");
    Transaccion t(semis_.base());
    semis_.eliminar(cod);
    // No truck may keep naming a code the next new trailer (the highest code plus one) could take.
    camiones_.elimino_semi(cod);
    if (en_manifiestos)
        en_manifiestos(cod);
    t.commit();
}

void baja_representante(int cod)
{
    objeto_creado(gl_representante, "gl_representante").elimino(cod);
}

QString motivo_para_no_eliminar_cliente(int cod)
{
    auto& c = objeto_creado(gl_clientes, "gl_clientes");
    if (!c.get_facturacion(cod))
        return QString();
    if (c.tieneFacturas(cod))
        return QStringLiteral("No se puede eliminar el cliente porque tiene facturas asociadas");
    if (c.tieneRecibos(cod))
        return QStringLiteral("No se puede eliminar el cliente porque tiene recibos asociados");
    if (c.tieneNotasCredito(cod))
        return QStringLiteral("No se puede eliminar el cliente porque tiene notas de credito asociadas");
    return QString();
}

void baja_cliente(int cod, const PasoBaja& en_crts)
{
    auto& c = objeto_creado(gl_clientes, "gl_clientes");
    Transaccion t(c.base());
    c.elimino(cod);
    if (en_crts)
        en_crts(cod);
    t.commit();
}

}  // namespace dravolt
