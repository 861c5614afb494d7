// The trip voucher of a numbered manifest: page and line templates of the reference database,
// filled from the manifest, its CRTs and their lines, on both engines.
#include "base_mic.h"
#include "app/contextos.h"
#include "base/ajustes.h"
#include "base/errores.h"
#include "database/te_config.h"
#include "office/cliente_correo.h"
#include "office/envio_vouchers.h"
#include "office/pagebuffer.h"
#include "office/forms/ajustes_smtp_programa.h"
#include "office/te_destinos.h"
#include "office/te_voucher.h"
#include "parties/te_camiones.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_semis.h"
#include "reference/te_aduanas.h"
#include "reference/te_bultos.h"
#include "reference/te_ciudades.h"
#include "support/servidor_smtp_prueba.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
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
        gl_bultos = std::make_unique<bultos>(db(), dna());
        creo_maestros();
        gl_voucher = std::make_unique<voucher>(dna());
    }
    void TearDown() override
    {
        gl_voucher.reset();
        gl_bultos.reset();
        gl_clientes.reset();
        PruebaMic::TearDown();
    }

    // The mailing's objects as the program hands them: the test database's accounts,
    // destinations, templates, manifest and master tables.
    static ContextoEnvioVouchers envio()
    {
        return ContextoEnvioVouchers{.cuentas = *gl_origenes,
                                     .destinos_correo = *gl_destinos,
                                     .comprobantes = *gl_voucher,
                                     .objetos = objetos_voucher()};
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
    ejecuto(QStringLiteral("update TR600003 set tipobulto='BX' where numero=100"));
    m().inicializo();
    m().numero = QStringLiteral("UY<b>&'1");
    m().numero_dna = QStringLiteral("24UY0001");
    m().fecha_cruce = QDate(2024, 12, 25);
    asigno(100, 2, 1234.5).valor = 1234.5;
    asigno(100, 0, 10);
    asigno(200, 1, 3);
    asigno(200, 7, 1);
    // Customs numbered the second CRT 4; the first one takes the next number, as the customs
    // message gives it.
    m().crts.agrego_crt(200).numero_dna = 4;
    // Lines 0 and 7 are gone from their CRTs after the manifest was stored (as in data stored
    // before saves refused that): the save needs them, with the packages it allocates, and the
    // voucher then finds them missing.
    ejecuto(QStringLiteral("insert into TR600003 (numero, linea, descripcion, bultos) values (100, 0, 'X', 10)"));
    ejecuto(QStringLiteral("insert into TR600003 (numero, linea, descripcion, bultos) values (200, 7, 'X', 1)"));
    ASSERT_TRUE(m().salvo(false));
    ejecuto(QStringLiteral("delete from TR600003 where (numero = 100 and linea = 0) or (numero = 200 and linea = 7)"));
    const int codigo = m().id();

    QStringList pagina;
    ASSERT_TRUE(gl_voucher->ArmarMail(objetos_voucher(), codigo, pagina));
    ASSERT_EQ(pagina.size(), 1);
    const QString esperado = QStringLiteral(
        "<h1>UY&lt;b&gt;&amp;'1/24UY0001 25/12/2024</h1>\r\n"
        "[CRT&lt;&amp;&gt;&quot;1|5|2|12.345,00|1.234,50|1.235 CAJA|MERCADERIA 2]\r\n\n"
        "[CRT&lt;&amp;&gt;&quot;1|5|0|100,00|1.000,00|10 CAJA|MERCADERIA 1]\r\n\n"
        "[CRT-B|4|1|30,00|300,00|3 BUL|MERCADERIA 1]\r\n\n"
        "[CRT-B|4|7|10,00|100,00|1|]\r\n"
        "fin\r\n");
    EXPECT_EQ(pagina[0], esperado);

    // A manifest that does not load adds nothing.
    EXPECT_FALSE(gl_voucher->ArmarMail(objetos_voucher(), codigo + 1000, pagina));
    EXPECT_EQ(pagina.size(), 1);

    // A ballast trip: no blocks.
    m().inicializo();
    m().numero = QStringLiteral("LASTRE");
    ASSERT_TRUE(m().salvo(false));
    ASSERT_TRUE(gl_voucher->ArmarMail(objetos_voucher(), m().id(), pagina));
    ASSERT_EQ(pagina.size(), 2);
    EXPECT_TRUE(pagina[1].startsWith(QStringLiteral("<h1>LASTRE/")));
    EXPECT_TRUE(pagina[1].endsWith(QStringLiteral("</h1>\r\n\r\nfin\r\n")));

    // No page template: no voucher, and the reason.
    ASSERT_TRUE(plantilla(VOUCHER_PAGINA, {}));
    try {
        gl_voucher->ArmarMail(objetos_voucher(), codigo, pagina);
        ADD_FAILURE() << "a voucher without its page template";
    } catch (const ErrorBase& e) {
        EXPECT_EQ(e.texto(), QStringLiteral("No se encontro la plantilla del voucher en la base de datos de referencia"));
    }
    EXPECT_EQ(pagina.size(), 2);
}

