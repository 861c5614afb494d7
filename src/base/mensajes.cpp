/*
 * Turns each message or question into a Mensaje and passes it to the one installed handler, after
 * writing it to the log. The public functions differ in the kind they pass and in whether they
 * return the answer. A system error takes the same path, once its lines have been composed and
 * joined into one text. The handler is a plain global pointer, read at each call without a lock.
 */
#include "base/mensajes.h"

#include "base/bitacora.h"
#include "base/errores.h"

namespace dravolt {

namespace {

// Not owned: whoever installs a handler keeps it alive until another one, or null, takes its
// place.
ManejadorMensajes* g_manejador = nullptr;

const char* nombre(TipoMensaje t)
{
    switch (t) {
    case TipoMensaje::Error: return "error";
    case TipoMensaje::Informacion: return "informacion";
    case TipoMensaje::Advertencia: return "advertencia";
    case TipoMensaje::PreguntaError: return "pregunta de error";
    case TipoMensaje::Confirmacion: return "confirmacion";
    case TipoMensaje::PreguntaInformacion: return "pregunta de informacion";
    case TipoMensaje::ErrorSistema: return "error de sistema";
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers can warn
    // when a new kind has no name here.
    return "?";
}

bool muestro(TipoMensaje tipo, const QString& texto, const QString& titulo = {})
{
    // Logged before the handler is asked, so the text goes to the log even when no handler is
    // installed.
    qCInfo(lcMensajes).noquote() << nombre(tipo) << ":" << texto;
    if (!g_manejador)
        return false;
    return g_manejador->muestro(Mensaje{tipo, titulo, texto});
}

}  // namespace

ManejadorMensajes* instalo_manejador_mensajes(ManejadorMensajes* manejador)
{
    // Returned so that a temporary handler can be undone by installing the earlier one again.
    ManejadorMensajes* anterior = g_manejador;
    g_manejador = manejador;
    return anterior;
}

void muestro_mensaje_error(const QString& texto) { muestro(TipoMensaje::Error, texto); }
void muestro_informacion(const QString& texto) { muestro(TipoMensaje::Informacion, texto); }
bool pregunto_advertencia(const QString& texto) { return muestro(TipoMensaje::Advertencia, texto); }
bool pregunto_error(const QString& texto) { return muestro(TipoMensaje::PreguntaError, texto); }
bool pregunto_confirmacion(const QString& texto) { return muestro(TipoMensaje::Confirmacion, texto); }
bool pregunto_informacion(const QString& texto) { return muestro(TipoMensaje::PreguntaInformacion, texto); }

QStringList lineas_error_sistema(const QString& formulario, const QString& descripcion,
                                 const std::exception* error, const QString& otros_datos)
{
    QStringList l;
    l << QStringLiteral("Formulario: ") + formulario;
    l << QStringLiteral("Descripción: ") + descripcion;
    if (error) {
        // An ErrorBase supplies its own text; any other exception supplies what(), read as UTF-8.
        const auto* propio = dynamic_cast<const ErrorBase*>(error);
        l << QStringLiteral("Error: ")
                 + (propio ? propio->texto() : QString::fromUtf8(error->what()));
    }
    // Added with or without an exception, so the list has five lines with one and four without.
    l << QString();
    l << QStringLiteral("Otros Datos: ") + otros_datos;
    return l;
}

void muestro_error_sistema(const QString& formulario, const QString& descripcion,
                           const std::exception* error, const QString& otros_datos)
{
    muestro(TipoMensaje::ErrorSistema,
            lineas_error_sistema(formulario, descripcion, error, otros_datos).join(QLatin1Char('\n')),
            QStringLiteral("Error de sistema"));
}

}  // namespace dravolt
