#pragma once
// The built-in print queries: the columns the field assembly rules read, per document kind
// (1 manifest, 2 CRT, 3 and 4 the manifest's CRTs). Their text holds the marker "[CODIGO]",
// which is replaced by the document's key before the query is opened on the main database.

#include <QString>

namespace dravolt {

class mic;
namespace armado {
class FilaEnEdicion;
}

// The query text of the kind; empty for a kind without one.
QString doy_consulta_impresion(int tipo);
// The CRTs' query (kind 2) for `claves` keys at once, bound twice each in their order (the
// keys' list is asked of the lines' totals and of the CRTs): each CRT's rows as its own query
// gives them, in their order, the CRTs one after the other by key.
QString consulta_crts(int claves);
// Every "[CODIGO]" of the text replaced by the key.
QString reemplazo_codigo(const QString& consulta, int codigo);
// The text with every "[CODIGO]" made a '?' mark, for the key to be bound to each, and how many
// in `marcas`; empty when a bound key might not mean what the number written in means (a
// marker inside a literal, a quoted name or a comment, or not right after a comparison such
// as "= [CODIGO]", or not followed by a blank, ")", "," ";" or the end, as in "= [CODIGO]1") or the
// text holds parameter marks of its own. Such a text is opened with
// the key written in.
QString consulta_con_marcas(const QString& consulta, int* marcas);

// The row of a manifest's cover as the editor holds the manifest, before it is stored, for the
// box of the itinerary: the itinerary `ruta` in the pieces the save stores (RUTA1 to RUTA3) and
// the countries of passage, in their order, as the list of TR600016's "pais" the rules print.
armado::FilaEnEdicion fila_ruta_en_edicion(const mic& manifiesto, const QString& ruta);

}  // namespace dravolt
