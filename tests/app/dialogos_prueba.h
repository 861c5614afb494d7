#pragma once
// Acting on modal dialogs that the code under test opens and runs with exec(): the steps are
// given in the order the dialogs are expected, each for a dialog class; while any event loop
// runs, the active modal dialog of the next step's class gets that step. A modal dialog that no
// step expects is reported and rejected after a while, so that a test never hangs on it.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>

namespace dravolt::pruebas {

class PasosDialogos {
public:
    PasosDialogos()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { reviso(); });
        m_timer.start();
    }
    ~PasosDialogos()
    {
        m_timer.stop();
        if (!m_pasos.empty())
            ADD_FAILURE() << "no se abrió el diálogo esperado: " << m_pasos.front().clase;
    }
    PasosDialogos(const PasosDialogos&) = delete;
    PasosDialogos& operator=(const PasosDialogos&) = delete;

    // The next dialog of class T gets `accion`.
    template <typename T>
    PasosDialogos& luego(std::function<void(T*)> accion)
    {
        m_pasos.push_back(Paso{T::staticMetaObject.className(), [accion](QWidget* w) {
                                   if (auto* d = qobject_cast<T*>(w)) {
                                       accion(d);
                                       return true;
                                   }
                                   return false;
                               }});
        return *this;
    }

    bool terminados() const { return m_pasos.empty(); }

private:
    struct Paso {
        std::string clase;
        std::function<bool(QWidget*)> intento;
    };

    void reviso()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) {
            m_desde = {};
            return;
        }
        if (!m_pasos.empty()) {
            Paso paso = m_pasos.front();
            m_pasos.pop_front();
            if (paso.intento(w)) {
                m_desde = {};
                return;
            }
            m_pasos.push_front(paso);
        }
        // A dialog no step is for: reported and closed after a while.
        const auto ahora = std::chrono::steady_clock::now();
        if (m_desde == std::chrono::steady_clock::time_point{}) {
            m_desde = ahora;
            return;
        }
        if (ahora - m_desde > std::chrono::seconds(3)) {
            ADD_FAILURE() << "diálogo inesperado: " << w->metaObject()->className() << " "
                          << w->objectName().toStdString();
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
            m_desde = {};
        }
    }

    QTimer m_timer;
    std::deque<Paso> m_pasos;
    std::chrono::steady_clock::time_point m_desde{};
};

}  // namespace dravolt::pruebas
