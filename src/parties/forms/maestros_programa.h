#pragma once
// The master tables of the program's start-up objects, gathered for what hands them to the units
// below: the app's actions and contexts (app/contextos.h) and the forms (lists, pickers, the
// manifest services' entries). Inline, so that the program's core and its forms share the one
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

#include <initializer_list>

namespace dravolt {

template <class>
using TablaMarcada = bool;
// A mark per master table: the tables a context cannot be built without.
using MaestrosExigidos = MaestrosDe<TablaMarcada>;

// The start-up object behind each master table, each taken through tomo(global, its name,
// whether the context requires it): the one list of them.
template <template <class> class Tabla, class Tomo>
MaestrosDe<Tabla> tomo_maestros(const Tomo& tomo, const MaestrosExigidos& exigidos)
{
    return MaestrosDe<Tabla>{
        .companias = tomo(gl_empresa, "gl_empresa", exigidos.companias),
        .clientela = tomo(gl_clientes, "gl_clientes", exigidos.clientela),
        .flota = tomo(gl_camiones, "gl_camiones", exigidos.flota),
        .semirremolques = tomo(gl_semis, "gl_semis", exigidos.semirremolques),
        .choferes = tomo(gl_chofer, "gl_chofer", exigidos.choferes),
        .duenios = tomo(gl_propietarios, "gl_propietarios", exigidos.duenios),
        .representantes = tomo(gl_representante, "gl_representante", exigidos.representantes),
        .paises = tomo(gl_paises, "gl_paises", exigidos.paises),
        .ciudades = tomo(gl_ciudades, "gl_ciudades", exigidos.ciudades),
        .oficinas_aduana = tomo(gl_aduanas, "gl_aduanas", exigidos.oficinas_aduana),
        .lugares_operativos = tomo(gl_lugar_operativo, "gl_lugar_operativo", exigidos.lugares_operativos),
        .monedas = tomo(gl_monedas, "gl_monedas", exigidos.monedas),
        .embalajes = tomo(gl_bultos, "gl_bultos", exigidos.embalajes),
        .tipos_documento = tomo(gl_tipo_doc_personal, "gl_tipo_doc_personal", exigidos.tipos_documento),
    };
}

// Every master table. Raises ErrorBase "El objeto <global> no fue creado" when one of them does
// not exist yet.
inline Maestros maestros_del_programa()
{
    return tomo_maestros<TablaPresente>(
        [](const auto& global, const char* nombre, bool) -> auto& { return objeto_creado(global, nombre); },
        MaestrosExigidos{});
}

// The master tables for a context that can be built while some of them do not exist yet: a table
// named in `exigidos` raises ErrorBase "El objeto <global> no fue creado" when it does not exist,
// every other one is null then.
inline MaestrosSiExisten maestros_del_programa(std::initializer_list<bool MaestrosExigidos::*> exigidos)
{
    MaestrosExigidos marcados{};
    for (bool MaestrosExigidos::*tabla : exigidos)
        marcados.*tabla = true;
    return tomo_maestros<TablaSiExiste>(
        [](const auto& global, const char* nombre, bool exigido) {
            return exigido ? &objeto_creado(global, nombre) : global.get();
        },
        marcados);
}

}  // namespace dravolt
