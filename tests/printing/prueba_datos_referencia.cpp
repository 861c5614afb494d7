// The printing reference data shipped in db/dna (field catalogue, data sets, last-resort rules,
// query column descriptions and reference templates) on a new installation's databases: the
// catalogue is whole and consistent, a CRT and a manifest with three CRTs assemble without a
// failing rule, and every reference template draws its fields inside its page.

#include "database/nombres_sql.h"
#include "parties/te_camiones.h"
#include "printing/base_armado.h"
#include "printing/consultas_impresion.h"
#include "app/contextos.h"
#include "printing/motor/motor.h"
#include "printing/motor/salidas.h"
#include "printing/plantillas_referencia.h"
#include "printing/te_impresion.h"
#include "support/pdf_prueba.h"
#include "support/utiles_prueba.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

using namespace dravolt;
using namespace dravolt::motor;
using namespace dravolt::pruebas;

namespace {

// The name a field code gets: "n" -> "CAMPOn-0", "nA".."nI" -> "CAMPOn-1".."CAMPOn-9".
QString nombre_esperado(const QString& codigo, bool segundo)
{
    QString n = codigo;
    QString indice = QStringLiteral("0");
    if (!n.isEmpty() && !n.back().isDigit()) {
        indice = QString::number(n.back().unicode() - 'A' + 1);
        n.chop(1);
    }
    return QStringLiteral("CAMPO") + n + QLatin1Char('-') + indice + (segundo ? QStringLiteral("B") : QString());
}

// The object name the font-size option of the rule form addresses: prefix, code without its
// letter, and the letter's index digit (0 for a code ending in a digit).
QString objeto_tamano(const QString& prefijo, const QString& codigo)
{
    QString n = codigo;
    QString sufijo = QStringLiteral("0");
    if (!n.isEmpty() && !n.back().isDigit()) {
        const int k = n.back().unicode() - 'A' + 1;
        sufijo = QString::number(k >= 1 && k <= 9 ? k : 0);
        n.chop(1);
    }
    return prefijo + n + sufijo;
}

class ReferenciaEnviada : public BaseArmado {
protected:
    ReferenciaEnviada() : BaseArmado(false) {}

    QSet<QString> columnas_consulta(int tipo)
    {
        TVtxQuery q(mic());
        q.LeoCompleto = true;
        q.SQL.Add(reemplazo_codigo(doy_consulta_impresion(tipo), 0));
        q.Open();
        QSet<QString> r;
        for (int i = 0; i < q.FieldCount(); ++i)
            r.insert(q.Fields(i).FieldName().toUpper());
        return r;
    }
    QSet<QString> conjunto(const QString& consulta)
    {
        const QStringList l = filas(dna(), consulta);
        return QSet<QString>(l.begin(), l.end());
    }
    // The stored values of one sheet as the report engine receives them.
    CamposDatos valores_hoja(int codigo, int tipo, int orden)
    {
        gl_datos->cargo(tipo, codigo, orden);
        // As printing fills the sheet's data set: every field of the set, empty unless stored.
        CamposDatos r;
        const int juego = tipo == 1 ? 1 : tipo == 2 ? 2 : 3;
        for (const QString& n : filas(dna(), QStringLiteral("select Nombre from IMPTE005 where codigoJuego = %1").arg(juego)))
            r.insert(n, QString());
        for (int i = 0; i < gl_datos->Count(); ++i)
            r.insert(gl_datos->get_item(i)->nombre, gl_datos->get_item(i)->texto());
        r.insert(QStringLiteral("Pie"), QStringLiteral("Copia"));      // printing writes the copy's legend
        return r;
    }
    QByteArray definicion(int codigo)
    {
        PlantillaImpresion p(dna(), mic());
        EXPECT_TRUE(p.CargoPorCodigoDNA(codigo, true)) << codigo;
        return p.definicion_fr3();
    }
};

}  // namespace

