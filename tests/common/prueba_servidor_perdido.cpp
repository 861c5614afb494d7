// A PostgreSQL server that restarts or freezes under a running program: the operation that meets
// it fails with the lost-connection message within the time-outs, and the next one works.
// Each test runs a throw-away server of its own, in a folder of its own, on a free port
// (DRAVOLT_TEST_PG_PUERTO_PROPIO, when set, names the first one: that one and the next).

#include "base/ajustes.h"
#include "database/consultas.h"
#include "database/guardado_confirmado.h"
#include "database/transaccion.h"
#include "database/vtxquery.h"
#include "crt/guardado_crt.h"
#include "crt/te_crt.h"
#include "mic/servicios_web_mic.h"
#include "mic/te_mic.h"
#include "parties/maestro.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_clientes.h"
#include "parties/te_propietarios.h"
#include "parties/te_semis.h"
#include "printing/te_datos.h"
#include "security/intentos_ingreso.h"
#include "support/bases_prueba.h"
#include "support/espera_prueba.h"
#include "support/esquema_mic_prueba.h"
#include "support/grabador_mensajes.h"
#include "support/proxy_pg_prueba.h"
#include "support/servidor_pg_propio.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>


#include <functional>

#include <signal.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// "port|folder": set only in the second workstation's process.
constexpr const char* kVariableEstacion = "DRAVOLT_PRUEBA_ESTACION_PERDIDA";

// Waits until the other process leaves the file `nombre` in `carpeta`.
bool espero_archivo(const QString& carpeta, const QString& nombre)
{
    QElapsedTimer reloj;
    reloj.start();
    while (!QFile::exists(carpeta + QLatin1Char('/') + nombre)) {
        if (reloj.elapsed() > 120000)
            return false;
        QThread::msleep(5);
    }
    return true;
}

bool marco_archivo(const QString& carpeta, const QString& nombre)
{
    QFile f(carpeta + QLatin1Char('/') + nombre);
    return f.open(QIODevice::WriteOnly);
}

// The private server's data source, as each process registers it in its own odbc.ini.
QString registro_fuente_propia(const QString& puerto)
{
    return registro_fuente_pg(QStringLiteral("PG_PROPIO_"), puerto);
}

void guardo_fila(DBConn& c, int n)
{
    Transaccion t(c);
    c.ejecuto(QStringLiteral("insert into PERDIDO values (%1)").arg(n));
    t.commit();
}

// Every kind of operation a workstation runs: a statement, a query that reads, a save.
struct Operacion {
    const char* nombre;
    std::function<void(DBConn&)> corre;
};
const Operacion kOperaciones[] = {
    {"sentencia", [](DBConn& c) { c.ejecuto(QStringLiteral("update PERDIDO set n = n where 1 = 0")); }},
    {"consulta", [](DBConn& c) {
         TVtxQuery q(c);
         primer_campo(q, {QStringLiteral("select count(*) from PERDIDO")});
     }},
    {"guardado", [](DBConn& c) { guardo_fila(c, 99); }},
};

// With the server down, every operation, however many came before it, fails saying the
// connection was lost, and leaves no transaction open.
void todas_fallan_sin_servidor(DBConn& c)
{
    for (int vuelta = 0; vuelta < 3; ++vuelta)
        for (const Operacion& o : kOperaciones) {
            try {
                o.corre(c);
                ADD_FAILURE() << o.nombre << " " << vuelta << ": sin servidor debió fallar";
            } catch (const ErrorBD& e) {
                EXPECT_EQ(e.texto(), mensaje_conexion_perdida()) << o.nombre << " " << vuelta;
            }
            EXPECT_EQ(c.nivel_transaccion(), 0) << o.nombre << " " << vuelta;
        }
}

// The connection and statement time-outs of the settings (0: the installation's defaults).
void tiempos_limite(int conexion, int sentencia)
{
    grabo_registro_entero(QString::fromLatin1(VALOR_BD_TIEMPO_CONEXION), conexion);
    grabo_registro_entero(QString::fromLatin1(VALOR_BD_TIEMPO_SENTENCIA), sentencia);
}

}  // namespace

