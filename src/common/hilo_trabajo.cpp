#include "common/hilo_trabajo.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <memory>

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
    hilo->wait();
    if (cada_tanto)
        cada_tanto();   // once more with the final state, however short the work was
}

}  // namespace dravolt
