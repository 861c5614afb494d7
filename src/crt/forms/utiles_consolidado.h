#pragma once
// Pieces the consolidation dialogs share: the buttons at their foot and the pop-up menu of a
// list, opened by the mouse or by the keyboard's context-menu key.

#include <QString>

class QAction;
class QBoxLayout;
class QDialog;
class QMenu;
class QPushButton;
class QWidget;

namespace dravolt {

class TListViewEx;

// "Aceptar" (the default button) and "Cancelar" (closes with Cancel) at the foot of a dialog.
// What "Aceptar" does is the caller's to connect.
void botones_aceptar_cancelar(QDialog* d, QPushButton*& ok, QPushButton*& cancelar, QBoxLayout* donde);

// A report-style list with its column captions, one row selected at a time.
TListViewEx* nueva_lista(QWidget* padre, const char* nombre, const QStringList& columnas);
// The list's pop-up menu, opened on its context menu request.
QMenu* menu_de_lista(TListViewEx* lista, const char* nombre);
QAction* item_menu(QMenu* menu, const char* nombre, const QString& texto);

// The code the selected row carries; -1 when no row is selected.
int fila_elegida(const TListViewEx* lista);

// The row just added, the last: selected, scrolled to and given the focus with its list.
void elijo_fila_nueva(TListViewEx* lista);

}  // namespace dravolt
