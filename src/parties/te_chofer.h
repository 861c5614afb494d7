#pragma once
// The drivers of the fleet (TR600028): name, address, country, personal document and
// telephone. Trucks name their usual driver and manifests the driver of a trip.

#include "parties/maestro.h"

#include <memory>

namespace dravolt {

class Tipo_Doc_Personal;
class TPaises;

class chofer : public maestro {
public:
    explicit chofer(DBConn& db);      // creates TR600028 and its two indexes when missing

    int Id() const { return Codigo; }

    void inicializo();
    bool cargo(int cod);                          // no row: false, the fields keep their values
    bool CargoPorNombre(const QString& c);        // the driver of exactly that name
    void salvo();                                 // a new key only while Codigo is 0
    void elimino(int cod);                        // the row only; see bajas_maestros.h
    QString doy_nombre(int cod);
    int doy_codigo(const QString& nombre);        // the name trimmed and upper-cased first
    // Every name, ordered by name, each item carrying its driver's key.
    void cargo_combo(ListaItems& combo);
    // Every driver, ticked: name, address, country, document type, number, telephone; country
    // and document type names from the tables handed (as in the search list).
    void listaParaExportar(ListaItems& lista, TPaises& paises, Tipo_Doc_Personal& tipos_documento);
    // The drivers whose name and document number contain the texts (empty: any).
    void listaPorNombreDocumento(ListaItems& lista, TPaises& paises, Tipo_Doc_Personal& tipos_documento,
                                 const QString& nombre, const QString& documento);

    int Codigo = 0;                   // 0: a driver not saved yet
    QString nombre;
    QString direccion;
    int pais = 0;                     // country code (ISO 3166 numeric)
    int tipo_doc = 0;                 // personal document type of that country
    QString nro_doc;
    QString telefono1;
    bool se_creo_tabla = false;       // this constructor created TR600028

    // Column widths of TR600028.
    static constexpr int kNombre = 240, kDireccion = 240, kTelefono1 = 100, kNroDoc = 15;

private:
    void lleno_lista(ListaItems& lista, TPaises& paises, Tipo_Doc_Personal& tipos_documento, bool marcado);
};

extern std::unique_ptr<chofer> gl_chofer;

}  // namespace dravolt
