#pragma once
// What a truck and a trailer share: the row of one vehicle of the fleet in its own table (plate,
// owner, make, model, year, chassis, three capacities), read, saved, listed and looked up by plate
// the same way; each class adds its own columns (camiones, semis).

#include "parties/maestro.h"

#include <functional>

namespace dravolt {

class propietarios;

class flota : public maestro {
public:
    int id() const { return codigo; }

    void cargo_combo(ListaItems& combo);          // every plate with its key (engine's order)
    QString doy_matricula(int cod);
    void eliminar(int cod);                       // the row only; see bajas_maestros.h
    void eliminar_propietario(int cod_prop);      // the owner's vehicles get owner 0

    int codigo = 0;
    QString matricula;
    int propietario = 0;          // owner's key; 0: none
    QString marca;
    QString modelo;
    int ano = 0;
    QString chassis;
    double arrastre = 0;
    double cap_carga = 0;
    double vol_carga = 0;
    bool se_creo_tabla = false;   // this constructor created the table

    static constexpr int kMatricula = 10, kMarca = 50, kModelo = 50, kChassis = 50;

protected:
    // Makes sure of `tabla` (its own columns between the chassis and the capacities) with its
    // unique index on the key and its index on the plate.
    flota(DBConn& db, const QString& tabla, const QStringList& columnas_propias);
    ~flota() = default;

    const QString& tabla() const { return m_tabla; }
    void inicializo_comunes();
    // The row of `cod`: the shared columns, then `propias` reads the class's own from `cons`
    // (fila). No row: false, nothing read.
    bool leo(int cod, const std::function<void()>& propias);
    // The same for the row of exactly that plate (the one codigo_de gives).
    bool leo_por_matricula(const QString& mat, const std::function<void()>& propias);
    QString fila_texto(const char* columna) const;
    int fila_entero(const char* columna) const;
    // Saves the record: the shared columns with `medio` after the chassis and `fin` at the end.
    void salvo_con(const Columnas& medio, const Columnas& fin = {});
    int codigo_de(const QString& mat);             // exactly that plate; 0 when none
    bool otro_con_matricula(int cod, const QString& mat);   // a vehicle other than `cod` has it
    // The search list's query (owner by name, empty: any; exactly a plate, empty: any) or every
    // vehicle, by plate; then the rows: plate, owner, make, model, year, chassis, the columns
    // `medio` gives, the three measures and the columns `fin` gives, all read from `cons`.
    void busco(propietarios& duenios, const QString& propietario_buscado, const QString& matricula_buscada);
    void todos();
    void lleno_lista(ListaItems& lista, propietarios& duenios, bool marcado,
                     const std::function<QStringList()>& medio, const std::function<QStringList()>& fin = {});

private:
    // The row `cons` stands on, of key `cod`, read into the fields; the query is closed.
    void lleno_de_fila(int cod, const std::function<void()>& propias);

    QString m_tabla;
};

}  // namespace dravolt