class ServidorPerdido : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DRAVOLT_TEST_PG_DSN"))
            GTEST_SKIP() << "PostgreSQL no configurado (DRAVOLT_TEST_PG_DSN)";
        // A folder and a port of this process: test programs of other runs on the same machine
        // never stop or freeze this server.
        const QByteArray propio = qgetenv("DRAVOLT_TEST_PG_PUERTO_PROPIO");
        const bool congelado = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                                   .contains(QStringLiteral("Congelado"));
        ASSERT_TRUE(m_servidor.arranco(propio.isEmpty() ? 0 : propio.toInt() + (congelado ? 1 : 0)))
            << "no arrancó el servidor propio";
        m_carpeta = m_servidor.carpeta();
        m_puerto = m_servidor.puerto();
        m_fuente = registro_fuente_propia(m_puerto);
    }
    void TearDown() override
    {
        tiempos_limite(0, 0);
        if (!m_carpeta.isEmpty()) {
            congelo(false);
            m_servidor.detengo();
        }
    }
    std::unique_ptr<DBConn> conecto()
    {
        auto c = std::make_unique<DBConn>();
        TDBParameters p;
        p.Alias = m_fuente;
        p.Username = QStringLiteral("dravolt");
        if (!c->Connect(p))
            return nullptr;
        return c;
    }
    // Stops (or lets go on) the server's processes, as a machine that stopped answering.
    void congelo(bool si)
    {
        QFile f(m_carpeta + QStringLiteral("/data/postmaster.pid"));
        if (!f.open(QIODevice::ReadOnly))
            return;
        const QString pid = QString::fromLatin1(f.readLine()).trimmed();
        QProcess hijos;
        hijos.start(QStringLiteral("pgrep"), {QStringLiteral("-P"), pid});
        hijos.waitForFinished();
        QStringList pids = QString::fromLatin1(hijos.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        pids << pid;
        for (const QString& p : pids)
            ::kill(p.trimmed().toInt(), si ? SIGSTOP : SIGCONT);
    }
    static void guardo(DBConn& c, int n) { guardo_fila(c, n); }
    // `c` connected to the server through `proxy`.
    bool conecto_por(const ProxyPg& proxy, DBConn& c) const
    {
        TDBParameters p;
        p.Alias = registro_fuente_pg(QStringLiteral("PG_PROXY_"), QString::number(proxy.puerto()));
        p.Username = QStringLiteral("dravolt");
        return c.Connect(p);
    }

    ServidorPgPropio m_servidor{QStringLiteral("perdido")};
    QString m_puerto, m_carpeta, m_fuente;
};

TEST_F(ServidorPerdido, TrasReiniciarElServidorLaSiguienteOperacionFunciona)
{
    auto c = conecto();
    ASSERT_TRUE(c);
    c->ejecuto(QStringLiteral("drop table if exists PERDIDO"));
    c->ejecuto(QStringLiteral("create table PERDIDO (n integer)"));
    guardo(*c, 1);
    ASSERT_TRUE(m_servidor.detengo());
    ASSERT_TRUE(m_servidor.arranco_de_nuevo());
    // The save that meets the lost connection says so (never a half-done save reported).
    try {
        guardo(*c, 2);
        FAIL() << "la conexión perdida debió notarse";
    } catch (const ErrorBD& e) {
        EXPECT_EQ(e.texto(), mensaje_conexion_perdida());
    }
    EXPECT_EQ(c->nivel_transaccion(), 0);
    // The next one opens the connection again and succeeds, and so do the ones after it.
    for (int n = 3; n < 6; ++n)
        EXPECT_NO_THROW(guardo(*c, n));
    TVtxQuery q(*c);
    EXPECT_EQ(primer_campo(q, {QStringLiteral("select count(*) from PERDIDO")}).AsInteger(), 4);
}

TEST_F(ServidorPerdido, UnGuardadoCortadoAlConfirmarSeBuscaAntesDeDarloPorFallido)
{
    // The server's session ends while it confirms the CRT's save (a trigger deferred to the
    // commit ends its own backend): the clerk reads, in Spanish, that the CRT was looked for and
    // not found, and saves it again once the server is whole.
    auto c = conecto();
    ASSERT_TRUE(c);
    GrabadorMensajes mensajes;
    crt x(*c);
    // The manifest tables, and the columns and tables the numbered upgrades add.
    const mic tablas_mic(*c);
    completo_esquema_mic(*c);
    c->ejecuto(QStringLiteral("create or replace function corto_al_confirmar() returns trigger language plpgsql as "
                              "$$ begin perform pg_terminate_backend(pg_backend_pid()); return null; end $$"));
    c->ejecuto(QStringLiteral("create constraint trigger corte after insert on TR600003 deferrable initially "
                              "deferred for each row execute function corto_al_confirmar()"));
    x.inicializo();
    x.Numero = QStringLiteral("C-1");
    x.empresa = 1;
    crt_lin& l = x.add();
    l.linea = 1;
    l.bultos = 3;
    l.tipobulto = QStringLiteral("CJ");
    l.setDescripcion(QStringLiteral("CAJAS"));
    EXPECT_FALSE(x.salvo());
    EXPECT_EQ(mensajes.textos(TipoMensaje::Error),
              std::vector<QString>{QStringLiteral("Ocurrieron errores al intentar guardar el crt. Error: ")
                                   + mensaje_no_guardado_confirmacion()});
    EXPECT_EQ(x.Codigo, 0);
    c->ejecuto(QStringLiteral("drop trigger corte on TR600003"));
    mensajes.limpio();
    EXPECT_TRUE(x.salvo());
    EXPECT_TRUE(mensajes.mensajes.empty());
    // Stored once, as the object holds it.
    TVtxQuery q(*c);
    EXPECT_EQ(primer_campo(q, {QStringLiteral("select count(*) from TR600004 where numero = 'C-1'")}).AsInteger(), 1);
    EXPECT_EQ(primer_campo(q, {QStringLiteral("select bultos from TR600003 where numero = %1").arg(x.Codigo)}).AsInteger(), 3);
}

