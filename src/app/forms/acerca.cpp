/*
 * Shows the about box and keeps the replaceable question that finds the external address. The
 * constructor lays out the labels at fixed places and leaves four of them hidden. Each window
 * activation passes through event to FormActivate, which arms the link, writes the version and
 * asks for the address. Mouse events on the link and the picture arrive through eventFilter,
 * because they are plain labels. The link's cursor doubles as its armed state: a click opens the
 * site and disarms it until the next activation.
 */
#include "app/forms/acerca.h"

#include "base/ajustes.h"
#include "base/bitacora.h"
#include "base/errores.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QUrl>

namespace dravolt {

namespace {

ConsultaIpExterna& consulta_ip()
{
    // The one installed question, shared by every box. It is created at first use, so it can be
    // installed at any time, even before any box exists.
    static ConsultaIpExterna c;
    return c;
}

QLabel* etiqueta(QWidget* padre, const char* nombre, const QString& texto, const QRect& lugar)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QLatin1String(nombre));
    l->setGeometry(lugar);
    return l;
}

}  // namespace

ConsultaIpExterna instalo_consulta_ip_externa(ConsultaIpExterna consulta)
{
    // The old question is moved out before the new one takes its place, so a caller can keep the
    // result and put it back later.
    ConsultaIpExterna anterior = std::move(consulta_ip());
    consulta_ip() = std::move(consulta);
    return anterior;
}

Tacerca_drav::Tacerca_drav(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("acerca_drav"));
    setWindowTitle(QStringLiteral("Acerca de Dizurevavi"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(401, 170);

    Image2 = etiqueta(this, "Image2", QString(), QRect(8, 8, 73, 89));
    Image2->setAttribute(Qt::WA_TranslucentBackground);
    Image2->setAlignment(Qt::AlignCenter);
    Image2->setPixmap(QIcon::fromTheme(QStringLiteral("help-about"),
                                       style()->standardIcon(QStyle::SP_MessageBoxInformation))
                          .pixmap(64, 64));
    // A QLabel has no click signal, so the filter is what lets the box see the double click.
    Image2->installEventFilter(this);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(88, 8, 305, 95);
    Label1 = etiqueta(GroupBox1, "Label1", QStringLiteral("Veltrasco Sistemas"), QRect(10, 10, 285, 16));
    QFont negrita = Label1->font();
    negrita.setBold(true);
    Label1->setFont(negrita);
    Label2 = etiqueta(GroupBox1, "Label2", QStringLiteral("Montevideo - Uruguay"), QRect(10, 28, 285, 16));
    Label3 = etiqueta(GroupBox1, "Label3", QStringLiteral("Soporte: por el sitio web"), QRect(10, 44, 285, 16));
    Label6 = etiqueta(GroupBox1, "Label6", QStringLiteral("www.veltrasco.example"), QRect(10, 60, 285, 16));
    QFont subrayada = Label6->font();
    subrayada.setUnderline(true);
    Label6->setFont(subrayada);
    Label6->installEventFilter(this);
    Label5 = etiqueta(GroupBox1, "Label5", QString(), QRect(10, 76, 285, 16));

    Label16 = etiqueta(this, "Label16", QStringLiteral("Motor BD:"), QRect(8, 112, 60, 16));
    Label7 = etiqueta(this, "Label7", QString(), QRect(72, 112, 120, 16));
    Label17 = etiqueta(this, "Label17", QStringLiteral("Ip Ext:"), QRect(8, 132, 60, 16));
    dir_ip = etiqueta(this, "dir_ip", QString(), QRect(72, 132, 160, 16));
    // These labels are filled even while hidden; Image2DblClick only has to show them.
    for (QLabel* oculta : {Label16, Label7, Label17, dir_ip})
        oculta->hide();

    BitBtn1 = new QPushButton(QStringLiteral("Aceptar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(318, 136, 75, 25);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    // FormCreate
    Label7->setText(doy_driver_bd());
}

bool Tacerca_drav::event(QEvent* evento)
{
    // The base class still receives the event afterwards, so the normal activation handling is
    // kept.
    if (evento->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(evento);
}

bool Tacerca_drav::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == Label6 && evento->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
        // Only a release of the left button counts; returning true ends the event here, so the
        // label does not handle it as well.
        Label6Click();
        return true;
    }
    if (objeto == Image2 && evento->type() == QEvent::MouseButtonDblClick) {
        Image2DblClick();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void Tacerca_drav::pinto_enlace(bool armado)
{
    // The cursor set here is what enlace_armado reads back, so changing the shape for looks alone
    // would also change whether the link works.
    Label6->setCursor(armado ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QPalette p = Label6->palette();
    p.setColor(QPalette::WindowText, armado ? QColor(Qt::darkGreen) : QColor(Qt::black));
    Label6->setPalette(p);
    Label6->update();
}

bool Tacerca_drav::enlace_armado() const
{
    return Label6->cursor().shape() == Qt::PointingHandCursor;
}

void Tacerca_drav::FormActivate()
{
    pinto_enlace(true);
    Label5->setText(QStringLiteral("Version ") + doy_version(4));
    const ConsultaIpExterna& consulta = consulta_ip();
    if (!consulta)
        return;
    // The question is called directly, so activation waits for its answer. An empty answer keeps
    // the address already shown, and an ErrorBase goes to the debug log only, because the box is
    // useful without an address.
    try {
        const QString ip = consulta();
        if (!ip.isEmpty())
            dir_ip->setText(ip);
    } catch (const ErrorBase& e) {
        qCDebug(lcGeneral).noquote() << "Sin dirección externa:" << e.texto();
    }
}

void Tacerca_drav::Label6Click()
{
    // A second click in the same activation finds the arrow cursor and does nothing, so one
    // activation opens the site at most once.
    if (!enlace_armado())
        return;
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kSitioFabricante)));
    pinto_enlace(false);
}

void Tacerca_drav::Image2DblClick()
{
    for (QLabel* l : {Label7, dir_ip, Label17, Label16})
        l->show();
}

}  // namespace dravolt
