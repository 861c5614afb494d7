// The relay client against the loopback relay on 127.0.0.1: the wire bytes (headers, body, zip
// entry), the User-Agent of each request, the notice once per run, the address with DESA, the
// exchange archive, the answer as text and bytes, and the failures (refused, silent, error
// status, a relay certificate not trusted).
#include "customs/utilsoapdna.h"

#include "base/ajustes.h"
#include "base/errores.h"
#include "network/peticion_http.h"
#include "base/reloj.h"
#include "network/servidor_central.h"
#include "platform/carpetas.h"

#include "support/grabador_mensajes.h"
#include "support/qt_gtest.h"
#include "support/relay_prueba.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <zip.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// The text has bare LF line ends, a ñ, an entity and a Signature element, so a change to any of
// them on the way shows up in the byte comparisons. The signature is an empty shell, which is
// enough because the relays in these tests don't verify it.
const QString kDeclaracion = QStringLiteral(
    "<DAE xmlns=\"urn:dae\">\n<TipoDocumento>MANIF</TipoDocumento>\n<Nombre>Peña &amp; Cía</Nombre>\n"
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo/></Signature></DAE>");

// Runs the client against scripted relays and counts what its hooks do. The clock stands at 1
// March 2025, after the 4 November 2024 change of User-Agent, unless a test sets another for a
// while.
class ClienteRelay : public ::testing::Test {
protected:
    void SetUp() override
    {
        limpio_ajustes_http();
        grabo_registro_entero(QStringLiteral("DESA"), 0);
        grabo_registro_entero(QStringLiteral("SAVEREQUESTWS"), 0);
        // ArchivoDeIntercambio checks that the folder is missing at first and later counts its
        // files, so leftovers of an earlier run would break it.
        QDir(carpeta_datos() + QStringLiteral("/Intercambio")).removeRecursively();
        GanchosSoapDna g;
        // The hooks capture this fixture, so they must be removed in TearDown before it is
        // destroyed.
        g.aviso_usuario_pass = [this] { ++avisos; };
        g.cursor_ocupado = [this] { ++cursor; };
        g.cursor_normal = [this] { --cursor; };
        instalo_ganchos_soap_dna(g);
    }
    void TearDown() override
    {
        instalo_ganchos_soap_dna({});
        fijo_ajuste_maquina(VALOR_SERVIDOR_CENTRAL, QString());
    }
    void apunto(const RelayPrueba& relay) { fijo_ajuste_maquina(VALOR_SERVIDOR_CENTRAL, relay.base()); }

    int avisos = 0;
    // Goes up when the busy cursor is set and down when the normal one returns; 0 after a request
    // means the calls were paired.
    int cursor = 0;
    RelojFijo reloj{QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC)};
};

}  // namespace

TEST(PedidoRelay, RellenoDelBase64)
{
    const struct {
        const char* base64;
        const char* cuerpo;
    } casos[] = {
        {"QUJD", "QUJD"},
        {"QUI=", "QUI="},
        {"QQ==", "QQ=%3D"},
        {"a+b/c*d-e.f_g==", "a%2Bb%2Fc*d-e.f_g=%3D"},
        {"", ""},
    };
    // Only the second "=" of a double padding is escaped, so "QUI=" stays as it is and "QQ=="
    // becomes "QQ=%3D". "+" and "/" become %2B and %2F, while "*", "-", "." and "_" pass
    // unchanged. The second check undoes the encoding and must give back the original.
    for (const auto& c : casos) {
        EXPECT_EQ(TSoapDNA::cuerpo_pedido(c.base64), QByteArray(c.cuerpo)) << c.base64;
        EXPECT_EQ(base64_de_cuerpo(TSoapDNA::cuerpo_pedido(c.base64)), QByteArray(c.base64));
    }
}

