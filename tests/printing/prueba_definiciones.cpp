// Report definition files: what a print template writes, byte for byte, and what it reads back.

#include "database/dbobj.h"
#include "printing/definicion_fr3.h"
#include "printing/te_impresion.h"
#include "support/bases_prueba.h"
#include "support/enlace_ajeno_prueba.h"
#include "support/grabador_mensajes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// A template on a scratch SQLite database: writing and reading definitions touch no table.
class Definiciones : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can use t without
    // checking it. The one connection serves as both arguments of the template.
    void SetUp() override
    {
        TDBParameters p;
        p.Alias = creo_fuente_sqlite(QStringLiteral("FR3"));
        ASSERT_TRUE(db.Connect(p));
        t = std::make_unique<PlantillaImpresion>(db, db);
    }

    // A page with one object of each class the writer knows, and one it does not.
    void lleno()
    {
        t->Ancho = 210;
        t->Alto = 297.5;
        t->TamanoPapel = 9;
        t->MargenIZQ = 10;
        t->MargenDER = 5.25;
        t->MargenARR = 7.1;
        t->MargenABA = 0;
        t->AnchoColumnas = 0;
        // The outer blanks are trimmed when written, giving "1;2", but stay in the template; the
        // round trip test relies on that difference.
        t->TextoColumnas = QStringLiteral(" 1;2 ");
        t->GuiasH = QStringLiteral("3");
        t->GuiasV = QString();
        // The pieces are joined without a separator in the file: 0A0B0C.
        t->Img = QStringList{QStringLiteral("0A0B"), QStringLiteral("0C")};
        CampoPlantilla& m = t->Campos.add();
        m.TipoCampo = QStringLiteral("TfrxMemoView");
        m.Nombre = QStringLiteral("Memo1");
        // Fifteen significant digits, the most the writer gives, so this number must come out
        // complete.
        m.CLeft = 37.7952755905512;
        m.CTop = 10.5;
        m.Width = 200;
        m.Height = 18;
        m.FontCharset = 1;
        // Colours are signed here and are written with their sign.
        m.FontColor = -16777208;
        m.FontHeight = -13;
        m.FontName = QStringLiteral("Arial");
        m.FontStyle = 1;
        m.HAlign = QStringLiteral("haCenter");
        m.DataSetName = QStringLiteral("XMLCabezalCRT");
        m.DataField = QStringLiteral("CAMPO5-0");
        // The blanks around CAMPO5-0 stand for quotes: the writer turns them into &#34; because
        // the text has both brackets.
        m.Texto = QStringList{QStringLiteral("[XMLCabezalCRT. CAMPO5-0 ]")};
        CampoPlantilla& f = t->Campos.add();
        f.TipoCampo = QStringLiteral("TfrxMemoView");
        f.Nombre = QStringLiteral("Fijo");
        f.FontName = QStringLiteral("Times New Roman");
        // Memo1 sets no size and its line has no Font.Size, while this memo gets Font.Size="12".
        f.FontSize = 12;
        f.ParentFont = true;
        // Each item is written as a line with its own final break. The blanks here stay blanks,
        // since the text has no brackets.
        f.Texto = QStringList{QStringLiteral("Señor \"A&B\" <1>"), QStringLiteral("línea 2 🚚")};
        CampoPlantilla& s = t->Campos.add();
        s.TipoCampo = QStringLiteral("TfrxShapeView");
        s.Nombre = QStringLiteral("Marco");
        s.Width = 100;
        s.Height = 50;
        s.FrameColor = QStringLiteral("255");
        s.FrameWidth = QStringLiteral("2");
        s.Shape = QStringLiteral("skEllipse");
        CampoPlantilla& l = t->Campos.add();
        l.TipoCampo = QStringLiteral("TfrxLineView");
        l.Nombre = QStringLiteral("Raya");
        l.Width = 100;
        l.Diagonal = true;
        CampoPlantilla& i = t->Campos.add();
        i.TipoCampo = QStringLiteral("TfrxPictureView");
        i.Nombre = QStringLiteral("Logo");
        i.Img = QStringList{QStringLiteral("89504E"), QStringLiteral("47")};
        CampoPlantilla& b = t->Campos.add();
        // The writer skips this class without an error, so the six objects give only five elements
        // in the page.
        b.TipoCampo = QStringLiteral("TfrxMasterData");
        b.Nombre = QStringLiteral("Banda");
    }

    // An empty file name together with a device sends the definition to that device. The buffer is
    // handed over unopened, so the writer has to open it itself.
    QByteArray escrito()
    {
        QBuffer b;
        t->SalvoEnArchivo(QString(), &b);
        return b.data();
    }

    DBConn db;
    // Declared after db so that it is destroyed first, while the connection it was built on still
    // exists.
    std::unique_ptr<PlantillaImpresion> t;
};

