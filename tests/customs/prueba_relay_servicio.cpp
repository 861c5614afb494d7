// The relay client against the loopback relay running the program's relay side on a SQLite relay
// database, forwarding to the customs stub: a declarant's own signature, a client re-signed or
// not, a forged certificate refused, the relay's front refusing damaged requests, the journal
// and archive, answers declared ISO-8859-1, a cut answer, and the same over HTTPS.
#include "customs/utilsoapdna.h"

#include "base/ajustes.h"
#include "database/consultas.h"
#include "base/errores.h"
#include "network/peticion_http.h"
#include "base/reloj.h"
#include "network/servidor_central.h"

#include "support/relay_prueba.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// The declaration nests three records, one Manifiesto, one Conocimiento and one Linea, which is
// why the stub's answer to it carries code 1450 three times. The ñ has to survive signing, zipping
// and forwarding. Signing is left to the caller.
QString manifiesto(const QString& nro = kRutDeclarante)
{
    return declaracion_relay(QStringLiteral("4"), nro, QStringLiteral("WS_MANIFIESTO"),
                             QStringLiteral("<Objeto><Manifiestos><Manifiesto><ManifiestoNumero></ManifiestoNumero>"
                                            "<Conocimientos><Conocimiento><ConocimientoNumeroSecuencial>002</ConocimientoNumeroSecuencial>"
                                            "<ConocimientoOriginalNumero>UY123 Peña</ConocimientoOriginalNumero><Lineas><Linea>"
                                            "<LineaNumero>001</LineaNumero></Linea></Lineas></Conocimiento></Conocimientos>"
                                            "</Manifiesto></Manifiestos></Objeto>"));
}

// A zip archive with the entries given (name, bytes), as an old client might make it.
QByteArray zip_con(const QList<QPair<QString, QByteArray>>& entradas)
{
    // The archive is built in memory: zip_close fills the source, and the code below reads it back
    // into r.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* fuente = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_open_from_source takes over the reference to the source and zip_close drops it. This
    // extra reference keeps the finished bytes readable afterwards, and zip_source_free at the end
    // gives it up.
    zip_source_keep(fuente);
    zip_t* z = zip_open_from_source(fuente, ZIP_TRUNCATE, &error);
    for (const auto& e : entradas) {
        // The last argument 0 leaves the buffer owned by the caller. libzip reads it at zip_close,
        // so entradas must stay alive and unchanged until then.
        zip_source_t* s = zip_source_buffer(z, e.second.constData(), static_cast<zip_uint64_t>(e.second.size()), 0);
        const zip_int64_t i = zip_file_add(z, e.first.toUtf8().constData(), s, 0);
        zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_DOS, 32);
    }
    // The archive is written here, not while entries are added. libzip leaves no archive when
    // there are no entries, so an empty list comes back as an empty array.
    zip_close(z);
    QByteArray r;
    zip_stat_t st;
    zip_stat_init(&st);
    // The size is known only after the close. If the source can't be opened or measured, r stays
    // empty.
    if (zip_source_open(fuente) == 0 && zip_source_stat(fuente, &st) == 0) {
        r.resize(static_cast<qsizetype>(st.size));
        zip_source_read(fuente, r.data(), st.size);
        zip_source_close(fuente);
    }
    zip_source_free(fuente);
    zip_error_fini(&error);
    return r;
}

// Each test gets a new fixture, and with it its own raiz and customs stub. The relay isn't a
// member because the tests build it differently: plain, with an extra route, or with a certificate
// for HTTPS.
class ServicioRelay : public ::testing::Test {
protected:
    void SetUp() override
    {
        limpio_ajustes_http();
        grabo_registro_entero(QStringLiteral("DESA"), 0);
        grabo_registro_entero(QStringLiteral("SAVEREQUESTWS"), 0);
    }
    // The setting outlives the relay it points at; clearing it keeps a later test from calling an
    // address where nobody listens.
    void TearDown() override { fijo_ajuste_maquina(VALOR_SERVIDOR_CENTRAL, QString()); }
    void sirvo(RelayPrueba& relay)
    {
        // The relay works with the settings and database of raiz and forwards to the stub, while
        // the client finds it through the central server setting. A test that scripts the relay's
        // answers itself sets the address without this call.
        relay.sirvo(raiz.ajustes, raiz.base_sqlite, aduana.direccion());
        fijo_ajuste_maquina(VALOR_SERVIDOR_CENTRAL, relay.base());
    }
    // A statement on the relay database.
    void ejecuto(const QString& sql)
    {
        // A failed ASSERT_TRUE leaves this helper, not the test that called it.
        DBConn db;
        TDBParameters p;
        p.Path = raiz.base_sqlite;
        ASSERT_TRUE(db.Connect(p));
        db.ejecuto(sql);
    }
    QString valor(const QString& sql)
    {
        // Gives the first field as text, so counts are compared with strings such as "2".
        // ASSERT_TRUE can't be used in a function that returns a value, so a failed connection
        // gives a marker that matches no expected result.
        DBConn db;
        TDBParameters p;
        p.Path = raiz.base_sqlite;
        if (!db.Connect(p))
            return QStringLiteral("(sin base)");
        TVtxQuery q(db);
        return primer_campo(q, {sql}).AsString();
    }
    QString envio(TSoapDNA& cliente, const QString& firmado)
    {
        return cliente.RequestSoapDna(QStringLiteral("MANIF"), {firmado}, QStringLiteral("usuario"), QStringLiteral("clave"), false, true);
    }

