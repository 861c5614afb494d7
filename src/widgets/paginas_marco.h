#pragma once
// A tab widget that paints its pages' frame from a picture kept between paints. The style draws
// that frame over the whole page area (a tall shape that Qt's raster painter splits among its
// thread pool, the window's thread waiting for them); a window shown again, or repainted, blits
// the same pixels instead, only where the paint asks for them and in bands short enough for the
// window's thread to copy alone. The picture is made again whenever anything the frame is drawn from
// changes: its size, the tabs' geometry, the state, palette, style or pixel ratio.

#include <QPixmap>
#include <QStyleOptionTabWidgetFrame>
#include <QTabWidget>

namespace dravolt {

class PaginasMarcoGuardado : public QTabWidget {
public:
    explicit PaginasMarcoGuardado(QWidget* padre = nullptr) : QTabWidget(padre) {}

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    QPixmap m_marco;                        // the frame as the style drew it
    QStyleOptionTabWidgetFrame m_opcion;    // what it was drawn from
    qint64 m_paleta = 0;
    const QStyle* m_estilo = nullptr;
    qreal m_razon = 0;
};

}  // namespace dravolt