// The part that does not depend on the template: nothing set in lleno() appears in it, and its
// dates are constants. It ends after the data page, where the expected page of a test is appended.
const char* const kCabecera =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<TfrxReport Version=\"4.3\" DotMatrixReport=\"False\" IniFile=\"\\Software\\Fast Reports\" "
    "PreviewOptions.Buttons=\"4095\" PreviewOptions.Zoom=\"1\" PrintOptions.Printer=\"Default\" "
    "PrintOptions.PrintOnSheet=\"0\" ReportOptions.CreateDate=\"40631.421830625\" "
    "ReportOptions.Description.Text=\"\" ReportOptions.LastChange=\"40631.7298933912\" "
    "ScriptLanguage=\"PascalScript\" ScriptText.Text=\"begin&#13;&#10;&#13;&#10;end.\" "
    "PropData=\"044C656674025403546F7002080844617461736574730100095661726961626C65730100055374796C650100\">\r\n"
    "  <TfrxDataPage Name=\"Data\" Height=\"1000\" Left=\"0\" Top=\"0\" Width=\"1000\"/>\r\n";

// The order of the attributes, the indentation and the CRLF line ends are all part of the format
// being held, so any change in the writer that moves a byte fails here.
TEST_F(Definiciones, ElArchivoSeEscribeByteAByte)
{
    lleno();
    // Breaks inside Text are written as &#13;&#10; because an XML reader turns raw line breaks in
    // an attribute into blanks. Whole numbers have no decimals (210) and others only those they
    // need (297.5, 7.1).
    const QByteArray esperado = QByteArray(kCabecera) +
        "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297.5\" PaperSize=\"9\" LeftMargin=\"10\" "
        "RightMargin=\"5.25\" TopMargin=\"7.1\" BottomMargin=\"0\" ColumnWidth=\"0\" ColumnPositions.Text=\"1;2\" "
        "HGuides.Text=\"3\" VGuides.Text=\"\" BackPicture.PropData=\"0A0B0C\">\r\n"
        "    <TfrxMemoView Name=\"Memo1\" Left=\"37.7952755905512\" Top=\"10.5\" Width=\"200\" Height=\"18\" "
        "DisplayFormat.DecimalSeparator=\".\" Font.Charset=\"1\" Font.Color=\"-16777208\" Font.Height=\"-13\" "
        "Font.Name=\"Arial\" Font.Style=\"1\" HAlign=\"haCenter\" ParentFont=\"False\" DataSetName=\"XMLCabezalCRT\" "
        "DataField=\"CAMPO5-0\" Text=\"[XMLCabezalCRT.&#34;CAMPO5-0&#34;]&#13;&#10;\"/>\r\n"
        "    <TfrxMemoView Name=\"Fijo\" Left=\"0\" Top=\"0\" Width=\"0\" Height=\"0\" DisplayFormat.DecimalSeparator=\".\" "
        "Font.Charset=\"0\" Font.Color=\"0\" Font.Height=\"0\" Font.Name=\"Times New Roman\" Font.Style=\"0\" "
        "Font.Size=\"12\" ParentFont=\"True\" "
        "Text=\"Señor &#34;A&amp;B&#34; &lt;1&gt;&#13;&#10;línea 2 🚚&#13;&#10;\"/>\r\n"
        "    <TfrxShapeView Name=\"Marco\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"50\" Frame.Color=\"255\" "
        "Frame.Width=\"2\" Shape=\"skEllipse\"/>\r\n"
        "    <TfrxLineView Name=\"Raya\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"0\" Diagonal=\"True\"/>\r\n"
        "    <TfrxPictureView Name=\"Logo\" Left=\"0\" Top=\"0\" Width=\"0\" Height=\"0\" Picture.PropData=\"89504E47\"/>\r\n"
        "  </TfrxReportPage>\r\n"
        "</TfrxReport>\r\n";
    const QByteArray r = escrito();
    EXPECT_EQ(r.toStdString(), esperado.toStdString());
    // No byte order mark is written, although the reader accepts one.
    EXPECT_FALSE(r.startsWith("\xEF\xBB\xBF"));

    // To a file: the same bytes, replacing what was there.
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("plantilla.fr3"));
    QFile viejo(archivo);
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    // Longer than the whole definition, so a write that did not shorten the old file would leave
    // x's after the closing tag.
    viejo.write(QByteArray(5000, 'x'));
    viejo.close();
    t->SalvoEnArchivo(archivo, nullptr);
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), esperado);
}

