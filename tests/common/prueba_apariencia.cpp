// How the program looks on this platform: Qt's own texts in Spanish, readable selected rows,
// list cells and headings.
#include "widgets/apariencia_programa.h"
#include "widgets/listviewex.h"
#include "support/qt_gtest.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace dravolt;

namespace {

// Removes the translators the test installed, so that other tests of this program see Qt's
// own texts as before.
struct SinTraducciones {
    ~SinTraducciones()
    {
        for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
            QApplication::removeTranslator(t);
            delete t;
        }
    }
};

double contraste(QRgb a, QRgb b)
{
    return contraste_colores(QColor(a), QColor(b));
}

// The contrast between a row's background (its most frequent colour) and its text (the colour
// farthest from that background), measured on a picture of the row's cells.
double contraste_fila(const QImage& imagen, const QRect& fila)
{
    std::map<QRgb, int> cuenta;
    for (int y = fila.top() + 2; y < fila.bottom() - 1; ++y)
        for (int x = fila.left() + 2; x < fila.right() - 1; ++x)
            ++cuenta[imagen.pixel(x, y) | 0xFF000000u];
    QRgb fondo = 0;
    int mas = 0;
    for (const auto& [color, n] : cuenta)
        if (n > mas) {
            mas = n;
            fondo = color;
        }
    double mejor = 1.0;
    for (const auto& [color, n] : cuenta)
        if (n >= 4)   // a few pixels at least: the glyphs, not a stray antialiasing dot
            mejor = std::max(mejor, contraste(fondo, color));
    return mejor;
}

}  // namespace

TEST(TraduccionesQt, BotonesYDialogosEnCastellano)
{
    SinTraducciones limpio;
    // The Spanish translation, also for a user whose settings are not Spanish.
    for (const QLocale& l : {QLocale(QLocale::Spanish, QLocale::Uruguay), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        SinTraducciones antes;
        ASSERT_TRUE(instalo_traducciones_qt(*qApp, l)) << l.name().toStdString();
        QMessageBox box(QMessageBox::Warning, QString(), QStringLiteral("¿Seguro?"), QMessageBox::No | QMessageBox::Ok);
        EXPECT_EQ(box.button(QMessageBox::Ok)->text().remove(QLatin1Char('&')), QStringLiteral("Aceptar"));
        EXPECT_EQ(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("No"));
        QMessageBox cancelar(QMessageBox::Question, QString(), QString(), QMessageBox::Cancel | QMessageBox::Open);
        EXPECT_EQ(cancelar.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancelar"));
        EXPECT_EQ(cancelar.button(QMessageBox::Open)->text().remove(QLatin1Char('&')), QStringLiteral("Abrir"));
        EXPECT_EQ(QFileDialog::tr("Look in:"), QStringLiteral("Ver en:"));   // Qt's Spanish wording
    }
}

TEST(AspectoListas, FilaElegidaLegibleConYSinFoco)
{
    QApplication& app = *qApp;
    const QPalette antes = QApplication::palette();
    ajusto_paleta_seleccion(app);
    TListViewEx lista;
    lista.columnas({{QStringLiteral("Matricula"), 150}, {QStringLiteral("Propietario"), 250}});
    marco_celdas(&lista);
    lista.resize(420, 200);
    for (int i = 0; i < 4; ++i)
        lista.agrego_fila({QStringLiteral("MMM%1WWW").arg(i), QStringLiteral("TRANSPORTES MMMMM")}, i, false);
    lista.selecciono(1);
    lista.topLevelItem(1)->setSelected(true);
    lista.show();
    for (const bool foco : {true, false}) {
        if (foco) {
            lista.activateWindow();
            lista.setFocus();
        } else {
            lista.clearFocus();
        }
        QApplication::processEvents();
        const QImage imagen = lista.viewport()->grab().toImage();
        if (qEnvironmentVariableIsSet("DRAVOLT_CAPTURAS"))
            imagen.save(qEnvironmentVariable("DRAVOLT_CAPTURAS") + (foco ? "/fila_con_foco.png" : "/fila_sin_foco.png"));
        const QRect elegida = lista.visualItemRect(lista.topLevelItem(1));
        const QRect otra = lista.visualItemRect(lista.topLevelItem(2));
        EXPECT_GE(contraste_fila(imagen, elegida), kContrasteLegible) << (foco ? "with focus" : "without focus");
        EXPECT_GE(contraste_fila(imagen, otra), kContrasteLegible);
        // And it is marked: its background is not that of the other rows.
        EXPECT_NE(imagen.pixel(elegida.left() + 3, elegida.center().y()), imagen.pixel(otra.left() + 3, otra.center().y()));
    }
    QApplication::setPalette(antes);
}

TEST(AspectoListas, FechaCeroVaciaNumerosALaDerechaTitulosEnteros)
{
    TListViewEx lista;
    lista.columnas({{QStringLiteral("Vencimiento de Seguro"), 20, ClaveFecha},
                    {QStringLiteral("Capacidad de Carga"), 40, ClaveNumero},
                    {QStringLiteral("Chofer"), 200, ClaveTexto}});
    lista.agrego_fila({QStringLiteral("30/12/1899"), QStringLiteral("12.500"), QStringLiteral("18991230")}, 1, false);
    lista.agrego_fila({QStringLiteral("31/01/2026"), QStringLiteral("9.000"), QStringLiteral("PEDRO")}, 2, false);
    EXPECT_EQ(lista.topLevelItem(0)->text(0), QString());       // no date: empty
    EXPECT_EQ(lista.topLevelItem(0)->text(2), QString());
    EXPECT_EQ(lista.topLevelItem(1)->text(0), QStringLiteral("31/01/2026"));
    EXPECT_TRUE(lista.topLevelItem(0)->textAlignment(1) & Qt::AlignRight);
    EXPECT_FALSE(lista.topLevelItem(0)->textAlignment(2) & Qt::AlignRight);
    EXPECT_TRUE(lista.headerItem()->textAlignment(1) & Qt::AlignRight);
    // A width narrower than the caption grows to show it whole.
    const QFontMetrics fm = lista.header()->fontMetrics();
    for (int c = 0; c < 2; ++c)
        EXPECT_GE(lista.columnWidth(c), fm.horizontalAdvance(lista.headerItem()->text(c))) << c;
    EXPECT_EQ(lista.columnWidth(2), 200);
    // The empty date sorts first going up; the numbers as numbers.
    lista.setSorted(true);
    lista.ListViewExColumnClick(1);
    EXPECT_EQ(TListViewEx::texto_dado(lista.topLevelItem(0), 1), QStringLiteral("9.000"));
    lista.ListViewExColumnClick(0);   // descending
    EXPECT_EQ(lista.topLevelItem(0)->text(0), QStringLiteral("31/01/2026"));
}
