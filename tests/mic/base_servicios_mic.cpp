/*
 * Runs manifest service tests against a local HTTP server and two databases holding a small set of
 * related parties. SetUp loads the reference data, builds the global objects, starts the server
 * and stores the sample records, whose keys stay in k for the tests and for guardo_crt. Tests set
 * the server's answers by path, and a mutex guards that table because the request handler reads it
 * too. TearDown releases everything built on the connections before the base fixture closes them.
 */
#include "base_servicios_mic.h"

#include "network/servidor_central.h"
#include "database/vtxquery.h"
#include "crt/manifiestos_del_crt.h"
#include "crt/te_crt.h"
#include "mic/servicios_web_mic.h"
#include "mic/te_mic.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_representante.h"
#include "parties/te_semis.h"
#include "parties/te_tipo_transp.h"
#include "reference/obj_paises.h"
#include "reference/obj_tablas.h"
#include "reference/te_aduanas.h"
#include "reference/te_bultos.h"
#include "reference/te_ciudades.h"
#include "reference/te_prorrateos.h"
#include "reference/te_tipo_doc_personal.h"
#include "support/columna_prueba.h"
#include "support/esquema_mic_prueba.h"

#include <chrono>
#include <thread>

namespace dravolt::pruebas {

ServidorCentralMic::ServidorCentralMic()
{
    // One handler serves every GET and POST path, so respondo chooses the answer by path alone,
    // whatever the method.
    auto h = [this](const httplib::Request& req, httplib::Response& res) { respondo(req, res); };
    m_srv.get(".*", h);
    m_srv.post(".*", h);
    m_srv.arranco();
    // The setting is written once the server has started, so code that reads the address finds it
    // already running.
    fijo_ajuste_maquina(VALOR_SERVIDOR_CENTRAL, m_srv.base());
}

ServidorCentralMic::~ServidorCentralMic()
{
    // Runs before the members are destroyed, so the setting stops naming this server first. m_srv
    // is declared last and therefore goes first, while the mutex and the answers its handler uses
    // still exist.
    fijo_ajuste_maquina(VALOR_SERVIDOR_CENTRAL, QString());
}

void ServidorCentralMic::fijo(const std::string& camino, Respuesta r)
{
    std::lock_guard<std::mutex> l(m_mutex);
    // A second call for the same path replaces the earlier answer, so a test can change it between
    // requests.
    m_respuestas[camino] = std::move(r);
}

void ServidorCentralMic::respondo(const httplib::Request& req, httplib::Response& res)
{
    Respuesta r;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        auto it = m_respuestas.find(req.path);
        if (it == m_respuestas.end()) {
            res.status = 404;
            res.set_content("<html><body>No encontrado</body></html>", "text/html");
            return;
        }
        // The answer is copied so that the lock ends before the delay; holding it through a delay
        // of 5000 ms would block fijo() and the other requests for five seconds.
        r = it->second;
    }
    if (r.demora_ms > 0)
        m_srv.espero(r.demora_ms);
    res.status = r.estado;
    res.set_content(r.cuerpo, r.tipo);
}

void PruebaServiciosMic::SetUp()
{
    PruebaDosBases::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    // The reference tables are filled before any object is built on them.
    cargo_sql_inicial(dna(), QStringLiteral("dna"));
    creo_objetos_documentos(db(), dna());
    gl_representante = std::make_unique<representante>(db());
    gl_monedas = std::make_unique<Tmonedas>(dna(), false);
    gl_tipo_transp = std::make_unique<tipo_transp>(dna());
    // Comes after the globals above because it supplies the master tables that are still missing.
    m_maestros.emplace(db(), dna());
    // Clearing comes before the server object is made, so it cannot touch the address that object
    // writes.
    limpio_ajustes_http();
    central = std::make_unique<ServidorCentralMic>();
    // The wait is a shared setting of 30 seconds; TearDown writes the same value again in case a
    // test shortened it.
    espera_servicios_mic_ms() = 30000;
    // Saves through the globals, so all of them must exist by now; the messages recorded meanwhile
    // are cleared next.
    k = datos();
    grabador.limpio();
}

void PruebaServiciosMic::TearDown()
{
    m_maestros.reset();
    central.reset();
    espera_servicios_mic_ms() = 30000;
    // These two were built on the fixture's connections, so they cannot be left for the fixture's
    // destructor, which runs after the base TearDown.
    tipos_prorrateo.reset();
    tipos_bulto.reset();
    gl_manifiestos_del_crt.reset();   // it answers through the manifest object
    gl_mic.reset();
    gl_crt.reset();
    gl_afectaciones_crt.reset();
    gl_empresa.reset();
    gl_camiones.reset();
    gl_semis.reset();
    gl_propietarios.reset();
    gl_chofer.reset();
    gl_representante.reset();
    gl_clientes.reset();
    gl_ciudades.reset();
    gl_aduanas.reset();
    gl_lugar_operativo.reset();
    gl_tipo_doc_personal.reset();
    gl_paises.reset();
    gl_monedas.reset();
    gl_tipo_transp.reset();
    PruebaDosBases::TearDown();
}

