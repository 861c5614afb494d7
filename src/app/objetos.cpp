/*
 * Builds the program's global objects by walking an ordered list of rows, and takes them down by
 * walking the same list backwards. A row pairs a function that fills a global, or links existing
 * ones, with a function that undoes it. Group functions supply the rows and objetos joins them
 * once. The place of a row is the only record of what it depends on, so a row that uses another's
 * global must stand after it. creo_objetos stops at the first ErrorBase, while libero_objetos
 * visits every row, created or not, before it drops t and the two connections.
 */
#include "app/objetos.h"

#include "base/ajustes.h"
#include "base/bitacora.h"
#include "base/mensajes.h"
#include "database/te_config.h"
#include "database/vtxquery.h"
#include "reference/obj_oea.h"
#include "reference/obj_paises.h"
#include "reference/obj_tablas.h"
#include "reference/te_aduanas.h"
#include "reference/te_bultos.h"
#include "reference/te_ciudades.h"
#include "reference/te_lugares.h"
#include "reference/te_prorrateos.h"
#include "reference/te_tipo_doc_personal.h"
#include "reference/te_tipo_precinto.h"
#include "reference/te_tipos_mensajes.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_representante.h"
#include "parties/te_semis.h"
#include "parties/te_tipo_transp.h"
#include "crt/te_consolidado.h"
#include "crt/te_crt.h"
#include "crt/te_mic_crt_imagenes.h"
#include "mic/manifiestos_del_crt_mic.h"
#include "mic/te_mic.h"
#include "office/te_destinos.h"
#include "office/te_voucher.h"
#include "printing/armado_campos.h"
#include "printing/campos_pdf.h"
#include "printing/datos_impresion.h"
#include "printing/documentos_impresion.h"
#include "printing/ganchos_impresion.h"
#include "printing/leyendas.h"
#include "printing/te_datos.h"
#include "printing/te_impresion.h"
#include "printing/tipos_impresion.h"
#include "customs/mensaje_dna.h"
#include "customs/ob_errores_dna.h"
#include "customs/utilsoapdna.h"
#include "customs/x509cert.h"
#include "app/contextos.h"
#include "app/migracion/migracion.h"
#include "app/numeros_mic_repetidos.h"
#include "app/ob_menues.h"
#include "app/trabajo_inicio.h"
#include "app/te_numera_mensajes.h"

#include <QElapsedTimer>

#include <functional>