// With SoloDatos set, a memo without a data field, a shape and a line get Visible="False". The
// bound memo and the picture get no such attribute, and the hidden objects are still written in
// their places.
TEST_F(Definiciones, ConSoloDatosSeOcultanLosTextosNoVinculadosLosMarcosYLasLineas)
{
    lleno();
    t->SoloDatos = true;
    DefinicionFr3 d;
    ASSERT_TRUE(leo_definicion_fr3(escrito(), d));
    ASSERT_EQ(d.objetos.size(), 5);
    // "-" is the answer for a missing attribute, which tells an object without Visible from one
    // with it set to False.
    const QStringList visible{d.objetos[0].valor("Visible", "-"), d.objetos[1].valor("Visible", "-"),
                              d.objetos[2].valor("Visible", "-"), d.objetos[3].valor("Visible", "-"),
                              d.objetos[4].valor("Visible", "-")};
    EXPECT_EQ(visible, (QStringList{"-", "False", "False", "False", "-"}));
    // Visible comes right before the text of a memo.
    EXPECT_EQ(d.objetos[1].atributos.at(d.objetos[1].atributos.size() - 2).first, QStringLiteral("Visible"));
    // The background picture of the page is written with data only as well.
    EXPECT_FALSE(d.pagina.valor("BackPicture.PropData").isEmpty());
}

// Once a text has both "[" and "]", each of its blanks becomes a quote, also those outside the
// brackets: in "Total [X. F ]" the one after Total changes too. With one bracket or none the
// blanks stay.
TEST_F(Definiciones, LasComillasSoloReemplazanBlancosConAmbosCorchetes)
{
    struct Caso {
        QString texto;
        QString escrito;
    } casos[] = {
        {"Total [X. F ]", "Total&#34;[X.&#34;F&#34;]&#13;&#10;"},
        {"sin corchetes aquí", "sin corchetes aquí&#13;&#10;"},
        {"solo [ abre", "solo [ abre&#13;&#10;"},
        {"solo ] cierra", "solo ] cierra&#13;&#10;"},
        {"", ""},
    };
    for (const Caso& c : casos) {
        t->inicializo();
        CampoPlantilla& m = t->Campos.add();
        m.TipoCampo = QStringLiteral("TfrxMemoView");
        // Without any item the attribute is written empty; an item would add its final line break.
        if (!c.texto.isEmpty())
            m.Texto = QStringList{c.texto};
        const QString r = QString::fromUtf8(escrito());
        // The closing "/>" is part of the search, so Text must be the last attribute of the memo
        // and nothing may follow the expected text.
        EXPECT_TRUE(r.contains(QStringLiteral(" Text=\"") + c.escrito + QStringLiteral("\"/>\r\n"))) << c.texto.toStdString();
    }
}

