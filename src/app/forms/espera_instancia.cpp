/*
 * Builds the callable that a waiting second start runs repeatedly: the first call writes the
 * notice and shows the window, and each call processes pending events and tells whether to go on
 * waiting. The flags and the window live in one shared state, which the button changes and the
 * next result reads.
 */
#include "app/forms/espera_instancia.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <cstdio>
#include <memory>

namespace dravolt {

InstanciaUnica::Espera espera_con_aviso(QWidget* padre)
{
    // The window goes with the last copy of the wait, however the wait ended.
    struct Estado {
        QPointer<QMessageBox> ventana;
        bool avisado = false;
        bool dejo = false;
        ~Estado() { delete ventana; }
    };
    // A std::function can be copied, so the state is shared: every copy sees the same window and
    // the same decision, and the notice appears once.
    auto estado = std::make_shared<Estado>();
    return [estado, padre] {
        if (!estado->avisado) {
            estado->avisado = true;
            const QString texto = QStringLiteral("Dravolt ya está abierto en esta cuenta; esperando que responda…");
            std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
            std::fflush(stderr);
            auto* v = new QMessageBox(QMessageBox::Information, QStringLiteral("Dravolt"), texto, QMessageBox::NoButton, padre);
            v->setObjectName(QStringLiteral("esperaInstancia"));
            // Closing the window deletes it. The QPointer then becomes null, so neither the close
            // below nor the destructor of the state touches a dead window.
            v->setAttribute(Qt::WA_DeleteOnClose);
            QPushButton* dejar = v->addButton(QStringLiteral("Dejar de esperar"), QMessageBox::RejectRole);
            // The window's connections do not keep the wait alive (it owns the window).
            const std::weak_ptr<Estado> debil = estado;
            const auto dejo = [debil] {
                if (const auto e = debil.lock())
                    e->dejo = true;
            };
            QObject::connect(dejar, &QPushButton::clicked, v, dejo);
            QObject::connect(v, &QMessageBox::rejected, v, dejo);
            v->setModal(false);
            v->show();
            estado->ventana = v;
        }
        // The click on the button is delivered here; without this call the window would not
        // repaint and the wait could not be stopped.
        QApplication::processEvents();
        if (estado->dejo && estado->ventana)
            estado->ventana->close();
        return !estado->dejo;
    };
}

}  // namespace dravolt
