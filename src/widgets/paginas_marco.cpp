#include "widgets/paginas_marco.h"

#include "widgets/bandas_pintado.h"

#include <QPainter>
#include <QPaintEvent>
#include <QStyle>

namespace dravolt {

namespace {

bool misma_opcion(const QStyleOptionTabWidgetFrame& a, const QStyleOptionTabWidgetFrame& b)
{
    return a.rect == b.rect && a.state == b.state && a.direction == b.direction && a.lineWidth == b.lineWidth
           && a.midLineWidth == b.midLineWidth && a.shape == b.shape && a.tabBarSize == b.tabBarSize
           && a.rightCornerWidgetSize == b.rightCornerWidgetSize && a.leftCornerWidgetSize == b.leftCornerWidgetSize
           && a.tabBarRect == b.tabBarRect && a.selectedTabRect == b.selectedTabRect;
}

}  // namespace

void PaginasMarcoGuardado::paintEvent(QPaintEvent* evento)
{
    if (documentMode()) {   // no frame: the tab bar's base only
        QTabWidget::paintEvent(evento);
        return;
    }
    // The option and the rectangle QTabWidget paints the frame with: its pages' pane as laid out.
    QStyleOptionTabWidgetFrame opcion;
    initStyleOption(&opcion);
    opcion.rect = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &opcion, this);
    const qreal razon = devicePixelRatio();
    if (opcion.rect.isEmpty())
        return;
    if (m_marco.isNull() || !misma_opcion(opcion, m_opcion) || m_paleta != opcion.palette.cacheKey()
        || m_estilo != style() || m_razon != razon) {
        QPixmap marco(opcion.rect.size() * razon);
        marco.setDevicePixelRatio(razon);
        marco.fill(Qt::transparent);
        {
            QPainter p(&marco);
            p.translate(-opcion.rect.topLeft());
            for (const QRect& banda : bandas_de_pintado(opcion.rect, Qt::Vertical)) {
                p.setClipRect(banda);
                style()->drawPrimitive(QStyle::PE_FrameTabWidget, &opcion, &p, this);
            }
        }
        m_marco = marco;
        m_opcion = opcion;
        m_paleta = opcion.palette.cacheKey();
        m_estilo = style();
        m_razon = razon;
    }
    // Only what the paint asks for, in bands: the pane is mostly under the opaque page, and what
    // shows of the frame (its thin sides) is copied by the window's thread alone.
    QPainter p(this);
    for (const QRect& r : evento->region()) {
        for (const QRect& banda : bandas_de_pintado(r & opcion.rect, Qt::Vertical)) {
            const QRect origen = banda.translated(-opcion.rect.topLeft());
            p.drawPixmap(QRectF(banda), m_marco,
                         QRectF(QPointF(origen.topLeft()) * razon, QSizeF(origen.size()) * razon));
        }
    }
}

}  // namespace dravolt