TEST(PedidoRelay, AgenteDeUsuario)
{
    RelojFijo antes(QDateTime(QDate(2024, 11, 3), QTime(23, 59), Qt::UTC));
    // User and password are trimmed before they are joined, so the padded pair encodes as
    // "usuario:clave".
    EXPECT_EQ(TSoapDNA::agente_usuario(QStringLiteral(" usuario "), QStringLiteral(" clave ")),
              QStringLiteral("BASIC ") + QString::fromLatin1(QByteArray("usuario:clave").toBase64()));
    // Both parts are needed: a missing user, or a password of blanks, gives the fixed word used
    // before the change of date.
    EXPECT_EQ(TSoapDNA::agente_usuario(QString(), QStringLiteral("clave")), QStringLiteral("Veltrasco"));
    EXPECT_EQ(TSoapDNA::agente_usuario(QStringLiteral("usuario"), QStringLiteral("  ")), QStringLiteral("Veltrasco"));
    // The limit is inclusive: midnight local time on 4 November 2024 already counts as the new
    // period.
    RelojFijo desde(QDateTime(QDate(2024, 11, 4), QTime(0, 0), Qt::LocalTime));
    // An empty result means no agent is set here, and the request then goes out with the program's
    // own, as AgenteDeCadaPedidoYAvisoUnaVez checks.
    EXPECT_EQ(TSoapDNA::agente_usuario(QString(), QStringLiteral("clave")), QString());
}

TEST(PedidoRelay, ArchivoZipComoLoEsperaElRelay)
{
    const QByteArray zip = TSoapDNA::zip_mensaje(QStringLiteral("MANIF"), {kDeclaracion});
    std::vector<EntradaZip> entradas;
    ASSERT_TRUE(leo_zip(zip, entradas));
    ASSERT_EQ(entradas.size(), 1u);
    const EntradaZip& e = entradas[0];
    EXPECT_EQ(e.nombre, QStringLiteral("MANIF.xml"));
    // Only the mark in front and the CRLF at the end are added; the LF line ends inside the
    // declaration stay LF.
    EXPECT_EQ(e.contenido, QByteArray("\xEF\xBB\xBF") + kDeclaracion.toUtf8() + "\r\n");
    EXPECT_EQ(e.metodo, ZIP_CM_DEFLATE);
    EXPECT_EQ(e.sistema, ZIP_OPSYS_DOS);
    EXPECT_EQ(e.atributos_externos, 32u);
    // 20 stands for version 2.0 of the zip format, the level deflate needs; a Zip64 entry would
    // ask for 4.5.
    EXPECT_EQ(e.version_necesaria, 20);
    // Bit 3 would mean that sizes and checksum follow the data; with it clear they are in the
    // local header, where a simple reader looks for them.
    EXPECT_EQ(e.banderas & 0x0008, 0);       // no data descriptor
    EXPECT_EQ(e.extra_local, 0);              // no Zip64 or other extra field
    EXPECT_EQ(e.extra_central, 0);
    EXPECT_FALSE(zip.contains(QByteArray("PK\x06\x06", 4)));   // no Zip64 end record
}

