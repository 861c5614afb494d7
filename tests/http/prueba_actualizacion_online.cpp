// Online updates of the customs reference database, against a local central server, on every
// database engine.
#include "support/servidor_prueba.h"

#include "app/actualizacion_online.h"
#include "common/ajustes.h"
#include "common/sql_acotado.h"
#include "common/transaccion.h"
#include "common/vtxquery.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTimer>
#include "support/bases_prueba.h"
#include "support/grabador_mensajes.h"

#include <gtest/gtest.h>

#include <atomic>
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

// The first value of a query's first row; "<error>" when it fails or gives no row.
QString valor(DBConn& db, const QString& sql)
{
    QSqlQuery q(db.base());
    return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<error>");
}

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
        db().ejecuto(QStringLiteral("create table DUA00132 (codigo integer primary key, nombre varchar(40))"));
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
        q.SQL.Add(QStringLiteral("select codigo, nombre from DUA00132 order by codigo"));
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

    // The tables of the fixture are all still there.
    bool esquema_intacto()
    {
        return intento(db(), [&] {
            TVtxQuery q(db());
            q.SQL.Add(QStringLiteral("select count(*) from DUA00132, config01"));
            q.Open();
        });
    }

    QStringList progreso;
    QStringList errores;
};

}  // namespace

TEST_P(ActualizacionOnlinePrueba, AplicaLasPendientesEnOrdenYGuardaElNumero)
{
    Publicador central;
    central.publico(9, "insert into DUA00132 values (9, 'ya estaba')");
    central.publico(10, "insert into DUA00132 values (1, 'uno')\r\n\r\n   insert into DUA00132 values (2, 'dos')   \r\n");
    central.publico(11, "\t\r\n   \r\n");   // only blanks: applied all the same
    // Blanks, tabs and comments around the words; a semicolon inside a text.
    central.publico(12, "-- nombres corregidos\n"
                        "/* uno */ update\tDUA00132 set nombre='CAMI\xd3N' where codigo=2;\n"
                        "insert into DUA00132 values (3, 'a;b -- no es comentario')\n");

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
    EXPECT_EQ(filas(), (QStringList{QStringLiteral("1=uno"), QStringLiteral("2=CAMIÓN"),
                                    QStringLiteral("3=a;b -- no es comentario")}));
    EXPECT_EQ(central.pedidos(), (std::vector<int>{0, 0, 10, 11, 12}));

    const EstadoActualizacionOnline despues = ActualizacionOnline(db()).verifico();
    EXPECT_TRUE(despues.muestro_boton());
    EXPECT_FALSE(despues.hay_pendientes());
}

TEST_P(ActualizacionOnlinePrueba, UnaDescargaFallidaDetieneYQuedaPendiente)
{
    Publicador central;
    central.publico(10, "insert into DUA00132 values (10, 'diez')");
    central.publico(12, "insert into DUA00132 values (12, 'doce')");   // 11 is not there yet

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

    central.publico(11, "insert into DUA00132 values (11, 'once')");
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
        {"sentencia rechazada", "insert into DUA00132 values (20, 'veinte')\nesto no es sql\n", "la línea 2 (esto no es sql) no es admitida"},
        {"clave repetida", "insert into DUA00132 values (21, 'a')\r\n  \r\ninsert into DUA00132 values (21, 'b')", "línea 3: "},
        {"update sin where", "insert into DUA00132 values (22, 'x')\nupdate DUA00132 set nombre='todo'", "la línea 2 (update DUA00132 set nombre='todo') no es admitida (Falta el where en la consulta)"},
        {"pagina de error con estado 200", "<html><body>Servicio no disponible</body></html>", "la línea 1 "},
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
    EXPECT_FALSE(act.aplico_actualizacion_online(9, {QStringLiteral("insert into DUA00132 values (1, 'no')")}));
    EXPECT_FALSE(act.aplico_actualizacion_online(4, {QStringLiteral("insert into DUA00132 values (1, 'no')")}));
    EXPECT_TRUE(filas().isEmpty());
    EXPECT_EQ(ult_online(), 9);

    EXPECT_TRUE(act.aplico_actualizacion_online(10, {QStringLiteral("  insert into DUA00132 values (1, 'si')  ")}));
    EXPECT_EQ(act.doy_ult_online(), 10);
    // The same update through a second workstation's connection finds it applied.
    auto otra = otra_conexion();
    ASSERT_TRUE(otra);
    EXPECT_FALSE(ActualizacionOnline(*otra).aplico_actualizacion_online(10, {QStringLiteral("insert into DUA00132 values (2, 'no')")}));
    EXPECT_EQ(filas(), QStringList{QStringLiteral("1=si")});
}

