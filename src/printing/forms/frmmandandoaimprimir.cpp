/*
 * Prints a queue of documents one at a time, driven by timers rather than a loop. The first
 * showEvent starts Timer1; Timer1Timer chooses the kind from tipo, and imprimo_siguiente prints
 * one document and posts itself again until m_k reaches the end of lista. termino then closes the
 * window. tipo and lista must be filled before Timer1 fires.
 */
#include "printing/forms/frmmandandoaimprimir.h"

#include "base/errores.h"
#include "base/mensajes.h"
#include "printing/motor/impresion_documentos.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace dravolt {

namespace {
constexpr int kEsperaInicio = 500;      // ms after the window is first shown
constexpr int kEsperaFinal = 200;       // ms the full bar stays before the window closes
}  // namespace

TfrmMandandoAImprimir::TfrmMandandoAImprimir(const ContextoSalidaImpresion& contexto, QWidget* padre)
    : QDialog(padre), m_contexto(contexto)
{
    setObjectName(QStringLiteral("frmMandandoAImprimir"));
    setWindowTitle(QStringLiteral("Imprimiendo"));
    // CustomizeWindowHint turns off the default title-bar buttons; only the title is asked for
    // again.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setMinimumWidth(320);
    pb = new QProgressBar(this);
    pb->setObjectName(QStringLiteral("pb"));
    pb->setRange(0, 100);
    pb->setValue(0);
    pb->hide();
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Label1);
    todo->addWidget(pb);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(kEsperaInicio);
    connect(Timer1, &QTimer::timeout, this, &TfrmMandandoAImprimir::Timer1Timer);
    inicializo_seleccion_impresion();
}

void TfrmMandandoAImprimir::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A window can be shown more than once; the flag keeps a later show from starting the batch
    // again.
    if (primera) {
        primera = false;
        Timer1->start();
    }
}

void TfrmMandandoAImprimir::Timer1Timer()
{
    Timer1->stop();
    // Compared in upper case, so "mic" works like "MIC".
    const QString t = tipo.toUpper();
    if (t == QLatin1String("MIC") || t == QLatin1String("CRT")) {
        m_mics = t == QLatin1String("MIC");
        m_k = 0;
        pb->show();
        QTimer::singleShot(0, this, &TfrmMandandoAImprimir::imprimo_siguiente);
        return;
    }
    termino();      // "DORSOMIC" and anything else: nothing to print
}

void TfrmMandandoAImprimir::imprimo_siguiente()
{
    const int n = lista.Count();
    // An empty list also ends here, before n is used as a divisor below.
    if (m_k >= n) {
        QTimer::singleShot(kEsperaFinal, this, &TfrmMandandoAImprimir::termino);
        return;
    }
    const TDocumentoImprimir& item = lista.get_item(m_k);
    Label1->setText(QStringLiteral("Imprimiendo ") + item.Numero);
    try {
        if (m_mics)
            imprimo_mic(m_contexto, item.codigo);
        else
            imprimo_crt(m_contexto, item.codigo);
        // A cancelled document is not counted in m_impresos, but m_k still moves on to the next.
        if (!impresion_cancelada())
            ++m_impresos;
    } catch (const ErrorBase& e) {
        muestro_mensaje_error(e.texto());
        termino();
        return;
    }
    ++m_k;
    // Integer percentage: three documents give 33, 66 and 100.
    pb->setValue(m_k * 100 / n);
    // Going back through the event loop lets the label and the bar repaint between documents.
    QTimer::singleShot(0, this, &TfrmMandandoAImprimir::imprimo_siguiente);
}

void TfrmMandandoAImprimir::termino()
{
    // Set once, before accept, so that a second call does nothing.
    if (m_terminado)
        return;
    m_terminado = true;
    accept();
}

void TfrmMandandoAImprimir::reject()
{
    // Closes only by itself, once the batch has ended.
    if (m_terminado)
        QDialog::reject();
}

}  // namespace dravolt
