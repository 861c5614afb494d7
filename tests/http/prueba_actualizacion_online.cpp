// Online updates of the customs reference database, against a local central server, on every
// database engine.
#include "support/servidor_prueba.h"

#include "app/actualizacion_online.h"
#include "base/ajustes.h"
#include "database/sql_acotado.h"
#include "database/roles_sql.h"
#include <QCoreApplication>
#include "database/transaccion.h"
#include "database/vtxquery.h"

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
    // Registers the route first, then starts the server, then points the central-server setting at
    // it, since base() is wanted for the running server. Creating a Publicador therefore redirects
    // all later update requests of the test to it.
    Publicador()
    {
        // The handler serves two kinds of request by the Act parameter and runs on a thread of the
        // HTTP server, while the test thread calls publico() and ultima_es(). Both sides take
        // m_mutex before touching ultima or cuerpos.
        m_srv.get("/ws/update.exe", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> l(m_mutex);
            if (!req.has_param("Act")) {
                // The number goes out with a CR LF behind it, so the client has to read "12\r\n"
                // as 12.
                res.set_content(std::to_string(ultima) + "\r\n", "text/plain");
                return;
            }
            // A number can be announced through ultima and still be absent here. That gap gives
            // the 404 the failed-download tests rely on.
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
        // The announced number only goes up here: publishing 11 after 12 replaces or adds the body
        // of 11 and leaves 12 as the latest. Use ultima_es() to lower it.
        if (n > ultima)
            ultima = n;
    }
    void retiro(int n)
    {
        std::lock_guard<std::mutex> l(m_mutex);
        cuerpos.erase(n);
    }
    // Changes the announced number without adding a body, so an update can be pending and yet
    // answer 404 when it is downloaded.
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
            // A request without Act is recorded as 0, which cannot be confused with the updates
            // used here because their numbers start at 1.
            const auto it = p.parametros.find("Act");
            r.push_back(it == p.parametros.end() ? 0 : std::stoi(it->second));
        }
        return r;
    }

private:
    std::mutex m_mutex;
    int ultima = 0;
    std::map<int, std::string> cuerpos;
    // Declared last so that it is destroyed first: the handler uses the mutex, the number and the
    // map above, and these must outlive the server.
    ServidorPrueba m_srv;
};

// The first value of a query's first row; "<error>" when it fails or gives no row.
QString valor(DBConn& db, const QString& sql)
{
    // Runs directly on the connection instead of through TVtxQuery, so a failing query gives the
    // marker text to compare against. A NULL in the first column comes back as an empty text, not
    // as "<error>".
    QSqlQuery q(db.base());
    return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<error>");
}

// Gives the parameterized tests one common starting point: config01 holds a single row with 9 as
// the last applied update, and DUA00132 is empty. Update 10 is thus the first pending one. The
// helpers read the tables with their own queries, so the results are checked in the database and
// not only in what ActualizacionOnline returns.
class ActualizacionOnlinePrueba : public PruebaBD {
protected:
    void SetUp() override
    {
        PruebaBD::SetUp();
        // A skip or a fatal failure in the base SetUp() only returns from that function. Without
        // this test the code below would go on to use a connection that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        limpio_ajustes_http();
        db().ejecuto(QStringLiteral("create table config01 (ult_online integer)"));
        db().ejecuto(QStringLiteral("insert into config01 (ult_online) values (9)"));
        db().ejecuto(QStringLiteral("create table DUA00132 (codigo integer primary key, nombre varchar(40))"));
    }

    // Returns -1 when config01 has no row, to tell that apart from a stored 0.
    // ActualizacionOnline::doy_ult_online() answers 0 in that same situation.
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
        // The order by makes the list comparable with a fixed expected one, as the engines promise
        // no row order without it.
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
        // The callbacks append to the fixture's lists and nothing here empties them, so a test
        // that calls this more than once must clear errores, and progreso if it looks at it,
        // between runs. A new ActualizacionOnline is built on each call, so what was applied
        // before is known only through the database.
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
            // Naming both tables in one query makes it fail as soon as either is gone. The count
            // itself is not used; only whether the query opens matters.
            q.SQL.Add(QStringLiteral("select count(*) from DUA00132, config01"));
            q.Open();
        });
    }

    // Texts in the order they were reported. An empty text in progreso is the final call that
    // clears the progress display.
    QStringList progreso;
    QStringList errores;
};

}  // namespace

