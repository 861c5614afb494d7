// The central server's manifest data service and the officialization of ballast manifests,
// against a local server, on both engines.
#include "base_servicios_mic.h"

#include "app/contextos.h"
#include "mic/servicios_web_mic.h"
#include "mic/te_mic.h"
#include "parties/te_chofer.h"

#include <QStringEncoder>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// NRO_DNA appears both under the root and inside each CONOCIMIENTO_DRAVOLTRE child, so a reader
// that searched the whole tree for the name could mix them. The children have different names
// (ITEM, OTRO) and the line rows come in both letter cases, to show that neither difference loses
// data.
const char* kRespuestaCompleta = R"(<?xml version="1.0" encoding="UTF-8"?>
<MIC>
  <NRO_DNA>2024UY123</NRO_DNA>
  <NRO_ORIGINAL> UY-0042 </NRO_ORIGINAL>
  <NOM_EMP_TRANSP>TRANSPORTES DEL SUR &amp; CIA</NOM_EMP_TRANSP>
  <CTFCHNUM>20240312</CTFCHNUM>
  <CTDEPO>D01</CTDEPO>
  <CTADUING>1</CTADUING>
  <CTADUSAL>6</CTADUSAL>
  <CTTPOMIC>1</CTTPOMIC>
  <CTTPOTTRANSP>3</CTTPOTTRANSP>
  <CTLASTRE>N</CTLASTRE>
  <CTPAISORI>858</CTPAISORI>
  <CTPAISDEST>32</CTPAISDEST>
  <CTCAMION>SAA1001</CTCAMION>
  <CTSEMI>STA5005</CTSEMI>
  <CTLUGPARTI>MONTEVIDEO</CTLUGPARTI>
  <CTLUGDESTI>BUENOS AIRES</CTLUGDESTI>
  <CTFCHOFI>20240313101500</CTFCHOFI>
  <CONOCIMIENTO_DRAVOLTRE>
    <ITEM><CONOC>UY001</CONOC><NRO_DNA>1</NRO_DNA><FILA_LINEA><NROLIN>1</NROLIN></FILA_LINEA><fila_linea><NROLIN>2</NROLIN></fila_linea></ITEM>
    <OTRO><CONOC>UY002</CONOC><NRO_DNA>2</NRO_DNA></OTRO>
  </CONOCIMIENTO_DRAVOLTRE>
</MIC>)";

// The data service without a database.
class DatosMic : public ::testing::Test {
protected:
    void SetUp() override
    {
        limpio_ajustes_http();
        central = std::make_unique<ServidorCentralMic>();
        // The function returns a reference to a shared setting, so this assignment holds for every
        // later request until another one replaces it.
        espera_servicios_mic_ms() = 30000;
    }
    void TearDown() override
    {
        // A test may have dropped the server already, as the one for a server that is down does;
        // resetting an empty pointer does nothing.
        central.reset();
        // Puts back the long wait after a test that shortened it, so that the short limit does not
        // reach tests of other fixtures.
        espera_servicios_mic_ms() = 30000;
    }
    std::unique_ptr<ServidorCentralMic> central;
};

