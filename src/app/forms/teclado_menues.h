#pragma once
// The main window's menus from the keyboard: a mnemonic on every menu and entry (Alt and the
// letter open a menu, the letter alone chooses in an open one) and F10 opening the first menu.

class QMainWindow;
class QMenu;
class QMenuBar;

namespace dravolt {

// Marks a mnemonic on each entry of the menu bar and of every menu under it (teclas_menu.h).
void pongo_mnemonicos(QMenuBar* barra);

// F10 opens the first menu of the bar that can be opened.
void abro_menu_con_f10(QMainWindow* ventana, QMenuBar* barra);

}  // namespace dravolt
