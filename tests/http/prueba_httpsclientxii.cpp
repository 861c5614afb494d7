#include "support/servidor_prueba.h"

#include "network/httpsclientxii.h"
#include "support/qt_gtest.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

class ClienteXII : public ::testing::Test {
protected:
    void SetUp() override { limpio_ajustes_http(); }
};

int puerto_cerrado()
{
    ServidorPrueba s;
    s.arranco();
    return s.puerto();
}

// Answers /cuerpo with the body and content type the test sets.
struct Respuesta {
    int estado = 200;
    std::string cuerpo;
    std::string tipo;
};

void sirvo(ServidorPrueba& srv, const Respuesta& r)
{
    srv.get("/cuerpo", [&r](const httplib::Request&, httplib::Response& res) {
        res.status = r.estado;
        res.set_content(r.cuerpo, r.tipo.c_str());
    });
    srv.arranco();
}

}  // namespace

TEST_F(ClienteXII, GetConFlujoLeeLineasYCambiaLaDeclaracion)
{
    struct Caso { const char* nombre; std::string cuerpo; QString esperado; };
    const Caso casos[] = {
        {"ISO-8859-1 sin marca",
         std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>\xd1" "and\xfa</a>"),
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>Ñandú</a>\r\n")},
        {"UTF-8 con marca",
         std::string("\xef\xbb\xbf<a>\xc3\x91" "and\xc3\xba</a>\r\nISO-8859-1\r\n"),
         QStringLiteral("<a>Ñandú</a>\r\nUTF-8\r\n")},
        {"UTF-16 con marca", std::string("\xff\xfe" "a\0\r\0\n\0b\0", 10), QStringLiteral("a\r\nb\r\n")},
        {"saltos mezclados", std::string("uno\rdos\n\ntres\r\n"), QStringLiteral("uno\r\ndos\r\n\r\ntres\r\n")},
        {"vacio", std::string(), QString()},
    };
    for (const auto& c : casos) {
        Respuesta r{200, c.cuerpo, "text/xml"};
        ServidorPrueba srv;
        sirvo(srv, r);
        THttpsClientXII cliente;
        QByteArray flujo("lo de antes");
        EXPECT_EQ(cliente.Get(srv.base() + QStringLiteral("/cuerpo"), flujo), c.esperado) << c.nombre;
        EXPECT_EQ(flujo, QByteArray::fromStdString(c.cuerpo)) << c.nombre;
        EXPECT_EQ(cliente.OutputStream, flujo) << c.nombre;
        EXPECT_EQ(cliente.httpRes, 200) << c.nombre;
    }
}

TEST_F(ClienteXII, GetDecodificaConElJuegoDeCaracteresDeclarado)
{
    struct Caso { std::string tipo; std::string cuerpo; QString esperado; };
    const Caso casos[] = {
        {"text/plain; charset=utf-8", "\xc3\x91u", QStringLiteral("Ñu")},
        {"text/plain; charset=\"ISO-8859-1\"", "\xd1u", QStringLiteral("Ñu")},
        {"text/plain", "\x80 \xd1u", QStringLiteral("€ Ñu")},                  // none declared: Windows-1252
        {"text/plain", "\xef\xbb\xbf\xc3\x91u", QStringLiteral("Ñu")},         // ... unless a mark says otherwise
        {"text/plain; charset=desconocido", "\xd1u", QStringLiteral("Ñu")},
    };
    for (const auto& c : casos) {
        Respuesta r{200, c.cuerpo, c.tipo};
        ServidorPrueba srv;
        sirvo(srv, r);
        THttpsClientXII cliente;
        EXPECT_EQ(cliente.Get(srv.base() + QStringLiteral("/cuerpo")), c.esperado) << c.tipo;
        EXPECT_EQ(cliente.OutputStream, QByteArray::fromStdString(c.cuerpo)) << c.tipo;
    }
}

TEST_F(ClienteXII, ErroresDeGetLleganAlLlamadorYNoTocanElEstado)
{
    Respuesta r{404, "no est\xe1", "text/plain"};
    ServidorPrueba srv;
    sirvo(srv, r);
    THttpsClientXII cliente;

    // An answer of any status is an answer.
    EXPECT_EQ(cliente.Get(srv.base() + QStringLiteral("/cuerpo")), QStringLiteral("no está"));
    EXPECT_EQ(cliente.httpRes, 404);

    const QString cerrado = QStringLiteral("http://127.0.0.1:%1/cuerpo").arg(puerto_cerrado());
    EXPECT_THROW(cliente.Get(cerrado), ErrorHttp);
    QByteArray flujo("x");
    EXPECT_THROW(cliente.Get(cerrado, flujo), ErrorHttp);
    EXPECT_TRUE(flujo.isEmpty());
    EXPECT_EQ(cliente.httpRes, 404);
    EXPECT_EQ(cliente.OutputStream, QByteArray("no est\xe1"));
    QBuffer datos;
    datos.setData("zz");
    EXPECT_THROW(cliente.PostFile(cerrado, datos, QStringLiteral("a.zip")), ErrorHttp);

    // A failed POST raises nothing and leaves no answer behind.
    EXPECT_EQ(cliente.Post(cerrado, datos), QString());
    EXPECT_EQ(cliente.httpRes, 0);
    EXPECT_TRUE(cliente.OutputStream.isEmpty());
}

TEST_F(ClienteXII, ServidorLentoVenceLaEspera)
{
    ServidorPrueba lento;
    lento.get("/lento", [&lento](const httplib::Request&, httplib::Response& res) {
        lento.espero(4000);
        res.set_content("tarde", "text/plain");
    });
    lento.arranco();
    THttpsClientXII cliente;
    cliente.ResponseTimeout = 500;
    // Waited for whole, each call would read "tarde"; given up, each raises.
    EXPECT_THROW(cliente.Get(lento.base() + QStringLiteral("/lento")), ErrorHttp);

    THttpsClientXII total;
    total.TotalTimeout = 300;
    EXPECT_THROW(total.Get(lento.base() + QStringLiteral("/lento")), ErrorHttp);
}

TEST_F(ClienteXII, RespondeAlDesafioConSusCredenciales)
{
    ServidorPrueba srv;
    srv.get("/privado", [](const httplib::Request& req, httplib::Response& res) {
        if (req.get_header_value("Authorization") != "Basic dXN1YXJpbzpjbGF2ZQ==") {
            res.status = 401;
            res.set_header("WWW-Authenticate", "Basic realm=\"prueba\"");
            return;
        }
        res.set_content("adentro", "text/plain");
    });
    srv.arranco();

    THttpsClientXII anonimo;
    anonimo.Get(srv.base() + QStringLiteral("/privado"));
    EXPECT_EQ(anonimo.httpRes, 401);

    THttpsClientXII cliente;
    cliente.UserName = QStringLiteral("usuario");
    cliente.Password = QStringLiteral("clave");
    EXPECT_EQ(cliente.Get(srv.base() + QStringLiteral("/privado")), QStringLiteral("adentro"));
    EXPECT_EQ(cliente.httpRes, 200);
    // The credentials were given only when asked for.
    const auto pedidos = srv.pedidos();
    ASSERT_EQ(pedidos.size(), 3u);
    EXPECT_FALSE(pedidos[1].tiene("Authorization"));
    EXPECT_TRUE(pedidos[2].tiene("Authorization"));
}

TEST_F(ClienteXII, PostDeFormularioYDeArchivo)
{
    ServidorPrueba srv;
    srv.post("/form", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("nombre=" + req.get_param_value("nombre") + ";clave=" + req.get_param_value("clave")
                            + ";solo=" + std::to_string(req.has_param("solo")),
                        "text/plain; charset=utf-8");
    });
    srv.post("/archivo", [](const httplib::Request&, httplib::Response& res) { res.set_content("\xd1", "text/plain"); });
    srv.arranco();

    THttpsClientXII cliente;
    EXPECT_EQ(cliente.Post(srv.base() + QStringLiteral("/form"),
                           QStringList{QStringLiteral("nombre=Juan Pérez"), QStringLiteral("clave=a&b=c"), QStringLiteral("solo")}),
              QStringLiteral("nombre=Juan Pérez;clave=a&b=c;solo=1"));
    EXPECT_EQ(srv.pedidos().back().valor("Content-Type"), "application/x-www-form-urlencoded");

    QBuffer datos;
    datos.setData(QByteArray("PK\x03\x04 contenido", 14));
    datos.open(QIODevice::ReadOnly);
    datos.seek(5);
    EXPECT_EQ(cliente.PostFile(srv.base() + QStringLiteral("/archivo"), datos, QStringLiteral("version.zip")),
              QStringLiteral("Ñ"));
    const PedidoRecibido p = srv.pedidos().back();
    ASSERT_EQ(p.archivos.size(), 1u);
    ASSERT_EQ(p.archivos.count("VERSIONDUA"), 1u);
    EXPECT_EQ(p.archivos.find("VERSIONDUA")->second.filename, "version.zip");
    EXPECT_EQ(p.archivos.find("VERSIONDUA")->second.content, std::string("PK\x03\x04 contenido", 14));

    EXPECT_EQ(cliente.Post(srv.base() + QStringLiteral("/archivo"), datos), QStringLiteral("Ñ"));   // Windows-1252
    EXPECT_EQ(srv.pedidos().back().cuerpo, std::string("PK\x03\x04 contenido", 14));
}
