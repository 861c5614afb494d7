#pragma once
// The master tables a unit looks names and codes up in. The program builds them from its start-up
// objects (app/contextos.h, maestros()) and hands them down; a unit keeps the references for as
// long as it works and never reaches for the start-up objects itself. The tables exist for the
// program's whole run once the database is open.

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

// The tables, each held as Tabla<the table's class>: the one list of them.
template <template <class> class Tabla>
struct MaestrosDe {
    Tabla<empresa> companias;                     // transport companies
    Tabla<clientes> clientela;                    // senders, receivers and consignees
    Tabla<camiones> flota;                        // trucks
    Tabla<semis> semirremolques;                  // trailers
    Tabla<chofer> choferes;                       // drivers
    Tabla<propietarios> duenios;                  // vehicle owners
    Tabla<representante> representantes;          // customs representatives
    Tabla<TPaises> paises;
    Tabla<Ciudades> ciudades;
    Tabla<aduanas> oficinas_aduana;
    Tabla<lugar_operativo> lugares_operativos;
    Tabla<Tmonedas> monedas;
    Tabla<bultos> embalajes;                      // kinds of package
    Tabla<Tipo_Doc_Personal> tipos_documento;     // kinds of personal document
};

template <class T>
using TablaPresente = T&;
template <class T>
using TablaSiExiste = T*;

// Every table: what the program hands a unit once the database is open.
using Maestros = MaestrosDe<TablaPresente>;

// The tables of a context that can be built while some of them do not exist yet: each is null
// while its table does not exist. The builder of such a context says which of them it still
// requires (app/contextos.h).
using MaestrosSiExisten = MaestrosDe<TablaSiExiste>;

}  // namespace dravolt
