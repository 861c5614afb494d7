// The sheet canvas: what it shows against what the engine prints, one item per object, the
// preview and text-editing modes, editing in place with Tab, and zoom.

#include "printing/forms/lienzo_hoja.h"
#include "printing/motor/motor.h"
#include "printing/motor/salidas.h"
#include "support/espera_prueba.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace dravolt;

namespace {

QByteArray definicion(const QStringList& objetos, const QString& pagina = QString())
{
    QString t = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TfrxReport Version=\"4.3\">\r\n"
                               "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"120\" PaperHeight=\"90\" LeftMargin=\"10\" "
                               "TopMargin=\"8\" %1>\r\n")
                    .arg(pagina);
    for (const QString& o : objetos)
        t += QStringLiteral("    ") + o + QStringLiteral("\r\n");
    t += QStringLiteral("  </TfrxReportPage>\r\n</TfrxReport>\r\n");
    return t.toUtf8();
}

// A sheet with every kind the engine draws, one object of another class, one hidden memo and a
// fixed (unbound) text.
QStringList objetos_hoja()
{
    return {
        QStringLiteral("<TfrxShapeView Name=\"Marco\" Left=\"0\" Top=\"0\" Width=\"380\" Height=\"260\" Frame.Width=\"2\"/>"),
        QStringLiteral("<TfrxLineView Name=\"Raya\" Left=\"0\" Top=\"120\" Width=\"380\" Height=\"0\"/>"),
        QStringLiteral("<TfrxMemoView Name=\"Memo1\" Left=\"8\" Top=\"10\" Width=\"300\" Height=\"40\" Font.Name=\"Arial\" "
                       "Font.Size=\"12\" Text=\"[XMLCabezalCRT.&#34;CAMPO1-0&#34;]\"/>"),
        QStringLiteral("<TfrxBarCodeView Name=\"Codigo\" Left=\"8\" Top=\"60\" Width=\"100\" Height=\"30\" Text=\"123\"/>"),
        QStringLiteral("<TfrxMemoView Name=\"Memo2\" Left=\"8\" Top=\"130\" Width=\"300\" Height=\"100\" DataSet=\"XMLCabezalCRT\" "
                       "DataField=\"CAMPO2-0\" Font.Name=\"Courier New\" Font.Size=\"9\" Text=\"\"/>"),
        QStringLiteral("<TfrxMemoView Name=\"Fijo\" Left=\"200\" Top=\"60\" Width=\"150\" Height=\"20\" Text=\"REMITENTE\"/>"),
        QStringLiteral("<TfrxMemoView Name=\"Oculto\" Visible=\"False\" Left=\"200\" Top=\"90\" Width=\"150\" Height=\"20\" "
                       "Text=\"[XMLCabezalCRT.&#34;CAMPO3-0&#34;]\"/>"),
    };
}

const motor::DatosInforme kDatos{
    {QStringLiteral("XMLCabezalCRT"),
     {{QStringLiteral("CAMPO1-0"), QStringLiteral("TRANSPORTES ÁÑ \"Sur\" 🚚")},
      {QStringLiteral("CAMPO2-0"), QStringLiteral("línea uno\r\nlínea\tdos\r\nlínea tres")},
      {QStringLiteral("CAMPO3-0"), QStringLiteral("no se ve")}}},
};

// The share of pixels that differ by more than a small amount in any channel.
double diferencia(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 1.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 distintos = 0;
    for (int j = 0; j < x.height(); ++j) {
        const auto* fa = reinterpret_cast<const QRgb*>(x.constScanLine(j));
        const auto* fb = reinterpret_cast<const QRgb*>(y.constScanLine(j));
        for (int i = 0; i < x.width(); ++i)
            if (std::abs(qRed(fa[i]) - qRed(fb[i])) > 40 || std::abs(qGreen(fa[i]) - qGreen(fb[i])) > 40 ||
                std::abs(qBlue(fa[i]) - qBlue(fb[i])) > 40)
                ++distintos;
    }
    return double(distintos) / (double(x.width()) * x.height());
}

qint64 pixeles_oscuros(const QImage& img)
{
    qint64 n = 0;
    const QImage x = img.convertToFormat(QImage::Format_RGB32);
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i)
            if (qGray(x.pixel(i, j)) < 128)
                ++n;
    return n;
}

