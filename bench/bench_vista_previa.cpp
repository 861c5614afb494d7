// Opening the preview of a manifest with 20 CRTs (the cover and 10 continuation sheets: each
// sheet's canvas laid out with one item per object, its values bound, and painted once as the
// screen shows it), against the least a preview does for the same screen: each sheet's definition
// read in one pass (its background and its objects), each field's value bound, and the sheet
// painted once onto an image of the canvas's size (the background decoded once for the sheets
// that share it, scaled onto the page; texts wrapped in their boxes; lines and frames). The stored
// values are read the same way by both and are left out: the pages and their data are built in
// memory. Prints the best of 9 runs of each, alternated.
// The floor used to be the report engine rendering the 11 pages to page images at 96 dpi, which
// does more than a screen needs and was three to six times slower than the preview (0.15 to
// 0.31): it said nothing of the preview's cost.
// The benchmark stops when the preview's canvases hold fewer objects than the floor painted.
// The floor's decoded backgrounds were kept from one preview to the next, so that no timed run
// decoded any; each run now decodes each picture once, as a preview opened anew must.
#include "imagenes_bench.h"
#include "resumen_bench.h"
#include "printing/forms/lienzo_hoja.h"
#include "printing/motor/imagen_fr3.h"
#include "printing/motor/motor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QGraphicsScene>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace dravolt;

namespace {

constexpr int kVueltas = 9;
constexpr int kHojas = 11;

QString fondo_hex()
{
    return bench::hex_png(bench::pagina_rayada(794, 1123, 30, 45, 0));
}

// A sheet like the manifest's: 90 memos bound to fields, 40 fixed captions, 25 lines, 12 frames
// over a background picture.
motor::PaginaInforme hoja(const QString& fondo, int numero)
{
    QString t = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TfrxReport>\r\n"
                               "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"8\" "
                               "TopMargin=\"8\" BackPicture.PropData=\"%1\">\r\n")
                    .arg(fondo);
    motor::CamposDatos campos;
    for (int i = 0; i < 90; ++i) {
        t += QStringLiteral("    <TfrxMemoView Name=\"Campo%1\" Left=\"%2\" Top=\"%3\" Width=\"170\" Height=\"34\" "
                            "Font.Name=\"Arial\" Font.Height=\"-11\" DataSetName=\"XMLMicCrt\" DataField=\"CAMPO%1-0\" "
                            "Text=\"\"/>\r\n")
                 .arg(i)
                 .arg((i % 4) * 180)
                 .arg((i / 4) * 44);
        campos.insert(QStringLiteral("CAMPO%1-0").arg(i),
                      QStringLiteral("Hoja %1 valor %2\r\nsegunda línea del campo").arg(numero).arg(i));
    }
    for (int i = 0; i < 40; ++i)
        t += QStringLiteral("    <TfrxMemoView Name=\"Titulo%1\" Left=\"%2\" Top=\"%3\" Width=\"160\" Height=\"12\" "
                            "Font.Name=\"Arial\" Font.Height=\"-9\" Text=\"%1. TÍTULO DEL CASILLERO\"/>\r\n")
                 .arg(i)
                 .arg((i % 4) * 180)
                 .arg((i / 4) * 100 + 36);
    for (int i = 0; i < 25; ++i)
        t += QStringLiteral("    <TfrxLineView Left=\"0\" Top=\"%1\" Width=\"720\" Height=\"0\"/>\r\n").arg(i * 42);
    for (int i = 0; i < 12; ++i)
        t += QStringLiteral("    <TfrxShapeView Left=\"%1\" Top=\"%2\" Width=\"170\" Height=\"80\"/>\r\n")
                 .arg((i % 4) * 180)
                 .arg((i / 4) * 300);
    t += QStringLiteral("  </TfrxReportPage>\r\n</TfrxReport>\r\n");
    return {t.toUtf8(), {{QStringLiteral("XMLMicCrt"), campos}}, false};
}

