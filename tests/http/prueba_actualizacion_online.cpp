// Online updates of the customs reference database, against a local central server, on every
// database engine.
#include "support/servidor_prueba.h"

#include "app/actualizacion_online.h"
#include "common/vtxquery.h"
#include "support/bases_prueba.h"
#include "support/grabador_mensajes.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// A central server that publishes a latest number and the bodies of the updates the test sets;
// an update it does not know is answered 404.
class Publicador {
public:
    Publicador()
    {
        m_srv.get("/ws/update.exe", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> l(m_mutex);
            if (!req.has_param("Act")) {
                res.set_content(std::to_string(ultima) + "\r\n", "text/plain");
                return;
            }
            const auto it = cuerpos.find(std::stoi(req.get_param_value("Act")));
            if (it == cuerpos.end()) {
                res.status = 404;
                res.set_content("404 no existe", "text/plain");
                return;
            }
            res.set_content(it->second, "text/plain");
        });
        m_srv.arranco();
        fijo_ajuste_maquina(VALOR_SERVIDOR_CENTRAL, m_srv.base());
    }
    void publico(int n, const std::string& cuerpo)
    {
        std::lock_guard<std::mutex> l(m_mutex);
        cuerpos[n] = cuerpo;
        if (n > ultima)
            ultima = n;
    }
    void retiro(int n)
    {
        std::lock_guard<std::mutex> l(m_mutex);
        cuerpos.erase(n);
    }
    void ultima_es(int n)
    {
        std::lock_guard<std::mutex> l(m_mutex);
        ultima = n;
    }
    // The update numbers requested, in order (0 for the number request).
    std::vector<int> pedidos() const
    {
        std::vector<int> r;
        for (const auto& p : m_srv.pedidos()) {
            const auto it = p.parametros.find("Act");
            r.push_back(it == p.parametros.end() ? 0 : std::stoi(it->second));
        }
        return r;
    }

private:
    std::mutex m_mutex;
    int ultima = 0;
    std::map<int, std::string> cuerpos;
    ServidorPrueba m_srv;
};

class ActualizacionOnlinePrueba : public PruebaBD {
protected:
    void SetUp() override
    {
        PruebaBD::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        limpio_ajustes_http();
        db().ejecuto(QStringLiteral("create table config01 (ult_online integer)"));
        db().ejecuto(QStringLiteral("insert into config01 (ult_online) values (9)"));
        db().ejecuto(QStringLiteral("create table dua_prueba (codigo integer primary key, nombre varchar(40))"));
    }

    int ult_online()
    {
        TVtxQuery q(db());
        q.SQL.Add(QStringLiteral("select ult_online from config01"));
        q.Open();
        return q.Eof() ? -1 : q.FieldByName(QStringLiteral("ult_online")).AsInteger();
    }

    // "codigo=nombre" of every row, by code.
    QStringList filas()
    {
        TVtxQuery q(db());
        q.SQL.Add(QStringLiteral("select codigo, nombre from dua_prueba order by codigo"));
        q.Open();
        QStringList r;
        for (; !q.Eof(); q.Next())
            r << q.FieldByName(QStringLiteral("codigo")).AsString() + QLatin1Char('=')
                     + q.FieldByName(QStringLiteral("nombre")).AsString();
        return r;
    }

    // Runs the pending updates and keeps what they reported.
    ResultadoActualizacionOnline aplico()
    {
        AvisosActualizacion avisos;
        avisos.progreso = [this](int, int, const QString& texto) { progreso << texto; };
        avisos.error = [this](const QString& texto) { errores << texto; };
        return ActualizacionOnline(db()).aplico_pendientes(avisos);
    }

    QStringList progreso;
    QStringList errores;
};

}  // namespace