// The voucher reads of each CRT only what its blocks show: the number and each line's
// description come out as a whole load of the CRT gives them, on CRTs saved by the program (long
// texts of several stored pieces with accents, quotes, emoji, "&", tabs and line breaks), a line
// left with its short text only and a line with none. The CRT the editor holds stays as it was.
TEST_P(PruebaVoucher, LineasComoLasDaLaCargaDelCrt)
{
    ASSERT_TRUE(plantilla(VOUCHER_PAGINA, {QStringLiteral("<#LINEAS>")}));
    ASSERT_TRUE(plantilla(VOUCHER_LINEA, {QStringLiteral("[<#CRT>|<#LINEA>|<#DESCRIPCION>]")}));
    const QString larga = QStringLiteral("Cajas de \"té\" y 'ñandú' 🚚 & <piezas> &amp9; &amp38;\n\tsegunda línea\r\n")
                          + de_largo(600, QChar(u'é')) + QStringLiteral(" 🚚 fin");
    const QStringList textos = {larga, QStringLiteral("it's «ají» 🌶 & más"), QStringLiteral("SOLO LA CORTA"), QString()};
    crt& c = *gl_crt;
    c.inicializo();
    c.Numero = QStringLiteral("CRT \"Ñ\" & 🚚");
    c.empresa = 1;
    c.remitente = 7;
    c.destinatario = 9;
    for (int i = 0; i < textos.size(); ++i) {
        crt_lin& l = c.add();
        l.linea = i + 1;
        l.bultos = 2;
        l.tipobulto = i == 1 ? QStringLiteral("BX") : QStringLiteral("BUL");
        l.setDescripcion(textos[i]);
    }
    ASSERT_TRUE(c.salvo());
    const int cod = c.ID();
    ASSERT_GT(cuento(QStringLiteral("TR600127"), QStringLiteral("cod_crt = %1 and linea = 1").arg(cod)), 2);
    // Line 3 as stored before long texts were kept: its short text only.
    ejecuto(QStringLiteral("delete from TR600127 where cod_crt = %1 and linea = 3").arg(cod));

    // What a whole load gives (the reader the voucher used before).
    crt cargado(db());
    ASSERT_TRUE(cargado.cargo(cod));
    ASSERT_EQ(cargado.Count(), 4);
    EXPECT_EQ(cargado.get_item(0)->descripcion(), larga + QStringLiteral("\r\n"));
    EXPECT_EQ(cargado.get_item(1)->descripcion(), textos[1] + QStringLiteral("\r\n"));
    EXPECT_EQ(cargado.get_item(2)->descripcion(), QStringLiteral("SOLO LA CORTA\r\n"));
    EXPECT_EQ(cargado.get_item(3)->descripcion(), QStringLiteral("\r\n"));

    // The summary read gives the same, and leaves the object's own CRT alone.
    nuevo_crt(900, QStringLiteral("OTRO"), {1});
    ASSERT_TRUE(c.cargo(900));
    ResumenCrt r;
    ASSERT_TRUE(c.leo_resumen(cod, r));
    EXPECT_EQ(r.numero, cargado.Numero);
    EXPECT_EQ(r.remitente, 7);
    EXPECT_EQ(r.destinatario, 9);
    ASSERT_EQ(r.lineas.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r.lineas[i].linea, cargado.get_item(i)->linea) << i;
        EXPECT_EQ(r.lineas[i].tipobulto, cargado.get_item(i)->tipobulto) << i;
        EXPECT_EQ(r.lineas[i].descripcion + QStringLiteral("\r\n"), cargado.get_item(i)->descripcion()) << i;
    }
    EXPECT_FALSE(c.leo_resumen(cod + 5000, r));
    EXPECT_TRUE(r.numero.isEmpty());
    EXPECT_TRUE(r.lineas.empty());
    EXPECT_EQ(c.Numero, QStringLiteral("OTRO"));
    EXPECT_EQ(c.Count(), 1);

    // The voucher: lines 1 to 4, then one the CRT has not.
    m().inicializo();
    m().numero = QStringLiteral("V-1");
    for (int l = 1; l <= 4; ++l)
        asigno(cod, l, 1);
    ejecuto(QStringLiteral("insert into TR600003 (numero, linea, descripcion, bultos) values (%1, 9, 'X', 1)").arg(cod));
    asigno(cod, 9, 1);
    ASSERT_TRUE(m().salvo(false));
    ejecuto(QStringLiteral("delete from TR600003 where numero = %1 and linea = 9").arg(cod));
    QStringList pagina;
    ASSERT_TRUE(gl_voucher->ArmarMail(objetos_voucher(), m().id(), pagina));
    ASSERT_EQ(pagina.size(), 1);
    QStringList bloques;
    for (int l : {1, 2, 3, 4, 9}) {
        const crt_lin* x = cargado.get_item(l - 1);
        bloques << QLatin1Char('[') + escapo_html(cargado.Numero) + QLatin1Char('|') + QString::number(l) + QLatin1Char('|')
                       + (x ? escapo_html(x->descripcion().trimmed()) : QString()) + QLatin1Char(']');
    }
    EXPECT_EQ(pagina[0], bloques.join(QStringLiteral("\r\n\n")) + QStringLiteral("\r\n"));
    EXPECT_TRUE(pagina[0].contains(QStringLiteral("🚚 fin]"))) << "the long text whole";
    EXPECT_EQ(c.Numero, QStringLiteral("OTRO"));
}

