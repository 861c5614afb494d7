// The template designer as the user drives it with the mouse and the keyboard: selecting,
// dragging several objects, a drag off the paper refused, resizing by the handle, deleting,
// copying and pasting, pictures and backgrounds from files, a large template, the preview with
// the expressions that name no field, and a field's expression drawn again as it was first drawn.

#include "printing/forms/disenador_plantillas.h"
#include "printing/forms/lienzo_disenio.h"
#include "printing/motor/imagen_fr3.h"
#include "support/espera_prueba.h"
#include "support/grabador_mensajes.h"

#include <QBuffer>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// A4 with margins of 10 mm; two memos side by side and a frame.
QByteArray pagina(const QString& objetos, const QString& fondo = QString())
{
    return (QStringLiteral("<TfrxReport><TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" "
                           "PaperSize=\"9\" LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\" "
                           "BackPicture.PropData=\"%1\">%2</TfrxReportPage></TfrxReport>")
                .arg(fondo, objetos))
        .toUtf8();
}

QByteArray png(int ancho, int alto)
{
    QImage img(ancho, alto, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.drawLine(0, 0, ancho, alto);
    p.end();
    QByteArray r;
    QBuffer b(&r);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return r;
}

class Disenador : public ::testing::Test {
protected:
    void SetUp() override
    {
        d.resize(1200, 800);
        d.show();
        ASSERT_TRUE(d.cargo_definicion(pagina(QStringLiteral(
            "<TfrxMemoView Name=\"Memo1\" Left=\"100\" Top=\"100\" Width=\"100\" Height=\"20\" Text=\"uno\"/>"
            "<TfrxMemoView Name=\"Memo2\" Left=\"300\" Top=\"100\" Width=\"100\" Height=\"20\" Text=\"dos\"/>"
            "<TfrxShapeView Name=\"Shape1\" Left=\"100\" Top=\"300\" Width=\"200\" Height=\"100\"/>"))));
        lienzo()->pongo_zoom(1.0);
        // Shown, with the view's pending layout and scroll done, so that page points map to it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d, kLimiteEspera)) << "the designer shown";
        QCoreApplication::processEvents();
    }
    LienzoDisenio* lienzo() { return d.lienzo; }
    QWidget* vista() { return lienzo()->viewport(); }
    // A point of the page (units from the margins' corner) on the screen.
    QPoint en_vista(const QPointF& p) { return lienzo()->mapFromScene(p + lienzo()->pagina()->origen_margen()); }

    GrabadorMensajes m;
    TDisenadorPlantillas d;
};

TEST_F(Disenador, ArrastraVariosJuntosYRechazaSacarlosDelPapel)
{
    QTest::mouseClick(vista(), Qt::LeftButton, Qt::NoModifier, en_vista({150, 110}));
    QTest::mouseClick(vista(), Qt::LeftButton, Qt::ControlModifier, en_vista({350, 110}));
    ASSERT_EQ(d.seleccion(), (QList<int>{0, 1}));
    EXPECT_FALSE(d.edtNombre->isEnabled());     // the panel edits one object at a time

    QTest::mousePress(vista(), Qt::LeftButton, Qt::NoModifier, en_vista({150, 110}));
    QTest::mouseMove(vista(), en_vista({170, 140}));
    QTest::mouseRelease(vista(), Qt::LeftButton, Qt::NoModifier, en_vista({170, 140}));
    EXPECT_NEAR(d.modelo().caja(0).x(), 120, 1.0);
    EXPECT_NEAR(d.modelo().caja(0).y(), 130, 1.0);
    EXPECT_NEAR(d.modelo().caja(1).x(), 320, 1.0);
    EXPECT_EQ(d.modelo().caja(1).y(), d.modelo().caja(0).y());
    EXPECT_TRUE(m.mensajes.empty());

    // Off the paper: refused, both stay.
    const QRectF antes0 = d.modelo().caja(0), antes1 = d.modelo().caja(1);
    QTest::mousePress(vista(), Qt::LeftButton, Qt::NoModifier, en_vista({170, 140}));
    QTest::mouseMove(vista(), en_vista({170, -100}));
    QTest::mouseRelease(vista(), Qt::LeftButton, Qt::NoModifier, en_vista({170, -100}));
    EXPECT_EQ(m.textos(TipoMensaje::Error), std::vector<QString>{QStringLiteral("El objeto no puede quedar fuera de la página")});
    EXPECT_EQ(d.modelo().caja(0), antes0);
    EXPECT_EQ(d.modelo().caja(1), antes1);
}

TEST_F(Disenador, RedimensionaConElAsaYConLasTeclas)
{
    QTest::mouseClick(vista(), Qt::LeftButton, Qt::NoModifier, en_vista({200, 350}));
    ASSERT_EQ(d.seleccion(), QList<int>{2});
    QTest::mousePress(vista(), Qt::LeftButton, Qt::NoModifier, en_vista({300, 400}));
    QTest::mouseMove(vista(), en_vista({350, 420}));
    QTest::mouseRelease(vista(), Qt::LeftButton, Qt::NoModifier, en_vista({350, 420}));
    EXPECT_NEAR(d.modelo().caja(2).width(), 250, 1.5);
    EXPECT_NEAR(d.modelo().caja(2).height(), 120, 1.5);
    EXPECT_EQ(d.modelo().caja(2).topLeft(), QPointF(100, 300));

    const QRectF antes = d.modelo().caja(2);
    lienzo()->setFocus();
    QTest::keyClick(lienzo(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_NEAR(d.modelo().caja(2).width(), antes.width() - 1, 1e-9);
    // A size of zero is refused.
    m.limpio();
    d.edtAlto->setValue(0);
    emit d.edtAlto->editingFinished();
    EXPECT_EQ(m.textos(TipoMensaje::Error), std::vector<QString>{QStringLiteral("El ancho y el alto del objeto deben ser mayores que cero")});
    EXPECT_EQ(d.modelo().caja(2).height(), antes.height());
}

TEST_F(Disenador, BorrarCopiarYPegarConElTeclado)
{
    d.selecciono({0});
    lienzo()->setFocus();
    QTest::keyClick(lienzo(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(lienzo(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(d.modelo().cantidad(), 4);
    EXPECT_EQ(d.seleccion(), QList<int>{3});
    EXPECT_EQ(d.modelo().valor(3, QStringLiteral("Name")), QStringLiteral("Memo3"));
    EXPECT_EQ(d.edtNombre->text(), QStringLiteral("Memo3"));
    QTest::keyClick(lienzo(), Qt::Key_Delete);
    EXPECT_EQ(d.modelo().cantidad(), 3);
    EXPECT_TRUE(d.seleccion().isEmpty());

    // Text and binding from the panel.
    d.selecciono({1});
    d.edtTexto->setPlainText(QStringLiteral("línea 1\nlínea 2 🚚"));
    EXPECT_EQ(d.modelo().valor(1, QStringLiteral("Text")), QStringLiteral("línea 1\r\nlínea 2 🚚\r\n"));
}

// The panel names alignments and shapes in words; the template keeps its own values.
TEST_F(Disenador, AlineacionYFormaEnPalabras)
{
    for (QComboBox* c : {d.cmbAlineacion, d.cmbForma})
        for (int i = 0; i < c->count(); ++i) {
            const QString t = c->itemText(i);
            EXPECT_FALSE(t.startsWith(QLatin1String("ha")) || t.startsWith(QLatin1String("sk"))) << t.toStdString();
        }
    d.selecciono({2});
    EXPECT_EQ(d.cmbForma->currentText(), QStringLiteral("Rectángulo"));
    d.cmbForma->setCurrentIndex(d.cmbForma->findText(QStringLiteral("Elipse")));
    EXPECT_EQ(d.modelo().valor(2, QStringLiteral("Shape")), QStringLiteral("skEllipse"));
    d.selecciono({0});
    d.cmbAlineacion->setCurrentIndex(d.cmbAlineacion->findText(QStringLiteral("Centrada")));
    EXPECT_EQ(d.modelo().valor(0, QStringLiteral("HAlign")), QStringLiteral("haCenter"));
    d.selecciono({2});
    EXPECT_EQ(d.cmbForma->currentText(), QStringLiteral("Elipse")) << "read back in words";
    d.selecciono({0});
    EXPECT_EQ(d.cmbAlineacion->currentText(), QStringLiteral("Centrada"));
}

TEST_F(Disenador, ImagenesYFondoDesdeArchivos)
{
    QTemporaryDir dir;
    const QString imagen = dir.filePath(QStringLiteral("logo.png"));
    QFile f(imagen);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(png(40, 20));
    f.close();
    const QString texto = dir.filePath(QStringLiteral("nota.txt"));
    QFile t(texto);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("no es una imagen");
    t.close();

    const int i = d.agrego(QLatin1String(kClaseImagen));
    ASSERT_GE(i, 0);
    ASSERT_TRUE(d.pongo_imagen_de_archivo(i, imagen));
    EXPECT_EQ(motor::decodifico_imagen_fr3(d.modelo().valor(i, QStringLiteral("Picture.PropData"))).size(), QSize(40, 20));
    m.limpio();
    EXPECT_FALSE(d.pongo_imagen_de_archivo(i, texto));
    EXPECT_EQ(m.textos(TipoMensaje::Error).size(), 1u);

    ASSERT_TRUE(d.pongo_fondo_de_archivo(imagen));
    EXPECT_FALSE(d.modelo().fondo().isEmpty());
    EXPECT_EQ(motor::decodifico_imagen_fr3(d.modelo().fondo()).size(), QSize(40, 20));
}

TEST_F(Disenador, PlantillaGrandeYVistaPrevia)
{
    // 200 memos over a large background.
    QString objetos;
    for (int i = 0; i < 200; ++i)
        objetos += QStringLiteral("<TfrxMemoView Name=\"M%1\" Left=\"%2\" Top=\"%3\" Width=\"60\" Height=\"15\" "
                                  "DataSetName=\"XMLCabezalCRT\" DataField=\"CAMPO%1-0\" Text=\"[XMLCabezalCRT.&#34;CAMPO%1-0&#34;]\"/>")
                       .arg(i)
                       .arg((i % 10) * 70)
                       .arg((i / 10) * 20);
    const QString fondo = motor::codifico_imagen_fr3(png(2480, 3508));
    ASSERT_TRUE(d.cargo_definicion(pagina(objetos, fondo)));
    ASSERT_EQ(d.modelo().cantidad(), 200);
    EXPECT_EQ(d.modelo().fondo(), fondo);

    JuegoDatosDisenio j{QStringLiteral("XMLCabezalCRT"), {}, {}};
    for (int i = 0; i < 199; ++i) {
        j.campos << QStringLiteral("CAMPO%1-0").arg(i);
        j.valores.insert(QStringLiteral("CAMPO%1-0").arg(i), QStringLiteral("V%1").arg(i));
    }
    d.pongo_juegos({j});
    EXPECT_EQ(d.expresiones_sin_campo(), QStringList{QStringLiteral("[XMLCabezalCRT.\"CAMPO199-0\"]")});
    const QImage previa = d.imagen_vista_previa(48);
    ASSERT_FALSE(previa.isNull());
    EXPECT_EQ(previa.width(), qRound(210 / 25.4 * 48));

    // A definition that cannot be read leaves the design.
    m.limpio();
    EXPECT_FALSE(d.cargo_definicion("<TfrxReport><TfrxReportPage"));
    EXPECT_EQ(m.textos(TipoMensaje::Error).size(), 1u);
    EXPECT_EQ(d.modelo().cantidad(), 200);
}

TEST_F(Disenador, LaExpresionDeUnCampoSeVeIgualAlDibujarseDeNuevo)
{
    // The canvas shows a field's expression by the sheet's rule: whole in smaller type when its
    // box cannot hold it at the template's size, cut when not even the smallest holds it. Laid out
    // anew (the designer does so after every change) after other boxes showed the same text,
    // each box shows exactly what it showed the first time.
    struct Caso {
        const char* nombre;
        QString caja;
    };
    const QList<Caso> casos{
        {"entra en su letra", QStringLiteral("Width=\"205\" Height=\"22\"")},
        {"angosta: letra mas chica", QStringLiteral("Width=\"160\" Height=\"22\"")},
        {"dos renglones en letra mas chica", QStringLiteral("Width=\"80\" Height=\"36\"")},
        {"letra de la plantilla mayor", QStringLiteral("Width=\"205\" Height=\"22\" Font.Height=\"-19\"")},
        {"en negrita no entra en su letra", QStringLiteral("Width=\"205\" Height=\"22\" Font.Style=\"1\"")},
        {"cortada aun en la mas chica", QStringLiteral("Width=\"30\" Height=\"9\"")},
    };
    auto dibujo = [&](const Caso& c) {
        EXPECT_TRUE(d.cargo_definicion(pagina(
            QStringLiteral("<TfrxMemoView Name=\"M\" Left=\"100\" Top=\"100\" %1 DataSetName=\"XMLCabezalCRT\" "
                           "DataField=\"CAMPO777-0\" Text=\"[XMLCabezalCRT. CAMPO777-0 ]\"/>")
                .arg(c.caja))));
        return lienzo()->imagen(1.0);
    };
    QList<QImage> primeras;
    for (const Caso& c : casos)
        primeras << dibujo(c);
    for (qsizetype i = 1; i < primeras.size(); ++i)
        EXPECT_FALSE(primeras[i] == primeras[i - 1]) << casos[i].nombre;
    for (qsizetype i = casos.size(); i-- > 0;)
        EXPECT_TRUE(dibujo(casos[i]) == primeras[i]) << casos[i].nombre;
}

}  // namespace
