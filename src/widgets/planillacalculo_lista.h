#pragma once
// The list views of the listing forms sent to a spreadsheet: what a QTreeWidget (or the
// sortable TListViewEx) shows copied into the core's DatosListView, the two listing fillers
// with the wait cursor, and the desktop's side of the spreadsheet programs: the "Seleccione
// Salida" dialog and opening program 0 through the desktop services.
//
// A listing either calls one of the fillers, or makes a TCeldas, loads it with CargoXListView
// and calls its MuestroPlanilla.
//
// When a QCoreApplication starts in a program that links this unit, instalo_planilla_escritorio
// runs. Tests replace the opener (instalo_entorno_planilla) so that no spreadsheet program
// starts.

#include "spreadsheets/planillacalculo.h"

#include <QStringList>

class QTreeWidget;

namespace dravolt {

class TListViewEx;

// Column captions in column order, and per item its texts up to the last one it has, never
// beyond the columns of the list.
DatosListView datos_de_listview(const QTreeWidget& lista);

void CargoXListView(TCeldas& celdas, const QTreeWidget& lista);
void CargoXListViewEx(TCeldas& celdas, const TListViewEx& lista, int primerFila, int primeraColumna);

// The fillers of the listings (see planillacalculo.h), under the wait cursor. A null list is
// an empty one.
bool muestro_listview_en_planilla_con_titulo(const QTreeWidget* lista, const QStringList* lineas,
                                             const QString& titulo, int programa);
bool muestro_listview_en_planilla(const QTreeWidget* lista);

// Program 0 with the desktop's program for .xlsx (QDesktopServices), program 1 with LibreOffice
// Calc.
bool abro_planilla_en_escritorio(int tipo, const QString& archivo, QString* error);
// Installs the dialog as the choice between both programs and abro_planilla_en_escritorio as
// the opener.
void instalo_planilla_escritorio();

// The wait cursor for the life of the object, put back also when an error leaves early.
class CursorEspera {
public:
    CursorEspera();
    ~CursorEspera();
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

}  // namespace dravolt
