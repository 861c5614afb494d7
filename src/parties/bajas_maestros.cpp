/*
 * Except for the representative, which is a single call, each deletion opens a Transaccion on the
 * database of the object whose record goes, deletes that row, clears the references through the
 * other objects' own methods, and commits last. An error before commit() leaves the row and its
 * references as they were. The customer check stands apart: baja_cliente does not ask
 * motivo_para_no_eliminar_cliente, so the caller has to ask it first.
 */
#include "parties/bajas_maestros.h"

#include "database/transaccion.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_clientes.h"
#include "parties/te_propietarios.h"
#include "parties/te_representante.h"
#include "parties/te_semis.h"

namespace dravolt {

void baja_chofer(chofer& choferes, camiones& camiones_, int cod, const PasoBaja& en_manifiestos)
{
    Transaccion t(choferes.base());
    choferes.elimino(cod);
    camiones_.elimino_chofer(cod);
    // The step is optional; calling an empty std::function would throw std::bad_function_call and
    // the deletion would not be committed.
    if (en_manifiestos)
        en_manifiestos(cod);
    t.commit();
}

void baja_propietario(propietarios& duenos, camiones& camiones_, semis& semis_, int cod)
{
    Transaccion t(duenos.base());
    duenos.eliminar(cod);
    camiones_.eliminar_propietario(cod);
    semis_.eliminar_propietario(cod);
    t.commit();
}

void baja_camion(camiones& camiones_, int cod, const PasoBaja& en_manifiestos)
{
    Transaccion t(camiones_.base());
    camiones_.eliminar(cod);
    if (en_manifiestos)
        en_manifiestos(cod);
    t.commit();
}

void baja_semi(semis& semis_, camiones& camiones_, int cod, const PasoBaja& en_manifiestos)
{
    Transaccion t(semis_.base());
    semis_.eliminar(cod);
    // No truck may keep naming a code the next new trailer (the highest code plus one) could take.
    camiones_.elimino_semi(cod);
    if (en_manifiestos)
        en_manifiestos(cod);
    t.commit();
}

void baja_representante(representante& representantes, int cod)
{
    representantes.elimino(cod);
}

// Stops at the first hit: a customer with both invoices and receipts gets the message about
// invoices. Without the invoicing flag none of the three questions is asked.
QString motivo_para_no_eliminar_cliente(clientes& c, int cod)
{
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

void baja_cliente(clientes& c, int cod, const PasoBaja& en_crts)
{
    Transaccion t(c.base());
    c.elimino(cod);
    if (en_crts)
        en_crts(cod);
    t.commit();
}

}  // namespace dravolt
