#include "app/forms/ini.h"

#include "base/ajustes.h"
#include "widgets/dialogos_mensajes.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>

namespace dravolt {

Tinicio* inicio = nullptr;

Tinicio::Tinicio(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("inicio"));
    setWindowTitle(QStringLiteral("Dizurevavi"));
    setFixedSize(655, 280);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    Image3 = new QLabel(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(0, 0, 655, 280);
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(8, 8, 48, 48);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    fiestas = new QLabel(this);
    fiestas->setObjectName(QStringLiteral("fiestas"));
    fiestas->setGeometry(8, 231, 41, 41);
    fiestas->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(41, 41));
    lblProceso = new QLabel(this);
    lblProceso->setObjectName(QStringLiteral("lblProceso"));
    lblProceso->move(178, 167);
    lblProceso->resize(460, 20);
    version = new QLabel(this);
    version->setObjectName(QStringLiteral("version"));
    version->move(272, 264);
    version->resize(300, 16);
    opsys = new QLabel(this);
    opsys->setObjectName(QStringLiteral("opsys"));
    opsys->setGeometry(384, 148, 33, 25);
    QFont f = opsys->font();
    f.setBold(true);
    f.setPixelSize(19);
    opsys->setFont(f);

    lblProceso->clear();
    version->setText(QStringLiteral("Version  ") + doy_version(4));
    fiestas->setVisible(es_temporada_fiestas());
    muestro_64_bits(opsys);

    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void Tinicio::muestro_proceso(const QString& texto)
{
    lblProceso->setText(texto);
    repaint();
    QApplication::processEvents();
}

void Tinicio::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
    QPainter p(this);
    p.setPen(QColor(0, 0, 128));
    QFont f = font();
    f.setPointSize(28);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 40, width(), 80), Qt::AlignCenter, QStringLiteral("Dravoltre"));
}

}  // namespace dravolt
