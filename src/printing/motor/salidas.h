#pragma once
// The report engine's outputs: a PDF file, a printer queue and images.

#include "printing/motor/motor.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>

#include <functional>
#include <memory>

class QBuffer;
class QPdfWriter;
class QPrinter;

namespace dravolt::motor {

// A PDF 1.4 file, one page size per sheet, fonts embedded. The file is written (replaced) only
// by termino(), whole, so a failed document leaves an existing file as it was.
class SalidaPdf : public Salida {
public:
    explicit SalidaPdf(const QString& archivo, const QString& titulo = QString());
    ~SalidaPdf() override;
    QPainter* comienzo_hoja(const Hoja& hoja) override;
    bool termino() override;

private:
    QString m_archivo;
    QString m_titulo;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QPdfWriter> m_pdf;
    QPainter m_painter;
};

// A print queue of the system (CUPS) chosen by name, without a dialog: whole paper (no margins),
// the sheet's paper size, the given number of copies. The job is sent by termino().
class SalidaImpresora : public Salida {
public:
    SalidaImpresora(const QString& cola, int copias = 1, const QString& titulo = QString());
    ~SalidaImpresora() override;
    bool es_papel() const override { return true; }
    QPainter* comienzo_hoja(const Hoja& hoja) override;
    bool termino() override;

    // The queues the system offers.
    static QStringList colas();

private:
    QString m_cola;
    int m_copias;
    QString m_titulo;
    std::unique_ptr<QPrinter> m_impresora;
    QPainter m_painter;
};

// Images of the sheets (preview, tests): white paper at the given resolution.
class SalidaImagen : public Salida {
public:
    explicit SalidaImagen(double puntos_por_pulgada = 96.0);
    ~SalidaImagen() override;
    QPainter* comienzo_hoja(const Hoja& hoja) override;
    bool termino() override;
    const QList<QImage>& imagenes() const { return m_imagenes; }
    const QList<Hoja>& hojas() const { return m_hojas; }

private:
    double m_dpi;
    QList<QImage> m_imagenes;
    QList<Hoja> m_hojas;
    QPainter m_painter;
};

}  // namespace dravolt::motor
