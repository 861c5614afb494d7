#pragma once
// The forms from the keyboard alone:
// - a form opens with the focus on its first field;
// - Tab goes from field to field: the small buttons beside a field ("+", "...") and the small
//   check boxes leave the Tab chain and answer a key of their own, named in their tooltip
//   (F2 adds, F3 edits or chooses, F5 ticks the box beside the field);
// - the editable lists add a row with Insert, change the current one with Enter and remove it
//   with Delete; an Enter used by a list never reaches the form's default button.

#include <QKeySequence>

#include <functional>

class QAbstractButton;
class QAbstractItemView;
class QApplication;
class QTabWidget;
class QWidget;

namespace dravolt {

inline constexpr auto kTeclaAgregar = Qt::Key_F2;   // the "+" beside a field
inline constexpr auto kTeclaEditar = Qt::Key_F3;    // the "..." beside a field
inline constexpr auto kTeclaCasilla = Qt::Key_F5;   // the small check box beside a field

// The button leaves the Tab chain; `tecla`, pressed while the focus is in `campo` (anywhere in
// the button's window when `campo` is null), clicks it while it is visible and enabled. Its
// tooltip names the key.
void boton_con_tecla(QAbstractButton* boton, const QKeySequence& tecla, QWidget* campo = nullptr);

// Insert, Enter (or Return) and Delete on the list run `agrego`, `modifico` and `elimino`; an
// empty function leaves its key to the list and the form. The row Insert added becomes the
// current one, so that Enter right after it changes that row.
void teclas_lista(QAbstractItemView* lista, std::function<void()> agrego, std::function<void()> modifico,
                  std::function<void()> elimino);

// `elimino` preceded by the question "¿Desea eliminar la fila seleccionada?" (No being the
// default) when the list's current row holds data; for lists whose removal asks nothing itself.
std::function<void()> preguntando_al_eliminar(QAbstractItemView* lista, std::function<void()> elimino);

// Ctrl+Tab and Ctrl+Shift+Tab change the page of `paginas` from anywhere in its window, also
// from a field outside the pages or one that would take the key for itself.
void paginas_con_ctrl_tab(QTabWidget* paginas);

// The first control of the window's Tab chain that takes the focus with Tab and is not a button;
// null when there is none.
QWidget* primer_campo(QWidget* ventana);

// Every window of the program (its own forms, not Qt's standard dialogs) that is shown without
// the focus on a field of its own gets it on its first field. Installed once on the
// application; idempotent.
void instalo_teclado_formularios(QApplication& app);

}  // namespace dravolt
