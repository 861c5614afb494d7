#pragma once
// Pieces the fleet lists (trucks, trailers, drivers) share: a top panel with two filters and
// "Buscar", the read-only list with its columns, the bottom panel with "Planilla", the search
// that repaints the list whatever happens, and the list sent to a spreadsheet.

#include <functional>
#include <initializer_list>

class QDialog;
class QPushButton;
class QWidget;

namespace dravolt {

class TListViewEx;

struct ColumnaListado {
    const char* titulo;
    int ancho;          // 0: the default width
    int tag = 0;        // kind of key when sorting: 0 text, 1 number (right-aligned), 2 date
};

// The top panel of a list, with that name; the caller creates its filter controls inside it.
QWidget* nuevo_panel_filtros(QWidget* padre, const char* nombre);
// The search button "Buscar" with that name, and the panel's row: each filter after its
// caption, then the button.
QPushButton* fila_filtros(QWidget* panel, const char* boton, const char* titulo1, QWidget* filtro1,
                          const char* titulo2, QWidget* filtro2);
// The list "lista": its columns with their captions, widths and kinds, sorted by a heading
// click, whole rows chosen, nothing edited, each cell framed.
TListViewEx* nueva_lista_flota(QWidget* padre, std::initializer_list<ColumnaListado> columnas);
// The bottom panel "Panel2" with the button "Planilla" of that name, and the dialog's layout:
// the top panel, the list taking the free height, the bottom panel; `ancho` by 500 at first.
QPushButton* termino_listado(QDialog* dialogo, QWidget* arriba, TListViewEx* lista, const char* boton,
                             int ancho);

// Runs the search, an error shown in the error box; the list is painted again also after an
// error half-way.
void busco_en_listado(TListViewEx* lista, const std::function<void()>& busco);
// Sends the list to a spreadsheet; the button is disabled meanwhile and enabled again on every
// way out, also when the spreadsheet fails.
void listado_a_planilla(QPushButton* boton, TListViewEx* lista);

}  // namespace dravolt