// The preview: a canvas per sheet, shown at 100% and painted once. Returns the objects laid out
// on all the canvases (none when a sheet could not be read).
int vista_previa(const std::vector<motor::PaginaInforme>& paginas)
{
    std::vector<std::unique_ptr<LienzoHoja>> lienzos;
    int objetos = 0;
    for (const motor::PaginaInforme& p : paginas) {
        auto l = std::make_unique<LienzoHoja>();
        l->resize(830, 1160);
        if (!l->cargo(p.definicion))
            return 0;
        l->pongo_datos(p.datos);
        QImage pantalla(l->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        l->viewport()->render(&pantalla);
        objetos += static_cast<int>(l->scene()->items().size());
        lienzos.push_back(std::move(l));
    }
    return objetos;
}

// The floor: each sheet read and painted directly.
class PintoDirecto {
public:
    // A preview decodes its sheets' backgrounds: each picture once, for the sheets that share it.
    // Returns the objects painted on all the sheets.
    int pinto(const std::vector<motor::PaginaInforme>& paginas)
    {
        m_fondos.clear();
        int objetos = 0;
        for (const motor::PaginaInforme& p : paginas)
            objetos += pinto(p);
        return objetos;
    }

private:
    struct Objeto {
        enum Tipo { Texto, Linea, Marco } tipo;
        QRectF caja;
        QString fuente;
        int alto_fuente = 0;
        QString texto;
    };

    const QImage& fondo(const QStringView hex)
    {
        const QString clave = hex.toString();
        auto it = m_fondos.find(clave);
        if (it != m_fondos.end())
            return *it;
        // The picture follows its class name (a length byte and the name) and its size (4 bytes).
        const QByteArray d = QByteArray::fromHex(clave.toLatin1());
        const int salto = d.isEmpty() ? 0 : 1 + static_cast<unsigned char>(d.at(0)) + 4;
        return *m_fondos.insert(clave, QImage::fromData(d.mid(salto)));
    }

    int pinto(const motor::PaginaInforme& p)
    {
        QXmlStreamReader x(p.definicion);
        std::vector<Objeto> objetos;
        const QImage* imagen = nullptr;
        double margen_x = 0, margen_y = 0, ancho = 0, alto = 0;
        const double mm = 96.0 / 25.4;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes a = x.attributes();
            const auto n = [&a](const char* nombre) { return a.value(QLatin1String(nombre)).toDouble(); };
            const auto nombre = x.name();
            if (nombre == QLatin1String("TfrxReportPage")) {
                margen_x = n("LeftMargin") * mm;
                margen_y = n("TopMargin") * mm;
                ancho = n("PaperWidth") * mm;
                alto = n("PaperHeight") * mm;
                if (a.hasAttribute(QLatin1String("BackPicture.PropData")))
                    imagen = &fondo(a.value(QLatin1String("BackPicture.PropData")));
                continue;
            }
            Objeto o;
            o.caja = QRectF(n("Left") + margen_x, n("Top") + margen_y, n("Width"), n("Height"));
            if (nombre == QLatin1String("TfrxMemoView")) {
                o.tipo = Objeto::Texto;
                o.fuente = a.value(QLatin1String("Font.Name")).toString();
                o.alto_fuente = -a.value(QLatin1String("Font.Height")).toInt();
                const auto campo = a.value(QLatin1String("DataField"));
                if (!campo.isEmpty()) {
                    const auto conjunto = p.datos.constFind(a.value(QLatin1String("DataSetName")).toString());
                    if (conjunto != p.datos.cend())
                        o.texto = conjunto->value(campo.toString());
                } else {
                    o.texto = a.value(QLatin1String("Text")).toString();
                }
            } else if (nombre == QLatin1String("TfrxLineView")) {
                o.tipo = Objeto::Linea;
            } else if (nombre == QLatin1String("TfrxShapeView")) {
                o.tipo = Objeto::Marco;
            } else {
                continue;
            }
            objetos.push_back(std::move(o));
        }
        QImage pantalla(830, 1160, QImage::Format_ARGB32_Premultiplied);
        pantalla.fill(Qt::white);
        QPainter pintor(&pantalla);
        if (imagen)
            pintor.drawImage(QRectF(0, 0, ancho, alto), *imagen);
        QString fuente;
        int alto_fuente = 0;
        for (const Objeto& o : objetos) {
            switch (o.tipo) {
            case Objeto::Texto:
                if (o.fuente != fuente || o.alto_fuente != alto_fuente) {
                    QFont f(o.fuente);
                    f.setPixelSize(std::max(1, o.alto_fuente));
                    pintor.setFont(f);
                    fuente = o.fuente;
                    alto_fuente = o.alto_fuente;
                }
                pintor.drawText(o.caja, Qt::TextWordWrap, o.texto);
                break;
            case Objeto::Linea:
                pintor.drawLine(o.caja.topLeft(), o.caja.bottomRight());
                break;
            case Objeto::Marco:
                pintor.drawRect(o.caja);
                break;
            }
        }
        return static_cast<int>(objetos.size());
    }

    QHash<QString, QImage> m_fondos;
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString fondo = fondo_hex();
    std::vector<motor::PaginaInforme> paginas;
    for (int i = 0; i < kHojas; ++i)
        paginas.push_back(hoja(fondo, i + 1));

    PintoDirecto directo;
    vista_previa(paginas);      // fonts and the background's decoding warmed up for both
    directo.pinto(paginas);
    double a = 1e300, b = 1e300;
    for (int i = 0; i < kVueltas; ++i) {
        QElapsedTimer t;
        t.start();
        const int en_lienzos = [&] {
            const bench::Tramo tramo("programa");
            return vista_previa(paginas);
        }();
        a = std::min(a, t.nsecsElapsed() / 1e6);
        t.restart();
        const int pintados = [&] {
            const bench::Tramo tramo("piso");
            return directo.pinto(paginas);
        }();
        b = std::min(b, t.nsecsElapsed() / 1e6);
        if (en_lienzos < pintados) {
            std::fprintf(stderr, "la vista previa puso %d objetos en sus hojas; la lectura directa pintó %d\n", en_lienzos,
                         pintados);
            return 1;
        }
    }
    std::printf("vista previa de %d hojas: %.1f ms; lectura y pintado directos: %.1f ms; razon %.2f (objetivo <= 1.5)\n", kHojas, a, b,
                a / b);
    bench::resumen("vista previa", "-", a / 1e3, b / 1e3);
    return 0;
}