TEST(PlantillasDeReferencia, ElSqlEnviadoSaleDeSusFuentes)
{
    QFile f(QStringLiteral(DRAVOLT_SOURCE_DIR "/db/dna/41_plantillas.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString enviado = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(enviado == sql_plantillas_de_referencia(QStringLiteral(DRAVOLT_SOURCE_DIR "/db/plantillas")))
        << "db/dna/41_plantillas.sql no corresponde a db/plantillas: correr build/plantillas_sql db/plantillas "
           "db/dna/41_plantillas.sql";
    EXPECT_THROW(sql_plantillas_de_referencia(QStringLiteral(DRAVOLT_SOURCE_DIR "/db/no_existe")), ErrorBase);
}

TEST_P(ReferenciaEnviada, ElCatalogoDeCamposEsCompletoYCoherente)
{
    EXPECT_EQ(filas(dna(), QStringLiteral("select codigo, Nombre, Lineas from IMPTE004 order by codigo")),
              (QStringList{QStringLiteral("1|XMLCabezalMIC|0"), QStringLiteral("2|XMLCabezalCRT|1"), QStringLiteral("3|XMLMicCrt|0")}));

    // Every name follows the numbering rule, and only the CRT's goods take several lines.
    QHash<int, QSet<QString>> codigos, nombres;
    for (const QString& f : filas(dna(), QStringLiteral("select codigo_campo, documento, nombre_campo, tieneVariasLineas from impte008"))) {
        const QStringList c = f.split(QLatin1Char('|'));
        const int kind = c[1].toInt();
        EXPECT_EQ(c[2], nombre_esperado(c[0], kind == 4)) << f.toStdString();
        EXPECT_EQ(c[3], (c[0] == QLatin1String("11") && kind == 2) ? QStringLiteral("1") : QStringLiteral("0")) << f.toStdString();
        codigos[kind].insert(c[0]);
        nombres[kind].insert(c[2]);
    }
    for (const char* n : {"CAMPO4-0", "CAMPO5-0", "CAMPO6-0"}) {
        EXPECT_TRUE(nombres[1].contains(QLatin1String(n))) << n;
        EXPECT_TRUE(nombres[3].contains(QLatin1String(n))) << n;
    }
    EXPECT_TRUE(nombres[2].contains(QStringLiteral("CAMPO2-0")));
    EXPECT_TRUE(nombres[2].contains(QStringLiteral("CAMPO11-0")));
    for (const char* n : {"CAMPO30-0", "CAMPO30-1", "CAMPO30-2", "CAMPO31-0", "CAMPO32-0", "CAMPO38-0"}) {
        EXPECT_TRUE(nombres[3].contains(QLatin1String(n))) << n;
        EXPECT_TRUE(nombres[4].contains(QLatin1String(n) + QLatin1Char('B'))) << n;
    }
    for (int n = 42; n <= 47; ++n)
        EXPECT_TRUE(nombres[4].contains(QStringLiteral("CAMPO%1-0B").arg(n))) << n;
    // The second slot repeats the first slot's boxes (not the sheet header).
    for (const QString& c : codigos[3])
        EXPECT_EQ(codigos[4].contains(c), !(c == QLatin1String("4") || c == QLatin1String("5") || c == QLatin1String("6")))
            << c.toStdString();

    // Each name is a field of the data set its sheet prints with; the cover also carries the
    // first CRT; every set has the copy legend.
    const auto juego = [&](int j) {
        return conjunto(QStringLiteral("select Nombre from IMPTE005 where codigoJuego = %1").arg(j));
    };
    const QSet<QString> j1 = juego(1), j2 = juego(2), j3 = juego(3);
    EXPECT_TRUE(nombres[1] + nombres[3] + QSet<QString>{QStringLiteral("Pie")} == j1);
    EXPECT_TRUE(nombres[2] + QSet<QString>{QStringLiteral("Pie")} == j2);
    EXPECT_TRUE(nombres[3] + nombres[4] + QSet<QString>{QStringLiteral("Pie")} == j3);

    // The rules: every field named, every part from a column of its print query (or a fixed or
    // given value), every format kind used, reference tables and columns that exist.
    const QSet<QString> dados{QStringLiteral("VALOR FIJO"), QStringLiteral("TIPO_BULTO"), QStringLiteral("TIPO_BULTO_DESC")};
    QSet<QString> formatos;
    for (int kind = 1; kind <= 3; ++kind) {
        const QSet<QString> columnas = columnas_consulta(kind);
        // The descriptions are exactly the query's columns.
        EXPECT_TRUE(conjunto(QStringLiteral("select upper(codigo) from TR600022 where tipo = %1").arg(kind)) == columnas) << kind;
        const QStringList reglas = filas(dna(), QStringLiteral("select nro_campo, campo, tabla_referencia, campo_referencia, "
                                                               "base_referencia, tipo_formato, formato from TR600017 "
                                                               "where tipo = %1 and empresa = 0 and pais = 0")
                                                    .arg(kind));
        EXPECT_FALSE(reglas.isEmpty()) << kind;
        for (const QString& r : reglas) {
            const QStringList c = r.split(QLatin1Char('|'));
            EXPECT_TRUE(codigos[kind].contains(c[0]) || (kind == 3 && codigos[4].contains(c[0]))) << kind << " " << r.toStdString();
            EXPECT_TRUE(columnas.contains(c[1].toUpper()) || dados.contains(c[1])) << kind << " " << r.toStdString();
            if (c[5] == QLatin1String("TRUE") || c[5] == QLatin1String("FALSE") || c[5] == QLatin1String("TEXTO_VALOR")) {
                EXPECT_TRUE(columnas.contains(c[6].toUpper())) << r.toStdString();
            }
            if (c[4] == QLatin1String("DNA") || c[4] == QLatin1String("MIC")) {
                EXPECT_TRUE(existe_columna_sql(c[4] == QLatin1String("DNA") ? dna() : mic(), c[2], c[3])) << r.toStdString();
            }
            formatos.insert(c[5]);
        }
    }
    // Every format kind but the short goods description: the manifest's goods box prints the
    // whole description of each line, as the CRT does.
    for (const char* f : {"FECHA", "FLOAT", "LISTA", "RENGCRT", "PAISADUANA", "NOMBREADUANA", "NOMBRELUGAROP",
                          "BUSCOCHAR", "TRUE", "FALSE", "TEXTO_VALOR", ""})
        EXPECT_TRUE(formatos.contains(QLatin1String(f))) << f;
    EXPECT_EQ(filas(dna(), QStringLiteral("select tipo_formato from TR600017 where tipo = 3 and nro_campo = '38' "
                                          "and campo = 'VALOR FIJO'")),
              QStringList{QStringLiteral("RENGCRT")});
}

TEST_P(ReferenciaEnviada, UnCrtYUnManifiestoDeTresCrtSeArmanYSeImprimen)
{
    LogCapturado log;
    crt_con_lineas(10, QStringLiteral("UY-10"), {{2, 1}, {3, 1}}, QStringLiteral("BX"));
    gl_datos_impresion_crt->armo_campos_impresion(contexto_impresion(), 2, 10, true);
    for (int c = 11; c <= 13; ++c)
        crt_con_lineas(c, QStringLiteral("UY-%1").arg(c), {{1.0 + c - 11, 1}}, QStringLiteral("CT"));
    manifiesto(1, {11, 12, 13});
    armo_mic(1);
    EXPECT_FALSE(log.todo().contains(QStringLiteral("Regla de armado"))) << log.todo().toStdString();

    // Every stored field has a name of its sheet's data set.
    const QSet<QString> juego[] = {{},
                                   conjunto(QStringLiteral("select Nombre from IMPTE005 where codigoJuego = 1")),
                                   conjunto(QStringLiteral("select Nombre from IMPTE005 where codigoJuego = 2")),
                                   conjunto(QStringLiteral("select Nombre from IMPTE005 where codigoJuego = 3"))};
    const QStringList guardados = filas(mic(), QStringLiteral("select distinct tipo, orden, campo from TR600023 order by 1, 2, 3"));
    EXPECT_GT(guardados.size(), 100);
    for (const QString& g : guardados) {
        const QStringList c = g.split(QLatin1Char('|'));
        EXPECT_TRUE(juego[c[0].toInt()].contains(c[2])) << g.toStdString();
    }
    EXPECT_EQ(valor(10, 2, 0, QStringLiteral("CAMPO2-0")), QStringLiteral("UY-10 "));
    // The lines give no net weight: nothing is printed for it, not a weight of 0.
    EXPECT_EQ(valor(10, 2, 0, QStringLiteral("CAMPO12-0")), QStringLiteral("50,00 \r\nNeto:  "));
    // Box 15's total says who pays what.
    EXPECT_TRUE(valor(10, 2, 0, QStringLiteral("CAMPO15-0")).startsWith(QStringLiteral("Remitente: ")))
        << valor(10, 2, 0, QStringLiteral("CAMPO15-0")).toStdString();
    EXPECT_TRUE(valor(10, 2, 0, QStringLiteral("CAMPO15-0")).contains(QStringLiteral(" - Destinatario: ")));
    EXPECT_EQ(valor(10, 2, 0, QStringLiteral("CAMPO11-0")),
              QStringLiteral("2 CAJA DESCRIPCION LARGA 1\r\nSEGUNDA \r\n3 CAJA DESCRIPCION LARGA 2\r\nSEGUNDA "));
    EXPECT_EQ(valor(1, 1, 0, QStringLiteral("CAMPO4-0")), QStringLiteral("M-1 "));
    EXPECT_EQ(valor(1, 1, 0, QStringLiteral("CAMPO5-0")), QStringLiteral("1/2"));
    EXPECT_EQ(valor(1, 1, 0, QStringLiteral("CAMPO23-0")), QStringLiteral("UY-11 "));
    EXPECT_EQ(valor(1, 1, 0, QStringLiteral("CAMPO30-1")), QStringLiteral("CARTON "));
    EXPECT_EQ(valor(1, 3, 1, QStringLiteral("CAMPO5-0")), QStringLiteral("2/2"));
    EXPECT_EQ(valor(1, 3, 1, QStringLiteral("CAMPO23-0")), QStringLiteral("UY-12 "));
    EXPECT_EQ(valor(1, 3, 1, QStringLiteral("CAMPO23-0B")), QStringLiteral("UY-13 "));
    // packages 1, 2, 3: the cover carries 1, the sheet 2 + 3
    EXPECT_EQ(valor(1, 3, 1, QStringLiteral("CAMPO42-0B")), QStringLiteral("5"));
    EXPECT_EQ(valor(1, 3, 1, QStringLiteral("CAMPO44-0B")), QStringLiteral("1"));
    EXPECT_EQ(valor(1, 3, 1, QStringLiteral("CAMPO46-0B")), QStringLiteral("6"));
    EXPECT_EQ(valor(1, 3, 1, QStringLiteral("CAMPO47-0B")), QStringLiteral("60,00"));

    ASSERT_TRUE(hay_programa(QStringLiteral("pdftotext"))) << "Falta poppler-utils (scripts/install-deps)";
    QTemporaryDir dir;
    const QString crt_pdf = dir.filePath(QStringLiteral("crt.pdf")), mic_pdf = dir.filePath(QStringLiteral("mic.pdf"));
    {
        Documento d;
        d.paginas.append({definicion(2), {{QStringLiteral("XMLCabezalCRT"), valores_hoja(10, 2, 0)}}, false});
        SalidaPdf s(crt_pdf);
        const ResultadoMotor r = imprimo_documento(d, s);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_TRUE(r.sin_campo.isEmpty()) << r.sin_campo.join(QLatin1Char(' ')).toStdString();
    }
    {
        Documento d;
        d.paginas.append({definicion(1), {{QStringLiteral("XMLCabezalMIC"), valores_hoja(1, 1, 0)}}, false});
        d.paginas.append({definicion(3), {{QStringLiteral("XMLMicCrt"), valores_hoja(1, 3, 1)}}, false});
        SalidaPdf s(mic_pdf);
        const ResultadoMotor r = imprimo_documento(d, s);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.hojas, 2);
        EXPECT_TRUE(r.sin_campo.isEmpty()) << r.sin_campo.join(QLatin1Char(' ')).toStdString();
    }
    const QString crt = pruebas::corro(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), crt_pdf, QStringLiteral("-")});
    for (const char* t : {"UY-10", "REMITENTE SA", "DESCRIPCION LARGA 1", "50,00", "CARTA DE PORTE INTERNACIONAL"})
        EXPECT_TRUE(crt.contains(QLatin1String(t))) << t << "\n" << crt.toStdString();
    const QString manifiesto = pruebas::corro(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), mic_pdf, QStringLiteral("-")});
    for (const char* t : {"M-1", "1/2", "2/2", "UY-11", "UY-12", "UY-13", "JUAN PEREZ", "CARTON", "HOJA DE CONTINUACION", "60,00"})
        EXPECT_TRUE(manifiesto.contains(QLatin1String(t))) << t << "\n" << manifiesto.toStdString();
}