namespace {

// A CRT of one line, new, as the clerk types it.
void lleno_crt(crt& x, const QString& numero)
{
    x.inicializo();
    x.Numero = numero;
    x.empresa = 1;
    x.lugar_emision = QStringLiteral("MONTEVIDEO");
    crt_lin& l = x.add();
    l.linea = 1;
    l.bultos = 3;
    l.tipobulto = QStringLiteral("CJ");
    l.setDescripcion(QStringLiteral("CAJAS"));
}

QString lugar_guardado(DBConn& c, int codigo)
{
    TVtxQuery q(c);
    return primer_campo(q, {QStringLiteral("select lugar_emision from TR600004 where codigo = %1").arg(codigo)}).AsString().trimmed();
}

int cuento(DBConn& c, const QString& sentencia)
{
    TVtxQuery q(c);
    return primer_campo(q, {sentencia}).AsInteger();
}

// The text of the error `f` raises; empty when it raises none.
QString error_de(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ErrorBase& e) {
        return e.texto();
    }
    return {};
}

// A trigger deferred to the commit of a transaction that updates a CRT's header runs `cuerpo`.
void al_confirmar_cabezal(DBConn& c, const QString& cuerpo)
{
    c.ejecuto(QStringLiteral("create or replace function al_confirmar() returns trigger language plpgsql as "
                             "$$ begin ") + cuerpo + QStringLiteral(" return null; end $$"));
    c.ejecuto(QStringLiteral("create constraint trigger al_confirmar after update on TR600004 deferrable initially "
                             "deferred for each row execute function al_confirmar()"));
}

}  // namespace

TEST_F(ServidorPerdido, UnaEdicionSeDaPorGuardadaSoloSiElServidorLaGuardo)
{
    // A saved CRT is edited and its commit is cut three ways: the session ends at the commit (a
    // deferred trigger ends its own backend), the COMMIT never reaches the server (the proxy drops
    // it), or the server stores it and its answer is lost (the proxy drops the answer). Only the
    // last is a save; the others say so in Spanish and leave the clerk's values to save again.
    ProxyPg proxy(m_puerto.toInt());
    ASSERT_GT(proxy.puerto(), 0);
    DBConn c;
    ASSERT_TRUE(conecto_por(proxy, c));
    GrabadorMensajes mensajes;
    crt x(c);
    const mic tablas_mic(c);
    completo_esquema_mic(c);
    lleno_crt(x, QStringLiteral("C-1"));
    ASSERT_TRUE(x.salvo());
    const int codigo = x.Codigo;

    struct Caso {
        const char* nombre;
        std::function<void()> corto;
        std::function<void()> suelto;
        bool guardado;
    };
    const Caso casos[] = {
        {"sesión terminada al confirmar",
         [&] { al_confirmar_cabezal(c, QStringLiteral("perform pg_terminate_backend(pg_backend_pid());")); },
         [&] { c.ejecuto(QStringLiteral("drop trigger al_confirmar on TR600004")); }, false},
        {"COMMIT perdido", [&] { proxy.corto(ProxyPg::Corte::Commit); }, [] {}, false},
        {"respuesta perdida", [&] { proxy.corto(ProxyPg::Corte::RespuestaCommit); }, [] {}, true},
    };
    int vuelta = 0;
    for (const Caso& k : casos) {
        const QString antes = lugar_guardado(c, codigo);
        const QString lugar = QStringLiteral("LUGAR %1").arg(++vuelta);
        x.lugar_emision = lugar;
        x.get_item(0)->bultos = 3 + vuelta;
        k.corto();
        mensajes.limpio();
        const bool guardado = x.salvo();
        k.suelto();
        EXPECT_EQ(guardado, k.guardado) << k.nombre;
        EXPECT_EQ(x.Codigo, codigo) << k.nombre;
        EXPECT_EQ(x.lugar_emision, lugar) << k.nombre;
        if (k.guardado) {
            EXPECT_TRUE(mensajes.mensajes.empty()) << k.nombre;
            EXPECT_EQ(lugar_guardado(c, codigo), lugar) << k.nombre;
            continue;
        }
        EXPECT_EQ(mensajes.textos(TipoMensaje::Error),
                  std::vector<QString>{QStringLiteral("Ocurrieron errores al intentar guardar el crt. Error: ")
                                       + mensaje_no_guardado_confirmacion()})
            << k.nombre;
        EXPECT_EQ(lugar_guardado(c, codigo), antes) << k.nombre;
        // Saved again, as the clerk left it.
        mensajes.limpio();
        EXPECT_TRUE(x.salvo()) << k.nombre;
        EXPECT_TRUE(mensajes.mensajes.empty()) << k.nombre;
        EXPECT_EQ(lugar_guardado(c, codigo), lugar) << k.nombre;
        EXPECT_EQ(cuento(c, QStringLiteral("select bultos from TR600003 where numero = %1").arg(codigo)), 3 + vuelta)
            << k.nombre;
    }
    EXPECT_EQ(proxy.cortados(), 1);
    EXPECT_EQ(cuento(c, QStringLiteral("select count(*) from TR600004")), 1);
}