TEST_F(DatosMic, LeeLosHijosDeLaRaizYLosConocimientos)
{
    central->fijo("/ws/afmtexml.exe", {200, kRespuestaCompleta});
    // The blanks around the number are dropped before the request is built: the query checked at
    // the end holds only 2024UY123.
    const LecturaDatosMic r = leo_datos_mic_dna(QStringLiteral("  2024UY123 "));
    ASSERT_TRUE(r.correcta()) << r.motivo.toStdString();
    const DatosMicDna& d = r.datos;
    EXPECT_EQ(d.nro_dna, "2024UY123");
    EXPECT_EQ(d.nro_original, "UY-0042");
    EXPECT_EQ(d.nom_emp_transp, "TRANSPORTES DEL SUR & CIA");
    EXPECT_EQ(d.fecha_num, "20240312");
    EXPECT_EQ(d.deposito, "D01");
    EXPECT_EQ(d.aduana_ingreso, 1);
    EXPECT_EQ(d.aduana_salida, 6);
    EXPECT_EQ(d.tipo, 1);
    EXPECT_EQ(d.tipo_transp, 3);
    EXPECT_EQ(d.lastre, "N");
    EXPECT_EQ(d.pais_origen, 858);
    EXPECT_EQ(d.pais_destino, 32);
    EXPECT_EQ(d.camion, "SAA1001");
    EXPECT_EQ(d.semi, "STA5005");
    EXPECT_EQ(d.lugar_partida, "MONTEVIDEO");
    EXPECT_EQ(d.lugar_destino, "BUENOS AIRES");
    EXPECT_EQ(d.fecha_oficializacion, "20240313101500");
    // Fatal on purpose, since the lines below index the list and would read past its end if an
    // item were lost.
    ASSERT_EQ(d.conocimientos.size(), 2);
    EXPECT_EQ(d.conocimientos[0].conoc, "UY001");
    EXPECT_EQ(d.conocimientos[0].nro_dna, 1);
    EXPECT_EQ(d.conocimientos[0].lineas, (QList<int>{1, 2}));
    EXPECT_EQ(d.conocimientos[1].conoc, "UY002");
    EXPECT_TRUE(d.conocimientos[1].lineas.isEmpty());
    ASSERT_EQ(central->pedidos().size(), 1u);
    // The query is the bare number, with no parameter name before it.
    EXPECT_EQ(central->pedidos()[0].destino, "/ws/afmtexml.exe?2024UY123");
}

TEST_F(DatosMic, ElNumeroViajaCodificadoYUnNumeroInvalidoNoSePide)
{
    central->fijo("/ws/afmtexml.exe", {200, "<MIC><NRO_DNA>X</NRO_DNA></MIC>"});
    // Inner blanks are kept and coded, unlike the outer ones. The slash becomes %2F, so the text
    // "/../" stays inside the query and cannot change the path; dots need no coding.
    EXPECT_TRUE(leo_datos_mic_dna(QStringLiteral("12 34&x=<1>/../")).correcta());
    ASSERT_EQ(central->pedidos().size(), 1u);
    EXPECT_EQ(central->pedidos()[0].destino, "/ws/afmtexml.exe?12%2034%26x%3D%3C1%3E%2F..%2F");

    // A null, a blank, a 51-character and a multi-line number are each refused with their own
    // failure code.
    for (const QString& n : {QString(), QStringLiteral("   "), QString(51, QLatin1Char('9')), QStringLiteral("12\n34")})
        EXPECT_EQ(leo_datos_mic_dna(n).fallo, FalloDatosMic::NumeroInvalido) << n.toStdString();
    // Still the single request of the valid number above: the refusals happen before anything is
    // sent.
    EXPECT_EQ(central->pedidos().size(), 1u);
}

TEST_F(DatosMic, FallosDelServidor)
{
    struct Caso {
        const char* nombre;
        ServidorCentralMic::Respuesta respuesta;
        FalloDatosMic fallo;
    };
    // The status is judged before the body: the 500 row carries a readable manifest and still
    // counts as no answer. With status 200 the body decides, and a document type declaration or an
    // over-long value rejects the whole document instead of being expanded or cut.
    const Caso casos[] = {
        {"404", {404, "<html><body>no</body></html>", 0, "text/html"}, FalloDatosMic::SinRespuesta},
        {"500", {500, "<MIC><NRO_DNA>1</NRO_DNA></MIC>"}, FalloDatosMic::SinRespuesta},
        {"html", {200, "<html><body><p>Proxy<br></body></html>", 0, "text/html"}, FalloDatosMic::MalFormado},
        {"vacio", {200, ""}, FalloDatosMic::MalFormado},
        {"truncado", {200, "<MIC><NRO_DNA>1</NRO_DN"}, FalloDatosMic::MalFormado},
        {"entidades", {200, "<!DOCTYPE m [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><MIC><NRO_DNA>&b;</NRO_DNA></MIC>"},
         FalloDatosMic::MalFormado},
        {"externa", {200, "<!DOCTYPE m SYSTEM \"file:///etc/passwd\"><MIC/>"}, FalloDatosMic::MalFormado},
        {"deposito largo", {200, "<MIC><NRO_DNA>1</NRO_DNA><CTDEPO>12345</CTDEPO></MIC>"}, FalloDatosMic::MalFormado},
        {"numero largo", {200, "<MIC><NRO_ORIGINAL>" + std::string(51, 'N') + "</NRO_ORIGINAL></MIC>"},
         FalloDatosMic::MalFormado},
        {"oficializacion larga", {200, "<MIC><CTFCHOFI>202403131015001</CTFCHOFI></MIC>"}, FalloDatosMic::MalFormado},
    };
    for (const auto& c : casos) {
        central->fijo("/ws/afmtexml.exe", c.respuesta);
        const LecturaDatosMic r = leo_datos_mic_dna(QStringLiteral("77"));
        EXPECT_EQ(r.fallo, c.fallo) << c.nombre;
        // A failed reading leaves no partial data. The row "deposito largo" has a good NRO_DNA of
        // 1 ahead of the bad field, and even that one must not come through.
        EXPECT_TRUE(r.datos.nro_dna.isEmpty()) << c.nombre;
    }
}

