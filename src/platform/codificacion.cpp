/*
 * Converts between bytes and QString through two helpers that take the encoding's name. Each call
 * is complete in itself, with no state carried to the next. Decoding picks the encoding from a
 * leading mark only in texto_de_ansi_o_bom.
 */
#include "platform/codificacion.h"

#include <QStringConverter>
#include <QStringDecoder>
#include <QStringEncoder>

namespace dravolt {

namespace {

QString decodifico(const char* codigo, const QByteArray& bytes)
{
    QStringDecoder d(codigo, QStringConverter::Flag::Stateless);
    return d.decode(bytes);
}

// Characters the encoding cannot hold become "?" (the encoder itself would write a control
// character for some of them).
QByteArray codifico(const char* codigo, const QString& texto)
{
    {
        QStringEncoder e(codigo, QStringConverter::Flag::Stateless);
        const QByteArray r = e.encode(texto);
        if (!e.hasError())
            return r;
    }
    QByteArray r;
    r.reserve(texto.size());
    // Reached only when the whole text did not fit: in Latin-1, "a€" fails above and becomes "a?"
    // here.
    for (qsizetype i = 0; i < texto.size(); ++i) {
        qsizetype largo = 1;
        // A surrogate pair is encoded as one unit, so an emoji gives one "?" and not two.
        if (texto.at(i).isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
            largo = 2;
        // A new encoder for each character, since an error stays set and would turn the following
        // ones into "?" too.
        QStringEncoder e(codigo, QStringConverter::Flag::Stateless);
        const QByteArray b = e.encode(QStringView(texto).mid(i, largo));
        r += e.hasError() ? QByteArray("?") : b;
        i += largo - 1;
    }
    return r;
}

}  // namespace

QString texto_de_windows1252(const QByteArray& bytes)
{
    return decodifico("windows-1252", bytes);
}

QByteArray windows1252_de_texto(const QString& texto)
{
    return codifico("windows-1252", texto);
}

QString texto_de_latin1(const QByteArray& bytes)
{
    return decodifico("ISO-8859-1", bytes);
}

QByteArray latin1_de_texto(const QString& texto)
{
    return codifico("ISO-8859-1", texto);
}

QString texto_de_ansi_o_bom(const QByteArray& bytes)
{
    // Without a mark nothing is detected, so unmarked UTF-8 "ú" (C3 BA) reads as "Ãº".
    const auto codificacion = QStringConverter::encodingForData(bytes);
    if (codificacion) {
        QStringDecoder d(*codificacion);   // drops the mark
        return d.decode(bytes);
    }
    return texto_de_windows1252(bytes);
}

}  // namespace dravolt
