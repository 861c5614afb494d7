/*
 * Builds a complete local setting for sending manifests: settings, credentials, a signing
 * certificate and an HTTPS server on this machine that stands for both the relay and the central
 * server. SetUp() stacks this on the sample data, and the context functions hand the pieces to the
 * code under test. respuesta_dae() and acepto() write the customs answers, while numero_en() reads
 * a manifest number back from a recorded request. The server's handlers share maps and lists with
 * the test, guarded by one mutex.
 */
#include "base_envio_dna.h"

#include "app/contextos.h"
#include "base/ajustes.h"
#include "network/peticion_http.h"
#include "network/servidor_central.h"
#include "database/te_config.h"
#include "crt/te_consolidado.h"
#include "crt/te_crt.h"
#include "xml/espacio_dae.h"
#include "customs/mensaje_dna.h"
#include "customs/ob_errores_dna.h"
#include "customs/utilsoapdna.h"
#include "customs/valores_dae.h"
#include "customs/x509cert.h"
#include "mic/servicios_web_mic.h"
#include "mic/te_mic.h"
#include "office/te_voucher.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_representante.h"
#include "platform/almacen_certificados.h"
#include "reference/obj_tablas.h"
#include "reference/te_bultos.h"
#include "reference/te_ciudades.h"
#include "reference/te_tipo_doc_personal.h"
#include "support/certificado_servidor_prueba.h"
#include "support/servidor_prueba.h"

#include <QDomDocument>

