// The import of manifest files: whole files on both engines, a failure in the middle of a file,
// hostile and broken files, and the folder's listing and the move to procesados.
#include "base_servicios_mic.h"

#include "crt/guardado_crt.h"
#include "crt/te_crt.h"
#include "mic/importacion_mic.h"
#include "mic/te_mic.h"
#include "parties/te_clientes.h"
#include "reference/te_bultos.h"
#include "reference/te_ciudades.h"
#include "reference/te_prorrateos.h"
#include "support/columna_prueba.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// A whole file: one new CRT of two lines with two images, and an association of its first line
// and of line 1 of the stored CRT UY900.
const char* kArchivo = R"(<?xml version="1.0" encoding="UTF-8"?>
<MANIFIESTO>
  <NUMERO>IMP-1</NUMERO>
  <EMPRESA>EXT-100</EMPRESA>
  <TIPO>EGRESO</TIPO>
  <FCHCRUCE>15/03/2024</FCHCRUCE>
  <FCHLLEGADA>16/03/2024</FCHLLEGADA>
  <FCHEMISION>31/02/2024</FCHEMISION>
  <PAISORIGEN>URUGUAY</PAISORIGEN>
  <LUGARPARTIDA>MONTEVIDEO</LUGARPARTIDA>
  <PAISDESTINO>ARGENTINA</PAISDESTINO>
  <LUGARDESTINO>BUENOS AIRES</LUGARDESTINO>
  <ADUANAENTRADA>BUENOS AIRES</ADUANAENTRADA>
  <MAT_TRACTOR>SAA1001</MAT_TRACTOR>
  <CHOFER>JUAN PEREZ &amp; HIJOS</CHOFER>
  <MAT_SEMI>STA5005</MAT_SEMI>
  <ADUANAINGRESO>MONTEVIDEO</ADUANAINGRESO>
  <ADUANASALIDA>FRAY BENTOS</ADUANASALIDA>
  <RUTA>@RUTA@</RUTA>
  <OficializaWeb>1</OficializaWeb>
  <CRTS>
    <CRT>
      <NUMCRT>UY100</NUMCRT><EMPRESA>EXT-100</EMPRESA><PAISEMBARQUE>URUGUAY</PAISEMBARQUE>
      <REMITENTE>EXPORTADORA SA</REMITENTE><PAISDESTINO>ARGENTINA</PAISDESTINO>
      <CIUDADDESTINO>BUENOS AIRES</CIUDADDESTINO><DESTINATARIO>IMPORTADORA SRL</DESTINATARIO>
      <FLETE>100.50</FLETE><SEGURO>10</SEGURO><PRORRATEOFLETE>1</PRORRATEOFLETE><PRORRATEOSEGURO>2</PRORRATEOSEGURO>
      <LINEAS>
        <LINEA><DESCRIPCION>CAJAS DE VINO "TINTO" &lt;1&gt;</DESCRIPCION><TIPOBULTO>BX</TIPOBULTO><BULTOS>10</BULTOS><BRUTO>100</BRUTO><VALOR>1000</VALOR><VOLUMEN>2</VOLUMEN><MONEDA>@MONEDA@</MONEDA></LINEA>
        <LINEA><DESCRIPCION>PALLETS</DESCRIPCION><TIPOBULTO>PX</TIPOBULTO><BULTOS>5</BULTOS><BRUTO>50</BRUTO><VALOR>500</VALOR><VOLUMEN>1.5</VOLUMEN><MONEDA>PESO URUGUAYO</MONEDA></LINEA>
      </LINEAS>
      <IMAGENES>
        <I><IMAGENNUMERO>7</IMAGENNUMERO><IMAGENNUMSECUENCIAL>1</IMAGENNUMSECUENCIAL><REGISTROTIPO>A</REGISTROTIPO></I>
        <I><IMAGENNUMERO>8</IMAGENNUMERO><IMAGENNUMSECUENCIAL>2</IMAGENNUMSECUENCIAL><REGISTROTIPO>A</REGISTROTIPO></I>
      </IMAGENES>
    </CRT>
  </CRTS>
  <ASOCIACIONES>
    <A><EMPRESA>EXT-100</EMPRESA><CRT>UY100</CRT><LINEA>1</LINEA><BULTOS>@BULTOS@</BULTOS><VALOR>400</VALOR><BRUTO>40</BRUTO><FLETE>40</FLETE><SEGURO>4</SEGURO><MONEDA>PESO URUGUAYO</MONEDA><TIPOBULTO>BG</TIPOBULTO></A>
    <A><EMPRESA>EXT-100</EMPRESA><CRT>UY900</CRT><LINEA>1</LINEA><BULTOS>3</BULTOS><VALOR>300</VALOR><BRUTO>30</BRUTO><FLETE>30</FLETE><SEGURO>3</SEGURO><MONEDA>EURO</MONEDA><TIPOBULTO>PX</TIPOBULTO></A>
  </ASOCIACIONES>
</MANIFIESTO>
)";

QString archivo(const QString& numero = QStringLiteral("IMP-1"), const QString& bultos = QStringLiteral("4"),
                const QString& moneda = QStringLiteral("DOLARES AMERICANOS"))
{
    QString s = QString::fromUtf8(kArchivo);
    s.replace(QStringLiteral("<NUMERO>IMP-1</NUMERO>"), QStringLiteral("<NUMERO>") + numero + QStringLiteral("</NUMERO>"));
    s.replace(QStringLiteral("@BULTOS@"), bultos);
    s.replace(QStringLiteral("@MONEDA@"), moneda);
    s.replace(QStringLiteral("@RUTA@"), QString(100, QLatin1Char('A')) + QString(100, QLatin1Char('B')) + QString(50, QLatin1Char('C')));
    return s;
}

class ImportacionArchivos : public PruebaServiciosMic {
protected:
    void SetUp() override
    {
        PruebaServiciosMic::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(carpeta.isValid());
        tipos_bulto = std::make_unique<bultos>(db(), dna());
        tipos_prorrateo = std::make_unique<prorrateos>(dna());
        // A stored CRT of the company, with one line of 10 packages in currency 840, type "CJ".
        crt& c = *gl_crt;
        c.inicializo();
        c.Numero = QStringLiteral("UY900");
        c.empresa = k.empresa;
        crt_lin& l = c.add();
        l.linea = 1;
        l.tipobulto = QStringLiteral("CJ");
        l.bultos = 10;
        l.pesobruto = 100;
        l.valor = 1000;
        l.moneda = 840;
        l.setDescripcion(QStringLiteral("STORED"));
        ASSERT_TRUE(c.salvo());
        uy900 = c.Codigo;
        grabador.limpio();
    }

