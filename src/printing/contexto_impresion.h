#pragma once
// The objects the assembly of a document's printed values works through, handed to it by its
// caller: the stored values, the field assembly rules, the look-up queries on the main and the
// customs reference database, and the reference tables whose names the format kinds print.
// Printing, previewing and exporting documents are handed those and the objects the engine's
// entry points use besides (ContextoSalidaImpresion). The program builds both from its start-up
// objects (app/contextos.h); tests build them from their own.

namespace dravolt {

class Tdatos;
class TArmado_campos;
class TVtxQuery;
class TPaises;
class aduanas;
class lugar_operativo;
class DatosImpresion;
class TDocumentos;
class leyendas;
class empresas;
class config;
class crt;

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

// What printing, the batch print and the PDF export of documents work through.
struct ContextoSalidaImpresion {
    ContextoImpresion armado;               // the assembly of the printed values
    DatosImpresion& juego_caratula;         // the data set of a manifest's cover
    DatosImpresion& juego_crt;              // the data set of a CRT
    DatosImpresion& juego_continuacion;     // the data set of a manifest's continuation sheet
    TDocumentos& documentos;                // the print bundles; the print routines use the first
    leyendas& leyendas_copia;               // the copy legends the print dialog ticks
    empresas& companias;                    // the company names the print dialog shows
    // Optional: the program's settings, for the folder of exported PDF files; without them the
    // "pdf" working folder of the data folder.
    const config* configuracion = nullptr;
    // Optional: the CRT the editor holds. Exporting its key exports it as loaded, and a CRT whose
    // freight waits for its split is refused through it; without it the CRT is read afresh.
    crt* crt_en_edicion = nullptr;
};

}  // namespace dravolt
