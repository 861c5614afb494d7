#pragma once
// The customers of the program: the senders, consignees, addressees and parties to notify of
// the waybills. One customer is a row of iclientes (with its invoicing data, obj_cliente.h) plus
// a row of TR600001 under the same key holding what waybills need: city, telephones, fax,
// contacts, mail and the invoicing and customs-broker flags.

#include "parties/obj_cliente.h"

#include <memory>

namespace dravolt {

class clientes : public TClienteFacturacion {
public:
    // The invoicing part, then TR600001 with its two indexes when missing (se_creo_tabla: the
    // start-up then knows the main database is new). When iclientes has no rows, the rows of
    // TR600001 are copied into it under their keys, with 30 credit days.
    clientes(DBConn& db, DBConn& dbFact);

    void inicializo();
    // The whole customer: invoicing part (with the addenda when asked) and waybill fields. A
    // customer without a TR600001 row loads with those fields empty. The tax-office document
    // type, when 0, is derived from the personal one (1 gives 3, 2 gives 2, 3 gives 5).
    bool cargo_por_id(int cod, bool cargoAdenda);
    // Both tables (and the addenda when asked) in one transaction; the customer's TR600001
    // rows become exactly one. False, with the reason in error_guardado(), when anything failed.
    bool salvo(bool guardarAdenda);
    QString doy_nombre(int cod) { return DoyNombrePorCodigo(cod); }
    int doy_codigo(const QString& Nombre_buscado) { return DoyCodigo(Nombre_buscado); }
    // The names of one country (every country with pais 0 or less), inactive ones included,
    // ordered by name, each item carrying its key.
    void cargo_combo_por_pais(ListaItems& combo, int pais);

    // Deletion checks. get_facturacion: the customer's invoicing flag is set. The three others
    // count the invoicing documents of the previous version's tables; a table that does not
    // exist holds none.
    bool get_facturacion(int cod);
    bool tieneFacturas(int cod);
    bool tieneRecibos(int cod);
    bool tieneNotasCredito(int cod);
    // Deletes the customer from iclientes, its addenda and TR600001, in one transaction.
    void elimino(int cod);

    // The customers whose TR600001 partner row was left with key 0 (its earlier key in codOld):
    // the key as text and the name.
    void cargoLvClientesInconsistentes(ListaItems& lv);
    // Gives those rows back their earlier key. Raises ErrorBase "No fue posible actualizar los
    // codigo. ERROR: " + the database's message.
    void solucionarInconsistencias();

    QString departamento() const { return ciudad; }
    QString mailFact() const { return email; }

    QString telefono1;            // TR600001.telefono
    QString ciudad;               // TR600001.CIUNOM: the city as typed
    QString telefono2;
    QString fax;
    QString contacto1;            // TR600001.contacto
    QString contacto2;
    QString email;                // TR600001.mail
    int facturacion = 0;          // above 0: an invoiced customer
    int Despachante = 0;          // customs-broker flag
    bool se_creo_tabla = false;   // this constructor created TR600001

    static constexpr int kNombre = 240, kDomicilio = 240, kNroDoc = 30, kCiudad = 100, kTelefono = 100, kFax = 100,
                         kContacto = 100, kMail = 200;

private:
    void limpio_transporte();
    void verifico_transporte() const;
    void escribo_transporte();
    void copio_a_iclientes_vacia();
    bool tiene_documentos(const char* tabla, int cod);
};

extern std::unique_ptr<clientes> gl_clientes;

}  // namespace dravolt