TEST_P(ReferenciaEnviada, CadaPlantillaDeReferenciaDibujaSusCamposDentroDeSuPagina)
{
    ASSERT_TRUE(hay_programa(QStringLiteral("pdftotext"))) << "Falta poppler-utils (scripts/install-deps)";
    ListaEnMemoria combo;
    gl_plantilla_impresion->cargo_combo(combo);
    EXPECT_EQ(combo.textos(), (QStringList{QStringLiteral("MIC"), QStringLiteral("CRT"), QStringLiteral("CONTINUACION"),
                                           QStringLiteral("DORSO MIC"), QStringLiteral("DORSO CRT"), QStringLiteral("DORSO CONT")}));
    QTemporaryDir dir;
    for (const PlantillaDeReferencia& ref : plantillas_de_referencia()) {
        PlantillaImpresion p(dna(), mic());
        ASSERT_TRUE(p.CargoPorCodigoDNA(ref.codigo, true)) << ref.codigo;
        EXPECT_EQ(p.Nombre, QLatin1String(ref.nombre));
        EXPECT_TRUE(p.Img.isEmpty());       // drawn, not a scanned picture: the PDF stays vector
        // A short token per bound memo.
        DatosInforme datos;
        QHash<QString, QString> fichas;
        int n = 0, memos = 0;
        for (int i = 0; i < p.Campos.Count(); ++i) {
            const CampoPlantilla& c = *p.Campos.get_item(i);
            if (c.TipoCampo != QLatin1String("TfrxMemoView"))
                continue;
            ++memos;
            if (c.DataField.isEmpty())
                continue;
            if (c.DataField != QLatin1String("Pie")) {
                EXPECT_GT(c.FontSize, 0) << c.Nombre.toStdString();
            }
            const QString ficha = QStringLiteral("Q%1").arg(++n);
            datos[c.DataSetName][c.DataField] = ficha;
            fichas.insert(ficha, c.Nombre);
        }
        EXPECT_GT(memos, 0);
        if (ref.codigo <= 3) {
            EXPECT_GT(n, 20) << ref.codigo;
        }
        const QString pdf = dir.filePath(QStringLiteral("ref%1.pdf").arg(ref.codigo));
        {
            Documento d;
            d.paginas.append({p.definicion_fr3(), datos, false});
            SalidaPdf s(pdf);
            const ResultadoMotor r = imprimo_documento(d, s);
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_TRUE(r.sin_campo.isEmpty()) << r.sin_campo.join(QLatin1Char(' ')).toStdString();
        }
        const QRectF a4(0, 0, 595.3, 841.9);
        QSet<QString> vistas;
        QString todo;
        for (const auto& [palabra, caja] : palabras_pdf(pdf)) {
            todo += palabra + QLatin1Char(' ');
            EXPECT_TRUE(a4.contains(caja)) << ref.codigo << " " << palabra.toStdString();
            if (fichas.contains(palabra))
                vistas.insert(palabra);
        }
        for (auto it = fichas.cbegin(); it != fichas.cend(); ++it)
            EXPECT_TRUE(vistas.contains(it.key())) << ref.codigo << " " << it.value().toStdString() << " no se ve";
        if (ref.codigo >= 5) {
            EXPECT_TRUE(todo.contains(QStringLiteral("muestra"))) << todo.toStdString();
        }
    }
}

