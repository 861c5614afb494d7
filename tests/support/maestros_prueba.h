#pragma once
// The master tables of the program's start-up objects for a test: the ones the test made already
// are kept, the missing ones are made on the test's databases as the program makes them (main
// database `db`, reference database `dna`) and released again when the guard ends, so that the
// program's gathering of them (maestros(), and the forms' maestros_del_programa()) finds them all.

#include "database/dbobj.h"
#include "parties/maestros.h"

#include <functional>
#include <vector>

namespace dravolt::pruebas {

class MaestrosDePrueba {
public:
    MaestrosDePrueba(DBConn& db, DBConn& dna);
    ~MaestrosDePrueba();
    MaestrosDePrueba(const MaestrosDePrueba&) = delete;
    MaestrosDePrueba& operator=(const MaestrosDePrueba&) = delete;

    // The master tables, gathered as the program gathers them.
    Maestros maestros() const;

private:
    std::vector<std::function<void()>> m_liberar;   // for the objects made here, newest first
};

}  // namespace dravolt::pruebas