    RaizRelay raiz;
    AduanaPrueba aduana;
};

TEST_F(ServicioRelay, DeclaranteYClientesHastaAduana)
{
    const CertificadosRelay& c = certificados_relay();
    RelayPrueba relay;
    sirvo(relay);
    TSoapDNA cliente;

    // The declarant's own signature goes on unchanged; the stub accepts each record.
    const QString propio = firmo_con(c.declarante, manifiesto());
    // The signed text is kept in a variable because the stub's expected answer, the forwarded
    // declaration and the archived file are all compared with this exact string.
    const QString respuesta = envio(cliente, propio);
    EXPECT_EQ(cliente.httpRes, 200);
    EXPECT_EQ(respuesta, AduanaPrueba::acepto(propio));
    EXPECT_TRUE(respuesta.contains(QStringLiteral("<Ref><Codigo>ConocimientoOriginalNumero</Codigo><Valor>UY123 Peña</Valor></Ref>")));
    EXPECT_EQ(respuesta.count(QStringLiteral("<Codigo>1450</Codigo>")), 3);
    // This is a copy of what the stub has received so far, so it has to be fetched again after
    // later sends.
    auto llegadas = aduana.pedidos();
    ASSERT_EQ(llegadas.size(), 1u);
    EXPECT_EQ(llegadas[0].declaracion, propio);
    // The client carries user and password in its User-Agent; customs gets the same pair as Basic
    // authorization.
    EXPECT_EQ(llegadas[0].autorizacion, "Basic " + QByteArray("usuario:clave").toBase64().toStdString());

    // Two identical messages: two journal numbers, two archive files.
    envio(cliente, propio);
    auto atendidos = relay.atendidos();
    ASSERT_EQ(atendidos.size(), 2u);
    EXPECT_EQ(atendidos[0].id_mensaje, 1);
    EXPECT_EQ(atendidos[1].id_mensaje, 2);
    // The archive path is the message type, then the day, then IN for the request or OU for the
    // answer with the zero-padded journal number.
    const QString dia = raiz.ajustes.raiz + QStringLiteral("/MANIF/") + hoy().toString(QStringLiteral("yyyyMMdd"));
    for (const char* nombre : {"IN00000000000001.xml", "OU00000000000001.xml", "IN00000000000002.xml", "OU00000000000002.xml"})
        EXPECT_TRUE(QFile::exists(dia + QLatin1Char('/') + QString::fromLatin1(nombre))) << nombre;
    QFile entrada(dia + QStringLiteral("/IN00000000000002.xml"));
    ASSERT_TRUE(entrada.open(QIODevice::ReadOnly));
    // The archived request has the final CRLF of the zip entry but not its byte order mark.
    EXPECT_EQ(entrada.readAll(), propio.toUtf8() + "\r\n");
    // The journal keeps the user and leaves the password null.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mensajes where userdna = 'usuario' and passdna is null")),
              QStringLiteral("2"));

    // A client authorized by the declarant: re-signed with the declarant's key.
    ejecuto(QStringLiteral("insert into wsautorizaciones (iddeclarante, idcliente, intercambio, tipo_firmado) values (1, 7, 1, 0)"));
    const QString de_cliente = firmo_con(c.cliente, manifiesto());
    envio(cliente, de_cliente);
    llegadas = aduana.pedidos();
    // Two messages of the declarant came before, so the client's is the third, at index 2.
    ASSERT_EQ(llegadas.size(), 3u);
    const QString refirmado = llegadas[2].declaracion;
    EXPECT_NE(refirmado, de_cliente);
    EXPECT_EQ(serie_del_firmante(refirmado), c.serie_declarante);
    EXPECT_EQ(valor(QStringLiteral("select cliente from mensajes where id = 3")), QStringLiteral("7"));

    // tipo_firmado 1: the client's signature stays.
    ejecuto(QStringLiteral("update wsautorizaciones set tipo_firmado = 1 where idcliente = 7"));
    envio(cliente, de_cliente);
    ASSERT_EQ(aduana.pedidos().size(), 4u);
    EXPECT_EQ(aduana.pedidos()[3].declaracion, de_cliente);

    // Customs scripted, then failing: the relay's own answer I016.
    aduana.respondo(QStringLiteral("<DAERespuesta><Respuestas><Respuesta><Tipo>S</Tipo><Codigo>E100</Codigo></Respuesta></Respuestas></DAERespuesta>"));
    EXPECT_TRUE(envio(cliente, propio).contains(QStringLiteral("<Codigo>E100</Codigo>")));
    // The failure of customs doesn't reach the client as an HTTP error, which would make envio
    // throw: the relay answers with a normal response holding I016.
    aduana.fallo(500);
    EXPECT_TRUE(envio(cliente, propio).contains(QStringLiteral("<Codigo>I016</Codigo>")));
}

