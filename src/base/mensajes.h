#pragma once
// The five message boxes and the system-error window. Business code calls these functions;
// what the user sees is decided by one replaceable handler: the program installs one that
// shows Qt dialogs, tests install one that records what was asked and answers as scripted.

#include <QString>
#include <QStringList>

#include <exception>

namespace dravolt {

enum class TipoMensaje {
    Error,           // muestro_mensaje_error: OK
    Informacion,     // muestro_informacion: OK
    Advertencia,     // pregunto_advertencia: No, OK
    PreguntaError,   // pregunto_error: No, OK
    Confirmacion,    // pregunto_confirmacion: No, OK
    PreguntaInformacion,  // pregunto_informacion: a question with No, OK (the program shows it as one)
    ErrorSistema,    // muestro_error_sistema: the "Error de sistema" window
};

// What the handler is asked to show. For the system-error window `texto` holds its lines
// joined with line feeds and `titulo` is "Error de sistema".
struct Mensaje {
    TipoMensaje tipo;
    QString titulo;
    QString texto;
};

class ManejadorMensajes {
public:
    virtual ~ManejadorMensajes() = default;
    // Shows the message and blocks until the user answers. True only when the user chose OK
    // on one of the three questions; the value is ignored for the other kinds.
    virtual bool muestro(const Mensaje& m) = 0;
};

// Installs the handler (not owned) and returns the previous one. With none installed the
// messages go to the log and every question is answered No.
ManejadorMensajes* instalo_manejador_mensajes(ManejadorMensajes* manejador);

void muestro_mensaje_error(const QString& texto);
void muestro_informacion(const QString& texto);
bool pregunto_advertencia(const QString& texto);
bool pregunto_error(const QString& texto);
bool pregunto_confirmacion(const QString& texto);
// The main window's deletions ask with an information dialog offering No and OK.
bool pregunto_informacion(const QString& texto);

// The lines of the system-error window, in their order; "Error: " only with an exception.
QStringList lineas_error_sistema(const QString& formulario, const QString& descripcion,
                                 const std::exception* error, const QString& otros_datos);
void muestro_error_sistema(const QString& formulario, const QString& descripcion,
                           const std::exception* error, const QString& otros_datos);

}  // namespace dravolt