// The summaries of many CRTs read together give each CRT what its whole load gives: no line or
// long text of one CRT lands in another, the keys beyond one read's share are read too, a key
// given twice is read once, and a key with lines but no header (a CRT gone) is left out.
TEST_P(PruebaVoucher, ResumenesDeVariosCrtsComoSusCargas)
{
    QList<int> claves;
    for (int k = 1; k <= 70; ++k) {
        const int cod = 1000 + k;
        nuevo_crt(cod, QStringLiteral("CRT-%1 «ñ»").arg(k), k % 3 == 0 ? std::initializer_list<double>{1}
                                                                         : std::initializer_list<double>{2, 3, 4});
        ejecuto(QStringLiteral("update TR600004 set remitente = %1, destinatario = %2 where codigo = %3").arg(k).arg(100 + k).arg(cod));
        // A long text of two pieces on the second line, written out of order, of every other CRT.
        if (k % 2 == 0 && k % 3 != 0)
            ejecuto(QStringLiteral("insert into TR600127 (cod_crt, linea, orden, texto) values "
                                   "(%1, 2, 1, ' fin &amp38; %2'), (%1, 2, 0, 'larga &amp10;del %2')")
                        .arg(cod)
                        .arg(k));
        claves << cod;
    }
    // CRT 1005 is gone but for its lines; 1007 is asked twice; 999 never existed.
    ejecuto(QStringLiteral("delete from TR600004 where codigo = 1005"));
    claves << 1007 << 999;

    crt& c = *gl_crt;
    const QHash<int, ResumenCrt> r = c.leo_resumenes(claves);
    EXPECT_EQ(r.size(), 69);
    EXPECT_FALSE(r.contains(1005));
    EXPECT_FALSE(r.contains(999));
    for (int k = 1; k <= 70; ++k) {
        const int cod = 1000 + k;
        if (cod == 1005)
            continue;
        crt cargado(db());
        ASSERT_TRUE(cargado.cargo(cod)) << cod;
        ASSERT_TRUE(r.contains(cod)) << cod;
        const ResumenCrt& x = r[cod];
        EXPECT_EQ(x.numero, cargado.Numero) << cod;
        EXPECT_EQ(x.remitente, k) << cod;
        EXPECT_EQ(x.destinatario, 100 + k) << cod;
        ASSERT_EQ(int(x.lineas.size()), cargado.Count()) << cod;
        for (int i = 0; i < cargado.Count(); ++i) {
            EXPECT_EQ(x.lineas[size_t(i)].linea, cargado.get_item(i)->linea) << cod;
            EXPECT_EQ(x.lineas[size_t(i)].tipobulto, cargado.get_item(i)->tipobulto) << cod;
            EXPECT_EQ(x.lineas[size_t(i)].descripcion + QStringLiteral("\r\n"), cargado.get_item(i)->descripcion()) << cod;
        }
        if (k % 2 == 0 && k % 3 != 0) {
            EXPECT_EQ(x.lineas[1].descripcion, QStringLiteral("larga \ndel %1 fin & %1").arg(k)) << cod;
        }
    }
}