QImage impresa(const QByteArray& def, const motor::DatosInforme& datos)
{
    motor::SalidaImagen s(96);
    const motor::ResultadoMotor r = motor::imprimo_pagina({def, datos, false}, s);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    return s.imagenes().value(0);
}

}  // namespace

TEST(LienzoHoja, LaVistaPreviaDibujaLoQueImprimeElMotor)
{
    const QByteArray def = definicion(objetos_hoja());
    LienzoHoja lienzo;
    ASSERT_TRUE(lienzo.cargo(def));
    lienzo.pongo_datos(kDatos);
    const QImage pantalla = lienzo.imagen(1.0);
    const QImage papel = impresa(def, kDatos);
    ASSERT_FALSE(papel.isNull());
    EXPECT_EQ(pantalla.size(), papel.size());
    // The same drawing code: only antialiased edges differ (the items sit at fractional
    // positions of the scene, the printed page at whole device pixels).
    EXPECT_LT(diferencia(pantalla, papel), 0.008);
    // And something was drawn (a blank canvas against a blank page would pass the line above).
    EXPECT_GT(pixeles_oscuros(pantalla), 500);

    // Without the data the memos are empty: the texts are what made the difference.
    LienzoHoja sin_datos;
    ASSERT_TRUE(sin_datos.cargo(def));
    EXPECT_GT(diferencia(sin_datos.imagen(1.0), papel), 0.012);
}

// A document's text too long for its box at the template's size (a long itinerary) prints in
// smaller type, whole; the preview shows it the same way, not cut at the template's size.
TEST(LienzoHoja, UnTextoLargoSeVeEnLaVistaPreviaComoSeImprime)
{
    const QByteArray def = definicion(objetos_hoja());
    motor::DatosInforme datos = kDatos;
    QString largo;
    for (int i = 1; largo.size() < 420; ++i)
        largo += QStringLiteral("TRAMO %1 RUTA NACIONAL HASTA LA FRONTERA, ").arg(i);
    largo += QStringLiteral("PLAZO 5 DIAS");
    datos[QStringLiteral("XMLCabezalCRT")][QStringLiteral("CAMPO2-0")] = largo;
    LienzoHoja lienzo;
    ASSERT_TRUE(lienzo.cargo(def));
    lienzo.pongo_datos(datos);
    const QImage papel = impresa(def, datos);
    ASSERT_FALSE(papel.isNull());
    // Only antialiased edges differ, more of them with the many small letters (about 1%); the
    // text cut at the template's size differs in some 7% of the sheet.
    EXPECT_LT(diferencia(lienzo.imagen(1.0), papel), 0.02);
    // The whole text fits in the smaller type: nothing is reported cut.
    motor::SalidaImagen s(96);
    const motor::ResultadoMotor r = motor::imprimo_pagina({def, datos, false}, s);
    EXPECT_TRUE(r.recortados.isEmpty());
}

