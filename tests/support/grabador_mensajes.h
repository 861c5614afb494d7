#pragma once
// A message handler for tests: records every message box and answers the questions from a
// script (OK unless told otherwise).

#include "base/mensajes.h"
#include "support/qt_gtest.h"

#include <deque>
#include <mutex>
#include <vector>

namespace dravolt::pruebas {

class GrabadorMensajes : public ManejadorMensajes {
public:
    GrabadorMensajes();
    ~GrabadorMensajes() override;

    bool muestro(const Mensaje& m) override;

    // The answers of the next questions, in order; when none is left the answer is `por_defecto`.
    void respondo(std::initializer_list<bool> respuestas);
    bool por_defecto = true;

    std::vector<Mensaje> mensajes;
    void limpio() { mensajes.clear(); }
    // The texts of the messages of one kind, in order.
    std::vector<QString> textos(TipoMensaje tipo) const;

private:
    std::mutex m_mutex;     // objects saved from other threads report their failures here too
    std::deque<bool> m_respuestas;
    ManejadorMensajes* m_anterior;
};

}  // namespace dravolt::pruebas
