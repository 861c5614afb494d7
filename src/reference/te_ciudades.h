#pragma once
// The cities of the program (TR600098 of the main database), where trips start and end and where
// trucks enter and leave countries, and the road distances between two cities, optionally
// through a border office (TR600113). Documents refer to cities by their integer code; the
// customs message sends a city's ISO place code.

#include "base/lista_items.h"
#include "database/vtxquery.h"

#include <QString>

#include <functional>
#include <memory>

namespace dravolt {

class Ciudades {
public:
    // Creates TR600098 and TR600113 with their indexes when TR600098 is missing.
    explicit Ciudades(DBConn& db);

    int id() const { return Codigo; }
    DBConn& base() const { return cons.Database(); }   // the connection its look-ups read

    void inicializo();
    bool CargoCiudad(int Cod);              // false, with the record cleared, when there is none
    // A new code while Codigo is 0, then the whole row, in one transaction. Texts longer than
    // their columns (nombre 50, codigo_iso 6) are refused with ErrorBase before anything is
    // written; after a failure Codigo is what it was.
    void SalvoCiudad();
    void Eliminar(int codigo);              // its distances stay
    // Converts city c1 into c2 (c2 0: the city is simply deleted): every document that refers
    // to c1 is moved to c2 by the moves added with agrego_reasignacion_ciudad, then c1 is
    // deleted, all in one transaction. The same city on both sides is refused with ErrorBase.
    void ConviertoCiudad(int c1, int c2);

    QString Doy_nombre(int Cod);
    QString doy_Codigo_ISO(int Codigo);     // as stored, not trimmed
    int doy_Codigo_Por_Pais_y_Nombre(int CodPais, const QString& NombreCiudad);
    // The names of a country's cities (every city when CodPais <= 0) by name, each item
    // carrying its city code.
    void CargoCombo(ListaItems& Cmb, int CodPais);
    // Another city (not `codigo`) of that country with that name.
    bool ciudad_existe(const QString& nombre, int pais, int codigo);

    // Stores the leg from origen to destino through frontera (0: none), replacing the leg with
    // the same ends and border office in either direction.
    void GuardoDistanciaDosPuntos(int origen, int frontera, int destino, double Distancia);
    // The stored distance of that direction; -1 when none.
    double DoyDistanciaDosPuntos(int origen, int frontera, int destino);

    int Codigo = 0;
    int Pais = 0;
    QString Nombre;
    QString Codigo_ISO;

private:
    void existe_tabla();
    void creo_tabla();

    TVtxQuery cons;
};

// A distance as typed: optional leading blanks, an optional sign, digits, optionally "." and
// more digits, optionally an exponent (e or E, an optional sign and digits), and nothing after
// it. An empty text, a comma or a trailing blank is not a distance. False when it is not one.
bool leo_distancia(const QString& texto, double& distancia);

// A move of the documents that refer to a city (manifests, CRTs) from one city to another, or to
// none (0). The objects that keep such references add theirs once; the conversion and the
// deletion of a city run every move added.
using ReasignacionCiudad = std::function<void(int ciudad_origen, int ciudad_destino)>;
void agrego_reasignacion_ciudad(ReasignacionCiudad mover);

extern std::unique_ptr<Ciudades> gl_ciudades;

}  // namespace dravolt
