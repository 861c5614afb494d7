// What a CRT and a manifest say once exported to PDF with the shipped rules and templates,
// read back with poppler's pdftotext: amounts as saved, totals over every line, the seals, names
// instead of codes, Uruguayan number notation and no unfilled expression.

#include "app/contextos.h"
#include "base/ajustes.h"
#include "database/te_config.h"
#include "crt/te_crt.h"
#include "mic/editor_mic.h"
#include "mic/importacion_mic.h"
#include "mic/te_mic.h"
#include "printing/armado_campos.h"
#include "printing/base_armado.h"
#include "printing/motor/motor.h"
#include "printing/te_datos.h"
#include "printing/forms/frmcamposimpresion.h"
#include "printing/forms/lienzo_hoja.h"
#include "printing/forms/servicios_impresion.h"
#include "printing/motor/exportacion_pdf.h"
#include "printing/te_impresion.h"
#include "support/grabador_mensajes.h"
#include "support/pdf_prueba.h"
#include "support/utiles_prueba.h"

#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// A long description with accents and ñ, 457 characters long.
QString descripcion_larga()
{
    QString t = QStringLiteral("Vino tinto añejo de la región de Canelones, cosecha 2021, en botellas de vidrio de "
                               "750 ml; etiquetas en español con la leyenda «Elaborado y envasado en Uruguay». ");
    while (t.size() < 457)
        t += QStringLiteral("Cajas de cartón corrugado con separadores, estibadas sobre tarimas y envueltas en film. ");
    return t.left(457);
}

class DocumentosImpresos : public BaseArmado {
protected:
    DocumentosImpresos() : BaseArmado(false) {}

    void SetUp() override
    {
        BaseArmado::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(hay_programa(QStringLiteral("pdftotext"))) << "Falta poppler-utils (scripts/install-deps)";
        ASSERT_TRUE(m_dir.isValid());
        gl_config->dir_pdf = m_dir.path();
        for (const char* v : {"AJUSTO_MIC", "HOJA_MIC", "AJUSTO_CRT", "HOJA_CRT"})
            grabo_registro(QLatin1String(v), QString());
        grabador.respondo({true, true, true, true});
    }

    struct Linea {
        double bultos;
        const char* tipo;
        double peso;
        double volumen;
        double valor;
        QString descripcion;
        double neto = -1;       // the net weight; below 0, the gross weight
    };
    // A CRT saved as the editor saves it: freight split by leg, insurance, lines in dollars.
    int guardo_crt(const QString& numero, double flete, double seguro, const QList<Linea>& lineas, int origen = 858)
    {
        crt c(mic());
        c.Numero = numero;
        c.empresa = 1;
        c.remitente = 1;
        c.destinatario = 1;
        c.consignatario = 1;
        c.PaisOrigen = 858;
        c.PaisDestino = 32;
        c.origen_mercaderia = origen;
        c.lugar_emision = QStringLiteral("MONTEVIDEO");
        c.Monto_Flete = flete;
        c.val_int_or = flete;
        c.pagorigenint = true;
        c.Monto_Seguro = seguro;
        c.Prorrateo_Flete = 1;
        c.Prorrateo_Seguro = 1;
        c.monedaFlete = 840;
        c.monedaSeguro = 840;
        c.fecha_emision = QDate(2026, 3, 10);
        c.fecha_creado = c.fecha_emision;
        int n = 0;
        for (const Linea& l : lineas) {
            crt_lin& x = c.add();
            x.linea = ++n;
            x.bultos = l.bultos;
            x.tipobulto = QLatin1String(l.tipo);
            x.pesobruto = l.peso;
            x.pesoneto = l.neto < 0 ? l.peso : l.neto;
            x.volumen = l.volumen;
            x.valor = l.valor;
            x.moneda = 840;
            x.setDescripcion(l.descripcion);
        }
        EXPECT_TRUE(c.salvo());
        return c.Codigo;
    }

    static QString texto(const QString& pdf)
    {
        return pruebas::corro(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    }

    GrabadorMensajes grabador;
    QTemporaryDir m_dir;
};

}  // namespace

