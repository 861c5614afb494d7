#pragma once
// One program per account: a second start of the same account hands its turn to the window
// already open, instead of opening a second whole program over it. The two meet through a local
// socket in the account's data folder that only the owner may reach.

#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

namespace dravolt {

class InstanciaUnica {
public:
    // The socket lives in `carpeta` (the data folder), which must exist.
    explicit InstanciaUnica(const QString& carpeta);
    ~InstanciaUnica();
    InstanciaUnica(const InstanciaUnica&) = delete;
    InstanciaUnica& operator=(const InstanciaUnica&) = delete;

    // Decides, in one step that two starts never take at once: when another start of this
    // account answers, it has been asked to show its window and the result is true (this start
    // should end); otherwise this one listens from now on, each later start calling `muestro`,
    // and the result is false. `error` says why it could not listen (the start goes on).
    bool otra_abierta(const std::function<void()>& muestro, QString* error = nullptr);

    QString camino() const { return m_camino; }

private:
    QString m_carpeta;
    QString m_camino;
    std::unique_ptr<QLocalServer> m_servidor;
};

}  // namespace dravolt
