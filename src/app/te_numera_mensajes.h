#pragma once
// The customs message numbers issued so far (TR600002): one row per number, with the day, the
// time and the company it was issued to.

#include "database/vtxquery.h"

#include <memory>

namespace dravolt {

class numeros_mensajes {
public:
    explicit numeros_mensajes(DBConn& db);   // creates TR600002 and its unique index when missing

    // Issues the next number for the company and records it; two workstations never get one
    // number twice.
    int doy_numero(int empresa);
    // The company a number was issued to; 0 when it never was.
    int doy_empresa_por_nro_mensaje(int mensaje);

private:
    TVtxQuery cons;
};

extern std::unique_ptr<numeros_mensajes> gl_numeros_mensajes;

}  // namespace dravolt
