// The master-data export: the file written from a seeded database, read back by parsers that are
// not ours, the folder checks and a failed write, and the export lists.
#include "../parties/formularios_partes.h"
#include "app/contextos.h"
#include "app/dialogos_prueba.h"

#include "widgets/listviewex.h"
#include "office/expo_datos_dravoltre.h"
#include "office/forms/formexpodatosdravoltre.h"
#include "office/forms/frmexportar.h"
#include "reference/obj_tablas.h"
#include "reference/te_aduanas.h"
#include "reference/te_bultos.h"
#include "reference/te_ciudades.h"
#include "support/enlace_ajeno_prueba.h"
#include "support/espera_prueba.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QFileDialog>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Checks the export from its smallest piece up: the value functions and the byte encoder on
// literals, then the whole file, then the two forms that drive exporting and listing. The database
// tests share ExportacionDatosBD, which fills the program's global master objects and offers
// helpers that save rows through them. A test seeds rows first, runs the export into a temporary
// folder, and then reads the result as raw bytes and through Python's XML parser. Form tests call
// the click handlers directly and read back the messages, labels and dialog result. CasoValor
// holds one input and its expected output, both in UTF-8.
struct CasoValor {
    const char* entrada;
    const char* esperado;
};

TEST(ValoresExportacion, TextoComoEstaEscapadoYUnaLineaPorValor)
{
    // CR and LF become references, which keeps the value on one line and lets a parser restore
    // them. The other control characters are dropped, since XML 1.0 does not admit them even as
    // references. Quotes stay as they are because the values are element text, not attributes. The
    // literal is split after \x01 because the "c" that follows would be read as another hex digit.
    const CasoValor casos[] = {
        {"Peña & Cía", "Peña &amp; Cía"},
        {"a<b>c", "a&lt;b&gt;c"},
        {"uno\r\ndos", "uno&#13;&#10;dos"},
        {"con\x01" "control\x1f", "concontrol"},
        {"\"comillas\" 'simples'", "\"comillas\" 'simples'"},
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ExportacionDatos::valor_xml(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.esperado)) << c.entrada;
}

