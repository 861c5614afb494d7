// Certificates, redirects and credentials, for both HTTP clients.
#include "support/servidor_prueba.h"

#include "network/httpsclientx.h"
#include "network/httpsclientxii.h"
#include "support/bases_prueba.h"
#include "support/qt_gtest.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

class SeguridadHttp : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        carpeta = QDir(carpeta_temporal_pruebas()).filePath(QStringLiteral("certificados_http"));
        ASSERT_TRUE(creo_certificado(carpeta, QStringLiteral("local"), QStringLiteral("IP:127.0.0.1")));
        ASSERT_TRUE(creo_certificado(carpeta, QStringLiteral("ajeno"), QStringLiteral("DNS:otro.example")));
    }
    void SetUp() override { limpio_ajustes_http(); }

    static QString archivo(const char* nombre) { return QDir(carpeta).filePath(QLatin1String(nombre)); }

    static QString carpeta;
};

QString SeguridadHttp::carpeta;

void respondo_ok(ServidorPrueba& s)
{
    s.get("/dato", [](const httplib::Request&, httplib::Response& res) { res.set_content("seguro", "text/plain"); });
    s.arranco();
}

}  // namespace

TEST_F(SeguridadHttp, CertificadoPropioSoloConElArchivoDeConfianza)
{
    ServidorPrueba srv(archivo("local.crt"), archivo("local.key"));
    respondo_ok(srv);
    const QString url = srv.base() + QStringLiteral("/dato");

    // Not trusted by the system: both clients refuse it, with a clear reason.
    THttpsClient x;
    EXPECT_EQ(x.Get(url), QString());
    EXPECT_EQ(x.httpRes, 0);
    EXPECT_TRUE(x.UltimoError().contains(QStringLiteral("certificado"))) << x.UltimoError().toStdString();
    THttpsClientXII xii;
    try {
        xii.Get(url);
        ADD_FAILURE() << "a self-signed certificate was accepted";
    } catch (const ErrorHttp& e) {
        EXPECT_TRUE(e.texto().startsWith(QStringLiteral("El certificado del servidor 127.0.0.1:")))
            << e.texto().toStdString();
    }
    EXPECT_EQ(srv.cantidad_pedidos(), 0u);

    // Trusted through the machine's extra certificate file.
    fijo_ajuste_maquina(VALOR_ARCHIVO_CA, archivo("local.crt"));
    EXPECT_EQ(THttpsClient().Get(url), QStringLiteral("seguro"));
    EXPECT_EQ(THttpsClientXII().Get(url), QStringLiteral("seguro"));
}

TEST_F(SeguridadHttp, CertificadoDeOtroServidorSeRechaza)
{
    ServidorPrueba srv(archivo("ajeno.crt"), archivo("ajeno.key"));
    respondo_ok(srv);
    fijo_ajuste_maquina(VALOR_ARCHIVO_CA, archivo("ajeno.crt"));

    THttpsClientXII xii;
    try {
        xii.Get(srv.base() + QStringLiteral("/dato"));
        ADD_FAILURE() << "a certificate for another host was accepted";
    } catch (const ErrorHttp& e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("no es válido para esa dirección"))) << e.texto().toStdString();
    }
    EXPECT_EQ(srv.cantidad_pedidos(), 0u);
}

TEST_F(SeguridadHttp, ArchivoDeConfianzaQueNoExiste)
{
    ServidorPrueba srv(archivo("local.crt"), archivo("local.key"));
    respondo_ok(srv);
    fijo_ajuste_maquina(VALOR_ARCHIVO_CA, archivo("no-existe.crt"));
    try {
        THttpsClientXII().Get(srv.base() + QStringLiteral("/dato"));
        ADD_FAILURE() << "a missing certificate file was ignored";
    } catch (const ErrorHttp& e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("archivo de certificados"))) << e.texto().toStdString();
    }
}

