/*
 * Runs the clearing of pending customs sends behind a small progress dialog. The constructor
 * starts a timer, whose first tick does all the work on the GUI thread, reporting through the
 * callbacks of ProgresoLimpieza. btnOk is the shared sign that the work is over: it opens the way
 * out for both the button and reject.
 */
#include "customs/forms/limpiar_envios_dna.h"

#include "base/errores.h"
#include "base/mensajes.h"
#include "mic/te_mic.h"
#include "customs/restauro_dna.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace dravolt {

Tfrm_limpiarEnviosDNA::Tfrm_limpiarEnviosDNA(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_limpiarEnviosDNA"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint);
    lblProcesando = new QLabel(QStringLiteral("Procesando..."), this);
    lblProcesando->setObjectName(QStringLiteral("lblProcesando"));
    pbarLimpiarEnviadosDNA = new QProgressBar(this);
    pbarLimpiarEnviadosDNA->setObjectName(QStringLiteral("pbarLimpiarEnviadosDNA"));
    pbarLimpiarEnviadosDNA->setRange(0, 100);
    pbarLimpiarEnviadosDNA->setValue(0);
    btnOk = new QPushButton(QStringLiteral("Aceptar"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnOk->setEnabled(false);
    timerProceso = new QTimer(this);
    timerProceso->setObjectName(QStringLiteral("timerProceso"));
    timerProceso->setInterval(1000);
    auto* v = new QVBoxLayout(this);
    v->addWidget(lblProcesando);
    v->addWidget(pbarLimpiarEnviadosDNA);
    v->addWidget(btnOk, 0, Qt::AlignRight);
    resize(360, 120);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(timerProceso, &QTimer::timeout, this, [this] { timerProcesoTimer(); });
    // The work waits one second for the event loop, which gives the dialog time to be painted
    // first.
    timerProceso->start();
}

void Tfrm_limpiarEnviosDNA::reject()
{
    // Closing the window also ends up here, so it is held back like Escape.
    if (btnOk->isEnabled())
        QDialog::reject();
}

void Tfrm_limpiarEnviosDNA::timerProcesoTimer()
{
    // The timer repeats, and the bar's processEvents would deliver its next tick and start a
    // second clearing inside the first.
    timerProceso->stop();
    ProgresoLimpieza p;
    p.etiqueta = [this](const QString& t) { lblProcesando->setText(t); };
    p.barra = [this](int v) {
        pbarLimpiarEnviadosDNA->setValue(v);
        repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        EnviosPendientesMic pendientes(objeto_creado(gl_mic, "gl_mic"));
        limpio_envios_dna(pendientes, p);
    } catch (const ErrorBase& e) {
        muestro_mensaje_error(e.texto());
    }
    // Reached after success and after a caught ErrorBase; otherwise the dialog could not be left.
    btnOk->setEnabled(true);
    btnOk->setFocus();
}

}  // namespace dravolt
