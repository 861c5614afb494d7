// The template designer's definition in memory: loading and writing it back, the boxes objects
// may take, moving several together, new objects and bound fields, copy and paste, fonts, paper
// and texts.

#include "printing/modelo_disenio.h"
#include "support/grabador_mensajes.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// A page of 210 x 297 mm with margins of 10 mm, a memo, a line and a band of an imported file.
QByteArray definicion_prueba()
{
    // The tests count on the order of the objects: 0 is the memo, 1 the line and 2 the band. The
    // memo has a Visible attribute and a text ending in a line break, and the page has attributes
    // the designer has to carry along unchanged.
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TfrxReport Version=\"4.3\">\r\n"
        "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\" LeftMargin=\"10\" "
        "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\" HGuides.Text=\"5\" BackPicture.PropData=\"\">\r\n"
        "    <TfrxMemoView Name=\"Memo1\" Left=\"10\" Top=\"20\" Width=\"100\" Height=\"20\" Font.Size=\"9\" "
        "Visible=\"False\" Text=\"[XMLCabezalCRT.&#34;CAMPO1-0&#34;]&#13;&#10;\"/>\r\n"
        "    <TfrxLineView Name=\"Line1\" Left=\"0\" Top=\"100\" Width=\"300\" Height=\"0\" Frame.Width=\"2\"/>\r\n"
        "    <TfrxMasterData Name=\"Banda1\" Height=\"20\"/>\r\n"
        "  </TfrxReportPage>\r\n</TfrxReport>\r\n");
}

class Disenio : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use indexes 0 to 2
    // without checking them.
    void SetUp() override { ASSERT_TRUE(d.cargo(definicion_prueba())); }

    // Refusals of the model show up here as error messages. It is declared before the model, so it
    // exists before d and outlives it.
    GrabadorMensajes m;
    ModeloDisenio d;
};

