#pragma once
// The owners of trucks and trailers (TR600006): name, address, documents of the owner and of
// its representative, telephones, contact, mail and the owner's foreign document number.

#include "parties/maestro.h"

#include <memory>

namespace dravolt {

class Tipo_Doc_Personal;
class TPaises;

class propietarios : public maestro {
public:
    explicit propietarios(DBConn& db);    // creates TR600006 and its two indexes when missing

    int id() const { return codigo; }

    void inicializo();
    bool cargo(int cod);                                  // no row: false, fields unchanged
    bool existe_nombre(const QString& nombre, int codigo_propio);   // another owner has exactly it
    // A blank first item (owner 0), then every name with its key, ordered by name.
    void cargo_combo(ListaItems& combo);
    void salvo();                                         // a new key only while codigo is 0
    int doy_codigo(const QString& nombre);                // exactly that name; 0 when none
    QString doy_nombre(int cod);
    void eliminar(int cod);                               // the row only; see bajas_maestros.h
    bool cargo_propietario(const QString& nom);           // the owner of exactly that name
    // Every owner, ticked: name, address, country, document type, number, representative's
    // document type and number, telephones, fax, contact, mail, foreign document; country and
    // document type names from the tables handed.
    void listaParaExportar(ListaItems& lista, TPaises& paises, Tipo_Doc_Personal& tipos_documento);

    int codigo = 0;
    QString nombre;
    QString direccion;
    int pais = 0;
    int tipo_doc = 0;             // document type of country 858
    QString nro_doc;
    int tipo_doc_rep = 0;         // representative's document type, of country 858
    QString nro_doc_rep;
    QString telefono1;
    QString telefono2;
    QString fax;
    QString contacto;
    QString email;
    QString rol;                  // the owner's foreign document number
    bool se_creo_tabla = false;

    static constexpr int kNombre = 240, kDireccion = 240, kNroDoc = 50, kNroDocRep = 50, kTelefono = 50,
                         kFax = 50, kRol = 50, kEmail = 240, kContacto = 240;
};

extern std::unique_ptr<propietarios> gl_propietarios;

}  // namespace dravolt
