#pragma once
// Spreadsheet output of the listings: a collection of cells, filled from what a list view
// shows, written to an .xlsx file and opened in the chosen spreadsheet program (0 the
// desktop's program for .xlsx, shown as "Microsoft Excel"; 1 LibreOffice Calc, shown as
// "OpenOffice"). The choice is the CFG\PLANILLA value TIPO, with the integer tipo_planilla of
// the program key as its fallback.
//
// The core reads no widget: a list view reaches it as DatosListView (the forms' side,
// widgets/planillacalculo_lista.h, copies a QTreeWidget into one). How programs are found
// and started is in spreadsheets/programas_planilla.h; the file itself is written by
// spreadsheets/planilla_xlsx.h.

#include "spreadsheets/celdas.h"

#include <QString>
#include <QStringList>

namespace dravolt {

// The known spreadsheet programs as name=value pairs: the key is a TCeldas::Tipo value, the
// value the name shown to the user.
extern const QStringList kProgramasPlanilla;   // {"0=Microsoft Excel", "1=OpenOffice"}

// The key (before "=") and the display name (after it) of an entry of kProgramasPlanilla.
QString clave_programa_planilla(const QString& entrada);
QString nombre_programa_planilla(const QString& entrada);

// ---- Listing fillers ----

// Title (bold) in row 0, an empty bold row 1, the header lines (bold) from row 2, one empty
// row, then the column captions (bold, navy on silver) and one row per item. Dates become
// dates; a text whose first character is "0", or a number above 2147483647, is kept as text
// ("@"). `lineas` may be nullptr.
void lleno_planilla_con_titulo(TCeldas& celdas, const DatosListView& lista, const QStringList* lineas,
                               const QString& titulo);
// Row 0 the column captions (bold, navy on silver), then one row per item, every column read
// for dates; a number above 2147483647 gets the format "0", or "@" (kept as text) when it has
// more than 15 significant digits.
void lleno_planilla(TCeldas& celdas, const DatosListView& lista);

// Create the cells (which chooses the program), fill them as above and show them. The titled
// one uses `programa` instead of the chosen program when it is 0 or more.
bool muestro_listview_en_planilla_con_titulo(const DatosListView& lista, const QStringList* lineas,
                                             const QString& titulo, int programa);
bool muestro_listview_en_planilla(const DatosListView& lista);

}  // namespace dravolt
