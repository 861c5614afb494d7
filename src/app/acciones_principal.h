#pragma once
// The actions of the main window, by name: every command of the program is one of them. Menu
// rows and toolbar buttons of the menu tables name the action they run, and the security rules
// find actions by these names.

#include <QString>
#include <QStringList>

#include <vector>

namespace dravolt {

struct DefAccion {
    const char* nombre;     // the action's name (its objectName)
    const char* atajo;      // keyboard shortcut in portable text ("F4", "Ctrl+Alt+S"); empty for none
    bool navegacion;        // opens and closes the stacked toolbars
};

// The 103 actions, grouped by subject.
const std::vector<DefAccion>& acciones_principal();
QStringList nombres_acciones_principal();

// The actions that open and close the stacked toolbars.
bool es_accion_navegacion(const QString& nombre);
// The two actions that have no work behind them and are always shown disabled.
bool es_accion_sin_manejador(const QString& nombre);

}  // namespace dravolt
