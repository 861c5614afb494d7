/*
 * Shows one page definition as a graphics scene, with a paper item at the bottom and one item per
 * object above it, and lets bound memos be edited in place. cargo builds the items from a
 * definition and definicion reads them back in the same order. The mode and the stored data decide
 * which text each memo draws, and refresco_memos applies them after a load, a mode change, new
 * data or an edit. At most one editor is open, tracked by m_editado, m_editor and m_proxy, which
 * cierro_editor resets together.
 */
#include "printing/forms/lienzo_hoja.h"

#include "printing/motor/imagen_fr3.h"
#include "printing/motor/motor_convenciones.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace dravolt {

namespace {

// A memo bound to a field: DataField, or a "[Set.Field]" expression in its text.
bool memo_enlazado(const ElementoFr3& e)
{
    // Either condition is enough. The pattern needs a dot inside the brackets, so "[Set.Field]"
    // matches anywhere in the text while "[Page]" does not. A quote is barred before the dot but
    // allowed after it, so [Set."Field"] matches too.
    if (!e.valor(QStringLiteral("DataField")).trimmed().isEmpty())
        return true;
    static const QRegularExpression expresion(QStringLiteral(R"(\[[^\[\]."]+\.[^\[\]]+\])"));
    return expresion.match(e.valor(QStringLiteral("Text"))).hasMatch();
}

// Zooming in multiplies by this and zooming out divides by it, so one step undoes the other (1 to
// 1.25 and back) unless a limit cut it short.
constexpr double kPasoZoom = 1.25;

}  // namespace

// ---- Items ----

ItemObjetoHoja::ItemObjetoHoja(const ElementoFr3& elemento, const QPointF& origen_margen, QGraphicsItem* padre)
    : QGraphicsItem(padre), m_elemento(elemento), m_motor(elemento), m_origen(origen_margen)
{
    ubico();
}

ItemObjetoHoja::~ItemObjetoHoja() = default;

void ItemObjetoHoja::pongo_elemento(const ElementoFr3& elemento)
{
    // Must come before m_motor changes: boundingRect is computed from it, and the scene has to
    // note the old bounds first or its index goes stale.
    prepareGeometryChange();
    m_elemento = elemento;
    m_motor = motor::ObjetoMotor(elemento);
    ubico();
    update();
}

void ItemObjetoHoja::ubico()
{
    // m_origen is the margin corner in scene units and the box is measured from it, so the item's
    // local (0, 0) is the box's top-left corner.
    setPos(m_origen + m_motor.caja().topLeft());
}

// Computed from the definition rather than from pos(), so a temporary setPos during a drag does
// not change it.
QRectF ItemObjetoHoja::caja_escena() const
{
    return QRectF(m_origen + m_motor.caja().topLeft(), m_motor.caja().size());
}

QRectF ItemObjetoHoja::boundingRect() const
{
    // The frame and lines are centred on the box's edges; one extra pixel for antialiasing.
    const double m = m_motor.ancho_marco() / 2 + 1;
    // normalized() copes with a box of negative width or height. With a frame 2 wide the margin is
    // 2, so a 100 by 20 box gives bounds from (-2, -2) to (102, 22).
    return QRectF(QPointF(0, 0), m_motor.caja().size()).normalized().adjusted(-m, -m, m, m);
}

void ItemObjetoHoja::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    m_motor.dibujo(*painter, texto_dibujado());
}

ItemMemoHoja::ItemMemoHoja(const ElementoFr3& elemento, const QPointF& origen_margen, QGraphicsItem* padre)
    : ItemObjetoHoja(elemento, origen_margen, padre), m_editable(memo_enlazado(elemento))
{
}

void ItemMemoHoja::pongo_texto(const QString& texto)
{
    // Works on a copy and goes through pongo_elemento so that the definition, the drawing object
    // and the item's geometry change together.
    ElementoFr3 e = elemento();
    e.pongo(QStringLiteral("Text"), texto);
    pongo_elemento(e);
}

void ItemMemoHoja::muestro_con_datos(const QString& texto)
{
    // Kept apart from the element, so definicion and textos_memos still return the text of the
    // definition during a preview. The flag, not an empty string, marks the preview: a field
    // without a value is drawn blank instead of showing its expression.
    m_con_datos = texto;
    m_muestro_datos = true;
    update();
}