// The first reading loses what the format does not bring back, so the first and second files
// differ. From the second on, reading and writing must give the same bytes.
TEST_F(Definiciones, LeerYVolverAEscribirDaElMismoArchivo)
{
    lleno();
    const QByteArray primero = escrito();
    QBuffer b;
    b.setData(primero);
    // The code and the name are not in the file; they are set to values of their own to show that
    // reading leaves them alone.
    const int codigo = t->Codigo = 77;
    t->Nombre = QStringLiteral("propia");
    ASSERT_TRUE(t->CargoDesdeArchivo(QString(), &b));
    // The band was read as an object, and is not written again.
    ASSERT_EQ(t->Campos.Count(), 5);
    const CampoPlantilla& m = *t->Campos.get_item(0);
    // The quotes are now real characters and no blank is left inside the brackets, so the next
    // write gives the same text without replacing anything.
    EXPECT_EQ(m.Texto, QStringList{QStringLiteral("[XMLCabezalCRT.\"CAMPO5-0\"]")});
    const CampoPlantilla& f = *t->Campos.get_item(1);
    // The two items written come back as one with a break inside, and the last break is taken off.
    // Writing adds it again, so the bytes do not change.
    EXPECT_EQ(f.Texto, QStringList{QStringLiteral("Señor \"A&B\" <1>\r\nlínea 2 🚚")});
    // Losses of the format: font size and ParentFont.
    EXPECT_EQ(f.FontSize, 0);
    EXPECT_FALSE(f.ParentFont);
    EXPECT_EQ(t->Codigo, codigo);
    EXPECT_EQ(t->Nombre, QStringLiteral("propia"));
    // The column positions and guides are written as ".Text" attributes, which are not read.
    EXPECT_EQ(t->TextoColumnas, QStringLiteral(" 1;2 "));

    const QByteArray segundo = escrito();
    // This is the visible difference from the first file, where the memo Fijo had a size of 12.
    EXPECT_EQ(segundo.toStdString().find("Font.Size"), std::string::npos);
    // QBuffer ignores setData while it is open, so it is closed before it gets the second text.
    b.close();
    b.setData(segundo);
    ASSERT_TRUE(t->CargoDesdeArchivo(QString(), &b));
    EXPECT_EQ(escrito(), segundo);
}

// Only the first page counts, not the later one with PaperWidth 1. The band becomes an object, but
// the memo inside it does not, as it is not a direct child of the page.
TEST_F(Definiciones, LaLecturaTomaLaPaginaYSusHijosDirectos)
{
    // Old values to be tested against the reading: the picture and the guides must be replaced,
    // while SoloDatos, which the file does not hold, must stay set.
    t->Img = QStringList{QStringLiteral("viejo")};
    t->GuiasH = QStringLiteral("9");
    t->SoloDatos = true;
    const QString fondo(450, QLatin1Char('A'));
    // A byte order mark before the declaration must not stop the reading.
    const QByteArray texto = QByteArray("\xEF\xBB\xBF") +
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport><TfrxDataPage Name=\"Data\"/>"
        "<TfrxReportPage PaperWidth=\"297\" PaperHeight=\"210\" PaperSize=\"256\" LeftMargin=\"1.5\" HGuides=\"5;6\" "
        "BackPicture.PropData=\"" + fondo.toLatin1() + "\">"
        "<TfrxMasterData Name=\"Banda\" Height=\"20\"><TfrxMemoView Name=\"Hijo\"/></TfrxMasterData>"
        "<TfrxMemoView Name=\"M\" Left=\"1.25\" Font.Size=\"30\" ParentFont=\"1\" Visible=\"False\" "
        "Text=\"a&#13;&#10;b&#13;&#10;&#13;&#10;\" DataField=\"CAMPO1-0\"/>"
        "<TfrxLineView Name=\"L\" Diagonal=\"true\" Frame.Width=\"0.5\"/>"
        "</TfrxReportPage><TfrxReportPage PaperWidth=\"1\"/></TfrxReport>";
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("disenador.fr3"));
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
    f.close();
    ASSERT_TRUE(t->CargoDesdeArchivo(archivo));
    EXPECT_EQ(t->Ancho, 297);
    EXPECT_EQ(t->Alto, 210);
    EXPECT_EQ(t->TamanoPapel, 256);
    EXPECT_EQ(t->MargenIZQ, 1.5);
    // The guides are read from HGuides, not from the HGuides.Text the writer uses.
    EXPECT_EQ(t->GuiasH, QStringLiteral("5;6"));
    // The 450 characters are kept in pieces of 200, 200 and 50.
    EXPECT_EQ(t->Img, (QStringList{fondo.left(200), fondo.mid(200, 200), fondo.mid(400)}));
    EXPECT_TRUE(t->SoloDatos);
    ASSERT_EQ(t->Campos.Count(), 3);
    EXPECT_EQ(t->Campos.get_item(0)->TipoCampo, QStringLiteral("TfrxMasterData"));
    const CampoPlantilla& m = *t->Campos.get_item(1);
    EXPECT_EQ(m.CLeft, 1.25);
    // "1" counts as true here, and so does "true" in small letters for Diagonal below.
    EXPECT_TRUE(m.ParentFont);
    // The file says 30: the size is not read, whatever its value.
    EXPECT_EQ(m.FontSize, 0);
    EXPECT_EQ(m.DataField, QStringLiteral("CAMPO1-0"));
    // Only one final break is removed. The text ends in two, so one of them remains.
    EXPECT_EQ(m.Texto, QStringList{QStringLiteral("a\r\nb\r\n")});
    const CampoPlantilla& l = *t->Campos.get_item(2);
    EXPECT_TRUE(l.Diagonal);
    EXPECT_EQ(l.FrameWidth, QStringLiteral("0.5"));
}

