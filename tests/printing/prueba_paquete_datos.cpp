// Print data sets and the data packet file: definitions loaded from the reference database, the
// values of a sheet, and the packet written byte for byte.

#include "base/funciones.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "printing/datos_impresion.h"
#include "printing/documentos_impresion.h"
#include "support/referencia_impresion.h"
#include "support/utiles_prueba.h"
#include "upgrades/base_pasos.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <random>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// A failed open gives a marker text instead of an empty array, so a comparison shows an unreadable
// file as such. A file that exists but is empty still gives an empty array.
QByteArray leo(const QString& archivo)
{
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no se pudo leer>");
}

TEST(PaqueteDatos, SeEscribeByteAByte)
{
    TXMLGenDataPacket p;
    // The third argument reaches the packet only for strings: 60 and 10 become dt:maxLength, while
    // the 0 given for the int and the float is replaced by the fixed lengths 4 and 8, and the
    // graphic gets no length at all.
    p.AddAtribute(QStringLiteral("CAMPO4-0"), TXMLGenDataPacket::attstring, 60);
    // The quote in the name is doubled in the schema, where names stand between single quotes, but
    // is written once in the row, where the name is the attribute itself.
    p.AddAtribute(QStringLiteral("O'Campo"), TXMLGenDataPacket::attstring, 10);
    p.AddAtribute(QStringLiteral("N"), TXMLGenDataPacket::attint, 0);
    p.AddAtribute(QStringLiteral("F"), TXMLGenDataPacket::attfloat, 0);
    p.AddAtribute(QStringLiteral("G"), TXMLGenDataPacket::attGraphic, 0);
    // Values belong to the attributes by position. The five markup characters are escaped, the tab
    // and the line break stay raw, ñ becomes the two UTF-8 bytes C3 B1, and the null graphic still
    // gets its attribute, as G="".
    p.AddData({QStringLiteral("a<b & \"c\" 'd' >\tñ\r\nlinea 2"), QStringLiteral("x"), QStringLiteral("1"),
               QStringLiteral("2.5"), QString()});
    // The text starts with the UTF-8 byte order mark and its lines end in CR LF. A change in
    // spacing or line ends is a change of format and fails here.
    const QByteArray esperado =
        "\xEF\xBB\xBF"
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\r\n"
        "  xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\r\n"
        "  xmlns:rs='urn:schemas-microsoft-com:rowset'\r\n"
        "  xmlns:z='#RowsetSchema'>\r\n"
        "<s:Schema id='RowsetSchema'>\r\n"
        "  <s:ElementType name='row' content='eltOnly' rs:updatable='true'>\r\n"
        "\r\n"
        "    <s:AttributeType name='CAMPO4-0' rs:number='1' rs:basecolumn='CAMPO4-0'>\r\n"
        "    <s:datatype dt:type='string' dt:maxLength='60' rs:fixedlength='true'/>\r\n"
        "    </s:AttributeType>\r\n"
        "    <s:AttributeType name='O''Campo' rs:number='2' rs:basecolumn='O''Campo'>\r\n"
        "    <s:datatype dt:type='string' dt:maxLength='10' rs:fixedlength='true'/>\r\n"
        "    </s:AttributeType>\r\n"
        "    <s:AttributeType name='N' rs:number='3' rs:basecolumn='N'>\r\n"
        "    <s:datatype dt:type='int'    dt:maxLength='4' rs:precision='10' rs:fixedlength='true'/>\r\n"
        "    </s:AttributeType>\r\n"
        "    <s:AttributeType name='F' rs:number='4' rs:basecolumn='F'>\r\n"
        "    <s:datatype dt:type='float'  dt:maxLength='8' rs:precision='10' rs:fixedlength='true'/>\r\n"
        "    </s:AttributeType>\r\n"
        "    <s:AttributeType name='G' rs:number='5' rs:basecolumn='G'>\r\n"
        "    <s:datatype dt:type='bin.hex' SUBTYPE='Graphics' rs:fixedlength='false'/>\r\n"
        "    </s:AttributeType>\r\n"
        "\r\n"
        "  </s:ElementType>\r\n"
        "</s:Schema>\r\n"
        "<rs:data>\r\n"
        "<z:row CAMPO4-0=\"a&lt;b &amp; &quot;c&quot; &apos;d&apos; &gt;\t\xC3\xB1\r\nlinea 2\" O'Campo=\"x\" N=\"1\" "
        "F=\"2.5\" G=\"\" />\r\n"
        "</rs:data>\r\n"
        "</xml>\r\n";
    EXPECT_EQ(p.contenido(), esperado);

    // The folder and the name are joined as they come; the caller's folder ends in its separator.
    QTemporaryDir dir;
    const QString archivo = p.write_xml(QStringLiteral("datos.ixml"), dir.path() + QStringLiteral("/"));
    EXPECT_EQ(archivo, dir.path() + QStringLiteral("/datos.ixml"));
    EXPECT_EQ(leo(archivo), esperado);
    // Here the folder lacks its final separator, so the two texts run together as
    // x.ixmldatos.ixml; nothing is inserted between them.
    const QString pegado = p.write_xml(QStringLiteral("datos.ixml"), dir.path() + QStringLiteral("/x.ixml"));
    EXPECT_TRUE(pegado.endsWith(QStringLiteral(".ixmldatos.ixml")));
    // Without a folder: a fresh file of this run's temporary folder.
    const QString propio = p.write_xml(QStringLiteral("datos.ixml"), QString());
    // write_xml picks the name itself when no folder is given, so only the extension can be
    // checked before reading the file back.
    EXPECT_TRUE(propio.endsWith(QStringLiteral(".ixml")));
    EXPECT_EQ(leo(propio), esperado);
    // A folder that does not exist is not created: the write raises ErrorBase.
    EXPECT_THROW(p.write_xml(QStringLiteral("datos.ixml"), dir.path() + QStringLiteral("/no/existe/")), ErrorBase);
}