// The manifest's summary gives what its whole load gives: the header's values the page shows,
// the CRT entries in the manifest's order (a CRT entered twice is one entry with the last row's
// customs number), each entry's lines in their order, no line of a CRT the manifest does not
// enter. The voucher shows the company's name as its whole load gives it, and neither the
// summary nor the voucher touch the manifest the object holds.
TEST_P(PruebaVoucher, ResumenDelManifiestoComoSuCarga)
{
    ASSERT_TRUE(plantilla(VOUCHER_PAGINA, {QStringLiteral("<#TRANSPORTISTA>|<#MIC>|<#DNA>|<#FECHA>"), QStringLiteral("<#LINEAS>")}));
    ASSERT_TRUE(plantilla(VOUCHER_LINEA, {QStringLiteral("[<#CRT>|<#LINEA>|<#BULTOS>|<#BRUTO>]")}));
    ejecuto(QStringLiteral("delete from TR600110 where codigo = 77"));
    ejecuto(QStringLiteral("insert into TR600110 (codigo, nombre) values (77, 'Transportes «Ñandú» & Cía ')"));
    nuevo_crt(310, QStringLiteral("A-310"), {1, 2, 3}, 77);
    nuevo_crt(320, QStringLiteral("B-320"), {4}, 77);
    nuevo_crt(330, QStringLiteral("C-330"), {5, 6}, 77);
    m().inicializo();
    m().numero = QStringLiteral("UY «ñ» 'x' & <1>");
    m().numero_dna = QStringLiteral("24UY0007");
    m().empresa = 77;
    m().fecha_cruce = QDate(2025, 2, 3);
    m().ciudad_partida = 3;
    m().ciudad_destino = 4;
    m().camion = 5;
    m().semi = 6;
    m().aduana_ingreso = 13;
    m().aduana_partida = -2;
    asigno(330, 2, 6);
    asigno(310, 3, 3);
    asigno(310, 1, 1);
    asigno(320, 1, 4);
    asigno(330, 1, 5);
    ASSERT_TRUE(m().salvo(false));
    const int codigo = m().id();
    // CRT 310 entered again at the end with customs number 9, and a line of a CRT not entered.
    ejecuto(QStringLiteral("insert into TR600008 (codigo, orden, cod_crt, numero_dna, operacion) values (%1, 99, 310, 9, '')").arg(codigo));
    ejecuto(QStringLiteral("update TR600008 set numero_dna = 4 where codigo = %1 and cod_crt = 320").arg(codigo));
    ejecuto(QStringLiteral("insert into TR600009 (codigo, cod_crt, linea, orden, bultos, pesobruto, valor) "
                           "values (%1, 999, 1, 0, 1, 1, 1)").arg(codigo));

    mic cargado(db());
    ASSERT_TRUE(cargado.cargo(codigo));
    nuevo_crt(900, QStringLiteral("OTRO"), {1});
    m().inicializo();
    m().numero = QStringLiteral("OTRO");
    asigno(900, 1, 1);
    ASSERT_TRUE(m().salvo(false));
    const int otro = m().id();

    ResumenMic r;
    ASSERT_TRUE(m().leo_resumen(codigo, r));
    EXPECT_EQ(r.numero, cargado.numero);
    EXPECT_EQ(r.numero_dna, cargado.numero_dna);
    EXPECT_EQ(r.empresa, cargado.empresa);
    EXPECT_EQ(r.fecha_cruce, cargado.fecha_cruce);
    EXPECT_EQ(r.ciudad_partida, cargado.ciudad_partida);
    EXPECT_EQ(r.ciudad_destino, cargado.ciudad_destino);
    EXPECT_EQ(r.camion, cargado.camion);
    EXPECT_EQ(r.semi, cargado.semi);
    EXPECT_EQ(r.aduana_ingreso, cargado.aduana_ingreso);
    EXPECT_EQ(r.aduana_partida, cargado.aduana_partida);
    ASSERT_EQ(int(r.crts.size()), cargado.crts.Count());
    for (size_t i = 0; i < r.crts.size(); ++i) {
        const Mic_CRT& c = *cargado.crts.get_item(int(i));
        EXPECT_EQ(r.crts[i].cod_crt, c.cod_crt) << i;
        EXPECT_EQ(r.crts[i].numero_dna, c.numero_dna) << i;
        ASSERT_EQ(int(r.crts[i].lineas.size()), c.lineas.Count()) << i;
        for (size_t j = 0; j < r.crts[i].lineas.size(); ++j) {
            const Mic_linea& l = *c.lineas.get_item(int(j));
            EXPECT_EQ(r.crts[i].lineas[j].linea, l.linea) << i << " " << j;
            EXPECT_EQ(r.crts[i].lineas[j].bultos, l.bultos) << i << " " << j;
            EXPECT_EQ(r.crts[i].lineas[j].pesobruto, l.pesobruto) << i << " " << j;
            EXPECT_EQ(r.crts[i].lineas[j].valor, l.valor) << i << " " << j;
        }
    }
    EXPECT_EQ(m().id(), otro);
    EXPECT_EQ(m().numero, QStringLiteral("OTRO"));

    QStringList pagina;
    QString numero;
    ASSERT_TRUE(gl_voucher->ArmarMail(objetos_voucher(), codigo, pagina, &numero));
    EXPECT_EQ(numero, cargado.numero);
    EXPECT_EQ(m().id(), otro);
    EXPECT_EQ(m().numero, QStringLiteral("OTRO"));
    ASSERT_EQ(m().crts.Count(), 1);
    EXPECT_EQ(m().crts.get_item(0)->cod_crt, 900);
    empresa compania(db());
    ASSERT_TRUE(compania.cargo(77));
    ASSERT_EQ(pagina.size(), 1);
    // The blocks as the whole loads give them: the manifest's entries and lines, the CRTs' numbers.
    QStringList bloques;
    for (int i = 0; i < cargado.crts.Count(); ++i) {
        const Mic_CRT& c = *cargado.crts.get_item(i);
        crt carta(db());
        ASSERT_TRUE(carta.cargo(c.cod_crt));
        for (int j = 0; j < c.lineas.Count(); ++j) {
            const Mic_linea& l = *c.lineas.get_item(j);
            bloques << QStringLiteral("[%1|%2|%3 BUL|%4,00]").arg(carta.Numero).arg(l.linea).arg(l.bultos).arg(l.pesobruto);
        }
    }
    ASSERT_EQ(bloques.size(), 5);
    EXPECT_EQ(pagina[0], escapo_html(compania.nombre.trimmed()) + QLatin1Char('|') + escapo_html(cargado.numero) + QLatin1Char('|')
                             + cargado.numero_dna + QStringLiteral("|03/02/2025\r\n") + bloques.join(QStringLiteral("\r\n\n"))
                             + QStringLiteral("\r\n"));
    EXPECT_TRUE(pagina[0].startsWith(QStringLiteral("Transportes «Ñandú» &amp; Cía|")));

    // No manifest of that key: nothing read, nothing added.
    EXPECT_FALSE(m().leo_resumen(codigo + 1000, r));
    EXPECT_TRUE(r.crts.empty());
    EXPECT_TRUE(r.numero.isEmpty());
    EXPECT_FALSE(gl_voucher->ArmarMail(objetos_voucher(), codigo + 1000, pagina, &numero));
    EXPECT_EQ(pagina.size(), 1);
}