TEST(LienzoHoja, UnaExpresionQueLosDatosNoLlenanNoSeVeEnLaVistaPrevia)
{
    // A footer bound to a field the sheet's data may lack (the copy legend is only set when
    // printing), beside a filled field.
    QStringList objetos = objetos_hoja();
    objetos << QStringLiteral("<TfrxMemoView Name=\"Pie\" Left=\"8\" Top=\"235\" Width=\"360\" Height=\"20\" "
                              "Font.Name=\"Arial\" Font.Size=\"10\" Text=\"[XMLCabezalCRT.&#34;Pie&#34;]\"/>");
    const QByteArray def = definicion(objetos);
    motor::DatosInforme con_pie = kDatos;
    con_pie[QStringLiteral("XMLCabezalCRT")][QStringLiteral("Pie")] = QStringLiteral("ORIGINAL");
    motor::DatosInforme sin_campo1 = kDatos;
    sin_campo1[QStringLiteral("XMLCabezalCRT")].remove(QStringLiteral("CAMPO1-0"));
    struct Caso {
        const char* nombre;
        motor::DatosInforme datos;
    };
    const Caso casos[] = {
        {"sin el pie", kDatos},
        {"con el pie", con_pie},
        {"sin el pie ni el campo 1", sin_campo1},
        {"sin datos", motor::DatosInforme{}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        LienzoHoja lienzo;
        ASSERT_TRUE(lienzo.cargo(def));
        lienzo.pongo_datos(c.datos);
        const QImage papel = impresa(def, c.datos);
        ASSERT_FALSE(papel.isNull());
        const QImage pantalla = lienzo.imagen(1.0);
        EXPECT_LT(diferencia(pantalla, papel), 0.008);
        // The footer's box alone: its raw expression would be a small part of the whole sheet.
        ItemMemoHoja* pie = lienzo.memo_por_nombre(QStringLiteral("Pie"));
        ASSERT_NE(pie, nullptr);
        EXPECT_TRUE(pie->con_datos());
        const QRect caja = pie->sceneBoundingRect().toAlignedRect();
        EXPECT_LT(diferencia(pantalla.copy(caja), papel.copy(caja)), 0.01);
    }
}

TEST(LienzoHoja, UnItemPorObjetoEnOrdenYLaDefinicionVuelveEntera)
{
    LienzoHoja lienzo;
    ASSERT_TRUE(lienzo.cargo(definicion(objetos_hoja())));
    const QList<ItemObjetoHoja*> items = lienzo.items_objetos();
    ASSERT_EQ(items.size(), 7);
    struct Caso {
        const char* nombre;
        int tipo;
        motor::ClaseObjeto clase;
    };
    const Caso casos[] = {
        {"Marco", ItemFormaHoja::Type, motor::ClaseObjeto::Forma},
        {"Raya", ItemLineaHoja::Type, motor::ClaseObjeto::Linea},
        {"Memo1", ItemMemoHoja::Type, motor::ClaseObjeto::Memo},
        {"Codigo", ItemObjetoHoja::Type, motor::ClaseObjeto::Otra},
        {"Memo2", ItemMemoHoja::Type, motor::ClaseObjeto::Memo},
        {"Fijo", ItemMemoHoja::Type, motor::ClaseObjeto::Memo},
        {"Oculto", ItemObjetoHoja::Type, motor::ClaseObjeto::Otra},
    };
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(casos[i].nombre);
        EXPECT_EQ(items[i]->nombre(), QLatin1String(casos[i].nombre));
        EXPECT_EQ(items[i]->type(), casos[i].tipo);
        EXPECT_EQ(items[i]->clase(), casos[i].clase);
    }
    // Positions: the margins' corner (10 mm, 8 mm) plus Left/Top.
    const double px_mm = 96.0 / 25.4;
    EXPECT_NEAR(lienzo.item_por_nombre(QStringLiteral("Memo2"))->pos().x(), 10 * px_mm + 8, 1e-6);
    EXPECT_NEAR(lienzo.item_por_nombre(QStringLiteral("Memo2"))->pos().y(), 8 * px_mm + 130, 1e-6);
    ASSERT_NE(lienzo.pagina(), nullptr);
    EXPECT_NEAR(lienzo.pagina()->papel().width(), 120 * px_mm, 1e-6);

    // The definition handed back keeps every object, the undrawn ones included, in order.
    const DefinicionFr3 d = lienzo.definicion();
    ASSERT_EQ(d.objetos.size(), 7);
    EXPECT_EQ(d.objetos[3].clase, QStringLiteral("TfrxBarCodeView"));
    EXPECT_EQ(d.objetos[3].valor(QStringLiteral("Text")), QStringLiteral("123"));
    EXPECT_EQ(d.pagina.valor(QStringLiteral("PaperWidth")), QStringLiteral("120"));
    EXPECT_EQ(lienzo.item_por_nombre(QStringLiteral("Nadie")), nullptr);
}

