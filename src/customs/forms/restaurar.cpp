/*
 * Shows a dialog that restores a manifest from customs and lets the user choose what to do with
 * the result. Showing it starts Timer1, whose tick calls restauro_desde_dna on the caller's
 * manifest and then reveals either the two save buttons or the error image. The choice travels
 * back as the dialog's result code, and estado keeps the restore from running twice.
 */
#include "customs/forms/restaurar.h"

#include "mic/te_mic.h"
#include "printing/forms/servicios_documentos.h"
#include "customs/restauro_dna.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace dravolt {

Trestaurar::Trestaurar(mic& manifiesto, QWidget* parent) : QDialog(parent), m_mic(manifiesto)
{
    setObjectName(QStringLiteral("restaurar"));
    setWindowTitle(QStringLiteral("Restaurar desde DNA"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    Animate1 = new QProgressBar(this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setRange(0, 0);   // busy
    Animate1->setTextVisible(false);
    Animate1->hide();
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    QStyle* s = QApplication::style();
    imgerror = new QLabel(this);
    imgerror->setObjectName(QStringLiteral("imgerror"));
    imgerror->setPixmap(QIcon::fromTheme(QStringLiteral("dialog-error"), s->standardIcon(QStyle::SP_MessageBoxCritical)).pixmap(65, 65));
    imgerror->setFixedSize(65, 65);
    imgerror->hide();
    imgok = new QLabel(this);
    imgok->setObjectName(QStringLiteral("imgok"));
    imgok->setPixmap(QIcon::fromTheme(QStringLiteral("emblem-default"), s->standardIcon(QStyle::SP_DialogApplyButton)).pixmap(65, 65));
    imgok->setFixedSize(65, 65);
    imgok->hide();
    ok = new QPushButton(QStringLiteral("Guardar"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->hide();
    okopen = new QPushButton(QStringLiteral("Guardar y Abrir"), this);
    okopen->setObjectName(QStringLiteral("okopen"));
    okopen->hide();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    // One tick is enough, and 100 ms lets the window appear before the restore occupies the GUI
    // thread.
    Timer1->setSingleShot(true);

    auto* imagenes = new QHBoxLayout;
    imagenes->addStretch();
    imagenes->addWidget(imgerror);
    imagenes->addWidget(imgok);
    imagenes->addStretch();
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(ok);
    botones->addWidget(okopen);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Animate1);
    v->addWidget(Label1);
    v->addLayout(imagenes);
    v->addLayout(botones);
    resize(380, 220);

    connect(ok, &QPushButton::clicked, this, [this] { done(kGuardar); });
    // kGuardarYAbrir is 1, the same value as QDialog::Accepted, while closing the window gives 0;
    // a new code must avoid both.
    connect(okopen, &QPushButton::clicked, this, [this] { done(kGuardarYAbrir); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void Trestaurar::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A dialog shown again after finishing has estado 99 and does not repeat the restore.
    if (estado == 0)
        Timer1->start();
}

void Trestaurar::Timer1Timer()
{
    Timer1->stop();
    if (estado != 0)
        return;
    Animate1->show();
    // The restore runs inside this call, so each step must force its own repaint. User input is
    // left out of the event processing, which keeps clicks and keys from acting halfway.
    const ResultadoRestauro r = restauro_desde_dna(m_mic, [this](const QString& texto) {
        Label1->setText(texto);
        repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    Animate1->hide();
    Label1->setText(r.texto);
    if (r.correcto) {
        imgok->show();
        ok->show();
        okopen->show();
        okopen->setDefault(true);
        okopen->setFocus();
    } else {
        // No button is revealed after a failure, so the user leaves by closing or Escape and the
        // caller gets 0.
        imgerror->show();
    }
    estado = 99;
}

void instalo_restauro_dna()
{
    servicios_documentos().restauro_desde_dna = [](QWidget* padre, mic& manifiesto) {
        // The window keeps a reference to the manifest, which exec makes sound: the call does not
        // return until the window is done with it.
        Trestaurar f(manifiesto, padre);
        return f.exec();
    };
}

}  // namespace dravolt