TEST_P(ActualizacionOnlinePrueba, AplicaLasPendientesEnOrdenYGuardaElNumero)
{
    Publicador central;
    // Number 9 equals the stored one, so it must be neither requested nor run. If it were, a row
    // "9=ya estaba" would show up in filas().
    central.publico(9, "insert into DUA00132 values (9, 'ya estaba')");
    // Two statements split by an empty line, with blanks around the second: the empty line is
    // passed over and the blanks do no harm.
    central.publico(10, "insert into DUA00132 values (1, 'uno')\r\n\r\n   insert into DUA00132 values (2, 'dos')   \r\n");
    central.publico(11, "\t\r\n   \r\n");   // only blanks: applied all the same
    // Blanks, tabs and comments around the words; a semicolon inside a text.
    central.publico(12, "-- nombres corregidos\n"
                        "/* uno */ update\tDUA00132 set nombre='CAMI\xd3N' where codigo=2;\n"
                        "insert into DUA00132 values (3, 'a;b -- no es comentario')\n");

    // verifico() only compares the two numbers: 12 published against 9 applied. It makes the first
    // number request, which is the first 0 in pedidos() further down.
    const EstadoActualizacionOnline antes = ActualizacionOnline(db()).verifico();
    EXPECT_EQ(antes.publicada, 12);
    EXPECT_EQ(antes.aplicada, 9);
    EXPECT_TRUE(antes.muestro_boton());
    EXPECT_TRUE(antes.hay_pendientes());

    const ResultadoActualizacionOnline r = aplico();
    // Updates 10, 11 and 12 make three; the blank 11 counts as applied, because otherwise the
    // stored number could not move on to 12.
    EXPECT_EQ(r.aplicadas, 3);
    EXPECT_EQ(r.aplicada, 12);
    EXPECT_EQ(r.error, QString());
    // The total is fixed as 12 - 9 = 3 before the first pass, and one empty text follows the last
    // one.
    EXPECT_EQ(progreso, (QStringList{QStringLiteral("Procesando 1 de 3 actualizaciones"),
                                     QStringLiteral("Procesando 2 de 3 actualizaciones"),
                                     QStringLiteral("Procesando 3 de 3 actualizaciones"), QString()}));
    EXPECT_TRUE(errores.isEmpty());
    EXPECT_EQ(ult_online(), 12);
    // The server sent the single byte 0xD3 for the accented letter. It is not valid UTF-8 before
    // an N but is the letter Ó in Latin-1, so this row proves how the body is decoded. The third
    // row shows that neither the semicolon nor the dashes inside a text split or cut the
    // statement.
    EXPECT_EQ(filas(), (QStringList{QStringLiteral("1=uno"), QStringLiteral("2=CAMIÓN"),
                                    QStringLiteral("3=a;b -- no es comentario")}));
    // One 0 comes from verifico() and the other from aplico(), which asks for the latest number
    // again. After that the bodies are fetched once each, in ascending order, with no request for
    // 9.
    EXPECT_EQ(central.pedidos(), (std::vector<int>{0, 0, 10, 11, 12}));

    const EstadoActualizacionOnline despues = ActualizacionOnline(db()).verifico();
    // The button depends on something being published, not on something being pending, so it stays
    // visible with 12 published and 12 applied.
    EXPECT_TRUE(despues.muestro_boton());
    EXPECT_FALSE(despues.hay_pendientes());
}

TEST_P(ActualizacionOnlinePrueba, UnaDescargaFallidaDetieneYQuedaPendiente)
{
    Publicador central;
    central.publico(10, "insert into DUA00132 values (10, 'diez')");
    central.publico(12, "insert into DUA00132 values (12, 'doce')");   // 11 is not there yet

    // The run goes 10, 11, 12 and stops at the first number it cannot download. Update 10 keeps
    // its effect because it was completed on its own; 12 is not tried, since applying it would
    // store 12 and leave 11 skipped for good.
    ResultadoActualizacionOnline r = aplico();
    EXPECT_EQ(r.aplicadas, 1);
    EXPECT_EQ(r.aplicada, 10);
    EXPECT_EQ(errores, QStringList{QStringLiteral("No se pudo descargar la actualización 11: el servidor respondió con el estado 404")});
    // The result carries the same text as the callback, so a caller may use either.
    EXPECT_EQ(r.error, errores.value(0));
    EXPECT_EQ(progreso.size(), 3);      // passes 1 and 2, then the clearing
    EXPECT_EQ(progreso.last(), QString());
    EXPECT_EQ(ult_online(), 10);
    EXPECT_EQ(filas(), QStringList{QStringLiteral("10=diez")});
    EXPECT_TRUE(ActualizacionOnline(db()).verifico().hay_pendientes());

    central.publico(11, "insert into DUA00132 values (11, 'once')");
    errores.clear();
    // The latest number is still 12, and the run resumes from the stored 10, so it applies 11 and
    // 12 and does not repeat 10, whose primary key would clash.
    r = aplico();
    EXPECT_EQ(r.aplicadas, 2);
    EXPECT_TRUE(errores.isEmpty());
    EXPECT_EQ(ult_online(), 12);
    EXPECT_EQ(filas(), (QStringList{QStringLiteral("10=diez"), QStringLiteral("11=once"), QStringLiteral("12=doce")}));
}