TEST_F(ServicioRelay, RechazosDelRelay)
{
    const CertificadosRelay& c = certificados_relay();
    RelayPrueba relay;
    sirvo(relay);
    TSoapDNA cliente;

    // A pasted certificate: refused, nothing journalled or forwarded.
    const QString falso = envio(cliente, firmo_con(c.falso, manifiesto()));
    EXPECT_TRUE(falso.contains(QStringLiteral("<Codigo>I009</Codigo>\r\n<Descripcion>No hay Certificado en Xml de Declaracion</Descripcion>\r\n")))
        << falso.toStdString();
    // An unknown declarant: the answer comes in ISO-8859-1, as it declares, and reads whole.
    const QString desconocido = envio(cliente, firmo_con(c.declarante, manifiesto(QStringLiteral("9ñ"))));
    EXPECT_TRUE(desconocido.contains(QStringLiteral("no vigente. 4 - 9ñ</Descripcion>"))) << desconocido.toStdString();
    // ResponseStream keeps the bytes as received, with ñ as the single byte F1, while the returned
    // text is already decoded.
    EXPECT_TRUE(cliente.ResponseStream.contains("9\xF1</Descripcion>"));
    EXPECT_TRUE(aduana.pedidos().empty());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mensajes")), QStringLiteral("0"));

    // Requests a client of ours never sends, refused by the relay's front.
    const QByteArray xml = firmo_con(c.declarante, manifiesto()).toUtf8();
    // The relay expects the entry to begin with these three bytes, so the other zip cases include
    // them and "sin BOM" leaves them out.
    const QByteArray bom("\xEF\xBB\xBF");
    const struct {
        const char* caso;
        QByteArray cuerpo;
        QString tipo_contenido;
    } casos[] = {
        {"base64 dañado", "@@@", QStringLiteral("text/xml;charset=UTF-8")},
        {"sin entradas", TSoapDNA::cuerpo_pedido(zip_con({}).toBase64()), QStringLiteral("text/xml;charset=UTF-8")},
        {"dos entradas",
         TSoapDNA::cuerpo_pedido(zip_con({{QStringLiteral("MANIF.xml"), bom + xml}, {QStringLiteral("OTRO.xml"), bom + xml}}).toBase64()),
         QStringLiteral("text/xml;charset=UTF-8")},
        {"otro nombre", TSoapDNA::cuerpo_pedido(zip_con({{QStringLiteral("manif.txt"), bom + xml}}).toBase64()),
         QStringLiteral("text/xml;charset=UTF-8")},
        {"tipo con ..", TSoapDNA::cuerpo_pedido(zip_con({{QStringLiteral("../MANIF.xml"), bom + xml}}).toBase64()),
         QStringLiteral("text/xml;charset=UTF-8")},
        {"sin BOM", TSoapDNA::cuerpo_pedido(zip_con({{QStringLiteral("MANIF.xml"), xml}}).toBase64()),
         QStringLiteral("text/xml;charset=UTF-8")},
        {"otro tipo de contenido", TSoapDNA::cuerpo_pedido(zip_con({{QStringLiteral("MANIF.xml"), bom + xml}}).toBase64()),
         QStringLiteral("application/x-www-form-urlencoded")},
    };
    for (const auto& caso : casos) {
        // The request is made by hand because TSoapDNA builds its own archive and headers and
        // couldn't send these variants.
        PeticionHttp p;
        p.metodo = "POST";
        p.url = relay.base() + QStringLiteral("/soap/asWsDAE.exe");
        p.cuerpo = caso.cuerpo;
        p.encabezados = {{QStringLiteral("Content-Type"), caso.tipo_contenido}};
        p.proxy = ProxyHttp{};
        const RespuestaHttp r = ejecuto_peticion(p);
        // A refused request still gets a whole HTTP answer; the relay uses the same code I001 for
        // all seven cases.
        ASSERT_TRUE(r.completa) << caso.caso;
        EXPECT_TRUE(r.cuerpo.contains("<Codigo>I001</Codigo>")) << caso.caso << r.cuerpo.toStdString();
    }
    // The same bytes well formed go through.
    PeticionHttp p;
    p.metodo = "POST";
    p.url = relay.base() + QStringLiteral("/soap/asWsDAE.exe");
    // This entry has the shape the client gives it: byte order mark, declaration, final CRLF.
    p.cuerpo = TSoapDNA::cuerpo_pedido(zip_con({{QStringLiteral("MANIF.xml"), bom + xml + "\r\n"}}).toBase64());
    p.encabezados = {{QStringLiteral("Content-Type"), QStringLiteral("text/xml;charset=UTF-8")}};
    p.proxy = ProxyHttp{};
    EXPECT_TRUE(ejecuto_peticion(p).cuerpo.contains("<Codigo>1450</Codigo>"));
    // One arrival in total proves that none of the refused requests was forwarded.
    EXPECT_EQ(aduana.pedidos().size(), 1u);
    // The mark and the CRLF are gone again, so the signed text reaches customs character for
    // character.
    EXPECT_TRUE(aduana.pedidos()[0].declaracion == QString::fromUtf8(xml));
}