TEST(PaqueteDatos, LeoElNumeroImpresoConLosSeparadoresDeSuMascara)
{
    struct Caso {
        const char* texto;
        const char* mascara;
        double numero;
    };
    // The mask tells which mark groups and which one is the decimal: "1,250.50" and "1.250,50"
    // both give 1250.5 under their own masks. An empty mask takes the point as decimal. Reading
    // stops at the first character that does not fit, so "12.5.3" gives 12.5 and "7e+x" gives 7,
    // but a line break inside the digits is skipped and "12\r\n34" gives 1234. Text without digits
    // gives 0.
    const Caso casos[] = {
        {"1,250.50 \r\n", "#,##0.00", 1250.5}, {"1.250,50 \r\n", "#.##0,00", 1250.5}, {"  -3.5e2x", "", -350},
        {"abc", "#,##0.00", 0},                {"", "#,##0.00", 0},                   {"12\r\n34", "", 1234},
        {"+.5 kg", "", 0.5},                   {"-.25", "", -0.25},                   {"1.e3", "", 1000},
        {"7e", "", 7},                         {"7e+x", "", 7},                       {"2E-2 ", "", 0.02},
        {".e5", "", 0},                        {"-", "", 0},                          {"12.5.3", "", 12.5},
        {"1,234,567.891", "#,##0.000", 1234567.891}, {"1e999", "", std::numeric_limits<double>::infinity()},
    };
    // The comparison allows a few units in the last place and accepts two infinities as equal,
    // which the 1e999 case needs.
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(leo_numero_impreso(QString::fromLatin1(c.texto), QString::fromLatin1(c.mascara)), c.numero)
            << c.texto;
}

