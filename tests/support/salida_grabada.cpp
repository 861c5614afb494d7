/*
 * Captures what a report draws on each sheet so that a test can inspect it afterwards.
 * comienzo_hoja adds a record to hojas, points the paint device at it and opens the painter on
 * that device; QPainter then hands its drawing calls to the engine, which appends texts and
 * strokes to that record in device pixels. Device and engine share one pointer to the current
 * record, so a new sheet needs no new engine. The list hojas must stay unchanged while a sheet is
 * being drawn.
 */
#include "support/salida_grabada.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QTextItem>

#include <cmath>

namespace dravolt::pruebas {

namespace {

// Claims AllFeatures so that QPainter passes primitives on in logical coordinates instead of
// emulating transforms itself; each draw method therefore maps through mapa() before recording.
class Grabador : public QPaintEngine {
public:
    explicit Grabador(SalidaGrabada::HojaGrabada** destino)
        : QPaintEngine(QPaintEngine::AllFeatures), m_destino(destino)
    {
    }
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        (*m_destino)->textos.append({item.text(), mapa().map(p), item.font(), state->pen().color()});
    }
    void drawLines(const QLineF* lineas, int n) override
    {
        for (int i = 0; i < n; ++i) {
            const QLineF l = mapa().map(lineas[i]);
            // The box is normalized but linea keeps the drawing direction: from (10,50) to (10,20)
            // the box starts at y 20 with height 30, while p1 stays at y 50.
            trazo(SalidaGrabada::Tipo::Linea, QRectF(l.p1(), l.p2()).normalized()).linea = l;
        }
    }
    void drawRects(const QRectF* rects, int n) override
    {
        for (int i = 0; i < n; ++i)
            trazo(SalidaGrabada::Tipo::Rectangulo, mapa().mapRect(rects[i]));
    }
    void drawEllipse(const QRectF& r) override { trazo(SalidaGrabada::Tipo::Elipse, mapa().mapRect(r)); }
    void drawPolygon(const QPointF* puntos, int n, PolygonDrawMode) override
    {
        QPolygonF pol;
        for (int i = 0; i < n; ++i)
            pol << mapa().map(puntos[i]);
        trazo(SalidaGrabada::Tipo::Poligono, pol.boundingRect()).puntos = pol;
    }
    void drawPath(const QPainterPath& camino) override
    {
        trazo(SalidaGrabada::Tipo::Camino, mapa().map(camino).boundingRect());
    }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF&) override
    {
        trazo(SalidaGrabada::Tipo::Imagen, mapa().mapRect(r)).imagen = pm.size();
    }
    void drawImage(const QRectF& r, const QImage& img, const QRectF&, Qt::ImageConversionFlags) override
    {
        trazo(SalidaGrabada::Tipo::Imagen, mapa().mapRect(r)).imagen = img.size();
    }

private:
    QTransform mapa() const { return state ? state->transform() : QTransform(); }
    SalidaGrabada::Trazo& trazo(SalidaGrabada::Tipo tipo, const QRectF& caja)
    {
        // The empty initializers are linea, puntos and imagen, filled by the caller through the
        // returned reference where they apply. That reference holds only until the next append.
        SalidaGrabada::Trazo t{tipo, caja, {}, {}, state->pen().widthF(), state->pen().color(), {}};
        (*m_destino)->trazos.append(t);
        return (*m_destino)->trazos.last();
    }
    SalidaGrabada::HojaGrabada** m_destino;
};

}  // namespace

class SalidaGrabada::Dispositivo : public QPaintDevice {
public:
    Dispositivo() : m_motor(&m_hoja) {}
    QPaintEngine* paintEngine() const override { return const_cast<Grabador*>(&m_motor); }
    void preparo(HojaGrabada* hoja)
    {
        m_hoja = hoja;
        // Kept unrounded: a width of 210 mm gives 793.7 pixels, which metric reports as 794 and
        // converts back to 210 mm.
        m_tamano = hoja->hoja.milimetros() / 25.4 * 96.0;
    }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return int(std::lround(m_tamano.width()));
        case PdmHeight: return int(std::lround(m_tamano.height()));
        case PdmWidthMM: return int(std::lround(m_tamano.width() * 25.4 / 96.0));
        case PdmHeightMM: return int(std::lround(m_tamano.height() * 25.4 / 96.0));
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    HojaGrabada* m_hoja = nullptr;
    QSizeF m_tamano;
    Grabador m_motor;
};

QString SalidaGrabada::HojaGrabada::todo_el_texto() const
{
    QStringList l;
    for (const Texto& t : textos)
        l << t.texto;
    return l.join(QLatin1Char('\n'));
}

const SalidaGrabada::Texto* SalidaGrabada::HojaGrabada::busco(const QString& parte) const
{
    // Matches case-sensitively within one run, so a phrase split over two runs is not found. The
    // returned pointer lasts only while textos is unchanged.
    for (const Texto& t : textos)
        if (t.texto.contains(parte))
            return &t;
    return nullptr;
}

SalidaGrabada::SalidaGrabada() : m_dispositivo(std::make_unique<Dispositivo>()) {}

SalidaGrabada::~SalidaGrabada()
{
    if (m_painter.isActive())
        m_painter.end();
}

QPainter* SalidaGrabada::comienzo_hoja(const motor::Hoja& hoja)
{
    // Checked before anything else changes: a scripted failure adds no sheet and leaves the
    // previous one open.
    if (!falla_en_hoja.isEmpty()) {
        m_error = falla_en_hoja;
        return nullptr;
    }
    if (m_painter.isActive())
        m_painter.end();
    hojas.append(HojaGrabada{hoja, {}, {}});
    // The append may have moved the records, so the engine needs the new address; the painter was
    // ended before it for the same reason.
    m_dispositivo->preparo(&hojas.last());
    if (!m_painter.begin(m_dispositivo.get())) {
        m_error = QStringLiteral("no se pudo comenzar la hoja");
        return nullptr;
    }
    return &m_painter;
}

bool SalidaGrabada::termino()
{
    if (m_painter.isActive())
        m_painter.end();
    // Counts calls that end in a scripted failure too.
    ++terminado;
    if (!falla_al_terminar.isEmpty()) {
        m_error = falla_al_terminar;
        return false;
    }
    return true;
}

}  // namespace dravolt::pruebas