namespace {

// The global serves as a scratch record: cleared, filled, saved, and only then asked for its key,
// which the next inicializo() would lose.
int ciudad(const QString& nombre, int pais)
{
    Ciudades& c = *gl_ciudades;
    c.inicializo();
    c.Nombre = nombre;
    c.Pais = pais;
    c.SalvoCiudad();
    return c.Codigo;
}

int cliente(const QString& nombre, int pais)
{
    clientes& c = *gl_clientes;
    c.inicializo();
    c.Nombre = nombre;
    c.Pais = pais;
    // Throwing ends SetUp with a failed test, instead of letting later records point at a customer
    // that was not stored.
    if (!c.salvo(false))
        throw ErrorBase(QStringLiteral("No se guardó el cliente de la prueba"));
    return c.Codigo;
}

}  // namespace

// The order matters: each record is saved before another needs its key, so the owner, trailer and
// driver come before the truck that refers to them.
PruebaServiciosMic::Claves PruebaServiciosMic::datos()
{
    Claves c;
    c.montevideo = ciudad(QStringLiteral("MONTEVIDEO"), 858);
    c.buenos_aires = ciudad(QStringLiteral("BUENOS AIRES"), 32);
    c.remitente = cliente(QStringLiteral("EXPORTADORA SA"), 858);
    c.destinatario = cliente(QStringLiteral("IMPORTADORA SRL"), 32);

    representante& r = *gl_representante;
    r.inicializo();
    r.nombre = QStringLiteral("ANA GOMEZ");
    r.tipo_doc = 1;
    r.nro_doc = QStringLiteral("12345672");
    r.email = QStringLiteral("ana@sur.example");
    r.salvo();
    c.representante = r.Codigo;

    // An own company of the home country (RUT), with its representative's document (type 1
    // when given) and its foreign document number.
    auto una_empresa = [](const char* nombre, const char* rut, const char* rep, const char* extranjero) {
        empresa& e = *gl_empresa;
        e.inicializo();
        e.nombre = QString::fromUtf8(nombre);
        e.pais = 858;
        e.tipo_doc = 2;
        e.nro_doc = QLatin1String(rut);
        e.tipo_doc_rep = *rep ? 1 : 0;
        e.nro_doc_rep = QLatin1String(rep);
        e.nro_doc_ex = QLatin1String(extranjero);
        e.salvo();
        return e.codigo;
    };
    // The document numbers repeat those of the representative above and the owner below; changing
    // one alone breaks the match between the records. The & and < > in the company names must be
    // escaped wherever they travel as XML.
    c.empresa = una_empresa("TRANSPORTES DEL SUR & CIA", "210000000019", "12345672", "EXT-100");
    c.empresa2 = una_empresa("CARGAS <NORTE>", "219999999999", "", "EXT-200");

    propietarios& p = *gl_propietarios;
    p.inicializo();
    p.nombre = QStringLiteral("PROPIETARIO SUR");
    p.pais = 858;
    p.tipo_doc = 2;
    p.nro_doc = QStringLiteral("210000000019");
    p.salvo();
    c.propietario = p.codigo;

    chofer& ch = *gl_chofer;
    ch.inicializo();
    ch.nombre = QStringLiteral("JUAN PEREZ & HIJOS");
    ch.pais = 858;
    ch.tipo_doc = 1;
    ch.nro_doc = QStringLiteral("11111111");
    ch.salvo();
    c.chofer = ch.Codigo;

    semis& s = *gl_semis;
    s.inicializo();
    s.matricula = QStringLiteral("STA5005");
    s.salvo();
    c.semi = s.codigo;

    camiones& t = *gl_camiones;
    t.inicializo();
    t.matricula = QStringLiteral("SAA1001");
    t.propietario = c.propietario;
    t.acoplado = c.semi;
    t.chofer = c.chofer;
    t.salvo();
    c.camion = t.codigo;
    // Clearing the record keeps the second truck from inheriting the first one's owner, trailer
    // and driver; the first key has already been copied.
    t.inicializo();
    t.matricula = QStringLiteral("SAB2002");
    t.salvo();
    c.camion2 = t.codigo;
    return c;
}

