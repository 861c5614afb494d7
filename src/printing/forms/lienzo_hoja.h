#pragma once
// The sheet canvas: one page of a report definition on a QGraphicsScene, its paper and
// background, and one item per object of the definition (file order is the z-order), each drawn
// by the report engine's own code, so the screen shows what prints. Zoom in and out.
//
// Scene units are the definitions' 96-dpi pixels, origin at the paper's top-left corner; an
// object's item sits at the margins' corner plus its Left/Top.
//
// Modes:
//  - VistaPrevia: memos show their text filled in with the data given (pongo_datos);
//  - EdicionTexto: positions locked; memos show their Text as it is; a click on an editable memo
//    (one bound to a field) edits its text in place, Tab and Shift+Tab move to the next and
//    previous editable memo, Escape drops the edit in progress;
//  - Diseno: memos show their Text as it is; nothing is edited here (the designer adds its own
//    tools on top: item flags, selection, inspector).
//
// Every item keeps its definition object (ElementoFr3); changes go through the item
// (pongo_elemento, ItemMemoHoja::pongo_texto) so that drawing follows. definicion() gives the
// page back as it now stands. Objects of classes the engine does not draw get an item that draws
// nothing, so nothing is lost.

#include "printing/definicion_fr3.h"
#include "printing/motor/motor.h"

#include <QGraphicsItem>
#include <QGraphicsView>
#include <QImage>
#include <QPlainTextEdit>
#include <QPointer>

class QGraphicsProxyWidget;

namespace dravolt {

class LienzoHoja;

// The item of one definition object. Subclasses per kind: ItemMemoHoja, ItemFormaHoja,
// ItemLineaHoja, ItemImagenHoja; other classes use this one and draw nothing.
class ItemObjetoHoja : public QGraphicsItem {
public:
    enum { Type = QGraphicsItem::UserType + 0x3501 };

    ItemObjetoHoja(const ElementoFr3& elemento, const QPointF& origen_margen, QGraphicsItem* padre = nullptr);
    ~ItemObjetoHoja() override;

    int type() const override { return Type; }

    // The definition object behind the item.
    const ElementoFr3& elemento() const { return m_elemento; }
    // Replaces it (the designer's inspector, a move): the item is re-read, moved and redrawn.
    virtual void pongo_elemento(const ElementoFr3& elemento);
    // Its Name attribute.
    QString nombre() const { return m_elemento.valor(QStringLiteral("Name")); }
    motor::ClaseObjeto clase() const { return m_motor.clase(); }
    const motor::ObjetoMotor& objeto_impreso() const { return m_motor; }
    // The object's box in scene units (without the frame's overhang).
    QRectF caja_escena() const;
    // The margins' corner the object's Left/Top are measured from.
    QPointF origen_margen() const { return m_origen; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* opcion, QWidget* widget) override;

protected:
    // The text the engine is given for this item (memos).
    virtual QString texto_dibujado() const { return QString(); }

private:
    void ubico();

    ElementoFr3 m_elemento;
    motor::ObjetoMotor m_motor;
    QPointF m_origen;
};

// A memo. It shows either its Text attribute as it is, or (preview) the text filled in with data.
class ItemMemoHoja : public ItemObjetoHoja {
public:
    enum { Type = QGraphicsItem::UserType + 0x3502 };
    ItemMemoHoja(const ElementoFr3& elemento, const QPointF& origen_margen, QGraphicsItem* padre = nullptr);
    int type() const override { return Type; }

    // The Text attribute.
    QString texto() const { return elemento().valor(QStringLiteral("Text")); }
    // Sets the Text attribute and redraws.
    void pongo_texto(const QString& texto);
    // Preview: the filled-in text drawn instead of Text (an expression the data does not fill
    // draws nothing, as on paper); muestro_texto goes back to Text.
    void muestro_con_datos(const QString& texto);
    void muestro_texto();
    bool con_datos() const { return m_muestro_datos; }
    // Bound to a field (DataField, or a "[Set.Field]" expression in the Text the item was made
    // with): what the text-editing mode lets the user edit. The canvas or its owner may change it.
    bool editable() const { return m_editable; }
    void pongo_editable(bool si) { m_editable = si; }

protected:
    QString texto_dibujado() const override;

private:
    QString m_con_datos;
    bool m_muestro_datos = false;
    bool m_editable = false;
};

class ItemFormaHoja : public ItemObjetoHoja {
public:
    enum { Type = QGraphicsItem::UserType + 0x3503 };
    using ItemObjetoHoja::ItemObjetoHoja;
    int type() const override { return Type; }
};

class ItemLineaHoja : public ItemObjetoHoja {
public:
    enum { Type = QGraphicsItem::UserType + 0x3504 };
    using ItemObjetoHoja::ItemObjetoHoja;
    int type() const override { return Type; }
};

class ItemImagenHoja : public ItemObjetoHoja {
public:
    enum { Type = QGraphicsItem::UserType + 0x3505 };
    using ItemObjetoHoja::ItemObjetoHoja;
    int type() const override { return Type; }
};

// The paper: white, with the page's background picture stretched over it, as the engine does.
class ItemPaginaHoja : public QGraphicsItem {
public:
    enum { Type = QGraphicsItem::UserType + 0x3500 };
    explicit ItemPaginaHoja(const ElementoFr3& pagina, const motor::PaginaDibujable& dibujable);
    int type() const override { return Type; }
    const ElementoFr3& elemento() const { return m_elemento; }
    QSizeF papel() const { return m_papel; }
    QPointF origen_margen() const { return m_origen; }
    // Hides or shows the background picture (the paper stays white).
    void muestro_fondo(bool si);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* opcion, QWidget* widget) override;

private:
    ElementoFr3 m_elemento;
    QSizeF m_papel;
    QPointF m_origen;
    QImage m_fondo;
    bool m_con_fondo = true;
};