TEST_F(DatosMic, ServidorCaidoYServidorLento)
{
    // Far below the 5000 ms delay given to the reply, so the wait runs out first.
    espera_servicios_mic_ms() = 400;
    central->fijo("/ws/afmtexml.exe", {200, kRespuestaCompleta, 5000});
    // Waited for whole, the answer would be complete; given up at 400 ms, none.
    EXPECT_EQ(leo_datos_mic_dna(QStringLiteral("77")).fallo, FalloDatosMic::SinRespuesta);

    central.reset();   // nobody listens on that port any more
    EXPECT_EQ(leo_datos_mic_dna(QStringLiteral("77")).fallo, FalloDatosMic::SinRespuesta);
}

TEST_F(DatosMic, ValoresVaciosONoNumericos)
{
    // The root is called r here and is accepted, so the reader does not depend on the root's name.
    // Each field shows a different way for a value to be missing or unusable without making the
    // document fail.
    central->fijo("/ws/afmtexml.exe", {200, "<r><NRO_DNA/><CTFCHNUM>20241345</CTFCHNUM><CTADUING>12abc</CTADUING>"
                                            "<CTADUSAL></CTADUSAL><CTTPOMIC>1.5</CTTPOMIC><ctpaisori> 858 </ctpaisori>"
                                            "<CTPAISDEST><b>32</b></CTPAISDEST></r>"});
    const LecturaDatosMic r = leo_datos_mic_dna(QStringLiteral("77"));
    ASSERT_TRUE(r.correcta());
    EXPECT_TRUE(r.datos.nro_dna.isEmpty());
    // 20241345 has eight digits but month 13, so it is dropped as a date and the reading goes on.
    EXPECT_TRUE(r.datos.fecha_num.isEmpty());
    EXPECT_EQ(r.datos.aduana_ingreso, 0);
    // Presence is kept apart from value: "12abc" gives 0 with the flag set, whereas the empty
    // CTADUSAL leaves its flag unset. The value 0 alone cannot tell the two cases apart.
    EXPECT_TRUE(r.datos.hay_aduana_ingreso);
    EXPECT_FALSE(r.datos.hay_aduana_salida);
    // "1.5" is not an integer and gives 0; it is not cut down to 1.
    EXPECT_EQ(r.datos.tipo, 0);
    EXPECT_EQ(r.datos.pais_origen, 858);
    // The 32 sits in a nested element, and only the field's own text counts.
    EXPECT_EQ(r.datos.pais_destino, 0);
}

// ---- officialization ----

class Oficializacion : public PruebaServiciosMic {
protected:
    // A numbered ballast manifest held in gl_mic (stored, so that it has a key).
    mic& lastre(const QString& numero, const QString& dna, int camion, const QDate& cruce, bool guardo = true)
    {
        // Every call refills the same global object, so a reference kept from an earlier call then
        // shows the newest manifest. Tests that store several rows must create the one they act on
        // last.
        mic& m = *gl_mic;
        m.inicializo();
        m.numero = numero;
        m.numero_dna = dna;
        m.empresa = k.empresa;
        m.camion = camion;
        m.semi = k.semi;
        m.chofer = k.chofer;
        m.fecha_cruce = cruce;
        if (guardo) {
            m.salvo(false);
            // Needs the key that the save has just given, so it cannot go before it.
            m.seteo_numerado(m.id(), true);
        }
        // Set in memory as well, so that a manifest that was not stored also counts as numbered.
        m.numerado = true;
        return m;
    }
};

