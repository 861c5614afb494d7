// Scroll bars painted from a kept picture paint the same pixels as Qt's own scroll bars, in every
// state a bar at rest can be in and after it changes; the style draws a bar at rest once while it
// stays the same; a bar being pressed, or one the style leaves translucent, is painted by Qt. A
// list view's two bars are painted that way.

#include "widgets/barras_guardadas.h"
#include "widgets/listviewex.h"

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>

#include <functional>
#include <string>

#include <gtest/gtest.h>

using namespace dravolt;

namespace {

QImage pintado(QWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The first pixel where two pictures of the same size differ, for the failure message.
std::string primera_diferencia(const QImage& esperada, const QImage& obtenida)
{
    if (esperada.size() != obtenida.size())
        return "tamanos distintos";
    for (int y = 0; y < esperada.height(); ++y)
        for (int x = 0; x < esperada.width(); ++x)
            if (esperada.pixel(x, y) != obtenida.pixel(x, y))
                return QStringLiteral("(%1,%2): %3 en lugar de %4")
                    .arg(x)
                    .arg(y)
                    .arg(obtenida.pixel(x, y), 8, 16)
                    .arg(esperada.pixel(x, y), 8, 16)
                    .toStdString();
    return {};
}

// Counts the style's scroll bar paints: onto a kept picture, and onto the bar itself.
class EstiloQueCuenta : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* opcion, QPainter* p,
                            const QWidget* w) const override
    {
        if (control == CC_ScrollBar)
            ++(dynamic_cast<QImage*>(p->device()) ? en_imagen : en_barra);
        QProxyStyle::drawComplexControl(control, opcion, p, w);
    }
    mutable int en_imagen = 0;
    mutable int en_barra = 0;
};

// A style that leaves the scroll bar's corners translucent.
class EstiloTranslucido final : public EstiloQueCuenta {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* opcion, QPainter* p,
                            const QWidget* w) const override
    {
        EstiloQueCuenta::drawComplexControl(control, opcion, p, w);
        if (control == CC_ScrollBar) {
            p->save();
            p->setCompositionMode(QPainter::CompositionMode_Clear);
            p->fillRect(QRect(opcion->rect.topLeft(), QSize(3, 3)), Qt::transparent);
            p->restore();
        }
    }
};

// A bar shown on its own, away from the pointer.
void muestro(QScrollBar& b, int x)
{
    b.move(x, 200);
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    ASSERT_FALSE(b.underMouse());
}

}  // namespace

TEST(BarrasGuardadas, PintanLoMismoQueLasBarrasDeQtAunqueCambien)
{
    struct Caso {
        const char* que;
        std::function<void(QScrollBar&)> cambio;
    };
    const Caso casos[] = {
        {"recien mostrada", [](QScrollBar& b) { b.window()->show(); }},
        {"al final", [](QScrollBar& b) { b.setValue(b.maximum()); }},
        {"con un cursor corto en el medio",
         [](QScrollBar& b) {
             b.setRange(0, 5000);
             b.setPageStep(20);
             b.setValue(2600);
         }},
        {"mas corta", [](QScrollBar& b) { b.resize(b.orientation() == Qt::Horizontal ? QSize(120, 14) : QSize(14, 50)); }},
        {"gruesa", [](QScrollBar& b) { b.resize(b.orientation() == Qt::Horizontal ? QSize(500, 40) : QSize(40, 500)); }},
        {"de derecha a izquierda", [](QScrollBar& b) { b.setLayoutDirection(Qt::RightToLeft); }},
        {"invertida", [](QScrollBar& b) { b.setInvertedAppearance(true); }},
        {"deshabilitada", [](QScrollBar& b) { b.setEnabled(false); }},
        {"otra paleta",
         [](QScrollBar& b) {
             QPalette p = b.palette();
             p.setColor(QPalette::Button, QColor(200, 120, 40));
             p.setColor(QPalette::Window, QColor(30, 90, 160));
             p.setColor(QPalette::WindowText, QColor(250, 250, 200));
             b.setPalette(p);
         }},
    };
    for (const Qt::Orientation orientacion : {Qt::Horizontal, Qt::Vertical}) {
        // Both in one window, away from the pointer; each with its own style, to count the
        // kept one's paints alone.
        QWidget ventana;
        ventana.setGeometry(100, 100, 1000, 1000);
        EstiloQueCuenta estilo;
        EstiloQueCuenta estilo_propio;
        auto* propia = new QScrollBar(orientacion, &ventana);
        auto* guardada = new QScrollBar(orientacion, &ventana);
        barra_guardada(guardada);
        propia->move(10, 400);
        guardada->move(400, 10);
        for (QScrollBar* b : {propia, guardada}) {
            // The bars of a list of 500 rows, 840 pixels wide and 260 high.
            b->setStyle(b == guardada ? &estilo : &estilo_propio);
            b->setRange(0, orientacion == Qt::Horizontal ? 40 : 492);
            b->setPageStep(orientacion == Qt::Horizontal ? 840 : 8);
            b->resize(orientacion == Qt::Horizontal ? QSize(840, 14) : QSize(14, 260));
        }
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.que);
            SCOPED_TRACE(orientacion == Qt::Horizontal ? "horizontal" : "vertical");
            estilo.en_imagen = estilo.en_barra = 0;
            c.cambio(*guardada);
            c.cambio(*propia);
            if (c.que == std::string("recien mostrada")) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
            }
            QCoreApplication::processEvents();
            ASSERT_FALSE(guardada->underMouse());
            const QImage primero = pintado(*guardada);
            // Drawn once into its picture for what changed, never on the bar.
            EXPECT_EQ(estilo.en_imagen, 1);
            EXPECT_EQ(estilo.en_barra, 0);
            const QImage esperado = pintado(*propia);
            EXPECT_TRUE(primero == esperado) << primera_diferencia(esperado, primero);
            // Painted again from the kept picture, without the style: the same pixels still.
            estilo.en_imagen = estilo.en_barra = 0;
            const QImage segundo = pintado(*guardada);
            EXPECT_EQ(estilo.en_imagen + estilo.en_barra, 0);
            EXPECT_TRUE(segundo == esperado) << primera_diferencia(esperado, segundo);
        }
    }
}

