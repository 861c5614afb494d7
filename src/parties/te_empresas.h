#pragma once
// The companies the documents name (TR600110), each filed under one or more categories
// (TR600111: 1 carrier, 2 customs broker, 3 own company). An object works on the companies of
// the one category it was created for.

#include "parties/maestro.h"

#include <functional>
#include <memory>

namespace dravolt {

class empresas : public maestro {
public:
    // Creates TR600110 and TR600111 with their indexes when missing, then adds the later
    // columns that are missing (tipodocumentoDGI, facturacion, userdna and passdna,
    // empresa_factura).
    empresas(DBConn& db, int tipo_objeto);

    int id() const { return codigo; }

    void inicializo();
    bool cargo_empresa(int id);                       // no row: false, the record untouched
    // Saves the company (name, address and city in capitals) and files it under the object's
    // category, in one transaction; returns its code. A failure raises, nothing stays written
    // and `codigo` keeps its value.
    int salvo();
    bool existe_nombre(const QString& nombre, int codigo);   // another company of this category has it
    // The companies of this category ordered by name, each with its code; with facturacion
    // above 0 only those whose invoicing flag equals it.
    void cargo_combo(ListaItems& combo, int facturacion);
    int doy_codigo(const QString& nombre);                    // any category; 0 when none
    int doy_codigo_por_nro_documento(const QString& nro_doc); // any category; 0 when none
    QString doy_nombre(int codigo);

    int codigo = 0;
    int tipo = 0;                     // the object's category, fixed at construction
    QString nombre;
    QString direccion;
    QString ciudad;
    int pais = 0;
    QString telefono;
    QString telefono1;
    QString fax;
    int tipo_doc = 0;                 // personal document type of country 858
    QString nro_doc;
    int TipoDocumentoDGI = 0;         // tax-office document type
    QString contacto;
    QString empresa_factura;          // invoicing company
    bool mostrarEnFacturacion = false;
    bool se_creo_tabla = false;
    QString userdna;                  // customs web-service user
    QString passdna;                  // its password: stored as the table keeps it, never logged or shown

    static constexpr int kNombre = 240, kDireccion = 240, kCiudad = 200, kTelefono = 50, kFax = 50, kNroDoc = 50,
                         kContacto = 240, kUserDna = 50, kPassDna = 50, kEmpresaFactura = 50;

protected:
    // The company row's fields from `campo`, which gives a column of the row by name (a missing
    // empresa_factura leaves the field as it was).
    void leo_empresa(const std::function<Campo(const char*)>& campo);
    // Checks every text of the company row against its column (nothing runs).
    void verifico_empresa() const;
    // Writes the company row and its category inside the caller's transaction (a new code first).
    void escribo_empresa();
};

class transportista : public empresas {
public:
    explicit transportista(DBConn& db) : empresas(db, 1) {}
};

class despachante : public empresas {
public:
    explicit despachante(DBConn& db) : empresas(db, 2) {}
};

extern std::unique_ptr<transportista> gl_transportista;
extern std::unique_ptr<despachante> gl_despachante;

}  // namespace dravolt