TEST_P(Oficializacion, ElPostEsExactoEnWindows1252YEscapado)
{
    ejecuto(QStringLiteral("update TR600028 set nombre='JOSÉ PEÑA & <HIJOS>' where codigo=%1").arg(k.chofer));
    central->fijo("/ws/ofimic.exe/in", {200, "OK", 0, "text/plain"});
    mic& m = lastre(QStringLiteral("UY-7"), QStringLiteral("DNA&7"), k.camion, QDate(2024, 3, 1));
    // The second argument asks for the sending and the third for the notice to the user; other
    // tests here turn each of them off.
    EXPECT_EQ(m.WebServiceOficializacion(objetos_oficializacion(), true, true), ResultadoOficializacion::Enviado);

    // In this encoding É and Ñ take one byte each, against two in UTF-8, so a body sent in the
    // wrong encoding would differ in the byte comparison below.
    QStringEncoder a1252("windows-1252");
    const QByteArray esperado = a1252.encode(QStringLiteral(
        "<xml>\r\n<NroDna>DNA&amp;7</NroDna>\r\n<NroOriginal>UY-7</NroOriginal>\r\n<Nro_Doc_Chofer>11111111</Nro_Doc_Chofer>\r\n"
        "<Nombre_Chofer>JOSÉ PEÑA &amp; &lt;HIJOS&gt;</Nombre_Chofer>\r\n"
        "<Nombre_Transportista>TRANSPORTES DEL SUR &amp; CIA</Nombre_Transportista>\r\n"
        "<Nro_Doc_Transportista>210000000019</Nro_Doc_Transportista>\r\n<Tipo_Doc_Transportista>2</Tipo_Doc_Transportista>\r\n"
        "<Rut_Declarante>12345672</Rut_Declarante>\r\n<Camion>SAA1001</Camion>\r\n<Semi>STA5005</Semi>\r\n"
        "<Email>ana@sur.example</Email>\r\n</xml>\r\n"));
    const auto pedidos = central->pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].metodo, "POST");
    EXPECT_EQ(QByteArray::fromStdString(pedidos[0].cuerpo), esperado);
    EXPECT_EQ(grabador.textos(TipoMensaje::Informacion), std::vector<QString>{QStringLiteral("Mic Enviado")});
}

TEST_P(Oficializacion, SinRegistroSeEnvianValoresVacios)
{
    central->fijo("/ws/ofimic.exe/in", {200, "OK", 0, "text/plain"});
    // The globals hold other records before the post.
    gl_chofer->cargo(k.chofer);
    // The fields changed next are never saved: the lines are built from the object in memory, not
    // from its stored row.
    mic& m = lastre(QStringLiteral("UY-8"), QStringLiteral("D8"), k.camion2, QDate(2024, 3, 1));
    m.semi = 0;
    // A code with no record behind it must give the same empty values as code 0, and not those of
    // the driver left loaded in the global above.
    m.chofer = 9999;
    m.empresa = k.empresa2;
    const QStringList l = m.lineas_oficializacion(objetos_oficializacion());
    // Index 0 is the opening xml line, so the driver's document is at 3. value() gives an empty
    // string past the end, so a short list fails the comparison without stopping the program.
    EXPECT_EQ(l.value(3), "<Nro_Doc_Chofer></Nro_Doc_Chofer>");
    EXPECT_EQ(l.value(4), "<Nombre_Chofer></Nombre_Chofer>");
    EXPECT_EQ(l.value(5), "<Nombre_Transportista>CARGAS &lt;NORTE&gt;</Nombre_Transportista>");
    EXPECT_EQ(l.value(8), "<Rut_Declarante></Rut_Declarante>");
    EXPECT_EQ(l.value(9), "<Camion>SAB2002</Camion>");
    EXPECT_EQ(l.value(10), "<Semi></Semi>");
    EXPECT_EQ(l.value(11), "<Email></Email>");
    // Eleven fields plus the opening and closing lines: a field without a value keeps its element,
    // so the positions never shift.
    EXPECT_EQ(l.size(), 13);
}

