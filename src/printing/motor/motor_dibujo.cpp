// Drawing a page: its background, and its objects in file order; frames, lines and pictures
// here, memo texts through the text engine (motor_texto.h).
#include "printing/motor/motor_interno.h"

#include "printing/motor/imagen_fr3.h"
#include "printing/motor/motor_texto.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace dravolt::motor::detalle {

namespace {

// Paints one page onto a device. dibujo lays the background first and then walks the objects,
// sending shapes, lines and pictures to the helpers above it and memos to expando and the text
// engine, so an object drawn later covers what lies under it. Lienzo turns page measures into
// device units on the way, and pluma gives shapes and lines their pen. Memo texts that came out
// cut are gathered in Informe as the drawing goes.
QPen pluma(const Objeto& o, const Lienzo& l)
{
    QPen p(o.color_marco);
    // Qt takes a pen of width 0 as a hairline that ignores the scale, so the width is kept above
    // zero.
    p.setWidthF(std::max(l.px(o.ancho_marco), 0.01));
    p.setCapStyle(Qt::SquareCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

}  // namespace

void dibujo_forma(QPainter& p, const Objeto& o, const Lienzo& l)
{
    // Written as a negated test so that a size that is not a number is turned away along with zero
    // and negative ones.
    if (!(o.caja.width() > 0) || !(o.caja.height() > 0))
        return;
    const QRectF r = l.caja(o.caja);
    p.setPen(pluma(o, l));
    p.setBrush(Qt::NoBrush);
    const QString& s = o.forma;
    if (s == QLatin1String("skRoundRectangle")) {
        const double radio = std::min(r.width(), r.height()) * kRadioRectanguloRedondeado;
        p.drawRoundedRect(r, radio, radio);
    } else if (s == QLatin1String("skEllipse")) {
        p.drawEllipse(r);
    } else if (s == QLatin1String("skTriangle")) {
        const QPointF t[] = {r.bottomLeft(), QPointF(r.center().x(), r.top()), r.bottomRight()};
        p.drawPolygon(t, 3);
    } else if (s == QLatin1String("skDiamond")) {
        const QPointF d[] = {QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                             QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())};
        p.drawPolygon(d, 4);
    } else if (s == QLatin1String("skDiagonal1")) {
        p.drawLine(r.bottomLeft(), r.topRight());
    } else if (s == QLatin1String("skDiagonal2")) {
        p.drawLine(r.topLeft(), r.bottomRight());
    } else {
        p.drawRect(r);
    }
}

void dibujo_linea(QPainter& p, const Objeto& o, const Lienzo& l)
{
    const QRectF& c = o.caja;
    QPointF desde = l.punto(c.x(), c.y());
    QPointF hasta;
    if (o.diagonal)
        hasta = l.punto(c.x() + c.width(), c.y() + c.height());
    else if (c.width() == 0)
        hasta = l.punto(c.x(), c.y() + c.height());
    else
        hasta = l.punto(c.x() + c.width(), c.y());
    if (desde == hasta)
        return;
    QPen pen = pluma(o, l);
    // The square cap of pluma would lengthen the line by half its width at each end; a flat one
    // stops at the box.
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(desde, hasta);
}

void dibujo_imagen(QPainter& p, const QImage& img, const QRectF& caja)
{
    if (img.isNull() || !(caja.width() > 0) || !(caja.height() > 0))
        return;
    QSizeF s = img.size();
    // A picture of 200 x 100 in a box of 50 x 50 becomes 50 x 25, and the lower half of the box
    // stays empty.
    s.scale(caja.size(), Qt::KeepAspectRatio);
    p.drawImage(QRectF(caja.topLeft(), s), img);
}

void dibujo(QPainter& p, const PaginaMotor& pagina, const QImage& fondo, const Datos& datos, const Lienzo& l,
            const Informe& informe)
{
    if (!fondo.isNull()) {
        // The origin is the margin corner, so the paper starts one margin to the left and above:
        // 10 mm at 4 units per mm is 40 units back.
        const QRectF papel(l.origen.x() - pagina.margen_izq * l.puntos_por_mm, l.origen.y() - pagina.margen_arr * l.puntos_por_mm,
                           pagina.ancho_mm * l.puntos_por_mm, pagina.alto_mm * l.puntos_por_mm);
        p.drawImage(papel, fondo);
    }
    for (const Objeto& o : pagina.objetos) {
        switch (o.clase) {
        case Clase::Memo: {
            const QString texto = expando(o, datos, informe.sin_campo);
            // Only a text the document brings is reported: a fixed caption of the template that
            // does not fit is the template's to mend, the same on every sheet.
            const bool del_documento = es_del_documento(o);
            // The call that draws must stay first in this condition: behind any of the other
            // tests, some memos would not be drawn at all. A text cut in two boxes is reported
            // once, with the box where it was first cut.
            if (!dibujo_memo_ajustado(p, o, l, texto, del_documento) && del_documento && informe.recortados
                && !informe.recortados->contains(texto)) {
                informe.recortados->append(texto);
                if (informe.casillas)
                    informe.casillas->append(casilla_de(o));
            }
            break;
        }
        case Clase::Forma: dibujo_forma(p, o, l); break;
        case Clase::Linea: dibujo_linea(p, o, l); break;
        case Clase::Imagen: dibujo_imagen(p, imagen_fr3(o.imagen), l.caja(o.caja)); break;
        case Clase::Otra: break;
        }
    }
}

}  // namespace dravolt::motor::detalle