// A refused file must leave the template exactly as it was, which is checked by writing it before
// and after. Besides broken XML, the cases cover a document type with an entity of its own or an
// outside file, an undefined entity, a report without a page, and a page that is not a direct
// child of the report.
TEST_F(Definiciones, UnArchivoMalFormadoOHostilNoCambiaLaPlantilla)
{
    const QByteArray casos[] = {
        "<TfrxReport><TfrxReportPage PaperWidth=\"1\"></TfrxReport>",
        "no es xml",
        "",
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"x\">]><TfrxReport><TfrxReportPage PaperWidth=\"&e;\"/></TfrxReport>",
        "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"file:///etc/passwd\"><TfrxReport><TfrxReportPage/></TfrxReport>",
        "<TfrxReport><TfrxReportPage PaperWidth=\"&desconocida;\"/></TfrxReport>",
        "<TfrxReport><TfrxDataPage/></TfrxReport>",
        "<TfrxReport><Otra><TfrxReportPage PaperWidth=\"5\"/></Otra></TfrxReport>",
    };
    // The template is filled first so that a reading stopped halfway would show in the bytes
    // written.
    lleno();
    const QByteArray antes = escrito();
    for (const QByteArray& c : casos) {
        // A new recorder for each case, so that the check below sees the messages of this reading
        // alone.
        GrabadorMensajes g;
        QBuffer b;
        b.setData(c);
        EXPECT_FALSE(t->CargoDesdeArchivo(QString(), &b)) << c.toStdString();
        // Whatever the reason for the refusal, the user gets this one message, and gets it once.
        EXPECT_EQ(g.textos(TipoMensaje::Error),
                  std::vector<QString>{QStringLiteral("ERROR: pueden existir caracteres no validos en el documento. Verifique")});
        EXPECT_EQ(escrito(), antes) << c.toStdString();
    }
    // A file that cannot be opened ends the same way: false and a single message, not an
    // exception.
    GrabadorMensajes g;
    EXPECT_FALSE(t->CargoDesdeArchivo(QStringLiteral("/no/existe/plantilla.fr3")));
    EXPECT_EQ(g.mensajes.size(), 1u);
}

// Unlike a failed reading, which shows a message and returns false, a failed writing throws, so a
// caller cannot take the file as saved.
TEST_F(Definiciones, UnArchivoQueNoSePuedeEscribirEsUnError)
{
    lleno();
    EXPECT_THROW(t->SalvoEnArchivo(QStringLiteral("/no/existe/carpeta/plantilla.fr3")), ErrorBase);
    // Nor through another account's link to a folder of the user's.
    const EnlaceAjeno plantado(QStringLiteral("plantilla.fr3"));
    // The link cannot be set up in every environment; where it is missing, this half of the test
    // is left out.
    if (plantado.armado) {
        EXPECT_THROW(t->SalvoEnArchivo(plantado.enlace + QStringLiteral("/plantilla.fr3")), ErrorBase);
        // Throwing is not enough: the target behind the link must also be untouched.
        EXPECT_TRUE(plantado.intacto());
    }
}

