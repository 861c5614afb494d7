#pragma once
// Pieces the security's dialogs share: a named edit (masked for passwords), with or without a
// length limit, a theme icon and the row of two buttons at the right, the first one the default.

#include <QString>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace dravolt {

QLineEdit* campo_seguridad(QWidget* padre, const char* nombre, bool oculto);
// An edit with its object name and length limit.
QLineEdit* edit_seguridad(QWidget* padre, const char* nombre, int largo, bool oculto = false);
// A label showing an icon from the theme (nothing when the theme has none).
QLabel* imagen_seguridad(QWidget* padre, const char* tema);

QHBoxLayout* fila_botones(QWidget* padre, QPushButton*& primero, const char* nombre1, const QString& texto1,
                          QPushButton*& segundo, const char* nombre2, const QString& texto2);

}  // namespace dravolt
