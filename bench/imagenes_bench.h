#pragma once
// Page images the printing benchmarks draw over: a white page ruled with lines, as a scanned
// form's background, and its PNG file as definitions carry it.

#include "printing/motor/imagen_fr3.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace dravolt::bench {

// A white page of ancho x alto pixels, ruled every paso_y pixels across and, when paso_x is
// above 0, every paso_x pixels down, inside a border of `borde` pixels.
inline QImage pagina_rayada(int ancho, int alto, int borde, int paso_y, int paso_x)
{
    QImage img(ancho, alto, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (int y = borde; y < img.height(); y += paso_y)
        p.drawLine(borde, y, img.width() - borde, y);
    for (int x = borde; paso_x > 0 && x < img.width(); x += paso_x)
        p.drawLine(x, borde, x, img.height() - borde);
    return img;
}

// The image as a PNG file, written as a definition's picture (hexadecimal text).
inline QString hex_png(const QImage& img)
{
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return motor::codifico_imagen_fr3(png);
}

}  // namespace dravolt::bench