INSTANCIO_MOTORES(PruebaVoucher);

namespace {

class PruebaEnvioVouchers : public PruebaVoucher {
protected:
    void SetUp() override
    {
        PruebaVoucher::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gl_destinos = std::make_unique<destinos>(db());
        gl_origenes = std::make_unique<origenes>(db());
    }
    void TearDown() override
    {
        gl_destinos.reset();
        gl_origenes.reset();
        PruebaVoucher::TearDown();
    }
};

}  // namespace

TEST_P(PruebaEnvioVouchers, CadaEnvioEnSuCarpetaYUnSoloDestinatario)
{
    ASSERT_TRUE(plantilla(VOUCHER_PAGINA, {QStringLiteral("<h1><#MIC></h1>")}));
    m().inicializo();
    m().numero = QStringLiteral("M<1>");
    ASSERT_TRUE(m().salvo(false));
    const int codigo = m().id();

    gl_origenes->nombre = QStringLiteral("Mía");
    gl_origenes->casilla = QStringLiteral("yo@empresa.example");
    gl_origenes->salvo();
    gl_destinos->nombre = QStringLiteral("Chuy");
    gl_destinos->casilla = QStringLiteral("aduana@chuy.example");
    gl_destinos->salvo();
    gl_destinos->nombre = QStringLiteral("Rivera");
    gl_destinos->casilla = QStringLiteral("aduana@rivera.example");
    gl_destinos->salvo();

    TMailClient cliente;
    std::vector<TMailClient> enviados;
    ASSERT_TRUE(grabo_registro(QStringLiteral("MailClient"), QString::fromUtf8(PROGRAMA_SMTP)));
    cliente.enviador_smtp = [&](const TMailClient& x) { enviados.push_back(x); return true; };

    EXPECT_TRUE(envio_vouchers_por_correo(envio(), QStringLiteral("Mía"), QStringLiteral("Chuy"), {codigo, codigo + 999}, cliente));
    EXPECT_TRUE(envio_vouchers_por_correo(envio(), QStringLiteral("Mía"), QStringLiteral("Rivera"), {codigo}, cliente));
    // Nothing that makes a voucher: nothing goes out, and the reason is said.
    EXPECT_FALSE(envio_vouchers_por_correo(envio(), QStringLiteral("Mía"), QStringLiteral("Rivera"), {}, cliente));
    EXPECT_FALSE(envio_vouchers_por_correo(envio(), QStringLiteral("Mía"), QStringLiteral("Rivera"), {codigo + 999}, cliente));
    EXPECT_FALSE(envio_vouchers_por_correo(envio(), QStringLiteral("Otra"), QStringLiteral("Rivera"), {codigo}, cliente));
    EXPECT_FALSE(envio_vouchers_por_correo(envio(), QStringLiteral("Mía"), QStringLiteral("Nadie"), {codigo}, cliente));
    EXPECT_EQ(grabador.textos(TipoMensaje::Error),
              (std::vector<QString>{QStringLiteral("No se encontro el manifiesto %1").arg(codigo + 999),
                                    QStringLiteral("Debe marcar al menos un manifiesto"),
                                    QStringLiteral("No se encontro el manifiesto %1").arg(codigo + 999),
                                    QStringLiteral("Debe seleccionar la cuenta de correo"),
                                    QStringLiteral("Debe seleccionar el destino")}));
    EXPECT_EQ(grabador.textos(TipoMensaje::Informacion),
              std::vector<QString>(2, QStringLiteral("Voucher enviado correctamente")));
    ASSERT_EQ(enviados.size(), 2u);
    for (const TMailClient& e : enviados) {
        // The subject names the manifest; its page is named after it, made a safe file name.
        EXPECT_EQ(e.Subject, QStringLiteral("MIC-Voucher M<1>"));
        EXPECT_EQ(e.MailFrom, QStringLiteral("yo@empresa.example"));     // the account chosen in "De:"
        ASSERT_EQ(e.MailTo.size(), 1u);
        ASSERT_EQ(e.AttachmentFiles.size(), 1u);
        EXPECT_EQ(QFileInfo(e.AttachmentFiles[0].FileName).fileName(), QStringLiteral("voucher-M_1_.html"));
        // The voucher's text is the body too.
        EXPECT_EQ(e.Body, QStringList{QStringLiteral("M<1>")});
    }
    EXPECT_EQ(enviados[0].MailTo[0].email, QStringLiteral("aduana@chuy.example"));
    EXPECT_EQ(enviados[1].MailTo[0].email, QStringLiteral("aduana@rivera.example"));
    // The first page is still there, untouched by the second mailing.
    const QString primero = enviados[0].AttachmentFiles[0].FileName;
    EXPECT_NE(primero, enviados[1].AttachmentFiles[0].FileName);
    QFile f(primero);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("<h1>M&lt;1&gt;</h1>"));
    // Old mailing folders go; new ones stay.
    ASSERT_EQ(QProcess::execute(QStringLiteral("touch"),
                                {QStringLiteral("-d"), QStringLiteral("8 days ago"), QFileInfo(primero).absolutePath()}),
              0);
    EXPECT_EQ(limpio_carpeta_correo(7), 1);
    EXPECT_FALSE(QFile::exists(primero));
    EXPECT_TRUE(QFile::exists(enviados[1].AttachmentFiles[0].FileName));

    // A rename keeps one row; the destination list shows the office name column.
    ASSERT_TRUE(gl_destinos->cargo(QStringLiteral("Chuy")));
    gl_destinos->nombre = QStringLiteral("Chuy Nuevo");
    gl_destinos->salvo_como(QStringLiteral("Chuy"));
    EXPECT_FALSE(gl_destinos->existe(QStringLiteral("Chuy")));
    EXPECT_TRUE(gl_destinos->existe(QStringLiteral("Chuy Nuevo")));
    ListaEnMemoria lista;
    gl_destinos->cargo_combo(lista);
    EXPECT_EQ(lista.cantidad(), 2);
    EXPECT_EQ(lista.seleccionado, -1);
    gl_origenes->cargo_combo(lista);
    EXPECT_EQ(lista.seleccionado, 0);
}

