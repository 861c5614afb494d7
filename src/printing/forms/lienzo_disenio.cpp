/*
 * Turns mouse, keyboard and drop input on the sheet into calls on the designer and its model, and
 * draws the selection marks on top. An index means the same object in the canvas's item list and
 * in the model, because items are stacked in definition order; after objects are added or removed,
 * muestro has to run again to keep that true. A press chooses between moving and resizing, the
 * mouse moves preview it on screen, and the release hands the result over.
 */
#include "printing/forms/lienzo_disenio.h"

#include "printing/modelo_disenio.h"

#include <QContextMenuEvent>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QToolBar>

#include <cmath>

namespace dravolt {

namespace {

// The resize handle: this many screen pixels around the box's bottom-right corner.
constexpr double kAsa = 6.0;

}  // namespace

// The designer is borrowed and used without a null test, so it must stay valid while the canvas
// receives events.
LienzoDisenio::LienzoDisenio(DisenadorDelLienzo* disenador, QWidget* padre) : LienzoHoja(padre), m_d(disenador)
{
    setObjectName(QStringLiteral("lienzoDisenio"));
    pongo_modo(Modo::Diseno);
    setDragMode(QGraphicsView::RubberBandDrag);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    connect(scene(), &QGraphicsScene::selectionChanged, this, [this] {
        viewport()->update();
        emit seleccion_cambiada();
    });
}

LienzoDisenio::~LienzoDisenio()
{
    // The scene is a child of the view and is destroyed after this body has run. A
    // selectionChanged emitted during that teardown would otherwise run the lambda on a canvas
    // whose own part is already gone.
    disconnect(scene(), nullptr, this, nullptr);
}

ItemObjetoHoja* LienzoDisenio::creo_item(const ElementoFr3& elemento, const QPointF& origen_margen)
{
    // The base class's cargo calls this override for each object before adding it to the scene, so
    // the flag is in place before anything can be selected.
    ItemObjetoHoja* i = LienzoHoja::creo_item(elemento, origen_margen);
    // Objects of other classes are kept, not drawn, not picked.
    i->setFlag(QGraphicsItem::ItemIsSelectable, ModeloDisenio::editable(elemento.clase));
    return i;
}

void LienzoDisenio::muestro(const ModeloDisenio& modelo, const QList<int>& sel)
{
    DefinicionFr3 d;
    d.pagina = modelo.pagina;
    d.objetos = modelo.objetos;
    // Clearing the scene drops the old selection. With its signals blocked, listeners hear nothing
    // of that and get the single seleccion_cambiada that selecciono emits from the canvas itself.
    const QSignalBlocker b(scene());
    cargo(d);
    selecciono(sel);
}

ItemObjetoHoja* LienzoDisenio::item(int i) const
{
    const QList<ItemObjetoHoja*> items = items_objetos();
    return i >= 0 && i < items.size() ? items[i] : nullptr;
}

void LienzoDisenio::actualizo(int i, const ElementoFr3& elemento)
{
    // Updating the item in place keeps its stacking and selection, which a full muestro would have
    // to rebuild.
    if (ItemObjetoHoja* it = item(i))
        it->pongo_elemento(elemento);
    viewport()->update();
}

// The indices come out in ascending stacking order, not in the order of the clicks; the drag code
// relies on that to pair them with m_posiciones.
QList<int> LienzoDisenio::seleccion() const
{
    QList<int> r;
    const QList<ItemObjetoHoja*> items = items_objetos();
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->isSelected())
            r << i;
    return r;
}

void LienzoDisenio::selecciono(const QList<int>& indices)
{
    const QList<ItemObjetoHoja*> items = items_objetos();
    {
        // Each setSelected could fire selectionChanged. Blocking the scene turns the whole change
        // into one signal, but also skips the lambda's repaint, hence the explicit update below.
        const QSignalBlocker b(scene());
        for (int i = 0; i < items.size(); ++i)
            items[i]->setSelected(indices.contains(i) && (items[i]->flags() & QGraphicsItem::ItemIsSelectable));
    }
    viewport()->update();
    emit seleccion_cambiada();
}

QPointF LienzoDisenio::a_modelo(const QPointF& escena) const
{
    // With the margin corner at (40, 40), the scene point (100, 60) becomes (60, 20). Without a
    // page the point is returned as it came.
    return pagina() ? escena - pagina()->origen_margen() : escena;
}