TEST_F(ServicioRelay, RespuestaCortadaYOtrasRutas)
{
    // This relay plays scripted answers and isn't connected to the database or the stub, so the
    // declarations sent to it needn't be signed.
    RelayPrueba relay([](ServidorPrueba& s) {
        s.get("/ws/afmtexml.exe", [](const httplib::Request&, httplib::Response& res) { res.set_content("<MIC/>", "text/xml"); });
    });
    fijo_ajuste_maquina(VALOR_SERVIDOR_CENTRAL, relay.base());
    TSoapDNA cliente;
    relay.respondo(200, "<DAERespuesta>entera</DAERespuesta>");
    // A whole answer comes first, so that the check after the cut one has a known earlier value to
    // find.
    envio(cliente, manifiesto());
    relay.respondo(200, "<DAERespuesta><Respuestas><Respuesta><Codigo>1450</Codigo></Respuesta></Respuestas></DAERespuesta>");
    relay.corto(20);
    try {
        envio(cliente, manifiesto());
        ADD_FAILURE() << "una respuesta cortada se tomó por entera";
    } catch (const ErrorBase& e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("se envió pero no llegó la respuesta entera"))) << e.texto().toStdString();
        EXPECT_FALSE(e.texto().contains(QStringLiteral("clave")));
    }
    // The cut answer didn't replace the bytes of the last whole one, and the relay did receive
    // both messages.
    EXPECT_EQ(cliente.ResponseStream, QByteArray("<DAERespuesta>entera</DAERespuesta>"));
    EXPECT_EQ(relay.pedidos().size(), 2u);

    PeticionHttp p;
    p.url = relay.base() + QStringLiteral("/ws/afmtexml.exe?123");
    p.proxy = ProxyHttp{};
    EXPECT_EQ(ejecuto_peticion(p).cuerpo, QByteArray("<MIC/>"));
}

TEST_F(ServicioRelay, PorHttps)
{
    const CertificadosRelay& c = certificados_relay();
    QTemporaryDir d;
    // The certificate names the IP address the client connects to, so once its issuer is trusted
    // the host check passes too.
    ASSERT_TRUE(creo_certificado(d.path(), QStringLiteral("relay"), QStringLiteral("IP:127.0.0.1")));
    RelayPrueba relay(d.filePath(QStringLiteral("relay.crt")), d.filePath(QStringLiteral("relay.key")));
    sirvo(relay);
    TSoapDNA cliente;
    // The refusal comes during the TLS handshake, before the message leaves, hence "no se envió"
    // in the text.
    try {
        envio(cliente, firmo_con(c.declarante, manifiesto()));
        ADD_FAILURE() << "se confió en un relay desconocido";
    } catch (const ErrorBase& e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("certificado"))) << e.texto().toStdString();
        EXPECT_TRUE(e.texto().contains(QStringLiteral("no se envió")));
    }
    // The same client is used again, so the new CA file takes effect without building another one.
    fijo_ajuste_maquina(VALOR_ARCHIVO_CA, d.filePath(QStringLiteral("relay.crt")));
    const QString firmado = firmo_con(c.declarante, manifiesto());
    EXPECT_EQ(envio(cliente, firmado), AduanaPrueba::acepto(firmado));
    EXPECT_EQ(relay.atendidos().size(), 1u);
    // TearDown clears just the server address, so this setting is put back here.
    fijo_ajuste_maquina(VALOR_ARCHIVO_CA, QString());
}

}  // namespace