TEST(ValoresExportacion, TextoPlegadoSinAcentosNiAngulos)
{
    // Angle brackets are removed here instead of escaped, while "&" is still escaped. In the
    // second case the outer blanks and the line break go as well, leaving "Nandu".
    const CasoValor casos[] = {
        {"Peña & Cía", "Pena &amp; Cia"},
        {"  <Ñandú>\r\n ", "Nandu"},
        {"ÁÉÍÓÚ áéíóú", "AEIOU aeiou"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ExportacionDatos::valor_xml_e(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.esperado)) << c.entrada;
}

TEST(ValoresExportacion, MedidasConTresDecimalesEnDiezCaracteres)
{
    // The width of ten is a minimum: 12.500 takes six characters and gets four blanks in front,
    // while 123456789.250 takes thirteen and is written whole, not cut.
    EXPECT_EQ(ExportacionDatos::valor_n3(12.5), QStringLiteral("    12.500"));
    EXPECT_EQ(ExportacionDatos::valor_n3(0), QStringLiteral("     0.000"));
    EXPECT_EQ(ExportacionDatos::valor_n3(123456789.25), QStringLiteral("123456789.250"));
    EXPECT_EQ(ExportacionDatos::doy_tipo_semi(0), QStringLiteral("SemiRemolque"));
    EXPECT_EQ(ExportacionDatos::doy_tipo_semi(1), QStringLiteral("Acoplado"));
    // A code other than 0 and 1 gives an empty text, not one of the two names.
    EXPECT_EQ(ExportacionDatos::doy_tipo_semi(2), QString());
}

TEST(ValoresExportacion, ArchivoEnLatin1ConReferenciasYFinesCrLf)
{
    // The encoder takes lines that are already marked up, so tags pass untouched. "ñ" fits Latin-1
    // as byte F1; the euro sign does not and becomes &#8364;. The truck is U+1F69A, two UTF-16
    // units in a QString, and must come out as the single reference &#128666;: one reference per
    // unit would name surrogates, which XML forbids. The last line gets its CR LF too.
    const QByteArray b = ExportacionDatos::codifico_archivo(
        {QStringLiteral("<a>ñ€</a>"), QString::fromUtf8("<b>\xF0\x9F\x9A\x9A\xE2\x80\x9Cx\xE2\x80\x9D</b>")});
    EXPECT_EQ(b, QByteArray("<a>\xF1&#8364;</a>\r\n<b>&#128666;&#8220;x&#8221;</b>\r\n"));
}

// Extends the parties fixture with the remaining global tables, the two global queries and the
// link tables the export reads. Its helpers reuse one global object per kind of record, so a test
// must keep the returned code: the next call overwrites the object.
class ExportacionDatosBD : public PruebaFormulariosPartes {
protected:
    void SetUp() override
    {
        PruebaFormulariosPartes::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this check the code below would go on to use a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The rest of the master tables the program hands the export.
        gl_ciudades = std::make_unique<Ciudades>(db());
        gl_aduanas = std::make_unique<aduanas>(db(), db());
        gl_lugar_operativo = std::make_unique<lugar_operativo>(db());
        gl_monedas = std::make_unique<Tmonedas>(db(), false);
        gl_bultos = std::make_unique<bultos>(db(), db());
        // The form reaches for the program's two queries on the main database.
        gl_cons_mic_3 = std::make_unique<TVtxQuery>(db());
        gl_cons_mic_4 = std::make_unique<TVtxQuery>(db());
        // These tables tie a company to the clients and drivers it has worked with. The export
        // follows them to list the company's nro_doc_rep under Representantes, and a 0 in a column
        // stands for no party.
        ejecuto(QStringLiteral("create table TR600004 (codigo integer, empresa integer, remitente integer, "
                               "destinatario integer, notificar integer, destinatario_transito integer, "
                               "Consignatario integer)"));
        ejecuto(QStringLiteral("create table TR600007 (codigo integer, empresa integer, chofer integer, "
                               "segundoChofer integer)"));
    }
    void TearDown() override
    {
        // gtest calls TearDown even when SetUp skipped, and reset on an empty pointer does
        // nothing. These objects were built on db(), so they go before the base fixture's own
        // cleanup.
        gl_cons_mic_3.reset();
        gl_cons_mic_4.reset();
        gl_bultos.reset();
        gl_monedas.reset();
        gl_lugar_operativo.reset();
        gl_aduanas.reset();
        gl_ciudades.reset();
        PruebaFormulariosPartes::TearDown();
    }

    // Clients made here share country and document number and differ only in name and phones. The
    // save is expected to succeed for an empty name too, as leaving such a client out is the
    // export's job.
    int cliente(const QString& nombre, const QString& tel1 = QString(), const QString& tel2 = QString())
    {
        gl_clientes->inicializo();
        gl_clientes->Nombre = nombre;
        gl_clientes->Pais = 858;
        gl_clientes->TipoDocumento = 2;
        gl_clientes->NumeroDocumento = QStringLiteral("210000010019");
        gl_clientes->telefono1 = tel1;
        gl_clientes->telefono2 = tel2;
        EXPECT_TRUE(gl_clientes->salvo(false)) << gl_clientes->error_guardado().toStdString();
        return gl_clientes->Codigo;
    }
    int empresa_(const QString& nombre, const QString& doc_rep)
    {
        gl_empresa->inicializo();
        gl_empresa->nombre = nombre;
        gl_empresa->pais = 858;
        // The names shift by one in the file: telefono comes out as Telefono1 and telefono1 as
        // Telefono2, so 111 and 222 show whether the two were swapped.
        gl_empresa->telefono = QStringLiteral("111");
        gl_empresa->telefono1 = QStringLiteral("222");
        gl_empresa->nro_doc_rep = doc_rep;
        gl_empresa->tipo_doc_rep = 1;
        gl_empresa->vencimientoSeguro = QDate(2027, 3, 4);
        // add returns a reference to the new entry inside the company, so it is filled in place
        // and must be complete before salvo.
        Numeracion& n = gl_empresa->Numeraciones.add();
        n.pais = 32;
        n.mic = 7;
        n.crt = 9;
        n.formato_mic = QStringLiteral("AR@0000");
        n.formato_crt = QStringLiteral("AR@####");
        gl_empresa->salvo();
        return gl_empresa->codigo;
    }

    // Runs python3 over the file; the script gets the file as its first argument and prints
    // one value a line.
    static QStringList python(const QString& archivo, const char* guion)
    {
        QProcess p;
        p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QLatin1String(guion), archivo});
        EXPECT_TRUE(p.waitForFinished(kLimiteEspera));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // Skipping empty parts removes the piece after the last line break, but would also swallow
        // a blank line in the middle. Scripts should therefore print something on every line, as
        // repr does for an empty name.
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

TEST_P(ExportacionDatosBD, ArchivoQueLeenOtrosAnalizadores)
{
    const int pena = cliente(QString::fromUtf8("Peña & Cía <SA>"), QStringLiteral("2900"), QStringLiteral("2901"));
    cliente(QString());                                       // no name: not exported
    cliente(QStringLiteral("   "));                           // blanks: exported (the name is not empty)
    // The euro sign, the curly quotes and the omega lie outside Latin-1 and must survive as
    // references. The tab must survive as well, unlike other control characters; repr shows it as
    // \t.
    const int otro = cliente(QString::fromUtf8("Envíos € “rápidos”\tS.A. Ω"));
    // Saved in reverse alphabetical order, while the expected list has ACME first, so the order by
    // name is tested too.
    const int emp = empresa_(QStringLiteral("TRANSPORTES DEL SUR"), QStringLiteral("REP-1"));
    empresa_(QStringLiteral("ACME"), QStringLiteral("REP-2"));
    // The same client is sender in one row and consignee in the other, both for the same company.
    // REP-1 must still appear once under that client, so repeats have to be merged.
    ejecuto(QStringLiteral("insert into TR600004 values (1, %1, %2, 0, 0, 0, 0)").arg(emp).arg(pena));
    ejecuto(QStringLiteral("insert into TR600004 values (2, %1, 0, 0, 0, 0, %2)").arg(emp).arg(pena));

    const int juan = chofer_(QString::fromUtf8("Peña & Cía"), 858, 1, QStringLiteral("4123456"));
    const int sin_doc = chofer_(QStringLiteral("SIN DOCUMENTO"), 858, 1, QString());
    // Juan is entered as second driver with no first one, which shows that the second column also
    // counts for Representantes.
    ejecuto(QStringLiteral("insert into TR600007 values (1, %1, 0, %2)").arg(emp).arg(juan));

    const int dueno = propietario(QString::fromUtf8("Dueño \"uno\""));
    propietario(QStringLiteral("SIN VEHICULOS"));
    const int sem = semi(QStringLiteral("SEM1"), dueno);
    camion(QStringLiteral("CONSEMI"), dueno);
    // camion leaves the truck it saved in gl_camiones, so the semitrailer and the tare are added
    // to that record and saved again. This must happen before the next camion call.
    gl_camiones->acoplado = sem;
    gl_camiones->arrastre = 12.5;
    gl_camiones->salvo();
    // This truck has neither a semitrailer nor a driver with a document, so it is listed under its
    // owner but gets no entry in Relaciones.
    camion(QStringLiteral("CHOSINDOC"), dueno, sin_doc);
    camion(QStringLiteral("CONCHOFER"), dueno, juan);
    (void)otro;

    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    std::vector<int> avances;
    TVtxQuery registros(db()), detalle(db());
    ExportacionDatos exportacion(registros, detalle, maestros(),
                                 [&](ExportacionDatos::Seccion, int v) { avances.push_back(v); });
    const QString archivo = exportacion.exporto_a_carpeta(carpeta.path());
    ASSERT_EQ(archivo, QDir(carpeta.path()).filePath(QStringLiteral("ExportacionDravoltre.xml")));
    for (int v : avances)
        EXPECT_TRUE(v >= 0 && v <= 100) << v;

    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version = \"1.0\" encoding = \"ISO-8859-1\"?>\r\n<xml>\r\n"));
    EXPECT_TRUE(bytes.endsWith("</Relaciones>\r\n</xml>\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), bytes.count("\n"));                // every line ends in CR LF
    EXPECT_TRUE(bytes.contains("<Nombre>Pena &amp; Cia SA</Nombre>")); // folded: accents, "&", no angles
    EXPECT_TRUE(bytes.contains("<Nombre>Pena &amp; Cia</Nombre>"));    // a driver's name by the same rule
    // The literal is split because "a" would otherwise be taken as a further hex digit after \xF1,
    // the Latin-1 byte for "ñ".
    EXPECT_FALSE(bytes.contains("Pe\xF1" "a"));                         // no kind keeps its accents
    EXPECT_TRUE(bytes.contains("<Arrastre>    12.500</Arrastre>"));
    // The day comes first: the date saved as QDate(2027, 3, 4) is 4 March.
    EXPECT_TRUE(bytes.contains("<SeguroVencimiento>04/03/2027</SeguroVencimiento>"));
    // No expiry is written empty, never as the zero date.
    EXPECT_TRUE(bytes.contains("<FechaVencimientoSeguro></FechaVencimientoSeguro>"));
    EXPECT_FALSE(bytes.contains("1899"));

    // xmllint is optional, and its check is left out when it is not installed; python3 is required
    // by the checks that follow.
    if (!QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
        QProcess x;
        x.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), archivo});
        ASSERT_TRUE(x.waitForFinished(kLimiteEspera));
        EXPECT_EQ(x.exitCode(), 0) << x.readAllStandardError().toStdString();
    }

    const QStringList clientes = python(archivo, R"(
import sys, xml.etree.ElementTree as ET
r = ET.parse(sys.argv[1]).getroot()
for c in r.find('Clientes'):
    print(repr(c.findtext('Nombre')), c.findtext('Telefono1'), c.findtext('Telefono2'),
          ','.join(d.text for d in c.find('Representantes')))
)");
    // Four clients were saved and the one with an empty name is left out. The others come in the
    // order they were saved.
    ASSERT_EQ(clientes.size(), 3);
    EXPECT_EQ(clientes[0], QStringLiteral("'Pena & Cia SA' 2900 2901 REP-1"));
    // The name of three blanks is trimmed to nothing by the folding. The three spaces after the
    // quotes are print's separators around two empty phones and an empty list of representatives.
    EXPECT_EQ(clientes[1], QStringLiteral("''   "));
    // Folding keeps what Latin-1 cannot hold, as references the parser turns back into text.
    EXPECT_EQ(clientes[2], QString::fromUtf8("'Envios € “rapidos”\\tS.A. Ω'   "));

    const QStringList resto = python(archivo, R"(
import sys, xml.etree.ElementTree as ET
r = ET.parse(sys.argv[1]).getroot()
for c in r.find('Choferes'):
    print('chofer', c.findtext('Nombre'), c.findtext('Pais'), ','.join(d.text for d in c.find('Representantes')))
for e in r.find('Empresas'):
    n = e.find('Numeraciones')[0]
    print('empresa', e.findtext('Nombre'), e.findtext('Telefono1'), e.findtext('Telefono2'),
          n.findtext('Pais'), n.findtext('UltimoMic'), n.findtext('FormatoCrt'))
for p in r.find('Propietarios'):
    print('propietario', p.findtext('Nombre'), len(p.find('Camiones')), len(p.find('Semis')))
    for c in p.find('Camiones'):
        print('camion', c.findtext('Matricula'), repr(c.findtext('Arrastre')), c.findtext('Propietario'))
for rel in r.find('Relaciones'):
    print('relacion', rel.findtext('MatriculaCamion'), rel.findtext('MatriculaSemi') or '-',
          rel.findtext('DocumentoChofer') or '-')
)");
    // The lines follow the order of the script's loops. An owner without vehicles is still
    // written, with counts 0 and 0, and a relation needs only one of its two sides: CONSEMI has
    // just a semitrailer, CONCHOFER just a driver.
    const QStringList esperado = {
        QStringLiteral("chofer Pena & Cia URUGUAY REP-1"),
        QStringLiteral("chofer SIN DOCUMENTO URUGUAY "),
        QStringLiteral("empresa ACME 111 222 32 7 AR@####"),
        QStringLiteral("empresa TRANSPORTES DEL SUR 111 222 32 7 AR@####"),
        QStringLiteral("propietario Dueno \"uno\" 3 1"),
        QStringLiteral("camion CONSEMI '    12.500' Dueno \"uno\""),
        QStringLiteral("camion CHOSINDOC '     0.000' Dueno \"uno\""),
        QStringLiteral("camion CONCHOFER '     0.000' Dueno \"uno\""),
        QStringLiteral("propietario SIN VEHICULOS 0 0"),
        QStringLiteral("relacion CONSEMI SEM1 -"),
        QStringLiteral("relacion CONCHOFER - 4123456"),
    };
    EXPECT_EQ(resto, esperado);
}

