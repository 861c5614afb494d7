#pragma once
// The manifest's rows as its source files read and list them: the rows of the CRT entries, lines
// and line-container links read into the manifest's objects, and the image a listed row shows.
// Only the manifest's own files use it.

#include "mic/te_mic.h"
#include "mic/te_mic_interno.h"

#include <QString>
#include <QVariantList>

#include <vector>

namespace dravolt::mic_interno {

// A row whose image index the list may show.
inline void imagen_fila(ListaItems& lista, int indice)
{
    if (auto* im = dynamic_cast<ImagenesDeFilas*>(&lista))
        im->imagen_ultima_fila(indice);
}

// The rows of the manifest's tables, each kind read by one function from a row reader of
// database/filas_sqlite.h (on SQLite's own handle, else through the driver), its columns found
// by name once per read (cada_fila with the kind's list of columns) and then read by position.

// A CRT entry: the columns leo_crt reads, in its order.
inline constexpr const char* kColumnasCrt[] = {"cod_crt", "operacion", "numero_crt", "numero_dna",
                                                "imagen", "sec_imagen", "imagen_num", "sec_imagen_num"};

// The CRT entries with their CRT's number, the columns of kColumnasCrt in their order; a
// "where" follows.
inline constexpr const char* kCrtsConNumero =
    "select a.cod_crt, a.operacion, c.numero as numero_crt, a.numero_dna, a.imagen, a.sec_imagen, a.imagen_num, "
    "a.sec_imagen_num\nfrom TR600008 a left join TR600004 c on c.codigo = a.cod_crt\n";

// The CRT entry of the reader's current row, added to `crts` (a second row of the same CRT
// updates the same entry); `completa` also marks it "X" (nothing over the stored change code),
// which the load for printing leaves out.
template <typename R>
void leo_crt(Mic_CRTS& crts, const R& filas, const std::vector<int>& c, bool completa)
{
    Mic_CRT& m = crts.agrego_crt(filas.entero(c[0]));
    m.operacion = recorto(filas.texto(c[1]));
    m.numero_crt = filas.texto(c[2]);
    m.numero_dna = filas.entero(c[3]);
    m.imagen = filas.entero(c[4]);
    m.sec_imagen = filas.entero(c[5]);
    m.imagen_num = filas.entero(c[6]);
    m.sec_imagen_num = filas.entero(c[7]);
    if (completa)
        m.operacion_dna = QStringLiteral("X");
}

// A line: the CRT's key, then the columns leo_linea reads, in its order.
inline constexpr const char* kColumnasLinea[] = {"cod_crt", "linea", "valor", "bultos", "pesobruto",
                                                  "monto_flete", "monto_seguro", "numerado", "operacion", "tipobulto"};

// The line of the reader's current row; `completa` also reads its package type and marks it "X"
// (nothing over the stored change code), which the load for printing leaves out.
template <typename R>
void leo_linea(Mic_linea& l, const R& filas, const std::vector<int>& c, bool completa)
{
    l.linea = filas.entero(c[1]);
    l.valor = filas.real(c[2]);
    l.bultos = filas.real(c[3]);
    l.pesobruto = filas.real(c[4]);
    l.monto_flete = filas.real(c[5]);
    l.monto_seguro = filas.real(c[6]);
    l.numerado = filas.entero(c[7]) == 1;
    l.operacion = recorto(filas.texto(c[8]));
    if (completa) {
        l.tipoBulto = filas.texto(c[9]);
        l.operacion_dna = QStringLiteral("X");
    }
}

// A line-container link: the CRT's key and the line, then the columns leo_aso reads, in its
// order.
inline constexpr const char* kColumnasAso[] = {"conocimiento", "linea", "contenedor", "bultos", "operacion", "numerado"};

// The line-container link of the reader's current row, added to the line's links.
template <typename R>
void leo_aso(asos_Linea_conten& asos, const R& filas, const std::vector<int>& c)
{
    aso_linea_conten& a = asos.add();
    a.contenedor = filas.texto(c[2]);
    a.bultos = filas.real(c[3]);
    a.operacion = filas.texto(c[4]);
    a.numerado = filas.entero(c[5]) == 1;
}

// The CRT entries of the read `texto` (an entry's row joined with its CRT's number as
// numero_crt, its '?' taking `valores`) into `crts`, then the stored lines of every entry of
// `crts` from one read of the manifest `mic`'s lines, each entry's in their order; `completa` as
// leo_crt and leo_linea take it. Read on `cons`'s connection, traced as it traces.
void leo_crts_y_lineas(Mic_CRTS& crts, TVtxQuery& cons, const QString& texto, const QVariantList& valores, int mic,
                       bool completa);

}  // namespace dravolt::mic_interno
