/*
 * Puts sheets out as a PDF, a print job or a list of images, all driven the same way:
 * comienzo_hoja for each sheet, which gives the painter to draw with or nullptr with m_error set,
 * then termino once. The PDF and the printer keep one painter active across their pages, and its
 * being active is what tells a later sheet from the first; the images begin it anew on each one.
 */
#include "printing/motor/salidas.h"

#include "platform/carpeta_abierta.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>
#include <utility>

namespace dravolt::motor {

namespace {

QPageLayout disposicion(const Hoja& hoja)
{
    return QPageLayout(hoja.papel, hoja.orientacion, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// The next sheet of a paged device: the painter begins on the first one, later ones are new
// pages of the sheet's own paper. nullptr, with `error` set to `que`, when the device refuses.
QPainter* siguiente_hoja(QPainter& painter, QPagedPaintDevice& dispositivo, const Hoja& hoja, QString& error,
                         const QString& que)
{
    // Set before the page is opened, since the layout counts for the page about to begin; sheets
    // of different paper or orientation can so follow each other.
    dispositivo.setPageLayout(disposicion(hoja));
    const bool ok = painter.isActive() ? dispositivo.newPage() : painter.begin(&dispositivo);
    if (!ok) {
        error = que;
        return nullptr;
    }
    return &painter;
}

}  // namespace

// ---- PDF ----

SalidaPdf::SalidaPdf(const QString& archivo, const QString& titulo) : m_archivo(archivo), m_titulo(titulo) {}

SalidaPdf::~SalidaPdf()
{
    if (m_painter.isActive())
        m_painter.end();
}

QPainter* SalidaPdf::comienzo_hoja(const Hoja& hoja)
{
    // The PDF grows in memory and reaches the disk only in termino, so a run dropped halfway
    // leaves no partial file.
    if (!m_pdf) {
        m_buffer = std::make_unique<QBuffer>();
        m_buffer->open(QIODevice::WriteOnly);
        m_pdf = std::make_unique<QPdfWriter>(m_buffer.get());
        m_pdf->setPdfVersion(QPagedPaintDevice::PdfVersion_1_4);
        m_pdf->setResolution(1200);
        m_pdf->setCreator(QStringLiteral("Dravolt"));
        m_pdf->setTitle(m_titulo);
    }
    return siguiente_hoja(m_painter, *m_pdf, hoja, m_error, QStringLiteral("No se pudo dibujar una hoja del PDF %1").arg(m_archivo));
}

bool SalidaPdf::termino()
{
    if (!m_painter.isActive()) {
        m_error = QStringLiteral("El PDF %1 no tiene páginas").arg(m_archivo);
        return false;
    }
    // Ending the painter completes the PDF in the buffer, so the data is read only after it.
    m_painter.end();
    // Written exactly where it was asked, through the folder opened without another account's
    // links: never through a link at the name, never over another account's file.
    m_error = escribo_archivo_pedido(m_archivo, m_buffer->data());
    return m_error.isEmpty();
}

// ---- Printer ----

SalidaImpresora::SalidaImpresora(const QString& cola, int copias, const QString& titulo)
    : m_cola(cola), m_copias(std::max(1, copias)), m_titulo(titulo)
{
}

SalidaImpresora::~SalidaImpresora()
{
    // An active painter implies that m_impresora exists. abort() goes first because end() alone
    // would close the job as a finished one.
    if (m_painter.isActive()) {
        // An unfinished document is not sent.
        m_impresora->abort();
        m_painter.end();
    }
}

QStringList SalidaImpresora::colas()
{
    return QPrinterInfo::availablePrinterNames();
}

QPainter* SalidaImpresora::comienzo_hoja(const Hoja& hoja)
{
    if (!m_impresora) {
        if (m_cola.isEmpty() || !colas().contains(m_cola)) {
            m_error = QStringLiteral("La impresora %1 no existe en el sistema").arg(m_cola);
            return nullptr;
        }
        m_impresora = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_impresora->setPrinterName(m_cola);
        m_impresora->setOutputFormat(QPrinter::NativeFormat);
        // The origin is the corner of the paper, not of the printable area, in line with the zero
        // margins of the layout.
        m_impresora->setFullPage(true);
        m_impresora->setCopyCount(m_copias);
        m_impresora->setDocName(m_titulo.isEmpty() ? QStringLiteral("Dravolt") : m_titulo);
    }
    return siguiente_hoja(m_painter, *m_impresora, hoja, m_error, QStringLiteral("No se pudo imprimir una hoja en %1").arg(m_cola));
}

bool SalidaImpresora::termino()
{
    if (!m_painter.isActive()) {
        m_error = QStringLiteral("No hay hojas para imprimir en %1").arg(m_cola);
        return false;
    }
    if (!m_painter.end()) {
        m_error = QStringLiteral("No se pudo enviar el trabajo a %1").arg(m_cola);
        return false;
    }
    return true;
}

// ---- Images ----

SalidaImagen::SalidaImagen(double puntos_por_pulgada) : m_dpi(puntos_por_pulgada > 0 ? puntos_por_pulgada : 96.0) {}

SalidaImagen::~SalidaImagen()
{
    if (m_painter.isActive())
        m_painter.end();
}

QPainter* SalidaImagen::comienzo_hoja(const Hoja& hoja)
{
    // The painter must let go of the previous image before the list grows, as appending may move
    // the images in memory.
    if (m_painter.isActive())
        m_painter.end();
    const QSizeF mm = hoja.milimetros();
    // A4 at 96 dpi: 210 / 25.4 * 96 = 793.7 gives 794 pixels, and 297 mm gives 1123; a tiny sheet
    // still gets one pixel.
    const QSize px(std::max(1, int(std::lround(mm.width() / 25.4 * m_dpi))),
                   std::max(1, int(std::lround(mm.height() / 25.4 * m_dpi))));
    QImage img(px, QImage::Format_RGB32);
    if (img.isNull()) {
        m_error = QStringLiteral("No hay memoria para una imagen de %1 x %2").arg(px.width()).arg(px.height());
        return nullptr;
    }
    // Type sized in points follows the image's own resolution, so it is set before the painter
    // begins: 96 dpi is 3780 dots per metre.
    const int por_metro = int(std::lround(m_dpi / 0.0254));
    img.setDotsPerMeterX(por_metro);
    img.setDotsPerMeterY(por_metro);
    // A new QImage holds uninitialised pixels.
    img.fill(Qt::white);
    // Moved in, not copied: the painter then draws on the one image instead of a copy of it.
    m_imagenes.append(std::move(img));
    m_hojas.append(hoja);
    if (!m_painter.begin(&m_imagenes.last())) {
        m_error = QStringLiteral("No se pudo dibujar la imagen");
        return nullptr;
    }
    return &m_painter;
}

bool SalidaImagen::termino()
{
    // The last image is complete only once its painter has ended. Having no sheets is no failure
    // here, unlike in the other two outputs.
    if (m_painter.isActive())
        m_painter.end();
    return true;
}

}  // namespace dravolt::motor
