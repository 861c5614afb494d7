#pragma once
// PDF files the program keeps (documents it exported, the file a document was read from), shown
// with the desktop's program for them. Opening a file on the desktop is the business of a higher
// layer, which installs its opener at start-up; until then no file is shown. A file no program
// showed is still on disk, and the user is told once where it stays.

#include <QString>
#include <QStringList>

#include <functional>

namespace dravolt {

// Opens one file with the desktop's program for it: true when a program took it.
using AbridorPdf = std::function<bool(const QString& archivo)>;

// Installs the opener (an empty one leaves none); the previous one is returned.
AbridorPdf instalo_abridor_pdf(AbridorPdf abridor);

// Opens each file. When some were not shown, one notice says where they stay: for one file
// "No hay un programa para mostrar el PDF. El archivo quedó guardado en " and its path; for
// several "No hay un programa para mostrar los PDF. Los archivos quedaron guardados en:" and
// their paths, one a line. The number of files shown.
int muestro_pdfs(const QStringList& archivos);

}  // namespace dravolt