class LienzoHoja : public QGraphicsView {
    Q_OBJECT
public:
    enum class Modo { VistaPrevia, EdicionTexto, Diseno };

    explicit LienzoHoja(QWidget* padre = nullptr);
    ~LienzoHoja() override;

    // Lays out the page of a definition (the .fr3 text): false, with the reason, when it cannot
    // be read; the canvas is then empty.
    bool cargo(const QByteArray& definicion, QString* error = nullptr);
    // The same from a definition already read.
    bool cargo(const DefinicionFr3& definicion, QString* error = nullptr);
    // Removes the page and its items.
    void vacio();

    // The page as it now stands: the page element and every item's element, in z-order.
    DefinicionFr3 definicion() const;

    Modo modo() const { return m_modo; }
    void pongo_modo(Modo modo);
    // The data the preview fills memos with (kept for later mode changes).
    void pongo_datos(const motor::DatosInforme& datos);
    const motor::DatosInforme& datos() const { return m_datos; }

    ItemPaginaHoja* pagina() const { return m_pagina; }
    // Every object's item, in z-order (file order unless the designer restacks them).
    QList<ItemObjetoHoja*> items_objetos() const;
    QList<ItemMemoHoja*> memos() const;
    // The first item whose Name is `nombre`; nullptr when none.
    ItemObjetoHoja* item_por_nombre(const QString& nombre) const;
    ItemMemoHoja* memo_por_nombre(const QString& nombre) const;
    // The Text of every named memo, by name (the first memo of each name).
    QHash<QString, QString> textos_memos() const;

    // Text editing: the memo being edited, starting and ending the edit in place.
    ItemMemoHoja* memo_en_edicion() const { return m_editado; }
    bool edito_memo(ItemMemoHoja* memo);
    // Writes the text being edited into its memo (true when one was being edited).
    bool confirmo_edicion();
    void descarto_edicion();
    // The editor widget of the edit in progress (nullptr when none).
    QPlainTextEdit* editor_texto() const { return m_editor; }
    // Moves the edit to the next (or previous) editable memo in z-order, wrapping around.
    bool paso_al_memo(bool siguiente);

    // Zoom: the scale of scene units on screen (1 = 96-dpi pixels at 100%).
    double zoom() const { return m_zoom; }
    void pongo_zoom(double zoom);
    void acerco();
    void alejo();
    // The whole paper width in the viewport, the top of the page in view.
    void ajusto_ancho();
    // Fits the width (ajusto_ancho) the first time the canvas is shown with a page.
    void ajusto_ancho_al_mostrar(bool si) { m_ajuste_al_mostrar = si; }
    static constexpr double kZoomMinimo = 0.1;
    static constexpr double kZoomMaximo = 8.0;

    // The page drawn into an image at `zoom` (what the screen shows, without the view's frame).
    QImage imagen(double zoom = 1.0) const;

signals:
    void zoom_cambiado(double zoom);
    void texto_cambiado(ItemMemoHoja* memo);
    void modo_cambiado(Modo modo);

protected:
    // The item made for each definition object; the designer overrides it to add its own.
    virtual ItemObjetoHoja* creo_item(const ElementoFr3& elemento, const QPointF& origen_margen);

    void mousePressEvent(QMouseEvent* evento) override;
    void wheelEvent(QWheelEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool focusNextPrevChild(bool siguiente) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void refresco_memos();
    void cierro_editor();

    QGraphicsScene* m_escena;
    ItemPaginaHoja* m_pagina = nullptr;
    Modo m_modo = Modo::VistaPrevia;
    motor::DatosInforme m_datos;
    double m_zoom = 1.0;
    ItemMemoHoja* m_editado = nullptr;
    QGraphicsProxyWidget* m_proxy = nullptr;
    QPointer<QPlainTextEdit> m_editor;
    bool m_ajuste_al_mostrar = false;
};

}  // namespace dravolt
