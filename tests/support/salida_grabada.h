#pragma once
// A report-engine output for tests: records every sheet asked for and what was drawn on it, in
// 96-dpi pixels from the paper's top-left corner (1 unit = 25.4/96 mm), instead of producing a
// file or a print job. Texts are recorded as the engine's text runs (usually one per laid-out
// line), at their baseline's start.

#include "printing/motor/motor.h"

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QList>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <memory>

namespace dravolt::pruebas {

class SalidaGrabada : public motor::Salida {
public:
    struct Texto {
        QString texto;
        QPointF base;           // start of the baseline
        QFont fuente;
        QColor color;
    };
    enum class Tipo { Linea, Rectangulo, Elipse, Poligono, Camino, Imagen };
    struct Trazo {
        Tipo tipo;
        QRectF caja;            // bounding box
        QLineF linea;           // Linea only
        QPolygonF puntos;       // Poligono only
        double ancho_pluma = 0;
        QColor color;
        QSize imagen;           // Imagen: the source image's size
    };
    struct HojaGrabada {
        motor::Hoja hoja;
        QList<Texto> textos;
        QList<Trazo> trazos;
        // The texts of the sheet in drawing order, joined with line feeds.
        QString todo_el_texto() const;
        // The first text run that contains `parte`; nullptr when none.
        const Texto* busco(const QString& parte) const;
    };

    SalidaGrabada();
    ~SalidaGrabada() override;

    bool es_papel() const override { return papel; }
    QPainter* comienzo_hoja(const motor::Hoja& hoja) override;
    bool termino() override;

    bool papel = false;                 // behave as a printer (background rules)
    QString falla_en_hoja;              // when not empty: comienzo_hoja fails with this error
    QString falla_al_terminar;          // when not empty: termino fails with this error
    QList<HojaGrabada> hojas;
    int terminado = 0;                  // termino() calls

private:
    class Dispositivo;
    std::unique_ptr<Dispositivo> m_dispositivo;
    QPainter m_painter;
};

}  // namespace dravolt::pruebas
