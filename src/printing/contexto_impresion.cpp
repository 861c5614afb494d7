/*
 * Gathers the program's global printing objects into the one bundle that the assembly of printed
 * values works on, passing each through objeto_creado together with its name.
 */
#include "printing/contexto_impresion.h"

#include "common/errores.h"
#include "common/vtxquery.h"
#include "printing/armado_campos.h"
#include "printing/te_datos.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"

namespace dravolt {

ContextoImpresion contexto_impresion()
{
    // The bundle holds references and owns nothing, so the objects behind it must outlive it.
    return ContextoImpresion{
        .gl_datos = objeto_creado(gl_datos, "gl_datos"),
        .gl_armado_campos = objeto_creado(gl_armado_campos, "gl_armado_campos"),
        .gl_cons_mic = objeto_creado(gl_cons_mic, "gl_cons_mic"),
        .gl_cons_dna = objeto_creado(gl_cons_dna, "gl_cons_dna"),
        .gl_paises = objeto_creado(gl_paises, "gl_paises"),
        .gl_aduanas = objeto_creado(gl_aduanas, "gl_aduanas"),
        .gl_lugar_operativo = objeto_creado(gl_lugar_operativo, "gl_lugar_operativo"),
    };
}

}  // namespace dravolt
