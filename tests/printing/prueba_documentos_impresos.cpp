// What a CRT and a manifest say once exported to PDF with the shipped rules and templates,
// read back with poppler's pdftotext: amounts as saved, totals over every line, the seals, names
// instead of codes, Uruguayan number notation and no unfilled expression.

#include "base/ajustes.h"
#include "database/te_config.h"
#include "crt/te_crt.h"
#include "printing/base_armado.h"
#include "printing/motor/exportacion_pdf.h"
#include "printing/te_impresion.h"
#include "support/grabador_mensajes.h"
#include "support/pdf_prueba.h"
#include "support/utiles_prueba.h"

#include <QFile>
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
            x.pesoneto = l.peso;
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

INSTANCIO_MOTORES(DocumentosImpresos);
