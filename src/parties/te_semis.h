#pragma once
// The trailers ("Semis - Acoplados", TR600011): plate, owner, make, model, year, chassis,
// type and three capacities. Also the two plate rules of the fleet: the check and the
// normaliser.

#include "parties/flota.h"

#include <memory>

namespace dravolt {

// The kind of a trailer as the form and the lists name it: 0 "SemiRemolque", 1 "Acoplado";
// empty for any other value.
QString nombre_tipo_semi(int tipo);

// A plate as the fleet keeps it: blanks around it cut, small letters a-z made capitals, and
// every character other than 0-9 and A-Z dropped ("ab-123 " gives "AB123").
QString normalizo_matricula(const QString& matricula);

class semis : public flota {
public:
    explicit semis(DBConn& db);           // creates TR600011 and its two indexes when missing

    // True when every character is 0-9 or A-Z (the empty text passes).
    static bool verifica_matricula(const QString& s);

    void inicializo();
    bool cargo(int cod);                          // clears first; no row: false, record cleared
    bool cargo_semi(const QString& mat);          // the trailer of exactly that plate
    void salvo();                                 // a new key only while codigo is 0
    int doy_codigo(const QString& matricula);     // 0 for a blank plate; the plate is not trimmed
    bool existe(int cod, const QString& mat);     // a trailer other than `cod` has that plate
    // Search list: the trailers of an owner (by name; empty: any) and of exactly a plate (empty:
    // any), ordered by plate: plate, owner, make, model, year, chassis, type name, three measures.
    // The owner is looked up by name, and the owner names read, in the owners handed.
    void listaSemiPorPropietario(ListaItems& lista, propietarios& duenios, const QString& propietario,
                                 const QString& matricula);
    // Every trailer, ticked, with the same columns.
    void listaParaExportar(ListaItems& lista, propietarios& duenios);

    int tipo = 0;                 // 0 "SemiRemolque", 1 "Acoplado" (nombre_tipo_semi)

private:
    void lleno_lista(ListaItems& lista, propietarios& duenios, bool marcado);
};

extern std::unique_ptr<semis> gl_semis;

}  // namespace dravolt
