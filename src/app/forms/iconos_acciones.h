#pragma once
// The picture of each main-window action on its toolbar button and menu item: one table from
// the action's name to an icon of the desktop theme (Breeze, which the install script and the
// package bring along), with one of Qt's standard icons where the theme has none. The program's
// own subjects have pictures drawn for it, "dravolt-*" (SVG in the resources, :/dravolt/iconos),
// the same on every desktop. Every picture is drawn at
// the toolbars' one size. Actions the table does not name keep the picture of their image
// list index.

#include <QIcon>
#include <QString>

namespace dravolt {

// The resource file of one of the program's own pictures ("dravolt-*"); empty for any other name
// or a name the program has no picture for.
QString archivo_icono_propio(const QString& nombre);

// The picture of that name: the program's own one, else the desktop theme's, else `respaldo`.
QIcon icono_por_nombre(const QString& nombre, const QIcon& respaldo);

// The icon of the action (its name without regard to case); a null icon when the table does not
// name it.
QIcon icono_de_accion(const QString& accion);

// The theme name the table gives the action (empty when none), for tests and the log.
QString nombre_icono_de_accion(const QString& accion);

}  // namespace dravolt