TEST_P(ReferenciaEnviada, ElTamanoDeLetraEncuentraElObjetoDeCadaCampo)
{
    // What the rule form addresses: kind 1 in template 1, kind 2 in template 2, the manifest's
    // CRT fields (kind 3) in template 1 (the sheet header is the cover's own); the second slot's
    // fields are in template 3.
    CamposPlantilla& c = gl_plantilla_impresion->Campos;
    int vistos = 0;
    for (const QString& f : filas(dna(), QStringLiteral("select codigo_campo, documento from impte008"))) {
        const QStringList x = f.split(QLatin1Char('|'));
        const int kind = x[1].toInt();
        if (kind == 3 && (x[0] == QLatin1String("4") || x[0] == QLatin1String("5") || x[0] == QLatin1String("6")))
            continue;
        int plantilla = 1;
        QString nombre;
        if (kind == 1)
            nombre = objeto_tamano(QStringLiteral("XMLCabezalMICCAMPO"), x[0]);
        else if (kind == 2)
            plantilla = 2, nombre = objeto_tamano(QStringLiteral("XMLCabezalCRTCAMPO"), x[0]);
        else if (kind == 3)
            nombre = objeto_tamano(QStringLiteral("XMLMicCrtCAMPO"), x[0]);
        else
            plantilla = 3, nombre = objeto_tamano(QStringLiteral("XMLMicCrtCAMPO"), x[0]) + QLatin1Char('B');
        EXPECT_EQ(c.getFontSizeXPlantillaYNombre(plantilla, nombre), 8) << f.toStdString() << " " << nombre.toStdString();
        ++vistos;
    }
    EXPECT_GT(vistos, 100);
    c.setFontSizeXPlantillaYNombre(2, QStringLiteral("XMLCabezalCRTCAMPO152"), 11);
    EXPECT_EQ(c.getFontSizeXPlantillaYNombre(2, QStringLiteral("XMLCabezalCRTCAMPO152")), 11);
}

