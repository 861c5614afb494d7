#pragma once
// The designer's canvas: the sheet canvas in its design mode, with the objects selectable (a
// click, Ctrl+click, a rubber band), moved together by dragging or with the arrow keys (one unit;
// with Shift one millimetre), resized by the handle at the bottom-right corner of a single
// selected object or with Ctrl+arrows, fields dropped from the data tree, Delete, Ctrl+C, Ctrl+V
// and the context menu. Every change goes through the designer, whose model checks it; the
// canvas only shows the model.

#include "printing/forms/lienzo_hoja.h"

#include <QList>
#include <QPointF>
#include <QString>

class QToolBar;

namespace dravolt {

class ModeloDisenio;

// The designer as its canvas sees it: the canvas hands every change to these operations, which
// the designer (printing/forms/disenador_plantillas.h) carries out on its model, and offers the
// actions of the designer's toolbar in its context menu.
class DisenadorDelLienzo {
public:
    virtual ModeloDisenio& modelo() = 0;
    virtual int suelto_campo(const QString& juego, const QString& campo, const QPointF& posicion) = 0;
    virtual void elimino_seleccion() = 0;
    virtual void copio_seleccion() = 0;
    virtual void pego() = 0;
    virtual bool muevo_seleccion(double dx, double dy) = 0;
    virtual void refresco() = 0;

    QToolBar* barra = nullptr;

protected:
    ~DisenadorDelLienzo() = default;
};

// What a drag from the data tree carries: the data set's name and the field's, one per line.
inline constexpr const char* kMimeCampoDatos = "application/x-dravolt-campo";

class LienzoDisenio : public LienzoHoja {
    Q_OBJECT
public:
    explicit LienzoDisenio(DisenadorDelLienzo* disenador, QWidget* padre = nullptr);
    ~LienzoDisenio() override;

    // Lays out the whole model; the objects at `seleccion` stay selected.
    void muestro(const ModeloDisenio& modelo, const QList<int>& seleccion);
    // Redraws object `i` from its definition object.
    void actualizo(int i, const ElementoFr3& elemento);
    QList<int> seleccion() const;
    void selecciono(const QList<int>& indices);
    // A scene point as the model measures it (units from the margins' corner).
    QPointF a_modelo(const QPointF& escena) const;

signals:
    void seleccion_cambiada();

protected:
    ItemObjetoHoja* creo_item(const ElementoFr3& elemento, const QPointF& origen_margen) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void dragEnterEvent(QDragEnterEvent* evento) override;
    void dragMoveEvent(QDragMoveEvent* evento) override;
    void dropEvent(QDropEvent* evento) override;
    void contextMenuEvent(QContextMenuEvent* evento) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    enum class Arrastre { Nada, Mover, Redimensionar };
    ItemObjetoHoja* item(int i) const;

    DisenadorDelLienzo* m_d;
    Arrastre m_arrastre = Arrastre::Nada;
    QPointF m_inicio;
    QList<QPointF> m_posiciones;
    int m_redimensionado = -1;
    QRectF m_caja;
};

}  // namespace dravolt
