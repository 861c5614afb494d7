#pragma once
// The desktop half of the page service: pages open in the desktop's program for HTML and print
// unseen on the default printer (the page laid out by QTextDocument onto QPrinter; CUPS through
// Qt's print support).

#include <QString>

class QPrinter;

namespace dravolt {

// Installs the desktop opener and the default-printer printing into the page service.
void instalo_servicio_paginas_escritorio();

// Prints a page file (UTF-8, with or without a byte-order mark) onto `impresora`: 0 when done,
// ERROR_PAGINA_NO_ESCRITA when it cannot be read, ERROR_IMPRESORA_RECHAZO when the printer
// refused it.
int imprimo_pagina(const QString& archivo, QPrinter& impresora);
// The same onto the default printer; ERROR_SIN_IMPRESORA when there is none,
// ERROR_IMPRESORA_RECHAZO when it is stopped.
int imprimo_pagina_predeterminada(const QString& archivo);
// The same into a PDF file.
int imprimo_pagina_en_pdf(const QString& archivo, const QString& pdf);

}  // namespace dravolt