void ItemMemoHoja::muestro_texto()
{
    m_con_datos.clear();
    m_muestro_datos = false;
    update();
}

QString ItemMemoHoja::texto_dibujado() const
{
    return m_muestro_datos ? m_con_datos : texto();
}

ItemPaginaHoja::ItemPaginaHoja(const ElementoFr3& pagina, const motor::PaginaDibujable& dibujable)
    : m_elemento(pagina), m_papel(dibujable.papel), m_origen(dibujable.origen), m_fondo(motor::imagen_fr3(dibujable.fondo))
{
    // Objects get z-values from 0 upwards, so the paper stays beneath them.
    setZValue(-1);
}

void ItemPaginaHoja::muestro_fondo(bool si)
{
    m_con_fondo = si;
    update();
}

QRectF ItemPaginaHoja::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_papel);
}

void ItemPaginaHoja::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF papel(QPointF(0, 0), m_papel);
    painter->fillRect(papel, Qt::white);
    if (m_con_fondo && !m_fondo.isNull()) {
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        // The background is stretched to the full paper, whatever its own proportions.
        painter->drawImage(papel, m_fondo);
        painter->restore();
    }
}

// ---- The canvas ----

LienzoHoja::LienzoHoja(QWidget* padre) : QGraphicsView(padre), m_escena(new QGraphicsScene(this))
{
    setObjectName(QStringLiteral("lienzoHoja"));
    setScene(m_escena);
    setBackgroundBrush(QColor(0x80, 0x80, 0x80));
    setRenderHint(QPainter::Antialiasing, true);
    setRenderHint(QPainter::SmoothPixmapTransform, true);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setDragMode(QGraphicsView::NoDrag);
    setFocusPolicy(Qt::StrongFocus);
}

LienzoHoja::~LienzoHoja()
{
    // The editor belongs to the scene through its proxy; nothing is confirmed on the way out.
    m_editado = nullptr;
}

void LienzoHoja::vacio()
{
    // The editor has to close before clear(), which deletes every item in the scene, including the
    // memo and the proxy that m_editado and m_proxy point to. Text typed but not confirmed is
    // dropped.
    cierro_editor();
    m_escena->clear();
    m_pagina = nullptr;
    m_escena->setSceneRect(QRectF());
}

bool LienzoHoja::cargo(const QByteArray& definicion, QString* error)
{
    DefinicionFr3 d;
    if (!leo_definicion_fr3(definicion, d, error)) {
        // A definition that cannot be read leaves the canvas empty rather than showing the
        // previous sheet.
        vacio();
        return false;
    }
    return cargo(d, error);
}

bool LienzoHoja::cargo(const DefinicionFr3& definicion, QString* error)
{
    // The old sheet goes first, so a page that cannot be drawn also leaves an empty canvas and a
    // false result.
    vacio();
    motor::PaginaDibujable dibujable;
    if (!motor::pagina_dibujable(definicion.pagina, dibujable, error))
        return false;

    m_pagina = new ItemPaginaHoja(definicion.pagina, dibujable);
    m_escena->addItem(m_pagina);
    int z = 0;
    for (const ElementoFr3& e : definicion.objetos) {
        ItemObjetoHoja* item = creo_item(e, dibujable.origen);
        // The z-value records the position in the definition; items_objetos sorts by it to give
        // the objects back in that order.
        item->setZValue(z++);
        m_escena->addItem(item);
    }
    // A margin of grey around the paper.
    const QRectF papel(QPointF(0, 0), dibujable.papel);
    // These 20 units on each side are the 40 that ajusto_ancho adds to the paper's width.
    m_escena->setSceneRect(papel.adjusted(-20, -20, 20, 20));
    refresco_memos();
    return true;
}

