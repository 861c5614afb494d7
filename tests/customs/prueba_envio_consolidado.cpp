// The consolidation sent through the loopback relay over HTTPS, the restore of a manifest's
// customs numbering from the central server's data service, and the clearing of the pending
// sends, on both engines.
#include "base_envio_dna.h"

#include "base/ajustes.h"
#include "base/errores.h"
#include "crt/te_consolidado.h"
#include "customs/envio_consolidado.h"
#include "customs/restauro_dna.h"
#include "mic/te_mic.h"
#include "platform/carpetas.h"

#include <QDir>
#include <QFile>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Runs three operations against a real database and the loopback servers: sending a consolidation,
// restoring a manifest's customs numbering, and clearing the pending flags. SetUp stores one
// consolidation and keeps its key. The send tests script the relay's answer, call
// envio_consolidado and reload the record into a second object, so they see what was stored and
// not what is in memory. The restore works on gl_mic in memory and reaches the database only
// through a later salvo. The clearing is also run on a stand-alone list that fails half-way, which
// needs no database.
class EnvioConsolidadoBD : public PruebaEnvioDna {
protected:
    void SetUp() override
    {
        PruebaEnvioDna::SetUp();
        // A skip or a fatal failure inside the base SetUp only returns from that function. Without
        // this check the lines below would run on a fixture that was not prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        consolidado = std::make_unique<Consolidado>(db());
        Consolidado& c = *consolidado;
        c.inicializar();
        // Has a letter outside ASCII and the characters that XML must escape, so the sample is not
        // limited to text that needs no encoding.
        c.Nombre = QStringLiteral("Operación Ñ & <1>");
        c.MatriculaTractora = QStringLiteral("STP 1234");
        TDuaConsolidado& d = c.Duas.add();
        d.aduana = 1;
        d.dua = 123;
        d.ano = 2024;
        c.Depositos << QStringLiteral("0042");
        c.salvo();
        // Read after salvo, once the record is stored; the tests reload and send the consolidation
        // by this key.
        clave = c.codigo;
    }
    void TearDown() override
    {
        // The object was built on db(), so it is released before the base class tears the
        // connection down.
        consolidado.reset();
        PruebaEnvioDna::TearDown();
    }
    std::unique_ptr<Consolidado> consolidado;
    int clave = 0;
};

