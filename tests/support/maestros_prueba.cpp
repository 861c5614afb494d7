/*
 * Fills in the master table globals that a test has not made itself and takes away just those when
 * the guard ends. The constructor passes each global through si_falta, which either leaves it
 * alone or makes it and stores a release function in m_liberar. The destructor runs those
 * functions, and maestros() gathers the tables in between.
 */
#include "support/maestros_prueba.h"

#include "app/contextos.h"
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

namespace dravolt::pruebas {

namespace {

// Makes the global when the test has not, and remembers to release it.
template <typename T, typename Hacer>
void si_falta(std::unique_ptr<T>& global, std::vector<std::function<void()>>& liberar, Hacer&& hacer)
{
    // An object the test made gets no release function, so it outlives this guard.
    if (global)
        return;
    global = hacer();
    // Inserting at the front keeps the newest first, so objects go in the reverse order of their
    // making. The reference captured is to the global itself, not to this function's local state.
    liberar.insert(liberar.begin(), [&global] { global.reset(); });
}

}  // namespace

MaestrosDePrueba::MaestrosDePrueba(DBConn& db, DBConn& dna)
{
    // The program's order of creation (app/objetos.cpp), as far as these go.
    si_falta(gl_chofer, m_liberar, [&] { return std::make_unique<chofer>(db); });
    si_falta(gl_camiones, m_liberar, [&] { return std::make_unique<camiones>(db); });
    si_falta(gl_representante, m_liberar, [&] { return std::make_unique<representante>(db); });
    si_falta(gl_semis, m_liberar, [&] { return std::make_unique<semis>(db); });
    si_falta(gl_ciudades, m_liberar, [&] { return std::make_unique<Ciudades>(db); });
    si_falta(gl_empresa, m_liberar, [&] { return std::make_unique<empresa>(db); });
    si_falta(gl_propietarios, m_liberar, [&] { return std::make_unique<propietarios>(db); });
    si_falta(gl_tipo_doc_personal, m_liberar, [&] { return std::make_unique<Tipo_Doc_Personal>(dna); });
    si_falta(gl_aduanas, m_liberar, [&] { return std::make_unique<aduanas>(dna, db); });
    si_falta(gl_clientes, m_liberar, [&] { return std::make_unique<clientes>(db, db); });
    si_falta(gl_monedas, m_liberar, [&] { return std::make_unique<Tmonedas>(dna, false); });
    // Main connection first here, the opposite of aduanas above; both arguments are DBConn, so a
    // swap would still compile.
    si_falta(gl_bultos, m_liberar, [&] { return std::make_unique<bultos>(db, dna); });
    si_falta(gl_lugar_operativo, m_liberar, [&] { return std::make_unique<lugar_operativo>(dna); });
    si_falta(gl_paises, m_liberar, [&] { return std::make_unique<TPaises>(dna, QString()); });
}

MaestrosDePrueba::~MaestrosDePrueba()
{
    for (const auto& libero : m_liberar)
        libero();
}

Maestros MaestrosDePrueba::maestros() const
{
    // The qualification is needed: a bare maestros() would find this member and call itself
    // without end.
    return dravolt::maestros();
}

}  // namespace dravolt::pruebas