TEST_P(DocumentosImpresos, ElCrtYElManifiestoDicenLoGuardado)
{
    const int crt1 = guardo_crt(QStringLiteral("UY/2026/0457"), 2500, 150.5,
                                {{1200, "BX", 30000.25, 85.5, 13735.31, descripcion_larga()},
                                 {20, "CS", 12000.25, 40, 1602.05, QStringLiteral("Repuestos de maquinaria agrícola")},
                                 {4, "PX", 7000, 19.2, 500, QStringLiteral("Piñones y engranajes")}});
    const int crt2 = guardo_crt(QStringLiteral("UY/2026/0458"), 100, 5, {{10, "CT", 500, 2, 800, QStringLiteral("Té")}});
    ASSERT_GT(crt1, 0);
    ASSERT_GT(crt2, 0);

    // The manifest carries every line of both CRTs, with the freight and insurance shares.
    en_mic(QStringLiteral("update TR600005 set chassis = '9BWZZZ377VT004251', marca = 'SCANIA', arrastre = 40000 "
                          "where codigo = 1"));
    en_mic(QStringLiteral("insert into TR600007 (codigo, numero, empresa, camion, semi, chofer, pais_destino, tipo, "
                          "fecha_emision, aduana_partida, aduana_ingreso, ruta1, ruta2) values (31, 'UY/2026/M31', 1, 1, 1, 1, "
                          "32, 1, '20260311', 1, 0, 'MONTEVIDEO - MERCEDES - FRAY BENTOS (PUENTE GRAL. SAN MARTIN)', "
                          "'GUALEGUAYCHU - ZARATE - CAMPANA - BUENOS AIRES (ZONA PRIMARIA ADUANERA)')"));
    en_mic(QStringLiteral("insert into TR600016 (codigo, orden, pais) values (31, 0, 858), (31, 1, 32)"));
    en_mic(QStringLiteral("insert into TR600008 (codigo, orden, cod_crt, operacion) values (31, 1, %1, 'A'), "
                          "(31, 2, %2, 'A')")
               .arg(crt1)
               .arg(crt2));
    en_mic(QStringLiteral("insert into TR600009 (codigo, orden, cod_crt, linea, bultos, valor, pesobruto, monto_flete, "
                          "monto_seguro, operacion, tipobulto) values "
                          "(31, 0, %1, 1, 1200, 13735.31, 30000.25, 1500, 90.3, 'A', 'BX'), "
                          "(31, 1, %1, 2, 20, 1602.05, 12000.25, 600, 36.12, 'A', 'CS'), "
                          "(31, 2, %1, 3, 4, 500, 7000, 400, 24.08, 'A', 'PX'), "
                          "(31, 0, %2, 1, 10, 800, 500, 100, 5, 'A', 'CT')")
               .arg(crt1)
               .arg(crt2));
    en_mic(QStringLiteral("insert into TR600013 (codigo, orden, precinto) values (31, 1, 'PRE-0001'), (31, 2, 'PRE-0002')"));
    en_mic(QStringLiteral("insert into TR600015 (codigo, orden, numero, operacion, calificador, tamano, lleno, peso, "
                          "precinto1) values (31, 1, 'MSKU1234567', 'A', 'CN', '40', 1, 3800, 'PCT-7788')"));

    const QString pdf_crt = exporto_crt_pdf(contexto_salida_impresion(), crt1);
    const QString pdf_mic = exporto_mic_pdf(contexto_salida_impresion(), 31);
    EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty());
    ASSERT_TRUE(QFile::exists(pdf_crt)) << pdf_crt.toStdString();
    ASSERT_TRUE(QFile::exists(pdf_mic)) << pdf_mic.toStdString();
    const QString crt = texto(pdf_crt);
    const QString mic = texto(pdf_mic);
    const QStringList hojas_mic = mic.split(QChar(0x0c), Qt::SkipEmptyParts);

    struct Caso {
        const char* que;
        const QString& documento;
        QString esperado;
    };
    const Caso casos[] = {
        {"CRT: flete total del desglose", crt, QStringLiteral("2.500,00")},
        {"CRT: volumen de las tres líneas", crt, QStringLiteral("144,70")},
        {"CRT: peso bruto de las tres líneas", crt, QStringLiteral("49.000,50")},
        {"CRT: valor y nombre de la moneda", crt, QStringLiteral("15.837,36 DOLARES AMERICANOS")},
        {"CRT: bultos enteros y nombre del tipo", crt, QStringLiteral("1.200 CAJA")},
        {"CRT: la descripción con acentos", crt, QStringLiteral("Vino tinto añejo de la región")},
        {"MIC: flete prorrateado", mic, QStringLiteral("2.500,00")},
        {"MIC: seguro", mic, QStringLiteral("150,50")},
        {"MIC: bultos sin decimales", mic, QStringLiteral("1.224")},
        {"MIC: peso bruto", mic, QStringLiteral("49.000,50")},
        {"MIC: precinto 1 del manifiesto", mic, QStringLiteral("PRE-0001")},
        {"MIC: precinto 2 del manifiesto", mic, QStringLiteral("PRE-0002")},
        {"MIC: precinto del contenedor", mic, QStringLiteral("PCT-7788")},
        {"MIC: mercadería con cantidad y tipo de bulto", mic, QStringLiteral("1.200 CAJA")},
        {"MIC: países de paso por su nombre", mic, QStringLiteral("URUGUAY, ARGENTINA")},
        {"MIC: capacidad de arrastre en toneladas", mic, QStringLiteral(" 40 ")},
        {"MIC: número de chasis entero", mic, QStringLiteral("9BWZZZ377VT004251")},
        {"MIC: segunda línea del itinerario", mic, QStringLiteral("GUALEGUAYCHU - ZARATE")},
    };
    for (const Caso& c : casos)
        EXPECT_TRUE(c.documento.contains(c.esperado)) << c.que << ": " << c.esperado.toStdString() << "\n"
                                                      << c.documento.toStdString();

    // The manifest's currency box is narrow: its name goes on in the box's next line.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("DOLARES[^\\n]*\\n\\s*AMERICANOS")).match(hojas_mic.value(0)).hasMatch());

    // Neither document prints a code where a name belongs, English notation, or an unfilled expression.
    static const QRegularExpression ingles(QStringLiteral("\\d,\\d{3}\\.\\d{2}|\\d\\.\\d{2}\\b(?!\\d)"));
    const struct {
        const char* que;
        const QString& documento;
    } documentos[] = {{"CRT", crt}, {"MIC", mic}};
    for (const auto& d : documentos) {
        SCOPED_TRACE(d.que);
        EXPECT_FALSE(d.documento.contains(QLatin1Char('['))) << d.documento.toStdString();
        EXPECT_FALSE(ingles.match(d.documento).hasMatch()) << ingles.match(d.documento).captured(0).toStdString();
        EXPECT_FALSE(d.documento.contains(QStringLiteral(" 840"))) << "currency by its code";
        EXPECT_FALSE(d.documento.contains(QStringLiteral("BX "))) << "package kind by its code";
        EXPECT_FALSE(d.documento.contains(QStringLiteral("40000"))) << "capacity in kilograms";
    }
    // The second CRT is on the continuation sheet, its package kind by name.
    ASSERT_EQ(hojas_mic.size(), 2) << mic.toStdString();
    EXPECT_TRUE(hojas_mic[1].contains(QStringLiteral("UY/2026/0458")));
    EXPECT_TRUE(hojas_mic[1].contains(QStringLiteral("CARTON")));
    EXPECT_FALSE(hojas_mic[1].contains(QStringLiteral("CT ")));
}


namespace {

// Where a template object lies on its page, in PDF points: the page's top and left margins plus
// the object's place in 96-dpi pixels.
QRectF caja_en_puntos(const PlantillaImpresion& p, const QString& objeto)
{
    for (int i = 0; i < p.Campos.Count(); ++i) {
        const CampoPlantilla& c = *p.Campos.get_item(i);
        if (c.Nombre != objeto)
            continue;
        const double mm_px = 25.4 / 96.0, pt_mm = 72.0 / 25.4;
        return QRectF((p.MargenIZQ + c.CLeft * mm_px) * pt_mm, (p.MargenARR + c.CTop * mm_px) * pt_mm,
                      c.Width * mm_px * pt_mm, c.Height * mm_px * pt_mm);
    }
    return QRectF();
}

}  // namespace