// A printed amount reads back as the nearest double to its digits, the same double Qt's reader
// gives for the bare number.
TEST(PaqueteDatos, ElNumeroImpresoEsElDobleMasCercano)
{
    // The fixed seed gives the same draws on each run, so a failure can be repeated.
    std::mt19937_64 azar(1612);
    for (int i = 0; i < 5000; ++i) {
        // The remainder is made signed before the subtraction; unsigned arithmetic would wrap
        // instead of going below zero. A draw whose remainder is 1234567890123 leaves
        // 234567890123, and with a divisor of 10^4 the value is 23456789.0123.
        const double x = static_cast<double>(static_cast<qint64>(azar() % 2000000000000ull) - 1000000000000ll)
                         / std::pow(10.0, static_cast<int>(azar() % 7));
        for (const char* mascara : {"#,##0.00", "#,##0.000000", "0.0000"}) {
            const QString impreso = formateo_numero(QString::fromLatin1(mascara), x);
            // The expected number comes from the printed text and not from x, because the mask has
            // already rounded it. The copy keeps impreso whole, since remove changes the string it
            // is called on.
            const double esperado = QString(impreso).remove(QLatin1Char(',')).toDouble();
            // Equality is exact here, without the tolerance of the table test above, and the first
            // mismatch ends the test.
            ASSERT_EQ(leo_numero_impreso(impreso + QStringLiteral(" \r\n"), QString::fromLatin1(mascara)), esperado)
                << qPrintable(impreso);
        }
    }
}

class JuegosDeDatos : public PruebaPasos {};

TEST_P(JuegosDeDatos, LasDefinicionesVienenDeLaBaseDeReferencia)
{
    // A reference database without the tables: data sets without name or fields.
    DatosImpresion vacio(dna());
    vacio.CargoPorCodigo(1);
    EXPECT_EQ(vacio.Nombre, QString());
    EXPECT_EQ(vacio.Count(), 0);

    // The tables must appear only now: the load above has to run against a database that lacks
    // them.
    cargo_referencia_impresion(dna());
    DatosImpresion crt(dna());
    crt.CargoPorCodigo(2);
    EXPECT_EQ(crt.Nombre, QStringLiteral("XMLCabezalCRT"));
    EXPECT_TRUE(crt.Lineas);
    ASSERT_EQ(crt.Count(), 2);
    EXPECT_EQ(crt.get_item(0)->Nombre, QStringLiteral("CAMPO2-0"));
    EXPECT_EQ(crt.get_item(1)->Largo, 2000);
    // The row written below carries all 40 digits although the schema declares 30, so the value is
    // not cut to its width.
    crt.Modifico_Valor(QStringLiteral("CAMPO2-0"), QString(40, QLatin1Char('9')));     // longer than its width
    // A name the set does not have is ignored. No field is added, and the row still ends right
    // after CAMPO11-0.
    crt.Modifico_Valor(QStringLiteral("NO_EXISTE"), QStringLiteral("x"));
    EXPECT_TRUE(crt.Doy_Item_X_Nombre(QStringLiteral("CAMPO2-0"))->modificado);
    EXPECT_FALSE(crt.Doy_Item_X_Nombre(QStringLiteral("CAMPO11-0"))->modificado);
    // Field names are matched with their case; a miss gives a null pointer, so callers must check
    // before using the result.
    EXPECT_EQ(crt.Doy_Item_X_Nombre(QStringLiteral("campo2-0")), nullptr);
    EXPECT_EQ(crt.Doy_Valor_x_nombre_campo(QStringLiteral("NO_EXISTE")), QString());
    QTemporaryDir dir;
    const QString archivo = crt.GeneroArchivo(dir.path() + QStringLiteral("/"));
    const QByteArray bytes = leo(archivo);
    EXPECT_TRUE(bytes.contains("CAMPO2-0=\"" + QByteArray(40, '9') + "\" CAMPO11-0=\"\" />")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("dt:maxLength='30'"));

    DatosImpresion mic(dna());
    mic.CargoPorCodigo(1);
    EXPECT_EQ(mic.Nombre, QStringLiteral("XMLCabezalMIC"));
    EXPECT_FALSE(mic.Lineas);
    EXPECT_EQ(mic.Count(), 3);
    DatosImpresion ninguno(dna());
    // A code without a definition leaves the set empty and raises nothing.
    ninguno.CargoPorCodigo(9);
    EXPECT_EQ(ninguno.Count(), 0);
}