TEST_F(ServidorPerdido, UnTextoDeConexionPerdidaConLaConexionArribaEsUnRechazo)
{
    // The server refuses the commit with a text that speaks of a lost connection, while the
    // connection stays up: a refusal, reported in Spanish, with the stored CRT as it was.
    auto c = conecto();
    ASSERT_TRUE(c);
    GrabadorMensajes mensajes;
    crt x(*c);
    const mic tablas_mic(*c);
    completo_esquema_mic(*c);
    lleno_crt(x, QStringLiteral("C-1"));
    ASSERT_TRUE(x.salvo());
    al_confirmar_cabezal(*c, QStringLiteral("raise exception 'server closed the connection unexpectedly: "
                                            "connection lost, terminating connection';"));
    x.lugar_emision = QStringLiteral("SALTO");
    mensajes.limpio();
    EXPECT_FALSE(x.salvo());
    EXPECT_EQ(mensajes.textos(TipoMensaje::Error),
              std::vector<QString>{QStringLiteral("Ocurrieron errores al intentar guardar el crt. Error: La base de datos "
                                                  "no confirmó los cambios; no se guardó nada.")});
    EXPECT_FALSE(c->perdida());
    EXPECT_EQ(lugar_guardado(*c, x.Codigo), QStringLiteral("MONTEVIDEO"));
    EXPECT_EQ(x.lugar_emision, QStringLiteral("SALTO"));
}

TEST_F(ServidorPerdido, UnManifiestoCuyaRespuestaSePierdeQuedaGuardadoUnaVez)
{
    // A new manifest's commit is stored and its answer lost: saved as the editor's object saves
    // it, downloaded numbered from customs, or entered as authorised (which replaces the stored
    // one of its customs number); with the server reachable again at once, or out of reach until
    // the clerk saves again. Either way a second save of the same object is saved (its own stored
    // number is no other manifest's) and leaves one manifest.
    ProxyPg proxy(m_puerto.toInt());
    ASSERT_GT(proxy.puerto(), 0);
    DBConn c;
    ASSERT_TRUE(conecto_por(proxy, c));
    crt de_trabajo(c);
    mic m(c);
    m.uso_crt(&de_trabajo);
    completo_esquema_mic(c);
    const auto salvo = [](mic& x) { x.salvo(false); };
    const struct {
        const char* numero;
        std::function<void(mic&)> guardo;
        bool numerado;
        bool fuera_de_alcance;
    } casos[] = {
        {"M-1", salvo, false, false},
        {"M-2", salvo, false, true},
        {"M-DNA", [](mic& x) { guardo_mic_numerado(x, false); }, true, true},
        {"M-AUT", [](mic& x) { guardo_mic_numerado(x, true); }, true, true},
    };
    for (const auto& k : casos) {
        const QString numero = QString::fromLatin1(k.numero);
        m.inicializo();
        m.numero = numero;
        m.empresa = 1;
        m.numero_dna = QStringLiteral("DNA-") + numero;
        proxy.corto(ProxyPg::Corte::RespuestaCommit, k.fuera_de_alcance);
        EXPECT_EQ(error_de([&] { k.guardo(m); }), k.fuera_de_alcance ? mensaje_incierto_confirmacion() : QString())
            << k.numero;
        EXPECT_EQ(m.id() > 0, !k.fuera_de_alcance) << k.numero;
        EXPECT_EQ(proxy.cortados(), 1) << k.numero;
        proxy.rechazo(false);
        EXPECT_EQ(error_de([&] { k.guardo(m); }), QString()) << k.numero;
        const QString donde = QStringLiteral("from TR600007 where numero = '") + numero + QLatin1Char('\'');
        EXPECT_EQ(cuento(c, QStringLiteral("select count(*) ") + donde), 1) << k.numero;
        EXPECT_EQ(cuento(c, QStringLiteral("select max(codigo) ") + donde), m.id()) << k.numero;
        EXPECT_EQ(cuento(c, QStringLiteral("select count(*) ") + donde + QStringLiteral(" and numerado = 1")), k.numerado ? 1 : 0)
            << k.numero;
    }
}