TEST_F(ClienteRelay, BytesDelPedidoYRespuesta)
{
    RelayPrueba relay;
    // The answer has a byte order mark, one CRLF and one bare LF and no final line end, so it
    // shows every change made to the text. The returned string loses the mark, has CRLF throughout
    // and ends with one; ResponseStream keeps the original bytes.
    relay.respondo(200, "\xEF\xBB\xBF<DAERespuesta>\r\n<Codigo>1450</Codigo>\n</DAERespuesta>");
    apunto(relay);
    TSoapDNA cliente;
    // The type is given in lower case to show that the entry name is made from its upper-case
    // form.
    const QString respuesta =
        cliente.RequestSoapDna(QStringLiteral("manif"), {kDeclaracion}, QStringLiteral("usuario"), QStringLiteral("clave"), false, true);
    EXPECT_EQ(respuesta, QStringLiteral("<DAERespuesta>\r\n<Codigo>1450</Codigo>\r\n</DAERespuesta>\r\n"));
    EXPECT_EQ(cliente.ResponseStream, QByteArray("\xEF\xBB\xBF<DAERespuesta>\r\n<Codigo>1450</Codigo>\n</DAERespuesta>"));
    EXPECT_EQ(cliente.httpRes, 200);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(avisos, 0);

    const auto pedidos = relay.pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    const PedidoRelay& p = pedidos[0];
    EXPECT_FALSE(p.desa);
    EXPECT_EQ(p.http.valor("Content-Type"), "text/xml;charset=UTF-8");
    EXPECT_EQ(p.http.valor("User-Agent"), "BASIC " + QByteArray("usuario:clave").toBase64().toStdString());
    // With an Expect header the client could hold the body back while it waits for the relay's 100
    // Continue.
    EXPECT_FALSE(p.http.tiene("Expect"));
    // The base64 must go on a single line.
    EXPECT_EQ(p.http.cuerpo.find('\n'), std::string::npos);
    // Encoding the base64 that the relay read must give exactly the bytes it received, which ties
    // the wire format to cuerpo_pedido.
    EXPECT_EQ(QByteArray::fromStdString(p.http.cuerpo), TSoapDNA::cuerpo_pedido(p.base64));
    ASSERT_TRUE(p.base64_valido);
    ASSERT_EQ(p.entradas.size(), 1u);
    EXPECT_EQ(p.entradas[0].nombre, QStringLiteral("MANIF.xml"));
    EXPECT_EQ(p.entradas[0].contenido, QByteArray("\xEF\xBB\xBF") + kDeclaracion.toUtf8() + "\r\n");
}

TEST_F(ClienteRelay, AgenteDeCadaPedidoYAvisoUnaVez)
{
    RelayPrueba relay;
    apunto(relay);
    // Overrides the 0 from SetUp, so that all four requests must arrive at the DESA address.
    grabo_registro_entero(QStringLiteral("DESA"), 1);
    // One client makes all four requests, so credentials kept from the first would show up in the
    // later ones.
    TSoapDNA cliente;
    cliente.RequestSoapDna(QStringLiteral("MANIF"), {kDeclaracion}, QStringLiteral("usuario"), QStringLiteral("clave"), false, true);
    cliente.RequestSoapDna(QStringLiteral("CONSOLIDA"), {kDeclaracion}, QString(), QStringLiteral("clave"), false, true);
    cliente.RequestSoapDna(QStringLiteral("CONSOLIDA"), {kDeclaracion}, QStringLiteral("otro"), QString(), false, true);
    {
        // This clock holds for the fourth request alone, which therefore falls in the period of
        // the fixed word.
        RelojFijo antes(QDateTime(QDate(2024, 11, 1), QTime(10, 0), Qt::UTC));
        cliente.RequestSoapDna(QStringLiteral("MANIF"), {kDeclaracion}, QString(), QString(), false, true);
    }
    // Requests two, three and four lack a user or a password and all ask for the notice, yet it is
    // shown once.
    EXPECT_EQ(avisos, 1);
    EXPECT_TRUE(cliente.notificado);
    const auto pedidos = relay.pedidos();
    ASSERT_EQ(pedidos.size(), 4u);
    EXPECT_EQ(pedidos[0].http.valor("User-Agent"), "BASIC " + QByteArray("usuario:clave").toBase64().toStdString());
    // Never the earlier request's credentials: the program's own from 04/11/2024 on.
    for (int i : {1, 2}) {
        EXPECT_EQ(pedidos[static_cast<size_t>(i)].http.valor("User-Agent").rfind("Dravolt/", 0), 0u);
        EXPECT_EQ(pedidos[static_cast<size_t>(i)].entradas.at(0).nombre, QStringLiteral("CONSOLIDA.xml"));
    }
    EXPECT_EQ(pedidos[3].http.valor("User-Agent"), "Veltrasco");
    for (const auto& p : pedidos)
        EXPECT_TRUE(p.desa);
    // Without Noti no notice is shown.
    TSoapDNA otro;
    otro.RequestSoapDna(QStringLiteral("MANIF"), {kDeclaracion}, QString(), QString(), false, false);
    EXPECT_EQ(avisos, 1);
}

