#pragma once
// Work that would block the window (a download) run on a thread of its own while the calling
// thread keeps handling its events, so the window repaints and answers meanwhile.

#include <functional>
#include <memory>

namespace dravolt {

// Runs `trabajo` on a new thread and returns when it has ended. Meanwhile the calling thread
// runs its event loop and calls `cada_tanto` every `intervalo_ms` (for progress), and once more
// at the end. Without an application object the work simply runs here. `trabajo` must not raise and must not touch
// widgets or the calling thread's database connections.
void espero_fuera_del_hilo(const std::function<void()>& trabajo, const std::function<void()>& cada_tanto = {},
                           int intervalo_ms = 200);

// A thread of its own kept for as long as the object lives, for work that keeps something bound to
// the thread between runs (a database connection is used only on the thread that opened it).
// espero runs `trabajo` on that thread and returns when it has ended, the calling thread running
// its event loop and `cada_tanto` meanwhile as espero_fuera_del_hilo does (without an
// application object it just waits). Made, used and destroyed on one thread; the destructor runs
// `al_final` (when given) on the kept thread, then ends it.
class HiloPropio {
public:
    HiloPropio();
    ~HiloPropio();
    HiloPropio(const HiloPropio&) = delete;
    HiloPropio& operator=(const HiloPropio&) = delete;

    void espero(const std::function<void()>& trabajo, const std::function<void()>& cada_tanto = {},
                int intervalo_ms = 200);
    std::function<void()> al_final;

private:
    struct Estado;
    std::unique_ptr<Estado> m_estado;
};

}  // namespace dravolt