TEST_F(ServidorPerdido, LosValoresImpresosCuyaRespuestaSePierdeQuedanGuardados)
{
    // Each write of a document's print values (a sheet saved, a field written in place, the
    // document's values forgotten) has its commit stored and the answer lost: the server is asked
    // and the write is saved, with no message, as any other save.
    ProxyPg proxy(m_puerto.toInt());
    ASSERT_GT(proxy.puerto(), 0);
    DBConn c;
    ASSERT_TRUE(conecto_por(proxy, c));
    Tdatos datos(c, c);
    const auto texto_guardado = [&] {
        Tdatos leidos(c, c);
        leidos.cargo(2, 7, 0);
        const Tdato* d = leidos.get_campo(QStringLiteral("CAMPO1-0"));
        return d ? d->datos : QStringList();
    };
    const struct {
        const char* nombre;
        std::function<void()> escribo;
        int filas;
        QString texto;
    } casos[] = {
        {"hoja guardada",
         [&] {
             datos.inicializar();
             datos.codigo = 7;
             datos.tipo = 2;
             datos.add_campo(QStringLiteral("CAMPO1-0")).datos = QStringList{QStringLiteral("UNO")};
             datos.salvo();
         },
         1, QStringLiteral("UNO")},
        {"hojas guardadas juntas en la transaccion de quien guarda",
         [&] {
             Transaccion tx(c);
             GuardoHojasJuntas juntas(datos);
             datos.inicializar();
             datos.codigo = 7;
             datos.tipo = 2;
             datos.add_campo(QStringLiteral("CAMPO1-0")).datos = QStringList{QStringLiteral("TRES")};
             juntas.agrego(datos);
             juntas.escribo();
             tx.commit();
         },
         1, QStringLiteral("TRES")},
        {"campo escrito en su lugar",
         [&] { datos.seteo_dato_enImpresion(7, 2, QStringLiteral("CAMPO1-0"), QStringLiteral("DOS")); }, 1,
         QStringLiteral("DOS")},
        {"valores olvidados", [&] { datos.olvido_documentos(2, {7}); }, 0, QString()},
    };
    for (const auto& k : casos) {
        proxy.corto(ProxyPg::Corte::RespuestaCommit);
        EXPECT_EQ(error_de(k.escribo), QString()) << k.nombre;
        EXPECT_EQ(proxy.cortados(), 1) << k.nombre;
        EXPECT_EQ(cuento(c, QStringLiteral("select count(*) from TR600023 where codigo = 7")), k.filas) << k.nombre;
        if (k.filas > 0) {
            EXPECT_EQ(texto_guardado(), QStringList{k.texto}) << k.nombre;
        }
    }
}

TEST_F(ServidorPerdido, UnMaestroNuevoCuyaRespuestaSePierdeQuedaGuardadoUnaVez)
{
    // A new customer, driver, owner, truck and trailer: its save's commit is stored and the answer
    // lost, with the server out of reach until the clerk saves again. The clerk reads that it is
    // not known whether it was saved; saving again asks the server first and updates what the
    // first save stored: one row.
    ProxyPg proxy(m_puerto.toInt());
    ASSERT_GT(proxy.puerto(), 0);
    DBConn c;
    ASSERT_TRUE(conecto_por(proxy, c));
    clientes cliente(c, c);
    chofer conductor(c);
    propietarios duenio(c);
    camiones camion(c);
    semis semi(c);
    completo_esquema_partes(c);
    struct Caso {
        const char* nombre;
        std::function<void()> lleno;        // the new record as the clerk typed it
        std::function<QString()> guardo;    // the save's error text; empty when saved
        std::function<int()> clave;
        QString donde;                      // the record's rows
    };
    const Caso casos[] = {
        {"cliente", [&] {
             cliente.inicializo();
             cliente.Nombre = QStringLiteral("CLIENTE PERDIDO");
         },
         [&] { return cliente.salvo(false) ? QString() : cliente.error_guardado(); }, [&] { return cliente.Codigo; },
         QStringLiteral("from iclientes where nombre = 'CLIENTE PERDIDO'")},
        {"chofer", [&] {
             conductor.inicializo();
             conductor.nombre = QStringLiteral("CHOFER PERDIDO");
         },
         [&] { return error_de([&] { conductor.salvo(); }); }, [&] { return conductor.Codigo; },
         QStringLiteral("from TR600028 where nombre = 'CHOFER PERDIDO'")},
        {"propietario", [&] {
             duenio.inicializo();
             duenio.nombre = QStringLiteral("DUEÑO PERDIDO");
         },
         [&] { return error_de([&] { duenio.salvo(); }); }, [&] { return duenio.codigo; },
         QStringLiteral("from TR600006 where nombre = 'DUEÑO PERDIDO'")},
        {"camión", [&] {
             camion.inicializo();
             camion.matricula = QStringLiteral("ABC1234");
         },
         [&] { return error_de([&] { camion.salvo(); }); }, [&] { return camion.codigo; },
         QStringLiteral("from TR600005 where matricula = 'ABC1234'")},
        {"semirremolque", [&] {
             semi.inicializo();
             semi.matricula = QStringLiteral("XYZ9876");
         },
         [&] { return error_de([&] { semi.salvo(); }); }, [&] { return semi.codigo; },
         QStringLiteral("from TR600011 where matricula = 'XYZ9876'")},
    };
    for (const Caso& k : casos) {
        k.lleno();
        proxy.corto(ProxyPg::Corte::RespuestaCommit, true);
        EXPECT_EQ(k.guardo(), mensaje_incierto_confirmacion()) << k.nombre;
        EXPECT_EQ(proxy.cortados(), 1) << k.nombre;
        EXPECT_EQ(k.clave(), 0) << k.nombre;
        proxy.rechazo(false);
        EXPECT_EQ(k.guardo(), QString()) << k.nombre;
        EXPECT_EQ(cuento(c, QStringLiteral("select count(*) ") + k.donde), 1) << k.nombre;
        EXPECT_EQ(cuento(c, QStringLiteral("select max(codigo) ") + k.donde), k.clave()) << k.nombre;
    }
}