TEST_P(DocumentosImpresos, CadaCasillaDiceLoQueElOficialDeFronteraBusca)
{
    // As at a new installation's start, the company prints with copies of the reference templates.
    ASSERT_EQ(gl_plantilla_impresion->copio_predeterminadas(), 3);
    // The first CRT carries three kinds of package and the goods' origin; the second one kind, no
    // origin. The manifest carries both (the second alone on its continuation sheet), two seals
    // of its own and two containers with one seal each.
    const int crt1 = guardo_crt(QStringLiteral("UY/2026/0501"), 2500, 150.5,
                                {{1200, "BX", 30000.25, 85.5, 13735.31, descripcion_larga()},
                                 {20, "CS", 12000.25, 40, 1602.05, QStringLiteral("Repuestos de maquinaria agrícola")},
                                 {4, "PX", 7000, 19.2, 500, QStringLiteral("Piñones y engranajes")}});
    const int crt2 = guardo_crt(QStringLiteral("UY/2026/0502"), 100, 5, {{10, "CT", 500, 2, 800, QStringLiteral("Té")}}, 0);
    ASSERT_GT(crt1, 0);
    ASSERT_GT(crt2, 0);
    en_mic(QStringLiteral("update TR600006 set nro_doc = '214567890012', rol = 'AR-30-71234567-1' where codigo = 1"));
    en_mic(QStringLiteral("update TR600005 set marca = 'SCANIA', chassis = '9BWZZZ377VT004251' where codigo = 1"));
    en_mic(QStringLiteral("insert into TR600007 (codigo, numero, empresa, camion, semi, chofer, pais_destino, tipo, "
                          "fecha_emision, aduana_partida, aduana_ingreso) values (41, 'UY/2026/M41', 1, 1, 1, 1, 32, 1, "
                          "'20260311', 1, 0)"));
    en_mic(QStringLiteral("insert into TR600008 (codigo, orden, cod_crt, operacion) values (41, 1, %1, 'A'), (41, 2, %2, 'A')")
               .arg(crt1)
               .arg(crt2));
    en_mic(QStringLiteral("insert into TR600009 (codigo, orden, cod_crt, linea, bultos, valor, pesobruto, monto_flete, "
                          "monto_seguro, operacion, tipobulto) values "
                          "(41, 0, %1, 1, 1200, 13735.31, 30000.25, 1500, 90.3, 'A', 'BX'), "
                          "(41, 1, %1, 2, 20, 1602.05, 12000.25, 600, 36.12, 'A', 'CS'), "
                          "(41, 2, %1, 3, 4, 500, 7000, 400, 24.08, 'A', 'PX'), "
                          "(41, 0, %2, 1, 10, 800, 500, 100, 5, 'A', 'CT')")
               .arg(crt1)
               .arg(crt2));
    en_mic(QStringLiteral("insert into TR600013 (codigo, orden, precinto) values (41, 1, 'UY-0099881'), (41, 2, 'UY-0099882')"));
    en_mic(QStringLiteral("insert into TR600015 (codigo, orden, numero, operacion, calificador, tamano, lleno, peso, "
                          "precinto1) values (41, 1, 'MSKU1234567', 'A', 'CN', '40', 1, 3800, 'UY-0012345'), "
                          "(41, 2, 'MSKU7654321', 'A', 'CN', '40', 1, 3600, 'UY-0012346')"));

    const QString pdf_crt1 = exporto_crt_pdf(contexto_salida_impresion(), crt1);
    const QString pdf_crt2 = exporto_crt_pdf(contexto_salida_impresion(), crt2);
    const QString pdf_mic = exporto_mic_pdf(contexto_salida_impresion(), 41);
    EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty());
    for (const QString& pdf : {pdf_crt1, pdf_crt2, pdf_mic})
        ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    const QStringList hojas_mic = texto(pdf_mic).split(QChar(0x0c), Qt::SkipEmptyParts);
    ASSERT_EQ(hojas_mic.size(), 2);
    const QString crt1_texto = texto(pdf_crt1);
    const QString crt2_texto = texto(pdf_crt2);

    // What each box stores (kind, sheet, field) and what its page then reads.
    const QString sin_saltos = [&] {
        QString t = valor(41, 1, 0, QStringLiteral("CAMPO38-0"));
        return t.remove(QStringLiteral("\r\n"));
    }();
    struct Caso {
        const char* que;
        int codigo, tipo, orden;
        const char* campo;
        QString guardado;
        const QString* pagina;
        QString impreso;
    };
    const Caso casos[] = {
        {"MIC 10: el RUT del propietario uruguayo", 41, 1, 0, "CAMPO10-0", QStringLiteral("214567890012 "), &hojas_mic[0],
         QStringLiteral("214567890012")},
        {"MIC 30: varios tipos de bulto", 41, 1, 0, "CAMPO30-1", QStringLiteral("BULTOS VARIOS "), &hojas_mic[0],
         QStringLiteral("BULTOS VARIOS")},
        {"MIC 30 de la hoja 2: un solo tipo", 41, 3, 1, "CAMPO30-1", QStringLiteral("CARTON "), &hojas_mic[1],
         QStringLiteral("CARTON")},
        {"MIC 26 de la hoja 2: sin origen", 41, 3, 1, "CAMPO26-0", QStringLiteral(" "), nullptr, QString()},
        {"MIC 42: bultos de la hoja", 41, 3, 1, "CAMPO42-0B", QStringLiteral("10"), &hojas_mic[1], QString()},
        {"MIC 43: peso de la hoja", 41, 3, 1, "CAMPO43-0B", QStringLiteral("500,00"), &hojas_mic[1], QString()},
        {"MIC 44: bultos de hojas anteriores", 41, 3, 1, "CAMPO44-0B", QStringLiteral("1.224"), &hojas_mic[1], QString()},
        {"MIC 45: peso de hojas anteriores", 41, 3, 1, "CAMPO45-0B", QStringLiteral("49.000,50"), &hojas_mic[1], QString()},
        {"MIC 46: bultos en total", 41, 3, 1, "CAMPO46-0B", QStringLiteral("1.234"), &hojas_mic[1], QString()},
        {"MIC 47: peso en total", 41, 3, 1, "CAMPO47-0B", QStringLiteral("49.500,50"), &hojas_mic[1], QString()},
        {"CRT 16: el valor en letras y la moneda", crt1, 2, 0, "CAMPO16-0",
         QStringLiteral("15.837,36 DOLARES AMERICANOS \r\nSon: quince mil ochocientos treinta y siete con 36/100 "
                        "DOLARES AMERICANOS "),
         &crt1_texto, QStringLiteral("quince mil ochocientos treinta y siete con 36/100 DOLARES AMERICANOS")},
        {"CRT 22: con origen", crt1, 2, 0, "CAMPO22-0", QStringLiteral(" Origen: URUGUAY "), &crt1_texto,
         QStringLiteral("Origen: URUGUAY")},
        {"CRT 22: sin origen no dice nada", crt2, 2, 0, "CAMPO22-0", QStringLiteral("   "), nullptr, QString()},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(valor(c.codigo, c.tipo, c.orden, QLatin1String(c.campo)), c.guardado) << c.que;
        // Read across the box's own line breaks.
        const QString impreso = (c.impreso.isEmpty() ? c.guardado : c.impreso).simplified();
        if (c.pagina) {
            EXPECT_TRUE(c.pagina->simplified().contains(impreso)) << c.que << ": " << impreso.toStdString() << "\n"
                                                                  << c.pagina->toStdString();
        }
    }
    EXPECT_FALSE(crt2_texto.contains(QStringLiteral("Origen"))) << crt2_texto.toStdString();

    // Box 38 holds the first CRT's whole description, accents and all, and the other lines.
    EXPECT_TRUE(sin_saltos.contains(descripcion_larga())) << sin_saltos.toStdString();
    for (const char* frase : {"Vino tinto añejo de la región", "«Elaborado y envasado en Uruguay»", "Piñones y engranajes"})
        EXPECT_TRUE(hojas_mic[0].contains(QString::fromUtf8(frase))) << frase << "\n" << hojas_mic[0].toStdString();

    // Box 37 shows every seal whole: the containers' seals on its second line lie inside the box
    // on the cover and on the continuation sheet.
    PlantillaImpresion caratula(dna(), mic()), continuacion(dna(), mic());
    ASSERT_TRUE(caratula.Cargo_X_Pais_Empresa(32, 1, 1));
    ASSERT_TRUE(continuacion.Cargo_X_Pais_Empresa(32, 1, 3));
    const QRectF cajas[] = {caja_en_puntos(caratula, QStringLiteral("XMLMicCrtCAMPO370")),
                            caja_en_puntos(continuacion, QStringLiteral("XMLMicCrtCAMPO370"))};
    ASSERT_FALSE(cajas[0].isEmpty());
    ASSERT_FALSE(cajas[1].isEmpty());
    int vistos = 0;
    for (const auto& [palabra, caja] : palabras_pdf(pdf_mic)) {
        if (!palabra.contains(QStringLiteral("UY-0012345")) || vistos >= 2)
            continue;
        const QRectF& memo = cajas[vistos++];
        EXPECT_LE(caja.bottom(), memo.bottom() + 0.5) << palabra.toStdString() << " en la hoja " << vistos;
        EXPECT_GE(caja.top(), memo.top() - 0.5) << palabra.toStdString() << " en la hoja " << vistos;
    }
    EXPECT_EQ(vistos, 2);

    // Two-line boxes hold both lines whole inside their frame, with a margin below: box 12 the
    // truck's maker and chassis number, box 25 the currency's name on the cover and on the
    // continuation sheet. Nothing the export draws is cut.
    EXPECT_EQ(valor(41, 1, 0, QStringLiteral("CAMPO12-0")), QStringLiteral("SCANIA \r\n9BWZZZ377VT004251 "));
    const QList<std::pair<QString, QRectF>> palabras = palabras_pdf(pdf_mic);
    const struct {
        const PlantillaImpresion& plantilla;
        const char* marco;
        QStringList lineas;
    } de_dos_lineas[] = {
        {caratula, "Caja29", {QStringLiteral("SCANIA"), QStringLiteral("9BWZZZ377VT004251")}},
        {caratula, "Caja53", {QStringLiteral("DOLARES"), QStringLiteral("AMERICANOS")}},
        {continuacion, "Caja12", {QStringLiteral("DOLARES"), QStringLiteral("AMERICANOS")}},
    };
    for (const auto& c : de_dos_lineas) {
        const QRectF marco = caja_en_puntos(c.plantilla, QLatin1String(c.marco));
        ASSERT_FALSE(marco.isEmpty()) << c.marco;
        double abajo = 0;
        for (const QString& palabra : c.lineas) {
            // The word where it starts inside the frame (no other sheet has it there).
            const auto hallada = std::find_if(palabras.begin(), palabras.end(), [&](const auto& p) {
                const QRectF& r = p.second;
                return p.first == palabra && r.left() >= marco.left() && r.right() <= marco.right()
                       && r.top() >= marco.top() && r.top() < marco.bottom();
            });
            ASSERT_NE(hallada, palabras.end()) << c.marco << ": " << palabra.toStdString();
            const QRectF& r = hallada->second;
            EXPECT_GT(r.top(), abajo - 0.5) << c.marco << ": " << palabra.toStdString() << " on its own line";
            abajo = r.bottom();
            EXPECT_LE(r.bottom(), marco.bottom() - 0.75)
                << c.marco << ": " << palabra.toStdString() << " ends at " << r.bottom() << ", its frame at "
                << marco.bottom();
        }
    }
    EXPECT_TRUE(grabador.textos(TipoMensaje::Informacion).empty())
        << grabador.textos(TipoMensaje::Informacion).front().toStdString();
}

