#pragma once
// How the program looks on this platform, set once at start-up before the first window:
// Qt's own texts (standard buttons, file dialogs) in Spanish, the icon theme of the toolbars and
// menus, and the colours of selected rows.

#include <QColor>
#include <QLocale>

class QApplication;
class QAbstractItemView;
class QComboBox;
class QWidget;

namespace dravolt {

// Loads Qt's translation of its own texts for the user's language; when that language is not
// Spanish, or Qt has no translation for it, the Spanish one, since the program's own texts are
// Spanish. The translators belong to the application. True when one was installed.
bool instalo_traducciones_qt(QApplication& app, const QLocale& locale = QLocale::system());

// The icon theme: the desktop's when it names one that is installed, otherwise Breeze, which
// the program's install script brings along; Qt's standard icons remain the fallback.
void elijo_tema_iconos();

// A selected row reads as well as any other: the highlight is darkened until its text stands
// out from it at a contrast of 4.5 to 1 at least (the accessibility guidelines' figure for
// body text), and highlight and text are the same whether or not the window has the focus.
void ajusto_paleta_seleccion(QApplication& app);

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double contraste_colores(const QColor& a, const QColor& b);
inline constexpr double kContrasteLegible = 4.5;

// Forms that fit the screen, for every form the program opens, present or future:
// - a combo box sizes itself to a minimum number of characters (kLargoMinimoCombo) instead of
//   its longest entry, so that a 240-character owner name cannot push a form off the screen;
//   its pop-up still shows each entry whole and its tooltip the chosen text;
// - a dialog is at least as wide as its title needs (no "Verifica Duplicad") and, when shown,
//   never larger than the screen's free area.
// Installed once on the application; idempotent.
inline constexpr int kLargoMinimoCombo = 20;
void ajusto_formularios(QApplication& app);
// What ajusto_formularios does to one combo box (the filter calls it when the combo is polished).
void ajusto_combo(QComboBox* combo);
// The width a dialog needs to show its title whole: the text plus the frame's icon and buttons.
int ancho_para_titulo(const QWidget* dialogo);

// The four above, in that order, and the keyboard's rules of the forms
// (instalo_teclado_formularios).
void preparo_aspecto(QApplication& app);

// A list or tree whose cells are framed by a thin grey line. Its selected rows keep the
// palette's highlight and highlighted text: a style sheet that sets one without the other is
// what makes a selected row unreadable.
void marco_celdas(QAbstractItemView* vista);

}  // namespace dravolt
