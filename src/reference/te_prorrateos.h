#pragma once
// Apportionment kinds (TR000015 of the customs reference database): how the freight and the
// insurance of a CRT are spread over its lines.

#include "base/lista_items.h"
#include "database/vtxquery.h"

#include <QString>

#include <memory>

namespace dravolt {

class prorrateos {
public:
    explicit prorrateos(DBConn& db);

    // The names in code order, each carrying its code; nothing selected.
    void Cargo_combo(ListaItems& combo);
    QString doy_nombre(int codigo);
    int doy_codigo(const QString& nombre);

private:
    TVtxQuery cons;
};

extern std::unique_ptr<prorrateos> gl_prorrateos;

}  // namespace dravolt
