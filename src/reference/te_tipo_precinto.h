#pragma once
// Seal types (TR600125 of the customs reference database, text codes), offered by the seal entry
// of the consolidation forms.

#include "base/lista_items.h"
#include "database/vtxquery.h"

#include <QString>

#include <memory>

namespace dravolt {

class te_tipo_precinto {
public:
    explicit te_tipo_precinto(DBConn& db);

    // The names by name, each carrying its text code; nothing selected.
    void cargo_combo(ListaItems& combo);
    QString doy_codigo(const QString& nombre);     // empty when none
    QString doy_nombre(const QString& codigo);     // empty when none

private:
    TVtxQuery cons;
};

extern std::unique_ptr<te_tipo_precinto> gl_tipo_precinto;

}  // namespace dravolt