// With no sender in the mail settings, the SMTP mailing goes out from the address of the
// account chosen in "De:", never with an empty sender.
TEST_P(PruebaEnvioVouchers, SinRemitenteConfiguradoSaleDeLaCuentaElegida)
{
    ASSERT_TRUE(plantilla(VOUCHER_PAGINA, {QStringLiteral("<h1><#MIC></h1>")}));
    m().inicializo();
    m().numero = QStringLiteral("M-7");
    ASSERT_TRUE(m().salvo(false));
    gl_origenes->nombre = QStringLiteral("Oficina");
    gl_origenes->casilla = QStringLiteral("oficina@empresa.example");
    gl_origenes->salvo();
    gl_destinos->nombre = QStringLiteral("Chuy");
    gl_destinos->casilla = QStringLiteral("aduana@chuy.example");
    gl_destinos->salvo();

    ServidorSmtpPrueba servidor(ModoSmtp::Saludo);
    gl_config = std::make_unique<config>(db());
    gl_config->EnvioMail_Host = QStringLiteral("127.0.0.1");
    gl_config->EnvioMail_Port = servidor.puerto();
    gl_config->EnvioMail_Username.clear();
    gl_config->EnvioMail_Remitente.clear();
    ASSERT_TRUE(grabo_registro(QStringLiteral("MailClient"), QString::fromUtf8(PROGRAMA_SMTP)));
    TMailClient cliente(ajustes_smtp_programa);     // the program's own SMTP sender
    // The small peer refuses the message itself; what matters is the sender it was offered.
    envio_vouchers_por_correo(envio(), QStringLiteral("Oficina"), QStringLiteral("Chuy"), {m().id()}, cliente);
    gl_config.reset();
    bool de_la_cuenta = false;
    for (const std::string& c : servidor.comandos())
        de_la_cuenta = de_la_cuenta || c == "MAIL FROM:<oficina@empresa.example>";
    EXPECT_TRUE(de_la_cuenta);
    for (const QString& e : grabador.textos(TipoMensaje::Error))
        EXPECT_FALSE(e.contains(QStringLiteral("Casilla de correo incorrecta"))) << e.toStdString();
}

INSTANCIO_MOTORES(PruebaEnvioVouchers);

// A long voucher's text is cut at a line end and says where the rest is; a short one is whole.
TEST(CuerpoVoucher, LargoSeCortaEnUnFinDeLinea)
{
    QString html;
    for (int i = 0; i < 2000; ++i)
        html += QStringLiteral("<p>linea %1 de la mercaderia</p>").arg(i);
    const QString cuerpo = cuerpo_voucher(html);
    EXPECT_LE(cuerpo.size(), 20100);
    const QString fin = QStringLiteral("\n...\n(el voucher completo va en el archivo adjunto)");
    ASSERT_TRUE(cuerpo.endsWith(fin)) << cuerpo.right(200).toStdString();
    const QString ultima = cuerpo.chopped(fin.size()).section(QLatin1Char('\n'), -1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^linea \\d+ de la mercaderia$")).match(ultima).hasMatch())
        << ultima.toStdString();
    EXPECT_EQ(cuerpo_voucher(QStringLiteral("<p>uno</p><p>dos</p>")), QStringLiteral("uno\n\ndos"));
}
