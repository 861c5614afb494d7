#pragma once
// The picture of each main-window action on its toolbar button and menu item: one table from
// the action's name to an icon of the desktop theme (Breeze, which the install script and the
// package bring along), with one of Qt's standard icons where the theme has none. The program's
// own subjects have pictures drawn for it, "dravolt-*" (SVG in the resources, found under
// :/dravolt/iconos when the theme has no icon of that name). Every picture is drawn at
// the toolbars' one size. Actions the table does not name keep the picture of their image
// list index.

#include <QIcon>
#include <QString>

namespace dravolt {

// Makes the program's own pictures reachable by name through QIcon::fromTheme (once).
void instalo_iconos_programa();

// The icon of the action (its name without regard to case); a null icon when the table does not
// name it.
QIcon icono_de_accion(const QString& accion);

// The theme name the table gives the action (empty when none), for tests and the log.
QString nombre_icono_de_accion(const QString& accion);

}  // namespace dravolt