TEST(LienzoHoja, DefinicionesQueNoSeLeenDejanElLienzoVacio)
{
    const struct {
        const char* caso;
        QByteArray texto;
    } casos[] = {
        {"no es XML", QByteArray("<TfrxReport><TfrxReportPage")},
        {"sin página", QByteArray("<TfrxReport/>")},
        {"sin papel", QByteArray("<TfrxReport><TfrxReportPage PaperWidth=\"0\" PaperHeight=\"10\"/></TfrxReport>")},
        {"entidades", QByteArray("<!DOCTYPE x [<!ENTITY e \"a\">]><TfrxReport><TfrxReportPage/></TfrxReport>")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        LienzoHoja lienzo;
        ASSERT_TRUE(lienzo.cargo(definicion(objetos_hoja())));
        QString error;
        EXPECT_FALSE(lienzo.cargo(c.texto, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(lienzo.items_objetos().isEmpty());
        EXPECT_EQ(lienzo.pagina(), nullptr);
        EXPECT_TRUE(lienzo.imagen().isNull());
    }
}

TEST(LienzoHoja, LosModosMuestranDatosOElTextoDelMemo)
{
    LienzoHoja lienzo;
    ASSERT_TRUE(lienzo.cargo(definicion(objetos_hoja())));
    lienzo.pongo_datos(kDatos);
    ItemMemoHoja* m1 = lienzo.memo_por_nombre(QStringLiteral("Memo1"));
    ASSERT_NE(m1, nullptr);
    EXPECT_TRUE(m1->con_datos());
    const QImage previa = lienzo.imagen();

    lienzo.pongo_modo(LienzoHoja::Modo::EdicionTexto);
    EXPECT_FALSE(m1->con_datos());
    m1->pongo_texto(QStringLiteral("TRANSPORTES ÁÑ \"Sur\" 🚚"));
    ItemMemoHoja* m2 = lienzo.memo_por_nombre(QStringLiteral("Memo2"));
    m2->pongo_texto(QStringLiteral("línea uno\r\nlínea\tdos\r\nlínea tres"));
    // The stored texts shown as they are draw the same sheet as the preview with those values.
    EXPECT_LT(diferencia(lienzo.imagen(), previa), 0.001);
    EXPECT_EQ(lienzo.textos_memos().value(QStringLiteral("Memo2")), QStringLiteral("línea uno\r\nlínea\tdos\r\nlínea tres"));
    EXPECT_EQ(lienzo.definicion().objetos[2].valor(QStringLiteral("Text")), QStringLiteral("TRANSPORTES ÁÑ \"Sur\" 🚚"));

    // Back in preview the memos show the data again, not their texts.
    lienzo.pongo_modo(LienzoHoja::Modo::VistaPrevia);
    EXPECT_TRUE(m1->con_datos());
}

TEST(LienzoHoja, ElClicEditaLosMemosEnlazadosYTabPasaAlSiguiente)
{
    LienzoHoja lienzo;
    lienzo.resize(900, 700);
    ASSERT_TRUE(lienzo.cargo(definicion(objetos_hoja())));
    lienzo.pongo_modo(LienzoHoja::Modo::EdicionTexto);
    lienzo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lienzo, pruebas::kLimiteEspera)) << "the sheet shown";

    // Only memos bound to a field are editable; the fixed text and other classes are not.
    EXPECT_TRUE(lienzo.memo_por_nombre(QStringLiteral("Memo1"))->editable());
    EXPECT_TRUE(lienzo.memo_por_nombre(QStringLiteral("Memo2"))->editable());
    EXPECT_FALSE(lienzo.memo_por_nombre(QStringLiteral("Fijo"))->editable());

    // A click on the fixed text edits nothing.
    const auto centro = [&](const QString& nombre) {
        return lienzo.mapFromScene(lienzo.item_por_nombre(nombre)->sceneBoundingRect().center());
    };
    QTest::mouseClick(lienzo.viewport(), Qt::LeftButton, {}, centro(QStringLiteral("Fijo")));
    EXPECT_EQ(lienzo.memo_en_edicion(), nullptr);

    QTest::mouseClick(lienzo.viewport(), Qt::LeftButton, {}, centro(QStringLiteral("Memo1")));
    ASSERT_EQ(lienzo.memo_en_edicion(), lienzo.memo_por_nombre(QStringLiteral("Memo1")));
    ASSERT_NE(lienzo.editor_texto(), nullptr);
    lienzo.editor_texto()->setPlainText(QStringLiteral("CORREGIDO 'á' \"ü\" 😀"));
    QTest::keyClick(lienzo.editor_texto(), Qt::Key_Tab);
    // Tab wrote the text and moved to the next bound memo, skipping the unbound ones.
    EXPECT_EQ(lienzo.memo_por_nombre(QStringLiteral("Memo1"))->texto(), QStringLiteral("CORREGIDO 'á' \"ü\" 😀"));
    ASSERT_EQ(lienzo.memo_en_edicion(), lienzo.memo_por_nombre(QStringLiteral("Memo2")));
    // Tab from the last wraps to the first; Shift+Tab goes back.
    QTest::keyClick(lienzo.editor_texto(), Qt::Key_Tab);
    EXPECT_EQ(lienzo.memo_en_edicion(), lienzo.memo_por_nombre(QStringLiteral("Memo1")));
    QTest::keyClick(lienzo.editor_texto(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(lienzo.memo_en_edicion(), lienzo.memo_por_nombre(QStringLiteral("Memo2")));

    // Escape drops the edit in progress.
    lienzo.editor_texto()->setPlainText(QStringLiteral("descartado"));
    QTest::keyClick(lienzo.editor_texto(), Qt::Key_Escape);
    EXPECT_EQ(lienzo.memo_en_edicion(), nullptr);
    EXPECT_EQ(lienzo.memo_por_nombre(QStringLiteral("Memo2"))->texto(), QString());

    // Entering and leaving a memo without typing leaves its text exactly as it was, line breaks
    // included.
    lienzo.memo_por_nombre(QStringLiteral("Memo2"))->pongo_texto(QStringLiteral("uno\r\ndos\r\n"));
    ASSERT_TRUE(lienzo.edito_memo(lienzo.memo_por_nombre(QStringLiteral("Memo2"))));
    EXPECT_TRUE(lienzo.confirmo_edicion());
    EXPECT_EQ(lienzo.memo_por_nombre(QStringLiteral("Memo2"))->texto(), QStringLiteral("uno\r\ndos\r\n"));
    // A typed change keeps the memo's line-break style.
    ASSERT_TRUE(lienzo.edito_memo(lienzo.memo_por_nombre(QStringLiteral("Memo2"))));
    lienzo.editor_texto()->setPlainText(QStringLiteral("uno\ntres\n"));
    EXPECT_TRUE(lienzo.confirmo_edicion());
    EXPECT_EQ(lienzo.memo_por_nombre(QStringLiteral("Memo2"))->texto(), QStringLiteral("uno\r\ntres\r\n"));

    // Preview mode edits nothing.
    lienzo.pongo_modo(LienzoHoja::Modo::VistaPrevia);
    QTest::mouseClick(lienzo.viewport(), Qt::LeftButton, {}, centro(QStringLiteral("Memo1")));
    EXPECT_EQ(lienzo.memo_en_edicion(), nullptr);
    EXPECT_FALSE(lienzo.edito_memo(lienzo.memo_por_nombre(QStringLiteral("Memo1"))));
}

TEST(LienzoHoja, ElZoomEscalaLaVistaDentroDeSusLimites)
{
    LienzoHoja lienzo;
    ASSERT_TRUE(lienzo.cargo(definicion(objetos_hoja())));
    lienzo.acerco();
    EXPECT_NEAR(lienzo.zoom(), 1.25, 1e-9);
    EXPECT_NEAR(lienzo.transform().m11(), 1.25, 1e-9);
    lienzo.alejo();
    lienzo.alejo();
    EXPECT_NEAR(lienzo.zoom(), 0.8, 1e-9);
    for (int i = 0; i < 50; ++i)
        lienzo.alejo();
    EXPECT_DOUBLE_EQ(lienzo.zoom(), LienzoHoja::kZoomMinimo);
    for (int i = 0; i < 80; ++i)
        lienzo.acerco();
    EXPECT_DOUBLE_EQ(lienzo.zoom(), LienzoHoja::kZoomMaximo);
    lienzo.pongo_zoom(std::nan(""));
    EXPECT_DOUBLE_EQ(lienzo.zoom(), LienzoHoja::kZoomMaximo);

    // The image at zoom 2 is the page at twice the size, drawn again (not an enlarged copy).
    const QImage a = lienzo.imagen(1.0);
    const QImage b = lienzo.imagen(2.0);
    EXPECT_LE(std::abs(b.width() - 2 * a.width()), 1);
    EXPECT_LE(std::abs(b.height() - 2 * a.height()), 1);
    EXPECT_GT(pixeles_oscuros(b), 5 * pixeles_oscuros(a) / 2);
}