// The buffer arrives open, full and with its position at the end. It holds more bytes than the
// definition, so any left over would show after the closing tag. The position returns to 0 so that
// the caller can read at once.
TEST_F(Definiciones, EscribirEnUnBufferLoVaciaYLoDejaAlPrincipio)
{
    lleno();
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    b.write(QByteArray(100000, 'z'));
    t->SalvoEnArchivo(QString(), &b);
    EXPECT_EQ(b.pos(), 0);
    EXPECT_TRUE(b.data().startsWith("<?xml"));
    EXPECT_TRUE(b.data().endsWith("</TfrxReport>\r\n"));
}

// Fifteen digits hide the binary tail of 0.1 and give 1/3 fifteen threes; no point is written for
// a whole number.
TEST(NumerosFr3, SeEscribenConPuntoYQuinceCifras)
{
    EXPECT_EQ(numero_fr3(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(numero_fr3(1.0 / 3.0), QStringLiteral("0.333333333333333"));
    EXPECT_EQ(numero_fr3(-2.5), QStringLiteral("-2.5"));
    EXPECT_EQ(numero_fr3(210), QStringLiteral("210"));
    // The tab becomes a reference, as a raw one would be read back as a blank, and the character 1
    // is dropped because XML 1.0 does not allow it. The literal is split because "\x01c" would be
    // read as one longer hexadecimal escape.
    EXPECT_EQ(escapo_atributo_fr3(QStringLiteral("a\tb\x01" "c")), QStringLiteral("a&#9;bc"));
}

// The definitions written before keep their text: every number is written as Qt's 'g' with 15
// digits writes it, ties rounded away from zero (28.37921142578125 is "28.3792114257813") and
// negative zero written as "0".
TEST(NumerosFr3, SeEscribenComoElFormatoGDeQtConQuinceCifras)
{
    // The values sit around the places where the form changes: 0.0001 is written plainly and
    // 0.00001 with an exponent, and 1e15 is the first power of ten to need one. The smallest and
    // largest doubles, the infinities and NaN are compared as text too.
    const double fijos[] = {0.0, -0.0, 1, -1, 0.0001, 0.00001, 1e-5, 123456789012345., 1234567890123456., 1e15, 1e16, 1e21,
                            1e-300, 5e-324, 0.1 + 0.2, -1e-7, 99999999999999.95, 999999999999999.4, 9.999999999999999e-5,
                            28.37921142578125, -0.006748199462890625, 107.0596923828125, 1.7976931348623157e308,
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()};
    for (const double v : fijos)
        EXPECT_EQ(numero_fr3(v), QString::number(v, 'g', 15)) << v;
    // The seed is fixed, so a failure comes back on the next run with the same numbers.
    std::mt19937_64 azar(20261214);
    int distintos = 0;
    // Stops after five differences, so that a broken writer does not fill the log with thousands
    // of lines.
    for (int i = 0; i < 200000 && distintos < 5; ++i) {
        double v;
        switch (i % 4) {
        case 0: {   // any bit pattern
            const quint64 bits = azar();
            // Copying the bytes gives the double with exactly these bits; a cast would convert the
            // value instead. Infinities and NaN can come out of it too.
            std::memcpy(&v, &bits, sizeof v);
            break;
        }
        case 1: v = double(qint64(azar() % 2000000) - 1000000) / double(1 << (azar() % 12)); break;   // binary fractions: ties
        // Amounts with two decimals, from 0 to 999.99.
        case 2: v = double(azar() % 100000) / 100.0; break;
        // Whole numbers below a million scaled by a power of two from -60 to 59, so both the plain
        // and the exponent form come up.
        default: v = std::ldexp(double(azar() % 1000000), int(azar() % 120) - 60); break;
        }
        const QString esperado = QString::number(v, 'g', 15);
        if (numero_fr3(v) != esperado) {
            ++distintos;
            // Seventeen digits are enough to identify the exact double that failed, which the
            // fifteen of the expected text are not.
            ADD_FAILURE() << qPrintable(QString::number(v, 'g', 17)) << ": " << qPrintable(numero_fr3(v)) << " en lugar de "
                          << qPrintable(esperado);
        }
    }
}

// A number of a definition is read as Qt's C conversion of the trimmed text reads it, whatever the
// locale: the same texts accepted, the same double for each; not finite is not a number.
TEST(NumerosFr3, SeLeenComoLaConversionDeQt)
{
    // The reference the reader is held to. Qt accepts texts such as "inf", so the finite check is
    // added to refuse them.
    const auto qt = [](const QString& t, double& v) {
        bool ok = false;
        v = t.trimmed().toDouble(&ok);
        return ok && std::isfinite(v);
    };
    const auto comparo = [&](const QString& t) {
        // 12345 is a mark: if it is still there after a refusal, the reader did not touch the
        // variable of its caller.
        double esperado = 0, leido = 12345;
        const bool acepta = qt(t, esperado);
        const bool lee = leo_numero_fr3(t, leido);
        EXPECT_EQ(lee, acepta) << qPrintable(t);
        if (lee && acepta) {
            // Compared byte by byte because == takes 0 and -0 as equal; the sign of "-0" must be
            // kept, and so must the last bit.
            EXPECT_EQ(std::memcmp(&leido, &esperado, sizeof leido), 0) << qPrintable(t) << " " << leido << " " << esperado;
        }
        if (!lee) {
            EXPECT_EQ(leido, 12345) << qPrintable(t);     // nothing written when refused
        }
        return lee;
    };
    // No expected result is listed, since Qt decides each one. The texts cover missing digits
    // around the point, repeated signs, commas, blanks outside ASCII, numbers too large or too
    // small for a double, and ones halfway between two doubles, such as 9007199254740993.
    const char* fijos[] = {"0", "-0", "-0.0", "210", "297", "10.5", "-7.5", "007", "00.5", "-007.25", ".5", "5.", "-.5",
                           "+5", "+.5", "1e3", "1E3", "1e+3", "1e-3", "-2.5e-2", "1.5E+10", " 12 ", "\t3\r\n", "\u00a012\u2003",
                           "1,5", "1.000,5", "1,000", "1 5", "1.2.3", "0x10", "1_0", "", " ", "-", "+", ".", "e5", "1e",
                           "1e+", "1e+-3", "--1", "+-1", "-+1", "inf", "-inf", "INF", "infinity", "nan", "NaN", "nan(1)",
                           "1e400", "-1e400", "1e-400", "1e-310", "-1e-320", "4.9406564584124654e-324",
                           "2.2250738585072011e-308", "1.7976931348623157e308", "1.7976931348623159e308", "0.1",
                           "123.456789012345678", "12345678901234567890", "9007199254740993", "0.30000000000000004",
                           "28.37921142578125", "\u0661\u0662", "\uff11\uff12", "12\u00a0", "1e0001",
                           "0.000000000000000000000000000000000000000000000000001",
                           "123456789012345678901234567890123456789012345678901234567890"};
    for (const char* f : fijos)
        comparo(QString::fromUtf8(f));
    // These two fix the result itself and not just the agreement with Qt: the point is the decimal
    // sign and the comma is refused.
    EXPECT_TRUE(comparo(QStringLiteral("10.5")));
    EXPECT_FALSE(comparo(QStringLiteral("1,5")));

    // Short texts of the characters a number is written with, and of a few it is not.
    std::mt19937_64 azar(20261216);
    // Repeating a character raises its chance: 25 of the 43 are digits, so enough texts are real
    // numbers, while the signs, exponents and strangers spoil others.
    const QString letras = QStringLiteral("0123456789012345678900000.....--++eeEE ,x\tn");
    for (int i = 0; i < 100000; ++i) {
        QString t;
        // From 1 to 12 characters; the empty text is already among the fixed ones.
        const int largo = 1 + int(azar() % 12);
        for (int k = 0; k < largo; ++k)
            t += letras[qsizetype(azar() % quint64(letras.size()))];
        comparo(t);
    }
}

}  // namespace