void LienzoDisenio::mousePressEvent(QMouseEvent* evento)
{
    const QPointF p = mapToScene(evento->position().toPoint());
    if (evento->button() == Qt::LeftButton) {
        const QList<int> sel = seleccion();
        if (sel.size() == 1) {
            const QRectF c = item(sel[0])->caja_escena();
            // The distance is in scene units, so multiplying by the zoom gives screen pixels: at
            // zoom 2 the handle reacts within 3 units. It is tested before the items because it
            // reaches outside the box, where itemAt could find another object or nothing.
            if (QLineF(p, c.bottomRight()).length() * zoom() <= kAsa) {
                m_arrastre = Arrastre::Redimensionar;
                m_redimensionado = sel[0];
                m_caja = c;
                evento->accept();
                return;
            }
        }
    }
    QGraphicsItem* bajo = itemAt(evento->position().toPoint());
    const bool sobre_seleccionado = bajo && bajo->isSelected();
    if (evento->button() == Qt::LeftButton && sobre_seleccionado && !(evento->modifiers() & Qt::ControlModifier)) {
        // A press on a selected object keeps the whole selection and drags it.
        evento->accept();
    } else {
        LienzoHoja::mousePressEvent(evento);
    }
    if (evento->button() == Qt::LeftButton) {
        // Looked up again because the base class may just have changed the selection: a press on
        // an unselected object selects it and can start dragging it at once, while a Ctrl+click
        // that deselects it starts no drag.
        bajo = itemAt(evento->position().toPoint());
        if (bajo && bajo->isSelected()) {
            m_arrastre = Arrastre::Mover;
            m_inicio = p;
            m_posiciones.clear();
            for (int i : seleccion())
                m_posiciones << item(i)->pos();
        }
    }
}

void LienzoDisenio::mouseMoveEvent(QMouseEvent* evento)
{
    const QPointF p = mapToScene(evento->position().toPoint());
    if (m_arrastre == Arrastre::Mover) {
        // The offset is taken from the press point and the stored positions, not from the last
        // move, so rounding does not build up. The model is untouched until the release.
        const QPointF delta = p - m_inicio;
        const QList<int> sel = seleccion();
        for (int k = 0; k < sel.size() && k < m_posiciones.size(); ++k)
            item(sel[k])->setPos(m_posiciones[k] + delta);
        return;
    }
    if (m_arrastre == Arrastre::Redimensionar) {
        m_caja.setBottomRight(p);
        viewport()->update();
        return;
    }
    LienzoHoja::mouseMoveEvent(evento);
}

void LienzoDisenio::mouseReleaseEvent(QMouseEvent* evento)
{
    const QPointF p = mapToScene(evento->position().toPoint());
    if (m_arrastre == Arrastre::Mover) {
        m_arrastre = Arrastre::Nada;
        const QPointF delta = p - m_inicio;
        const QList<int> sel = seleccion();
        // The previewed items go back to their starting places first; the real move is then made
        // by the designer through muevo_seleccion.
        for (int k = 0; k < sel.size() && k < m_posiciones.size(); ++k)
            item(sel[k])->setPos(m_posiciones[k]);
        // Positions are kept to a hundredth of a unit, as the definitions write them.
        const double dx = std::round(delta.x() * 100) / 100, dy = std::round(delta.y() * 100) / 100;
        // The scene ends its own press (the grab of the clicked item) in any case.
        LienzoHoja::mouseReleaseEvent(evento);
        if (dx != 0 || dy != 0)
            m_d->muevo_seleccion(dx, dy);
        return;
    }
    if (m_arrastre == Arrastre::Redimensionar) {
        m_arrastre = Arrastre::Nada;
        m_caja.setBottomRight(p);
        const QRectF en_modelo(a_modelo(m_caja.topLeft()), m_caja.size());
        // The press on the handle did not reach the base class, so neither does this release. If
        // the model refuses the box, the item keeps its old one and the repaint removes the
        // preview.
        if (m_d->modelo().pongo_caja(m_redimensionado, en_modelo)) {
            actualizo(m_redimensionado, m_d->modelo().objetos[m_redimensionado]);
            m_d->refresco();
        }
        viewport()->update();
        return;
    }
    LienzoHoja::mouseReleaseEvent(evento);
}