TEST_P(ActualizacionOnlinePrueba, SinFilaDeConfiguracionLaAgrega)
{
    db().ejecuto(QStringLiteral("delete from config01"));
    ActualizacionOnline act(db());
    EXPECT_EQ(act.doy_ult_online(), 0);
    EXPECT_TRUE(act.aplico_actualizacion_online(1, {QStringLiteral("insert into DUA00132 values (1, 'uno')")}));
    EXPECT_EQ(ult_online(), 1);
    EXPECT_FALSE(act.aplico_actualizacion_online(1, {QStringLiteral("insert into DUA00132 values (2, 'dos')")}));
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
    central.publico(10, "insert into DUA00132 values (1, 'uno')");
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

TEST_P(ActualizacionOnlinePrueba, UnaActualizacionHostilSeRechazaEnteraSinCambiarNada)
{
    db().ejecuto(QStringLiteral("insert into DUA00132 values (1, 'testigo')"));
    // Each body starts with a harmless line; the second line must refuse the whole update.
    const char* const hostiles[] = {
        "delete from DUA00132",
        "update\tDUA00132 set nombre='BORRADO'",
        "drop table DUA00132",
        "DELETE  FROM DUA00132 -- where codigo=1",
        "update DUA00132 set nombre='where'",
        "update DUA00132 set nombre='x' where codigo=1; drop table DUA00132",
        "insert into config01 (ult_online) values (99)",
        "/* otra tabla */ delete from TR600001 where 1=1",
        "insert into public.DUA00132 values (5, 'x')",
        "update \"DUA00132\" set nombre='x' where 1=1",
        "create table intrusa (a integer)",
        "alter table DUA00132 add column extra integer",
        "with x as (delete from DUA00132 returning *) select 1",
        "insert into DUA00132 values (6, E'\\'); drop table DUA00132; --')",
        "update DUA00132 set nombre='sin cerrar where codigo=1",
        "select * from DUA00132",
    };
    Publicador central;
    for (const char* hostil : hostiles) {
        central.publico(10, std::string("insert into DUA00132 values (2, 'dos')\n") + hostil + "\n");
        errores.clear();
        const ResultadoActualizacionOnline r = aplico();
        EXPECT_EQ(r.aplicadas, 0) << hostil;
        ASSERT_EQ(errores.size(), 1) << hostil;
        EXPECT_TRUE(errores[0].startsWith(QStringLiteral("No se pudo aplicar la actualización 10: la línea 2 (")))
            << errores[0].toStdString();
        EXPECT_TRUE(errores[0].contains(QStringLiteral("no se aplicó ninguna línea de la actualización 10")));
        EXPECT_EQ(ult_online(), 9) << hostil;
        EXPECT_EQ(filas(), QStringList{QStringLiteral("1=testigo")}) << hostil;
        EXPECT_TRUE(esquema_intacto()) << hostil;
    }
}

TEST(LineasActualizacionOnline, AdmitidasYRechazadas)
{
    struct Caso { const char* linea; bool admitida; };
    const Caso casos[] = {
        {"insert into DUA00007 (codigo, nombre) values (1, 'URUGUAY')", true},
        {"  INSERT\tINTO\tdua00007 values (1, 'x');", true},
        {"update DUA00002 set nombre='O''HIGGINS' where codigo=3", true},
        {"delete from TRMENU02 where codigo in (select codigo from TRMENU01 where 1=0)", true},
        {"-- solo un comentario", true},
        {"update DUA00002 set nombre='x'", false},
        {"delete from DUA00002 where", true},   // incomplete: the database refuses it, inside the update's transaction
        {"truncate DUA00002", false},
        {"update config01 set ult_online=0 where 1=1", false},
        {"insert into DUA00007x values (1)", false},
        {"update DUA00002 set nombre=$$x$$ where 1=1", false},
        {"update DUA00002 set nombre='x' /* where", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(motivo_linea_rechazada(QString::fromUtf8(c.linea)).isEmpty(), c.admitida) << c.linea;
}

TEST_P(ActualizacionOnlinePrueba, UnaRespuestaSinFinOLentaTerminaPorSusLimitesSinBloquearLaVentana)
{
    // An answer that never ends, and one that trickles a byte at a time.
    ServidorPrueba srv;
    std::atomic<bool> lenta{false};
    srv.get("/ws/update.exe", [&](const httplib::Request& req, httplib::Response& res) {
        if (!req.has_param("Act")) {
            res.set_content("10\r\n", "text/plain");
            return;
        }
        if (!lenta) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                static const std::string bloque(64 * 1024, 'x');
                return sink.write(bloque.data(), bloque.size());
            });
            return;
        }
        res.set_chunked_content_provider("text/plain", [&srv](size_t, httplib::DataSink& sink) {
            srv.espero(200);
            return sink.write("x", 1);
        });
    });
    srv.arranco();
    fijo_ajuste_maquina(VALOR_SERVIDOR_CENTRAL, srv.base());
    grabo_registro_entero(QLatin1String(VALOR_ACT_LIMITE_MB), 1);
    grabo_registro_entero(QLatin1String(VALOR_ACT_TIEMPO_TOTAL), 2);

    struct Caso { bool lenta; const char* error; };
    const Caso casos[] = {
        {false, "supera el tamaño máximo admitido (1048576 bytes)"},
        {true, "no respondió a tiempo"},
    };
    for (const auto& c : casos) {
        lenta = c.lenta;
        // The window's thread keeps running its timers while the download goes on.
        int latidos = 0;
        QTimer latido;
        QObject::connect(&latido, &QTimer::timeout, [&latidos] { ++latidos; });
        latido.start(20);
        qint64 mayor = 0;
        AvisosActualizacion avisos;
        avisos.error = [this](const QString& texto) { errores << texto; };
        avisos.descarga = [&mayor](qint64 recibidos, qint64) { mayor = qMax(mayor, recibidos); };
        errores.clear();
        QElapsedTimer reloj;
        reloj.start();
        const ResultadoActualizacionOnline r = ActualizacionOnline(db()).aplico_pendientes(avisos);
        const qint64 duro = reloj.elapsed();
        latido.stop();
        EXPECT_EQ(r.aplicadas, 0);
        ASSERT_EQ(errores.size(), 1);
        EXPECT_TRUE(errores[0].contains(QString::fromUtf8(c.error))) << errores[0].toStdString();
        // A download that blocked the thread would let no tick through before it ended; a fast
        // one may end before the first tick is due.
        if (c.lenta) {
            EXPECT_GT(latidos, 2) << c.error;
        } else if (duro >= 100) {
            EXPECT_GT(latidos, 0) << c.error << " (" << duro << " ms)";
        }
        EXPECT_GT(mayor, 0) << c.error;
        EXPECT_LT(mayor, 2 * 1024 * 1024) << c.error;   // stopped near the limit, never far past it
        EXPECT_EQ(ult_online(), 9);
    }
    grabo_registro_entero(QLatin1String(VALOR_ACT_LIMITE_MB), 0);
    grabo_registro_entero(QLatin1String(VALOR_ACT_TIEMPO_TOTAL), 0);
}