TEST(BarrasGuardadas, UnaBarraApretadaOTranslucidaLaPintaQt)
{
    EstiloQueCuenta estilo;
    QScrollBar barra(Qt::Horizontal);
    barra.setStyle(&estilo);
    barra_guardada(&barra);
    barra.setRange(0, 40);
    barra.setPageStep(840);
    barra.resize(840, 14);
    muestro(barra, 300);
    (void)pintado(barra);

    // Its slider held down: Qt paints it, at every paint, on the bar.
    barra.setSliderDown(true);
    for (int vez = 1; vez <= 2; ++vez) {
        estilo.en_imagen = estilo.en_barra = 0;
        (void)pintado(barra);
        EXPECT_EQ(estilo.en_barra, 1) << vez;
        EXPECT_EQ(estilo.en_imagen, 0) << vez;
    }
    // Released: from its picture again, the one drawn before it was pressed (nothing else changed).
    barra.setSliderDown(false);
    estilo.en_imagen = estilo.en_barra = 0;
    (void)pintado(barra);
    (void)pintado(barra);
    EXPECT_EQ(estilo.en_barra, 0);
    EXPECT_EQ(estilo.en_imagen, 0);

    // A style that leaves pixels of the bar translucent: Qt paints it, with what shows through.
    EstiloTranslucido translucido;
    QScrollBar otra(Qt::Horizontal);
    QScrollBar propia(Qt::Horizontal);
    barra_guardada(&otra);
    for (QScrollBar* b : {&otra, &propia}) {
        b->setStyle(&translucido);
        b->setRange(0, 40);
        b->setPageStep(840);
        b->resize(840, 14);
        muestro(*b, b == &otra ? 300 : 1200);
    }
    const QImage esperado = pintado(propia);
    translucido.en_imagen = translucido.en_barra = 0;
    EXPECT_TRUE(pintado(otra) == esperado);
    EXPECT_TRUE(pintado(otra) == esperado);
    EXPECT_EQ(translucido.en_barra, 2);
}

TEST(BarrasGuardadas, LasBarrasDeUnaListaSePintanDeSusImagenes)
{
    TListViewEx lista;
    lista.columnas({{QStringLiteral("Linea"), 60, 1}, {QStringLiteral("Descripcion"), 600, 0}, {QStringLiteral("Bultos"), 300, 1}});
    for (int i = 1; i <= 500; ++i)
        lista.agrego_fila({QString::number(i), QStringLiteral("Descripcion %1").arg(i), QString::number(i * 3)}, i, false);
    lista.resize(600, 300);
    lista.move(300, 200);
    EstiloQueCuenta estilo;
    for (QScrollBar* b : {lista.horizontalScrollBar(), lista.verticalScrollBar()})
        b->setStyle(&estilo);
    lista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lista));
    QCoreApplication::processEvents();
    ASSERT_TRUE(lista.horizontalScrollBar()->isVisible());
    ASSERT_TRUE(lista.verticalScrollBar()->isVisible());

    const QImage primero = pintado(lista);
    estilo.en_imagen = estilo.en_barra = 0;
    EXPECT_TRUE(pintado(lista) == primero);
    EXPECT_EQ(estilo.en_imagen + estilo.en_barra, 0);
    // Scrolled: the vertical bar drawn once more into its picture, the horizontal one not.
    lista.verticalScrollBar()->setValue(100);
    QCoreApplication::processEvents();
    (void)pintado(lista);
    EXPECT_EQ(estilo.en_imagen, 1);
    EXPECT_EQ(estilo.en_barra, 0);
}
