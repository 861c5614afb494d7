#pragma once
// The master tables of the program's start-up objects, gathered for what hands them to the units
// below: the app's actions (app/contextos.h, maestros()) and the forms (lists, pickers, the
// manifest services' entries). Raises ErrorBase "El objeto <global> no fue creado" when one of
// them does not exist yet. Inline, so that the program's core and its forms share the one
// gathering without the core linking the forms.

#include "base/errores.h"
#include "reference/obj_paises.h"
#include "reference/obj_tablas.h"
#include "reference/te_aduanas.h"
#include "reference/te_bultos.h"
#include "reference/te_ciudades.h"
#include "reference/te_tipo_doc_personal.h"
#include "parties/maestros.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_representante.h"
#include "parties/te_semis.h"

namespace dravolt {

inline Maestros maestros_del_programa()
{
    return Maestros{
        .companias = objeto_creado(gl_empresa, "gl_empresa"),
        .clientela = objeto_creado(gl_clientes, "gl_clientes"),
        .flota = objeto_creado(gl_camiones, "gl_camiones"),
        .semirremolques = objeto_creado(gl_semis, "gl_semis"),
        .choferes = objeto_creado(gl_chofer, "gl_chofer"),
        .duenios = objeto_creado(gl_propietarios, "gl_propietarios"),
        .representantes = objeto_creado(gl_representante, "gl_representante"),
        .paises = objeto_creado(gl_paises, "gl_paises"),
        .ciudades = objeto_creado(gl_ciudades, "gl_ciudades"),
        .oficinas_aduana = objeto_creado(gl_aduanas, "gl_aduanas"),
        .lugares_operativos = objeto_creado(gl_lugar_operativo, "gl_lugar_operativo"),
        .monedas = objeto_creado(gl_monedas, "gl_monedas"),
        .embalajes = objeto_creado(gl_bultos, "gl_bultos"),
        .tipos_documento = objeto_creado(gl_tipo_doc_personal, "gl_tipo_doc_personal"),
    };
}

}  // namespace dravolt
