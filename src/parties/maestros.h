#pragma once
// The master tables a unit looks names and codes up in. The program builds one from its start-up
// objects (app/contextos.h, maestros()) and hands it down; a unit keeps the reference for as long
// as it works and never reaches for the start-up objects itself. Every member is a reference: the
// tables exist for the program's whole run once the database is open.

namespace dravolt {

class aduanas;
class camiones;
class chofer;
class Ciudades;
class clientes;
class empresa;
class lugar_operativo;
class propietarios;
class representante;
class semis;
class Tipo_Doc_Personal;
class TPaises;
class Tmonedas;
class bultos;

struct Maestros {
    empresa& companias;                     // transport companies
    clientes& clientela;                    // senders, receivers and consignees
    camiones& flota;                        // trucks
    semis& semirremolques;                  // trailers
    chofer& choferes;                       // drivers
    propietarios& duenios;                  // vehicle owners
    representante& representantes;          // customs representatives
    TPaises& paises;
    Ciudades& ciudades;
    aduanas& oficinas_aduana;
    lugar_operativo& lugares_operativos;
    Tmonedas& monedas;
    bultos& embalajes;                      // kinds of package
    Tipo_Doc_Personal& tipos_documento;     // kinds of personal document
};

}  // namespace dravolt