namespace dravolt::pruebas {

// Writes one Respuesta element per record, in the order given, with CRLF line ends. No records
// gives a well-formed answer with an empty Respuestas.
QByteArray respuesta_dae(const std::vector<RegistroPrueba>& registros)
{
    QStringList l{QStringLiteral("<?xml version = \"1.0\" encoding = \"ISO-8859-1\"?>"), QStringLiteral("<DAERespuesta>"),
                  QStringLiteral("<Respuestas>")};
    for (const RegistroPrueba& r : registros) {
        l << QStringLiteral("<Respuesta>") << QStringLiteral("<Tipo>%1</Tipo>").arg(escapo_texto_dae(r.tipo))
          << QStringLiteral("<Codigo>%1</Codigo>").arg(escapo_texto_dae(r.codigo))
          << QStringLiteral("<Descripcion>%1</Descripcion>").arg(escapo_texto_dae(r.descripcion))
          << QStringLiteral("<Ayuda>%1</Ayuda>").arg(escapo_texto_dae(r.ayuda));
        // With Ninguno the references are left out even if the record has some; any value other
        // than Referencias puts them inside Detalle.
        if (r.envase != RegistroPrueba::Ninguno) {
            const QString envase = r.envase == RegistroPrueba::Referencias ? QStringLiteral("Referencias") : QStringLiteral("Detalle");
            l << QLatin1Char('<') + envase + QLatin1Char('>');
            // The two-text form of arg() fills both places in one pass, so a value that contains
            // %1 is not expanded again. The codes are written as given and must hold no markup
            // characters.
            for (const auto& [codigo, valor] : r.refs)
                l << QStringLiteral("<Ref><Codigo>%1</Codigo><Valor>%2</Valor></Ref>").arg(codigo, escapo_texto_dae(valor));
            l << QStringLiteral("</") + envase + QLatin1Char('>');
        }
        // Separate from the container above: a record that uses Detalle for its references and
        // also has text gets two Detalle elements.
        if (!r.texto_detalle.isEmpty())
            l << QStringLiteral("<Detalle>%1</Detalle>").arg(escapo_texto_dae(r.texto_detalle));
        l << QStringLiteral("</Respuesta>");
    }
    l << QStringLiteral("</Respuestas>") << QStringLiteral("</DAERespuesta>");
    return l.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// Puts RespuestaTipo ahead of the caller's references: type X with the pair A, 1 gives
// RespuestaTipo = X and then A = 1. The list is taken by value, so the caller's own stays
// unchanged.
RegistroPrueba acepto(const QString& tipo, std::vector<std::pair<QString, QString>> refs, const QString& ayuda)
{
    RegistroPrueba r;
    r.tipo = QStringLiteral("N");
    r.codigo = QStringLiteral("1450");
    r.descripcion = QStringLiteral("Aceptado");
    r.ayuda = ayuda;
    refs.insert(refs.begin(), {QStringLiteral("RespuestaTipo"), tipo});
    r.refs = std::move(refs);
    return r;
}

void PruebaEnvioDna::SetUp()
{
    PruebaDae::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    // Old settings go first, so that the values written below are the ones in force when the
    // objects are created.
    limpio_ajustes_http();
    grabo_registro_entero(QStringLiteral("DESA"), 0);
    grabo_registro_entero(QStringLiteral("SAVEREQUESTWS"), 0);
    fijo_ajuste_maquina(VALOR_NAMESPACE_DAE, QStringLiteral("urn:aduana:prueba/LUCIA/DAE"));
    grabo_registro(QStringLiteral("DIR_TEMP"), carpeta.path());
    // Replaces the queue made by PruebaDae::SetUp(), so that the one in use is constructed after
    // these settings were written.
    gl_mics_a_enviar = std::make_unique<Mics_a_Enviar>();

    gl_representante = std::make_unique<representante>(db());
    // The rest of the master tables the accepted manifests' vouchers are filled from.
    gl_monedas = std::make_unique<Tmonedas>(dna(), false);
    gl_bultos = std::make_unique<bultos>(db(), dna());
    catalogo = std::make_unique<errores_dna>(dna());
    configuracion = std::make_unique<config>(dna());
    configuracion->userDna = QStringLiteral("usuario programa");
    configuracion->pwdDna = QStringLiteral("clave programa");
    configuracion->dir_temp = carpeta.path();
    comprobantes = std::make_unique<voucher>(dna());
    soap = std::make_unique<TSoapDNA>();
    certificado = std::make_unique<TX509Certificate>();
    firmante = std::make_unique<TX509Signer>();

    // The sample company's representative and its certificate.
    k = datos();
    representante& r = *gl_representante;
    r.inicializo();
    r.nombre = QStringLiteral("REPRESENTANTE ÑANDÚ");
    r.tipo_doc = 1;
    // Must equal the representative's document of the sample company, type 1 and number 12345672,
    // and the digits in the CERT setting below. The user and password differ from the program's
    // own, so a test can see which pair was sent.
    r.nro_doc = QStringLiteral("12345672");
    r.userdna = QStringLiteral("usuario rep");
    r.passdna = QStringLiteral("clave rep");
    r.salvo();
    // Answers every password request with the same constant, first for the import and later for
    // signing. It captures nothing, so it can outlive this function.
    const auto clave = [](const QString&) { return std::optional<QString>(kClavePfx); };
    ASSERT_TRUE(importo_pkcs12(certificados_relay().declarante, clave).importado);
    // The certificate object was created before the import, so it has to read the store again to
    // see the new entry.
    certificado->recargo_almacen();
    grabo_registro(QStringLiteral("CERT12345672"), QStringLiteral("DECLARANTE DE PRUEBA"));
    instalo_pido_clave_firma(clave);

    // The relay and the central server over HTTPS.
    ASSERT_TRUE(creo_certificado(carpeta.path(), QStringLiteral("relay"), QStringLiteral("IP:127.0.0.1")));
    // The handlers keep a pointer to this fixture and run on the server's threads, so they lock
    // the mutex; a test that touches the same containers while the server runs needs it too.
    relay = std::make_unique<RelayPrueba>(
        carpeta.filePath(QStringLiteral("relay.crt")), carpeta.filePath(QStringLiteral("relay.key")),
        [this](ServidorPrueba& s) {
            s.get("/ws/afmtexml.exe", [this](const httplib::Request& req, httplib::Response& res) {
                std::lock_guard<std::mutex> l(mutex);
                std::string numero;
                // The number may come as a bare query: ?100 arrives as key 100 with no value, so
                // the key is taken, and the value only when the key is empty.
                for (const auto& [clave, valor] : req.params)
                    numero = clave.empty() ? valor : clave;
                const auto it = datos_mic.find(numero);
                if (it == datos_mic.end()) {
                    res.status = 404;
                    return;
                }
                // The status is stored with the body, so a test can have the server answer a known
                // manifest with an error; an unknown number gives 404.
                res.status = it->second.first;
                res.set_content(it->second.second, "text/xml");
            });
            s.post("/ws/ofimic.exe/in", [this](const httplib::Request& req, httplib::Response& res) {
                std::lock_guard<std::mutex> l(mutex);
                oficializaciones.push_back(req.body);
                res.set_content("OK", "text/plain");
            });
        });
    fijo_ajuste_maquina(VALOR_ARCHIVO_CA, carpeta.filePath(QStringLiteral("relay.crt")));
    // Possible only now, because the address comes from the running relay.
    fijo_ajuste_maquina(VALOR_SERVIDOR_CENTRAL, relay->base());
    grabador.limpio();
}

void PruebaEnvioDna::TearDown()
{
    // Goes first: its handlers use members of this fixture, so no request may arrive while the
    // rest is taken apart.
    relay.reset();
    instalo_pido_clave_firma({});
    fijo_ajuste_maquina(VALOR_ARCHIVO_CA, QString());
    fijo_ajuste_maquina(VALOR_SERVIDOR_CENTRAL, QString());
    fijo_ajuste_maquina(VALOR_NAMESPACE_DAE, QString());
    grabo_registro(QStringLiteral("DIR_TEMP"), QString());
    firmante.reset();
    certificado.reset();
    soap.reset();
    comprobantes.reset();
    configuracion.reset();
    catalogo.reset();
    gl_bultos.reset();
    gl_monedas.reset();
    gl_representante.reset();
    PruebaDae::TearDown();
}

// Needs a finished SetUp(), since it dereferences the fixture's pointers, and the result must not
// be used after TearDown(). The error catalogue and the configuration go in as plain pointers that
// the fixture still owns.
ContextoEnvioDna PruebaEnvioDna::contexto_envio()
{
    // Designated initializers must follow the order in which the struct declares its fields.
    return ContextoEnvioDna{
        .mensaje = objetos_mensaje_dna(),
        .representantes = *gl_representante,
        .cola = *gl_mics_a_enviar,
        .certificado = *certificado,
        .firmante = *firmante,
        .servicio = *soap,
        .comprobantes = *comprobantes,
        .objetos_voucher = objetos_voucher(),
        .catalogo_errores = catalogo.get(),
        .configuracion = configuracion.get(),
    };
}

// The consolidated object comes from the caller, who has to keep it alive while the context is in
// use.
ContextoEnvioConsolidado PruebaEnvioDna::contexto_consolidado(Consolidado& consolidado)
{
    return ContextoEnvioConsolidado{
        .consolidados = consolidado,
        .compania = *gl_empresa,
        .tipos_documento = gl_tipo_doc_personal.get(),
        .certificado = *certificado,
        .firmante = *firmante,
        .servicio = *soap,
        .configuracion = *configuracion,
    };
}

// Runs the pending list of gl_mic against a list in memory and copies the rows in the same order,
// so tests can check them without a window.
FilasEnMemoria PruebaEnvioDna::filas_pendientes(int empresa, bool todos)
{
    ListaEnMemoria lista;
    gl_mic->cargo_lista_pendientes_de_envio(empresa, todos, lista);
    FilasEnMemoria f;
    for (const ItemLista& i : lista.items) {
        FilasEnMemoria::Fila fila;
        fila.columnas = i.columnas;
        // Short rows are padded to five columns, so 3 become 5 with two empty ones; longer rows
        // stay as they are.
        while (fila.columnas.size() < 5)
            fila.columnas << QString();
        fila.codigo = i.codigo;
        fila.marcada = i.marcado;
        f.filas.push_back(fila);
    }
    return f;
}

// Saves a second manifest with the sample's truck, driver and cities but adds no CRTs, and returns
// its key. gl_mic holds the new manifest afterwards, not the sample.
int PruebaEnvioDna::otro_mic(const QString& numero)
{
    mic& m = *gl_mic;
    m.cargo(k.mic);
    const mic& base = m;
    // base is another name for m, not a copy, so the values must be taken out before inicializo()
    // clears them.
    const int camion = base.camion, chofer = base.chofer, partida = base.ciudad_partida, destino = base.ciudad_destino,
              salida = base.ciudad_salida, entrada = base.ciudad_entrada;
    m.inicializo();
    m.numero = numero;
    m.empresa = k.empresa;
    m.tipo = 1;
    m.tipo_reg = QStringLiteral("A");
    m.camion = camion;
    m.chofer = chofer;
    m.ciudad_partida = partida;
    m.ciudad_destino = destino;
    m.ciudad_salida = salida;
    m.ciudad_entrada = entrada;
    m.pais_origen = 858;
    m.pais_destino = 32;
    m.salvo(false);
    return m.id();
}

// Reads only the first entry of the request. No entries, or no such element, gives an empty
// string.
QString PruebaEnvioDna::numero_en(const PedidoRelay& p)
{
    if (p.entradas.empty())
        return {};
    QDomDocument doc;
    QByteArray c = p.entradas.front().contenido;
    // Drops a UTF-8 byte order mark before parsing; c is a copy, so the recorded request stays as
    // received.
    if (c.startsWith("\xEF\xBB\xBF"))
        c.remove(0, 3);
    doc.setContent(c);
    return doc.elementsByTagName(QStringLiteral("ManifiestoOriginalNumero")).at(0).toElement().text().trimmed();
}

}  // namespace dravolt::pruebas
