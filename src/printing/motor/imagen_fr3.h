#pragma once
// Pictures inside report definitions (BackPicture.PropData, Picture.PropData): hexadecimal text
// of the picture's stored form, a one-byte length and the picture class name ("TPngObject",
// "TJPEGImage", "TBitmap"), then the image file itself, often after its length as four bytes
// (least significant first).

#include <QByteArray>
#include <QImage>
#include <QString>

namespace dravolt::motor {

enum class ProblemaImagen {
    Ninguno,
    Vacia,          // no data: nothing to draw, nothing to report
    HexNoValido,    // odd length or a character that is not a hexadecimal digit
    Metarchivo,     // a Windows metafile (EMF/WMF): not drawn
    Desconocida,    // no image found, or one that does not load
};

// The image in the hexadecimal text: the first PNG, JPEG, BMP or GIF signature whose data load.
// A null image and the reason otherwise. Blanks and line breaks in the text are skipped.
QImage decodifico_imagen_fr3(const QString& hex, ProblemaImagen* problema = nullptr);

// The same, remembered by content (backgrounds repeat on every copy); each problem is logged
// once per picture content.
QImage imagen_fr3(const QString& hex);

// The hexadecimal text for an image file (PNG, JPEG or BMP bytes, as read from disk), wrapped
// as above so other installations' engines read it too. Empty for data of another kind.
QString codifico_imagen_fr3(const QByteArray& archivo_imagen);

}  // namespace dravolt::motor
