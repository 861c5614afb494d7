#pragma once
// The print-type rules of the customs reference database (IMPTE010 there; the main database's
// table of that name holds template pictures and is another table): for a document kind, an
// operation kind and a customs office, the print type in force between two dates. Print type 1
// makes a manifest carry its customs number and date in its stored print values.

#include "database/dbobj.h"
#include "database/vtxquery.h"

#include <QDate>

#include <memory>

namespace dravolt {

class TiposImpresion {
public:
    // Creates the rules table with its index and its four first rules when missing, in one
    // transaction; a failing creation raises.
    explicit TiposImpresion(DBConn& db);
    TiposImpresion(const TiposImpresion&) = delete;
    TiposImpresion& operator=(const TiposImpresion&) = delete;

    // The print type in force on that date (the rule with the latest start wins when several
    // apply); 0 when none. A failing query raises.
    int doy_tipo(int tipoDoc, int tipoOper, int aduana, const QDate& fSistema);

    TVtxQuery cons;

private:
    DBConn& m_db;
};

extern std::unique_ptr<TiposImpresion> gl_tipos_impresion;

}  // namespace dravolt