TEST_F(Disenio, LoQueSeCargaSeEscribeIgualSalvoLaVisibilidad)
{
    ModeloDisenio otra;
    ASSERT_TRUE(otra.cargo(d.definicion()));
    ASSERT_EQ(otra.cantidad(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(otra.objetos[i].clase, d.objetos[i].clase);
        EXPECT_EQ(otra.objetos[i].atributos, d.objetos[i].atributos) << i;
    }
    EXPECT_EQ(otra.pagina.atributos, d.pagina.atributos);
    // Visible is dropped on loading, so an object hidden in the file does not stay hidden when it
    // is written back.
    EXPECT_FALSE(d.objetos[0].tiene(QStringLiteral("Visible")));
    EXPECT_EQ(d.valor(0, QStringLiteral("Font.Size")), QStringLiteral("9"));     // kept as it came
    // The stored text ends in a line break that texto() takes off, and the escaped quotes come
    // back as plain ones.
    EXPECT_EQ(d.texto(0), QStringLiteral("[XMLCabezalCRT.\"CAMPO1-0\"]"));
    // The band counts among the three objects and is written back, but it is reported as one the
    // designer cannot edit.
    EXPECT_EQ(d.no_editables(), QStringList{QStringLiteral("Banda1 (TfrxMasterData)")});
    EXPECT_FALSE(d.modificado);

    // A definition that does not parse leaves the design as it was.
    QString error;
    EXPECT_FALSE(d.cargo("<TfrxReport><TfrxReportPage", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(d.cantidad(), 3);
}

TEST_F(Disenio, CajasQueUnObjetoNoPuedeTomar)
{
    const double k = unidades_por_mm();
    const QString fuera = QStringLiteral("El objeto no puede quedar fuera de la página");
    const QString tamano = QStringLiteral("El ancho y el alto del objeto deben ser mayores que cero");
    // Positions start at the corner of the margins, so with margins of 10 mm the paper runs from
    // -10 to 200 mm across and to 287 mm down. "a la derecha" starts 10 units before that edge and
    // is 20 wide, so it sticks out by 10. A line may have no height, but not a length of zero or a
    // negative width.
    struct Caso {
        const char* nombre;
        int objeto;
        QRectF caja;
        QString error;
    } casos[] = {
        {"dentro", 0, QRectF(0, 0, 50, 50), QString()},
        {"en el margen", 0, QRectF(-10 * k, -10 * k, 50, 50), QString()},
        {"ancho cero", 0, QRectF(0, 0, 0, 20), tamano},
        {"alto negativo", 0, QRectF(0, 0, 20, -5), tamano},
        {"a la izquierda", 0, QRectF(-11 * k, 0, 20, 20), fuera},
        {"a la derecha", 0, QRectF(200 * k - 10, 0, 20, 20), fuera},
        {"abajo", 0, QRectF(0, 287 * k, 20, 20), fuera},
        {"linea horizontal", 1, QRectF(0, 0, 100, 0), QString()},
        {"linea sin largo", 1, QRectF(0, 0, 0, 0), tamano},
        {"linea hacia atras", 1, QRectF(0, 0, -10, 5), tamano},
    };
    for (const Caso& c : casos) {
        // Cleared for each case, so the single message expected below belongs to that case.
        m.limpio();
        const QRectF antes = d.caja(c.objeto);
        EXPECT_EQ(d.pongo_caja(c.objeto, c.caja), c.error.isEmpty()) << c.nombre;
        if (c.error.isEmpty()) {
            EXPECT_EQ(d.caja(c.objeto), c.caja) << c.nombre;
            EXPECT_TRUE(m.mensajes.empty()) << c.nombre;
        } else {
            EXPECT_EQ(d.caja(c.objeto), antes) << c.nombre;
            EXPECT_EQ(m.textos(TipoMensaje::Error), std::vector<QString>{c.error}) << c.nombre;
        }
    }
}

TEST_F(Disenio, VariosSeMuevenJuntosOQuedanTodos)
{
    ASSERT_TRUE(d.muevo({0, 1}, 1, 3.5));
    EXPECT_EQ(d.caja(0).topLeft(), QPointF(11, 23.5));
    EXPECT_EQ(d.caja(1).topLeft(), QPointF(1, 103.5));
    // Whole numbers are written without decimals.
    EXPECT_EQ(d.valor(0, QStringLiteral("Left")), QStringLiteral("11"));
    // The line reaches 301 units: 500 more would take it off the paper, so neither moves.
    EXPECT_FALSE(d.muevo({0, 1}, 500, 0));
    EXPECT_EQ(d.caja(0).topLeft(), QPointF(11, 23.5));
    EXPECT_EQ(d.caja(1).topLeft(), QPointF(1, 103.5));
    EXPECT_TRUE(d.modificado);
}

TEST_F(Disenio, UnCampoSoltadoEsUnMemoLigado)
{
    const int i = d.agrego_campo(QStringLiteral("XMLCabezalMIC"), QStringLiteral("CAMPO5-0"), QPointF(30, 40));
    ASSERT_EQ(i, 3);
    EXPECT_EQ(d.objetos[i].clase, QStringLiteral("TfrxMemoView"));
    EXPECT_EQ(d.valor(i, QStringLiteral("Name")), QStringLiteral("XMLCabezalMICCAMPO50"));
    EXPECT_EQ(d.valor(i, QStringLiteral("DataSetName")), QStringLiteral("XMLCabezalMIC"));
    EXPECT_EQ(d.valor(i, QStringLiteral("DataField")), QStringLiteral("CAMPO5-0"));
    // The text is the bracketed expression with blanks around the field, ended by the line break
    // that stored texts carry.
    EXPECT_EQ(d.valor(i, QStringLiteral("Text")), QStringLiteral("[XMLCabezalMIC. CAMPO5-0 ]\r\n"));
    EXPECT_EQ(d.caja(i).topLeft(), QPointF(30, 40));
    EXPECT_EQ(d.objetos[i].atributos.back().first, QStringLiteral("Text"));
    const int j = d.agrego_campo(QStringLiteral("XMLCabezalMIC"), QStringLiteral("CAMPO5-0"), QPointF(30, 80));
    // The same field may be dropped twice; the second name gets a suffix because object names must
    // differ.
    EXPECT_EQ(d.valor(j, QStringLiteral("Name")), QStringLiteral("XMLCabezalMICCAMPO50_1"));

    // Near the paper's edge the new object is put back inside; a page too small refuses it.
    const int k = d.agrego(QStringLiteral("TfrxShapeView"), QPointF(5000, 5000));
    ASSERT_GE(k, 0);
    // An empty string from reviso_caja means that the box is allowed.
    EXPECT_TRUE(d.reviso_caja(k, d.caja(k)).isEmpty());
    // A new object is named after its class, without Tfrx and View, plus a number.
    EXPECT_EQ(d.valor(k, QStringLiteral("Name")), QStringLiteral("Shape1"));
}

TEST_F(Disenio, CopiarYPegarDaNombresNuevos)
{
    const QByteArray copia = d.copio({0, 1});
    const QList<int> pegados = d.pego(copia, 8);
    ASSERT_EQ(pegados, (QList<int>{3, 4}));
    EXPECT_EQ(d.valor(3, QStringLiteral("Name")), QStringLiteral("Memo2"));
    EXPECT_EQ(d.valor(4, QStringLiteral("Name")), QStringLiteral("Line2"));
    // The second argument of pego shifts the copies both right and down, so they do not cover the
    // originals.
    EXPECT_EQ(d.caja(3), d.caja(0).translated(8, 8));
    EXPECT_EQ(d.texto(3), d.texto(0));
    EXPECT_TRUE(d.pego("no es una definicion", 8).isEmpty());

    // The indexes refer to the list as it stands before the deletion and a repeated one counts
    // once: five objects lose the first memo and its copy, leaving Line1, Banda1 and Line2.
    d.elimino({0, 3, 0});
    ASSERT_EQ(d.cantidad(), 3);
    EXPECT_EQ(d.valor(0, QStringLiteral("Name")), QStringLiteral("Line1"));
    EXPECT_EQ(d.valor(2, QStringLiteral("Name")), QStringLiteral("Line2"));
}

TEST_F(Disenio, FuentePapelYTextos)
{
    // Style bits 1 and 2 add up to the stored 3, and the colour 0x0000FF is written in decimal as
    // 255.
    d.pongo_fuente(0, {QStringLiteral("Courier New"), -16, 1 | 2, 0x0000FF});
    EXPECT_EQ(d.valor(0, QStringLiteral("Font.Name")), QStringLiteral("Courier New"));
    EXPECT_EQ(d.valor(0, QStringLiteral("Font.Height")), QStringLiteral("-16"));
    EXPECT_EQ(d.valor(0, QStringLiteral("Font.Style")), QStringLiteral("3"));
    EXPECT_EQ(d.valor(0, QStringLiteral("Font.Color")), QStringLiteral("255"));
    // The memo came with Font.Size 9. Setting a height removes it, so the two cannot contradict
    // each other.
    EXPECT_FALSE(d.objetos[0].tiene(QStringLiteral("Font.Size")));
    const auto f = d.fuente(0);
    EXPECT_EQ(f.alto, -16);
    EXPECT_EQ(f.estilo, 3);

    const QString texto = QStringLiteral("Línea \"uno\" & <dos>\nsegunda 🚚");
    d.pongo_texto(0, texto);
    // A lone line feed becomes CR LF and one more pair closes the text; after a reload texto()
    // takes only that last pair off.
    EXPECT_EQ(d.valor(0, QStringLiteral("Text")), QStringLiteral("Línea \"uno\" & <dos>\r\nsegunda 🚚\r\n"));
    ModeloDisenio otra;
    ASSERT_TRUE(otra.cargo(d.definicion()));
    EXPECT_EQ(otra.texto(0), QStringLiteral("Línea \"uno\" & <dos>\r\nsegunda 🚚"));

    // Paper 256 uses the width and height it is given, whereas a known size such as 8 ignores
    // them.
    EXPECT_TRUE(d.pongo_papel(256, 100, 150));
    EXPECT_EQ(d.ancho_mm(), 100);
    EXPECT_EQ(d.papel(), 256);
    EXPECT_TRUE(d.pongo_papel(8, 0, 0));      // A3 takes its own size
    EXPECT_EQ(d.ancho_mm(), 297);
    EXPECT_EQ(d.alto_mm(), 420);
    m.limpio();
    // A custom paper without width is refused with one message, and the A3 size set before stays.
    EXPECT_FALSE(d.pongo_papel(256, 0, 100));
    EXPECT_EQ(m.textos(TipoMensaje::Error).size(), 1u);
    // On the A3 page margins of 150 and 150 mm take 300 of the 297 mm of width, leaving no room.
    EXPECT_FALSE(d.pongo_margenes(150, 150, 0, 0));
    EXPECT_TRUE(d.pongo_margenes(5, 5, 7, 7));
    EXPECT_EQ(d.margen("TopMargin"), 7);

    d.pongo_fondo(QStringLiteral("0A0B"));
    EXPECT_EQ(d.fondo(), QStringLiteral("0A0B"));
    d.pongo_fondo(QString());
    // Removing the background empties the attribute but keeps it on the page.
    EXPECT_TRUE(d.pagina.tiene(QStringLiteral("BackPicture.PropData")));
    EXPECT_TRUE(d.fondo().isEmpty());
}

TEST(DisenioVacio, UnaPaginaSinPapelTomaA4)
{
    ModeloDisenio d;
    // Even before anything is loaded the model has an A4 page.
    EXPECT_EQ(d.ancho_mm(), 210);
    EXPECT_EQ(d.alto_mm(), 297);
    ASSERT_TRUE(d.cargo("<TfrxReport><TfrxReportPage Name=\"Page1\" PaperWidth=\"0\" PaperHeight=\"0\"/></TfrxReport>"));
    EXPECT_EQ(d.papel(), 9);
    // agrego fits the new object into the page, which works here only because the zero measures
    // were replaced.
    EXPECT_GE(d.agrego(QStringLiteral("TfrxMemoView"), QPointF(0, 0)), 0);
}

}  // namespace