TEST_P(Oficializacion, ReglasDeLaRespuesta)
{
    struct Caso {
        ServidorCentralMic::Respuesta respuesta;
        ResultadoOficializacion resultado;
        const char* aviso;
    };
    // The status comes first: "Recibido" with a 500 is a failed sending. With a 200, the text
    // tells acceptance from rejection, and a rejection shows the server's own words.
    const Caso casos[] = {
        {{200, "Recibido", 0, "text/plain"}, ResultadoOficializacion::Enviado, "Mic Enviado"},
        {{200, "Error: manifiesto inexistente", 0, "text/plain"}, ResultadoOficializacion::Rechazado,
         "Error: manifiesto inexistente"},
        {{500, "Recibido", 0, "text/plain"}, ResultadoOficializacion::Fallido, "No se pudo enviar: Error 500"},
        {{404, "", 0, "text/plain"}, ResultadoOficializacion::Fallido, "No se pudo enviar: Error 404"},
    };
    mic& m = lastre(QStringLiteral("UY-9"), QStringLiteral("D9"), k.camion, QDate(2024, 3, 1));
    for (const auto& c : casos) {
        central->fijo("/ws/ofimic.exe/in", c.respuesta);
        // The recorder accumulates messages, so it is emptied before each sending to compare with
        // that sending's notice alone.
        grabador.limpio();
        EXPECT_EQ(m.WebServiceOficializacion(objetos_oficializacion(), true, true), c.resultado) << c.aviso;
        EXPECT_EQ(grabador.textos(TipoMensaje::Informacion), std::vector<QString>{QString::fromUtf8(c.aviso)});
        grabador.limpio();
        // Same reply without the notice: the result must not change, and nothing may be shown.
        EXPECT_EQ(m.WebServiceOficializacion(objetos_oficializacion(), true, false), c.resultado) << c.aviso;
        EXPECT_TRUE(grabador.mensajes.empty()) << c.aviso;
    }
    // The server gone and a slow one: no answer.
    espera_servicios_mic_ms() = 300;
    central->fijo("/ws/ofimic.exe/in", {200, "Recibido", 4000, "text/plain"});
    grabador.limpio();
    EXPECT_EQ(m.WebServiceOficializacion(objetos_oficializacion(), true, true), ResultadoOficializacion::Fallido);
    // With no reply there is no HTTP status to report, and the notice shows 0 in its place.
    EXPECT_EQ(grabador.textos(TipoMensaje::Informacion), std::vector<QString>{QStringLiteral("No se pudo enviar: Error 0")});
}

TEST_P(Oficializacion, SoloLastresNumeradosYPedidos)
{
    central->fijo("/ws/ofimic.exe/in", {200, "Recibido", 0, "text/plain"});
    // Each call below breaks one condition while the others hold: first not asked for, then not
    // numbered, then carrying a CRT.
    mic& m = lastre(QStringLiteral("UY-10"), QStringLiteral("D10"), k.camion, QDate(2024, 3, 1), false);
    EXPECT_EQ(m.WebServiceOficializacion(objetos_oficializacion(), false, true), ResultadoOficializacion::NoCorresponde);
    m.numerado = false;
    EXPECT_EQ(m.WebServiceOficializacion(objetos_oficializacion(), true, true), ResultadoOficializacion::NoCorresponde);
    m.numerado = true;
    // One CRT is enough for the manifest to stop being ballast.
    m.crts.agrego_crt(5);
    EXPECT_EQ(m.WebServiceOficializacion(objetos_oficializacion(), true, true), ResultadoOficializacion::NoCorresponde);
    // A sending that does not apply reaches neither the server nor the user, even with the notice
    // asked for.
    EXPECT_EQ(central->pedidos().size(), 0u);
    EXPECT_TRUE(grabador.mensajes.empty());
}