// The print bundle made at start-up takes the definitions the program's own data sets have just
// read; any other set (not read, read from another database, read twice or with an error, or a
// bundle added later) reads its own.
TEST_P(JuegosDeDatos, ElPaqueteDeInicioTomaLasDefinicionesYaLeidas)
{
    cargo_referencia_impresion(dna());
    // Flattens a set into one list for comparison: the name, the lines flag, then one text per
    // field. Value and changed mark are included, so a copy that carried them along would not
    // compare equal.
    auto definicion = [](const DatosImpresion& d) {
        QStringList r{d.Nombre, d.Lineas ? QStringLiteral("lineas") : QString()};
        for (int i = 0; i < d.Count(); ++i) {
            const DatoImpresion* c = d.get_item(i);
            r << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(c->Nombre, c->Tipo)
                     .arg(c->Largo)
                     .arg(c->tipo_dato)
                     .arg(c->valor)
                     .arg(c->modificado);
        }
        return r;
    };
    // Indexed directly by the codes 1 to 3; slot 0 stays empty.
    QStringList leidas[4];
    for (int codigo = 1; codigo <= 3; ++codigo) {
        // Each code gets a fresh object because a second load adds its fields to those already
        // there.
        DatosImpresion d(dna());
        d.CargoPorCodigo(codigo);
        leidas[codigo] = definicion(d);
    }
    // The program's own data sets.
    DatosImpresion caratula(dna());
    caratula.CargoPorCodigo(1);
    // Gives the first set a value and a changed mark, neither of which may reach the bundle.
    caratula.Modifico_Valor(QStringLiteral("CAMPO4-0"), QStringLiteral("valor del editor"));
    DatosImpresion de_crt(dna());
    de_crt.CargoPorCodigo(2);
    de_crt.CargoPorCodigo(2);                          // read twice: twice the fields
    DatosImpresion continuacion(mic());                // another database
    continuacion.CargoPorCodigo(3);
    // What the tables say now: only a bundle that reads them sees it.
    dna().ejecuto(QStringLiteral("update IMPTE004 set nombre = 'CAMBIADO' where codigo in (1, 2, 3)"));

    // The sets were read before the update and the bundle is built after it, so the name tells the
    // source: the old name means copied from a set, CAMBIADO means read from the tables.
    TDocumentos documentos(dna(), mic(),
                           JuegosDatosImpresion{.caratula = &caratula, .crt = &de_crt, .continuacion = &continuacion});
    TDocumento& inicio = documentos.get_Doc();
    EXPECT_EQ(definicion(*inicio.JuegoDatosMic), leidas[1]);         // copied: no values, old name
    // de_crt holds its fields twice. The expected list is a single reading with the new name, so
    // neither the doubled fields nor the old name may come through.
    QStringList cambiada = leidas[2];
    cambiada[0] = QStringLiteral("CAMBIADO");
    EXPECT_EQ(definicion(*inicio.JuegoDatosCrt), cambiada);
    cambiada = leidas[3];
    cambiada[0] = QStringLiteral("CAMBIADO");
    EXPECT_EQ(definicion(*inicio.JuegoDatosMicCrt), cambiada);
    TDocumento& otro = documentos.agrego_documento();
    EXPECT_EQ(otro.JuegoDatosMic->Nombre, QStringLiteral("CAMBIADO"));
    // Dropping the name leaves the flag and the fields, which the update did not touch.
    EXPECT_EQ(definicion(*otro.JuegoDatosMic).mid(1), leidas[1].mid(1));

    // Not into a collection that already holds fields, nor from a set of another code.
    DatosImpresion lleno(dna());
    lleno.CargoPorCodigo(3);
    // caratula was read with code 1, the code asked for, so the refusal comes from the fields that
    // lleno already holds.
    EXPECT_FALSE(lleno.copio_definicion(caratula, 1));
    DatosImpresion vacio(dna());
    // This target is empty; the refusal comes from the code, since caratula holds code 1 and not
    // 2. The target must stay empty afterwards.
    EXPECT_FALSE(vacio.copio_definicion(caratula, 2));
    EXPECT_EQ(vacio.Count(), 0);
}

INSTANCIO_MOTORES(JuegosDeDatos);

}  // namespace