    void escribo(const QString& nombre, const QByteArray& bytes)
    {
        QFile f(QDir(carpeta.path()).filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void escribo(const QString& nombre, const QString& texto) { escribo(nombre, texto.toUtf8()); }
    bool existe(const QString& relativo) const { return QFile::exists(QDir(carpeta.path()).filePath(relativo)); }
    QByteArray leo(const QString& relativo) const
    {
        QFile f(QDir(carpeta.path()).filePath(relativo));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Imports every file of the folder; the messages of each file by name.
    std::map<QString, QStringList> importo_todo(ImportacionMic& imp)
    {
        EXPECT_TRUE(imp.listo_archivos(carpeta.path()));
        imp.importo_todos(carpeta.path());
        std::map<QString, QStringList> r;
        for (const auto& a : imp.archivos)
            r[a->nombre] = a->errores;
        return r;
    }
    // The stored CRT line 1 of UY900: currency and package type.
    QString linea_uy900()
    {
        return texto(QStringLiteral("select moneda from TR600003 where numero=%1 and linea=1").arg(uy900)).trimmed()
             + QLatin1Char('|')
             + texto(QStringLiteral("select tipobulto from TR600003 where numero=%1 and linea=1").arg(uy900)).trimmed();
    }

    QTemporaryDir carpeta;
    int uy900 = 0;
};

TEST_P(ImportacionArchivos, UnArchivoCompletoSeGuardaYSeMueve)
{
    const QByteArray bytes = archivo().toUtf8();
    escribo(QStringLiteral("viaje.xml"), bytes);
    ImportacionMic imp(contexto_importacion());
    const auto errores = importo_todo(imp);
    EXPECT_TRUE(errores.at(QStringLiteral("viaje.xml")).isEmpty()) << errores.at(QStringLiteral("viaje.xml")).join(QLatin1Char('\n')).toStdString();

    const int cod = entero(QStringLiteral("select codigo from TR600007 where numero='IMP-1'"));
    ASSERT_GT(cod, 0);
    mic m(db());
    ASSERT_TRUE(m.cargo(cod));
    EXPECT_EQ(m.empresa, k.empresa);
    EXPECT_EQ(m.tipo, 1);
    EXPECT_EQ(m.estado, 0);
    EXPECT_EQ(m.tipo_reg, "A");
    EXPECT_TRUE(m.modificado);
    EXPECT_TRUE(m.OficializaWeb);
    EXPECT_EQ(m.fecha_cruce, QDate(2024, 3, 15));
    EXPECT_EQ(m.fecha_llegada, QDate(2024, 3, 16));
    EXPECT_EQ(m.fecha_emision, QDate(1899, 12, 30));
    EXPECT_EQ(m.pais_origen, 858);
    EXPECT_EQ(m.pais_destino, 32);
    EXPECT_EQ(m.ciudad_partida, k.montevideo);
    EXPECT_EQ(m.ciudad_destino, k.buenos_aires);
    EXPECT_EQ(m.aduana_entrada, 101);
    EXPECT_EQ(m.aduana_ingreso, 0);     // an exit manifest takes no entry office
    EXPECT_EQ(m.aduana_partida, 6);
    EXPECT_EQ(m.camion, k.camion);
    EXPECT_EQ(m.semi, k.semi);
    EXPECT_EQ(m.chofer, k.chofer);
    EXPECT_EQ(m.tipo_transp, 3);
    // The route in the editor's pieces: one piece up to its width, so no blank lands inside a
    // word when the paper joins them.
    EXPECT_EQ(m.ruta1, QString(100, QLatin1Char('A')) + QString(100, QLatin1Char('B')) + QString(40, QLatin1Char('C')));
    EXPECT_EQ(m.ruta2, QString(10, QLatin1Char('C')));
    EXPECT_TRUE(m.ruta3.isEmpty());

    // The new CRT, with its lines and the current image of its images.
    crt c(db());
    ASSERT_TRUE(c.cargo_crt(QStringLiteral("UY100"), k.empresa));
    EXPECT_EQ(c.remitente, k.remitente);
    EXPECT_EQ(c.destinatario, k.destinatario);
    EXPECT_EQ(c.destino, k.buenos_aires);
    EXPECT_EQ(c.PaisOrigen, 858);
    EXPECT_EQ(c.origen_mercaderia, 858);
    EXPECT_DOUBLE_EQ(c.Monto_Flete, 100.5);
    EXPECT_EQ(c.Prorrateo_Seguro, 2);
    EXPECT_EQ(c.imagen, 8);
    ASSERT_EQ(c.Count(), 2);
    EXPECT_EQ(c.get_linea(1)->descripcion(), "CAJAS DE VINO \"TINTO\" <1>\r\n");
    EXPECT_DOUBLE_EQ(c.get_linea(2)->volumen, 1.5);

    // What the manifest carries, and what the associations wrote into the stored CRT lines.
    ASSERT_EQ(m.crts.Count(), 2);
    EXPECT_EQ(cuento(QStringLiteral("TR600009"), QStringLiteral("codigo=%1").arg(cod)), 2);
    EXPECT_EQ(linea_uy900(), "902|PX");
    EXPECT_EQ(texto(QStringLiteral("select moneda from TR600003 where numero=%1 and linea=1").arg(c.Codigo)).trimmed(), "858");

    // Moved byte for byte.
    EXPECT_FALSE(existe(QStringLiteral("viaje.xml")));
    EXPECT_EQ(leo(QStringLiteral("procesados/viaje.xml.pro")), bytes);
}

// The same file written in other legal ways is read the same: names with a prefix nobody declared
// or in other letter case, texts in CDATA pieces with blanks between them (the blanks are no
// text), comments and instructions between elements. A comment inside a text leaves it empty.
TEST_P(ImportacionArchivos, UnArchivoEscritoDeOtraFormaSeLeeIgual)
{
    QString s = archivo(QStringLiteral("IMP-9"));
    s.replace(QStringLiteral("<NUMERO>IMP-9</NUMERO>"), QStringLiteral("<m:NUMERO> <![CDATA[IMP-9]]> </m:NUMERO>"));
    s.replace(QStringLiteral("<FCHLLEGADA>16/03/2024</FCHLLEGADA>"), QStringLiteral("<FCHLLEGADA>16/03<!-- dia -->/2024</FCHLLEGADA>"));
    s.replace(QStringLiteral("<MAT_TRACTOR>SAA1001</MAT_TRACTOR>"), QStringLiteral("<!-- el tractor --><Mat_Tractor>SAA1001</Mat_Tractor><?nota x?>"));
    s.replace(QStringLiteral("<DESCRIPCION>PALLETS</DESCRIPCION>"),
              QStringLiteral("<DESCRIPCION> <![CDATA[PAL]]>\n <![CDATA[LETS]]> </DESCRIPCION>"));
    s.replace(QStringLiteral("<DESCRIPCION>CAJAS DE VINO \"TINTO\" &lt;1&gt;</DESCRIPCION>"),
              QStringLiteral("<x:DESCRIPCION><![CDATA[CAJAS DE VINO \"TINTO\" <1>]]></x:DESCRIPCION>"));
    s.replace(QStringLiteral("<CRTS>"), QStringLiteral("<CRTS><!-- una -->"));
    s.replace(QStringLiteral("<ASOCIACIONES>"), QStringLiteral("<ASOCIACIONES><?orden 1?><!-- dos -->"));
    escribo(QStringLiteral("otra_forma.xml"), s);
    ImportacionMic imp(contexto_importacion());
    const auto errores = importo_todo(imp);
    ASSERT_TRUE(errores.at(QStringLiteral("otra_forma.xml")).isEmpty())
        << errores.at(QStringLiteral("otra_forma.xml")).join(QLatin1Char('\n')).toStdString();

    const int cod = entero(QStringLiteral("select codigo from TR600007 where numero='IMP-9'"));
    ASSERT_GT(cod, 0);
    mic m(db());
    ASSERT_TRUE(m.cargo(cod));
    EXPECT_EQ(m.fecha_cruce, QDate(2024, 3, 15));
    EXPECT_EQ(m.fecha_llegada, QDate(1899, 12, 30));   // a text broken by a comment is no date
    EXPECT_EQ(m.camion, k.camion);
    EXPECT_EQ(m.chofer, k.chofer);
    crt c(db());
    ASSERT_TRUE(c.cargo_crt(QStringLiteral("UY100"), k.empresa));
    ASSERT_EQ(c.Count(), 2);
    EXPECT_EQ(c.get_linea(1)->descripcion(), "CAJAS DE VINO \"TINTO\" <1>\r\n");
    EXPECT_EQ(c.get_linea(2)->descripcion(), "PALLETS\r\n");
    ASSERT_EQ(m.crts.Count(), 2);
    EXPECT_EQ(linea_uy900(), "902|PX");
}

TEST_P(ImportacionArchivos, UnFalloEnMedioNoDejaNada)
{
    // The allocation rows cannot be written: the manifest's full save fails after the CRT was
    // created and the stored CRT line was changed.
    rechazo_inserciones(QStringLiteral("TR600009"));
    const int crts = cuento(QStringLiteral("TR600004"));
    escribo(QStringLiteral("viaje.xml"), archivo());
    escribo(QStringLiteral("z_otro.xml"), archivo(QStringLiteral("IMP-2")).replace(QStringLiteral("<ASOCIACIONES>"), QStringLiteral("<NADA>")).replace(QStringLiteral("</ASOCIACIONES>"), QStringLiteral("</NADA>")));
    ImportacionMic imp(contexto_importacion());
    const auto errores = importo_todo(imp);
    EXPECT_TRUE(errores.at(QStringLiteral("viaje.xml")).contains(QStringLiteral("No se pudo guardar mic.")));
    EXPECT_EQ(cuento(QStringLiteral("TR600007"), QStringLiteral("numero='IMP-1'")), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600004"), QStringLiteral("numero='UY100' and empresa=%1").arg(k.empresa)), 1)
        << "the second file, without associations, creates the CRT";
    EXPECT_EQ(linea_uy900(), "840|CJ");
    EXPECT_TRUE(existe(QStringLiteral("viaje.xml")));
    // The run went on: the second file has no allocations to write and imports.
    EXPECT_TRUE(errores.at(QStringLiteral("z_otro.xml")).isEmpty());
    EXPECT_EQ(cuento(QStringLiteral("TR600007"), QStringLiteral("numero='IMP-2'")), 1);
    EXPECT_EQ(cuento(QStringLiteral("TR600004")), crts + 1);
}

TEST_P(ImportacionArchivos, ArchivosRotosYHostiles)
{
    struct Caso {
        const char* nombre;
        QByteArray contenido;
        QStringList mensajes;
    };
    QByteArray profundo;
    for (int i = 0; i < 101; ++i)
        profundo += "<a>";
    for (int i = 0; i < 101; ++i)
        profundo += "</a>";
    QString sin_lineas = archivo(QStringLiteral("IMP-5"));
    sin_lineas.replace(QRegularExpression(QStringLiteral("<LINEAS>.*</LINEAS>"), QRegularExpression::DotMatchesEverythingOption), QString());
    const QString mal = QStringLiteral("XML mal formado");
    const Caso casos[] = {
        {"a_truncado.xml", archivo().left(300).toUtf8(), {mal}},
        {"b_vacio.xml", QByteArray(), {mal}},
        {"c_bomba.xml",
         "<!DOCTYPE m [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;\">]>"
         "<MANIFIESTO><NUMERO>&c;</NUMERO></MANIFIESTO>",
         {mal}},
        {"d_externa.xml", "<!DOCTYPE m [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><MANIFIESTO><NUMERO>&x;</NUMERO></MANIFIESTO>", {mal}},
        {"e_profundo.xml", profundo, {mal}},
        {"f_tipo.xml", archivo(QStringLiteral("IMP-3")).replace(QStringLiteral("<TIPO>EGRESO</TIPO>"), QStringLiteral("<TIPO>egreso</TIPO>")).toUtf8(),
         {QStringLiteral("Falta tipo de mic")}},
        {"g_sin_datos.xml", "<M><NUMERO> </NUMERO><EMPRESA>NADIE</EMPRESA><TIPO>INGRESO</TIPO></M>",
         {QStringLiteral("Falta numero de mic"), QStringLiteral("Falta empresa de mic")}},
        {"h_moneda.xml", archivo(QStringLiteral("IMP-4"), QStringLiteral("4"), QStringLiteral("DOBLONES")).toUtf8(),
         {QStringLiteral("LINEA [1] del CRT[1]: Falta moneda.")}},
        {"i_saldo.xml", archivo(QStringLiteral("IMP-6"), QStringLiteral("10.001")).toUtf8(),
         {QStringLiteral("ASOCIACION: CRT UY100 cantidad de bultos 10.00 supera el saldo de la linea."),
          QStringLiteral("ASOCIACION: CRT UY100 linea[1] Error en datos obligatorios.")}},
        {"j_largo.xml", archivo(QString(51, QLatin1Char('N'))).toUtf8(), {QStringLiteral("NUMERO excede 50 caracteres")}},
        {"k_sin_lineas.xml", sin_lineas.toUtf8(), {QStringLiteral("CRT [1]: Faltan lineas.")}},
        {"l_bulto_largo.xml", archivo(QStringLiteral("IMP-7")).replace(QStringLiteral("<TIPOBULTO>PX</TIPOBULTO></A>"), QStringLiteral("<TIPOBULTO>PALLET</TIPOBULTO></A>")).toUtf8(),
         {QStringLiteral("ASOCIACION: CRT UY900 linea[1] TIPOBULTO \"PALLET\": se espera el codigo del tipo de bulto (3 caracteres "
                         "como maximo), no su nombre; el codigo de PALLET es PX.")}},
        {"m_crt_ajeno.xml", archivo(QStringLiteral("IMP-8")).replace(QStringLiteral("<CRT>UY900</CRT>"), QStringLiteral("<CRT>UY999</CRT>")).toUtf8(),
         {QStringLiteral("ASOCIACION: CRT UY999 no se pudo cargar.")}},
    };
    for (const auto& c : casos)
        escribo(QLatin1String(c.nombre), c.contenido);
    // Over the size limit.
    {
        QFile f(QDir(carpeta.path()).filePath(QStringLiteral("n_enorme.xml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<M>");
        f.write(QByteArray(kTamanoMaximoImportacion, ' '));
        f.write("</M>");
    }
    escribo(QStringLiteral("z_bueno.xml"), archivo(QStringLiteral("IMP-OK")));

    ImportacionMic imp(contexto_importacion());
    const auto errores = importo_todo(imp);
    for (const auto& c : casos) {
        EXPECT_EQ(errores.at(QLatin1String(c.nombre)), c.mensajes) << c.nombre;
        EXPECT_TRUE(existe(QLatin1String(c.nombre))) << c.nombre;
    }
    EXPECT_EQ(errores.at(QStringLiteral("n_enorme.xml")), QStringList{QStringLiteral("XML mal formado")});
    EXPECT_TRUE(errores.at(QStringLiteral("z_bueno.xml")).isEmpty());
    // Only the good file left a manifest; the files that failed left no CRT either.
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 1);
    EXPECT_EQ(cuento(QStringLiteral("TR600004"), QStringLiteral("numero='UY100'")), 1);
    EXPECT_EQ(linea_uy900(), "902|PX");
}

TEST_P(ImportacionArchivos, CodificacionDeclaradaYRepetido)
{
    QString texto_latin = archivo(QStringLiteral("IMP-Ñ"));
    texto_latin.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"ISO-8859-1\""));
    texto_latin.replace(QStringLiteral("PALLETS"), QStringLiteral("CAÑOS DE AÇO"));
    QStringEncoder latin(QStringEncoder::Latin1);
    escribo(QStringLiteral("latin.XML"), QByteArray(latin.encode(texto_latin)));
    ImportacionMic imp(contexto_importacion());
    auto errores = importo_todo(imp);
    ASSERT_TRUE(errores.at(QStringLiteral("latin.XML")).isEmpty()) << errores.at(QStringLiteral("latin.XML")).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(cuento(QStringLiteral("TR600007"), QStringLiteral("numero='IMP-Ñ'")), 1);
    crt c(db());
    ASSERT_TRUE(c.cargo_crt(QStringLiteral("UY100"), k.empresa));
    EXPECT_EQ(c.get_linea(2)->descripcion(), "CAÑOS DE AÇO\r\n");
    EXPECT_TRUE(existe(QStringLiteral("procesados/latin.XML.pro")));

    // The same manifest again, and an existing CRT entry is not changed by the file.
    escribo(QStringLiteral("otra_vez.xml"), archivo(QStringLiteral("IMP-Ñ")).replace(QStringLiteral("EXPORTADORA SA"), QStringLiteral("IMPORTADORA SRL")));
    errores = importo_todo(imp);
    EXPECT_EQ(errores.at(QStringLiteral("otra_vez.xml")), QStringList{QStringLiteral("Manifiesto IMP-Ñ ya existe.")});
    escribo(QStringLiteral("tercero.xml"), archivo(QStringLiteral("IMP-3")).replace(QStringLiteral("EXPORTADORA SA"), QStringLiteral("IMPORTADORA SRL")));
    errores = importo_todo(imp);
    EXPECT_TRUE(errores.at(QStringLiteral("tercero.xml")).isEmpty());
    ASSERT_TRUE(c.cargo_crt(QStringLiteral("UY100"), k.empresa));
    EXPECT_EQ(c.remitente, k.remitente);
}

TEST_P(ImportacionArchivos, SaldoDeLineasYaAsociadas)
{
    // Line 1 of UY900 has 10 packages and the first file carries 3 of them (and 4 of the 10 of
    // UY100's line 1, which it creates); the next files ask against what is left.
    escribo(QStringLiteral("a.xml"), archivo(QStringLiteral("IMP-A")));
    ImportacionMic imp(contexto_importacion());
    auto errores = importo_todo(imp);
    ASSERT_TRUE(errores.at(QStringLiteral("a.xml")).isEmpty()) << errores.at(QStringLiteral("a.xml")).join(QLatin1Char('\n')).toStdString();
    struct Caso {
        const char* nombre;
        const char* bultos;     // of UY900's line 1; 1 of UY100's
        QStringList mensajes;
    };
    auto supera = [](const char* bultos) {
        return QStringList{QStringLiteral("ASOCIACION: CRT UY900 cantidad de bultos %1 supera el saldo de la linea.").arg(QLatin1String(bultos)),
                           QStringLiteral("ASOCIACION: CRT UY900 linea[1] Error en datos obligatorios.")};
    };
    // In name order: 7 of 7 left passes only after 7.001 was refused; then nothing is left.
    const Caso casos[] = {
        {"b.xml", "7.001", supera("7.00")},
        {"c.xml", "7", {}},
        {"d.xml", "0.001", supera("0.00")},
    };
    for (const Caso& c : casos)
        escribo(QLatin1String(c.nombre),
                archivo(QStringLiteral("IMP-") + QLatin1String(c.nombre), QStringLiteral("1"))
                    .replace(QStringLiteral("<CRT>UY900</CRT><LINEA>1</LINEA><BULTOS>3</BULTOS>"),
                             QStringLiteral("<CRT>UY900</CRT><LINEA>1</LINEA><BULTOS>") + QLatin1String(c.bultos)
                                 + QStringLiteral("</BULTOS>")));
    errores = importo_todo(imp);
    for (const Caso& c : casos)
        EXPECT_EQ(errores.at(QLatin1String(c.nombre)), c.mensajes) << c.nombre;
    EXPECT_EQ(cuento(QStringLiteral("TR600009"), QStringLiteral("cod_crt=%1").arg(uy900)), 2);
    EXPECT_EQ(entero(QStringLiteral("select saldo from TR600003 where numero=%1 and linea=1").arg(uy900)), 0);
}

TEST_P(ImportacionArchivos, ElSaldoDeUnCrtCreadoCuentaLoAsignadoBajoSuClave)
{
    // Allocations left under a key no CRT holds any more (its header removed outside the program)
    // count against the lines of the CRT a file creates under that key, as a read of its balance
    // counts them: 7 of the 10 packages of UY100's line 1 are taken, the import refuses more than
    // the 3 left with its own message, and takes 3.
    crt& viejo = *gl_crt;
    viejo.inicializo();
    viejo.Numero = QStringLiteral("VIEJO");
    viejo.empresa = k.empresa;
    crt_lin& l = viejo.add();
    l.linea = 1;
    l.bultos = 50;
    l.setDescripcion(QStringLiteral("VIEJA"));
    ASSERT_TRUE(viejo.salvo());
    const int clave = viejo.Codigo;
    ejecuto(QStringLiteral("delete from TR600004 where codigo=%1").arg(clave));
    ejecuto(QStringLiteral("insert into TR600009 (codigo, orden, cod_crt, linea, bultos) values (990, 0, %1, 1, 7)").arg(clave));
    struct Caso {
        const char* nombre;
        const char* bultos;   // of UY100's line 1
        QStringList mensajes;
    };
    const Caso casos[] = {
        {"a.xml", "3.001",
         {QStringLiteral("ASOCIACION: CRT UY100 cantidad de bultos 3.00 supera el saldo de la linea."),
          QStringLiteral("ASOCIACION: CRT UY100 linea[1] Error en datos obligatorios.")}},
        {"b.xml", "3", {}},
    };
    // The association keeps the goods of the line it carries, which the allocation left holds.
    for (const Caso& c : casos)
        escribo(QLatin1String(c.nombre),
                archivo(QStringLiteral("IMP-") + QLatin1String(c.nombre), QLatin1String(c.bultos), QStringLiteral("PESO URUGUAYO"))
                    .replace(QStringLiteral("<TIPOBULTO>BG</TIPOBULTO>"), QStringLiteral("<TIPOBULTO>BX</TIPOBULTO>")));
    ImportacionMic imp(contexto_importacion());
    const auto errores = importo_todo(imp);
    for (const Caso& c : casos)
        EXPECT_EQ(errores.at(QLatin1String(c.nombre)), c.mensajes) << c.nombre;
    EXPECT_EQ(entero(QStringLiteral("select codigo from TR600004 where numero='UY100'")), clave);
    EXPECT_EQ(entero(QStringLiteral("select saldo from TR600003 where numero=%1 and linea=1").arg(clave)), 0);
}

TEST_P(ImportacionArchivos, MonedaYBultoDeLineasDeCrtsCreados)
{
    // Each association writes its currency and package type into the stored CRT line, also into
    // a line of a CRT its own file created with other values; the next file finds that CRT
    // stored, holding what the first file left, and may not change the goods of lines the first
    // file's manifest carries.
    auto manifiesto = [](const char* numero, const char* crts, const char* asociaciones) {
        return QStringLiteral("<MANIFIESTO><NUMERO>%1</NUMERO><EMPRESA>EXT-100</EMPRESA><TIPO>INGRESO</TIPO>"
                              "<CRTS>%2</CRTS><ASOCIACIONES>%3</ASOCIACIONES></MANIFIESTO>")
            .arg(QLatin1String(numero), QLatin1String(crts), QLatin1String(asociaciones));
    };
    auto linea = [](const char* bulto, const char* moneda) {
        return QStringLiteral("<L><DESCRIPCION>CARGA</DESCRIPCION><TIPOBULTO>%1</TIPOBULTO><BULTOS>10</BULTOS>"
                              "<BRUTO>100</BRUTO><VALOR>1000</VALOR><VOLUMEN>1</VOLUMEN><MONEDA>%2</MONEDA></L>")
            .arg(QLatin1String(bulto), QLatin1String(moneda));
    };
    auto asociacion = [](int nro, const char* bulto, const char* moneda) {
        return QStringLiteral("<A><EMPRESA>EXT-100</EMPRESA><CRT>NUEVO1</CRT><LINEA>%1</LINEA><BULTOS>2</BULTOS>"
                              "<VALOR>200</VALOR><BRUTO>20</BRUTO><FLETE>2</FLETE><SEGURO>1</SEGURO><MONEDA>%2</MONEDA>"
                              "<TIPOBULTO>%3</TIPOBULTO></A>")
            .arg(nro)
            .arg(QLatin1String(moneda), QLatin1String(bulto));
    };
    const QString crt = QStringLiteral("<CRT><NUMCRT>NUEVO1</NUMCRT><EMPRESA>EXT-100</EMPRESA>"
                                       "<REMITENTE>EXPORTADORA SA</REMITENTE><DESTINATARIO>IMPORTADORA SRL</DESTINATARIO>"
                                       "<PAISDESTINO>ARGENTINA</PAISDESTINO><CIUDADDESTINO>BUENOS AIRES</CIUDADDESTINO>"
                                       "<FLETE>10</FLETE><PRORRATEOFLETE>1</PRORRATEOFLETE><PRORRATEOSEGURO>1</PRORRATEOSEGURO>"
                                       "<LINEAS>")
                      + linea("BX", "DOLARES AMERICANOS") + linea("BX", "DOLARES AMERICANOS")
                      + linea("BX", "DOLARES AMERICANOS") + QStringLiteral("</LINEAS></CRT>");
    // Line 1 as created, line 2 another package type, line 3 another currency.
    escribo(QStringLiteral("a.xml"),
            manifiesto("IMP-A", qPrintable(crt),
                       qPrintable(asociacion(1, "BX", "DOLARES AMERICANOS") + asociacion(2, "PX", "DOLARES AMERICANOS")
                                  + asociacion(3, "BX", "EURO"))));
    // The same CRT, found: each line back to what it was created with.
    escribo(QStringLiteral("b.xml"),
            manifiesto("IMP-B", qPrintable(crt),
                       qPrintable(asociacion(1, "BX", "DOLARES AMERICANOS") + asociacion(2, "BX", "DOLARES AMERICANOS")
                                  + asociacion(3, "BX", "DOLARES AMERICANOS"))));
    auto lineas = [&]() {
        QStringList r;
        const int cod = entero(QStringLiteral("select codigo from TR600004 where numero='NUEVO1'"));
        for (int nro = 1; nro <= 3; ++nro)
            r << texto(QStringLiteral("select moneda from TR600003 where numero=%1 and linea=%2").arg(cod).arg(nro)).trimmed()
                     + QLatin1Char('|')
                     + texto(QStringLiteral("select tipobulto from TR600003 where numero=%1 and linea=%2").arg(cod).arg(nro)).trimmed();
        return r;
    };
    ImportacionMic imp(contexto_importacion());
    ASSERT_TRUE(imp.listo_archivos(carpeta.path()));
    ASSERT_TRUE(imp.importo_archivo(carpeta.path(), *imp.archivos.get_archivo(0)))
        << imp.archivos.get_archivo(0)->errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lineas(), (QStringList{"840|BX", "840|PX", "902|BX"}));
    // The lines IMP-A carries keep their goods: the second file is refused naming it, and nothing
    // of it is stored.
    EXPECT_FALSE(imp.importo_archivo(carpeta.path(), *imp.archivos.get_archivo(1)));
    EXPECT_TRUE(imp.archivos.get_archivo(1)->errores.contains(
        QStringLiteral("La linea 2 del CRT NUEVO1 está afectada en los MIC IMP-A: no se puede cambiar su descripción, "
                       "su tipo de bulto ni su moneda. Quítela primero de esos manifiestos; no se guardó nada.")))
        << imp.archivos.get_archivo(1)->errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lineas(), (QStringList{"840|BX", "840|PX", "902|BX"}));
    EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600007 where numero='IMP-B'")), 0);
    EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600004 where numero='NUEVO1'")), 1);
}

TEST_P(ImportacionArchivos, ListadoYMovimiento)
{
    ImportacionMic imp(contexto_importacion());
    EXPECT_FALSE(imp.listo_archivos(QDir(carpeta.path()).filePath(QStringLiteral("no_existe"))));
    escribo(QStringLiteral("b.xml"), archivo(QStringLiteral("IMP-B")));
    escribo(QStringLiteral("A.XML"), QByteArray("<roto"));
    escribo(QStringLiteral("c.txt"), archivo(QStringLiteral("IMP-C")));
    QDir(carpeta.path()).mkdir(QStringLiteral("d.xml"));
    ASSERT_TRUE(imp.listo_archivos(carpeta.path()));
    QStringList nombres;
    for (const auto& a : imp.archivos)
        nombres << a->nombre + QLatin1Char('|') + a->extension;
    EXPECT_EQ(nombres, (QStringList{"A.XML|.XML", "b.xml|.xml"}));

    // A file that vanished before its turn, and a procesados that cannot be made.
    QFile::remove(QDir(carpeta.path()).filePath(QStringLiteral("A.XML")));
    escribo(QStringLiteral("procesados"), QByteArray("no es una carpeta"));
    imp.importo_todos(carpeta.path());
    EXPECT_EQ(imp.archivos.get_archivo(0)->errores, QStringList{QStringLiteral("No se pudo leer el archivo")});
    EXPECT_EQ(imp.archivos.get_archivo(1)->errores, QStringList{QStringLiteral("No se pudo mover el archivo a procesados")});
    EXPECT_TRUE(existe(QStringLiteral("b.xml")));

    // Listed again: each file once, its messages kept; a file that failed before and now imports
    // is moved, its old messages still listed.
    QFile::remove(QDir(carpeta.path()).filePath(QStringLiteral("procesados")));
    escribo(QStringLiteral("e.xml"), archivo(QStringLiteral("IMP-E")));
    ejecuto(QStringLiteral("delete from TR600009"));
    ejecuto(QStringLiteral("delete from TR600008"));
    ejecuto(QStringLiteral("delete from TR600007"));
    ASSERT_TRUE(imp.listo_archivos(carpeta.path()));
    ASSERT_EQ(imp.archivos.Count(), 2);
    EXPECT_EQ(imp.archivos.get_archivo(0)->nombre, "b.xml");
    EXPECT_EQ(imp.archivos.get_archivo(0)->errores.size(), 1);
    imp.importo_todos(carpeta.path());
    EXPECT_FALSE(existe(QStringLiteral("b.xml")));
    EXPECT_TRUE(existe(QStringLiteral("procesados/b.xml.pro")));
    EXPECT_EQ(imp.archivos.get_archivo(0)->errores.size(), 1);
    EXPECT_TRUE(imp.archivos.get_archivo(1)->errores.isEmpty());

    // Listed as files, then found to be a pipe without a writer, a link out of the folder and a
    // link inside it: each refused at once, nothing read through it.
    QTemporaryDir fuera;
    ASSERT_TRUE(fuera.isValid());
    const QString afuera = QDir(fuera.path()).filePath(QStringLiteral("afuera.xml"));
    {
        QFile a(afuera);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write(archivo(QStringLiteral("IMP-AFUERA")).toUtf8());
    }
    escribo(QStringLiteral("g.xml"), archivo(QStringLiteral("IMP-G")));
    escribo(QStringLiteral("h.xml"), archivo(QStringLiteral("IMP-H")));
    escribo(QStringLiteral("i.xml"), archivo(QStringLiteral("IMP-I")));
    ASSERT_TRUE(imp.listo_archivos(carpeta.path()));
    const QDir d(carpeta.path());
    ASSERT_TRUE(QFile::remove(d.filePath(QStringLiteral("g.xml"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(d.filePath(QStringLiteral("g.xml"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::remove(d.filePath(QStringLiteral("h.xml"))));
    ASSERT_TRUE(QFile::link(afuera, d.filePath(QStringLiteral("h.xml"))));
    ASSERT_TRUE(QFile::remove(d.filePath(QStringLiteral("i.xml"))));
    ASSERT_TRUE(QFile::link(d.filePath(QStringLiteral("procesados/b.xml.pro")), d.filePath(QStringLiteral("i.xml"))));
    QStringList esperados = {QStringLiteral("g.xml"), QStringLiteral("h.xml"), QStringLiteral("i.xml")};
    for (const QString& nombre : esperados) {
        TArchivoImportar* a = nullptr;
        for (int i = 0; i < imp.archivos.Count(); ++i)
            if (imp.archivos.get_archivo(i)->nombre == nombre)
                a = imp.archivos.get_archivo(i);
        ASSERT_NE(a, nullptr) << nombre.toStdString();
        EXPECT_FALSE(imp.importo_archivo(carpeta.path(), *a)) << nombre.toStdString();
        ASSERT_EQ(a->errores.size(), 1) << nombre.toStdString();
        EXPECT_TRUE(a->errores[0].startsWith(QStringLiteral("No se pudo leer el archivo: ") + nombre)) << a->errores[0].toStdString();
    }
    EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600004 where numero in ('IMP-AFUERA', 'IMP-G', 'IMP-H', 'IMP-I')")), 0);
    EXPECT_TRUE(QFileInfo::exists(afuera));
}

// A name, plate or code the database does not know fails the file, naming its element: the file
// stays where it is, nothing of it is saved, and the run goes on with the next file.
TEST_P(ImportacionArchivos, LoQueLaBaseNoConoceSeInformaConSuCampo)
{
    struct Caso {
        const char* nombre;
        std::vector<std::pair<QString, QString>> cambios;
        QStringList mensajes;
    };
    const QString ruta_larga = QString(100, QLatin1Char('A')) + QString(100, QLatin1Char('B')) + QString(101, QLatin1Char('C'));
    const QString ruta = QString(100, QLatin1Char('A')) + QString(100, QLatin1Char('B')) + QString(50, QLatin1Char('C'));
    const QString obligatorios = QStringLiteral("ASOCIACION: CRT UY900 linea[1] Error en datos obligatorios.");
    const Caso casos[] = {
        {"a_tractor.xml", {{"<MAT_TRACTOR>SAA1001<", "<MAT_TRACTOR>ZZZ0001<"}}, {"MAT_TRACTOR \"ZZZ0001\" no existe."}},
        {"b_semi.xml", {{"<MAT_SEMI>STA5005<", "<MAT_SEMI>ZZZ0002<"}}, {"MAT_SEMI \"ZZZ0002\" no existe."}},
        {"c_chofer.xml", {{"<CHOFER>JUAN PEREZ &amp; HIJOS<", "<CHOFER>NADIE<"}}, {"CHOFER \"NADIE\" no existe."}},
        // An office of another country than the one the element names.
        {"d_aduana.xml", {{"<ADUANASALIDA>FRAY BENTOS<", "<ADUANASALIDA>BUENOS AIRES<"}},
         {"ADUANASALIDA \"BUENOS AIRES\" no existe."}},
        {"e_remitente.xml", {{"<REMITENTE>EXPORTADORA SA<", "<REMITENTE>CLIENTE INEXISTENTE S.A.<"}},
         {"CRT [1]: REMITENTE \"CLIENTE INEXISTENTE S.A.\" no existe."}},
        {"f_ciudad.xml", {{"<CIUDADDESTINO>BUENOS AIRES<", "<CIUDADDESTINO>ROSARIO<"}},
         {"CRT [1]: CIUDADDESTINO \"ROSARIO\" no existe."}},
        // Every unknown of the header and of the CRTs at once.
        {"g_varios.xml",
         {{"<MAT_TRACTOR>SAA1001<", "<MAT_TRACTOR>ZZZ0001<"}, {"<DESTINATARIO>IMPORTADORA SRL<", "<DESTINATARIO>OTRO<"}},
         {"MAT_TRACTOR \"ZZZ0001\" no existe.", "CRT [1]: DESTINATARIO \"OTRO\" no existe."}},
        {"h_bulto_linea.xml", {{"<TIPOBULTO>PX</TIPOBULTO><BULTOS>5<", "<TIPOBULTO>QQ</TIPOBULTO><BULTOS>5<"}},
         {"LINEA [2] del CRT[1]: TIPOBULTO \"QQ\" no existe."}},
        {"i_caja.xml", {{"<TIPOBULTO>BX</TIPOBULTO><BULTOS>10<", "<TIPOBULTO>CAJA</TIPOBULTO><BULTOS>10<"}},
         {"LINEA [1] del CRT[1]: TIPOBULTO \"CAJA\": se espera el codigo del tipo de bulto (3 caracteres como maximo), no su "
          "nombre; el codigo de CAJA es BX."}},
        {"j_moneda_asociacion.xml", {{"<MONEDA>EURO</MONEDA>", "<MONEDA>DOBLONES</MONEDA>"}},
         {"ASOCIACION: CRT UY900 linea[1] MONEDA \"DOBLONES\" no existe.", obligatorios}},
        {"k_bulto_asociacion.xml", {{"<TIPOBULTO>PX</TIPOBULTO></A>", "<TIPOBULTO>QQ</TIPOBULTO></A>"}},
         {"ASOCIACION: CRT UY900 linea[1] TIPOBULTO \"QQ\" no existe.", obligatorios}},
        {"l_ruta.xml", {{ruta, ruta_larga}}, {"RUTA excede 300 caracteres"}},
    };
    int n = 0;
    for (const Caso& c : casos) {
        QString texto = archivo(QStringLiteral("IMP-D%1").arg(++n));
        for (const auto& [de, a] : c.cambios) {
            ASSERT_TRUE(texto.contains(de)) << c.nombre << ": " << de.toStdString();
            texto.replace(de, a);
        }
        escribo(QLatin1String(c.nombre), texto);
    }
    escribo(QStringLiteral("z_bueno.xml"), archivo(QStringLiteral("IMP-OK")));
    const int crts = cuento(QStringLiteral("TR600004"));

    ImportacionMic imp(contexto_importacion());
    const auto errores = importo_todo(imp);
    for (const Caso& c : casos) {
        EXPECT_EQ(errores.at(QLatin1String(c.nombre)), c.mensajes) << c.nombre;
        EXPECT_TRUE(existe(QLatin1String(c.nombre))) << c.nombre;
        EXPECT_FALSE(existe(QStringLiteral("procesados/") + QLatin1String(c.nombre) + QStringLiteral(".pro"))) << c.nombre;
    }
    EXPECT_TRUE(errores.at(QStringLiteral("z_bueno.xml")).isEmpty());
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 1);
    EXPECT_EQ(cuento(QStringLiteral("TR600004")), crts + 1);
    EXPECT_EQ(linea_uy900(), "902|PX");
}

// Names are looked up once per file, never for the next: a customer and a city that one import
// did not find are found by the same import's next run once they exist.
TEST_P(ImportacionArchivos, UnNombreQueFaltabaSeEncuentraEnLaImportacionSiguiente)
{
    QString texto = archivo(QStringLiteral("IMP-N"));
    texto.replace(QStringLiteral("<REMITENTE>EXPORTADORA SA<"), QStringLiteral("<REMITENTE>NUEVO CLIENTE SA<"));
    texto.replace(QStringLiteral("<CIUDADDESTINO>BUENOS AIRES<"), QStringLiteral("<CIUDADDESTINO>ROSARIO<"));
    escribo(QStringLiteral("nuevo.xml"), texto);
    ImportacionMic imp(contexto_importacion());
    auto errores = importo_todo(imp);
    const QStringList faltan{QStringLiteral("CRT [1]: REMITENTE \"NUEVO CLIENTE SA\" no existe."),
                             QStringLiteral("CRT [1]: CIUDADDESTINO \"ROSARIO\" no existe.")};
    ASSERT_EQ(errores.at(QStringLiteral("nuevo.xml")), faltan);

    clientes& c = *gl_clientes;
    c.inicializo();
    c.Nombre = QStringLiteral("NUEVO CLIENTE SA");
    c.Pais = 858;
    ASSERT_TRUE(c.salvo(false));
    Ciudades& ciudad = *gl_ciudades;
    ciudad.inicializo();
    ciudad.Nombre = QStringLiteral("ROSARIO");
    ciudad.Pais = 32;
    ciudad.SalvoCiudad();
    errores = importo_todo(imp);
    EXPECT_EQ(errores.at(QStringLiteral("nuevo.xml")), faltan);   // only the first run's messages
    EXPECT_EQ(cuento(QStringLiteral("TR600007"), QStringLiteral("numero='IMP-N'")), 1);
    EXPECT_TRUE(existe(QStringLiteral("procesados/nuevo.xml.pro")));
}

// The customers, destination cities and package types a file names are asked together, and each
// answer is the one their owners give for that name: a customer found by its company name only
// (its owner looks there when no name matches), a text that matches only in another case, the
// same name given twice. (A line's unknown package type fails the file before its customers and
// city are told.)
TEST_P(ImportacionArchivos, LosNombresPedidosJuntosSonLosDeSusDuenios)
{
    ejecuto(QStringLiteral("update iclientes set razonSocial='IMPORTADORA RAZON SA' where codigo=%1").arg(k.destinatario));
    struct Caso {
        const char* archivo;
        QString remitente, destinatario, ciudad, bulto;
    };
    const QString exportadora = QStringLiteral("EXPORTADORA SA"), importadora = QStringLiteral("IMPORTADORA SRL");
    const QString buenos_aires = QStringLiteral("BUENOS AIRES"), bx = QStringLiteral("BX");
    const Caso casos[] = {
        {"a_razon_social.xml", exportadora, QStringLiteral("IMPORTADORA RAZON SA"), buenos_aires, bx},
        {"b_mismo_nombre.xml", exportadora, exportadora, buenos_aires, bx},
        {"c_minusculas.xml", QStringLiteral("exportadora sa"), importadora, QStringLiteral("Buenos Aires"), bx},
        {"d_bulto_en_minusculas.xml", exportadora, importadora, buenos_aires, QStringLiteral("bx")},
        {"e_desconocidos.xml", QStringLiteral("NADIE SA"), importadora, QStringLiteral("ROSARIO"), bx},
    };
    int n = 0;
    for (const Caso& c : casos) {
        ++n;
        QString texto = archivo(QStringLiteral("IMP-J%1").arg(n));
        texto.replace(QStringLiteral("UY100"), QStringLiteral("UYJ%1").arg(n));
        // Only the file's own CRT is carried: the cases do not share a stored line's balance.
        texto.remove(QRegularExpression(QStringLiteral("<A><EMPRESA>EXT-100</EMPRESA><CRT>UY900</CRT>.*?</A>")));
        texto.replace(QStringLiteral("<REMITENTE>EXPORTADORA SA<"), QStringLiteral("<REMITENTE>") + c.remitente + QLatin1Char('<'));
        texto.replace(QStringLiteral("<DESTINATARIO>IMPORTADORA SRL<"), QStringLiteral("<DESTINATARIO>") + c.destinatario + QLatin1Char('<'));
        texto.replace(QStringLiteral("<CIUDADDESTINO>BUENOS AIRES<"), QStringLiteral("<CIUDADDESTINO>") + c.ciudad + QLatin1Char('<'));
        texto.replace(QStringLiteral("<TIPOBULTO>BX<"), QStringLiteral("<TIPOBULTO>") + c.bulto + QLatin1Char('<'));
        escribo(QLatin1String(c.archivo), texto);
    }
    ImportacionMic imp(contexto_importacion());
    const auto errores = importo_todo(imp);
    n = 0;
    for (const Caso& c : casos) {
        ++n;
        SCOPED_TRACE(c.archivo);
        const int remitente = gl_clientes->doy_codigo(c.remitente);
        const int destinatario = gl_clientes->doy_codigo(c.destinatario);
        const int destino = gl_ciudades->doy_Codigo_Por_Pais_y_Nombre(32, c.ciudad);
        const bool bulto = tipos_bulto->existe(c.bulto);
        const QStringList& mensajes = errores.at(QLatin1String(c.archivo));
        auto dice = [&](const QString& m) { return mensajes.contains(m); };
        EXPECT_EQ(dice(QStringLiteral("CRT [1]: REMITENTE \"%1\" no existe.").arg(c.remitente)), remitente == 0);
        EXPECT_EQ(dice(QStringLiteral("CRT [1]: DESTINATARIO \"%1\" no existe.").arg(c.destinatario)), destinatario == 0);
        EXPECT_EQ(dice(QStringLiteral("CRT [1]: CIUDADDESTINO \"%1\" no existe.").arg(c.ciudad)), destino == 0);
        EXPECT_EQ(dice(QStringLiteral("LINEA [1] del CRT[1]: TIPOBULTO \"%1\" no existe.").arg(c.bulto)), !bulto);
        const bool importado = remitente != 0 && destinatario != 0 && destino != 0 && bulto;
        EXPECT_EQ(mensajes.isEmpty(), importado) << mensajes.join(QLatin1Char('\n')).toStdString();
        const QString crt = QStringLiteral("numero='UYJ%1'").arg(n);
        EXPECT_EQ(cuento(QStringLiteral("TR600004"), crt), importado ? 1 : 0);
        if (importado) {
            EXPECT_EQ(entero(QStringLiteral("select remitente from TR600004 where ") + crt), remitente);
            EXPECT_EQ(entero(QStringLiteral("select destinatario from TR600004 where ") + crt), destinatario);
            EXPECT_EQ(entero(QStringLiteral("select destino from TR600004 where ") + crt), destino);
        }
    }
    // The first two cases are imported on every engine.
    EXPECT_TRUE(existe(QStringLiteral("procesados/a_razon_social.xml.pro")));
    EXPECT_TRUE(existe(QStringLiteral("procesados/b_mismo_nombre.xml.pro")));
}

// The file's CRT entries are told stored or new, and its driver found, as their owners tell them:
// a stored CRT of the entry's company is not created again nor checked (a customer the database
// does not know is no error there), the same number of another company is a new CRT whose names
// are checked, and the driver is found whatever the case of its name, also in a file without CRTS.
TEST_P(ImportacionArchivos, CrtsGuardadosYChoferComoLosDicenSusDuenios)
{
    const QString remitente_uy900 = texto(QStringLiteral("select remitente from TR600004 where numero='UY900'"));
    struct Caso {
        const char* archivo;
        const char* empresa_crt;   // the foreign document of the CRT entry's company
        const char* numero_crt;    // none: the file has no CRTS
        const char* remitente;
        const char* chofer;
        QStringList errores;
    };
    const Caso casos[] = {
        {"a_guardado.xml", "EXT-100", "UY900", "NADIE SA", "JUAN PEREZ &amp; HIJOS", {}},
        {"b_de_otra_empresa.xml", "EXT-200", "UY900", "NADIE SA", "JUAN PEREZ &amp; HIJOS",
         {QStringLiteral("CRT [1]: REMITENTE \"NADIE SA\" no existe.")}},
        {"c_chofer_en_minusculas.xml", "EXT-100", "UYC3", "EXPORTADORA SA", " juan perez &amp; hijos ", {}},
        {"d_chofer_desconocido.xml", "EXT-100", "UYC4", "EXPORTADORA SA", "JUAN PEREZ",
         {QStringLiteral("CHOFER \"JUAN PEREZ\" no existe.")}},
        {"e_sin_crts.xml", "EXT-100", nullptr, "EXPORTADORA SA", "juan perez &amp; hijos", {}},
    };
    int n = 0;
    for (const Caso& c : casos) {
        QString texto = archivo(QStringLiteral("IMP-G%1").arg(++n));
        if (c.numero_crt)
            texto.replace(QStringLiteral("<NUMCRT>UY100</NUMCRT><EMPRESA>EXT-100<"),
                          QStringLiteral("<NUMCRT>%1</NUMCRT><EMPRESA>%2<").arg(QLatin1String(c.numero_crt), QLatin1String(c.empresa_crt)));
        else
            texto.remove(QRegularExpression(QStringLiteral("<CRTS>.*</CRTS>"), QRegularExpression::DotMatchesEverythingOption));
        // Only line 1 of the stored UY900 is carried.
        texto.remove(QRegularExpression(QStringLiteral("<A><EMPRESA>EXT-100</EMPRESA><CRT>UY100</CRT>.*?</A>")));
        texto.replace(QStringLiteral("<REMITENTE>EXPORTADORA SA<"), QStringLiteral("<REMITENTE>%1<").arg(QLatin1String(c.remitente)));
        texto.replace(QStringLiteral("<CHOFER>JUAN PEREZ &amp; HIJOS<"), QStringLiteral("<CHOFER>%1<").arg(QLatin1String(c.chofer)));
        escribo(QLatin1String(c.archivo), texto);
    }
    ImportacionMic imp(contexto_importacion());
    const auto errores = importo_todo(imp);
    n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.archivo);
        const QString numero = QStringLiteral("numero='IMP-G%1'").arg(++n);
        EXPECT_EQ(errores.at(QLatin1String(c.archivo)), c.errores);
        EXPECT_EQ(cuento(QStringLiteral("TR600007"), numero), c.errores.isEmpty() ? 1 : 0);
        if (c.errores.isEmpty()) {
            EXPECT_EQ(entero(QStringLiteral("select chofer from TR600007 where ") + numero), k.chofer);
        }
    }
    // The stored CRT is neither created again nor changed; the one of the other company not made.
    EXPECT_EQ(cuento(QStringLiteral("TR600004"), QStringLiteral("numero='UY900'")), 1);
    EXPECT_EQ(texto(QStringLiteral("select remitente from TR600004 where numero='UY900'")), remitente_uy900);
    EXPECT_EQ(cuento(QStringLiteral("TR600004"), QStringLiteral("numero='UYC3'")), 1);
    EXPECT_EQ(cuento(QStringLiteral("TR600004"), QStringLiteral("numero='UYC4'")), 0);
}

// The customs reference data every file asks alike (the transport kind "VIA CARRETERA", the
// apportionment kinds) is read once per run: each file of a run gets it, and a later run reads it
// again, changed since.
TEST_P(ImportacionArchivos, LosDatosDeReferenciaSeLeenDeNuevoEnCadaCorrida)
{
    auto escribo_archivo = [&](const char* nombre, const QString& numero, const QString& crt, const QString& prorrateo) {
        QString texto = archivo(numero);
        texto.replace(QStringLiteral("UY100"), crt);
        // Only the file's own CRT is carried: the files do not share a stored line's balance.
        texto.remove(QRegularExpression(QStringLiteral("<A><EMPRESA>EXT-100</EMPRESA><CRT>UY900</CRT>.*?</A>")));
        texto.replace(QStringLiteral("<PRORRATEOFLETE>1<"), QStringLiteral("<PRORRATEOFLETE>") + prorrateo + QLatin1Char('<'));
        escribo(QLatin1String(nombre), texto);
    };
    auto tipo_transporte = [&](const QString& numero) {
        return entero(QStringLiteral("select tipo_transp from TR600007 where numero='%1'").arg(numero));
    };
    escribo_archivo("a.xml", QStringLiteral("IMP-R1"), QStringLiteral("UY101"), QStringLiteral("1"));
    escribo_archivo("b.xml", QStringLiteral("IMP-R2"), QStringLiteral("UY102"), QStringLiteral("1"));
    escribo_archivo("c.xml", QStringLiteral("IMP-R3"), QStringLiteral("UY103"), QStringLiteral("7"));
    ImportacionMic imp(contexto_importacion());
    auto errores = importo_todo(imp);
    EXPECT_EQ(errores.at(QStringLiteral("a.xml")), QStringList{});
    EXPECT_EQ(errores.at(QStringLiteral("b.xml")), QStringList{});
    EXPECT_EQ(errores.at(QStringLiteral("c.xml")),
              QStringList{QStringLiteral("CRT [1]: Debe indicar el metodo de Prorrateo de Flete")});
    EXPECT_EQ(tipo_transporte(QStringLiteral("IMP-R1")), 3);
    EXPECT_EQ(tipo_transporte(QStringLiteral("IMP-R2")), 3);

    // Changed in the reference database between two runs of the same import.
    dna().ejecuto(QStringLiteral("update DUA00003 set codigo=33 where nombre='VIA CARRETERA'"));
    dna().ejecuto(QStringLiteral("insert into TR000015 (codigo, nombre) values (7, 'POR CONTENEDOR')"));
    escribo_archivo("d.xml", QStringLiteral("IMP-R4"), QStringLiteral("UY104"), QStringLiteral("1"));
    errores = importo_todo(imp);
    EXPECT_TRUE(existe(QStringLiteral("procesados/c.xml.pro")));
    EXPECT_TRUE(existe(QStringLiteral("procesados/d.xml.pro")));
    EXPECT_EQ(tipo_transporte(QStringLiteral("IMP-R3")), 33);
    EXPECT_EQ(tipo_transporte(QStringLiteral("IMP-R4")), 33);
    EXPECT_EQ(tipo_transporte(QStringLiteral("IMP-R1")), 3);
}

// A CRT that the CRT editor would refuse to save is not created: the file fails with the editor's
// message before the manifest is written or given a key (its header could not even be stored
// here), and the next file goes on.
TEST_P(ImportacionArchivos, UnCrtQueElEditorRechazariaNoSeCrea)
{
    struct Caso {
        const char* nombre;
        const char* de;
        const char* a;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"a_sin_prorrateo.xml", "<PRORRATEOFLETE>1<", "<PRORRATEOFLETE>0<", "CRT [1]: Debe indicar el metodo de Prorrateo de Flete"},
        {"b_prorrateo_ajeno.xml", "<PRORRATEOFLETE>1<", "<PRORRATEOFLETE>9<", "CRT [1]: Debe indicar el metodo de Prorrateo de Flete"},
        {"c_sin_seguro.xml", "<PRORRATEOSEGURO>2</PRORRATEOSEGURO>", "", "CRT [1]: Debe indicar el metodo de Prorrateo de Seguro"},
        {"d_flete.xml", "<FLETE>100.50<", "<FLETE>0<", "CRT [1]: El valor en monto flete no es valido"},
        {"e_remitente.xml", "<REMITENTE>EXPORTADORA SA</REMITENTE>", "", "CRT [1]: CRT debe tener Remitente"},
        {"f_destinatario.xml", "<DESTINATARIO>IMPORTADORA SRL</DESTINATARIO>", "", "CRT [1]: CRT debe tener Destinatario"},
        {"g_ciudad.xml", "<CIUDADDESTINO>BUENOS AIRES</CIUDADDESTINO>", "", "CRT [1]: CRT debe tener Ciudad de Destino"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        QString texto = archivo(QStringLiteral("IMP-E%1").arg(++n));
        ASSERT_TRUE(texto.contains(QLatin1String(c.de))) << c.nombre;
        escribo(QLatin1String(c.nombre), texto.replace(QLatin1String(c.de), QLatin1String(c.a)));
    }
    const int crts = cuento(QStringLiteral("TR600004"));
    rechazo_inserciones(QStringLiteral("TR600007"));

    ImportacionMic imp(contexto_importacion());
    const auto errores = importo_todo(imp);
    for (const Caso& c : casos) {
        EXPECT_EQ(errores.at(QLatin1String(c.nombre)), QStringList{QLatin1String(c.mensaje)}) << c.nombre;
        EXPECT_TRUE(existe(QLatin1String(c.nombre))) << c.nombre;
    }
    EXPECT_EQ(cuento(QStringLiteral("TR600004")), crts);
    EXPECT_EQ(linea_uy900(), "840|CJ");
}

// What the editors would ask of what a file saved is said in its row: an entry office on an exit
// manifest is left out, the manifest editor's first refusal, and each CRT the file created waits
// for its freight split (the file cannot carry it) until the CRT editor saves it with one.
TEST_P(ImportacionArchivos, LoQueFaltaCompletarQuedaDichoEnLaFila)
{
    escribo(QStringLiteral("a.xml"), archivo(QStringLiteral("IMP-1"), QStringLiteral("4")));
    QString segundo = archivo(QStringLiteral("IMP-2"), QStringLiteral("2"));
    segundo.replace(QStringLiteral("<ADUANAINGRESO>MONTEVIDEO</ADUANAINGRESO>"), QString());
    segundo.replace(QStringLiteral("<FCHEMISION>31/02/2024</FCHEMISION>"), QStringLiteral("<FCHEMISION>14/03/2024</FCHEMISION>"));
    segundo.replace(QStringLiteral("<BULTOS>3</BULTOS>"), QStringLiteral("<BULTOS>1</BULTOS>"));
    segundo.replace(QStringLiteral("<CHOFER>JUAN PEREZ &amp; HIJOS</CHOFER>"), QString());
    escribo(QStringLiteral("b.xml"), segundo);
    ImportacionMic imp(contexto_importacion());
    const auto errores = importo_todo(imp);
    ASSERT_TRUE(errores.at(QStringLiteral("a.xml")).isEmpty()) << errores.at(QStringLiteral("a.xml")).join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(errores.at(QStringLiteral("b.xml")).isEmpty()) << errores.at(QStringLiteral("b.xml")).join(QLatin1Char('\n')).toStdString();
    const QString desglose = QStringLiteral("CRT UY100: falta el desglose del flete (el importe de cada tramo y si se paga en "
                                            "origen o en destino).");
    // Every field the editor's "Aceptar" would refuse is named, not only the first one, in the
    // editor's order. The question about the trailer is nothing to complete: it is said apart, as
    // a fact, with the office the import left out.
    const QString semi = QStringLiteral("Manifiesto: Semi/Acoplado STA5005 no tiene propietario.");
    const QStringList ruta{QStringLiteral("Manifiesto: Debe indicar ciudad de Salida"),
                           QStringLiteral("Manifiesto: Debe indicar ciudad de Entrada"),
                           QStringLiteral("Manifiesto: Debe indicar Lugar operativo de Entrada"),
                           QStringLiteral("Manifiesto: Debe indicar Aduana de Destino"),
                           QStringLiteral("Manifiesto: Debe indicar Lugar operativo de Destino")};
    // The CRT the file created prints its boxes of issue, loading and destination office empty:
    // the file does not carry them, and the papers do not make them up.
    const QString casillas = QStringLiteral("CRT UY100: el archivo no trae lugar y fecha de emisión (casilla 7), lugar y "
                                            "fecha de carga (casilla 8) y aduana de destino (casilla 24 del MIC); los "
                                            "papeles los imprimen vacíos hasta completarlos en el CRT. El MIC "
                                            "muestra la aduana de destino cuando se guarda de nuevo o se rearma su "
                                            "impresión.");
    // The truck is stored without its towing capacity and year: the manifest prints those boxes
    // empty, and the row says so.
    const QString camion = QStringLiteral("Manifiesto: el camión SAA1001 no tiene capacidad de arrastre (casilla 13) ni año "
                                          "(casilla 14); el MIC las imprime vacías hasta completarlas en el camión.");
    EXPECT_EQ(imp.archivos.get_archivo(0)->avisos,
              (QStringList{camion, QStringLiteral("Manifiesto: Fecha de Emision Incorrecta")} + ruta + QStringList{desglose, casillas}));
    EXPECT_EQ(imp.archivos.get_archivo(0)->revisar,
              (QStringList{QStringLiteral("Manifiesto: En manifiesto de Salida no se debe seleccionar aduana de Ingreso; "
                                          "no se guardó la aduana de ingreso MONTEVIDEO."),
                           semi}));
    // The second file creates no CRT (UY100 exists by then), gives no entry office and no driver
    // (whose manifest prints its header empty until the clerk chooses one).
    EXPECT_EQ(imp.archivos.get_archivo(1)->avisos,
              (QStringList{camion} + ruta + QStringList{QStringLiteral("Manifiesto: Debe seleccionar un chofer")}));
    EXPECT_EQ(imp.archivos.get_archivo(1)->revisar, QStringList{semi});
    EXPECT_EQ(filas_sql(db(), QStringLiteral("select numero, aduana_ingreso, aduana_partida from TR600007 order by numero")),
              (QStringList{"IMP-1|0|6", "IMP-2|0|6"}));

    crt& c = *gl_crt;
    const int uy100 = c.doy_codigo(QStringLiteral("UY100"), k.empresa);
    ASSERT_GT(uy100, 0);
    EXPECT_TRUE(c.falta_desglose(uy100));
    EXPECT_FALSE(c.falta_desglose(uy900)) << "a CRT the file did not create is not marked";
    // Saved by its editor (which asks for the split first), it no longer waits.
    ASSERT_TRUE(c.cargo(uy100));
    c.val_cru_or = 100.5;
    c.pagorigencru = true;
    ASSERT_EQ(salvo_crt_con_numeracion(c, nullptr), GuardadoCrt::Guardado);
    EXPECT_FALSE(c.falta_desglose(uy100));

    // A truck with both prints them, and nothing is said about it.
    ejecuto(QStringLiteral("update TR600005 set arrastre = 40, ano = 2019 where codigo = %1").arg(k.camion));
    escribo(QStringLiteral("c.xml"), archivo(QStringLiteral("IMP-3"), QStringLiteral("2")));
    ImportacionMic otra(contexto_importacion());
    const auto errores_c = importo_todo(otra);
    ASSERT_TRUE(errores_c.at(QStringLiteral("c.xml")).isEmpty()) << errores_c.at(QStringLiteral("c.xml")).join(QLatin1Char('\n')).toStdString();
    for (const auto& a : otra.archivos) {
        EXPECT_FALSE(a->avisos.isEmpty()) << "the rest is still said";
        for (const QString& aviso : a->avisos)
            EXPECT_FALSE(aviso.contains(QStringLiteral("camión"))) << aviso.toStdString();
    }
}

INSTANCIO_MOTORES(ImportacionArchivos);

}  // namespace
