#pragma once
// The Windows-1252 (the Windows ANSI code page) and ISO-8859-1 byte encodings, in which files
// of the Windows world (ini files edited by hand, exchange files, older messages) come.

#include <QByteArray>
#include <QString>

namespace dravolt {

// A character the encoding cannot hold is written "?".
QString texto_de_windows1252(const QByteArray& bytes);
QByteArray windows1252_de_texto(const QString& texto);
QString texto_de_latin1(const QByteArray& bytes);
QByteArray latin1_de_texto(const QString& texto);
// Bytes that start with a byte-order mark in the encoding it names (the mark dropped), any
// others as Windows-1252.
QString texto_de_ansi_o_bom(const QByteArray& bytes);

}  // namespace dravolt
