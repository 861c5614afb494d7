#include "support/servidor_prueba.h"

#include "network/peticion_http.h"
#include "network/servidor_central.h"
#include "support/bases_prueba.h"
#include "support/qt_gtest.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <mutex>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// A central server whose answers the test sets: the status and body of the number request and
// of each update.
class ServidorCentral {
public:
    ServidorCentral() : ServidorCentral(std::make_unique<ServidorPrueba>()) {}
    explicit ServidorCentral(std::unique_ptr<ServidorPrueba> srv) : m_srv(std::move(srv))
    {
        m_srv->get("/ws/update.exe", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> l(m_mutex);
            const auto& r = req.has_param("Act") ? actualizaciones[std::stoi(req.get_param_value("Act"))] : numero;
            res.status = r.first;
            res.set_content(r.second, "text/plain");
        });
        m_srv->get("/DLL/.*", [](const httplib::Request&, httplib::Response& res) { res.set_content("MZ", "application/octet-stream"); });
        m_srv->arranco();
        fijo_ajuste_maquina(VALOR_SERVIDOR_CENTRAL, m_srv->base());
    }
    void fijo_numero(int estado, const std::string& cuerpo)
    {
        std::lock_guard<std::mutex> l(m_mutex);
        numero = {estado, cuerpo};
    }
    void fijo_actualizacion(int n, int estado, const std::string& cuerpo)
    {
        std::lock_guard<std::mutex> l(m_mutex);
        actualizaciones[n] = {estado, cuerpo};
    }
    ServidorPrueba& srv() { return *m_srv; }

private:
    std::mutex m_mutex;
    std::pair<int, std::string> numero{200, "0"};
    std::map<int, std::pair<int, std::string>> actualizaciones;
    std::unique_ptr<ServidorPrueba> m_srv;
};

class ServidorCentralPrueba : public ::testing::Test {
protected:
    void SetUp() override { limpio_ajustes_http(); }
};

}  // namespace

TEST_F(ServidorCentralPrueba, DireccionBase)
{
    struct Caso { const char* ajuste; const char* base; };
    const Caso casos[] = {
        {"", "https://dravolt.example"},
        {"  http://central.example:8080/ ", "http://central.example:8080"},
        {"central.example", "https://central.example"},
        {"https://central.example/raiz//", "https://central.example/raiz"},
    };
    for (const auto& c : casos) {
        fijo_ajuste_maquina(VALOR_SERVIDOR_CENTRAL, QString::fromUtf8(c.ajuste));
        EXPECT_EQ(doy_servidor_central(), QString::fromUtf8(c.base)) << c.ajuste;
    }
    EXPECT_EQ(url_servidor_central(QStringLiteral("/ws/update.exe/ip")), QStringLiteral("https://central.example/raiz/ws/update.exe/ip"));
}

TEST_F(ServidorCentralPrueba, NumeroDeLaUltimaActualizacion)
{
    struct Caso { int estado; std::string cuerpo; int numero; };
    const Caso casos[] = {
        {200, "12\r\n", 12},
        {200, "  \t7x", 7},
        {200, "\xef\xbb\xbf" "15", 15},
        {200, "abc", 0},
        {200, "", 0},
        {200, "-3", 0},
        {200, "99999999999", 0},
        {404, "404 Not Found", 0},     // an error page is no number, whatever it starts with
        {500, "500", 0},
    };
    ServidorCentral central;
    for (const auto& c : casos) {
        central.fijo_numero(c.estado, c.cuerpo);
        EXPECT_EQ(doy_ultima_actualizacion_online(), c.numero) << c.estado << " " << c.cuerpo;
    }
    const auto p = central.srv().pedidos().back();
    EXPECT_EQ(p.destino, "/ws/update.exe?PROGRAMA=Dravolt");

    // Values are percent-encoded in the address.
    doy_ultima_actualizacion_online(QStringLiteral("Mi Prog&x=1"));
    EXPECT_EQ(central.srv().pedidos().back().destino, "/ws/update.exe?PROGRAMA=Mi%20Prog%26x%3D1");
    EXPECT_EQ(central.srv().pedidos().back().parametros.find("PROGRAMA")->second, "Mi Prog&x=1");
}