TEST_P(Oficializacion, FechaDelLastreAnterior)
{
    struct Caso {
        const char* nombre;
        ServidorCentralMic::Respuesta respuesta;
        const char* guardado;   // the stored officialization afterwards
        const char* mensaje;    // the error box, empty for none
    };
    const char* sin = "No se pudo consultar al servidor la oficializacion del Mic Lastre L-1";
    // An empty 200 is a real answer, "not officialized", and has its own message. A valid date is
    // stored with 120000 added as its time, so 20210705 becomes 20210705120000. Any other reply
    // leaves the column empty and reports that the server could not be consulted.
    const Caso casos[] = {
        {"fecha", {200, "20210705\r\n", 0, "text/plain"}, "20210705120000", ""},
        {"vacia", {200, "", 0, "text/plain"}, "", "Atencion: el Mic Lastre L-1 con la misma matricula se encuentra sin oficializar"},
        {"fecha invalida", {200, "20211345", 0, "text/plain"}, "", sin},
        {"otro formato", {200, "2021-07-05", 0, "text/plain"}, "", sin},
        {"html", {200, "<html>proxy</html>", 0, "text/html"}, "", sin},
        {"500", {500, "20210705", 0, "text/plain"}, "", sin},
        {"404", {404, "", 0, "text/plain"}, "", sin},
        {"lento", {200, "20210705", 4000, "text/plain"}, "", sin},
    };
    espera_servicios_mic_ms() = 1000;
    for (const auto& c : casos) {
        // Each case stores the four manifests again, and rows left by the previous case, perhaps
        // with a date already set, would change which one is found.
        ejecuto(QStringLiteral("delete from TR600007"));
        // For truck k.camion, L-1 of 1 July is the nearest before L-2 of 8 July. L-0 is older, and
        // OTRO, though nearer in date, belongs to another truck.
        lastre(QStringLiteral("L-0"), QStringLiteral("DNA-0"), k.camion, QDate(2021, 6, 25));
        lastre(QStringLiteral("L-1"), QStringLiteral("DNA 1"), k.camion, QDate(2021, 7, 1));
        lastre(QStringLiteral("OTRO"), QStringLiteral("DNA-2"), k.camion2, QDate(2021, 7, 9));
        mic& actual = lastre(QStringLiteral("L-2"), QStringLiteral("DNA-3"), k.camion, QDate(2021, 7, 8));
        central->fijo("/ws/ofimic.exe/fechaofi", c.respuesta);
        grabador.limpio();
        // The number comes back in every case, even when the reply supplied the date and the row
        // has just been updated.
        EXPECT_EQ(actual.Lastre_Anterior_Sin_Oficializar(), "L-1") << c.nombre;
        EXPECT_EQ(texto(QStringLiteral("select oficializacion from TR600007 where numero='L-1'")).trimmed(),
                  QString::fromUtf8(c.guardado))
            << c.nombre;
        // Only the nearest manifest receives the date; the older one of the same truck stays as it
        // was.
        EXPECT_EQ(texto(QStringLiteral("select oficializacion from TR600007 where numero='L-0'")).trimmed(), "")
            << c.nombre;
        const auto errores = grabador.textos(TipoMensaje::Error);
        if (*c.mensaje)
            EXPECT_EQ(errores, std::vector<QString>{QString::fromUtf8(c.mensaje)}) << c.nombre;
        else
            EXPECT_TRUE(errores.empty()) << c.nombre;
    }
    EXPECT_EQ(central->pedidos().back().destino, "/ws/ofimic.exe/fechaofi?NroDna=DNA%201");
}

TEST_P(Oficializacion, AntesDelCorteNoSeBusca)
{
    central->fijo("/ws/ofimic.exe/fechaofi", {200, "20210705", 0, "text/plain"});
    // The same truck and a valid reply ready, so only the date, 19 June 2021, can leave this one
    // out. The previous test finds one dated 1 July, so the cut lies between them.
    lastre(QStringLiteral("VIEJO"), QStringLiteral("DNA-V"), k.camion, QDate(2021, 6, 19));
    // Officialized already, and one not numbered: neither is looked for.
    mic& of = lastre(QStringLiteral("OFI"), QStringLiteral("DNA-O"), k.camion, QDate(2021, 8, 1));
    of.seteo_oficializacion_por_dna(QStringLiteral("DNA-O"), QStringLiteral("20210802120000"));
    mic& sin = lastre(QStringLiteral("SIN"), QStringLiteral("DNA-S"), k.camion, QDate(2021, 8, 2));
    // Undoes in the stored row the numbering that the helper has just set.
    sin.seteo_numerado(sin.id(), false);
    mic& actual = lastre(QStringLiteral("NUEVO"), QStringLiteral("DNA-N"), k.camion, QDate(2021, 9, 1));
    EXPECT_EQ(actual.Lastre_Anterior_Sin_Oficializar(), "");
    // With no candidate left there is nothing to ask the server about.
    EXPECT_EQ(central->pedidos().size(), 0u);
    EXPECT_TRUE(grabador.mensajes.empty());
}

// Runs the TEST_P cases above once per engine. The DatosMic tests need no database, so they are
// plain TEST_F and run once.
INSTANCIO_MOTORES(Oficializacion);

}  // namespace
