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
    TVtxQuery& consultas_mic;               // main database
    TVtxQuery& consultas_dna;               // customs reference database
    TPaises& paises;
    aduanas& oficinas_aduana;
    lugar_operativo& lugares_operativos;
};

// What the assembly of a document works on.
struct ContextoImpresion {
    Tdatos& datos;                          // the stored printed values
    TArmado_campos& reglas_campos;          // the field assembly rules
    TVtxQuery& consultas_mic;               // main database
    TVtxQuery& consultas_dna;               // customs reference database
    TPaises& paises;
    aduanas& oficinas_aduana;
    lugar_operativo& lugares_operativos;

    ContextoCampos campos() const
    {
        return ContextoCampos{
            .consultas_mic = consultas_mic,
            .consultas_dna = consultas_dna,
            .paises = paises,
            .oficinas_aduana = oficinas_aduana,
            .lugares_operativos = lugares_operativos,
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
