#include "office/forms/servicio_paginas_escritorio.h"

#include "spreadsheets/programas_planilla.h"
#include "office/pagebuffer.h"

#include <QDesktopServices>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QUrl>

namespace dravolt {

int imprimo_pagina(const QString& archivo, QPrinter& impresora)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return ERROR_PAGINA_NO_ESCRITA;
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(f.readAll()));   // the byte-order mark is dropped by fromUtf8
    if (!impresora.isValid())
        return ERROR_IMPRESORA_RECHAZO;
    // The job carries the page's title ("Voucher MIC/DTA ..."), as the print queue lists it.
    const QString titulo = doc.metaInformation(QTextDocument::DocumentTitle).trimmed();
    if (!titulo.isEmpty())
        impresora.setDocName(titulo);
    doc.print(&impresora);
    return impresora.printerState() == QPrinter::Error || impresora.printerState() == QPrinter::Aborted
               ? ERROR_IMPRESORA_RECHAZO
               : 0;
}

int imprimo_pagina_predeterminada(const QString& archivo)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return ERROR_SIN_IMPRESORA;
    // A stopped queue would keep the page without printing it and nobody would know.
    if (info.state() == QPrinter::Error || info.state() == QPrinter::Aborted)
        return ERROR_IMPRESORA_RECHAZO;
    QPrinter impresora(info, QPrinter::HighResolution);
    return imprimo_pagina(archivo, impresora);
}

int imprimo_pagina_en_pdf(const QString& archivo, const QString& pdf)
{
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(pdf);
    return imprimo_pagina(archivo, impresora);
}

void instalo_servicio_paginas_escritorio()
{
    instalo_servicio_paginas({[](const QString& archivo) {
                                  // A desktop with no program for pages would accept the request
                                  // and show nothing.
                                  if (sin_programa_para(QStringLiteral("text/html")))
                                      return false;
                                  return QDesktopServices::openUrl(QUrl::fromLocalFile(archivo));
                              },
                              imprimo_pagina_predeterminada});
}

}  // namespace dravolt
