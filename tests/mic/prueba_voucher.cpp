// The trip voucher of a numbered manifest: page and line templates of the reference database,
// filled from the manifest, its CRTs and their lines, on both engines.
#include "base_mic.h"
#include "office/te_voucher.h"
#include "parties/te_camiones.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_semis.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"

#include <QFile>
#include <QTemporaryDir>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

class PruebaVoucher : public PruebaMic {
protected:
    void SetUp() override
    {
        PruebaMic::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gl_empresa = std::make_unique<empresa>(db());
        gl_ciudades = std::make_unique<Ciudades>(db());
        gl_camiones = std::make_unique<camiones>(db());
        gl_semis = std::make_unique<semis>(db());
        gl_aduanas = std::make_unique<aduanas>(dna(), db());
        gl_clientes = std::make_unique<clientes>(db(), db());
        gl_voucher = std::make_unique<voucher>(dna());
    }
    void TearDown() override
    {
        gl_voucher.reset();
        gl_clientes.reset();
        PruebaMic::TearDown();
    }

    // Replaces a template by the given lines through a file, as agregar_html reads it.
    bool plantilla(int tipo, const QStringList& lineas)
    {
        QFile f(m_dir.filePath(QStringLiteral("plantilla.html")));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(lineas.join(QLatin1Char('\n')).toUtf8());
        f.close();
        return gl_voucher->agregar_html(tipo, f.fileName());
    }

    QTemporaryDir m_dir;
};

}  // namespace

TEST_P(PruebaVoucher, PlantillasDeMuestraYReemplazo)
{
    QStringList l;
    gl_voucher->cargo_html(VOUCHER_PAGINA, l);
    ASSERT_FALSE(l.isEmpty());
    const QString muestra = l.join(QLatin1Char('\n'));
    for (const char* v : {"MIC", "DNA", "TRANSPORTISTA", "FECHA", "PARTIDA", "DESTINO", "CAMION", "SEMI",
                          "ADUANA_INGRESO", "ADUANA_SALIDA", "LINEAS"})
        EXPECT_TRUE(muestra.contains(QStringLiteral("<#%1>").arg(QLatin1String(v)))) << v;
    gl_voucher->cargo_html(VOUCHER_LINEA, l);
    const QString linea = l.join(QLatin1Char('\n'));
    for (const char* v : {"CRT", "DNA", "BRUTO", "VALOR", "BULTOS", "LINEA", "REMITENTE", "DESTINATARIO", "DESCRIPCION"})
        EXPECT_TRUE(linea.contains(QStringLiteral("<#%1>").arg(QLatin1String(v)))) << v;

    // Lines of 241 characters: one message each, the template as it was.
    EXPECT_FALSE(plantilla(VOUCHER_LINEA, {QString(241, QLatin1Char('a')), QStringLiteral("ok"),
                                           QString(241, QLatin1Char('b'))}));
    EXPECT_EQ(grabador.textos(TipoMensaje::Error),
              (std::vector<QString>{QStringLiteral("Linea 1. Largo supera 240 chars"),
                                    QStringLiteral("Linea 3. Largo supera 240 chars")}));
    QStringList despues;
    gl_voucher->cargo_html(VOUCHER_LINEA, despues);
    EXPECT_EQ(despues.join(QLatin1Char('\n')), linea);

    const QStringList nuevas = {QString(240, QLatin1Char('x')), QStringLiteral("it's <#CRT> ñ á")};
    ASSERT_TRUE(plantilla(VOUCHER_LINEA, nuevas));
    gl_voucher->cargo_html(VOUCHER_LINEA, despues);
    EXPECT_EQ(despues, nuevas);
}

TEST_P(PruebaVoucher, VoucherDeUnManifiesto)
{
    ASSERT_TRUE(plantilla(VOUCHER_PAGINA, {QStringLiteral("<h1><#MIC>/<#DNA> <#FECHA></h1>"), QStringLiteral("<#LINEAS>"),
                                            QStringLiteral("fin")}));
    ASSERT_TRUE(plantilla(VOUCHER_LINEA, {QStringLiteral("[<#CRT>|<#DNA>|<#LINEA>|<#BRUTO>|<#VALOR>|<#BULTOS>|<#DESCRIPCION>]")}));
    nuevo_crt(100, QStringLiteral("CRT<&>\"1"), {10, 1234.5});
    nuevo_crt(200, QStringLiteral("CRT-B"), {3});
    m().inicializo();
    m().numero = QStringLiteral("UY<b>&'1");
    m().numero_dna = QStringLiteral("24UY0001");
    m().fecha_cruce = QDate(2024, 12, 25);
    asigno(100, 2, 1234.5).valor = 1234.5;
    asigno(100, 0, 10);
    asigno(200, 1, 3);
    asigno(200, 7, 1);
    ASSERT_TRUE(m().salvo(false));
    const int codigo = m().id();

    QStringList pagina;
    ASSERT_TRUE(gl_voucher->ArmarMail(codigo, pagina));
    ASSERT_EQ(pagina.size(), 1);
    const QString esperado = QStringLiteral(
        "<h1>UY&lt;b&gt;&amp;'1/24UY0001 25/12/2024</h1>\r\n"
        "[CRT&lt;&amp;&gt;&quot;1|0|2|12345.000|1234.500|1234.500 BUL|MERCADERIA 2]\r\n\n"
        "[CRT&lt;&amp;&gt;&quot;1|0|0|100.000|1000.000|10.000 BUL|MERCADERIA 1]\r\n\n"
        "[CRT-B|0|1|30.000|300.000|3.000 BUL|MERCADERIA 1]\r\n\n"
        "[CRT-B|0|7|10.000|100.000|1.000|]\r\n"
        "fin\r\n");
    EXPECT_EQ(pagina[0], esperado);

    // A manifest that does not load adds nothing.
    EXPECT_FALSE(gl_voucher->ArmarMail(codigo + 1000, pagina));
    EXPECT_EQ(pagina.size(), 1);

    // A ballast trip: no blocks.
    m().inicializo();
    m().numero = QStringLiteral("LASTRE");
    ASSERT_TRUE(m().salvo(false));
    ASSERT_TRUE(gl_voucher->ArmarMail(m().id(), pagina));
    ASSERT_EQ(pagina.size(), 2);
    EXPECT_TRUE(pagina[1].startsWith(QStringLiteral("<h1>LASTRE/")));
    EXPECT_TRUE(pagina[1].endsWith(QStringLiteral("</h1>\r\n\r\nfin\r\n")));
}

INSTANCIO_MOTORES(PruebaVoucher);
