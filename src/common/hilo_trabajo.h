#pragma once
// Work that would block the window (a download) run on a thread of its own while the calling
// thread keeps handling its events, so the window repaints and answers meanwhile.

#include <functional>

namespace dravolt {

// Runs `trabajo` on a new thread and returns when it has ended. Meanwhile the calling thread
// runs its event loop and calls `cada_tanto` every `intervalo_ms` (for progress), and once more
// at the end. Without an application object the work simply runs here. `trabajo` must not raise and must not touch
// widgets or the calling thread's database connections.
void espero_fuera_del_hilo(const std::function<void()>& trabajo, const std::function<void()>& cada_tanto = {},
                           int intervalo_ms = 200);

}  // namespace dravolt