void LienzoDisenio::keyPressEvent(QKeyEvent* evento)
{
    const bool mayus = evento->modifiers() & Qt::ShiftModifier;
    const bool control = evento->modifiers() & Qt::ControlModifier;
    const double paso = mayus ? unidades_por_mm() : 1.0;
    double dx = 0, dy = 0;
    switch (evento->key()) {
    case Qt::Key_Left: dx = -paso; break;
    case Qt::Key_Right: dx = paso; break;
    case Qt::Key_Up: dy = -paso; break;
    case Qt::Key_Down: dy = paso; break;
    case Qt::Key_Delete: m_d->elimino_seleccion(); return;
    case Qt::Key_C:
        if (control) {
            m_d->copio_seleccion();
            return;
        }
        break;
    case Qt::Key_V:
        if (control) {
            m_d->pego();
            return;
        }
        break;
    default: break;
    }
    // Reached with both at 0 by keys not handled above, including C and V without Ctrl, which go
    // on to the base class and its zoom keys.
    if (dx == 0 && dy == 0) {
        LienzoHoja::keyPressEvent(evento);
        return;
    }
    if (control) {
        // Ctrl with an arrow changes the size of each selected object.
        for (int i : seleccion()) {
            QRectF c = m_d->modelo().caja(i);
            c.setSize(c.size() + QSizeF(dx, dy));
            // The first refusal ends the loop: objects already resized keep their new size and the
            // rest are left alone.
            if (!m_d->modelo().pongo_caja(i, c))
                break;
            actualizo(i, m_d->modelo().objetos[i]);
        }
        m_d->refresco();
    } else {
        m_d->muevo_seleccion(dx, dy);
    }
    evento->accept();
}

void LienzoDisenio::dragEnterEvent(QDragEnterEvent* evento)
{
    if (evento->mimeData()->hasFormat(QLatin1String(kMimeCampoDatos)))
        evento->acceptProposedAction();
    else
        evento->ignore();
}

void LienzoDisenio::dragMoveEvent(QDragMoveEvent* evento)
{
    if (evento->mimeData()->hasFormat(QLatin1String(kMimeCampoDatos)))
        evento->acceptProposedAction();
    else
        evento->ignore();
}

void LienzoDisenio::dropEvent(QDropEvent* evento)
{
    const QStringList partes = QString::fromUtf8(evento->mimeData()->data(QLatin1String(kMimeCampoDatos))).split(QLatin1Char('\n'));
    // Exactly two non-empty lines are accepted, as in "Set\nField"; a missing name or a third line
    // rejects the drop.
    if (partes.size() != 2 || partes[0].isEmpty() || partes[1].isEmpty()) {
        evento->ignore();
        return;
    }
    const QPointF p = a_modelo(mapToScene(evento->position().toPoint()));
    m_d->suelto_campo(partes[0], partes[1], p);
    evento->acceptProposedAction();
}

void LienzoDisenio::contextMenuEvent(QContextMenuEvent* evento)
{
    QMenu menu(this);
    menu.addActions(m_d->barra->actions());
    // A menu opened from the keyboard has no meaningful pointer position, so it appears at the
    // centre of the viewport.
    menu.exec(evento->reason() == QContextMenuEvent::Mouse ? evento->globalPos()
                                                           : viewport()->mapToGlobal(viewport()->rect().center()));
}

void LienzoDisenio::drawForeground(QPainter* painter, const QRectF& rect)
{
    LienzoHoja::drawForeground(painter, rect);
    painter->save();
    QPen pen(QColor(0, 120, 215));
    // A cosmetic pen keeps its width in screen pixels at every zoom.
    pen.setCosmetic(true);
    pen.setStyle(Qt::DashLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const QList<int> sel = seleccion();
    for (int i : sel)
        painter->drawRect(item(i)->sceneBoundingRect().adjusted(0.5, 0.5, -0.5, -0.5));
    if (sel.size() == 1) {
        const QRectF c = m_arrastre == Arrastre::Redimensionar ? m_caja : item(sel[0])->caja_escena();
        if (m_arrastre == Arrastre::Redimensionar)
            painter->drawRect(c);
        // Dividing by the zoom keeps the handle 6 pixels wide on screen: 3 units at zoom 2, 12 at
        // zoom 0.5. The lower bound avoids a division by zero.
        const double a = kAsa / std::max(zoom(), 0.01);
        painter->setBrush(QColor(0, 120, 215));
        painter->drawRect(QRectF(c.bottomRight() - QPointF(a / 2, a / 2), QSizeF(a, a)));
    }
    painter->restore();
}

}  // namespace dravolt
