// The tab widget that keeps its frame's picture paints the same pixels as Qt's own tab widget,
// offscreen, also after whatever the frame is drawn from changes between paints (size, current
// page, enabled state, palette, tab position), with a corner widget, and with a tall page that
// paints its own background.

#include "widgets/paginas_marco.h"

#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace dravolt;

namespace {

// The widget with two pages of different heights, shown at a size.
void preparo(QTabWidget& t)
{
    t.addTab(new QLabel(QStringLiteral("Primera pagina")), QStringLiteral("Datos Generales"));
    t.addTab(new QLabel(QStringLiteral("Segunda\npagina\nmas alta")), QStringLiteral("Datos Adicionales"));
    t.resize(420, 300);
    t.show();
}

QImage pintado(QTabWidget& t)
{
    return t.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

TEST(PaginasMarcoGuardado, PintaLoMismoQueLasPaginasDeQtAunqueCambieLoQueDibujaElMarco)
{
    struct Caso {
        const char* que;
        std::function<void(QTabWidget&)> cambio;
    };
    const Caso casos[] = {
        {"recien mostradas", [](QTabWidget&) {}},
        {"la otra pagina", [](QTabWidget& t) { t.setCurrentIndex(1); }},
        {"mas grandes", [](QTabWidget& t) { t.resize(640, 480); }},
        {"deshabilitadas", [](QTabWidget& t) { t.setEnabled(false); }},
        {"otra paleta",
         [](QTabWidget& t) {
             QPalette p = t.palette();
             p.setColor(QPalette::Button, QColor(200, 120, 40));
             p.setColor(QPalette::Window, QColor(30, 90, 160));
             t.setPalette(p);
         }},
        {"pestanas abajo", [](QTabWidget& t) { t.setTabPosition(QTabWidget::South); }},
        {"con un boton en la esquina",
         [](QTabWidget& t) { t.setCornerWidget(new QPushButton(QStringLiteral("..."))); }},
        // A tall page that paints its own background, as a scrolling page does: only the frame's
        // sides and what the page leaves show.
        {"una pagina alta que se pinta sola",
         [](QTabWidget& t) {
             auto* area = new QScrollArea;
             area->setWidgetResizable(true);
             area->setWidget(new QLabel(QStringLiteral("Contenido")));
             t.addTab(area, QStringLiteral("Otra"));
             t.setCurrentWidget(area);
             t.resize(500, 700);
         }},
    };
    QTabWidget propia;
    PaginasMarcoGuardado guardada;
    preparo(propia);
    preparo(guardada);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&propia));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&guardada));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        c.cambio(propia);
        c.cambio(guardada);
        QCoreApplication::processEvents();
        const QImage esperado = pintado(propia);
        const QImage primero = pintado(guardada);
        EXPECT_EQ(primero.size(), esperado.size());
        EXPECT_TRUE(primero == esperado);
        // Painted again from the kept picture: the same pixels still.
        EXPECT_TRUE(pintado(guardada) == esperado);
    }
}