namespace {

// A master record of one name, saved as every master record is.
class RegistroDeViajes : public maestro {
public:
    explicit RegistroDeViajes(DBConn& db) : maestro(db) {}
    int guardo_nuevo(const QString& nombre)
    {
        int codigo = 0;
        guardo(codigo, QStringLiteral("VIAJES"),
               [&] { return Columnas{{QStringLiteral("nombre"), valor_texto(nombre, 20, "nombre")}}; });
        return codigo;
    }
};

}  // namespace

// A new master record's save is two round trips to the server: the key taken with the row, the
// save's stamp riding in that message, and the commit. The stamp is still the one a lost answer
// is decided by (the test above).
TEST_F(ServidorPerdido, UnMaestroNuevoSeGuardaEnDosViajes)
{
    ProxyPg proxy(m_puerto.toInt());
    ASSERT_GT(proxy.puerto(), 0);
    DBConn c;
    ASSERT_TRUE(conecto_por(proxy, c));
    c.ejecuto(QStringLiteral("create table VIAJES (codigo integer, nombre varchar(20))"));
    c.ejecuto(QStringLiteral("create unique index VIAJESx on VIAJES (codigo)"));
    RegistroDeViajes registro(c);
    EXPECT_EQ(registro.guardo_nuevo(QStringLiteral("PRIMERO")), 1);   // its statement prepared on the server
    for (int i = 2; i <= 4; ++i) {
        proxy.cuento_envios();
        EXPECT_EQ(registro.guardo_nuevo(QStringLiteral("REGISTRO %1").arg(i)), i);
        EXPECT_EQ(proxy.envios(), 2) << i;
    }
    EXPECT_EQ(cuento(c, QStringLiteral("select count(*) from VIAJES")), 4);
}

TEST_F(ServidorPerdido, UnGuardadoInciertoNoPasaAOtroRegistro)
{
    // A new driver's save ends with its outcome unknown (it was stored), and the clerk goes on
    // with another driver instead of saving that one again: a new one typed in the emptied form,
    // or one loaded from the list. Its save writes that driver, and the first stays as stored.
    ProxyPg proxy(m_puerto.toInt());
    ASSERT_GT(proxy.puerto(), 0);
    DBConn c;
    ASSERT_TRUE(conecto_por(proxy, c));
    chofer conductor(c);
    conductor.inicializo();
    conductor.nombre = QStringLiteral("CARGADO");
    conductor.salvo();
    const int cargado = conductor.Codigo;
    const struct {
        const char* caso;
        std::function<void()> otro;
        const char* nombre;
    } casos[] = {
        {"uno nuevo", [&] { conductor.inicializo(); }, "NUEVO"},
        {"uno cargado", [&] { ASSERT_TRUE(conductor.cargo(cargado)); }, "CARGADO OTRA VEZ"},
    };
    for (const auto& k : casos) {
        const QString incierto = QStringLiteral("INCIERTO ") + QString::fromLatin1(k.caso);
        conductor.inicializo();
        conductor.nombre = incierto;
        proxy.corto(ProxyPg::Corte::RespuestaCommit, true);
        EXPECT_EQ(error_de([&] { conductor.salvo(); }), mensaje_incierto_confirmacion()) << k.caso;
        proxy.rechazo(false);
        k.otro();
        conductor.nombre = QString::fromLatin1(k.nombre);
        EXPECT_EQ(error_de([&] { conductor.salvo(); }), QString()) << k.caso;
        EXPECT_EQ(cuento(c, QStringLiteral("select count(*) from TR600028 where nombre = '") + incierto + QLatin1Char('\'')), 1)
            << k.caso;
        EXPECT_EQ(cuento(c, QStringLiteral("select count(*) from TR600028 where nombre = '%1'").arg(QLatin1String(k.nombre))), 1)
            << k.caso;
    }
    EXPECT_EQ(cuento(c, QStringLiteral("select codigo from TR600028 where nombre = 'CARGADO OTRA VEZ'")), cargado);
}

TEST_F(ServidorPerdido, UnaConfirmacionQueElServidorSigueCorriendoSeTerminaYSeEsperaSuFin)
{
    // The connection is cut as soon as the COMMIT reached the server, which is still running it
    // (a trigger deferred to the commit waits on a lock the test holds): the save's look-up finds
    // the transaction in progress, ends the old session, waits for its outcome and says that
    // nothing was saved.
    ProxyPg proxy(m_puerto.toInt());
    ASSERT_GT(proxy.puerto(), 0);
    DBConn c;
    ASSERT_TRUE(conecto_por(proxy, c));
    auto cerrojo = conecto();
    ASSERT_TRUE(cerrojo);
    c.ejecuto(QStringLiteral("drop table if exists PERDIDO"));
    c.ejecuto(QStringLiteral("create table PERDIDO (n integer)"));
    c.ejecuto(QStringLiteral("create or replace function espero_al_confirmar() returns trigger language plpgsql as "
                             "$$ begin perform pg_advisory_xact_lock(4242); return null; end $$"));
    c.ejecuto(QStringLiteral("create constraint trigger espera after insert on PERDIDO deferrable initially deferred "
                             "for each row execute function espero_al_confirmar()"));
    EXPECT_EQ(cuento(*cerrojo, QStringLiteral("select count(*) from (select pg_advisory_lock(4242)) x")), 1);
    proxy.corto(ProxyPg::Corte::CommitEnCurso);
    const QString error = error_de([&] {
        guardo_sellado(c, std::nullopt, [&] {
            c.ejecuto(QStringLiteral("insert into PERDIDO values (1)"));
            return true;
        });
    });
    EXPECT_EQ(error, mensaje_no_guardado_confirmacion());
    EXPECT_EQ(proxy.cortados(), 1);
    // Nothing stored, and no session left waiting on the lock to finish it later.
    EXPECT_EQ(cuento(*cerrojo, QStringLiteral("select count(*) from pg_locks where locktype = 'advisory' and not granted")), 0);
    EXPECT_EQ(cuento(*cerrojo, QStringLiteral("select count(*) from PERDIDO")), 0);
}