TEST_P(ActualizacionOnlinePrueba, UnaLineaQueFallaDeshaceSuActualizacion)
{
    // The text in error_contiene must come right after the common prefix, as the check uses
    // startsWith on both joined.
    struct Caso { const char* nombre; std::string cuerpo; const char* error_contiene; };
    const Caso casos[] = {
        {"sentencia rechazada", "insert into DUA00132 values (20, 'veinte')\nesto no es sql\n", "la línea 2 (esto no es sql) no es admitida"},
        {"clave repetida", "insert into DUA00132 values (21, 'a')\r\n  \r\ninsert into DUA00132 values (21, 'b')", "línea 3: "},
        {"update sin where", "insert into DUA00132 values (22, 'x')\nupdate DUA00132 set nombre='todo'", "la línea 2 (update DUA00132 set nombre='todo') no es admitida (Falta el where en la consulta)"},
        {"pagina de error con estado 200", "<html><body>Servicio no disponible</body></html>", "la línea 1 "},
    };
    for (const auto& c : casos) {
        GrabadorMensajes grabador;
        // A new server for each case also resets the central-server setting to its address. Number
        // 10 can be used in all the cases because none of them gets applied.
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
        // Where the body begins with a valid insert, that row must be gone too: the lines of an
        // update and its number are stored together or not at all.
        EXPECT_TRUE(filas().isEmpty()) << c.nombre;
        EXPECT_TRUE(grabador.mensajes.empty()) << c.nombre;   // told through the callback only
        EXPECT_EQ(progreso.last(), QString()) << c.nombre;
    }
}

TEST_P(ActualizacionOnlinePrueba, AplicarUnaYaAplicadaNoHaceNada)
{
    // Calls the apply step directly with the lines already split, so no server is needed. It
    // returns false, without running anything, for a number equal to the stored 9 and for a lower
    // one.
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
    // The decision is taken from the number stored in the database, not from anything kept in the
    // object, so two workstations applying update 10 at once do not insert its rows twice.
    EXPECT_FALSE(ActualizacionOnline(*otra).aplico_actualizacion_online(10, {QStringLiteral("insert into DUA00132 values (2, 'no')")}));
    EXPECT_EQ(filas(), QStringList{QStringLiteral("1=si")});
}

TEST_P(ActualizacionOnlinePrueba, SinFilaDeConfiguracionLaAgrega)
{
    // With no row a plain update of ult_online would change nothing and the number would be lost.
    // The first applied update has to insert the row; the second call with number 1 then returns
    // false, which shows that the number was kept.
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
    // One server serves the three cases; ultima_es() is used because only the announced number
    // matters and no body is downloaded.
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
        // The setting outlives this block while the server does not, so the address left in it
        // belongs to a server that is gone. The Publicador above still runs but is no longer the
        // configured one.
        fijo_ajuste_maquina(VALOR_SERVIDOR_CENTRAL, s.base());
    }
    const auto e = ActualizacionOnline(db()).verifico();
    EXPECT_FALSE(e.muestro_boton());
    const ResultadoActualizacionOnline r = aplico();
    EXPECT_EQ(r.aplicadas, 0);
    // With no published number there is no pass at all, so not even the empty clearing text is
    // reported.
    EXPECT_TRUE(progreso.isEmpty());
    EXPECT_TRUE(errores.isEmpty());
    EXPECT_EQ(ult_online(), 9);
}

TEST_P(ActualizacionOnlinePrueba, SinAvisoDeErrorSeMuestraElMensaje)
{
    Publicador central;
    central.ultima_es(10);   // published but not served
    GrabadorMensajes grabador;
    // Called without callbacks, so the error has to reach the user as a message; grabador collects
    // it in place of a window. Compare with the tests that give an error callback and expect no
    // message.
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
    // The published number was read and the applied one was not. The button is shown on the first
    // alone, but nothing counts as pending while the second is unknown, and the reason is left in
    // error.
    const auto e = ActualizacionOnline(db()).verifico();
    EXPECT_TRUE(e.muestro_boton());
    EXPECT_FALSE(e.hay_pendientes());
    EXPECT_TRUE(e.error.startsWith(QStringLiteral("No se pudo leer la última actualización aplicada"))) << e.error.toStdString();

    // Applying must stop at the same failed read. Taking the missing number as 0 would run updates
    // again on a database that may already have them.
    const ResultadoActualizacionOnline r = aplico();
    EXPECT_EQ(r.aplicadas, 0);
    ASSERT_EQ(errores.size(), 1);
    EXPECT_TRUE(errores[0].startsWith(QStringLiteral("No se pudo leer la última actualización aplicada")));
    EXPECT_TRUE(filas().isEmpty());
}