TEST_F(ClienteRelay, ArchivoDeIntercambio)
{
    RelayPrueba relay;
    apunto(relay);
    TSoapDNA cliente;
    const QString carpeta = carpeta_datos() + QStringLiteral("/Intercambio");
    cliente.RequestSoapDna(QStringLiteral("MANIF"), {kDeclaracion}, QStringLiteral("u"), QStringLiteral("p"), false, true);
    // With SAVEREQUESTWS at 0 a request doesn't even create the folder.
    EXPECT_FALSE(QDir(carpeta).exists());

    grabo_registro_entero(QStringLiteral("SAVEREQUESTWS"), 1);
    relay.respondo(200, "<DAERespuesta>uno</DAERespuesta>");
    cliente.RequestSoapDna(QStringLiteral("MANIF"), {QStringLiteral("<DAE>uno</DAE>")}, QStringLiteral("u"), QStringLiteral("p"), false, true);
    relay.respondo(200, "<DAERespuesta>dos ñ</DAERespuesta>");
    // The same type in another case uses the same file names, so this exchange overwrites the
    // first, and two files remain instead of four.
    cliente.RequestSoapDna(QStringLiteral("manif"), {QStringLiteral("<DAE>dos ñ</DAE>")}, QStringLiteral("u"), QStringLiteral("p"), false, true);
    auto leo = [&](const QString& nombre) {
        QFile f(carpeta + QLatin1Char('/') + nombre);
        // The marker tells a missing file from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(falta)");
    };
    EXPECT_EQ(leo(QStringLiteral("MANIF_OU.xml")), QByteArray("<DAE>dos \xC3\xB1</DAE>\r\n"));
    // The relay sent no byte order mark here, but the archived answer begins with one; the
    // archived request doesn't. Both end with CRLF.
    EXPECT_EQ(leo(QStringLiteral("MANIF_IN.xml")), QByteArray("\xEF\xBB\xBF<DAERespuesta>dos \xC3\xB1</DAERespuesta>\r\n"));
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files).size(), 2);

    // A type outside the table: archived, refused, nothing posted.
    const size_t antes = relay.pedidos().size();
    // The order matters: the request is archived before its type is looked up, so OTRO_OU.xml
    // exists although nothing was sent.
    EXPECT_THROW(cliente.RequestSoapDna(QStringLiteral("otro"), {QStringLiteral("<X/>")}, QStringLiteral("u"), QStringLiteral("p"), false, true),
                 ErrorBase);
    EXPECT_EQ(leo(QStringLiteral("OTRO_OU.xml")), QByteArray("<X/>\r\n"));
    EXPECT_THROW(cliente.RequestSoapDna(QStringLiteral("../MANIF"), {QStringLiteral("<X/>")}, QStringLiteral("u"), QStringLiteral("p"), false, true),
                 ErrorBase);
    EXPECT_EQ(relay.pedidos().size(), antes);
    // The busy cursor is also undone when the request is refused with an exception.
    EXPECT_EQ(cursor, 0);

    // The folder cannot be made: the message, and the request goes on.
    QDir(carpeta).removeRecursively();
    {
        // An ordinary file with the folder's name makes creating the folder fail.
        QFile estorbo(carpeta);
        ASSERT_TRUE(estorbo.open(QIODevice::WriteOnly));
    }
    // Records the messages the program shows from here on, so it has to exist before the request.
    GrabadorMensajes grabador;
    cliente.RequestSoapDna(QStringLiteral("MANIF"), {kDeclaracion}, QStringLiteral("u"), QStringLiteral("p"), false, true);
    EXPECT_EQ(relay.pedidos().size(), antes + 1);
    ASSERT_FALSE(grabador.textos(TipoMensaje::Error).empty());
    EXPECT_EQ(grabador.textos(TipoMensaje::Error)[0],
              QStringLiteral("Se establecio guardar archivos de Intercambio y no se pudo crear ") + carpeta);
    // TearDown doesn't remove this file, which would block the folder for later tests.
    QFile::remove(carpeta);
}

