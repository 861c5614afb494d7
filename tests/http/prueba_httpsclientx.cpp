#include "support/servidor_prueba.h"

#include "base/funciones.h"
#include "network/httpsclientx.h"
#include "network/httpsclientxii.h"
#include "platform/registro.h"
#include "support/qt_gtest.h"

#include "base/ajustes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

const QString kProxy = QLatin1String(CLAVE_PROXY);

class ClienteX : public ::testing::Test {
protected:
    void SetUp() override { limpio_ajustes_http(); }
};

// A closed port of 127.0.0.1: a server is started there and stopped again.
int puerto_cerrado()
{
    ServidorPrueba s;
    s.arranco();
    return s.puerto();
}

}  // namespace

TEST_F(ClienteX, EncabezadosSeEnvianComoDicenSusLineas)
{
    struct Caso { const char* linea; const char* nombre; const char* valor; };
    const Caso casos[] = {
        {"Content-Type: text/xml", "Content-Type", "text/xml"},
        {"X-Hora: 12:30:45", "X-Hora", "12:30:45"},                             // a value keeps its colons
        {"X-Destino:https://a.example/b?c=d", "X-Destino", "https://a.example/b?c=d"},
        {"X-Vacio", "X-Vacio", ""},                                             // no colon: an empty value
        {"  \"X-Comillas\"  :  uno dos  ", "X-Comillas", "uno dos"},
        {"X-Barra: a|b", "X-Barra", "a|b"},
    };
    ServidorPrueba srv;
    srv.get("/eco", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    srv.arranco();

    THttpsClient c;
    c.SoapAction = QStringLiteral("urn:envio#Manifiesto");
    c.Authorization = QStringLiteral("Basic dXN1YXJpbzpjbGF2ZQ==");
    for (const auto& caso : casos)
        c.Headers() << QString::fromUtf8(caso.linea);
    c.Headers() << QString();   // a blank line sends nothing

    EXPECT_EQ(c.Get(srv.base() + QStringLiteral("/eco")), QStringLiteral("ok"));
    EXPECT_EQ(c.httpRes, 200);
    ASSERT_EQ(srv.cantidad_pedidos(), 1u);
    const PedidoRecibido p = srv.pedidos().front();
    EXPECT_EQ(p.valor("SOAPAction"), "urn:envio#Manifiesto");
    EXPECT_EQ(p.valor("Authorization"), "Basic dXN1YXJpbzpjbGF2ZQ==");
    for (const auto& caso : casos) {
        if (*caso.valor == '\0')
            continue;   // that server drops empty headers: looked at below, on the wire
        EXPECT_EQ(p.valor(caso.nombre), caso.valor) << caso.linea;
    }

    // The head as it went out: in order, the empty header included, a blank line sends nothing.
    ServidorCrudo crudo;
    EXPECT_EQ(c.Get(QStringLiteral("http://127.0.0.1:%1/eco").arg(crudo.puerto())), QStringLiteral("ok"));
    const std::string cabecera = crudo.cabecera();
    const size_t soap = cabecera.find("\r\nSOAPAction: urn:envio#Manifiesto\r\n");
    const size_t autorizacion = cabecera.find("\r\nAuthorization: Basic dXN1YXJpbzpjbGF2ZQ==\r\n");
    const size_t primera = cabecera.find("\r\nContent-Type: text/xml\r\n");
    EXPECT_NE(soap, std::string::npos) << cabecera;
    EXPECT_LT(soap, autorizacion) << cabecera;
    EXPECT_LT(autorizacion, primera) << cabecera;
    EXPECT_NE(cabecera.find("\r\nX-Vacio:\r\n"), std::string::npos) << cabecera;
    EXPECT_EQ(cabecera.find("\r\n:"), std::string::npos) << cabecera;
}

TEST_F(ClienteX, SinClaveDeProxyLaCreaVaciaYVaDirecto)
{
    ASSERT_FALSE(Registro(Colmena::Usuario).existe_clave(kProxy));
    ServidorPrueba srv;
    srv.get("/dato", [](const httplib::Request&, httplib::Response& res) { res.set_content("directo", "text/plain"); });
    srv.arranco();

    THttpsClient c;
    const Registro reg(Colmena::Usuario);
    ASSERT_TRUE(reg.existe_clave(kProxy));
    for (const char* nombre : {"HOST", "USER", "PASS"}) {
        const auto v = reg.leo_texto(kProxy, QLatin1String(nombre));
        EXPECT_TRUE(v.leido()) << nombre;
        EXPECT_EQ(v.valor, QString()) << nombre;
    }
    for (const char* nombre : {"PORT", "AUTENTICATION"}) {
        const auto v = reg.leo_entero(kProxy, QLatin1String(nombre));
        EXPECT_TRUE(v.leido()) << nombre;
        EXPECT_EQ(v.valor, 0) << nombre;
    }
    EXPECT_TRUE(c.Proxy.host.isEmpty());
    EXPECT_EQ(c.Get(srv.base() + QStringLiteral("/dato")), QStringLiteral("directo"));
    ASSERT_EQ(srv.cantidad_pedidos(), 1u);
    EXPECT_EQ(srv.pedidos().front().destino, "/dato");   // not the whole URL a proxy would get
}

TEST_F(ClienteX, ProxyDelRegistroConCadaAutenticacion)
{
    // The proxy answers itself; it asks for Digest credentials when they are missing.
    ServidorPrueba proxy;
    proxy.get(".*", [](const httplib::Request& req, httplib::Response& res) {
        const std::string credencial = req.get_header_value("Proxy-Authorization");
        if (credencial.empty() && req.get_header_value("X-Pide") == "digest") {
            res.status = 407;
            res.set_header("Proxy-Authenticate", "Digest realm=\"prueba\", nonce=\"abc123\", qop=\"auth\"");
            return;
        }
        res.set_content("por el proxy", "text/plain");
    });
    proxy.arranco();

    struct Caso { int autenticacion; const char* pide; const char* credencial_empieza; };
    const Caso casos[] = {
        {0, "", ""},
        {1, "", "Basic dXN1YXJpbzpjbGF2ZSBzZWNyZXRh"},   // usuario:clave secreta
        {2, "digest", "Digest username=\"usuario\""},
        {3, "", "NTLM "},
        {9, "", ""},                                     // unknown kinds send no credentials
    };
    for (const auto& caso : casos) {
        limpio_ajustes_http();
        Registro reg(Colmena::Usuario);
        reg.grabo_texto(kProxy, QStringLiteral("HOST"), QStringLiteral("127.0.0.1"));
        reg.grabo_entero(kProxy, QStringLiteral("PORT"), proxy.puerto());
        reg.grabo_entero(kProxy, QStringLiteral("AUTENTICATION"), caso.autenticacion);
        reg.grabo_texto(kProxy, QStringLiteral("USER"), QStringLiteral("usuario"));
        reg.grabo_texto(kProxy, QStringLiteral("PASS"), QStringLiteral("clave secreta"));
        const size_t antes = proxy.cantidad_pedidos();

        THttpsClient c;
        c.Headers() << QStringLiteral("X-Pide: ") + QLatin1String(caso.pide);
        const QString texto = c.Get(QStringLiteral("http://127.0.0.1:%1/por/proxy").arg(proxy.puerto()));
        const auto pedidos = proxy.pedidos();
        ASSERT_GT(pedidos.size(), antes) << caso.autenticacion;
        const PedidoRecibido& ultimo = pedidos.back();
        EXPECT_EQ(ultimo.destino, QStringLiteral("http://127.0.0.1:%1/por/proxy").arg(proxy.puerto()).toStdString())
            << caso.autenticacion;
        const std::string credencial = ultimo.valor("Proxy-Authorization");
        if (*caso.credencial_empieza == '\0') {
            EXPECT_EQ(credencial, "") << caso.autenticacion;
        } else {
            EXPECT_EQ(credencial.rfind(caso.credencial_empieza, 0), 0u) << caso.autenticacion << ": " << credencial;
        }
        if (caso.autenticacion != 3) {
            EXPECT_EQ(texto, QStringLiteral("por el proxy")) << caso.autenticacion;
            EXPECT_EQ(c.httpRes, 200) << caso.autenticacion;
        }
    }
}

TEST_F(ClienteX, ClaveDeProxyConValoresDeOtroTipoOInvalidos)
{
    ServidorPrueba srv;
    srv.get("/dato", [](const httplib::Request&, httplib::Response& res) { res.set_content("directo", "text/plain"); });
    srv.arranco();
    Registro reg(Colmena::Usuario);

    // A host stored as an integer is no proxy; values already there keep their type.
    reg.grabo_entero(kProxy, QStringLiteral("HOST"), 12);
    reg.grabo_texto(kProxy, QStringLiteral("PORT"), QStringLiteral("abc"));
    {
        THttpsClient c;
        EXPECT_TRUE(c.Proxy.host.isEmpty());
        EXPECT_EQ(reg.leo_texto(kProxy, QStringLiteral("PORT")).valor, QStringLiteral("abc"));
        EXPECT_EQ(c.Get(srv.base() + QStringLiteral("/dato")), QStringLiteral("directo"));
    }

    // A host that cannot be a proxy: the request fails, nothing is raised, the answer is empty.
    reg.grabo_texto(kProxy, QStringLiteral("HOST"), QStringLiteral("no es un proxy"));
    reg.grabo_entero(kProxy, QStringLiteral("PORT"), 8080);
    {
        THttpsClient c;
        c.SocketTimeout = 2000;
        EXPECT_EQ(c.Proxy.host, QStringLiteral("no es un proxy"));
        EXPECT_EQ(c.Get(srv.base() + QStringLiteral("/dato")), QString());
        EXPECT_EQ(c.httpRes, 0);
        EXPECT_FALSE(c.UltimoError().isEmpty());
    }
}

TEST_F(ClienteX, ServidorInalcanzableOLentoDaTextoVacioSinExcepcion)
{
    {
        THttpsClient c;
        EXPECT_EQ(c.Get(QStringLiteral("http://127.0.0.1:%1/nada").arg(puerto_cerrado())), QString());
        EXPECT_EQ(c.httpRes, 0);
        EXPECT_TRUE(c.UltimoError().contains(QStringLiteral("No se pudo conectar"))) << c.UltimoError().toStdString();
        // libcurl's own English words stay out of the message.
        for (const char* ingles : {"Failed", "connect to", "Connection", "refused", "port"})
            EXPECT_FALSE(c.UltimoError().contains(QLatin1String(ingles))) << c.UltimoError().toStdString();
        QStringList lineas{QStringLiteral("a")};
        EXPECT_EQ(c.Post(QStringLiteral("http://127.0.0.1:%1/nada").arg(puerto_cerrado()), lineas), QString());
    }

    ServidorPrueba lento;
    lento.get("/lento", [&lento](const httplib::Request&, httplib::Response& res) {
        lento.espero(4000);
        res.set_content("tarde", "text/plain");
    });
    lento.arranco();
    THttpsClient c;
    c.SocketTimeout = 500;
    // Waited for whole, the answer would be "tarde"; given up, nothing and the time-out's words.
    EXPECT_EQ(c.Get(lento.base() + QStringLiteral("/lento")), QString());
    EXPECT_TRUE(c.UltimoError().contains(QStringLiteral("dejó de responder"))) << c.UltimoError().toStdString();
}

TEST_F(ClienteX, TextosEnWindows1252)
{
    ServidorPrueba srv;
    srv.get("/texto", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string("A\xf1o \x80 5"), "text/plain");   // "Año € 5" in Windows-1252
    });
    srv.post("/lineas", [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.body, "text/plain"); });
    srv.put("/lineas", [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.body, "text/plain"); });
    srv.arranco();

    THttpsClient c;
    QByteArray cuerpo("basura");
    EXPECT_EQ(c.Get(srv.base() + QStringLiteral("/texto"), cuerpo), QStringLiteral("Año € 5"));
    EXPECT_EQ(cuerpo, QByteArray("A\xf1o \x80 5"));
    EXPECT_EQ(c.OutputStream(), cuerpo);
    QBuffer& ss = c.GetStream(srv.base() + QStringLiteral("/texto"));
    EXPECT_EQ(ss.pos(), 0);
    EXPECT_EQ(ss.readAll(), QByteArray("A\xf1o \x80 5"));

    c.Post(srv.base() + QStringLiteral("/lineas"), QStringList{QStringLiteral("línea 1"), QStringLiteral("€")});
    EXPECT_EQ(c.OutputStream(), QByteArray("l\xednea 1\r\n\x80\r\n"));
    c.Post(srv.base() + QStringLiteral("/lineas"), QStringLiteral("único"));
    EXPECT_EQ(c.OutputStream(), QByteArray("\xfanico\r\n"));
    QBuffer flujo;
    flujo.setData(QByteArray("\x01\x02 binario"));
    flujo.open(QIODevice::ReadOnly);
    flujo.seek(3);   // posted from its start
    c.Post(srv.base() + QStringLiteral("/lineas"), flujo);
    EXPECT_EQ(c.OutputStream(), QByteArray("\x01\x02 binario"));
    c.Put(srv.base() + QStringLiteral("/lineas"), QStringLiteral("ñ"));
    EXPECT_EQ(c.OutputStream(), QByteArray("\xf1"));
    EXPECT_EQ(c.httpRes, 200);
}