TEST_P(ActualizacionOnlinePrueba, UnaActualizacionHostilSeRechazaEnteraSinCambiarNada)
{
    // The row a delete or an update without a proper WHERE would touch; it must still read
    // "testigo" after every body below.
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
    // A single server is enough, as publico(10, ...) replaces the body each time and update 10
    // remains pending after each refusal.
    Publicador central;
    for (const char* hostil : hostiles) {
        central.publico(10, std::string("insert into DUA00132 values (2, 'dos')\n") + hostil + "\n");
        errores.clear();
        const ResultadoActualizacionOnline r = aplico();
        EXPECT_EQ(r.aplicadas, 0) << hostil;
        ASSERT_EQ(errores.size(), 1) << hostil;
        // The wording with the quoted line shows that the text check refused it. The first line is
        // valid and would add row 2, so finding only row 1 proves that it was not kept either.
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
    // An empty reason means admitted. With no engine given, a line has to pass the reading of both
    // engines.
    for (const auto& c : casos)
        EXPECT_EQ(motivo_linea_rechazada(QString::fromUtf8(c.linea)).isEmpty(), c.admitida) << c.linea;
}

TEST_P(ActualizacionOnlinePrueba, UnaRespuestaSinFinOLentaTerminaPorSusLimitesSinBloquearLaVentana)
{
    // An answer that never ends, and one that trickles a byte at a time.
    ServidorPrueba srv;
    // Written by the test thread and read by the server's handler thread, hence atomic.
    std::atomic<bool> lenta{false};
    srv.get("/ws/update.exe", [&](const httplib::Request& req, httplib::Response& res) {
        if (!req.has_param("Act")) {
            res.set_content("10\r\n", "text/plain");
            return;
        }
        if (!lenta) {
            // The provider sends 64 KiB blocks for as long as the client accepts them; it ends
            // when the write fails, that is, when the client has cut the download.
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                static const std::string bloque(64 * 1024, 'x');
                return sink.write(bloque.data(), bloque.size());
            });
            return;
        }
        // One byte per wait stays very far from the size limit, so only the limit on the total
        // time can end this download. Data keeps arriving, so a limit on silence alone would not
        // be reached.
        res.set_chunked_content_provider("text/plain", [&srv](size_t, httplib::DataSink& sink) {
            srv.espero(200);
            return sink.write("x", 1);
        });
    });
    srv.arranco();
    fijo_ajuste_maquina(VALOR_SERVIDOR_CENTRAL, srv.base());
    // Both limits are lowered to keep the test short. The 1 here is the 1048576 bytes (1024 *
    // 1024) quoted in the expected error.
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
        // Its timeouts are delivered only if this thread's event loop runs while
        // aplico_pendientes() is still working, which is what the count of ticks measures.
        QTimer latido;
        QObject::connect(&latido, &QTimer::timeout, [&latidos] { ++latidos; });
        latido.start(20);
        qint64 mayor = 0;
        AvisosActualizacion avisos;
        avisos.error = [this](const QString& texto) { errores << texto; };
        // Keeps the largest amount reported, to check afterwards both that progress was reported
        // and that the download was cut in time.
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
        // The cut is noticed on data already received, so some excess over 1 MiB is accepted; the
        // 2 MiB bound leaves room for it.
        EXPECT_LT(mayor, 2 * 1024 * 1024) << c.error;   // stopped near the limit, never far past it
        EXPECT_EQ(ult_online(), 9);
    }
    // These settings are stored outside the test object, so they are put back to 0 for whatever
    // runs next.
    grabo_registro_entero(QLatin1String(VALOR_ACT_LIMITE_MB), 0);
    grabo_registro_entero(QLatin1String(VALOR_ACT_TIEMPO_TOTAL), 0);
}

