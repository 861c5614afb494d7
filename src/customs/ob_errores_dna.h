#pragma once
// The customs error catalogue: the name and the flags of every error code that customs answers
// carry, in the table DUA00047 of the customs reference database (codigo, nombre, tranca "S"
// when the error blocks the manifest, ocultar 1 when it is not shown, obs_desp not 0 for an
// observation). The answers add the codes the catalogue lacks; the manifest's error list reads
// the names and the blocking marks through the manifest's catalogue hook, which the object fills
// while it lives.

#include "database/dbobj.h"
#include "database/vtxquery.h"

#include <QString>

#include <memory>

namespace dravolt {

class errores_dna {
public:
    // The query on the connection; installs doy_nombre and doy_tranca as the manifest's
    // catalogue hook (catalogo_errores_mic), which the destructor empties again.
    explicit errores_dna(DBConn& db);
    ~errores_dna();
    errores_dna(const errores_dna&) = delete;
    errores_dna& operator=(const errores_dna&) = delete;

    // The error's name; "Codigo de error no determinado" when the code is not in the catalogue.
    QString doy_nombre(int cod);
    bool existe_error(int cod);
    // The blocking mark; "N" when the code is not in the catalogue.
    QString doy_tranca(int cod);
    // False only when the code's ocultar is 1; true when there is no row or the read fails.
    bool muestro_error(int cod);
    // True when the code's obs_desp is not 0, and when there is no row or the read fails.
    bool es_observacion(int cod);
    // The code of the first row with exactly that name; 0 when none.
    int doy_codigo(const QString& nom);
    // Adds the code with the text as its name, cut to the column's width; a failing insert is
    // logged and otherwise ignored.
    void alta_de_error(int cod_err, const QString& texto);

    static constexpr int kNombre = 250;     // width of DUA00047.nombre

private:
    // The first row's `columna` of the code; false when there is no row. A database error raises.
    bool leo(int cod, const char* columna, Campo& valor);

    TVtxQuery cons;
};

extern std::unique_ptr<errores_dna> gl_errores_dna;

}  // namespace dravolt