TEST_F(ServidorPerdido, UnIntentoDeIngresoCuyaRespuestaSePierdeSeCuentaUnaVez)
{
    // The commit of a failed login's count is stored and its answer lost (the proxy drops it),
    // with the server reachable at once or out of reach until the next try: every try is counted
    // once where it counts. At a desk without a token of its own, at the workstation and for the
    // name; at a desk that presents its token, on the token and for the name, never on the
    // workstation.
    ProxyPg proxy(m_puerto.toInt());
    ASSERT_GT(proxy.puerto(), 0);
    DBConn c;
    ASSERT_TRUE(conecto_por(proxy, c));
    const struct {
        const char* usuario;
        bool con_ficha;
        bool fuera_de_alcance;
    } casos[] = {
        {"ana", false, false},
        {"beto", false, true},
        {"carla", true, false},
        {"dario", true, true},
    };
    for (const auto& k : casos) {
        const QString usuario = QString::fromLatin1(k.usuario);
        QHash<QString, QString> fichas;
        ControlIntentos control;
        control.leo_ficha = {};
        control.grabo_ficha = {};
        if (k.con_ficha) {
            control.leo_ficha = [&](const QString& u) { return fichas.value(u); };
            control.grabo_ficha = [&](const QString& u, const QString& f) { fichas.insert(u, f); };
        }
        control.uso_base(&c);
        ASSERT_EQ(control.base(), &c);
        if (k.con_ficha) {
            // A good login gives the desk its token.
            ASSERT_TRUE(control.admito_intento(usuario));
            control.exito(usuario);
            ASSERT_TRUE(fichas.contains(usuario));
        }
        proxy.corto(ProxyPg::Corte::RespuestaCommit, k.fuera_de_alcance);
        EXPECT_TRUE(control.admito_intento(usuario)) << k.usuario;
        EXPECT_EQ(proxy.cortados(), 1) << k.usuario;
        // The next try, with the server whole, adds what memory kept and only that.
        proxy.rechazo(false);
        EXPECT_TRUE(control.admito_intento(usuario)) << k.usuario;
        const int intentos = 2;
        const QString de = QStringLiteral("from SEG_INTENTOS where usuario = '") + usuario + QStringLiteral("' and estacion ");
        EXPECT_EQ(cuento(c, QStringLiteral("select sum(fallos) ") + de + QStringLiteral("= '*'")), intentos) << k.usuario;
        EXPECT_EQ(cuento(c, QStringLiteral("select coalesce(sum(fallos), 0) ") + de + QStringLiteral("like '#%'")),
                  k.con_ficha ? intentos : 0)
            << k.usuario;
        EXPECT_EQ(cuento(c, QStringLiteral("select coalesce(sum(fallos), 0) ") + de + QStringLiteral("like '@%'")),
                  k.con_ficha ? 0 : intentos)
            << k.usuario;
    }
}