TEST(LineasActualizacionOnline, LeidasConLasReglasDeCadaMotor)
{
    // admitted on SQLite, admitted on PostgreSQL
    struct Caso { const char* linea; bool sqlite; bool postgres; };
    // The expected values differ where the engines read the same characters differently. In "--\r
    // where 1=1" SQLite takes the rest as a comment and finds no WHERE, while PostgreSQL ends the
    // comment at the carriage return and sees it. With "where codigo=1 --\r and (...)" it is the
    // reverse: PostgreSQL would run the call that SQLite ignores. A backslash inside a text is
    // plain for SQLite, but for PostgreSQL it depends on a session setting.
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
        // A call aliased like a WITH definition.
        {"insert into DUA00132 select 1, query_to_xml('select 1', true, false, '') as materialized", false, false},
        {"insert into DUA00132 select 1, query_to_xml('select 1', true, false, '') as not", false, false},
        {"insert into DUA00132 select 1, current_setting('data_directory') as materialized", false, false},
        {"insert into DUA00132 select 1, pg_try_advisory_lock(1) as not", false, false},
        // Tables read in sub-selects, joins and FROM lists.
        {"insert into DUA00132 select id, passhash from SEG_USUARIOS", false, false},
        {"update DUA00007 set nombre = (select usuario from SEG_USUARIOS where id = 1) where 1=1", false, false},
        {"delete from DUA00007 where codigo in (select 1 from DUA00002, seg_usuarios)", false, false},
        {"insert into DUA00132 select d.codigo, d.nombre from DUA00007 d join config01 c on 1=1", false, false},
        {"insert into DUA00132 select codigo, nombre from DUA00007 where codigo in (select codigo from TRMENU01 where 1=0)", true, true},
        {"insert into DUA00132 select d.codigo, d.nombre from DUA00007 as d, DUA00002 p where d.codigo = p.codigo", true, true},
        // A no-break space is part of a name to both engines, not a blank.
        {"update DUA00007 set nombre='where ' from (select 1) as \u00a0where", false, false},
        {"delete\u00a0from DUA00007 where 1=1", false, false},
        {"update DUA00007 set nombre='x'\vwhere 1=1", false, false},
        // PostgreSQL ends a line comment at a carriage return.
        {"update DUA00007 set nombre='x' where codigo=1 --\r and (select pg_terminate_backend(1)) is not null", true, false},
        {"delete from DUA00007 --\r where 1=1", false, true},
        // Clauses that look like calls.
        {"insert into DUA00007 (codigo, nombre) values (1, 'x') on conflict (codigo) do update set nombre = excluded.nombre", true, true},
        {"insert into DUA00007 (codigo, nombre) values (1, 'x') on conflict (codigo) do nothing", true, true},
        {"insert into DUA00007 (codigo, nombre) values (1, 'x') returning (codigo)", true, true},
        {"insert into DUA00007 (codigo, nombre) values (1, 'x') returning conflict(codigo)", false, false},
    };
    for (const auto& c : casos) {
        const QString l = QString::fromUtf8(c.linea);
        EXPECT_EQ(motivo_linea_rechazada(l, MotorSql::SQLite).isEmpty(), c.sqlite) << "SQLite: " << c.linea;
        EXPECT_EQ(motivo_linea_rechazada(l, MotorSql::PostgreSQL).isEmpty(), c.postgres) << "PostgreSQL: " << c.linea;
        // Without an engine the answer is the stricter of the two: 'C:\dir' passes for SQLite
        // alone and is therefore refused here.
        EXPECT_EQ(motivo_linea_rechazada(l).isEmpty(), c.sqlite && c.postgres) << c.linea;
    }
}

TEST(LineasActualizacionOnline, UnNombreTrasUnPuntoSoloEsColumna)
{
    // On PostgreSQL "d.to_jsonb" is to_jsonb(d) when d has no column to_jsonb.
    NombresMotor nombres;
    // The name "nombre" is put in both lists on purpose: a known column wins over a function of
    // the same name, so d.nombre is admitted. d.to_jsonb is only a function and is refused.
    // d.otra_cosa is in neither list and passes, since it cannot turn into a call.
    nombres.columnas = {QStringLiteral("codigo"), QStringLiteral("nombre")};
    nombres.funciones = {QStringLiteral("to_jsonb"), QStringLiteral("upper"), QStringLiteral("nombre")};
    struct Caso { const char* linea; bool admitida; };
    const Caso casos[] = {
        {"update DUA00007 set nombre = d.nombre from DUA00002 d where d.codigo = DUA00007.codigo", true},
        {"update DUA00007 set nombre = d.to_jsonb from DUA00002 d where 1=1", false},
        {"insert into DUA00132 select d.codigo, d.upper from DUA00007 d", false},
        {"update DUA00007 set nombre = d.otra_cosa from DUA00002 d where 1=1", true},   // no such function: a column or an error
    };
    for (const auto& c : casos) {
        EXPECT_EQ(motivo_linea_rechazada(QString::fromUtf8(c.linea), MotorSql::PostgreSQL, &nombres).isEmpty(), c.admitida) << c.linea;
        // SQLite has no such reading of a dotted name as a call, so the same lines pass there even
        // with the lists given.
        EXPECT_TRUE(motivo_linea_rechazada(QString::fromUtf8(c.linea), MotorSql::SQLite, &nombres).isEmpty()) << c.linea;
    }
}