TEST_P(ReferenciaEnviada, UnaBaseNuevaRecibeLasPredeterminadasUnaSolaVez)
{
    EXPECT_EQ(gl_plantilla_impresion->copio_predeterminadas(), 3);
    EXPECT_EQ(gl_plantilla_impresion->copio_predeterminadas(), 0);
    PlantillaImpresion referencia(dna(), mic());
    ASSERT_TRUE(referencia.CargoPorCodigoDNA(2, true));
    PlantillaImpresion p(dna(), mic());
    ASSERT_TRUE(p.Cargo_X_Pais_Empresa(858, 1, 2));
    EXPECT_EQ(p.Codigo, -2);
    EXPECT_EQ(p.Nombre, QStringLiteral("Predeterminado-CRT-0"));
    EXPECT_EQ(p.Campos.Count(), referencia.Campos.Count());
    EXPECT_EQ(p.Campos.Doy_Valor(QStringLiteral("CAMPO2-0")), QStringLiteral("[XMLCabezalCRT. CAMPO2-0 ]\r\n"));
    ASSERT_TRUE(p.Cargo_X_Pais_Empresa(32, 1, 3));
    EXPECT_EQ(p.Nombre, QStringLiteral("Predeterminado-MICCRT-0"));
}

// Box 13 of the manifest asks for the towing capacity in tonnes. The truck's stored value is
// tonnes as typed, or kilograms when over 1.000: the box reads it as the customs message does.
// A truck stored without it prints nothing, never a capacity of 0.
TEST_P(ReferenciaEnviada, ElArrastreDelCamionSeImprimeEnToneladas)
{
    crt_con_lineas(11, QStringLiteral("UY-11"), {{1, 1}});
    manifiesto(1, {11});
    const struct {
        double guardado;
        const char* impreso;
    } casos[] = {{40, "40"}, {28.5, "28,5"}, {1000, "1.000"}, {1500, "1,5"}, {40000, "40"}, {0, ""}};
    for (const auto& c : casos) {
        en_mic(QStringLiteral("update TR600005 set arrastre = %1 where codigo = 1").arg(c.guardado));
        armo_mic(1);
        EXPECT_EQ(valor(1, 1, 0, QStringLiteral("CAMPO13-0")).trimmed(), QLatin1String(c.impreso)) << c.guardado;
        EXPECT_EQ(QLocale::c().toDouble(filas(mic(), QStringLiteral("select ") + arrastre_en_toneladas_sql(QStringLiteral("arrastre"))
                                                      + QStringLiteral(" from TR600005 where codigo = 1"))
                                           .value(0)),
                  arrastre_en_toneladas(c.guardado))
            << c.guardado;
    }
}

// Box 14 prints the truck's year; a truck stored without one (0) prints nothing.
TEST_P(ReferenciaEnviada, ElAnioDelCamionSoloSiLoTiene)
{
    crt_con_lineas(11, QStringLiteral("UY-11"), {{1, 1}});
    manifiesto(1, {11});
    const struct {
        int guardado;
        const char* impreso;
    } casos[] = {{2019, "2019"}, {0, ""}};
    for (const auto& c : casos) {
        en_mic(QStringLiteral("update TR600005 set ano = %1 where codigo = 1").arg(c.guardado));
        armo_mic(1);
        EXPECT_EQ(valor(1, 1, 0, QStringLiteral("CAMPO14-0")).trimmed(), QLatin1String(c.impreso)) << c.guardado;
    }
}

INSTANCIO_MOTORES(ReferenciaEnviada);
