/*
 * Converts between the hexadecimal picture text of report definitions and images. Decoding turns
 * the text into bytes, searches them for known file signatures and lets Qt load from each place
 * found until one works, so the class name in front is not relied on. Encoding goes the other way,
 * wrapping a file's bytes with the class name and length. imagen_fr3 adds a cache and a list of
 * failed pictures, both shared by all threads under one mutex.
 */
#include "printing/motor/imagen_fr3.h"

#include <QBuffer>
#include <QCache>
#include <QCryptographicHash>
#include <QImageReader>
#include <QLoggingCategory>
#include <QMutex>
#include <QSet>

#include <algorithm>

namespace dravolt::motor {

Q_LOGGING_CATEGORY(lcImagenFr3, "dravolt.motor.imagen")

namespace {

// Links the opening bytes of a file kind with the class name written when encoding and the format
// name given to Qt when loading.
struct Firma {
    QByteArray bytes;
    const char* clase;
    const char* formato;
};

// The entry with a null clase ends the table and stops the loops over it, so new kinds go before
// it.
const Firma* firmas()
{
    static const Firma f[] = {
        {QByteArray("\x89PNG\r\n\x1a\n", 8), "TPngObject", "png"},
        {QByteArray("\xFF\xD8\xFF", 3), "TJPEGImage", "jpeg"},
        {QByteArray("BM", 2), "TBitmap", "bmp"},
        {QByteArray("GIF8", 4), "TGIFImage", "gif"},
        {QByteArray(), nullptr, nullptr},
    };
    return f;
}

// `bytes` is only assigned on success. Digits are counted after blanks are dropped: "0A 1" leaves
// three and is refused.
bool limpio_hex(const QString& hex, QByteArray& bytes)
{
    QByteArray digitos;
    digitos.reserve(hex.size());
    for (const QChar c : hex) {
        const char16_t u = c.unicode();
        if (u == ' ' || u == '\r' || u == '\n' || u == '\t')
            continue;
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
        digitos.append(static_cast<char>(u));
    }
    if (digitos.size() % 2 != 0)
        return false;
    bytes = QByteArray::fromHex(digitos);
    return true;
}

// The image starting at `pos`: bounded by the four-byte length right before it when that length
// fits, else up to the end of the data.
QImage cargo_en(const QByteArray& datos, qsizetype pos, const char* formato)
{
    // Length bytes 10 27 00 00 (hex) give 10000. Zero, or more than the bytes left from `pos`,
    // cannot be this image's length, so the rest of the data is used.
    qsizetype largo = datos.size() - pos;
    if (pos >= 4) {
        const auto* p = reinterpret_cast<const unsigned char*>(datos.constData() + pos - 4);
        const quint32 n = p[0] | (p[1] << 8) | (p[2] << 16) | (quint32(p[3]) << 24);
        if (n > 0 && n <= static_cast<quint32>(largo))
            largo = n;
    }
    QImage img;
    img.loadFromData(reinterpret_cast<const uchar*>(datos.constData() + pos), static_cast<int>(largo), formato);
    return img;
}

// Consulted only after no candidate has loaded, to choose the reason reported.
bool es_metarchivo(const QByteArray& datos)
{
    return datos.contains("TMetafile") || datos.contains(QByteArray("\xD7\xCD\xC6\x9A", 4)) ||
           datos.contains(QByteArray(" EMF", 4));
}

}  // namespace

QImage decodifico_imagen_fr3(const QString& hex, ProblemaImagen* problema)
{
    auto fin = [&](ProblemaImagen p) {
        if (problema)
            *problema = p;
        return QImage();
    };
    if (hex.trimmed().isEmpty())
        return fin(ProblemaImagen::Vacia);
    QByteArray datos;
    if (!limpio_hex(hex, datos))
        return fin(ProblemaImagen::HexNoValido);
    // The earliest signature first: the image follows the class name and its length.
    QList<std::pair<qsizetype, const Firma*>> candidatos;
    // Short signatures such as "BM" can turn up by chance inside other data, so all matches are
    // collected, up to 64 in total, and a false one simply fails to load and gives way to the
    // next.
    for (const Firma* f = firmas(); f->clase; ++f)
        for (qsizetype pos = datos.indexOf(f->bytes); pos >= 0 && candidatos.size() < 64;
             pos = datos.indexOf(f->bytes, pos + 1))
            candidatos.append({pos, f});
    std::sort(candidatos.begin(), candidatos.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [pos, f] : candidatos) {
        QImage img = cargo_en(datos, pos, f->formato);
        if (!img.isNull()) {
            if (problema)
                *problema = ProblemaImagen::Ninguno;
            return img;
        }
    }
    return fin(es_metarchivo(datos) ? ProblemaImagen::Metarchivo : ProblemaImagen::Desconocida);
}

QImage imagen_fr3(const QString& hex)
{
    if (hex.trimmed().isEmpty())
        return QImage();
    static QMutex mutex;
    static QCache<QByteArray, QImage> cache(64 * 1024 * 1024);   // cost in bytes of image
    static QSet<QByteArray> avisadas;
    // The key covers the text as written, so the same picture with other line breaks or letter
    // case is a separate entry.
    const QByteArray clave = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(hex.utf16()), hex.size() * qsizetype(sizeof(char16_t))),
        QCryptographicHash::Sha1);
    {
        // The image is copied out while the lock is held, since another thread's insert could
        // evict the cached one. Decoding below runs unlocked so a slow picture does not hold up
        // the others.
        QMutexLocker l(&mutex);
        if (QImage* i = cache.object(clave))
            return *i;
        if (avisadas.contains(clave))
            return QImage();
    }
    ProblemaImagen p = ProblemaImagen::Ninguno;
    QImage img = decodifico_imagen_fr3(hex, &p);
    QMutexLocker l(&mutex);
    if (img.isNull()) {
        // Remembering the failure also spares decoding the same text again on later calls.
        avisadas.insert(clave);
        switch (p) {
        case ProblemaImagen::HexNoValido:
            qCWarning(lcImagenFr3) << "Imagen de la definición: el texto no es hexadecimal; no se dibuja";
            break;
        case ProblemaImagen::Metarchivo:
            qCWarning(lcImagenFr3) << "Imagen de la definición: un metarchivo de Windows no se puede dibujar";
            break;
        default:
            qCWarning(lcImagenFr3) << "Imagen de la definición: no se encontró una imagen PNG, JPEG, BMP o GIF";
        }
        return img;
    }
    const qsizetype costo = std::max<qsizetype>(1, img.sizeInBytes());
    // QCache owns the new copy and discards at once anything costing more than its limit; capping
    // the cost lets a picture above 64 MiB stay, at the price of pushing out the rest.
    cache.insert(clave, new QImage(img), std::min<qsizetype>(costo, cache.maxCost()));
    return img;
}

// GIF is read when decoding but refused here. A PNG gets the byte 0A (10, the length of
// "TPngObject"), the name, the file size in four bytes, least significant first, and then the
// file, which is the layout cargo_en expects.
QString codifico_imagen_fr3(const QByteArray& archivo_imagen)
{
    const Firma* elegida = nullptr;
    for (const Firma* f = firmas(); f->clase; ++f)
        if (archivo_imagen.startsWith(f->bytes) && qstrcmp(f->formato, "gif") != 0)
            elegida = f;
    if (!elegida)
        return QString();
    QByteArray d;
    const QByteArray clase(elegida->clase);
    d.append(static_cast<char>(clase.size()));
    d.append(clase);
    const quint32 n = static_cast<quint32>(archivo_imagen.size());
    for (int i = 0; i < 4; ++i)
        d.append(static_cast<char>((n >> (8 * i)) & 0xFF));
    d.append(archivo_imagen);
    return QString::fromLatin1(d.toHex().toUpper());
}

}  // namespace dravolt::motor