// A folder reached through another account's link: refused, the user's file of that name kept.
TEST_P(ExportacionDatosBD, UnEnlaceDeOtraCuentaEnLaCarpetaSeRechaza)
{
    const EnlaceAjeno plantado(QStringLiteral("ExportacionDravoltre.xml"));
    if (!plantado.armado)
        GTEST_SKIP() << "another account's link is made as root";
    cliente(QStringLiteral("UNO"));
    TVtxQuery registros(db()), detalle(db());
    ExportacionDatos exportacion(registros, detalle, maestros());
    // The link itself is passed as the destination folder, so the refusal has to come from
    // checking the folder and not only the file inside it.
    EXPECT_THROW(exportacion.exporto_a_carpeta(plantado.enlace), ErrorBase);
    EXPECT_TRUE(plantado.intacto());
}

TEST_P(ExportacionDatosBD, ErrorDeBaseDejaElArchivoAnterior)
{
    cliente(QStringLiteral("UNO"));
    QTemporaryDir carpeta;
    const QString archivo = QDir(carpeta.path()).filePath(QStringLiteral("ExportacionDravoltre.xml"));
    {
        // The inner block closes the file, so its contents are on disk before the export runs.
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    // With this table gone a query of the export fails, and the error must reach the caller as
    // ErrorBase.
    ejecuto(QStringLiteral("drop table TR600028"));
    TVtxQuery registros(db()), detalle(db());
    ExportacionDatos exportacion(registros, detalle, maestros());
    EXPECT_THROW(exportacion.exporto_a_carpeta(carpeta.path()), ErrorBase);
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("anterior"));
    // Hidden files are counted too, so a temporary file left behind by the failed export would
    // make this more than one.
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_P(ExportacionDatosBD, FormularioRevisaLaCarpetaYEscribe)
{
    cliente(QStringLiteral("UNO"));
    // The form receives the function itself, whereas ExportacionDatos above receives the result of
    // calling it.
    TfrmExpoDatosDravoltre f(maestros);
    f.okClick();
    EXPECT_EQ(ultimo_error(), QStringLiteral("El campo destino no puede estar vacio"));
    // A result of 0 means the dialog has not been accepted, so the user can correct the folder and
    // press the button again. The same form goes on through all the steps below.
    EXPECT_EQ(f.result(), 0);

    QTemporaryDir carpeta;
    f.edtDestino->setText(carpeta.path() + QStringLiteral("/no-existe"));
    f.okClick();
    EXPECT_EQ(ultimo_error(), QStringLiteral("El directorio destino ingresador no existe"));

    // Without the main database's queries nothing is written, and the form says why.
    {
        // Moving the query out leaves the global empty for a single click. It goes back at once
        // because the later clicks need it.
        auto apartada = std::move(gl_cons_mic_4);
        f.edtDestino->setText(carpeta.path());
        f.okClick();
        gl_cons_mic_4 = std::move(apartada);
    }
    EXPECT_EQ(ultimo_error(), QString::fromUtf8("No se pudo grabar el archivo de exportacion: La base de datos "
                                                "principal no está abierta."));
    EXPECT_FALSE(QFile::exists(QDir(carpeta.path()).filePath(QStringLiteral("ExportacionDravoltre.xml"))));
    EXPECT_EQ(f.result(), 0);

    // A folder whose path is taken by a file the save cannot replace: a failure that even root
    // meets. The earlier file stays and the form stays open.
    const QString destino = carpeta.path();
    const QString archivo = QDir(destino).filePath(QStringLiteral("ExportacionDravoltre.xml"));
    // What takes the name here is a directory, and a file cannot be put in place of a directory
    // whatever the user's rights.
    QDir(destino).mkpath(QStringLiteral("ExportacionDravoltre.xml"));
    f.edtDestino->setText(destino);
    f.okClick();
    EXPECT_TRUE(ultimo_error().startsWith(QStringLiteral("No se pudo grabar el archivo de exportacion: ")))
        << ultimo_error().toStdString();
    EXPECT_TRUE(f.ok->isEnabled());
    EXPECT_EQ(f.result(), 0);
    // The obstacle is removed while the form keeps its state, so the next click proves that an
    // export can succeed after a failed one.
    QDir(destino).rmdir(QStringLiteral("ExportacionDravoltre.xml"));

    // Messages pile up from the earlier clicks; clearing them makes the checks below speak only of
    // the last one.
    mensajes.limpio();
    f.okClick();
    EXPECT_TRUE(errores().empty());
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    EXPECT_TRUE(QFile::exists(archivo));
    // It says that it ended, and where the file is.
    EXPECT_EQ(mensajes.textos(TipoMensaje::Informacion),
              std::vector<QString>{QString::fromUtf8("La exportación terminó. El archivo quedó guardado en ")
                                   + QDir::toNativeSeparators(archivo)});
    EXPECT_EQ(f.barras[ExportacionDatos::Seccion::Clientes]->value(), 100);
}

TEST_P(ExportacionDatosBD, ListasDeExportarConSusCuentas)
{
    // Three trucks, of which AAA3 has no owner, one semitrailer, one driver, one owner and no
    // company. The counts below come from these rows, so an ownerless truck must be listed as
    // well.
    const int dueno = propietario(QStringLiteral("DUENO"));
    camion(QStringLiteral("AAA1"), dueno);
    camion(QStringLiteral("AAA2"), dueno);
    camion(QStringLiteral("AAA3"));
    semi(QStringLiteral("S1"), dueno);
    chofer_(QStringLiteral("PEDRO"));
    TformExportar f;
    // A leftover text is planted so that the check after cargo_form can tell a label that was
    // cleared from one that was empty all along.
    f.lblCamiones->setText(QStringLiteral("x"));
    f.cargo_form();
    EXPECT_TRUE(f.lblCamiones->text().isEmpty());
    f.btnListarCamionesClick();
    EXPECT_EQ(f.lblCamiones->text(), QStringLiteral("Se listaron 3 camiones"));
    EXPECT_EQ(f.lvCamiones->cantidad(), 3);
    f.btnListarSemiClick();
    EXPECT_EQ(f.lblSemis->text(), QStringLiteral("Se listaron 1 semis"));
    f.btnListarChoferesClick();
    EXPECT_EQ(f.lblChoferes->text(), QStringLiteral("Se listaron 1 choferes"));
    f.btnListarPropietariosClick();
    EXPECT_EQ(f.lblPropietarios->text(), QStringLiteral("Se listaron 1 propietarios"));
    // An empty table is still reported, with a count of 0, instead of leaving the label blank.
    f.btnEmpresasClick();
    EXPECT_EQ(f.lblEmpresas->text(), QStringLiteral("Se listaron 0 empresas"));
    f.btnListarManifiestos->click();
    EXPECT_TRUE(f.lblManifiestos->text().isEmpty());
    EXPECT_EQ(f.paginas->count(), 6);
    // The form's natural size must stay within 1366 by 728 pixels; a wider column or a taller page
    // can break this.
    EXPECT_LE(f.sizeHint().width(), 1366);
    EXPECT_LE(f.sizeHint().height(), 728);
}

// gtest runs a TEST_P body only for a suite that has been instantiated, so the database tests
// above depend on this line.
INSTANCIO_MOTORES(ExportacionDatosBD);

}  // namespace