TEST_F(ServidorPerdido, UnServidorCongeladoNoDetieneMasQueElTiempoLimite)
{
    // Set-up and the operation after the thaw run with the installation's time-outs: on a loaded
    // machine a fresh backend may take longer than the short ones used for the frozen part.
    auto c = conecto();
    ASSERT_TRUE(c);
    c->ejecuto(QStringLiteral("drop table if exists PERDIDO"));
    c->ejecuto(QStringLiteral("create table PERDIDO (n integer)"));
    guardo(*c, 1);

    // Short time-outs from here on (the statement guard reads the settings again).
    tiempos_limite(2, 2);
    // A statement on a server that does not answer is given up after the statement time-out
    // plus the connection time-out; a connection after the connection time-out.
    const qint64 limite_sentencia = (segundos_sentencia_bd() + segundos_conexion_bd()) * 1000;
    const qint64 limite_conexion = segundos_conexion_bd() * 1000;
    // A frozen server never answers: without the time-outs these calls would not return at all.
    // What ends them is checked by the answer they give up with; the only bounds kept are ten
    // times the limit (and at least ten seconds), which no loaded machine comes near.
    const auto cota = [](qint64 limite) { return qMax<qint64>(10000, 10 * limite); };
    QElapsedTimer reloj;

    congelo(true);
    reloj.start();
    try {
        guardo(*c, 2);
        ADD_FAILURE() << "el servidor congelado debió notarse";
    } catch (const ErrorBD& e) {
        EXPECT_EQ(e.texto(), mensaje_conexion_perdida());
    }
    const qint64 guardado_congelado = reloj.elapsed();
    // It was the time-out that ended it (the server really was frozen).
    EXPECT_GE(guardado_congelado, limite_sentencia);
    EXPECT_LT(guardado_congelado, cota(limite_sentencia));
    EXPECT_EQ(c->nivel_transaccion(), 0);
    // Connecting to a frozen server is bounded too.
    reloj.restart();
    EXPECT_FALSE(conecto());
    const qint64 conexion_congelada = reloj.elapsed();
    EXPECT_LT(conexion_congelada, cota(limite_conexion));

    tiempos_limite(0, 0);
    congelo(false);
    // The next operation opens the connection again and succeeds; the frozen save left nothing.
    EXPECT_NO_THROW(guardo(*c, 3));
    TVtxQuery q(*c);
    EXPECT_EQ(primer_campo(q, {QStringLiteral("select count(*) from PERDIDO")}).AsInteger(), 2);
    EXPECT_EQ(primer_campo(q, {QStringLiteral("select count(*) from PERDIDO where n = 2")}).AsInteger(), 0);
}

// The second workstation of the test below: connects, saves, and when the server is down runs
// its operations; once the server is back, its next save must work. Runs only as a process
// started by that test.
TEST(EstacionServidorPerdido, OperaAntesDuranteYDespuesDeLaCaida)
{
    const QStringList datos = qEnvironmentVariable(kVariableEstacion).split(QLatin1Char('|'));
    if (datos.size() != 2)
        GTEST_SKIP() << "solo como proceso de ServidorPerdido";
    const QString carpeta = datos[1];
    DBConn c;
    TDBParameters p;
    p.Alias = registro_fuente_propia(datos[0]);
    p.Username = QStringLiteral("dravolt");
    ASSERT_TRUE(c.Connect(p)) << c.ultimo_error().toStdString();
    guardo_fila(c, 10);
    ASSERT_TRUE(marco_archivo(carpeta, QStringLiteral("conectada")));
    ASSERT_TRUE(espero_archivo(carpeta, QStringLiteral("caido"))) << "el servidor no se detuvo";
    todas_fallan_sin_servidor(c);
    ASSERT_TRUE(marco_archivo(carpeta, QStringLiteral("fallada")));
    ASSERT_TRUE(espero_archivo(carpeta, QStringLiteral("vuelto"))) << "el servidor no volvió";
    EXPECT_NO_THROW(guardo_fila(c, 20));
}

TEST_F(ServidorPerdido, TrasOperarConElServidorCaidoLaSiguienteOperacionFunciona)
{
    auto c = conecto();
    ASSERT_TRUE(c);
    c->ejecuto(QStringLiteral("drop table if exists PERDIDO"));
    c->ejecuto(QStringLiteral("create table PERDIDO (n integer)"));
    guardo(*c, 1);
    // A second workstation, a process of its own with its one connection.
    const QString carpeta = m_carpeta + QStringLiteral("/estacion");
    ASSERT_TRUE(QDir().mkpath(carpeta));
    QProcess otra;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QString::fromLatin1(kVariableEstacion), m_puerto + QLatin1Char('|') + carpeta);
    otra.setProcessEnvironment(entorno);
    otra.setProcessChannelMode(QProcess::MergedChannels);
    otra.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=EstacionServidorPerdido.OperaAntesDuranteYDespuesDeLaCaida")});
    ASSERT_TRUE(otra.waitForStarted(kLimiteEspera));
    ASSERT_TRUE(espero_archivo(carpeta, QStringLiteral("conectada"))) << "la otra estación no se conectó";

    ASSERT_TRUE(m_servidor.detengo());
    ASSERT_TRUE(marco_archivo(carpeta, QStringLiteral("caido")));
    todas_fallan_sin_servidor(*c);
    ASSERT_TRUE(espero_archivo(carpeta, QStringLiteral("fallada"))) << "la otra estación no terminó sus operaciones";

    ASSERT_TRUE(m_servidor.arranco_de_nuevo());
    ASSERT_TRUE(marco_archivo(carpeta, QStringLiteral("vuelto")));
    // The first operation after the server is back opens the connection again, on each
    // workstation; nothing run during the outage was stored.
    EXPECT_NO_THROW(guardo(*c, 2));
    ASSERT_TRUE(otra.waitForFinished(120000));
    const QString salida = QString::fromLocal8Bit(otra.readAll());
    EXPECT_EQ(otra.exitCode(), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("[  PASSED  ] 1 test"))) << salida.toStdString();
    TVtxQuery q(*c);
    q.SQL.Add(QStringLiteral("select n from PERDIDO order by n"));
    q.Open();
    QList<int> filas;
    for (; !q.Eof(); q.Next())
        filas << q.Fields(0).AsInteger();
    EXPECT_EQ(filas, (QList<int>{1, 2, 10, 20}));
}