QString PruebaServiciosMic::texto(const QString& consulta)
{
    // value(0) gives an empty string when there are no rows, which entero() then turns into 0, as
    // it does with text that is not a number.
    return columna_sql(db(), consulta).value(0);
}

int PruebaServiciosMic::entero(const QString& consulta)
{
    return texto(consulta).toInt();
}

int PruebaServiciosMic::cuento(const QString& tabla, const QString& donde)
{
    return entero(QStringLiteral("select count(*) from ") + tabla
                  + (donde.isEmpty() ? QString() : QStringLiteral(" where ") + donde));
}

void PruebaServiciosMic::ejecuto(const QString& sentencia)
{
    db().ejecuto(sentencia);
}

int PruebaServiciosMic::guardo_crt(const QString& numero, std::initializer_list<double> bultos_)
{
    // A local object is used, so storing a CRT leaves whatever gl_crt holds untouched.
    crt c(db());
    c.Numero = numero;
    c.empresa = k.empresa;
    c.remitente = k.remitente;
    c.destinatario = k.destinatario;
    c.PaisOrigen = 858;
    c.PaisDestino = 32;
    c.destino = k.buenos_aires;
    c.Monto_Flete = 100;
    c.val_int_or = 100;          // the freight's split: all of it international, paid at origin
    c.pagorigenint = true;
    c.Prorrateo_Flete = 1;
    c.Prorrateo_Seguro = 1;
    c.fecha_creado = QDate::currentDate();
    c.lugar_emision = QStringLiteral("MONTEVIDEO");   // the editor asks for both on "Aceptar"
    c.fecha_emision = QDate::currentDate();
    int n = 0;
    for (double b : bultos_) {
        crt_lin& l = c.add();
        l.linea = ++n;
        l.bultos = b;
        l.pesobruto = 10 * b;
        l.valor = 100 * b;
        l.tipobulto = QStringLiteral("BX");
        l.moneda = 840;
        l.setDescripcion(QStringLiteral("MERCADERIA ") + QString::number(n));
    }
    // A failed save marks the test as failed but does not stop it, so the key is still returned.
    EXPECT_TRUE(c.salvo());
    return c.Codigo;
}

void PruebaServiciosMic::rechazo_inserciones(const QString& tabla, const QString& suceso)
{
    // PostgreSQL triggers must call a function, and "or replace" lets several tables share this
    // one. The trigger's name carries the table but not the event, so a table can hold only one of
    // these at a time.
    if (GetParam() == Motor::PostgreSQL) {
        ejecuto(QStringLiteral("create or replace function rechazo_filas() returns trigger language plpgsql as "
                               "'begin raise exception ''fila rechazada''; end'"));
        ejecuto(QStringLiteral("create trigger rechazo_%1 before %2 on %1 for each row execute function rechazo_filas()")
                    .arg(tabla, suceso));
    } else {
        // SQLite takes the refusal inside the trigger. The abort undoes the failing statement but
        // leaves an open transaction open, whereas PostgreSQL refuses further commands until a
        // rollback.
        ejecuto(QStringLiteral("create trigger rechazo_%1 before %2 on %1 begin select raise(abort, 'fila rechazada'); end")
                    .arg(tabla, suceso));
    }
}

ContextoImportacionMic PruebaServiciosMic::contexto_importacion()
{
    // Made on the first call and kept in the fixture, so later contexts work with the same objects
    // until TearDown.
    if (!tipos_bulto)
        tipos_bulto = std::make_unique<bultos>(db(), dna());
    if (!tipos_prorrateo)
        tipos_prorrateo = std::make_unique<prorrateos>(dna());
    // The globals are dereferenced unchecked, so SetUp must have completed. Designated
    // initializers have to follow the order in which the members are declared.
    return ContextoImportacionMic{
        .manifiesto = *gl_mic,
        .carta_porte = *gl_crt,
        .maestros =
            Maestros{
                .companias = *gl_empresa,
                .clientela = *gl_clientes,
                .flota = *gl_camiones,
                .semirremolques = *gl_semis,
                .choferes = *gl_chofer,
                .duenios = *gl_propietarios,
                .representantes = *gl_representante,
                .paises = *gl_paises,
                .ciudades = *gl_ciudades,
                .oficinas_aduana = *gl_aduanas,
                .lugares_operativos = *gl_lugar_operativo,
                .monedas = *gl_monedas,
                .embalajes = *tipos_bulto,
                .tipos_documento = *gl_tipo_doc_personal,
            },
        .tipos_transporte = *gl_tipo_transp,
        .tipos_prorrateo = *tipos_prorrateo,
    };
}

}  // namespace dravolt::pruebas