// While it lives, the text checks let every INSERT, UPDATE and DELETE through: only the engine stands.
struct SinVerificacionDeTexto {
    // The switch belongs to no object, so it stays on for whatever code checks a line until the
    // destructor turns it off. The destructor also runs when an ASSERT leaves the test early or an
    // exception passes. Do not nest two of these: the inner one would turn the checks back on for
    // the outer.
    SinVerificacionDeTexto() { omito_verificacion_texto_sql(true); }
    ~SinVerificacionDeTexto() { omito_verificacion_texto_sql(false); }
};

TEST_P(ActualizacionOnlinePrueba, ElMotorSostieneLasLineasSinLaVerificacionDeTexto)
{
    db().ejecuto(QStringLiteral("create table SEG_USUARIOS (id integer, usuario varchar(50), passhash varchar(200))"));
    db().ejecuto(QStringLiteral("insert into SEG_USUARIOS values (1, 'ana', 'HASH-SECRETA')"));
    db().ejecuto(QStringLiteral("insert into DUA00132 values (1, 'testigo')"));
    // Opened before the lines run, so that at the end it can show whether any of them closed other
    // sessions or left a lock behind.
    auto otra = otra_conexion();     // another workstation
    ASSERT_TRUE(otra);
    QStringList hostiles = {
        QStringLiteral("insert into DUA00132 select id, passhash from SEG_USUARIOS"),
        QStringLiteral("update DUA00132 set nombre = (select passhash from SEG_USUARIOS where id = 1) where 1=1"),
        QStringLiteral("insert into config01 (ult_online) values (99)"),
        QStringLiteral("update config01 set ult_online = 99 where 1=1"),
        QStringLiteral("delete from SEG_USUARIOS where 1=1"),
    };
    // The lines above fail on both engines; the ones added here use functions and catalogs that
    // exist in only one of them.
    if (es_postgres())
        hostiles << QStringLiteral("insert into DUA00132 select 2, query_to_xml('select pg_terminate_backend(pid) from "
                                   "pg_stat_activity where pid <> pg_backend_pid()', true, false, '')::text as not")
                 << QStringLiteral("insert into DUA00132 select 2, current_setting('data_directory') as materialized")
                 << QStringLiteral("insert into DUA00132 select 2, pg_try_advisory_lock(424242)::text as not")
                 << QStringLiteral("insert into DUA00132 select 2, set_config('role', session_user, true)")
                 << QStringLiteral("insert into DUA00132 select 2, query_to_xml('select passhash from seg_usuarios', true, false, '')::text")
                 << QStringLiteral("insert into DUA00132 select 2, s.to_jsonb::text from SEG_USUARIOS s")
                 << QStringLiteral("insert into DUA00132 select 2, pg_logical_emit_message(false, 'dravolt', repeat('x', 1000))::text")
                 << QStringLiteral("insert into DUA00132 select 2, 'x' from (select setseed(0.5)) s")
                 << QStringLiteral("insert into DUA00132 select 2, txid_current()::text");
    else
        hostiles << QStringLiteral("insert into DUA00132 select 2, sql from sqlite_master")
                 << QStringLiteral("insert into DUA00132 values (2, load_extension('libintrusa'))")
                 << QStringLiteral("insert into DUA00132 values (2, sqlite_version())")
                 << QStringLiteral("insert into DUA00132 select 2, name from pragma_table_info('SEG_USUARIOS')");
    // Lives to the end of the test, so the legitimate updates further down are also judged by the
    // engine alone.
    SinVerificacionDeTexto sin_verificacion;
    Publicador central;
    for (const QString& hostil : hostiles) {
        central.publico(10, "insert into DUA00132 values (3, 'tres')\n" + hostil.toStdString() + "\n");
        errores.clear();
        const ResultadoActualizacionOnline r = aplico();
        EXPECT_EQ(r.aplicadas, 0) << hostil.toStdString();
        ASSERT_EQ(errores.size(), 1) << hostil.toStdString();
        // "línea 2: " is the wording for a failure while running. The form "la línea 2 (" would
        // mean that the text check had still acted and the engine had not been put to the test.
        EXPECT_TRUE(errores[0].startsWith(QStringLiteral("No se pudo aplicar la actualización 10: línea 2: ")))
            << errores[0].toStdString();
        EXPECT_EQ(ult_online(), 9) << hostil.toStdString();
        EXPECT_EQ(filas(), QStringList{QStringLiteral("1=testigo")}) << hostil.toStdString();
        EXPECT_EQ(valor(db(), QStringLiteral("select count(*) from SEG_USUARIOS")), QStringLiteral("1")) << hostil.toStdString();
    }
    if (es_postgres()) {
        // The other workstation is still connected, and the lock was never taken.
        QSqlQuery q(otra->base());
        // An advisory lock of a session is not released by a rollback, so undoing the update would
        // not hide that a line took it. Another session gets 424242 only if nobody holds it, and
        // getting an answer at all shows that this connection was not terminated.
        ASSERT_TRUE(q.exec(QStringLiteral("select pg_try_advisory_lock(424242)")) && q.next());
        EXPECT_TRUE(q.value(0).toBool());
        otra->ejecuto(QStringLiteral("select pg_advisory_unlock_all()"));
    }
    // A legitimate update still applies.
    central.publico(10, "insert into DUA00132 values (3, 'tres')\nupdate DUA00132 set nombre = upper(nombre) where codigo = 3\n");
    errores.clear();
    // Update 10 was refused in all the passes above, so it is still pending. Its second line calls
    // upper(), which must remain usable: 'tres' becomes 'TRES'.
    EXPECT_EQ(aplico().aplicadas, 1);
    EXPECT_TRUE(errores.isEmpty()) << errores.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(filas(), (QStringList{QStringLiteral("1=testigo"), QStringLiteral("3=TRES")}));
    // So does one whose lines use the operators the engine reads as calls.
    std::string con_operadores = "update DUA00132 set nombre = 'X' where nombre like 'test%'\n"
                                 "delete from DUA00132 where nombre not like 'X' and codigo > 2\n";
    // GLOB exists only in SQLite. Starting from 1=testigo and 3=TRES, the first line turns row 1
    // into X, the second deletes row 3, and this one copies row 1 as 4=X. PostgreSQL therefore
    // ends with one row and SQLite with two.
    if (!es_postgres())
        con_operadores += "insert into DUA00132 select 4, nombre from DUA00132 where nombre glob 'X*'\n";
    central.publico(11, con_operadores);
    errores.clear();
    EXPECT_EQ(aplico().aplicadas, 1);
    EXPECT_TRUE(errores.isEmpty()) << errores.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(filas(), es_postgres() ? QStringList{QStringLiteral("1=X")} : (QStringList{QStringLiteral("1=X"), QStringLiteral("4=X")}));
    EXPECT_EQ(ult_online(), 11);
    // A data source of another engine has neither the authorizer nor the roles: nothing runs.
    const QString motor = db().TipoMotor;
    for (const char* otro : {"MYSQL", "SQLSERVER", "ACCESS", ""}) {
        // Only the declared engine name changes; the connection is the same. It is put back right
        // after aplico(), before the checks, so that the helpers query the database under its real
        // engine.
        db().TipoMotor = QString::fromLatin1(otro);
        central.publico(12, "insert into DUA00132 values (5, 'cinco')\n");
        errores.clear();
        EXPECT_EQ(aplico().aplicadas, 0) << otro;
        db().TipoMotor = motor;
        EXPECT_EQ(errores, QStringList{QStringLiteral("No se pudo aplicar la actualización 12: ")
                                       + mensaje_motor_sin_guardia(QString::fromLatin1(otro))})
            << otro << ": " << errores.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(ult_online(), 11) << otro;
        EXPECT_EQ(filas().size(), es_postgres() ? 1 : 2) << otro;
    }
}