TEST_F(ClienteRelay, Fallas)
{
    TSoapDNA cliente;
    // Short limits keep the test quick. The relay's delay of 2500 ms is longer than the silence
    // limit of 1000 ms but shorter than the whole limit of 3000 ms.
    cliente.espera_conexion_ms = 2000;
    cliente.espera_inactividad_ms = 1000;
    cliente.espera_total_ms = 3000;
    {
        RelayPrueba relay;
        relay.respondo(200, "<DAERespuesta>previa</DAERespuesta>");
        apunto(relay);
        cliente.RequestSoapDna(QStringLiteral("MANIF"), {kDeclaracion}, QStringLiteral("u"), QStringLiteral("p"), false, true);

        relay.respondo(500, "<html><body>Error</body></html>", "text/html");
        try {
            cliente.RequestSoapDna(QStringLiteral("MANIF"), {kDeclaracion}, QStringLiteral("u"), QStringLiteral("clave-secreta"), false, true);
            ADD_FAILURE() << "no falló";
        } catch (const ErrorBase& e) {
            // The error must name the status and the host to be of use, and must not show the
            // password.
            EXPECT_TRUE(e.texto().contains(QStringLiteral("500"))) << e.texto().toStdString();
            EXPECT_TRUE(e.texto().contains(QStringLiteral("127.0.0.1")));
            EXPECT_FALSE(e.texto().contains(QStringLiteral("clave-secreta")));
        }
        // An error status with its whole body counts as a complete answer, so httpRes and
        // ResponseStream take its values before the exception is thrown.
        EXPECT_EQ(cliente.httpRes, 500);

        relay.respondo(200, "<DAERespuesta>tarde</DAERespuesta>");
        relay.demoro(2500);
        try {
            cliente.RequestSoapDna(QStringLiteral("MANIF"), {kDeclaracion}, QStringLiteral("u"), QStringLiteral("p"), false, true);
            ADD_FAILURE() << "no falló";
        } catch (const ErrorBase& e) {
            EXPECT_TRUE(e.texto().contains(QStringLiteral("se envió pero"))) << e.texto().toStdString();
        }
        EXPECT_EQ(cliente.httpRes, 500);      // only a whole answer changes them
        EXPECT_TRUE(cliente.ResponseStream.startsWith("<html>"));

        // The silence wait acts within a longer whole wait; by default it is the shorter one.
        TSoapDNA callado;
        EXPECT_LT(callado.espera_inactividad_ms, TSoapDNA::espera_total_configurada_ms());
        callado.espera_conexion_ms = 2000;
        callado.espera_inactividad_ms = 1000;
        // With a whole limit of 60 s, the relay's 2.5 s of silence can be cut by the 1 s silence
        // limit alone.
        callado.espera_total_ms = 60000;
        relay.demoro(2500);
        try {
            callado.RequestSoapDna(QStringLiteral("MANIF"), {kDeclaracion}, QStringLiteral("u"), QStringLiteral("p"), false, true);
            ADD_FAILURE() << "no falló";
        } catch (const ErrorBase& e) {
            EXPECT_TRUE(e.texto().contains(QStringLiteral("se envió pero"))) << e.texto().toStdString();
        }
    }
    // Nobody listens any more.
    try {
        // The relay was destroyed at the end of the block above, but the setting still has its
        // address, so the connection is refused.
        cliente.RequestSoapDna(QStringLiteral("MANIF"), {kDeclaracion}, QStringLiteral("u"), QStringLiteral("p"), false, true);
        ADD_FAILURE() << "no falló";
    } catch (const ErrorBase& e) {
        // The two wordings tell the user different things: "no se envió" means the message didn't
        // leave, "se envió pero" that the relay may have acted on it and only the answer is
        // missing.
        EXPECT_TRUE(e.texto().contains(QStringLiteral("no se envió"))) << e.texto().toStdString();
    }
    // Each failure above left the cursor as it was.
    EXPECT_EQ(cursor, 0);
}