TEST_F(ServidorCentralPrueba, LineasDeUnaActualizacion)
{
    struct Caso { const char* nombre; int estado; std::string cuerpo; bool ok; QStringList lineas; };
    const Caso casos[] = {
        {"Windows-1252", 200, "insert into t values ('\xd1')\r\n\r\n   update t set a=1 where b=2  \n",
         true, {QStringLiteral("insert into t values ('Ñ')"), QString(), QStringLiteral("   update t set a=1 where b=2  ")}},
        {"UTF-8 con marca", 200, "\xef\xbb\xbfinsert into t values ('\xc3\x91')", true, {QStringLiteral("insert into t values ('Ñ')")}},
        {"en blanco", 200, "\r\n  \r\n", true, {QString(), QStringLiteral("  ")}},
        {"no encontrada", 404, "<html>404</html>", false, {}},
        {"error del servidor", 500, "insert into t values (1)", false, {}},
        {"UTF-8 roto", 200, "\xef\xbb\xbf\xc3(", false, {}},
        {"binario", 200, std::string("MZ\0\0", 4), false, {}},
    };
    ServidorCentral central;
    for (int i = 0; i < int(std::size(casos)); ++i) {
        const auto& c = casos[i];
        central.fijo_actualizacion(i + 1, c.estado, c.cuerpo);
        QStringList lista{QStringLiteral("de antes")};
        QString motivo;
        EXPECT_EQ(descargo_actualizacion(i + 1, lista, QString(), &motivo), c.ok) << c.nombre;
        EXPECT_EQ(lista, c.lineas) << c.nombre;
        EXPECT_EQ(motivo.isEmpty(), c.ok) << c.nombre;
        EXPECT_EQ(central.srv().pedidos().back().destino,
                  "/ws/update.exe?PROGRAMA=DRAVOLT&Act=" + std::to_string(i + 1)) << c.nombre;
    }
}

TEST_F(ServidorCentralPrueba, ServidorCaidoOLento)
{
    int cerrado;
    {
        ServidorPrueba s;
        s.arranco();
        cerrado = s.puerto();
    }
    fijo_ajuste_maquina(VALOR_SERVIDOR_CENTRAL, QStringLiteral("http://127.0.0.1:%1").arg(cerrado));
    EXPECT_EQ(doy_ultima_actualizacion_online(), 0);
    QStringList lista{QStringLiteral("de antes")};
    QString motivo;
    EXPECT_FALSE(descargo_actualizacion(3, lista, QString(), &motivo));
    EXPECT_TRUE(lista.isEmpty());
    EXPECT_TRUE(motivo.contains(QStringLiteral("No se pudo conectar"))) << motivo.toStdString();

    ServidorPrueba lento;
    lento.get("/ws/update.exe", [&lento](const httplib::Request&, httplib::Response& res) {
        lento.espero(4000);
        res.set_content("5", "text/plain");
    });
    lento.arranco();
    fijo_ajuste_maquina(VALOR_SERVIDOR_CENTRAL, lento.base());
    // Waited for whole, the answer would be 5; given up at 400 ms, none.
    EXPECT_EQ(doy_ultima_actualizacion_online(QString(), 400), 0);
}

TEST_F(ServidorCentralPrueba, PorHttpsConCertificadoVerificado)
{
    const QString carpeta = QDir(carpeta_temporal_pruebas()).filePath(QStringLiteral("certificados_central"));
    ASSERT_TRUE(creo_certificado(carpeta, QStringLiteral("central"), QStringLiteral("IP:127.0.0.1")));
    ServidorCentral central(std::make_unique<ServidorPrueba>(QDir(carpeta).filePath(QStringLiteral("central.crt")),
                                                             QDir(carpeta).filePath(QStringLiteral("central.key"))));
    central.fijo_numero(200, "8");
    central.fijo_actualizacion(8, 200, "select 1");
    QStringList lista;
    EXPECT_EQ(doy_ultima_actualizacion_online(), 0);           // not trusted yet
    EXPECT_FALSE(descargo_actualizacion(8, lista));
    EXPECT_EQ(central.srv().cantidad_pedidos(), 0u);

    fijo_ajuste_maquina(VALOR_ARCHIVO_CA, QDir(carpeta).filePath(QStringLiteral("central.crt")));
    EXPECT_EQ(doy_ultima_actualizacion_online(), 8);
    EXPECT_TRUE(descargo_actualizacion(8, lista));
    EXPECT_EQ(lista, QStringList{QStringLiteral("select 1")});
}

TEST_F(ServidorCentralPrueba, NadaSeDescargaNiCargaComoBiblioteca)
{
    ServidorCentral central;
    EXPECT_TRUE(verifico_dll(QStringLiteral("midas")));
    EXPECT_EQ(central.srv().cantidad_pedidos(), 0u);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("midas.dll")));
}