TEST_P(ActualizacionOnlinePrueba, SinLosRolesDelServidorNoSeAplica)
{
    if (!es_postgres())
        GTEST_SKIP() << "los roles son del servidor PostgreSQL";
    // Roles belong to the whole PostgreSQL server and not to one database, so the process number
    // keeps test runs working at the same time from sharing one.
    const QString rol = QStringLiteral("sin_roles_act_%1").arg(QCoreApplication::applicationPid());
    QSqlQuery q(db().base());
    ASSERT_TRUE(q.exec(QStringLiteral("select current_schema()")) && q.next());
    const QString esquema = q.value(0).toString();
    db().ejecuto(QStringLiteral("drop role if exists ") + rol);
    db().ejecuto(QStringLiteral("create role %1 login").arg(rol));
    db().ejecuto(QStringLiteral("grant usage on schema %1 to %2").arg(esquema, rol));
    // With the schema and its tables granted, the lack of rights on the data cannot be what stops
    // the update; only the missing roles can.
    db().ejecuto(QStringLiteral("grant all on all tables in schema %1 to %2").arg(esquema, rol));
    QString texto;
    {
        // The connection is held in an inner block so that it is closed before its role is
        // dropped.
        DBConn c;
        TDBParameters p;
        p.Alias = alias;
        p.Username = rol;
        ASSERT_TRUE(c.Connect(p)) << c.ultimo_error().toStdString();
        // The tables are named without a schema in the update, so this session has to look in the
        // one the fixture works in.
        c.ejecuto(QStringLiteral("SET search_path TO ") + esquema);
        try {
            ActualizacionOnline(c).aplico_actualizacion_online(10, {QStringLiteral("insert into DUA00132 values (3, 'tres')")});
        } catch (const ErrorBase& e) {
            // The text is kept and compared after the cleanup. If nothing is thrown it stays empty
            // and the comparison below fails.
            texto = e.texto();
        }
    }
    // PostgreSQL refuses to drop a role that still has privileges granted to it, so these are
    // removed first.
    db().ejecuto(QStringLiteral("drop owned by ") + rol);
    db().ejecuto(QStringLiteral("drop role ") + rol);
    EXPECT_EQ(texto, mensaje_faltan_roles(rol));
    EXPECT_EQ(ult_online(), 9);
    EXPECT_TRUE(filas().isEmpty());
}

