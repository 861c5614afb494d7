#pragma once
// The master tables the program gathers for its lists and messages (maestros()), made anew for
// the engine a benchmark measures: the parties on `db`, the reference tables on `dna` (the main
// database again where a benchmark has no reference database: the tables it lacks are made
// empty, and a code with no row reads as an empty name). Made outside every timing.

#include "database/dbobj.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_representante.h"
#include "parties/te_semis.h"
#include "reference/obj_paises.h"
#include "reference/obj_tablas.h"
#include "reference/te_aduanas.h"
#include "reference/te_bultos.h"
#include "reference/te_ciudades.h"
#include "reference/te_tipo_doc_personal.h"

#include <memory>

namespace dravolt::bench {

inline void creo_maestros(DBConn& db, DBConn& dna)
{
    const auto hago = [](auto& global, auto hacer) { global = hacer(); };
    hago(gl_empresa, [&] { return std::make_unique<empresa>(db); });
    hago(gl_clientes, [&] { return std::make_unique<clientes>(db, db); });
    hago(gl_camiones, [&] { return std::make_unique<camiones>(db); });
    hago(gl_semis, [&] { return std::make_unique<semis>(db); });
    hago(gl_chofer, [&] { return std::make_unique<chofer>(db); });
    hago(gl_propietarios, [&] { return std::make_unique<propietarios>(db); });
    hago(gl_representante, [&] { return std::make_unique<representante>(db); });
    hago(gl_ciudades, [&] { return std::make_unique<Ciudades>(db); });
    hago(gl_paises, [&] { return std::make_unique<TPaises>(dna, QString()); });
    hago(gl_aduanas, [&] { return std::make_unique<aduanas>(dna, db); });
    hago(gl_lugar_operativo, [&] { return std::make_unique<lugar_operativo>(dna); });
    hago(gl_monedas, [&] { return std::make_unique<Tmonedas>(dna, false); });
    hago(gl_bultos, [&] { return std::make_unique<bultos>(db, dna); });
    hago(gl_tipo_doc_personal, [&] { return std::make_unique<Tipo_Doc_Personal>(dna); });
}

}  // namespace dravolt::bench