ItemObjetoHoja* LienzoHoja::creo_item(const ElementoFr3& elemento, const QPointF& origen_margen)
{
    switch (motor::clase_objeto(elemento)) {
    case motor::ClaseObjeto::Memo: return new ItemMemoHoja(elemento, origen_margen);
    case motor::ClaseObjeto::Forma: return new ItemFormaHoja(elemento, origen_margen);
    case motor::ClaseObjeto::Linea: return new ItemLineaHoja(elemento, origen_margen);
    case motor::ClaseObjeto::Imagen: return new ItemImagenHoja(elemento, origen_margen);
    case motor::ClaseObjeto::Otra: break;
    }
    // Objects of other classes still get a plain item, so definicion returns them and nothing is
    // lost between loading and reading back.
    return new ItemObjetoHoja(elemento, origen_margen);
}

// Text still being typed is not included; call confirmo_edicion first to have it. Without a page
// the result has no objects and a default page.
DefinicionFr3 LienzoHoja::definicion() const
{
    DefinicionFr3 d;
    if (m_pagina)
        d.pagina = m_pagina->elemento();
    for (const ItemObjetoHoja* i : items_objetos())
        d.objetos.append(i->elemento());
    return d;
}

QList<ItemObjetoHoja*> LienzoHoja::items_objetos() const
{
    QList<ItemObjetoHoja*> r;
    // The cast leaves out the paper and the editor's proxy, and the parent test leaves out nested
    // items.
    for (QGraphicsItem* i : m_escena->items(Qt::AscendingOrder))
        if (auto* o = dynamic_cast<ItemObjetoHoja*>(i); o && !o->parentItem())
            r.append(o);
    // Equal z-values keep insertion order in AscendingOrder; explicit z is the file order.
    std::stable_sort(r.begin(), r.end(), [](const ItemObjetoHoja* a, const ItemObjetoHoja* b) { return a->zValue() < b->zValue(); });
    return r;
}

QList<ItemMemoHoja*> LienzoHoja::memos() const
{
    QList<ItemMemoHoja*> r;
    for (ItemObjetoHoja* i : items_objetos())
        if (auto* m = dynamic_cast<ItemMemoHoja*>(i))
            r.append(m);
    return r;
}

ItemObjetoHoja* LienzoHoja::item_por_nombre(const QString& nombre) const
{
    for (ItemObjetoHoja* i : items_objetos())
        if (i->nombre() == nombre)
            return i;
    return nullptr;
}

ItemMemoHoja* LienzoHoja::memo_por_nombre(const QString& nombre) const
{
    for (ItemMemoHoja* m : memos())
        if (m->nombre() == nombre)
            return m;
    return nullptr;
}

QHash<QString, QString> LienzoHoja::textos_memos() const
{
    QHash<QString, QString> r;
    for (const ItemMemoHoja* m : memos())
        if (!m->nombre().isEmpty() && !r.contains(m->nombre()))
            r.insert(m->nombre(), m->texto());
    return r;
}

void LienzoHoja::pongo_modo(Modo modo)
{
    if (modo != Modo::EdicionTexto)
        confirmo_edicion();
    m_modo = modo;
    refresco_memos();
    emit modo_cambiado(modo);
}

void LienzoHoja::pongo_datos(const motor::DatosInforme& datos)
{
    m_datos = datos;
    refresco_memos();
}

void LienzoHoja::refresco_memos()
{
    for (ItemMemoHoja* m : memos()) {
        if (m_modo == Modo::VistaPrevia)
            m->muestro_con_datos(m->objeto_impreso().texto_con_datos(m_datos));
        else
            m->muestro_texto();
    }
}

// ---- Editing in place ----

