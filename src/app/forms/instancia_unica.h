#pragma once
// One program per account: a second start of the same account hands its turn to the window
// already open, instead of opening a second whole program over it. Which program is alive is
// decided by a lock the first one holds on a file of the checked data folder for as long as it
// runs (the system lets go of it when the program ends, however it ends), never by how soon it
// answers: a busy or stopped first program is waited for. The two speak through a local socket
// in that folder, which only the owner may reach.

#include "platform/carpeta_abierta.h"

#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

namespace dravolt {

class InstanciaUnica {
public:
    // The longest message a start may send; a longer one is cut off and its connection dropped.
    static constexpr qsizetype kLimiteMensaje = 256;
    // How long a live program may take to answer before the wait is said.
    static constexpr int kAvisoMs = 3000;

    enum class Turno {
        Primera,    // no other program of the account runs: this one listens from now on
        Otra,       // another one runs and has been asked to show its window: this start ends
        Cancelada,  // the user stopped waiting for a program that does not answer
        Rechazada,  // something other than the program's own socket or lock is in the way
    };
    // Called while a live program of the account has not answered for kAvisoMs, then again at
    // each turn of the wait; false gives up waiting.
    using Espera = std::function<bool()>;

    // The socket and its lock live in `carpeta` (the checked data folder; its descriptor is
    // kept, so the folder may be closed by the caller).
    explicit InstanciaUnica(const CarpetaAbierta& carpeta);
    ~InstanciaUnica();
    InstanciaUnica(const InstanciaUnica&) = delete;
    InstanciaUnica& operator=(const InstanciaUnica&) = delete;

    // Decides, in one step that two starts never take at once. `muestro` is called, in the first
    // program, for each later start. `mensaje` says why a start is refused (Rechazada) or, for
    // Primera, why this one could not listen (the start goes on).
    Turno turno(const std::function<void()>& muestro, const Espera& espera = {}, QString* mensaje = nullptr);

    QString camino() const;

private:
    Turno escucho(const std::function<void()>& muestro, QString* mensaje);
    void atiendo_conexiones(const std::function<void()>& muestro);

    CarpetaAbierta m_carpeta;
    int m_cerrojo = -1;
    bool m_escucho = false;
    std::unique_ptr<QLocalServer> m_servidor;
};

}  // namespace dravolt