TEST_P(ActualizacionOnlinePrueba, AplicaLasPendientesEnOrdenYGuardaElNumero)
{
    Publicador central;
    central.publico(9, "insert into dua_prueba values (9, 'ya estaba')");
    central.publico(10, "insert into dua_prueba values (1, 'uno')\r\n\r\n   insert into dua_prueba values (2, 'dos')   \r\n");
    central.publico(11, "\t\r\n   \r\n");   // only blanks: applied all the same
    central.publico(12, "alter table dua_prueba add column extra integer\n"
                        "update dua_prueba set nombre='CAMI\xd3N', extra=7 where codigo=2\n");

    const EstadoActualizacionOnline antes = ActualizacionOnline(db()).verifico();
    EXPECT_EQ(antes.publicada, 12);
    EXPECT_EQ(antes.aplicada, 9);
    EXPECT_TRUE(antes.muestro_boton());
    EXPECT_TRUE(antes.hay_pendientes());

    const ResultadoActualizacionOnline r = aplico();
    EXPECT_EQ(r.aplicadas, 3);
    EXPECT_EQ(r.aplicada, 12);
    EXPECT_EQ(r.error, QString());
    EXPECT_EQ(progreso, (QStringList{QStringLiteral("Procesando 1 de 3 actualizaciones"),
                                     QStringLiteral("Procesando 2 de 3 actualizaciones"),
                                     QStringLiteral("Procesando 3 de 3 actualizaciones"), QString()}));
    EXPECT_TRUE(errores.isEmpty());
    EXPECT_EQ(ult_online(), 12);
    EXPECT_EQ(filas(), (QStringList{QStringLiteral("1=uno"), QStringLiteral("2=CAMIÓN")}));
    TVtxQuery q(db());
    q.SQL.Add(QStringLiteral("select extra from dua_prueba where codigo=2"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName(QStringLiteral("extra")).AsInteger(), 7);
    q.Close();
    EXPECT_EQ(central.pedidos(), (std::vector<int>{0, 0, 10, 11, 12}));

    const EstadoActualizacionOnline despues = ActualizacionOnline(db()).verifico();
    EXPECT_TRUE(despues.muestro_boton());
    EXPECT_FALSE(despues.hay_pendientes());
}

TEST_P(ActualizacionOnlinePrueba, UnaDescargaFallidaDetieneYQuedaPendiente)
{
    Publicador central;
    central.publico(10, "insert into dua_prueba values (10, 'diez')");
    central.publico(12, "insert into dua_prueba values (12, 'doce')");   // 11 is not there yet

    ResultadoActualizacionOnline r = aplico();
    EXPECT_EQ(r.aplicadas, 1);
    EXPECT_EQ(r.aplicada, 10);
    EXPECT_EQ(errores, QStringList{QStringLiteral("No se pudo descargar la actualización 11: el servidor respondió con el estado 404")});
    EXPECT_EQ(r.error, errores.value(0));
    EXPECT_EQ(progreso.size(), 3);      // passes 1 and 2, then the clearing
    EXPECT_EQ(progreso.last(), QString());
    EXPECT_EQ(ult_online(), 10);
    EXPECT_EQ(filas(), QStringList{QStringLiteral("10=diez")});
    EXPECT_TRUE(ActualizacionOnline(db()).verifico().hay_pendientes());

    central.publico(11, "insert into dua_prueba values (11, 'once')");
    errores.clear();
    r = aplico();
    EXPECT_EQ(r.aplicadas, 2);
    EXPECT_TRUE(errores.isEmpty());
    EXPECT_EQ(ult_online(), 12);
    EXPECT_EQ(filas(), (QStringList{QStringLiteral("10=diez"), QStringLiteral("11=once"), QStringLiteral("12=doce")}));
}

TEST_P(ActualizacionOnlinePrueba, UnaLineaQueFallaDeshaceSuActualizacion)
{
    struct Caso { const char* nombre; std::string cuerpo; const char* error_contiene; };
    const Caso casos[] = {
        {"sentencia rechazada", "insert into dua_prueba values (20, 'veinte')\nesto no es sql\n", "línea 2: "},
        {"clave repetida", "insert into dua_prueba values (21, 'a')\r\n  \r\ninsert into dua_prueba values (21, 'b')", "línea 3: "},
        {"update sin where", "insert into dua_prueba values (22, 'x')\nupdate dua_prueba set nombre='todo'", "línea 2: Falta el where en la consulta"},
        {"pagina de error con estado 200", "<html><body>Servicio no disponible</body></html>", "línea 1: "},
    };
    for (const auto& c : casos) {
        GrabadorMensajes grabador;
        Publicador central;
        central.publico(10, c.cuerpo);
        errores.clear();
        progreso.clear();
        const ResultadoActualizacionOnline r = aplico();
        EXPECT_EQ(r.aplicadas, 0) << c.nombre;
        ASSERT_EQ(errores.size(), 1) << c.nombre;
        EXPECT_TRUE(errores[0].startsWith(QStringLiteral("No se pudo aplicar la actualización 10: ") + QString::fromUtf8(c.error_contiene)))
            << c.nombre << ": " << errores[0].toStdString();
        EXPECT_EQ(ult_online(), 9) << c.nombre;
        EXPECT_TRUE(filas().isEmpty()) << c.nombre;
        EXPECT_TRUE(grabador.mensajes.empty()) << c.nombre;   // told through the callback only
        EXPECT_EQ(progreso.last(), QString()) << c.nombre;
    }
}

TEST_P(ActualizacionOnlinePrueba, AplicarUnaYaAplicadaNoHaceNada)
{
    ActualizacionOnline act(db());
    EXPECT_FALSE(act.aplico_actualizacion_online(9, {QStringLiteral("insert into dua_prueba values (1, 'no')")}));
    EXPECT_FALSE(act.aplico_actualizacion_online(4, {QStringLiteral("insert into dua_prueba values (1, 'no')")}));
    EXPECT_TRUE(filas().isEmpty());
    EXPECT_EQ(ult_online(), 9);

    EXPECT_TRUE(act.aplico_actualizacion_online(10, {QStringLiteral("  insert into dua_prueba values (1, 'si')  ")}));
    EXPECT_EQ(act.doy_ult_online(), 10);
    // The same update through a second workstation's connection finds it applied.
    auto otra = otra_conexion();
    ASSERT_TRUE(otra);
    EXPECT_FALSE(ActualizacionOnline(*otra).aplico_actualizacion_online(10, {QStringLiteral("insert into dua_prueba values (2, 'no')")}));
    EXPECT_EQ(filas(), QStringList{QStringLiteral("1=si")});
}

TEST_P(ActualizacionOnlinePrueba, SinFilaDeConfiguracionLaAgrega)
{
    db().ejecuto(QStringLiteral("delete from config01"));
    ActualizacionOnline act(db());
    EXPECT_EQ(act.doy_ult_online(), 0);
    EXPECT_TRUE(act.aplico_actualizacion_online(1, {QStringLiteral("insert into dua_prueba values (1, 'uno')")}));
    EXPECT_EQ(ult_online(), 1);
    EXPECT_FALSE(act.aplico_actualizacion_online(1, {QStringLiteral("insert into dua_prueba values (2, 'dos')")}));
    EXPECT_EQ(filas(), QStringList{QStringLiteral("1=uno")});
}

TEST_P(ActualizacionOnlinePrueba, VerificacionDelBoton)
{
    struct Caso { int publicada; bool muestro; bool pendientes; };
    const Caso casos[] = {
        {0, false, false},     // nothing published
        {9, true, false},      // all applied
        {12, true, true},
    };
    Publicador central;
    for (const auto& c : casos) {
        central.ultima_es(c.publicada);
        const auto e = ActualizacionOnline(db()).verifico();
        EXPECT_EQ(e.publicada, c.publicada);
        EXPECT_EQ(e.muestro_boton(), c.muestro) << c.publicada;
        EXPECT_EQ(e.hay_pendientes(), c.pendientes) << c.publicada;
    }

    // The server down: nothing to show, nothing applied, nothing said.
    {
        ServidorPrueba s;
        s.arranco();
        fijo_ajuste_maquina(VALOR_SERVIDOR_CENTRAL, s.base());
    }
    const auto e = ActualizacionOnline(db()).verifico();
    EXPECT_FALSE(e.muestro_boton());
    const ResultadoActualizacionOnline r = aplico();
    EXPECT_EQ(r.aplicadas, 0);
    EXPECT_TRUE(progreso.isEmpty());
    EXPECT_TRUE(errores.isEmpty());
    EXPECT_EQ(ult_online(), 9);
}

TEST_P(ActualizacionOnlinePrueba, SinAvisoDeErrorSeMuestraElMensaje)
{
    Publicador central;
    central.ultima_es(10);   // published but not served
    GrabadorMensajes grabador;
    const ResultadoActualizacionOnline r = ActualizacionOnline(db()).aplico_pendientes();
    EXPECT_EQ(r.aplicadas, 0);
    EXPECT_EQ(grabador.textos(TipoMensaje::Error),
              std::vector<QString>{QStringLiteral("No se pudo descargar la actualización 10: el servidor respondió con el estado 404")});
}

TEST_P(ActualizacionOnlinePrueba, SinTablaDeConfiguracionSeInforma)
{
    db().ejecuto(QStringLiteral("drop table config01"));
    Publicador central;
    central.publico(10, "insert into dua_prueba values (1, 'uno')");
    const auto e = ActualizacionOnline(db()).verifico();
    EXPECT_TRUE(e.muestro_boton());
    EXPECT_FALSE(e.hay_pendientes());
    EXPECT_TRUE(e.error.startsWith(QStringLiteral("No se pudo leer la última actualización aplicada"))) << e.error.toStdString();

    const ResultadoActualizacionOnline r = aplico();
    EXPECT_EQ(r.aplicadas, 0);
    ASSERT_EQ(errores.size(), 1);
    EXPECT_TRUE(errores[0].startsWith(QStringLiteral("No se pudo leer la última actualización aplicada")));
    EXPECT_TRUE(filas().isEmpty());
}

INSTANCIO_MOTORES(ActualizacionOnlinePrueba);