bool LienzoHoja::edito_memo(ItemMemoHoja* memo)
{
    if (m_modo != Modo::EdicionTexto || !memo || !memo->editable())
        return false;
    // Moving from one memo to another confirms the first. It runs before m_editado is replaced,
    // otherwise the text would be compared with and stored in the wrong memo.
    confirmo_edicion();
    m_editado = memo;
    auto* editor = new QPlainTextEdit;
    editor->setObjectName(QStringLiteral("editorMemo"));
    QString texto = memo->texto();
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    editor->setPlainText(texto);
    editor->setTabChangesFocus(false);
    editor->setFrameShape(QFrame::Box);
    QFont f = memo->objeto_impreso().fuente();
    // Scene units are 96-dpi pixels: the font is given in those.
    f.setPixelSize(std::max(1, int(std::lround(f.pointSizeF() * motor::kPixelesPorPulgada / 72.0))));
    editor->setFont(f);
    editor->document()->setDocumentMargin(1);
    editor->installEventFilter(this);
    // The proxy takes ownership of the editor, so deleting the proxy deletes both.
    m_proxy = m_escena->addWidget(editor);
    m_proxy->setZValue(1e6);
    const QRectF caja = memo->caja_escena();
    // A memo too small to type in grows while edited (the memo itself keeps its size).
    m_proxy->setGeometry(QRectF(caja.topLeft(), QSizeF(std::max(caja.width(), 60.0), std::max(caja.height(), 22.0))));
    m_editor = editor;
    ensureVisible(m_proxy);
    editor->setFocus(Qt::OtherFocusReason);
    m_proxy->setFocus(Qt::OtherFocusReason);
    return true;
}

bool LienzoHoja::confirmo_edicion()
{
    if (!m_editado || !m_editor)
        return false;
    // Memo and text are taken first because cierro_editor clears both pointers. The editor is
    // closed before texto_cambiado is emitted, so a slot that reloads the sheet or opens another
    // memo finds no editor in the way.
    ItemMemoHoja* memo = m_editado;
    QString texto = m_editor->toPlainText();
    // The memo keeps its own line breaks (stored values use CR LF).
    if (memo->texto().contains(QStringLiteral("\r\n")))
        texto.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    cierro_editor();
    if (texto != memo->texto()) {
        memo->pongo_texto(texto);
        refresco_memos();
        emit texto_cambiado(memo);
    }
    // True means that an editor was open and has been closed, even if its text had not changed.
    return true;
}

void LienzoHoja::descarto_edicion()
{
    cierro_editor();
}

void LienzoHoja::cierro_editor()
{
    // The members are cleared before the proxy leaves the scene, because removing it moves the
    // focus and may call back into the canvas.
    m_editado = nullptr;
    if (m_proxy) {
        QGraphicsProxyWidget* p = m_proxy;
        m_proxy = nullptr;
        if (m_editor)
            m_editor->removeEventFilter(this);
        m_escena->removeItem(p);
        // removeItem hands the proxy back to the caller. Deletion is deferred because this can run
        // inside the editor's own key event, through eventFilter.
        p->deleteLater();
    }
    m_editor = nullptr;
}

bool LienzoHoja::paso_al_memo(bool siguiente)
{
    QList<ItemMemoHoja*> editables;
    for (ItemMemoHoja* m : memos())
        if (m->editable())
            editables.append(m);
    if (editables.isEmpty())
        return false;
    const qsizetype actual = m_editado ? editables.indexOf(m_editado) : -1;
    qsizetype proximo;
    if (actual < 0)
        proximo = siguiente ? 0 : editables.size() - 1;
    else
        proximo = (actual + (siguiente ? 1 : editables.size() - 1)) % editables.size();
    return edito_memo(editables[proximo]);
}

