#pragma once
// Pieces the security's dialogs share: a named edit (masked for passwords) and the row of two
// buttons at the right, the first one the default.

#include <QString>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace dravolt {

QLineEdit* campo_seguridad(QWidget* padre, const char* nombre, bool oculto);
QHBoxLayout* fila_botones(QWidget* padre, QPushButton*& primero, const char* nombre1, const QString& texto1,
                          QPushButton*& segundo, const char* nombre2, const QString& texto2);

}  // namespace dravolt
