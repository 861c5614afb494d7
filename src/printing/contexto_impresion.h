#pragma once
// The objects the assembly of a document's printed values works through, handed to it by its
// caller: the stored values, the field assembly rules, the look-up queries on the main and the
// customs reference database, and the reference tables whose names the format kinds print.

namespace dravolt {

class Tdatos;
class TArmado_campos;
class TVtxQuery;
class TPaises;
class aduanas;
class lugar_operativo;

// What a field's builders look values up in.
struct ContextoCampos {
    TVtxQuery& gl_cons_mic;     // main database
    TVtxQuery& gl_cons_dna;     // customs reference database
    TPaises& gl_paises;
    aduanas& gl_aduanas;
    lugar_operativo& gl_lugar_operativo;
};

// What the assembly of a document works on.
struct ContextoImpresion {
    Tdatos& gl_datos;
    TArmado_campos& gl_armado_campos;
    TVtxQuery& gl_cons_mic;
    TVtxQuery& gl_cons_dna;
    TPaises& gl_paises;
    aduanas& gl_aduanas;
    lugar_operativo& gl_lugar_operativo;

    ContextoCampos campos() const
    {
        return ContextoCampos{
            .gl_cons_mic = gl_cons_mic,
            .gl_cons_dna = gl_cons_dna,
            .gl_paises = gl_paises,
            .gl_aduanas = gl_aduanas,
            .gl_lugar_operativo = gl_lugar_operativo,
        };
    }
};

// The assembly's objects as the program's start-up made them, for printing and exporting a
// document; raises ErrorBase "El objeto <global> no fue creado" for one that does not exist.
ContextoImpresion contexto_impresion();

}  // namespace dravolt