// A relay that answers far more than any customs answer: the client stops reading at its limit
// (the setting RELAY_LIMITE_RESPUESTA_MB, 8 MB by default) and says the message went out without
// its whole answer; the body is sent from one small buffer, announced or in chunks.
TEST_F(ClienteRelay, RespuestaMasGrandeQueElLimite)
{
    constexpr size_t kMiB = 1024 * 1024;
    // One 64 KiB buffer serves all the sizes: 64 MiB goes out as 1024 writes of it.
    static const std::string trozo(64 * 1024, 'x');
    // The server's thread adds to this counter while the test's thread reads it, hence the atomic.
    std::atomic<size_t> enviados{0};
    size_t largo = 0;
    bool anunciado = false;
    ServidorPrueba servidor;
    servidor.post("/soap/asWsDAE.exe", [&](const httplib::Request&, httplib::Response& res) {
        enviados = 0;
        const bool con_largo = anunciado;
        // The size and the mode are copied for this request, so the provider doesn't depend on the
        // variables the test changes for the next case.
        const auto proveo = [&enviados, total = largo, con_largo](size_t desde, httplib::DataSink& sink) {
            const size_t n = std::min(trozo.size(), total - desde);
            // Writing fails once the client has closed the connection; returning false ends the
            // sending, and enviados stops there.
            if (!sink.write(trozo.data(), n))
                return false;
            enviados += n;
            // A chunked answer needs done() to mark its end; one with an announced length ends
            // when all its bytes are written.
            if (desde + n == total && !con_largo)
                sink.done();
            return true;
        };
        if (con_largo)
            res.set_content_provider(largo, "text/xml", [proveo](size_t desde, size_t, httplib::DataSink& sink) {
                return proveo(desde, sink);
            });
        else
            res.set_chunked_content_provider("text/xml", [proveo](size_t desde, httplib::DataSink& sink) { return proveo(desde, sink); });
    });
    servidor.arranco();
    fijo_ajuste_maquina(VALOR_SERVIDOR_CENTRAL, servidor.base());

    const struct {
        const char* caso;
        size_t largo;
        bool anunciado;
        int limite_mb;   // the setting; 0: missing
        bool aceptada;
    } casos[] = {
        {"64 MB anunciados", 64 * kMiB, true, 0, false},
        {"64 MB en trozos", 64 * kMiB, false, 0, false},
        {"2 MB con el límite de siempre", 2 * kMiB, false, 0, true},
        {"2 MB con un límite de 1 MB", 2 * kMiB, false, 1, false},
    };
    TSoapDNA cliente;
    for (const auto& c : casos) {
        largo = c.largo;
        anunciado = c.anunciado;
        // A value of 0 counts as missing and gives the default of 8 MB, so 2 MB is accepted in the
        // third case and refused in the fourth, where the limit is 1 MB.
        ASSERT_TRUE(grabo_registro_entero(QLatin1String(VALOR_RELAY_LIMITE_RESPUESTA_MB), c.limite_mb));
        // A known value shows whether a refused answer touched ResponseStream.
        cliente.ResponseStream = "previa";
        try {
            const QString r = cliente.RequestSoapDna(QStringLiteral("MANIF"), {kDeclaracion}, QStringLiteral("u"), QStringLiteral("p"),
                                                     false, true);
            EXPECT_TRUE(c.aceptada) << c.caso;
            // The text is two characters longer than the body because a final CRLF is added to it;
            // the raw bytes don't have it.
            EXPECT_EQ(size_t(r.size()), c.largo + 2) << c.caso;
            EXPECT_EQ(size_t(cliente.ResponseStream.size()), c.largo) << c.caso;
        } catch (const ErrorBase& e) {
            EXPECT_FALSE(c.aceptada) << c.caso << ": " << e.texto().toStdString();
            EXPECT_TRUE(e.texto().contains(QStringLiteral("supera el tamaño máximo admitido"))) << e.texto().toStdString();
            EXPECT_TRUE(e.texto().contains(QStringLiteral("El mensaje MANIF se envió pero no llegó la respuesta entera")))
                << e.texto().toStdString();
            EXPECT_EQ(cliente.ResponseStream, QByteArray("previa")) << c.caso;
            // The relay was not read to its end.
            EXPECT_LT(enviados.load(), 32 * kMiB) << c.caso;
        }
    }
    // One request per case: the client doesn't send the message again after an oversized answer.
    EXPECT_EQ(servidor.cantidad_pedidos(), std::size(casos));
    grabo_registro_entero(QLatin1String(VALOR_RELAY_LIMITE_RESPUESTA_MB), 0);
    EXPECT_EQ(TSoapDNA::limite_respuesta_configurado(), qint64(8 * kMiB));
}