TEST_P(DocumentosImpresos, ElRolDeContribuyenteEsElRutDelPropietarioUruguayo)
{
    crt_con_lineas(901, QStringLiteral("R1"), {{1, 840}});
    manifiesto(51, {901});
    struct Caso {
        int pais;
        const char* nro_doc;
        const char* rol;
        const char* impreso;
    };
    const Caso casos[] = {
        {858, "214567890012", "R1", "214567890012 "},
        {858, "", "R-UY", "R-UY "},
        {32, "30712345671", "AR-30-71234567-1", "AR-30-71234567-1 "},
        {76, "", "BR-12.345.678/0001-90", "BR-12.345.678/0001-90 "},
    };
    for (const Caso& c : casos) {
        en_mic(QStringLiteral("update TR600006 set pais = %1, nro_doc = '%2', rol = '%3' where codigo = 1")
                   .arg(c.pais)
                   .arg(QLatin1String(c.nro_doc), QLatin1String(c.rol)));
        armo_mic(51);
        EXPECT_EQ(valor(51, 1, 0, QStringLiteral("CAMPO10-0")), QLatin1String(c.impreso)) << c.pais << " " << c.rol;
    }
}


// ---- The papers read box by box ----

namespace {

// A box of a sheet: the memo of the template bound to a stored field, where it lies in points.
struct Casilla {
    QString campo;
    QRectF caja;
};

struct Casillas {
    QList<Casilla> datos;
    // The template's own captions ("remolque") that lie over a box, with their texts.
    QList<std::pair<QRectF, QString>> leyendas;
};

Casillas casillas_de(const PlantillaImpresion& p)
{
    Casillas r;
    for (int i = 0; i < p.Campos.Count(); ++i) {
        const CampoPlantilla& c = *p.Campos.get_item(i);
        if (c.TipoCampo != QLatin1String("TfrxMemoView"))
            continue;
        if (!c.DataField.trimmed().isEmpty())
            r.datos.append({c.DataField.trimmed(), caja_en_puntos(p, c.Nombre)});
        else
            r.leyendas.append({caja_en_puntos(p, c.Nombre), c.Texto.join(QLatin1Char(' '))});
    }
    return r;
}

using Palabras = QList<std::pair<QString, QRectF>>;

// What a page says in each box: the words whose middle lies inside the box, in the order
// pdftotext reads them, joined by blanks (the template's captions lie in frames of their own);
// with `lugares`, where each of them lies.
QMap<QString, QString> leo_casillas(const Casillas& casillas, const Palabras& palabras,
                                    QMap<QString, QList<QRectF>>* lugares = nullptr)
{
    QMap<QString, QString> r;
    for (const Casilla& c : casillas.datos) {
        QStringList dentro;
        for (const auto& [palabra, caja] : palabras) {
            if (!c.caja.contains(caja.center()))
                continue;
            dentro << palabra;
            if (lugares)
                (*lugares)[c.campo].append(caja);
        }
        r.insert(c.campo, dentro.join(QLatin1Char(' ')));
    }
    return r;
}

// The captions of a sheet that do not come out whole inside their frames: a caption too long
// for its frame goes on below it, where the paper clips it.
QStringList leyendas_cortadas(const Casillas& casillas, const Palabras& palabras)
{
    QStringList r;
    for (const auto& [lugar, texto] : casillas.leyendas) {
        if (texto.trimmed().isEmpty())
            continue;
        QStringList dentro;
        for (const auto& [palabra, caja] : palabras)
            if (lugar.adjusted(-0.5, -0.5, 0.5, 0.5).contains(caja))
                dentro << palabra;
        if (dentro.join(QLatin1Char(' ')) != texto.simplified())
            r << texto.simplified() + QStringLiteral(" -> ") + dentro.join(QLatin1Char(' '));
    }
    return r;
}

// A route of some 200 characters: at the template's size it takes more lines than box 40 holds,
// in smaller type it fits.
QString itinerario_largo()
{
    return QStringLiteral("MONTEVIDEO - RUTA 1 - COLONIA - RUTA 21 - NUEVA PALMIRA - CARMELO - RUTA 2 - MERCEDES - "
                          "FRAY BENTOS (PUENTE GRAL. SAN MARTIN)");
}
QString itinerario_largo_2()
{
    return QStringLiteral("GUALEGUAYCHU - RUTA NACIONAL 14 - ZARATE - BUENOS AIRES");
}
QString itinerario_largo_3()
{
    return QStringLiteral("PLAZO 48 HORAS");
}

}  // namespace

