// Opening the preview of a manifest with 20 CRTs (the cover and 10 continuation sheets: each
// sheet's canvas laid out with one item per object, its values bound, and painted once as the
// screen shows it), against rendering the same 11 pages to images with the report engine
// (target: at most 1.5x). The stored values are read the same way by both and are left out:
// the pages and their data are built in memory. Prints the best of 9 runs of each, alternated.
#include "imagenes_bench.h"
#include "resumen_bench.h"
#include "printing/forms/lienzo_hoja.h"
#include "printing/motor/imagen_fr3.h"
#include "printing/motor/motor.h"
#include "printing/motor/salidas.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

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

// The preview: a canvas per sheet, shown at 100% and painted once.
void vista_previa(const std::vector<motor::PaginaInforme>& paginas)
{
    std::vector<std::unique_ptr<LienzoHoja>> lienzos;
    for (const motor::PaginaInforme& p : paginas) {
        auto l = std::make_unique<LienzoHoja>();
        l->resize(830, 1160);
        l->cargo(p.definicion);
        l->pongo_datos(p.datos);
        QImage pantalla(l->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        l->viewport()->render(&pantalla);
        lienzos.push_back(std::move(l));
    }
}

void motor_a_imagenes(const std::vector<motor::PaginaInforme>& paginas)
{
    motor::Documento d;
    for (const motor::PaginaInforme& p : paginas)
        d.paginas.append(p);
    motor::SalidaImagen s(96);
    motor::imprimo_documento(d, s);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString fondo = fondo_hex();
    std::vector<motor::PaginaInforme> paginas;
    for (int i = 0; i < kHojas; ++i)
        paginas.push_back(hoja(fondo, i + 1));

    vista_previa(paginas);      // fonts and the background's decoding warmed up for both
    motor_a_imagenes(paginas);
    double a = 1e300, b = 1e300;
    for (int i = 0; i < kVueltas; ++i) {
        QElapsedTimer t;
        t.start();
        vista_previa(paginas);
        a = std::min(a, t.nsecsElapsed() / 1e6);
        t.restart();
        motor_a_imagenes(paginas);
        b = std::min(b, t.nsecsElapsed() / 1e6);
    }
    std::printf("vista previa de %d hojas: %.1f ms; motor a imagenes: %.1f ms; razon %.2f (objetivo <= 1.5)\n", kHojas, a, b,
                a / b);
    bench::resumen("vista previa", "-", a / 1e3, b / 1e3);
    return 0;
}
