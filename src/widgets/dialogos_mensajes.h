#pragma once
// The message handler of the running program: standard Qt message dialogs for the five boxes
// and the "Error de sistema" window, built at run time each time it is shown.

#include "base/mensajes.h"

class QLabel;
class QWidget;

namespace dravolt {

class ManejadorDialogos : public ManejadorMensajes {
public:
    bool muestro(const Mensaje& m) override;
};

// Builds the system-error window (not shown); the caller runs it modally and deletes it.
QWidget* creo_ventana_error_sistema(const QString& texto);

// Marks the splash's build label with "64" in maroon.
void muestro_64_bits(QLabel* etiqueta);

}  // namespace dravolt
