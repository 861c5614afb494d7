/*
 * Runs work on a second thread while the calling thread turns a local event loop, with an optional
 * timer callback for progress. The free function starts a thread per call and joins it; the class
 * keeps one thread parked on a condition variable and hands it one function pointer at a time.
 * There the mutex guards the pointer, the flags and the caller's loop: the caller fills them in
 * and notifies, the thread runs the work, marks it done and posts a quit.
 */
#include "base/hilo_trabajo.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace dravolt {

void espero_fuera_del_hilo(const std::function<void()>& trabajo, const std::function<void()>& cada_tanto,
                           int intervalo_ms)
{
    if (!QCoreApplication::instance()) {
        trabajo();
        return;
    }
    std::unique_ptr<QThread> hilo(QThread::create(trabajo));
    QEventLoop espera;
    QObject::connect(hilo.get(), &QThread::finished, &espera, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer reloj;
    if (cada_tanto) {
        QObject::connect(&reloj, &QTimer::timeout, &espera, [&cada_tanto] { cada_tanto(); });
        reloj.start(intervalo_ms);
    }
    hilo->start();
    // The finished signal is queued, so it cannot arrive before the loop runs.
    espera.exec();
    reloj.stop();
    // finished is emitted just before the thread really ends, and a QThread must not be destroyed
    // while still running.
    hilo->wait();
    if (cada_tanto)
        cada_tanto();   // once more with the final state, however short the work was
}

struct HiloPropio::Estado {
    std::mutex m;
    std::condition_variable cv;
    const std::function<void()>* trabajo = nullptr;   // the work waiting to run
    bool hecho = false;
    bool fin = false;
    QEventLoop* espera = nullptr;                     // the caller's loop while it waits
    std::unique_ptr<QThread> hilo;
};

HiloPropio::HiloPropio() : m_estado(std::make_unique<Estado>())
{
    Estado* e = m_estado.get();
    m_estado->hilo.reset(QThread::create([e] {
        std::unique_lock<std::mutex> l(e->m);
        for (;;) {
            // The predicate also covers a notify sent before this thread first waits.
            e->cv.wait(l, [e] { return e->trabajo || e->fin; });
            if (e->fin)
                return;
            const std::function<void()>* t = e->trabajo;
            // Unlocked while the work runs, so the caller can take the mutex meanwhile.
            l.unlock();
            (*t)();
            l.lock();
            // Cleared before the next wait, or the same work would run again.
            e->trabajo = nullptr;
            e->hecho = true;
            // Posted under the mutex: the caller resets this pointer under it too, before its loop
            // is destroyed.
            if (e->espera)
                QMetaObject::invokeMethod(e->espera, &QEventLoop::quit, Qt::QueuedConnection);
            e->cv.notify_all();
        }
    }));
    m_estado->hilo->start();
}

HiloPropio::~HiloPropio()
{
    Estado& e = *m_estado;
    if (al_final) {
        // No event loop inside a destructor: the work is waited for plainly.
        std::unique_lock<std::mutex> l(e.m);
        e.hecho = false;
        e.espera = nullptr;
        e.trabajo = &al_final;
        e.cv.notify_all();
        e.cv.wait(l, [&e] { return e.hecho; });
    }
    {
        std::lock_guard<std::mutex> l(m_estado->m);
        m_estado->fin = true;
    }
    m_estado->cv.notify_all();
    m_estado->hilo->wait();
}

void HiloPropio::espero(const std::function<void()>& trabajo, const std::function<void()>& cada_tanto, int intervalo_ms)
{
    Estado& e = *m_estado;
    if (!QCoreApplication::instance()) {
        std::unique_lock<std::mutex> l(e.m);
        e.hecho = false;
        e.trabajo = &trabajo;
        e.cv.notify_all();
        e.cv.wait(l, [&e] { return e.hecho; });
        return;
    }
    QEventLoop espera;
    QTimer reloj;
    if (cada_tanto) {
        QObject::connect(&reloj, &QTimer::timeout, &espera, [&cada_tanto] { cada_tanto(); });
        reloj.start(intervalo_ms);
    }
    {
        std::lock_guard<std::mutex> l(e.m);
        e.hecho = false;
        e.espera = &espera;
        e.trabajo = &trabajo;
    }
    e.cv.notify_all();
    // The quit is queued, so it cannot arrive before the loop runs.
    espera.exec();
    reloj.stop();
    {
        std::unique_lock<std::mutex> l(e.m);
        // The loop may end early, for instance when the application quits; the thread still uses
        // trabajo and espera until hecho is set.
        e.cv.wait(l, [&e] { return e.hecho; });
        e.espera = nullptr;
    }
    if (cada_tanto)
        cada_tanto();
}

}  // namespace dravolt