TEST_F(SeguridadHttp, CredencialesNoSiguenUnaRedireccionAOtroServidor)
{
    ServidorPrueba otro;
    otro.get("/destino", [](const httplib::Request&, httplib::Response& res) { res.set_content("llegu\xe9", "text/plain"); });
    otro.arranco();
    ServidorPrueba srv;
    const std::string afuera = otro.base().toStdString() + "/destino";
    srv.get("/protegido", [afuera](const httplib::Request& req, httplib::Response& res) {
        if (req.get_header_value("Authorization").empty()) {
            res.status = 401;
            res.set_header("WWW-Authenticate", "Basic realm=\"prueba\"");
            return;
        }
        res.set_redirect(afuera, 302);
    });
    srv.get("/mismo", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/final", 307); });
    srv.get("/final", [](const httplib::Request&, httplib::Response& res) { res.set_content("final", "text/plain"); });
    srv.arranco();

    // The challenge is answered on the addressed server; the other one gets no credentials.
    THttpsClientXII xii;
    xii.UserName = QStringLiteral("usuario");
    xii.Password = QStringLiteral("clave");
    EXPECT_EQ(xii.Get(srv.base() + QStringLiteral("/protegido")), QStringLiteral("llegué"));
    EXPECT_EQ(xii.httpRes, 200);
    ASSERT_EQ(otro.cantidad_pedidos(), 1u);
    EXPECT_FALSE(otro.pedidos().back().tiene("Authorization"));
    EXPECT_EQ(srv.pedidos().back().valor("Authorization"), "Basic dXN1YXJpbzpjbGF2ZQ==");

    // Neither the Authorization field, the user nor the free headers go to the other server...
    THttpsClient x;
    x.UserName = QStringLiteral("usuario");
    x.Password = QStringLiteral("clave");
    x.Authorization = QStringLiteral("Bearer secreto");
    x.Headers() << QStringLiteral("X-Clave: secreta");
    EXPECT_EQ(x.Get(srv.base() + QStringLiteral("/protegido")), QStringLiteral("llegué"));
    ASSERT_EQ(otro.cantidad_pedidos(), 2u);
    EXPECT_FALSE(otro.pedidos().back().tiene("Authorization"));
    EXPECT_FALSE(otro.pedidos().back().tiene("X-Clave"));
    // ... while a redirect on the same server keeps them.
    EXPECT_EQ(x.Get(srv.base() + QStringLiteral("/mismo")), QStringLiteral("final"));
    EXPECT_EQ(srv.pedidos().back().camino, "/final");
    EXPECT_EQ(srv.pedidos().back().valor("X-Clave"), "secreta");
    EXPECT_EQ(srv.pedidos().back().valor("Authorization"), "Bearer secreto");
}

TEST_F(SeguridadHttp, DeHttpsNoSeBajaAHttp)
{
    ServidorPrueba plano;
    respondo_ok(plano);
    ServidorPrueba srv(archivo("local.crt"), archivo("local.key"));
    const std::string abajo = plano.base().toStdString() + "/dato";
    srv.get("/baja", [abajo](const httplib::Request&, httplib::Response& res) { res.set_redirect(abajo, 302); });
    srv.arranco();
    fijo_ajuste_maquina(VALOR_ARCHIVO_CA, archivo("local.crt"));

    try {
        THttpsClientXII().Get(srv.base() + QStringLiteral("/baja"));
        ADD_FAILURE() << "an https request went on over http";
    } catch (const ErrorHttp& e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("no segura"))) << e.texto().toStdString();
    }
    EXPECT_EQ(plano.cantidad_pedidos(), 0u);
}

TEST_F(SeguridadHttp, SoloHttpYHttps)
{
    const QString archivo_local = QStringLiteral("file://") + archivo("local.key");
    try {
        THttpsClientXII().Get(archivo_local);
        ADD_FAILURE() << "a file URL was read";
    } catch (const ErrorHttp& e) {
        EXPECT_FALSE(e.texto().contains(QStringLiteral("PRIVATE KEY")));
    }
    THttpsClient x;
    EXPECT_EQ(x.Get(archivo_local), QString());
}
