#pragma once
// The consolidation of customs declarations: the declarations (DUA) whose goods travel together
// on one road trip, with the trip's plates and start date, the seals of each declaration and the
// deposits of the route. It is declared to customs with its own DAE message, one pending action
// at a time: "A" registers it, "B" cancels it, "G" adds the declarations marked "A" to a
// registered consolidation, "Q" removes those marked "B".
//
// Tables of the main database, created when missing: TR600121 (header, unique index TR600121PX
// on codigo), TR600122 (declarations, by position), TR600123 (deposits) and TR600124 (seals,
// keyed by the declaration's position and their own).

#include "base/coleccion.h"
#include "base/lista_items.h"
#include "parties/maestro.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

namespace dravolt {

// One seal of a declaration.
class TPrecinto {
public:
    QString tipo;       // seal type code (TR600125)
    QString numero;
};

// The seals of one declaration, in order; copies copy every seal.
class TPrecintos : public Coleccion<TPrecinto> {
public:
    TPrecintos() = default;
    TPrecintos(const TPrecintos& otra) : Coleccion() { copio(otra); }
    TPrecintos& operator=(const TPrecintos& otra)
    {
        copio(otra);
        return *this;
    }
    TPrecintos(TPrecintos&&) noexcept = default;
    TPrecintos& operator=(TPrecintos&&) noexcept = default;
};

// One declaration of the consolidation.
class TDuaConsolidado {
public:
    int aduana = 0;         // customs office of the home country
    int dua = 0;            // declaration number
    int ano = 0;            // its year
    QString operacion;      // "A" to add to a registered consolidation, "B" to remove, or empty
    TPrecintos Precintos;
};

// The declarations, in order; copies copy every declaration with its seals.
class TDuasConsolidado : public Coleccion<TDuaConsolidado> {
public:
    TDuasConsolidado() = default;
    TDuasConsolidado(const TDuasConsolidado& otra) : Coleccion() { copio(otra); }
    TDuasConsolidado& operator=(const TDuasConsolidado& otra)
    {
        copio(otra);
        return *this;
    }
    TDuasConsolidado(TDuasConsolidado&&) noexcept = default;
    TDuasConsolidado& operator=(TDuasConsolidado&&) noexcept = default;
};

// The record of one consolidation, apart from its storage, so that a form can work on a copy.
struct registro_consolidado {
    int codigo = 0;                 // 0 while not saved
    TDuasConsolidado Duas;
    QStringList Depositos;          // deposit codes of the route, in order
    QString Nombre;                 // the name the user gives it ("Operacion:")
    QString MatriculaTractora;
    QString MatriculaRemolque;
    QString MatriculaSemiRemolque;
    QDate InicioViaje;
    QString Accion;                 // pending customs action: "A", "B", "G", "Q" or empty
    QString Operacion;              // "CON"
    QString NumeroViaje;            // the trip number customs gave at registration
    bool Numerado = false;          // customs registered it
};

// Widths of the stored texts.
inline constexpr int kNombreConsolidado = 50;
inline constexpr int kMatriculaConsolidado = 50;
inline constexpr int kNumeroPrecinto = 50;
inline constexpr int kTipoPrecinto = 5;
inline constexpr int kDepositoConsolidado = 10;
inline constexpr int kMaximoDua = 999999;

class Consolidado : public maestro, public registro_consolidado {
public:
    // Creates the tables when missing; a failing creation raises.
    explicit Consolidado(DBConn& db);

    // A new consolidation: no key, lists and texts empty, starting today, action "A",
    // operation "CON", not registered.
    void inicializar();

    // Saves the header and rewrites declarations, seals and deposits, in one transaction (a
    // savepoint inside the caller's). Refuses, before any SQL, a missing name, a name another
    // consolidation has (trimmed, without regard to case), a text longer than its column and
    // a declaration number outside 0..999999. On any failure nothing stays written, a new
    // consolidation's key goes back to 0, and the error passes to the caller.
    void salvo();
    // Loads a consolidation; false, with the record cleared, when there is none.
    bool Cargo(int cod);

    // Every consolidation, newest first; each item carries its key.
    void cargo_combo(ListaItems& combo);
    // Those with a pending action, newest first; each item carries its key.
    void cargo_combo_envios(ListaItems& combo);
    // The key of the first consolidation of that name; 0 when none.
    int doy_id_por_nombre(const QString& nombre);
    // Another consolidation (not `codigo`) holds the name, trimmed and without regard to case.
    bool existe_nombre(const QString& nombre, int codigo);

    // The DAE message of the pending action, for the signer (see te_consolidado.cpp).
    QString DAE(const QString& tipo_doc, const QString& Nro_doc) const;
    // Stores the outcome of a registration (true, with the trip number) or of a cancellation
    // (false) in the header only; the record in memory is not changed.
    void Numerar(bool numerado, const QString& viaje);

    // A registered consolidation is marked "B" (to be cancelled at customs) and saved; any
    // other has its rows deleted. One transaction; the record in memory keeps its values.
    void eliminar();
    // Drops the declarations marked "B"; nothing is written.
    void Eliminar_Duas_de_Baja();
    // Clears the mark of the declarations marked "A"; nothing is written.
    void Numerar_Duas_de_Alta();

    // Applies customs' acceptance of the pending action, in one transaction: "A" registers with
    // the trip number, "B" cancels, "Q" drops the declarations marked "B", "G" clears the "A"
    // marks; after "Q" or "G" the action becomes "Q" while declarations marked "B" remain, else
    // "G" while some marked "A" remain, else empty, and the record is saved. Returns the text
    // to show ("Alta de Consolidacion Exitosa" ...); empty, changing nothing, for any other
    // action. On a failure the record in memory and the tables stay as they were, and it raises.
    QString aplico_aceptacion(const QString& viaje);

private:
    void verifico_tablas();
    void verifico_textos() const;
    void borro_hijos(int clave);
    void escribo_hijos(int clave);
    void escribo_hijos_en_lotes(int clave);
    void cargo_lista(ListaItems& combo, bool solo_pendientes);
};

extern std::unique_ptr<Consolidado> gl_consolidado;

}  // namespace dravolt