TEST(LineasActualizacionOnline, LeidasConLasReglasDeCadaMotor)
{
    // admitted on SQLite, admitted on PostgreSQL
    struct Caso { const char* linea; bool sqlite; bool postgres; };
    const Caso casos[] = {
        {"update DUA00007 set nombre='O''Brien' where codigo=1", true, true},
        {"delete from TR600112 where codigo in (select codigo from TR600112 where 1=0)", true, true},
        {"delete from TR600112 where codigo in (with recursive r(x) as (select 1 union all select x+1 from r) select x from r)", true, true},
        {"update DUA00007 set nombre='C:\\dir' where codigo=1", true, false},
        {"update DUA00007 set nombre='x\\' , nombre=' ; drop table DUA00002 ; select 'y\\' where 1=1 -- ' where 1=1", false, false},
        {"update DUA00007 set nombre=nombre where (select set_config('standard_conforming_strings','off',false)) is not null", false, false},
        {"select set_config('standard_conforming_strings','off',false)", false, false},
        {"insert into DUA00007 (codigo, nombre) values (9, upper('x'))", false, false},
        {"delete from TR600112 /* /* */ where 1=0 */", false, false},
        {"delete from TR600112 ñwhere", false, false},
        {"delete from TR600112 where1=1", false, false},
        {"update DUA00007 set nombre = (select max(nombre) from DUA00007 where codigo = 1)", false, false},
        {"delete from TR600112 where codigo in (1)1where", false, false},
        {"update DUA00007 set nombre='x' where(codigo=1)", false, false},   // the query object's guard skips it
    };
    for (const auto& c : casos) {
        const QString l = QString::fromUtf8(c.linea);
        EXPECT_EQ(motivo_linea_rechazada(l, MotorSql::SQLite).isEmpty(), c.sqlite) << "SQLite: " << c.linea;
        EXPECT_EQ(motivo_linea_rechazada(l, MotorSql::PostgreSQL).isEmpty(), c.postgres) << "PostgreSQL: " << c.linea;
        EXPECT_EQ(motivo_linea_rechazada(l).isEmpty(), c.sqlite && c.postgres) << c.linea;
    }
}

