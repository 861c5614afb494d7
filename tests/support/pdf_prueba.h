#pragma once
// Looking into the PDF files the program writes, through poppler's command-line tools.

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <utility>

namespace dravolt::pruebas {

// Whether the program is on the PATH.
bool hay_programa(const QString& p);
// Runs the program and gives its standard output (empty after 30 s).
QString corro(const QString& programa, const QStringList& argumentos);
// The words of `pdftotext -bbox` with their boxes in points, every page one after the other.
QList<std::pair<QString, QRectF>> palabras_pdf(const QString& pdf);
// The same, one list per page, the words' text with poppler's entities (&amp; ...) read back.
QList<QList<std::pair<QString, QRectF>>> palabras_por_hoja(const QString& pdf);

}  // namespace dravolt::pruebas