TEST_P(EnvioConsolidadoBD, AltaAceptadaConNumeroDeViaje)
{
    RegistroPrueba ok{QStringLiteral("N"), QStringLiteral("CD00"), QStringLiteral("Consolidado registrado"), QString(),
                      {{QStringLiteral("vje"), QStringLiteral("VJ-2024-77")}}};
    RegistroPrueba aviso{QStringLiteral("N"), QStringLiteral("CD05"), QStringLiteral("Nota"), QStringLiteral("sin cambios"), {}};
    const QByteArray cuerpo = respuesta_dae({ok, aviso});
    // The body is captured by value because the relay calls the script later, when the request
    // arrives.
    relay->guion([cuerpo](const PedidoRelay&, int) { return RelayPrueba::RespuestaGuion{200, cuerpo, 0, -1}; });
    std::vector<FilaRespuestaConsolidado> filas;
    // The true result means that the exchange took place and was answered. Whether customs
    // accepted it is told by the rows and the stored record.
    ASSERT_TRUE(envio_consolidado(contexto_consolidado(*consolidado), clave, k.empresa, filas));
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0].descripcion, QStringLiteral("Consolidado registrado"));
    EXPECT_EQ(filas[0].ayuda, QStringLiteral("Alta de Consolidacion Exitosa"));
    EXPECT_EQ(filas[1].ayuda, QStringLiteral("Alta de Consolidacion Exitosa"));   // repeats the previous
    // The voyage number comes from the reference named "vje" of the first record. The second
    // record has no references and must not blank it.
    EXPECT_EQ(texto(QStringLiteral("select NumeroViaje from TR600121 where codigo=%1").arg(clave)), QStringLiteral("VJ-2024-77"));
    Consolidado otro(db());
    ASSERT_TRUE(otro.Cargo(clave));
    EXPECT_TRUE(otro.Numerado);
    // The pending action is emptied together with the numbering; a consolidation not yet accepted
    // keeps "A", as the failure test checks.
    EXPECT_EQ(otro.Accion, QString());

    // The request: the program-wide customs user, the consolidation's type, signed; both files
    // kept in <data>/pub, private.
    const auto pedidos = relay->pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].entradas.at(0).nombre, QStringLiteral("CONSOLIDA.xml"));
    // The customs user and password travel in the User-Agent header as "BASIC " and the base64 of
    // "user:password".
    EXPECT_EQ(pedidos[0].http.encabezados.find("User-Agent")->second,
              "BASIC " + QByteArray("usuario programa:clave programa").toBase64().toStdString());
    const QDir pub(QDir(carpeta_datos()).filePath(QStringLiteral("pub")));
    QFile resp(pub.filePath(QStringLiteral("consolidaResp.xml")));
    ASSERT_TRUE(resp.open(QIODevice::ReadOnly));
    // The stored answer is compared byte for byte with what the relay sent, so it must be written
    // as received, without decoding and encoding it again.
    EXPECT_EQ(resp.readAll(), cuerpo);
    QFile pedido(pub.filePath(QStringLiteral("consolida.xml")));
    ASSERT_TRUE(pedido.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pedido.readAll().contains("WS_CONSOLIDA_DUA"));
    // The folder itself is checked here: neither the group nor others may read it.
    EXPECT_EQ(QFile(pub.path()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST_P(EnvioConsolidadoBD, FallaMuestraSuAyudaYNoCambiaNada)
{
    // Both answers are failures of type "S". The first has a Referencias element and a help text,
    // which the row shows; the second has neither Referencias nor Detalle, as the relay's own
    // errors come, and must still give one row, with empty help.
    const struct {
        const char* caso;
        QByteArray cuerpo;
        const char* ayuda;
    } casos[] = {
        {"falla", respuesta_dae({RegistroPrueba{QStringLiteral("S"), QStringLiteral("CD12"), QStringLiteral("Dua inexistente"),
                                                QStringLiteral("Verifique la dua 123"), {}}}),
         "Verifique la dua 123"},
        {"error del relay", respuesta_dae({RegistroPrueba{QStringLiteral("S"), QStringLiteral("I010"), QStringLiteral("Declarante No habilitado"),
                                                          QString(), {}, RegistroPrueba::Ninguno}}),
         ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QByteArray cuerpo = c.cuerpo;
        relay->guion([cuerpo](const PedidoRelay&, int) { return RelayPrueba::RespuestaGuion{200, cuerpo, 0, -1}; });
        std::vector<FilaRespuestaConsolidado> filas;
        // Still true for a refused consolidation: the caller has to read the rows to learn of the
        // failure.
        ASSERT_TRUE(envio_consolidado(contexto_consolidado(*consolidado), clave, k.empresa, filas));
        ASSERT_EQ(filas.size(), 1u);
        EXPECT_EQ(filas[0].ayuda, QString::fromUtf8(c.ayuda));
        Consolidado otro(db());
        ASSERT_TRUE(otro.Cargo(clave));
        EXPECT_FALSE(otro.Numerado);
        // The action is still "A", so the same consolidation can be sent again; that is also why
        // both cases can share one record.
        EXPECT_EQ(otro.Accion, QStringLiteral("A"));
    }
    // A hostile answer changes nothing either.
    relay->guion([](const PedidoRelay&, int) {
        // The document type declares an external entity that names a local file. The send has to
        // end in an ErrorBase and not in a row that shows what the entity stands for.
        return RelayPrueba::RespuestaGuion{200, "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r><a><b>&x;</b></a></r>", 0, -1};
    });
    std::vector<FilaRespuestaConsolidado> filas;
    EXPECT_THROW(envio_consolidado(contexto_consolidado(*consolidado), clave, k.empresa, filas), ErrorBase);
    // No consolidation chosen: nothing happens.
    EXPECT_FALSE(envio_consolidado(contexto_consolidado(*consolidado), 0, k.empresa, filas));
    // Two requests from the table and one from the answer with the entity; key 0 returned before
    // anything was posted.
    EXPECT_EQ(relay->pedidos().size(), 3u);
}

// ---- Restore --------------------------------------------------------------------------------

const char* kDatosMic = R"(<?xml version="1.0" encoding="UTF-8"?>
<MIC>
  <NRO_DNA>2024MAN5</NRO_DNA>
  <NRO_ORIGINAL>M-100</NRO_ORIGINAL>
  <CTFCHNUM>20240312</CTFCHNUM>
  <CTDEPO> 0077 </CTDEPO>
  <CONOCIMIENTO_DRAVOLTRE>
    <ITEM><CONOC>UY001</CONOC><NRO_DNA>4</NRO_DNA><FILA_LINEA><NROLIN>2</NROLIN></FILA_LINEA><fila_linea><NROLIN>9</NROLIN></fila_linea></ITEM>
    <ITEM><CONOC>XX404</CONOC><NRO_DNA>5</NRO_DNA></ITEM>
    <ITEM><NRO_DNA>6</NRO_DNA></ITEM>
  </CONOCIMIENTO_DRAVOLTRE>
</MIC>)";

TEST_P(EnvioConsolidadoBD, RestauroDesdeDna)
{
    // The manifest starts out numbered, and its CRTs get the number 9 with no pending operation. A
    // 9 found later therefore means that the restore did not touch that CRT.
    db().ejecuto(QStringLiteral("update TR600007 set numero_dna='2024MAN5', numerado=1 where codigo=%1").arg(k.mic));
    db().ejecuto(QStringLiteral("update TR600008 set operacion='', numero_dna=9 where codigo=%1").arg(k.mic));
    // The order of the rows matters: the save after the loop stores what the last one, "completo",
    // left in gl_mic.
    const struct {
        const char* caso;
        int estado;
        const char* cuerpo;
        bool correcto;
        const char* texto;
    } casos[] = {
        {"no encontrado", 404, "", false, "No se pudo descargar informacion."},
        {"página HTML", 200, "<html><body>Error<br></body></html>", false, "No se pudo conectar al Servidor."},
        {"sin conocimientos", 200, "<MIC><NRO_DNA>2024MAN5</NRO_DNA><NRO_ORIGINAL>M-100</NRO_ORIGINAL><CTFCHNUM>20240301</CTFCHNUM>"
                                   "<CTDEPO>0005</CTDEPO></MIC>",
         true, "Informacion Procesada OK."},
        {"completo", 200, kDatosMic, true, "Informacion Procesada OK."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        {
            // The fixture guards this map with mutex. The inner block lets go of it before the
            // restore starts, so it is not held while the request is being served.
            std::lock_guard<std::mutex> l(mutex);
            datos_mic["2024MAN5"] = {c.estado, c.cuerpo};
        }
        // Reloads the stored manifest, which drops what the previous case applied in memory and
        // brings the 9 back.
        ASSERT_TRUE(gl_mic->cargo(k.mic));
        std::vector<QString> pasos;
        const ResultadoRestauro r = restauro_desde_dna(*gl_mic, [&pasos](const QString& t) { pasos.push_back(t); });
        EXPECT_EQ(r.correcto, c.correcto);
        EXPECT_EQ(r.texto, QString::fromUtf8(c.texto));
        // The first progress text is reported even when the download fails, so the caller can show
        // it before the result is known.
        ASSERT_FALSE(pasos.empty());
        EXPECT_EQ(pasos[0], QStringLiteral("Descargando Informacion desde Dna..."));
        // Looked up after the restore, so the test does not rely on pointers taken before the CRT
        // list was changed.
        const Mic_CRT* uy1 = gl_mic->crts.get_numero_crt(QStringLiteral("UY001"));
        const Mic_CRT* uy2 = gl_mic->crts.get_numero_crt(QStringLiteral("UY002"));
        if (!c.correcto) {
            // Nothing applied.
            EXPECT_EQ(uy1->numero_dna, 9);
            EXPECT_EQ(uy1->operacion, QString());
            continue;
        }
        EXPECT_EQ(gl_mic->estado, 1);
        EXPECT_TRUE(gl_mic->numerado);
        EXPECT_FALSE(gl_mic->modificado);
        EXPECT_EQ(gl_mic->tipo_reg, QString());
        // UY002 is in neither of the good answers, so it loses its number and becomes an addition
        // again, "A". The restore resets what the server does not list instead of leaving it
        // alone.
        EXPECT_EQ(uy2->numero_dna, 0);
        EXPECT_EQ(uy2->operacion, QStringLiteral("A"));
        if (QByteArray(c.caso) == "sin conocimientos") {
            // This answer lists no CRT at all, so UY001 goes from 9 to 0 and back to "A" like
            // UY002, although the header was restored.
            EXPECT_EQ(uy1->numero_dna, 0);
            EXPECT_EQ(uy1->operacion, QStringLiteral("A"));
            EXPECT_EQ(gl_mic->deposito, QStringLiteral("0005"));
        } else {
            // The server sends " 0077 " with blanks around it, and the deposit is kept without
            // them.
            EXPECT_EQ(gl_mic->deposito, QStringLiteral("0077"));
            EXPECT_EQ(gl_mic->fecha_manif, QStringLiteral("20240312"));
            // UY001 takes the 4 of its ITEM. The ITEM for XX404, which the manifest does not have,
            // and the one without CONOC are passed over without making the restore fail.
            EXPECT_EQ(uy1->numero_dna, 4);
            EXPECT_EQ(uy1->operacion, QString());
            EXPECT_FALSE(uy1->lineas.get_item(0)->numerado);
            EXPECT_EQ(uy1->lineas.get_item(0)->operacion, QStringLiteral("A"));
            EXPECT_TRUE(uy1->lineas.get_item(1)->numerado);
            EXPECT_EQ(uy1->lineas.get_item(1)->operacion, QString());
        }
        // In memory only: the stored manifest is as it was until the caller saves.
        EXPECT_EQ(entero(QStringLiteral("select numero_dna from TR600008 where codigo=%1 and orden=0").arg(k.mic)), 9);
    }
    // The caller's save keeps what was restored.
    gl_mic->salvo(false);
    EXPECT_EQ(entero(QStringLiteral("select numero_dna from TR600008 where codigo=%1 and orden=0").arg(k.mic)), 4);
    EXPECT_EQ(texto(QStringLiteral("select deposito from TR600007 where codigo=%1").arg(k.mic)), QStringLiteral("0077"));
}

// ---- Clearing ---------------------------------------------------------------------------------

TEST_P(EnvioConsolidadoBD, LimpiezaDeEnviosPendientes)
{
    // With the sample M-100 this makes three pending manifests, the count behind the labels and
    // percentages below.
    otro_mic(QStringLiteral("M-101"));
    otro_mic(QStringLiteral("M-102"));
    std::vector<int> barra;
    std::vector<QString> etiquetas;
    ProgresoLimpieza p{[&etiquetas](const QString& t) { etiquetas.push_back(t); }, [&barra](int v) { barra.push_back(v); }};
    EnviosPendientesMic pendientes(*gl_mic);
    EXPECT_EQ(limpio_envios_dna(pendientes, p), QStringLiteral("Proceso finalizado"));
    // The bar gets the whole percentage done after each manifest: 100/3 is 33, 200/3 is 66 and
    // 300/3 is 100.
    EXPECT_EQ(barra, (std::vector<int>{33, 66, 100}));
    ASSERT_GE(etiquetas.size(), 2u);
    EXPECT_EQ(etiquetas[0], QStringLiteral("Procesando 0 de 3..."));
    EXPECT_EQ(etiquetas[1], QStringLiteral("Procesando 1 de 3..."));
    EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600007 where modificado=1")), 0);
    EXPECT_EQ(filas_pendientes(k.empresa).cantidad(), 0);
    // Nothing else changed.
    EXPECT_EQ(texto(QStringLiteral("select tipo_reg from TR600007 where codigo=%1").arg(k.mic)), QStringLiteral("M"));

    barra.clear();
    // The same object is used again and now finds nothing, so the list is read on each call. The
    // bar is not moved when there is no work.
    EXPECT_EQ(limpio_envios_dna(pendientes, p), QStringLiteral("No hay manifiestos para procesar"));
    EXPECT_TRUE(barra.empty());
}

// Manifests whose flag cannot be cleared from the second one on.
class PendientesQueFallan : public EnviosPendientes {
public:
    // The keys come as text, while seteo_valorModificado takes them as numbers.
    QStringList lista_envios_pendientes() override { return {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")}; }
    void seteo_valorModificado(int codigo, int valor) override
    {
        if (codigo != 7)
            throw ErrorBase(QStringLiteral("sin base"));
        // Reached only for key 7, so the list holds just what was cleared before the failure, with
        // the value written.
        limpiados.push_back({codigo, valor});
    }
    std::vector<std::pair<int, int>> limpiados;
};

// Uses the EnviosPendientes interface alone, so it runs once and without an engine. The error must
// reach the caller, and what was already cleared is not undone.
TEST(LimpiezaDeEnvios, UnaFallaDetieneLaLimpiezaYLoLimpiadoQueda)
{
    PendientesQueFallan pendientes;
    std::vector<int> barra;
    std::vector<QString> etiquetas;
    ProgresoLimpieza p{[&etiquetas](const QString& t) { etiquetas.push_back(t); }, [&barra](int v) { barra.push_back(v); }};
    EXPECT_THROW(limpio_envios_dna(pendientes, p), ErrorBase);
    EXPECT_EQ(pendientes.limpiados, (std::vector<std::pair<int, int>>{{7, 0}}));
    // A label goes out before its manifest is tried and the bar moves after it is cleared. For 7
    // that gives "1 de 3" and 33; for 8 it gives "2 de 3", then the error, and no 66.
    EXPECT_EQ(barra, (std::vector<int>{33}));
    EXPECT_EQ(etiquetas, (std::vector<QString>{QStringLiteral("Procesando 0 de 3..."), QStringLiteral("Procesando 1 de 3..."),
                                               QStringLiteral("Procesando 2 de 3...")}));
}

// GoogleTest runs the TEST_P bodies only for an instantiated suite, here once per engine; the
// plain TEST above does not depend on it.
INSTANCIO_MOTORES(EnvioConsolidadoBD);

}  // namespace
