// The template designer against the report engine: a 300-object template (200 memos, 60 lines,
// 40 frames) over a full-page background, laid out in the designer (its canvas built from the
// definition) and painted, against the engine drawing the same page into an image of the same
// resolution. Prints the times (the best of 15 runs, alternating) and their ratio (target: at
// most 2x).
//
// Each run hands both sides a definition of its own (the page's name differs, nothing drawn
// does): the designer reads the text it is given at every load, and so does the engine with a
// text it has not read; handed the same text every run, the engine's pages already read would
// spare the floor the reading a designer cannot skip.
#include "imagenes_bench.h"
#include "resumen_bench.h"
#include "printing/forms/disenador_plantillas.h"
#include "printing/forms/lienzo_disenio.h"
#include "printing/modelo_disenio.h"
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

using namespace dravolt;

namespace {

constexpr int kVueltas = 15;

QByteArray definicion(int vuelta)
{
    ModeloDisenio m;
    m.pagina.pongo(QStringLiteral("Name"), QStringLiteral("Page%1").arg(vuelta + 1));
    m.pongo_margenes(10, 10, 10, 10);
    m.pongo_fondo(bench::hex_png(bench::pagina_rayada(1240, 1754, 40, 60, 200)));
    const double k = unidades_por_mm();
    for (int i = 0; i < 200; ++i)
        m.agrego_campo(QStringLiteral("XMLCabezalCRT"), QStringLiteral("CAMPO%1-0").arg(i), QPointF((i % 4) * 45 * k, (i / 4) * 5.5 * k));
    for (int i = 0; i < 60; ++i)
        m.agrego(QLatin1String(kClaseLinea), QPointF(0, i * 4.5 * k));
    for (int i = 0; i < 40; ++i)
        m.agrego(QLatin1String(kClaseForma), QPointF((i % 5) * 35 * k, (i / 5) * 30 * k));
    return m.definicion();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QList<QByteArray> definiciones;
    for (int i = 0; i < kVueltas; ++i)
        definiciones << definicion(i);
    QList<JuegoDatosDisenio> juegos{JuegoDatosDisenio{QStringLiteral("XMLCabezalCRT"), {}, {}}};
    for (int i = 0; i < 200; ++i) {
        juegos[0].campos << QStringLiteral("CAMPO%1-0").arg(i);
        juegos[0].valores.insert(QStringLiteral("CAMPO%1-0").arg(i), QStringLiteral("VALOR %1").arg(i));
    }
    TDisenadorPlantillas d;
    d.resize(1366, 768);
    d.pongo_juegos(juegos);
    motor::PaginaInforme pagina;
    pagina.datos = datos_de_juegos(juegos);

    double disenador = 1e300, motor_ms = 1e300;
    for (int i = 0; i < kVueltas; ++i) {
        QElapsedTimer t;
        t.start();
        const QImage a = [&] {
            const bench::Tramo tramo("programa");
            d.cargo_definicion(definiciones[i]);
            return d.lienzo->imagen(1.0);
        }();
        disenador = std::min(disenador, t.nsecsElapsed() / 1e6);
        t.restart();
        motor::SalidaImagen salida(96.0);
        pagina.definicion = definiciones[i];
        {
            const bench::Tramo tramo("piso");
            motor::imprimo_pagina(pagina, salida);
        }
        motor_ms = std::min(motor_ms, t.nsecsElapsed() / 1e6);
        if (a.isNull() || salida.imagenes().isEmpty())
            return 1;
    }
    std::printf("objetos: %d\n", d.modelo().cantidad());
    std::printf("disenador (armado y pintado): %.1f ms\n", disenador);
    std::printf("motor (imagen de la pagina):  %.1f ms\n", motor_ms);
    std::printf("razon: %.2f (meta <= 2)\n", disenador / motor_ms);
    bench::resumen("disenador: armado y pintado", "-", disenador / 1e3, motor_ms / 1e3);
    return 0;
}