bool LienzoHoja::eventFilter(QObject* objeto, QEvent* evento)
{
    if (m_editor && objeto == m_editor && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // Returning true keeps the Tab out of the text. Ctrl+Tab is left to the editor.
        if (k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ControlModifier)) {
            paso_al_memo(true);
            return true;
        }
        if (k->key() == Qt::Key_Backtab) {
            paso_al_memo(false);
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            // Escape closes without storing, so the memo keeps its text; the focus then returns to
            // the canvas, since the editor that held it is gone.
            descarto_edicion();
            setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QGraphicsView::eventFilter(objeto, evento);
}

void LienzoHoja::mousePressEvent(QMouseEvent* evento)
{
    if (m_modo == Modo::EdicionTexto && evento->button() == Qt::LeftButton) {
        // A click inside the editor edits there; elsewhere it confirms, and on a memo moves to it.
        if (m_proxy && m_proxy->sceneBoundingRect().contains(mapToScene(evento->position().toPoint()))) {
            QGraphicsView::mousePressEvent(evento);
            return;
        }
        ItemMemoHoja* memo = nullptr;
        // items() lists the topmost item first, so where memos overlap the uppermost editable one
        // is taken.
        for (QGraphicsItem* i : items(evento->position().toPoint()))
            if (auto* m = dynamic_cast<ItemMemoHoja*>(i); m && m->editable()) {
                memo = m;
                break;
            }
        if (memo) {
            edito_memo(memo);
            evento->accept();
            return;
        }
        confirmo_edicion();
    }
    QGraphicsView::mousePressEvent(evento);
}

void LienzoHoja::keyPressEvent(QKeyEvent* evento)
{
    if (evento->modifiers() & Qt::ControlModifier) {
        // Equal is accepted as well because on many keyboards plus is the shifted form of that
        // key.
        if (evento->key() == Qt::Key_Plus || evento->key() == Qt::Key_Equal) {
            acerco();
            return;
        }
        if (evento->key() == Qt::Key_Minus) {
            alejo();
            return;
        }
    }
    QGraphicsView::keyPressEvent(evento);
}

bool LienzoHoja::focusNextPrevChild(bool siguiente)
{
    // In text editing, Tab on the canvas starts editing the first (or last) editable memo.
    if (m_modo == Modo::EdicionTexto && !m_editado && paso_al_memo(siguiente))
        return true;
    return QGraphicsView::focusNextPrevChild(siguiente);
}

void LienzoHoja::wheelEvent(QWheelEvent* evento)
{
    if (evento->modifiers() & Qt::ControlModifier) {
        if (evento->angleDelta().y() > 0)
            acerco();
        else if (evento->angleDelta().y() < 0)
            alejo();
        // Accepted even without vertical movement, so Ctrl+wheel does not scroll the sheet.
        evento->accept();
        return;
    }
    QGraphicsView::wheelEvent(evento);
}

// ---- Zoom ----

void LienzoHoja::pongo_zoom(double zoom)
{
    // A NaN would pass through clamp unchanged and spoil the transform, so it is rejected before
    // the limits are applied.
    if (!std::isfinite(zoom))
        return;
    zoom = std::clamp(zoom, kZoomMinimo, kZoomMaximo);
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    // The transform is replaced, not multiplied, so m_zoom is the exact scale of the view.
    setTransform(QTransform::fromScale(zoom, zoom));
    emit zoom_cambiado(zoom);
}

void LienzoHoja::acerco()
{
    pongo_zoom(m_zoom * kPasoZoom);
}

void LienzoHoja::alejo()
{
    pongo_zoom(m_zoom / kPasoZoom);
}

void LienzoHoja::ajusto_ancho()
{
    if (!m_pagina)
        return;
    const double ancho = m_pagina->papel().width() + 40;
    const double disponible = viewport()->width() - 2;
    // A paper 760 wide counts as 800; in a viewport 1002 wide the zoom is 1000 / 800 = 1.25, still
    // subject to the zoom limits.
    if (ancho > 0 && disponible > 0)
        pongo_zoom(disponible / ancho);
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void LienzoHoja::showEvent(QShowEvent* evento)
{
    QGraphicsView::showEvent(evento);
    // The fit happens once, on the first show that finds a page loaded; without a page the flag
    // stays set for a later show.
    if (m_ajuste_al_mostrar && m_pagina) {
        m_ajuste_al_mostrar = false;
        // Once the window's layout has given the view its size.
        QTimer::singleShot(0, this, [this] { ajusto_ancho(); });
    }
}

QImage LienzoHoja::imagen(double zoom) const
{
    if (!m_pagina)
        return {};
    const QRectF papel(QPointF(0, 0), m_pagina->papel());
    // The size depends on the argument, not on the view's zoom: a paper of 800 by 1000 at zoom 2
    // gives 1600 by 2000 pixels.
    QImage r((papel.size() * zoom).toSize(), QImage::Format_ARGB32_Premultiplied);
    r.fill(Qt::white);
    QPainter p(&r);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Rendering the scene rather than the view leaves out marks drawn by a view's drawForeground,
    // and the source rectangle leaves out the grey border.
    m_escena->render(&p, QRectF(QPointF(0, 0), QSizeF(r.size())), papel);
    return r;
}

}  // namespace dravolt