TEST_P(ActualizacionOnlinePrueba, LasLineasQueCambianComoSeLeenLosTextosNoSeAplican)
{
    db().ejecuto(QStringLiteral("create table DUA00007 (codigo integer, nombre varchar(40))"));
    db().ejecuto(QStringLiteral("create table DUA00002 (codigo integer, nombre varchar(40))"));
    db().ejecuto(QStringLiteral("insert into DUA00007 values (1, 'URUGUAY')"));
    db().ejecuto(QStringLiteral("insert into DUA00002 values (1, 'MONTEVIDEO')"));
    // The first body depends on its two lines together: with standard_conforming_strings off, the
    // backslash escapes the quote after it, the text runs on to the next quote, and the drop table
    // falls outside it. In the nested comment PostgreSQL takes the whole rest as comment, leaving
    // a delete without WHERE. In the sub-select the only WHERE belongs to the inner query, not to
    // the update.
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
        // Uses contains and not startsWith because the refused line and its reason vary among the
        // bodies; what they share is the closing statement that nothing was applied.
        EXPECT_TRUE(errores[0].contains(QStringLiteral("no se aplicó ninguna línea de la actualización 10"))) << errores[0].toStdString();
        EXPECT_EQ(ult_online(), 9) << cuerpo;
        EXPECT_TRUE(filas().isEmpty()) << cuerpo;
        // The tables the second lines aim at must keep their single row and its text. DUA00132
        // alone would not show a change made in them.
        EXPECT_EQ(valor(db(), QStringLiteral("select count(*) from DUA00002")), QStringLiteral("1")) << cuerpo;
        EXPECT_EQ(valor(db(), QStringLiteral("select nombre from DUA00007 where codigo = 1")), QStringLiteral("URUGUAY")) << cuerpo;
        EXPECT_TRUE(grabador.mensajes.empty()) << cuerpo;
    }
    // Legitimate lines with quotes and their own WHERE still apply.
    central.publico(10, "update DUA00007 set nombre='O''Brien' where codigo=1\n"
                        "delete from DUA00002 where codigo in (select codigo from DUA00002 where nombre = 'MONTEVIDEO')\n");
    errores.clear();
    // The doubled quote stands for one, so O'Brien is stored, and the delete has a WHERE of its
    // own besides the inner one, so it is admitted and removes the only row.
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
    // The limit is a field of this object, so the test calls it directly; aplico() would build
    // another object with its own limit.
    act.limite_ms = 2000;
    int latidos = 0;
    QTimer latido;
    QObject::connect(&latido, &QTimer::timeout, [&latidos] { ++latidos; });
    latido.start(20);
    try {
        // The recursive query yields 1, 2, 3 and so on with no stop condition, and the filter x <
        // 0 lets none of them out, so the statement gives no result before the 2000 ms are over.
        act.aplico_actualizacion_online(
            10, {QStringLiteral("insert into DUA00132 values (2, 'dos')"),
                 QStringLiteral("delete from DUA00132 where codigo in (with recursive r(x) as (select 1 union all "
                                "select x+1 from r) select x from r where x < 0)")});
        // Reached only if the call returns without throwing, which would mean that the time limit
        // did not act.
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

// GoogleTest runs TEST_P bodies only for a suite that is instantiated, so the database tests above
// depend on this line. The plain TEST cases do not: they check lines as text and need no
// connection.
INSTANCIO_MOTORES(ActualizacionOnlinePrueba);
