#include "widgets/barras_guardadas.h"

#include "widgets/bandas_pintado.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

namespace dravolt {

namespace {

// The option QScrollBar fills for its own paint (protected there), reached through a member
// pointer named in a class that makes it public.
struct OpcionBarra : QScrollBar {
    using QScrollBar::initStyleOption;
};

// What QScrollBar paints with no sub-control hovered or pressed: no pointer over the bar, no
// button down anywhere (a drag keeps its bar pressed outside it), the slider not held down.
bool en_reposo(const QScrollBar& barra)
{
    return !barra.underMouse() && !barra.isSliderDown() && QGuiApplication::mouseButtons() == Qt::NoButton
           && !barra.style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, &barra);
}

// The option QScrollBar paints itself with at rest: every sub-control, none active.
QStyleOptionSlider opcion_en_reposo(const QScrollBar& barra)
{
    void (QScrollBar::*inicio)(QStyleOptionSlider*) const = &OpcionBarra::initStyleOption;
    QStyleOptionSlider opcion;
    (barra.*inicio)(&opcion);
    opcion.subControls = QStyle::SC_All;
    opcion.activeSubControls = QStyle::SC_None;
    return opcion;
}

bool misma_opcion(const QStyleOptionSlider& a, const QStyleOptionSlider& b)
{
    return a.rect == b.rect && a.state == b.state && a.direction == b.direction
           && a.palette.cacheKey() == b.palette.cacheKey() && a.orientation == b.orientation && a.minimum == b.minimum
           && a.maximum == b.maximum && a.sliderPosition == b.sliderPosition && a.sliderValue == b.sliderValue
           && a.singleStep == b.singleStep && a.pageStep == b.pageStep && a.upsideDown == b.upsideDown
           && a.subControls == b.subControls && a.activeSubControls == b.activeSubControls;
}

// Whether every pixel of the picture is opaque.
bool opaca(const QImage& imagen)
{
    for (int y = 0; y < imagen.height(); ++y) {
        const auto* fila = reinterpret_cast<const QRgb*>(imagen.constScanLine(y));
        for (int x = 0; x < imagen.width(); ++x)
            if (qAlpha(fila[x]) != 255)
                return false;
    }
    return true;
}

// Keeps the picture of one bar at rest, drawn by its style as QScrollBar draws itself, and paints
// the bar from it while nothing it is drawn from changes.
class BarraGuardada final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() != QEvent::Paint)
            return false;
        auto* barra = qobject_cast<QScrollBar*>(objeto);
        if (!barra || !en_reposo(*barra) || !al_dia(*barra))
            return false;
        // Copied in bands: a tall bar is a tall copy.
        QPainter p(barra);
        const QRect pedido = static_cast<QPaintEvent*>(evento)->rect() & barra->rect();
        for (const QRect& banda : bandas_de_pintado(pedido, barra->orientation()))
            p.drawImage(QRectF(banda), m_imagen, QRectF(QPointF(banda.topLeft()) * m_razon, QSizeF(banda.size()) * m_razon));
        return true;
    }

private:
    // The picture drawn again when what it is drawn from changed. False when the style leaves a
    // pixel of the bar translucent: the window behind shows through there, which the picture
    // does not hold, so Qt paints such a bar itself.
    bool al_dia(const QScrollBar& barra)
    {
        const QStyleOptionSlider opcion = opcion_en_reposo(barra);
        const qreal razon = barra.devicePixelRatio();
        if (m_tomada && misma_opcion(opcion, m_opcion) && m_estilo == barra.style() && m_razon == razon)
            return !m_imagen.isNull();
        QImage imagen(opcion.rect.size() * razon, QImage::Format_ARGB32_Premultiplied);
        imagen.setDevicePixelRatio(razon);
        imagen.fill(Qt::transparent);
        {
            // What a painter begun on the bar starts with: its text colour, background and font.
            QPainter p(&imagen);
            p.setPen(QPen(barra.palette().brush(barra.foregroundRole()), 1));
            p.setBackground(barra.palette().brush(barra.backgroundRole()));
            p.setFont(barra.font());
            barra.style()->drawComplexControl(QStyle::CC_ScrollBar, &opcion, &p, &barra);
        }
        m_imagen = opaca(imagen) ? imagen : QImage();
        m_opcion = opcion;
        m_estilo = barra.style();
        m_razon = razon;
        m_tomada = true;
        return !m_imagen.isNull();
    }

    bool m_tomada = false;     // the picture was drawn for m_opcion (null when translucent)
    QImage m_imagen;
    QStyleOptionSlider m_opcion;
    const QStyle* m_estilo = nullptr;
    qreal m_razon = 0;
};

}  // namespace

void barra_guardada(QScrollBar* barra)
{
    if (barra)
        barra->installEventFilter(new BarraGuardada(barra));
}

void barras_guardadas(QAbstractScrollArea* area)
{
    barra_guardada(area->horizontalScrollBar());
    barra_guardada(area->verticalScrollBar());
}

}  // namespace dravolt