// The preview ("Vista Previa") is the paper: its sheets drawn by the preview's own canvas into a
// PDF read box by box say, in every box of the template, the same words at the same places as
// the manifest's PDF export; box 40 holds a long itinerary whole in both, boxes 4 and 6 the
// customs number and date.
TEST_P(DocumentosImpresos, LaVistaPreviaYElPdfDicenLoMismoEnCadaCasilla)
{
    ASSERT_EQ(gl_plantilla_impresion->copio_predeterminadas(), 3);
    en_dna(QStringLiteral("insert into IMPTE010 values (1, 1, 1, '20000101', '20991231', 1)"));
    const int crt1 = guardo_crt(QStringLiteral("UY/2026/0601"), 2500, 150.5,
                                {{1200, "BX", 30000.25, 85.5, 13735.31, descripcion_larga()},
                                 {20, "CS", 12000.25, 40, 1602.05, QStringLiteral("Repuestos de maquinaria agrícola")}});
    const int crt2 = guardo_crt(QStringLiteral("UY/2026/0602"), 100, 5, {{10, "CT", 500, 2, 800, QStringLiteral("Té")}});
    const int crt3 = guardo_crt(QStringLiteral("UY/2026/0603"), 80, 4, {{7, "PX", 350, 1, 640, QStringLiteral("Miel")}});
    ASSERT_GT(crt1, 0);
    ASSERT_GT(crt2, 0);
    ASSERT_GT(crt3, 0);
    en_mic(QStringLiteral("insert into TR600007 (codigo, numero, empresa, camion, semi, chofer, pais_destino, tipo, "
                          "fecha_emision, aduana_partida, aduana_ingreso, numero_dna, fecha_manif, ruta1, ruta2, ruta3) "
                          "values (61, 'UY4567000610', 1, 1, 1, 1, 32, 1, '20260311', 1, 0, '26001MIC000610K', '20260312', "
                          "'%1', '%2', '%3')")
               .arg(itinerario_largo(), itinerario_largo_2(), itinerario_largo_3()));
    en_mic(QStringLiteral("insert into TR600016 (codigo, orden, pais) values (61, 0, 858), (61, 1, 32)"));
    en_mic(QStringLiteral("insert into TR600008 (codigo, orden, cod_crt, operacion) values (61, 1, %1, 'A'), "
                          "(61, 2, %2, 'A'), (61, 3, %3, 'A')")
               .arg(crt1)
               .arg(crt2)
               .arg(crt3));
    en_mic(QStringLiteral("insert into TR600009 (codigo, orden, cod_crt, linea, bultos, valor, pesobruto, monto_flete, "
                          "monto_seguro, operacion, tipobulto) values "
                          "(61, 0, %1, 1, 1200, 13735.31, 30000.25, 1500, 90.3, 'A', 'BX'), "
                          "(61, 1, %1, 2, 20, 1602.05, 12000.25, 1000, 60.2, 'A', 'CS'), "
                          "(61, 0, %2, 1, 10, 800, 500, 100, 5, 'A', 'CT'), "
                          "(61, 0, %3, 1, 7, 640, 350, 80, 4, 'A', 'PX')")
               .arg(crt1)
               .arg(crt2)
               .arg(crt3));
    impresion_mic().armo_campos_impresion(1, 61, true);

    // The export.
    const QString pdf = exporto_mic_pdf(contexto_salida_impresion(), 61);
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    // The preview as "Vista Previa" opens it, each sheet's canvas drawn onto a page of its own paper.
    TfrmCamposImpresion ventana;
    ventana.seteo_bases(mic(), dna());
    ASSERT_TRUE(ventana.Cargo_Form(1, 1, 32, 61, 0, true));
    ASSERT_EQ(ventana.hojas->Count(), 2);
    const QString pdf_previa = QDir(m_dir.path()).filePath(QStringLiteral("vista_previa.pdf"));
    {
        QPdfWriter escritor(pdf_previa);
        escritor.setResolution(1200);
        QPainter p;
        for (int i = 0; i < ventana.hojas->Count(); ++i) {
            LienzoHoja* lienzo = ventana.hojas->get_item(i)->lienzo;
            ASSERT_NE(lienzo->pagina(), nullptr);
            const QSizeF px = lienzo->pagina()->papel();
            const QSizeF mm = px * 25.4 / 96.0;
            escritor.setPageLayout(QPageLayout(QPageSize(QSizeF(std::min(mm.width(), mm.height()), std::max(mm.width(), mm.height())),
                                                         QPageSize::Millimeter),
                                               mm.width() > mm.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                                               QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
            ASSERT_TRUE(p.isActive() ? escritor.newPage() : p.begin(&escritor));
            p.setRenderHint(QPainter::Antialiasing, true);
            lienzo->scene()->render(&p, QRectF(QPointF(0, 0), QSizeF(escritor.width(), escritor.height())),
                                    QRectF(QPointF(0, 0), px));
        }
        p.end();
    }
    if (const QString capturas = qEnvironmentVariable("DRAVOLT_CAPTURAS"); !capturas.isEmpty()) {
        for (const auto& [de, a] : {std::pair{pdf, QStringLiteral("/mic_exportado.pdf")}, std::pair{pdf_previa, QStringLiteral("/mic_vista_previa.pdf")}}) {
            QFile::remove(capturas + a);
            QFile::copy(de, capturas + a);
        }
        ventana.resize(1366, 768);
        ventana.grab().save(capturas + QStringLiteral("/mic_vista_previa.png"));
    }
    const QList<Palabras> papel = palabras_por_hoja(pdf);
    const QList<Palabras> previa = palabras_por_hoja(pdf_previa);
    ASSERT_EQ(papel.size(), 2);
    ASSERT_EQ(previa.size(), 2);

    PlantillaImpresion caratula(dna(), mic()), continuacion(dna(), mic());
    ASSERT_TRUE(caratula.Cargo_X_Pais_Empresa(32, 1, 1));
    ASSERT_TRUE(continuacion.Cargo_X_Pais_Empresa(32, 1, 3));
    const Casillas casillas[] = {casillas_de(caratula), casillas_de(continuacion)};
    for (int hoja = 0; hoja < 2; ++hoja) {
        SCOPED_TRACE(hoja == 0 ? "carátula" : "hoja de continuación");
        ASSERT_GT(casillas[hoja].datos.size(), 20);
        QMap<QString, QList<QRectF>> lugares_papel, lugares_previa;
        const QMap<QString, QString> en_papel = leo_casillas(casillas[hoja], papel[hoja], &lugares_papel);
        const QMap<QString, QString> en_previa = leo_casillas(casillas[hoja], previa[hoja], &lugares_previa);
        int llenas = 0;
        for (const Casilla& c : casillas[hoja].datos) {
            EXPECT_EQ(en_previa.value(c.campo), en_papel.value(c.campo)) << c.campo.toStdString();
            const QList<QRectF>& a = lugares_papel[c.campo];
            const QList<QRectF>& b = lugares_previa[c.campo];
            if (a.size() != b.size())
                continue;
            // Word by word on the same line, in the same type size. (Qt's PDF writer draws the
            // glyphs of a painter that carries the canvas's scale some 4% larger, so that words
            // drift along a line by a few points and down a long box by about one: a line break
            // or a type size of its own moves a word by a whole line.)
            for (qsizetype i = 0; i < a.size(); ++i) {
                EXPECT_NEAR(a[i].top(), b[i].top(), 2.0) << c.campo.toStdString() << " palabra " << i;
                EXPECT_NEAR(a[i].height(), b[i].height(), 0.5) << c.campo.toStdString() << " palabra " << i;
            }
            if (!en_papel.value(c.campo).isEmpty())
                ++llenas;
        }
        EXPECT_GT(llenas, 15);
        EXPECT_EQ(leyendas_cortadas(casillas[hoja], papel[hoja]), QStringList());
        if (hoja != 0)
            continue;
        // Box 40: the countries of passage and the whole itinerary, down to its last words.
        const QString ruta = (QStringLiteral("URUGUAY, ARGENTINA ") + itinerario_largo() + QLatin1Char(' ')
                              + itinerario_largo_2() + QLatin1Char(' ') + itinerario_largo_3())
                                 .simplified();
        EXPECT_EQ(en_papel.value(QStringLiteral("CAMPO40-0")), ruta);
        EXPECT_EQ(en_previa.value(QStringLiteral("CAMPO40-0")), ruta);
        EXPECT_EQ(en_previa.value(QStringLiteral("CAMPO4-0")), QStringLiteral("26001MIC000610K"));
        EXPECT_EQ(en_previa.value(QStringLiteral("CAMPO6-0")), QStringLiteral("12/03/2026"));
    }
    // The CRT's captions too.
    PlantillaImpresion plantilla_crt(dna(), mic());
    ASSERT_TRUE(plantilla_crt.Cargo_X_Pais_Empresa(32, 1, 2));
    const QList<Palabras> crt_papel = palabras_por_hoja(exporto_crt_pdf(contexto_salida_impresion(), crt1));
    ASSERT_EQ(crt_papel.size(), 1);
    EXPECT_EQ(leyendas_cortadas(casillas_de(plantilla_crt), crt_papel[0]), QStringList());
    EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty());
}

// The papers of a manifest saved as the editor saves it (hand-numbered: the customs number typed
// by the clerk) and of one imported from a manifest file, exported to PDF and read box by box:
// every box the paper fills holds its stored text, and the boxes the border officer reads hold
// what the manifest says (box 4 the customs number once it has one, 6 the date, 13 and 14 the
// truck's capacity and year, 24 the CRT's destination office, 38 the goods, 40 the itinerary).
TEST_P(DocumentosImpresos, LosPapelesDeUnManifiestoHechoAManoYDeUnoImportadoCasillaPorCasilla)
{
    ASSERT_EQ(gl_plantilla_impresion->copio_predeterminadas(), 3);
    en_dna(QStringLiteral("insert into IMPTE010 values (1, 1, 1, '20000101', '20991231', 1)"));
    en_mic(QStringLiteral("update TR600005 set marca = 'SCANIA', chassis = '9BWZZZ377VT004251', arrastre = 30000, "
                          "ano = 2019 where codigo = 1"));
    const int crt1 = guardo_crt(QStringLiteral("UY/2026/0701"), 2500, 150.5,
                                {{1200, "BX", 30000.25, 85.5, 13735.31, QStringLiteral("Vino tinto añejo en botellas")},
                                 {20, "CS", 12000.25, 40, 1602.05, QStringLiteral("Repuestos de maquinaria agrícola")},
                                 {7, "PX", 350, 1, 640, QStringLiteral("Miel de abejas en tambores")}});
    ASSERT_GT(crt1, 0);
    en_mic(QStringLiteral("update TR600004 set aduana_destino = 6 where codigo = %1").arg(crt1));

    // By hand: the header and the carried lines stored, then loaded into the manifest object, the
    // customs number typed and saved through the editor's save, and the editor's print hook.
    en_mic(QStringLiteral("insert into TR600007 (codigo, numero, empresa, camion, semi, chofer, pais_destino, tipo, "
                          "fecha_emision, aduana_partida, aduana_ingreso) values (71, 'UY4567000710', 1, 1, 1, 1, 32, 1, "
                          "'20260311', 1, 0)"));
    en_mic(QStringLiteral("insert into TR600016 (codigo, orden, pais) values (71, 0, 858), (71, 1, 32)"));
    en_mic(QStringLiteral("insert into TR600008 (codigo, orden, cod_crt, operacion) values (71, 1, %1, 'A')").arg(crt1));
    en_mic(QStringLiteral("insert into TR600009 (codigo, orden, cod_crt, linea, bultos, valor, pesobruto, monto_flete, "
                          "monto_seguro, operacion, tipobulto) values "
                          "(71, 0, %1, 1, 1200, 13735.31, 30000.25, 1500, 90.3, 'A', 'BX'), "
                          "(71, 1, %1, 2, 20, 1602.05, 12000.25, 1000, 60.2, 'A', 'CS')")
               .arg(crt1));
    {
        dravolt::mic& m = *gl_mic;
        ASSERT_TRUE(m.cargo(71));
        m.numero_dna = QStringLiteral("26001MIC000710K");
        m.fecha_manif = QStringLiteral("20260115");
        m.ruta1 = itinerario_largo();
        m.ruta2 = itinerario_largo_2();
        QString error;
        ASSERT_EQ(salvo_mic_editor(m, nullptr, false, {}, &error), GuardadoMic::Guardado) << error.toStdString();
        impresion_mic().armo_campos_impresion(1, m.id(), true);
    }

    // Imported: a file naming the stored truck, trailer, driver and the CRT's first line.
    const QString ruta_importada = QStringLiteral("MONTEVIDEO - RUTA 1 - COLONIA - RUTA 21 - MERCEDES - FRAY BENTOS - "
                                                  "GUALEGUAYCHU - RUTA NACIONAL 14 - ZARATE - BUENOS AIRES");
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    {
        QFile f(QDir(carpeta.path()).filePath(QStringLiteral("viaje.xml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("<MANIFIESTO><NUMERO>IMP-72</NUMERO><EMPRESA>EXT1</EMPRESA><TIPO>EGRESO</TIPO>"
                               "<FCHEMISION>02/03/2026</FCHEMISION><FCHCRUCE>03/03/2026</FCHCRUCE>"
                               "<PAISORIGEN>URUGUAY</PAISORIGEN><PAISDESTINO>ARGENTINA</PAISDESTINO>"
                               "<MAT_TRACTOR>SAA1234</MAT_TRACTOR><MAT_SEMI>SAB9999</MAT_SEMI><CHOFER>JUAN PEREZ</CHOFER>"
                               "<ADUANASALIDA>MONTEVIDEO</ADUANASALIDA><RUTA>%1</RUTA><CRTS/>"
                               "<ASOCIACIONES><A><EMPRESA>EXT1</EMPRESA><CRT>UY/2026/0701</CRT><LINEA>3</LINEA>"
                               "<BULTOS>7</BULTOS><VALOR>640</VALOR><BRUTO>350</BRUTO><FLETE>80</FLETE>"
                               "<SEGURO>4</SEGURO><MONEDA>DOLARES AMERICANOS</MONEDA><TIPOBULTO>PX</TIPOBULTO></A>"
                               "</ASOCIACIONES></MANIFIESTO>")
                    .arg(ruta_importada)
                    .toUtf8());
    }
    ImportacionMic imp(contexto_importacion_mic());
    ASSERT_TRUE(imp.listo_archivos(carpeta.path()));
    ASSERT_EQ(imp.archivos.Count(), 1);
    ASSERT_TRUE(imp.importo_archivo(carpeta.path(), *imp.archivos.get_archivo(0)))
        << imp.archivos.get_archivo(0)->errores.join(QLatin1Char('\n')).toStdString();
    const int importado = filas(mic(), QStringLiteral("select codigo from TR600007 where numero = 'IMP-72'")).value(0).toInt();
    ASSERT_GT(importado, 0);

    PlantillaImpresion caratula(dna(), mic());
    ASSERT_TRUE(caratula.Cargo_X_Pais_Empresa(32, 1, 1));
    const Casillas casillas = casillas_de(caratula);
    ASSERT_GT(casillas.datos.size(), 20);
    struct Manifiesto {
        const char* que;
        int codigo;
        QMap<QString, QString> esperado;        // box field -> the words it reads
        QStringList contiene;                   // box field and a text it holds: "CAMPO38-0=..."
    };
    const Manifiesto manifiestos[] = {
        {"hecho a mano y numerado por el funcionario",
         71,
         {{QStringLiteral("CAMPO4-0"), QStringLiteral("26001MIC000710K")},
          {QStringLiteral("CAMPO6-0"), QStringLiteral("15/01/2026")},
          {QStringLiteral("CAMPO11-0"), QStringLiteral("SAA1234")},
          {QStringLiteral("CAMPO12-0"), QStringLiteral("SCANIA 9BWZZZ377VT004251")},
          {QStringLiteral("CAMPO13-0"), QStringLiteral("30")},
          {QStringLiteral("CAMPO14-0"), QStringLiteral("2019")},
          {QStringLiteral("CAMPO15-0"), QStringLiteral("SAB9999")},
          {QStringLiteral("CAMPO24-0"), QStringLiteral("FRAY BENTOS")},
          {QStringLiteral("CAMPO40-0"), (QStringLiteral("URUGUAY, ARGENTINA ") + itinerario_largo() + QLatin1Char(' ')
                                         + itinerario_largo_2()).simplified()}},
         {QStringLiteral("CAMPO38-0=1.200 CAJA"), QStringLiteral("CAMPO38-0=Vino tinto añejo en botellas"),
          QStringLiteral("CAMPO38-0=Repuestos de maquinaria agrícola"), QStringLiteral("CAMPO39-0=JUAN PEREZ"),
          QStringLiteral("CAMPO23-0=UY/2026/0701")}},
        {"importado de un archivo",
         importado,
         {{QStringLiteral("CAMPO4-0"), QStringLiteral("IMP-72")},
          {QStringLiteral("CAMPO6-0"), QStringLiteral("02/03/2026")},
          {QStringLiteral("CAMPO11-0"), QStringLiteral("SAA1234")},
          {QStringLiteral("CAMPO13-0"), QStringLiteral("30")},
          {QStringLiteral("CAMPO14-0"), QStringLiteral("2019")},
          {QStringLiteral("CAMPO15-0"), QStringLiteral("SAB9999")},
          {QStringLiteral("CAMPO24-0"), QStringLiteral("FRAY BENTOS")},
          // The file names no countries of passage.
          {QStringLiteral("CAMPO40-0"), ruta_importada}},
         {QStringLiteral("CAMPO38-0=7 PALLET"), QStringLiteral("CAMPO38-0=Miel de abejas en tambores"),
          QStringLiteral("CAMPO39-0=JUAN PEREZ"), QStringLiteral("CAMPO23-0=UY/2026/0701")}},
    };
    for (const Manifiesto& c : manifiestos) {
        SCOPED_TRACE(c.que);
        const QString pdf = exporto_mic_pdf(contexto_salida_impresion(), c.codigo);
        ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
        const QList<Palabras> hojas_pdf = palabras_por_hoja(pdf);
        ASSERT_EQ(hojas_pdf.size(), 1);
        const QMap<QString, QString> leido = leo_casillas(casillas, hojas_pdf[0]);
        // Every box holds its stored text, whole.
        gl_datos->cargo(1, c.codigo, 0);
        int llenas = 0;
        for (const Casilla& k : casillas.datos) {
            const Tdato* d = gl_datos->get_campo(k.campo);
            const QString guardado = d ? d->datos.join(QLatin1Char(' ')).simplified() : QString();
            EXPECT_EQ(leido.value(k.campo), guardado) << k.campo.toStdString();
            if (!guardado.isEmpty())
                ++llenas;
        }
        EXPECT_GT(llenas, 20);
        for (auto it = c.esperado.begin(); it != c.esperado.end(); ++it)
            EXPECT_EQ(leido.value(it.key()), it.value()) << it.key().toStdString();
        for (const QString& par : c.contiene) {
            const QString campo = par.section(QLatin1Char('='), 0, 0), texto = par.section(QLatin1Char('='), 1);
            EXPECT_TRUE(leido.value(campo).contains(texto)) << campo.toStdString() << ": " << texto.toStdString() << " en "
                                                            << leido.value(campo).toStdString();
        }
    }
    EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty());
}

// The editor's measure of the itinerary builds box 40 by the cover's own rules: the line of the
// countries of passage takes its room (an empty one when there are none), so the longest
// itinerary it lets through prints whole, and the longest the box takes when measured on the
// itinerary alone is refused, and would print cut.
TEST_P(DocumentosImpresos, LaRutaQueElEditorAceptaSaleEnteraEnLaCasilla40ConLosPaisesDePaso)
{
    ASSERT_EQ(gl_plantilla_impresion->copio_predeterminadas(), 3);
    en_dna(QStringLiteral("insert into IMPTE010 values (1, 1, 1, '20000101', '20991231', 1)"));
    const int crt1 = guardo_crt(QStringLiteral("UY/2026/0801"), 80, 4, {{7, "PX", 350, 1, 640, QStringLiteral("Miel")}});
    ASSERT_GT(crt1, 0);
    const MedidaRuta medida = medida_ruta_en_caratula(contexto_impresion(), 1, 32);
    ASSERT_TRUE(medida);
    dravolt::mic sin_paises(mic()), con_paises(mic());
    for (const int pais : {858, 32})
        con_paises.Paises_Paso.add().pais = pais;
    PlantillaImpresion caratula(dna(), mic());
    ASSERT_TRUE(caratula.Cargo_X_Pais_Empresa(32, 1, 1));
    const motor::CasillaMotor casilla(caratula.definicion_fr3(), QStringLiteral("XMLCabezalMIC"), QStringLiteral("CAMPO40-0"));

    const auto ruta = [](qsizetype n) {
        QString t = QStringLiteral("MONTEVIDEO - RUTA 1 - COLONIA\nCRUCE FRAY BENTOS - ");
        while (t.size() < n + 60)
            t += QStringLiteral("GUALEGUAYCHU - ZARATE - CAMPANA - ");
        return t.left(n).trimmed();
    };
    // The longest itinerary of that kind a measure lets through.
    const auto mas_larga = [&](const std::function<bool(const QString&)>& entra) {
        qsizetype si = 0, no = 600;
        EXPECT_TRUE(entra(ruta(si)));
        EXPECT_FALSE(entra(ruta(no)));
        while (no - si > 1) {
            const qsizetype medio = (si + no) / 2;
            (entra(ruta(medio)) ? si : no) = medio;
        }
        return ruta(si);
    };
    const QString con = mas_larga([&](const QString& t) { return medida(t, con_paises).entra(); });
    const QString sola = mas_larga([&](const QString& t) { return casilla.espacio(t).entra(); });
    EXPECT_LT(con.size(), sola.size());
    EXPECT_FALSE(medida(sola, con_paises).entra()) << "the countries of passage take room in the box";
    EXPECT_FALSE(medida(sola, sin_paises).entra()) << "so does their empty line";

    const Casillas casillas = casillas_de(caratula);
    int codigo = 80;
    for (const bool entera : {true, false}) {
        const QString& texto = entera ? con : sola;
        SCOPED_TRACE(entera ? "la que acepta el editor" : "la que entraria sola en la casilla");
        const QStringList partes = parto_ruta(texto).value_or(QStringList());
        ASSERT_EQ(partes.size(), 3);
        ++codigo;
        en_mic(QStringLiteral("insert into TR600007 (codigo, numero, empresa, camion, semi, chofer, pais_destino, tipo, "
                              "fecha_emision, aduana_partida, aduana_ingreso, ruta1, ruta2, ruta3) values (%1, "
                              "'UY45670008%1', 1, 1, 1, 1, 32, 1, '20260311', 1, 0, '%2', '%3', '%4')")
                   .arg(codigo)
                   .arg(partes[0], partes[1], partes[2]));
        en_mic(QStringLiteral("insert into TR600016 (codigo, orden, pais) values (%1, 0, 858), (%1, 1, 32)").arg(codigo));
        en_mic(QStringLiteral("insert into TR600008 (codigo, orden, cod_crt, operacion) values (%1, 1, %2, 'A')").arg(codigo).arg(crt1));
        en_mic(QStringLiteral("insert into TR600009 (codigo, orden, cod_crt, linea, bultos, valor, pesobruto, monto_flete, "
                              "monto_seguro, operacion, tipobulto) values (%1, 0, %2, 1, 7, 640, 350, 80, 4, 'A', 'PX')")
                   .arg(codigo)
                   .arg(crt1));
        impresion_mic().armo_campos_impresion(1, codigo, true);
        grabador.respondo({true, true, true, true});
        const QString pdf = exporto_mic_pdf(contexto_salida_impresion(), codigo);
        ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
        const QList<Palabras> hojas_pdf = palabras_por_hoja(pdf);
        ASSERT_EQ(hojas_pdf.size(), 1);
        const QString en_papel = leo_casillas(casillas, hojas_pdf[0]).value(QStringLiteral("CAMPO40-0"));
        const QString entero = (QStringLiteral("URUGUAY, ARGENTINA ") + texto).simplified();
        if (entera)
            EXPECT_EQ(en_papel, entero);
        else
            EXPECT_LT(en_papel.size(), entero.size()) << en_papel.toStdString();
    }
}

// The itinerary as the editor stores it, in pieces cut where its words meet, prints in box 40 as
// it was typed: every word whole, no blank doubled where two pieces meet.
TEST_P(DocumentosImpresos, ElItinerarioSeImprimeComoSeEscribio)
{
    ASSERT_EQ(gl_plantilla_impresion->copio_predeterminadas(), 3);
    en_dna(QStringLiteral("insert into IMPTE010 values (1, 1, 1, '20000101', '20991231', 1)"));
    const int crt1 = guardo_crt(QStringLiteral("UY/2026/0901"), 80, 4, {{7, "PX", 350, 1, 640, QStringLiteral("Miel")}});
    ASSERT_GT(crt1, 0);
    const QString escrito = itinerario_largo() + QLatin1Char('\n') + itinerario_largo_2() + QLatin1Char(' ') + itinerario_largo_3();
    const QStringList partes = parto_ruta(escrito).value_or(QStringList());
    ASSERT_EQ(partes.size(), 3);
    ASSERT_FALSE(partes[1].isEmpty()) << "two pieces meet";
    en_mic(QStringLiteral("insert into TR600007 (codigo, numero, empresa, camion, semi, chofer, pais_destino, tipo, "
                          "fecha_emision, aduana_partida, aduana_ingreso, ruta1, ruta2, ruta3) values (91, "
                          "'UY4567000091', 1, 1, 1, 1, 32, 1, '20260311', 1, 0, '%1', '%2', '%3')")
               .arg(partes[0], partes[1], partes[2]));
    en_mic(QStringLiteral("insert into TR600016 (codigo, orden, pais) values (91, 0, 858), (91, 1, 32)"));
    en_mic(QStringLiteral("insert into TR600008 (codigo, orden, cod_crt, operacion) values (91, 1, %1, 'A')").arg(crt1));
    en_mic(QStringLiteral("insert into TR600009 (codigo, orden, cod_crt, linea, bultos, valor, pesobruto, monto_flete, "
                          "monto_seguro, operacion, tipobulto) values (91, 0, %1, 1, 7, 640, 350, 80, 4, 'A', 'PX')")
               .arg(crt1));
    impresion_mic().armo_campos_impresion(1, 91, true);

    // The box as stored to print: the itinerary verbatim, its line break included.
    gl_datos->cargo(1, 91, 0);
    const Tdato* d = gl_datos->get_campo(QStringLiteral("CAMPO40-0"));
    ASSERT_NE(d, nullptr);
    const QString caja = d->datos.join(QString());
    EXPECT_TRUE(caja.contains(QString(escrito).replace(QStringLiteral("\n"), QStringLiteral("\r\n")))) << caja.toStdString();
    EXPECT_FALSE(caja.trimmed().contains(QStringLiteral("  "))) << caja.toStdString();
    // And on paper, whole.
    PlantillaImpresion caratula(dna(), mic());
    ASSERT_TRUE(caratula.Cargo_X_Pais_Empresa(32, 1, 1));
    const QString pdf = exporto_mic_pdf(contexto_salida_impresion(), 91);
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    const QList<Palabras> hojas = palabras_por_hoja(pdf);
    ASSERT_EQ(hojas.size(), 1);
    EXPECT_EQ(leo_casillas(casillas_de(caratula), hojas[0]).value(QStringLiteral("CAMPO40-0")),
              (QStringLiteral("URUGUAY, ARGENTINA ") + escrito).simplified());
}

// Box 12 of the CRT: the net weight is the sum the lines give; lines that give none (their
// editor stores an empty net weight as 0) print none, only the label, on the paper built with the
// save and on one rebuilt.
TEST_P(DocumentosImpresos, ElPesoNetoQueNingunaLineaDaNoSeImprime)
{
    ASSERT_EQ(gl_plantilla_impresion->copio_predeterminadas(), 3);
    PlantillaImpresion plantilla(dna(), mic());
    ASSERT_TRUE(plantilla.Cargo_X_Pais_Empresa(32, 1, 2));
    const Casillas casillas = casillas_de(plantilla);
    const struct {
        const char* nombre;
        double neto1, neto2;
        QString casilla;
    } casos[] = {
        {"ninguna linea lo da", 0, 0, QStringLiteral("1.250,50 Neto:")},
        {"una linea lo da", 0, 1000.25, QStringLiteral("1.250,50 Neto: 1.000,25")},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const int cod = guardo_crt(QStringLiteral("UY/2026/09%1").arg(++n), 100, 5,
                                   {{10, "BX", 1000.25, 2, 800, QStringLiteral("Té"), c.neto1},
                                    {4, "CS", 250.25, 1, 100, QStringLiteral("Yerba"), c.neto2}});
        ASSERT_GT(cod, 0);
        for (const bool rearmo : {false, true}) {
            SCOPED_TRACE(rearmo ? "rearmado" : "como se guardo");
            if (rearmo)
                impresion_crt().armo_campos_impresion(2, cod, true);
            const QString pdf = exporto_crt_pdf(contexto_salida_impresion(), cod);
            ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
            const QList<Palabras> hojas = palabras_por_hoja(pdf);
            ASSERT_EQ(hojas.size(), 1);
            EXPECT_EQ(leo_casillas(casillas, hojas[0]).value(QStringLiteral("CAMPO12-0")), c.casilla);
        }
    }
}

INSTANCIO_MOTORES(DocumentosImpresos);
