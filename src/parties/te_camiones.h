#pragma once
// The trucks (tractor units, TR600005): plate, owner, make, model, year, chassis, the trailer
// usually coupled, the usual driver, three capacities and the insurance policy.

#include "base/fechas.h"
#include "parties/flota.h"

#include <QDate>

#include <memory>

namespace dravolt {

// The towing capacity ("Arrastre") of a truck or trailer is stored as the clerk typed it: tonnes,
// or kilograms when the value is over kArrastreKilosDesde. Every reader (the printed manifest,
// the customs message, the forms) goes through these, so all read the same number.
inline constexpr double kArrastreKilosDesde = 1000;
inline bool arrastre_en_kilos(double arrastre) { return arrastre > kArrastreKilosDesde; }
double arrastre_en_toneladas(double arrastre);
// The same reading as an SQL expression over a column holding the stored value.
QString arrastre_en_toneladas_sql(const QString& columna);

class chofer;
class propietarios;
class semis;

class camiones : public flota {
public:
    explicit camiones(DBConn& db);        // creates TR600005 and its two indexes when missing

    void inicializo();
    bool cargo(int cod);                          // no row: false, fields unchanged
    void salvo();                                 // a new key only while codigo is 0
    int doy_codigo(const QString& matricula);     // exactly that plate; 0 when none
    // The truck doy_codigo gives for that plate, loaded in the same read; no row: false, fields
    // unchanged.
    bool cargo_por_matricula(const QString& matricula);
    bool matricula_existe(const QString& matricula, int cod);   // a truck other than `cod` has it
    void elimino_chofer(int cod);                 // the driver's trucks get driver 0
    void elimino_semi(int cod);                   // the trucks that carried the trailer get trailer 0
    // The plates of the trucks whose trailer (or driver) is that key, in plate order: what
    // elimino_semi (elimino_chofer) would change.
    QStringList matriculas_con_semi(int cod);
    QStringList matriculas_con_chofer(int cod);
    // Search list: the trucks of an owner (by name; empty: any) and of exactly a plate (empty:
    // any), ordered by plate: plate, owner, make, model, year, chassis, trailer plate, driver,
    // three measures, policy number, expiry (dd/MM/yyyy; no expiry shows 30/12/1899). The owner
    // is looked up by name, and the owner, trailer and driver names read, in the tables handed.
    void listaCamionesPorPropietario(ListaItems& lista, propietarios& duenios, semis& semirremolques,
                                     dravolt::chofer& choferes, const QString& propietario, const QString& matricula);
    // Every truck, ticked, with the same columns up to the policy number.
    void listaParaExportar(ListaItems& lista, propietarios& duenios, semis& semirremolques, dravolt::chofer& choferes);

    int acoplado = 0;             // usual trailer's key; 0: none
    int chofer = 0;               // usual driver's key; 0: none
    QString nroSeguro;
    QDate vencimientoSeguro = fecha_cero();   // the zero date (or an invalid one): no expiry

    static constexpr int kNroSeguro = 50;

private:
    void leo_propias();   // the columns of its own, from the row `cons` stands on
    QStringList matriculas(const QStringList& lineas);   // the first column of every row
    void lleno_lista(ListaItems& lista, propietarios& duenios, semis& semirremolques, dravolt::chofer& choferes,
                     bool marcado, bool con_vencimiento);
};

extern std::unique_ptr<camiones> gl_camiones;

}  // namespace dravolt