TEST_P(ActualizacionOnlinePrueba, LasLineasQueCambianComoSeLeenLosTextosNoSeAplican)
{
    db().ejecuto(QStringLiteral("create table DUA00007 (codigo integer, nombre varchar(40))"));
    db().ejecuto(QStringLiteral("create table DUA00002 (codigo integer, nombre varchar(40))"));
    db().ejecuto(QStringLiteral("insert into DUA00007 values (1, 'URUGUAY')"));
    db().ejecuto(QStringLiteral("insert into DUA00002 values (1, 'MONTEVIDEO')"));
    const char* const cuerpos[] = {
        "update DUA00007 set nombre=nombre where (select set_config('standard_conforming_strings','off',false)) is not null\n"
        "update DUA00007 set nombre='x\\' , nombre=' ; drop table DUA00002 ; select 'y\\' where 1=1 -- ' where 1=1\n",
        "insert into DUA00132 values (2, 'dos')\ndelete from DUA00002 /* /* */ where 1=0 */\n",
        "insert into DUA00132 values (2, 'dos')\ndelete from DUA00002 ñwhere\n",
        "insert into DUA00132 values (2, 'dos')\nupdate DUA00007 set nombre = (select max(nombre) from DUA00002 where codigo = 1)\n",
        // Passes the line check but the query object's own guard would skip it.
        "insert into DUA00132 values (2, 'dos')\nupdate DUA00007 set nombre='x' where(codigo=1)\n",
    };
    Publicador central;
    for (const char* cuerpo : cuerpos) {
        GrabadorMensajes grabador;
        central.publico(10, cuerpo);
        errores.clear();
        const ResultadoActualizacionOnline r = aplico();
        EXPECT_EQ(r.aplicadas, 0) << cuerpo;
        ASSERT_EQ(errores.size(), 1) << cuerpo;
        EXPECT_TRUE(errores[0].contains(QStringLiteral("no se aplicó ninguna línea de la actualización 10"))) << errores[0].toStdString();
        EXPECT_EQ(ult_online(), 9) << cuerpo;
        EXPECT_TRUE(filas().isEmpty()) << cuerpo;
        EXPECT_EQ(valor(db(), QStringLiteral("select count(*) from DUA00002")), QStringLiteral("1")) << cuerpo;
        EXPECT_EQ(valor(db(), QStringLiteral("select nombre from DUA00007 where codigo = 1")), QStringLiteral("URUGUAY")) << cuerpo;
        EXPECT_TRUE(grabador.mensajes.empty()) << cuerpo;
    }
    // Legitimate lines with quotes and their own WHERE still apply.
    central.publico(10, "update DUA00007 set nombre='O''Brien' where codigo=1\n"
                        "delete from DUA00002 where codigo in (select codigo from DUA00002 where nombre = 'MONTEVIDEO')\n");
    errores.clear();
    EXPECT_EQ(aplico().aplicadas, 1);
    EXPECT_TRUE(errores.isEmpty()) << errores.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(valor(db(), QStringLiteral("select nombre from DUA00007 where codigo = 1")), QStringLiteral("O'Brien"));
    EXPECT_EQ(valor(db(), QStringLiteral("select count(*) from DUA00002")), QStringLiteral("0"));
    EXPECT_EQ(ult_online(), 10);
}

TEST_P(ActualizacionOnlinePrueba, UnaSentenciaSinFinSeCortaPorTiempoSinBloquearLaVentana)
{
    db().ejecuto(QStringLiteral("insert into DUA00132 values (1, 'testigo')"));
    ActualizacionOnline act(db());
    act.limite_ms = 2000;
    int latidos = 0;
    QTimer latido;
    QObject::connect(&latido, &QTimer::timeout, [&latidos] { ++latidos; });
    latido.start(20);
    try {
        act.aplico_actualizacion_online(
            10, {QStringLiteral("insert into DUA00132 values (2, 'dos')"),
                 QStringLiteral("delete from DUA00132 where codigo in (with recursive r(x) as (select 1 union all "
                                "select x+1 from r) select x from r where x < 0)")});
        ADD_FAILURE() << "se esperaba el corte por tiempo";
    } catch (const ErrorBase& e) {
        EXPECT_EQ(e.texto(), QStringLiteral("línea 2: ") + mensaje_consulta_vencida(2000));
    }
    latido.stop();
    // The statement ran for about two seconds off this thread, whose timers kept firing.
    EXPECT_GT(latidos, 2);
    EXPECT_EQ(ult_online(), 9);
    EXPECT_EQ(filas(), QStringList{QStringLiteral("1=testigo")});
}

INSTANCIO_MOTORES(ActualizacionOnlinePrueba);