// A relay that answers one byte at a time, never silent long enough for the silence limit, is cut
// at the total limit of the exchange (the setting RELAY_ESPERA_TOTAL_S, 120 s by default): the
// send fails saying the message went out without its whole answer. This relay drips for 8 s.
TEST_F(ClienteRelay, UnRelayQueGoteaSeCortaAlLimiteTotal)
{
    using namespace std::chrono_literals;
    ServidorPrueba servidor;
    servidor.post("/soap/asWsDAE.exe", [](const httplib::Request&, httplib::Response& res) {
        // The server calls this again and again with the number of bytes already sent, which
        // serves as the index of the next character.
        res.set_chunked_content_provider("text/xml", [](size_t desde, httplib::DataSink& sink) {
            static const char texto[] = "<DAERespuesta>goteo</DAERespuesta>";
            const size_t n = sizeof(texto) - 1;
            if (desde >= n) {
                sink.done();
                return true;
            }
            if (!sink.write(texto + desde, 1))
                return false;
            // The text has 34 characters, so there are about 235 ms between bytes, and the 2 s
            // limit set below passes after eight or nine of them.
            std::this_thread::sleep_for(8000ms / n);   // the relay's own pace, not the test waiting
            return true;
        });
    });
    servidor.arranco();
    fijo_ajuste_maquina(VALOR_SERVIDOR_CENTRAL, servidor.base());

    ASSERT_TRUE(grabo_registro_entero(QLatin1String(VALOR_RELAY_ESPERA_TOTAL_S), 2));
    TSoapDNA cliente;
    // The drip lasts 8 s at least: an answer read whole means the total limit of 2 s did not cut it.
    try {
        cliente.RequestSoapDna(QStringLiteral("MANIF"), {kDeclaracion}, QStringLiteral("u"), QStringLiteral("p"), false, true);
        ADD_FAILURE() << "the dripping answer was waited for whole";
    } catch (const ErrorBase& e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("El mensaje MANIF se envió pero no llegó la respuesta entera")))
            << e.texto().toStdString();
    }
    // The message isn't repeated after the cut, since the relay already has it.
    EXPECT_EQ(servidor.cantidad_pedidos(), 1u);

    // The setting: whole seconds; missing, 0 or negative gives 120 s.
    const std::pair<int, int> casos[] = {{0, 120000}, {-5, 120000}, {1, 1000}, {300, 300000}};
    for (const auto& [segundos, ms] : casos) {
        ASSERT_TRUE(grabo_registro_entero(QLatin1String(VALOR_RELAY_ESPERA_TOTAL_S), segundos));
        EXPECT_EQ(TSoapDNA::espera_total_configurada_ms(), ms) << segundos;
    }
    // SetUp doesn't name this setting, so it goes back to 0, which gives the default.
    grabo_registro_entero(QLatin1String(VALOR_RELAY_ESPERA_TOTAL_S), 0);
}