// From the keyboard: F3 in "Destino" is the "..." beside it, which Tab passes by.
TEST(FormularioExportacionDatos, CarpetaConF3YTabNoParaEnElBoton)
{
    QTemporaryDir elegida;
    TfrmExpoDatosDravoltre f(maestros);
    // A widget can hold the keyboard focus only once its window is shown, and the key presses
    // below rely on that focus.
    f.show();
    ASSERT_FOCO(f.edtDestino);
    EXPECT_EQ(f.btnRuta->toolTip(), QStringLiteral("Seleccione Directorio para guardar (F3)"));
    {
        PasosDialogos pasos;
        // The answer is queued before the key press because the folder dialog is modal: keyClick
        // does not return until the dialog has been closed.
        pasos.luego<QFileDialog>([&](QFileDialog* d) {
            d->setDirectory(elegida.path());
            // QFileDialog declares accept as protected, while in QDialog it is public. The call
            // through the base still reaches the override, since the method is virtual.
            static_cast<QDialog*>(d)->accept();
        });
        QTest::keyClick(f.edtDestino, Qt::Key_F3);
        EXPECT_TRUE(pasos.terminados()) << "F3 did not open the folder dialog";
    }
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, which would make equal folders differ as text.
    EXPECT_EQ(QDir(f.edtDestino->text()).canonicalPath(), QDir(elegida.path()).canonicalPath());

    ASSERT_FOCO(f.edtDestino);
    QTest::keyClick(f.edtDestino, Qt::Key_Tab);
    // Both checks are needed: the first alone would also pass if Tab did nothing and the focus
    // stayed in the field.
    EXPECT_NE(QApplication::focusWidget(), f.btnRuta);
    EXPECT_NE(QApplication::focusWidget(), f.edtDestino);
}
