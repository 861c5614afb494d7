/*
 * Records message boxes by standing in as the installed handler for as long as the object lives,
 * and answers questions from a queue that the test fills beforehand.
 */
#include "support/grabador_mensajes.h"

namespace dravolt::pruebas {

GrabadorMensajes::GrabadorMensajes() : m_anterior(instalo_manejador_mensajes(this)) {}

// Puts back the handler that was active before, so nested recorders must end in the reverse order
// of their creation.
GrabadorMensajes::~GrabadorMensajes()
{
    instalo_manejador_mensajes(m_anterior);
}

bool GrabadorMensajes::muestro(const Mensaje& m)
{
    const std::lock_guard<std::mutex> cerrojo(m_mutex);
    mensajes.push_back(m);
    const bool pregunta = m.tipo == TipoMensaje::Advertencia || m.tipo == TipoMensaje::PreguntaError
                          || m.tipo == TipoMensaje::Confirmacion || m.tipo == TipoMensaje::PreguntaInformacion;
    // A plain notice is recorded but uses up no scripted answer, so respondo counts questions
    // only.
    if (!pregunta)
        return false;
    if (m_respuestas.empty())
        return por_defecto;
    const bool r = m_respuestas.front();
    m_respuestas.pop_front();
    return r;
}

void GrabadorMensajes::respondo(std::initializer_list<bool> respuestas)
{
    m_respuestas.insert(m_respuestas.end(), respuestas);
}

std::vector<QString> GrabadorMensajes::textos(TipoMensaje tipo) const
{
    std::vector<QString> r;
    for (const auto& m : mensajes)
        if (m.tipo == tipo)
            r.push_back(m.texto);
    return r;
}

}  // namespace dravolt::pruebas