namespace dravolt {

namespace {

// One step of the start-up and its undoing. Both functions must be set, because the loops call
// them without a test, and libero must do no harm when its creo failed or was not reached.
struct FilaObjeto {
    const char* linea_log;     // nullptr: the object writes no log line
    // A label for the log and the error text; nothing is looked up by it, so a row that makes a
    // link can use a name such as gl_mic.crt.
    const char* global;
    // The main connection comes first and the customs one second. Both have the same type, so
    // exchanging them in a row still compiles and would put the object on the wrong database.
    std::function<void(DBConn& M, DBConn& D)> creo;
    std::function<void()> libero;
};

// Makes the release function of a row that owns one global. The rows are built before the objects
// exist, so the pointer is captured by reference and read at release time; capturing its value
// would not compile, as a unique_ptr cannot be copied. Resetting an empty pointer does nothing,
// which covers rows that were not reached.
template <typename T>
std::function<void()> liberador(std::unique_ptr<T>& global)
{
    return [&global] { global.reset(); };
}

// A city merged into another, or deleted, leaves no manifest and no CRT naming it: the moves are
// added once for the program's run, the manifests' first, and act on the objects of the moment.
void agrego_reasignaciones_ciudad()
{
    // The initializer of a local static runs at the first call only, so a second pass through
    // creo_objetos does not add the moves again.
    static const bool agregadas = [] {
        agrego_reasignacion_ciudad([](int ciudad_origen, int ciudad_destino) {
            // The move stays registered after the object is released, so the pointer is tested at
            // each call.
            if (gl_mic)
                gl_mic->reasigno_ciudad(ciudad_origen, ciudad_destino);
        });
        agrego_reasignacion_ciudad([](int ciudad_origen, int ciudad_destino) {
            // The registration is made from the gl_mic row, when gl_crt has not been created yet;
            // until then this move does nothing.
            if (gl_crt)
                gl_crt->reasigno_ciudad(ciudad_origen, ciudad_destino);
        });
        return true;
    }();
    (void)agregadas;
}

void escribo_log(const char* linea)
{
    // A row without a line passes nullptr, which would otherwise be logged as an empty text, and t
    // may not be set. The conversion is from UTF-8 because some lines hold letters outside ASCII,
    // as in "Cargo Tamaño".
    if (linea && t)
        t->log(QString::fromUtf8(linea));
}

// The fleet, the representative, the cities and the documents: the consolidation, manifest and
// CRT objects and their links.
std::vector<FilaObjeto> objetos_de_flota_y_documentos()
{
    // gl_mic comes before gl_crt, and the link between them is a row of its own after both. Going
    // backwards, the link is cut first, then gl_crt goes, then gl_mic, so the manifest object does
    // not keep a pointer to a released CRT object.
    return {
        {"Cargo Chofer", "gl_chofer", [](DBConn& M, DBConn&) { gl_chofer = std::make_unique<chofer>(M); },
         liberador(gl_chofer)},
        {"Camion", "gl_camiones", [](DBConn& M, DBConn&) { gl_camiones = std::make_unique<camiones>(M); },
         liberador(gl_camiones)},
        {"Cargo Representante", "gl_representante",
         [](DBConn& M, DBConn&) { gl_representante = std::make_unique<representante>(M); },
         liberador(gl_representante)},
        {"Cargo Consolidado", "gl_consolidado",
         [](DBConn& M, DBConn&) { gl_consolidado = std::make_unique<Consolidado>(M); }, liberador(gl_consolidado)},
        {"Cargo Semis", "gl_semis", [](DBConn& M, DBConn&) { gl_semis = std::make_unique<semis>(M); },
         liberador(gl_semis)},
        {"Cargo Ciudades", "gl_ciudades", [](DBConn& M, DBConn&) { gl_ciudades = std::make_unique<Ciudades>(M); },
         liberador(gl_ciudades)},
        {"Cargo MIC", "gl_mic",
         [](DBConn& M, DBConn&) {
             gl_mic = std::make_unique<mic>(M);
             // Placed after the creation, so a manifest object that fails to build leaves no moves
             // registered.
             agrego_reasignaciones_ciudad();
         },
         liberador(gl_mic)},
        {nullptr, "gl_manifiestos_del_crt",
         [](DBConn&, DBConn&) {
             // Built on the manifest object itself, so this row has to follow gl_mic; in the
             // backward walk it is released before it.
             gl_manifiestos_del_crt = std::make_unique<ManifiestosDelCrtMic>(objeto_creado(gl_mic, "gl_mic"));
         },
         liberador(gl_manifiestos_del_crt)},
        {"Cargo CRT", "gl_crt", [](DBConn& M, DBConn&) { gl_crt = std::make_unique<crt>(M); }, liberador(gl_crt)},
        // The manifest object, made before it, is handed the CRT object it saves the balances through;
        // it lets go of it before the CRT object goes.
        {nullptr, "gl_mic.crt",
         [](DBConn&, DBConn&) {
             // Only a plain pointer is handed over: gl_crt remains the owner.
             if (gl_mic)
                 gl_mic->uso_crt(gl_crt.get());
         },
         [] {
             // The test is for a start-up that stopped before gl_mic was made, since this function
             // runs in that case too.
             if (gl_mic)
                 gl_mic->uso_crt(nullptr);
         }},
        {"Cargo Afectaciones", "gl_afectaciones_crt",
         [](DBConn& M, DBConn&) { gl_afectaciones_crt = std::make_unique<afectaciones_crt>(M); },
         liberador(gl_afectaciones_crt)},
    };
}

// The parties, routes and message numbers kept in the main database.
std::vector<FilaObjeto> objetos_de_partes()
{
    // These functions use the main connection alone and read no other global. Their order still
    // matters, because it is the order in which a new database receives its tables.
    return {
        {"Cargo Transportistas", "gl_transportista",
         [](DBConn& M, DBConn&) { gl_transportista = std::make_unique<transportista>(M); },
         liberador(gl_transportista)},
        {"Cargo Despachantes", "gl_despachante",
         [](DBConn& M, DBConn&) { gl_despachante = std::make_unique<despachante>(M); }, liberador(gl_despachante)},
        {"Cargo Empresa", "gl_empresa", [](DBConn& M, DBConn&) { gl_empresa = std::make_unique<empresa>(M); },
         liberador(gl_empresa)},
        {"Cargo Propietarios", "gl_propietarios",
         [](DBConn& M, DBConn&) { gl_propietarios = std::make_unique<propietarios>(M); },
         liberador(gl_propietarios)},
        {"Cargo Ruta", "gl_ruta", [](DBConn& M, DBConn&) { gl_ruta = std::make_unique<ruta>(M); }, liberador(gl_ruta)},
        {"Cargo Mensajes", "gl_numeros_mensajes",
         [](DBConn& M, DBConn&) { gl_numeros_mensajes = std::make_unique<numeros_mensajes>(M); },
         liberador(gl_numeros_mensajes)},
        {"Cargo Destinos", "gl_destinos", [](DBConn& M, DBConn&) { gl_destinos = std::make_unique<destinos>(M); },
         liberador(gl_destinos)},
        {"Cargo Origenes", "gl_origenes", [](DBConn& M, DBConn&) { gl_origenes = std::make_unique<origenes>(M); },
         liberador(gl_origenes)},
    };
}

// The reference tables, most of them in the customs database, with the customers, the vouchers
// and the menu.
std::vector<FilaObjeto> tablas_de_referencia()
{
    // The order of the connections differs between constructors: aduanas takes D and M, bultos
    // takes M and D, and clientes takes M twice. Log lines do not identify a row, as "Cargo
    // Bultos" and "Cargo Lugares" each stand for two objects here. Making gl_menu can already
    // write to the customs database, because its constructor adds a missing menu row; its items
    // stay empty until cargo is called.
    return {
        {"Cargo Bultos", "gl_crt_bultos", [](DBConn&, DBConn& D) { gl_crt_bultos = std::make_unique<Crt_Bultos>(D); },
         liberador(gl_crt_bultos)},
        {"Cargo Lugares", "gl_lugares", [](DBConn&, DBConn& D) { gl_lugares = std::make_unique<lugares>(D); },
         liberador(gl_lugares)},
        {"Cargo Tipo de Documentos", "gl_tipo_doc_personal",
         [](DBConn&, DBConn& D) { gl_tipo_doc_personal = std::make_unique<Tipo_Doc_Personal>(D); },
         liberador(gl_tipo_doc_personal)},
        {"Cargo Voucher", "gl_voucher", [](DBConn&, DBConn& D) { gl_voucher = std::make_unique<voucher>(D); },
         liberador(gl_voucher)},
        {"Cargo Mensajes", "gl_tipos_mensajes",
         [](DBConn&, DBConn& D) { gl_tipos_mensajes = std::make_unique<te_tipos_mensajes>(D); },
         liberador(gl_tipos_mensajes)},
        {"Cargo Aduanas", "gl_aduanas", [](DBConn& M, DBConn& D) { gl_aduanas = std::make_unique<aduanas>(D, M); },
         liberador(gl_aduanas)},
        {"Cargo Clientes", "gl_clientes", [](DBConn& M, DBConn&) { gl_clientes = std::make_unique<clientes>(M, M); },
         liberador(gl_clientes)},
        {"Cargo Monedas", "gl_monedas", [](DBConn&, DBConn& D) { gl_monedas = std::make_unique<Tmonedas>(D, false); },
         liberador(gl_monedas)},
        {"Cargo Precintos", "gl_tipo_precinto",
         [](DBConn&, DBConn& D) { gl_tipo_precinto = std::make_unique<te_tipo_precinto>(D); },
         liberador(gl_tipo_precinto)},
        {"Cargo Menu", "gl_menu", [](DBConn&, DBConn& D) { gl_menu = std::make_unique<menu>(D); },
         liberador(gl_menu)},
        {"Cargo Bultos", "gl_bultos", [](DBConn& M, DBConn& D) { gl_bultos = std::make_unique<bultos>(M, D); },
         liberador(gl_bultos)},
        {"Cargo Depositos", "gl_deposito_def",
         [](DBConn&, DBConn& D) { gl_deposito_def = std::make_unique<deposito_def>(D); }, liberador(gl_deposito_def)},
        {"Cargo Errores", "gl_errores_dna", [](DBConn&, DBConn& D) { gl_errores_dna = std::make_unique<errores_dna>(D); },
         liberador(gl_errores_dna)},
        {"Cargo Lugares", "gl_lugar_operativo",
         [](DBConn&, DBConn& D) { gl_lugar_operativo = std::make_unique<lugar_operativo>(D); },
         liberador(gl_lugar_operativo)},
        {nullptr, "gl_calificadores_contenedores",
         [](DBConn&, DBConn& D) { gl_calificadores_contenedores = std::make_unique<TCalificadores_Contenedores>(D); },
         liberador(gl_calificadores_contenedores)},
        {"Cargo Tamaño", "gl_tamano_cont",
         [](DBConn&, DBConn& D) { gl_tamano_cont = std::make_unique<TTamano_cont>(D, false); },
         liberador(gl_tamano_cont)},
        {"Cargo Doc DGI", "gl_tipo_doc_dgi",
         [](DBConn&, DBConn& D) { gl_tipo_doc_dgi = std::make_unique<TTipo_doc_DGI>(D); }, liberador(gl_tipo_doc_dgi)},
        {"Cargo Condicion", "gl_condicion", [](DBConn&, DBConn& D) { gl_condicion = std::make_unique<Tcondicion>(D); },
         liberador(gl_condicion)},
        {"Cargo Paises", "gl_paises", [](DBConn&, DBConn& D) { gl_paises = std::make_unique<TPaises>(D, QString()); },
         liberador(gl_paises)},
        {"Cargo Autorizados", "gl_operador_economico_autorizado",
         [](DBConn&, DBConn& D) { gl_operador_economico_autorizado = std::make_unique<TRoles_OEA>(D, false); },
         liberador(gl_operador_economico_autorizado)},
        {"Cargo Prorrateos", "gl_prorrateos", [](DBConn&, DBConn& D) { gl_prorrateos = std::make_unique<prorrateos>(D); },
         liberador(gl_prorrateos)},
    };
}

// What the printed forms are made from: the masters handed to the CRT lists, the print data
// sets, templates and legends.
std::vector<FilaObjeto> objetos_de_impresion()
{
    // The first row needs the objects of the earlier groups. The print hooks come last, so they
    // are installed when the print objects above them exist and are removed before any of those is
    // released.
    return {
        // The CRT objects are handed the master tables their lists name companies, customers,
        // places and currencies from, once all exist; they let go of them before the tables go.
        {nullptr, "gl_crt.maestros",
         [](DBConn&, DBConn&) {
             // This is a local variable, so its address is good only during the two calls below.
             const Maestros m = maestros();
             objeto_creado(gl_crt, "gl_crt").uso_maestros(&m);
             objeto_creado(gl_afectaciones_crt, "gl_afectaciones_crt").uso_maestros(&m);
         },
         [] {
             // Runs before the master tables are released, because their rows stand earlier in the
             // list.
             if (gl_crt)
                 gl_crt->uso_maestros(nullptr);
             // Tested apart from gl_crt: a start-up that fails between the two rows leaves gl_crt
             // without gl_afectaciones_crt.
             if (gl_afectaciones_crt)
                 gl_afectaciones_crt->uso_maestros(nullptr);
         }},
        {nullptr, "gl_datos", [](DBConn& M, DBConn& D) { gl_datos = std::make_unique<Tdatos>(M, D); },
         liberador(gl_datos)},
        {nullptr, "gl_tipos_impresion",
         [](DBConn&, DBConn& D) { gl_tipos_impresion = std::make_unique<TiposImpresion>(D); },
         liberador(gl_tipos_impresion)},
        {nullptr, "gl_armado_campos",
         [](DBConn& M, DBConn& D) { gl_armado_campos = std::make_unique<TArmado_campos>(M, D); },
         liberador(gl_armado_campos)},
        {"Cargo Plantilla", "gl_plantilla_impresion",
         [](DBConn& M, DBConn& D) { gl_plantilla_impresion = std::make_unique<PlantillaImpresion>(D, M); },
         liberador(gl_plantilla_impresion)},
        {nullptr, "gl_datos_impresion_mic",
         [](DBConn&, DBConn& D) {
             gl_datos_impresion_mic = std::make_unique<DatosImpresion>(D);
             // The three print data sets share one class and differ by the code loaded here: 1 for
             // the MIC, 2 for the CRT and 3 for the combined set. The global is assigned before
             // the load, so if the load raises, the object is still released by its row.
             gl_datos_impresion_mic->CargoPorCodigo(1);
         },
         liberador(gl_datos_impresion_mic)},
        {nullptr, "gl_datos_impresion_crt",
         [](DBConn&, DBConn& D) {
             gl_datos_impresion_crt = std::make_unique<DatosImpresion>(D);
             gl_datos_impresion_crt->CargoPorCodigo(2);
         },
         liberador(gl_datos_impresion_crt)},
        {nullptr, "gl_datos_impresion_miccrt",
         [](DBConn&, DBConn& D) {
             gl_datos_impresion_miccrt = std::make_unique<DatosImpresion>(D);
             // objetos_de_envio hands this set to gl_documentos as continuacion, with set 1 as
             // caratula and set 2 as crt; changing a code here changes what those members hold.
             gl_datos_impresion_miccrt->CargoPorCodigo(3);
         },
         liberador(gl_datos_impresion_miccrt)},
        {nullptr, "gl_leyendas", [](DBConn& M, DBConn&) { gl_leyendas = std::make_unique<leyendas>(M); },
         liberador(gl_leyendas)},
        {nullptr, "gl_campos_pdf", [](DBConn& M, DBConn& D) { gl_campos_pdf = std::make_unique<CamposPDF>(D, M); },
         liberador(gl_campos_pdf)},
        {nullptr, "ganchos_impresion", [](DBConn&, DBConn&) { instalo_ganchos_impresion(objetos_ganchos_impresion(), contexto_impresion); },
         [] { quito_ganchos_impresion(); }},
    };
}

// The shared queries and the check for a copy of the previous version's data.
std::vector<FilaObjeto> consultas_y_migracion()
{
    // The migration check stands after gl_clientes, whose se_creo_tabla it reads. The shared
    // queries are built on the connections, so they have to be released before these are.
    return {
        {nullptr, "gl_tipo_transp", [](DBConn&, DBConn& D) { gl_tipo_transp = std::make_unique<tipo_transp>(D); },
         liberador(gl_tipo_transp)},
        {nullptr, "gl_cons_mic", [](DBConn& M, DBConn&) { gl_cons_mic = std::make_unique<TVtxQuery>(M); },
         liberador(gl_cons_mic)},
        {nullptr, "gl_cons_dna", [](DBConn&, DBConn& D) { gl_cons_dna = std::make_unique<TVtxQuery>(D); },
         liberador(gl_cons_dna)},
        // A main database whose customers table was made at this start may hold the previous
        // version's data: the start-up copies it after the objects exist.
        {nullptr, "Migracion",
         [](DBConn& M, DBConn&) {
             // The conditions are taken from left to right: when the customers table already
             // existed, the result is false and the main database is not asked. creo_objetos reads
             // the flag after its loop to decide whether to give the repeated-number notice.
             gl_migracion_pendiente = gl_clientes && gl_clientes->se_creo_tabla && hay_migracion_pendiente(M);
         },
         [] { gl_migracion_pendiente = false; }},
    };
}

// Sending and signing: the lists of manifests to send, the settings, the documents, the
// certificate and the customs service, and the queries kept for them.
std::vector<FilaObjeto> objetos_de_envio()
{
    // Several rows lean on earlier ones: gl_mics_lista dereferences gl_manifiestos_del_crt without
    // a test, gl_config takes a folder from gl_mics_a_enviar, and gl_documentos takes the three
    // print data sets. Moving one of them ahead of its source would dereference an empty pointer
    // or lose the value silently.
    return {
        {nullptr, "gl_mics_a_enviar", [](DBConn&, DBConn&) { gl_mics_a_enviar = std::make_unique<Mics_a_Enviar>(); },
         liberador(gl_mics_a_enviar)},
        {nullptr, "gl_mics_lista",
         [](DBConn& M, DBConn&) { gl_mics_lista = std::make_unique<mics_lista>(M, *gl_manifiestos_del_crt); },
         liberador(gl_mics_lista)},
        {nullptr, "gl_config",
         [](DBConn& M, DBConn&) {
             // The two folders are assigned after the construction, so they replace whatever the
             // constructor put in dir_temp and dir_pdf.
             gl_config = std::make_unique<config>(M);
             // Without the list of manifests to send, dir_temp keeps the value it had from the
             // constructor.
             if (gl_mics_a_enviar)
                 gl_config->dir_temp = gl_mics_a_enviar->dir_temp;
             gl_config->dir_pdf = leo_registro(QStringLiteral("DIR_PDF"));
         },
         liberador(gl_config)},
        {nullptr, "gl_documentos",
         [](DBConn& M, DBConn& D) {
             // The sets are passed as plain pointers still owned by their globals. get() gives
             // nullptr for a set that was not made, with no error at this point, so the order of
             // the groups is what guarantees them. Going backwards, gl_documentos is released
             // before the sets.
             gl_documentos = std::make_unique<TDocumentos>(D, M, JuegosDatosImpresion{
                                                                     .caratula = gl_datos_impresion_mic.get(),
                                                                     .crt = gl_datos_impresion_crt.get(),
                                                                     .continuacion = gl_datos_impresion_miccrt.get(),
                                                                 });
         },
         liberador(gl_documentos)},
        {nullptr, "gl_x509_signer", [](DBConn&, DBConn&) { gl_x509_signer = std::make_unique<TX509Signer>(); },
         liberador(gl_x509_signer)},
        {nullptr, "gl_x509_certificate",
         [](DBConn&, DBConn&) { gl_x509_certificate = std::make_unique<TX509Certificate>(); },
         liberador(gl_x509_certificate)},
        {nullptr, "gl_soap_dna", [](DBConn&, DBConn&) { gl_soap_dna = std::make_unique<TSoapDNA>(); },
         liberador(gl_soap_dna)},
        {nullptr, "gl_cons_mic_2", [](DBConn& M, DBConn&) { gl_cons_mic_2 = std::make_unique<TVtxQuery>(M); },
         liberador(gl_cons_mic_2)},
        {nullptr, "gl_cons_mic_3", [](DBConn& M, DBConn&) { gl_cons_mic_3 = std::make_unique<TVtxQuery>(M); },
         liberador(gl_cons_mic_3)},
        {nullptr, "gl_cons_mic_4", [](DBConn& M, DBConn&) { gl_cons_mic_4 = std::make_unique<TVtxQuery>(M); },
         liberador(gl_cons_mic_4)},
    };
}

// Objects in their creation order. A business object whose subsystem is not part of this build
// yet has no row here.
const std::vector<FilaObjeto>& objetos()
{
    // Built at the first call, from either creo_objetos or libero_objetos, and then kept, so both
    // walk the same rows. It holds functions and labels and no business object.
    static const std::vector<FilaObjeto> filas = [] {
        std::vector<FilaObjeto> r;
        // The order of this list is the creation order of the groups. Printing follows the
        // reference tables because it collects the masters, and sending comes last because it uses
        // manifests and print data. The elements of a braced list are const, so the rows are
        // copied into r.
        for (const auto& grupo : {objetos_de_flota_y_documentos(), objetos_de_partes(), tablas_de_referencia(),
                                  objetos_de_impresion(), consultas_y_migracion(), objetos_de_envio()})
            r.insert(r.end(), grupo.begin(), grupo.end());
        return r;
    }();
    return filas;
}

}  // namespace

// Runs the rows from first to last. When one fails, the objects already made stay in their globals
// until libero_objetos is called. The notice of repeated manifest numbers is given only after a
// complete pass with no migration pending.
void creo_objetos(DBConn& M, DBConn& D)
{
    for (const auto& f : objetos()) {
        // Written before the creation, so when a row with a log line fails, that line is already
        // in the start-up log.
        escribo_log(f.linea_log);
        try {
            QElapsedTimer reloj;
            reloj.start();
            f.creo(M, D);
            // Nanoseconds divided by 1000 give whole microseconds: 2,500,000 ns is logged as 2500.
            qCDebug(lcInicio).noquote() << "Creado" << f.global << "en" << reloj.nsecsElapsed() / 1000 << "µs";
        } catch (const ErrorBase& e) {
            qCWarning(lcInicio).noquote() << "Falló la creación de" << f.global << ":" << e.texto();
            // The error goes on as a plain ErrorBase, with the label and the first error's text
            // but without its more specific type. Exceptions that are not ErrorBase pass through
            // unlabelled. Giving both texts to one arg call replaces the markers in a single pass,
            // so a "%2" inside the error text stays as it is.
            throw ErrorBase(QStringLiteral("No se pudo crear el objeto %1: %2")
                                .arg(QString::fromUtf8(f.global), e.texto()));
        }
    }
    // Once every table is there (the companies' names among them); a copy of the previous
    // version's data tells it after copying.
    if (!gl_migracion_pendiente)
        aviso_numeros_mic_repetidos();
}

// Can follow a start-up that stopped halfway, because the release functions accept objects that
// were not made.
void libero_objetos()
{
    const auto& filas = objetos();
    // Backwards, so that an object goes before those it was built on: gl_mics_lista before
    // gl_manifiestos_del_crt, and that one before gl_mic.
    for (auto it = filas.rbegin(); it != filas.rend(); ++it)
        it->libero();
    t.reset();
    // The connections go last, because the objects above were constructed on references to them.
    gl_db_mic.reset();
    gl_db_dna.reset();
}

}  // namespace dravolt
