#pragma once
// The transport types of the customs reference database (DUA00003: codigo, nombre, drav, costo),
// read only: names and codes for the manifest editor and the trailer lists. The table comes
// with the reference database; this object never creates or changes it.

#include "parties/maestro.h"

#include <memory>

namespace dravolt {

class tipo_transp : public maestro {
public:
    explicit tipo_transp(DBConn& db);

    QString doy_nombre(int cod);                  // "" when no type has that code
    int doy_codigo(const QString& nom);           // exactly that name; 0 when none
    // The names of the road transport types (drav = 1), in the engine's order, each item carrying
    // its type's code; the only one is selected when there is exactly one.
    void cargo_combo_dravoltre(ListaItems& combo);
    // Every name, or with `costo` only the types whose costo is 1; same selection rule.
    void cargo_combo(ListaItems& combo, bool costo);

private:
    void lleno(ListaItems& combo, const QStringList& lineas);
};

extern std::unique_ptr<tipo_transp> gl_tipo_transp;

}  // namespace dravolt