TEST_F(ClienteRelay, RelaySeguro)
{
    QTemporaryDir d;
    // The certificate is made out to the address the client uses, so trust in its issuer is the
    // one thing missing in the first attempt.
    ASSERT_TRUE(creo_certificado(d.path(), QStringLiteral("relay"), QStringLiteral("IP:127.0.0.1")));
    RelayPrueba relay(d.filePath(QStringLiteral("relay.crt")), d.filePath(QStringLiteral("relay.key")));
    apunto(relay);
    TSoapDNA cliente;
    try {
        cliente.RequestSoapDna(QStringLiteral("MANIF"), {kDeclaracion}, QStringLiteral("u"), QStringLiteral("p"), false, true);
        ADD_FAILURE() << "se confió en un certificado desconocido";
    } catch (const ErrorBase& e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("certificado"))) << e.texto().toStdString();
        EXPECT_TRUE(e.texto().contains(QStringLiteral("no se envió")));
    }
    // The handshake failed before any request was made, which confirms the "no se envió" of the
    // error.
    EXPECT_TRUE(relay.pedidos().empty());
    fijo_ajuste_maquina(VALOR_ARCHIVO_CA, d.filePath(QStringLiteral("relay.crt")));
    // No answer was scripted, so this is the relay's default one with the final CRLF added.
    EXPECT_EQ(cliente.RequestSoapDna(QStringLiteral("MANIF"), {kDeclaracion}, QStringLiteral("u"), QStringLiteral("p"), false, true),
              QStringLiteral("<DAERespuesta/>\r\n"));
    ASSERT_EQ(relay.pedidos().size(), 1u);
    EXPECT_EQ(relay.pedidos()[0].entradas.at(0).contenido, QByteArray("\xEF\xBB\xBF") + kDeclaracion.toUtf8() + "\r\n");
    fijo_ajuste_maquina(VALOR_ARCHIVO_CA, QString());
}

TEST(TransformacionesRelay, RespuestaPedidoYUsuarioInvalido)
{
    const struct {
        const char* fuente;
        const char* respuesta;
    } respuestas[] = {
        {"<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"s\">\r\n\t<SOAP-ENV:Body><r><return>Peña &amp; 1</return></r></SOAP-ENV:Body></SOAP-ENV:Envelope>",
         "Peña & 1"},
        {"<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"s\"><Otro/></SOAP-ENV:Envelope>", ""},
        {"<SOAP-ENV:Envelope", "error"},
        {"<soap:Envelope xmlns:soap=\"s\"><soap:Body><r><x>1</x></r></soap:Body></soap:Envelope>", ""},
    };
    for (const auto& c : respuestas)
        EXPECT_EQ(TSoapDNA::ExtractResponse(QString::fromUtf8(c.fuente)), QString::fromUtf8(c.respuesta)) << c.fuente;

    QByteArray pedido("<Body>\r\n<Execute xmlns=\"urn:dna\">\n<In_><Dato/></In_>\n</Execute>\r\n</Body> y mucho texto que sobra al final");
    // The buffer is rewritten in place: Execute becomes m:wsDAE.Execute with the namespace bound
    // to m, In_ becomes m:In, and the line breaks go. What follows the body must stay whole
    // although the lengths change.
    TSoapDNA::ConfigRequest(QStringLiteral("wsDAE"), pedido);
    EXPECT_EQ(pedido, QByteArray("<Body>        <m:wsDAE.Execute xmlns:m=\"urn:dna\">            <m:In><Dato/></m:In></m:wsDAE.Execute></Body>"
                                 " y mucho texto que sobra al final"));

    EXPECT_TRUE(TSoapDNA::Es_Respuesta_de_Usuario_Invalido(QStringLiteral("<R><Codigo>I017</Codigo></R>")));
    EXPECT_FALSE(TSoapDNA::Es_Respuesta_de_Usuario_Invalido(QStringLiteral("<R><Codigo>I016</Codigo></R>")));
    // The code must follow the tag directly; a space before it is enough for no match.
    EXPECT_FALSE(TSoapDNA::Es_Respuesta_de_Usuario_Invalido(QStringLiteral("<R><Codigo> I017</Codigo></R>")));

    QTemporaryDir d;
    QFile f(d.filePath(QStringLiteral("t.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("uno\ndos \xC3\xB1");
    f.close();
    // The file is read as lines, so the bare LF becomes CRLF and a final one is added before the
    // UTF-8 bytes are turned into base64.
    EXPECT_EQ(TSoapDNA::GetTestFile(f.fileName()), QString::fromLatin1(QByteArray("uno\r\ndos \xC3\xB1\r\n").toBase64()));
    // A file that doesn't exist gives an empty string, not an exception.
    EXPECT_EQ(TSoapDNA::GetTestFile(d.filePath(QStringLiteral("no-existe"))), QString());
}