TEST_F(ClienteX, PostFileEnviaElArchivoComoCampoDeFormulario)
{
    ServidorPrueba srv;
    srv.post("/subo", [](const httplib::Request&, httplib::Response& res) { res.set_content("recibido", "text/plain"); });
    srv.arranco();

    THttpsClient c;
    QBuffer flujo;
    flujo.setData(QByteArray("uno\r\nd\xf3s\n"));   // Windows-1252 text
    EXPECT_EQ(c.PostFile(srv.base() + QStringLiteral("/subo"), flujo, QStringLiteral("../../otro/lote.txt")),
              QStringLiteral("recibido"));
    ASSERT_EQ(srv.cantidad_pedidos(), 1u);
    const PedidoRecibido p = srv.pedidos().front();
    ASSERT_EQ(p.archivos.count("upload"), 1u);
    EXPECT_EQ(p.archivos.find("upload")->second.content, "Upload");
    ASSERT_EQ(p.archivos.count("lote.txt"), 1u);   // the folder is never part of the name
    EXPECT_EQ(p.archivos.find("lote.txt")->second.filename, "lote.txt");
    EXPECT_EQ(p.archivos.find("lote.txt")->second.content, "uno\r\nd\xc3\xb3s\r\n");   // as UTF-8
}

TEST_F(ClienteX, CredencialesDeAduanaDelArchivoIni)
{
    QFile ini(QDir(doy_directorio_windows()).filePath(QStringLiteral("aduana.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[CONFIG]\r\nUSER=despachante\r\nPASS=clave aduana\r\n");
    ini.close();

    THttpsClient x;
    x.SetDnaPass();
    EXPECT_EQ(x.UserName, QStringLiteral("despachante"));
    EXPECT_EQ(x.Password, QStringLiteral("clave aduana"));
    THttpsClientXII xii;
    xii.SetDnaPass();
    EXPECT_EQ(xii.UserName, QStringLiteral("despachante"));
    EXPECT_EQ(xii.Password, QStringLiteral("clave aduana"));
    ini.remove();
}

namespace {

QStringList& bitacora_capturada()
{
    static QStringList l;
    return l;
}

}  // namespace

TEST_F(ClienteX, NingunSecretoLlegaALaBitacora)
{
    Registro reg(Colmena::Usuario);
    reg.grabo_texto(kProxy, QStringLiteral("HOST"), QStringLiteral("127.0.0.1"));
    reg.grabo_entero(kProxy, QStringLiteral("PORT"), puerto_cerrado());
    reg.grabo_entero(kProxy, QStringLiteral("AUTENTICATION"), 1);
    reg.grabo_texto(kProxy, QStringLiteral("USER"), QStringLiteral("usuario"));
    reg.grabo_texto(kProxy, QStringLiteral("PASS"), QStringLiteral("secreto-del-proxy"));

    bitacora_capturada().clear();
    QLoggingCategory::setFilterRules(QStringLiteral("dravolt.http.info=true"));
    const QtMessageHandler previo = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) { bitacora_capturada() << m; });
    THttpsClient x;
    x.UserName = QStringLiteral("usuario");
    x.Password = QStringLiteral("secreto-del-usuario");
    x.Authorization = QStringLiteral("Bearer secreto-del-encabezado");
    x.Headers() << QStringLiteral("X-Clave: secreto-libre");
    x.Get(QStringLiteral("http://usuario:secreto-de-la-url@127.0.0.1:%1/x?token=secreto-de-la-consulta").arg(puerto_cerrado()));
    THttpsClientXII xii;
    xii.Password = QStringLiteral("secreto-xii");
    xii.UserName = QStringLiteral("u");
    EXPECT_THROW(xii.Get(QStringLiteral("http://127.0.0.1:%1/x?token=secreto-de-la-consulta").arg(puerto_cerrado())), ErrorHttp);
    qInstallMessageHandler(previo);
    QLoggingCategory::setFilterRules(QStringLiteral("dravolt.*.info=false\ndravolt.info=false"));

    const QString todo = bitacora_capturada().join(QLatin1Char('\n'));
    EXPECT_GE(bitacora_capturada().size(), 2) << todo.toStdString();
    EXPECT_FALSE(todo.contains(QStringLiteral("secreto"))) << todo.toStdString();
    EXPECT_FALSE(x.UltimoError().contains(QStringLiteral("secreto"))) << x.UltimoError().toStdString();
}
