#pragma once
// The deletions of master data that the main window runs after the user confirmed them: the
// record's own row goes, and every truck, trailer, manifest or waybill that named it is set to
// 0, all in one transaction on the main database, so that no reference is left pointing to a
// record that is gone. The steps on manifests and waybills belong to those objects: the caller
// passes them (gl_mic->elimino_chofer and the like) and they run inside the same transaction.
// The caller hands the master-data objects each deletion works on. Every function raises on a
// database error, with nothing changed.

#include <QString>

#include <functional>

namespace dravolt {

class camiones;
class chofer;
class clientes;
class propietarios;
class representante;
class semis;

using PasoBaja = std::function<void(int codigo)>;

// The driver, then the trucks and the manifests that had it (driver 0).
void baja_chofer(chofer& choferes, camiones& flota, int cod, const PasoBaja& en_manifiestos = {});
// The owner, then its trucks and trailers (owner 0).
void baja_propietario(propietarios& duenios, camiones& flota, semis& semirremolques, int cod);
// The truck, then the manifests that had it (truck 0).
void baja_camion(camiones& flota, int cod, const PasoBaja& en_manifiestos = {});
// The trailer, then the trucks that carried it and the manifests that had it (trailer 0).
void baja_semi(semis& semirremolques, camiones& flota, int cod, const PasoBaja& en_manifiestos = {});
// The representative; companies that name it by document keep their document.
void baja_representante(representante& representantes, int cod);

// Why an invoiced customer may not be deleted: the first of "No se puede eliminar el cliente
// porque tiene facturas asociadas", "... recibos asociados", "... notas de credito asociadas"
// that holds; "" when it may be (always for a customer without the invoicing flag).
QString motivo_para_no_eliminar_cliente(clientes& clientela, int cod);
// The customer (both tables and its addenda), then the waybills that named it (step given by
// the caller: gl_crt->elimino_cliente).
void baja_cliente(clientes& clientela, int cod, const PasoBaja& en_crts = {});

}  // namespace dravolt
