/*
 * Fills two test databases with linked customs records and reads back what the code under test
 * makes of them. SetUp() creates the shared gl_ objects over both databases, and datos() then uses
 * them one by one as record buffers: clear, fill, save, keep the key. Each record needs the keys
 * saved before it, so cities, company, owners and customers come before the CRTs, and the manifest
 * comes last. From there mensaje() builds the outgoing lines, while texto() and entero() check
 * single stored values. TearDown() drops the global objects before the base fixture finishes.
 */
#include "base_dae.h"

#include "crt/manifiestos_del_crt.h"
#include "crt/te_crt.h"
#include "app/contextos.h"
#include "customs/mensaje_dna.h"
#include "customs/ob_errores_dna.h"
#include "mic/te_mic.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_semis.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"
#include "reference/te_tipo_doc_personal.h"
#include "support/esquema_mic_prueba.h"

namespace dravolt::pruebas {

// Prepares empty objects only; a test that needs records calls datos() itself.
void PruebaDae::SetUp()
{
    PruebaDosBases::SetUp();
    // A skip or fatal assertion inside the base SetUp() only returns from that function, so the
    // state is checked here before anything touches db() or dna().
    if (IsSkipped() || HasFatalFailure())
        return;
    reloj = std::make_unique<RelojFijo>(QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)));
    cargo_sql_inicial(dna(), QStringLiteral("dna"));
    creo_objetos_documentos(db(), dna());
    gl_mics_a_enviar = std::make_unique<Mics_a_Enviar>();
    // Cleared last, so that messages recorded during set-up are not there when the test body
    // starts.
    grabador.limpio();
}

// GoogleTest calls this even when SetUp() returned early; resetting an empty smart pointer does
// nothing, so a half-built fixture passes through. The globals outlive the fixture object and have
// to be released by hand, and before PruebaDosBases::TearDown(), because they were made over its
// databases.
void PruebaDae::TearDown()
{
    gl_errores_dna.reset();
    gl_mics_a_enviar.reset();
    gl_manifiestos_del_crt.reset();   // it answers through the manifest object
    gl_mic.reset();
    gl_crt.reset();
    gl_afectaciones_crt.reset();
    gl_empresa.reset();
    gl_camiones.reset();
    gl_semis.reset();
    gl_propietarios.reset();
    gl_chofer.reset();
    gl_clientes.reset();
    gl_ciudades.reset();
    gl_aduanas.reset();
    gl_lugar_operativo.reset();
    gl_tipo_doc_personal.reset();
    gl_paises.reset();
    // This catalogue is reached through a function and is not a pointer to reset, so an empty one
    // is assigned over it to keep entries from reaching the next test.
    catalogo_errores_mic() = CatalogoErroresMic{};
    reloj.reset();
    PruebaDosBases::TearDown();
}

namespace {

// Like the helpers below, it reuses one global object for every record: inicializo() comes first
// so that fields of the previous city do not carry over, and the key is read after the save.
int ciudad(const QString& nombre, const QString& iso, int pais)
{
    Ciudades& c = *gl_ciudades;
    c.inicializo();
    c.Nombre = nombre;
    c.Codigo_ISO = iso;
    c.Pais = pais;
    c.SalvoCiudad();
    return c.Codigo;
}

int propietario(const QString& nombre, int pais, int tipo_doc, const QString& nro_doc, int tipo_doc_rep,
                const QString& nro_doc_rep, const QString& rol)
{
    propietarios& p = *gl_propietarios;
    p.inicializo();
    p.nombre = nombre;
    p.pais = pais;
    p.tipo_doc = tipo_doc;
    p.nro_doc = nro_doc;
    p.tipo_doc_rep = tipo_doc_rep;
    p.nro_doc_rep = nro_doc_rep;
    p.rol = rol;
    p.salvo();
    return p.codigo;
}

// The country is fixed at 858 for every driver, including the one whose document type is 6.
int conductor(const QString& nombre, int tipo_doc, const QString& nro_doc)
{
    chofer& c = *gl_chofer;
    c.inicializo();
    c.nombre = nombre;
    c.tipo_doc = tipo_doc;
    c.nro_doc = nro_doc;
    c.pais = 858;
    c.salvo();
    return c.Codigo;
}

// Throws when the save is refused, so a test stops here and does not run on with a key that
// belongs to no stored customer.
int cliente(const QString& nombre, const QString& direccion, int pais, int tipo_doc, const QString& nro_doc)
{
    clientes& c = *gl_clientes;
    c.inicializo();
    c.Nombre = nombre;
    c.Direccion = direccion;
    c.Pais = pais;
    c.TipoDocumento = tipo_doc;
    c.NumeroDocumento = nro_doc;
    if (!c.salvo(false))
        throw ErrorBase(QStringLiteral("No se guardó el cliente de la prueba"));
    return c.Codigo;
}

// Literal form of a CRT line, so that datos() can list lines in braces. The texts are UTF-8 and
// are converted in nuevo_crt().
struct LineaCrt {
    const char* tipobulto;
    double bultos;
    int moneda;
    const char* descripcion;
};

// Saves a CRT with its lines and returns its key, throwing if the save fails. The parties and the
// destination are keys, so their records must be saved first.
int nuevo_crt(const QString& numero, int empresa, int consignatario, int remitente, int destinatario, int destino,
              bool peligrosa, std::initializer_list<LineaCrt> lineas)
{
    crt& c = *gl_crt;
    c.inicializo();
    c.Numero = numero;
    c.empresa = empresa;
    c.consignatario = consignatario;
    c.remitente = remitente;
    c.destinatario = destinatario;
    c.destino = destino;
    c.peligrosa = peligrosa;
    int n = 0;
    for (const auto& l : lineas) {
        crt_lin& cl = c.add();
        // Numbers start at 1 and follow the order of the list; datos() uses the same numbers when
        // it puts these lines on the manifest.
        cl.linea = ++n;
        cl.tipobulto = QString::fromUtf8(l.tipobulto);
        cl.bultos = l.bultos;
        // Weight and value follow from the packages: 10 packages give a weight of 100 and a value
        // of 1000, and 5 give 50 and 500. The manifest lines in datos() repeat such figures by
        // hand, so changing a factor means changing them too.
        cl.pesobruto = l.bultos * 10;
        cl.valor = l.bultos * 100;
        cl.moneda = l.moneda;
        cl.setDescripcion(QString::fromUtf8(l.descripcion));
    }
    if (!c.salvo())
        throw ErrorBase(QStringLiteral("No se guardó el CRT de la prueba"));
    return c.Codigo;
}

}  // namespace

// Saves the whole sample and returns its keys. gl_mic still holds the manifest afterwards, so a
// test can alter it in memory and store it again with guardo_mic().
PruebaDae::Claves PruebaDae::datos()
{
    Claves k;
    k.montevideo = ciudad(QStringLiteral("MONTEVIDEO"), QStringLiteral("UYMVD"), 858);
    k.buenos_aires = ciudad(QStringLiteral("BUENOS AIRES"), QStringLiteral("ARBUE"), 32);
    k.fray_bentos = ciudad(QStringLiteral("FRAY BENTOS"), QStringLiteral("UYFZB"), 858);
    k.puerto_unzue = ciudad(QStringLiteral("PUERTO UNZUE"), QStringLiteral("ARPUZ"), 32);

    empresa& e = *gl_empresa;
    e.inicializo();
    // The ampersand here and the angle brackets in the second driver's name must be escaped in
    // XML, so a message that writes names raw would no longer parse.
    e.nombre = QStringLiteral("TRANSPORTES DEL SUR & CIA");
    e.direccion = QStringLiteral("RUTA 1 KM 20");
    e.pais = 858;
    e.tipo_doc = 2;
    e.nro_doc = QStringLiteral("210000000019");
    e.tipo_doc_rep = 1;
    e.nro_doc_rep = QStringLiteral("12345672");
    e.nro_doc_ex = QStringLiteral("EXTRANJERO-0123456789");
    e.salvo();
    k.empresa = e.codigo;

    k.propietario_camion = propietario(QStringLiteral("PROPIETARIO UNO"), 858, 2, QStringLiteral("211111111111"), 1,
                                       QStringLiteral("33333333"), QStringLiteral("ROL-0123456789-XYZ"));
    k.propietario_semi = propietario(QStringLiteral("PROPIETARIO DOS"), 32, 5, QStringLiteral("30-11111111-1"), 6,
                                     QStringLiteral("20111222"), QStringLiteral("R2"));
    camiones& t = *gl_camiones;
    t.inicializo();
    t.matricula = QStringLiteral("STP 1234");
    // Truck and trailer get different owners, from countries 858 and 32, so a mix-up between the
    // two shows in the result.
    t.propietario = k.propietario_camion;
    t.ano = 2015;
    t.arrastre = 28000;
    t.salvo();
    k.camion = t.codigo;
    semis& s = *gl_semis;
    s.inicializo();
    s.matricula = QStringLiteral("STR 5678");
    s.propietario = k.propietario_semi;
    s.tipo = 0;
    s.salvo();
    k.semi = s.codigo;
    k.chofer = conductor(QStringLiteral("JUAN PEREZ"), 1, QStringLiteral("1234567-2"));
    k.chofer2 = conductor(QStringLiteral("ANA <GOMEZ>"), 6, QStringLiteral("DNI99"));

    k.consignatario = cliente(QStringLiteral("CONSIGNATARIO SA"), QStringLiteral("CALLE 1"), 858, 2,
                              QStringLiteral("210000000030"));
    k.remitente = cliente(QStringLiteral("REMITENTE ARGENTINO SRL"), QStringLiteral("AV. SIEMPRE VIVA 742"), 32, 5,
                          QStringLiteral("30-22222222-2"));
    k.destinatario = cliente(QStringLiteral("DESTINATARIO"), QStringLiteral("18 DE JULIO 1000"), 858, 1,
                             QStringLiteral("45678901"));

    // The two CRTs differ in destination, danger flag, number of lines and currency, which lets a
    // test tell whose data was used.
    k.crt1 = nuevo_crt(QStringLiteral("UY001"), k.empresa, k.consignatario, k.remitente, k.destinatario, k.buenos_aires,
                       false, {{"BUL", 10, 2, "MERCADERIA 1"}, {"CAJ", 5, 2, "MERCADERIA 2"}});
    k.crt2 = nuevo_crt(QStringLiteral("UY002"), k.empresa, k.consignatario, k.remitente, k.destinatario, k.montevideo,
                       true, {{"PAL", 8, 1, "MERCADERIA 3"}});

    mic& m = *gl_mic;
    m.inicializo();
    m.numero = QStringLiteral("M-100");
    m.empresa = k.empresa;
    m.tipo = 1;
    m.tipo_transp = 1;
    m.deposito = QStringLiteral("0001");
    m.fecha_cruce = QDate(2024, 3, 14);
    m.fecha_llegada = QDate(2024, 3, 16);
    m.dias = 2;
    m.tipo_reg = QStringLiteral("M");
    m.camion = k.camion;
    m.semi = k.semi;
    m.ciudad_partida = k.montevideo;
    m.ciudad_destino = k.buenos_aires;
    m.ciudad_salida = k.fray_bentos;
    m.ciudad_entrada = k.puerto_unzue;
    m.aduana_ingreso = 5;
    m.aduana_partida = 0;
    m.aduana_entrada = 2;
    m.aduana_destino = 1;
    m.lugar_op_entrada = 1;
    m.lugar_op_destino = 2;
    m.transito = true;
    m.pais_origen = 858;
    m.pais_destino = 32;
    m.chofer = k.chofer;
    m.segundoChofer = k.chofer2;
    m.cantidadPasajeros = 1;
    // The double space and the jump from ruta1 to ruta3 are part of the data; tidying them changes
    // what the message code is given.
    m.ruta1 = QStringLiteral("RUTA  1");
    m.ruta3 = QStringLiteral("RUTA 2");
    m.celular = QStringLiteral("099123456");

    // Every reference returned by an add call is filled before the next element joins the same
    // list, so nothing here relies on it surviving that list's growth.
    Mic_CRT& c1 = m.crts.agrego_crt(k.crt1);
    Mic_linea& l11 = c1.lineas.agrego_linea(1);
    l11.bultos = 10;
    l11.pesobruto = 100;
    l11.valor = 1000;
    l11.monto_flete = 1000;
    l11.monto_seguro = 10;
    // The number must stay equal to that of the first container below, or the line would name a
    // container the manifest does not carry.
    l11.Asoc_Cont.agregar_aso(QStringLiteral("ABCU1234567"), 5);
    Mic_linea& l12 = c1.lineas.agrego_linea(2);
    l12.bultos = 5;
    l12.pesobruto = 50;
    // Lies exactly halfway between 500.12 and 500.13, so the result with two decimals depends on
    // the rounding rule.
    l12.valor = 500.125;
    l12.monto_flete = 234.5;
    l12.monto_seguro = 0.25;
    c1.imagenes.add_imagen(3);
    Mic_CRT& c2 = m.crts.agrego_crt(k.crt2);
    Mic_linea& l21 = c2.lineas.agrego_linea(1);
    // Only part of the CRT line travels: 4 of its 8 packages, with 40 of 80 in weight and 400 of
    // 800 in value.
    l21.bultos = 4;
    l21.pesobruto = 40;
    l21.valor = 400;

    Contenedor& cont = m.Contenedores.add();
    cont.numero = QStringLiteral("ABCU1234567");
    cont.operacion = QStringLiteral("A");
    cont.calificador = QStringLiteral("CN");
    cont.tamano = QStringLiteral("22G1");
    cont.lleno = true;
    cont.Peso_Bruto = 1000;
    cont.precinto1 = QStringLiteral("AB-123");
    cont.precinto2 = QStringLiteral("nc");
    // Has a number and no operation, next to a container with every detail filled in.
    Contenedor& sin_cambio = m.Contenedores.add();
    sin_cambio.numero = QStringLiteral("ZZZU7654321");
    m.Precintos.add().precinto = QStringLiteral("P-1");
    m.Precintos.add().precinto = QStringLiteral("P-2");
    // The two countries follow the manifest's own route: Montevideo to Fray Bentos, then Puerto
    // Unzue to Buenos Aires. The first has no entry office and the second no exit office, since
    // the trip starts and ends there.
    pais_paso& p1 = m.Paises_Paso.add();
    p1.pais = 858;
    p1.ciudad_entrada = k.montevideo;
    p1.ciudad_salida = k.fray_bentos;
    p1.aduana_salida = 2;
    p1.lugar_salida = 2;
    p1.operacion = QStringLiteral("A");
    pais_paso& p2 = m.Paises_Paso.add();
    p2.pais = 32;
    p2.ciudad_entrada = k.puerto_unzue;
    p2.aduana_entrada = 1;
    p2.lugar_entrada = 1;
    p2.ciudad_salida = k.buenos_aires;
    p2.operacion = QStringLiteral("B");
    TOperadorEconomicoAutorizado& o = m.OEA.add();
    o.Pais = 32;
    o.IdFiscal = QStringLiteral("30-12345678-9");
    o.Rol = QStringLiteral("EXP");
    guardo_mic();
    k.mic = m.id();
    return k;
}

void PruebaDae::guardo_mic()
{
    for (auto& c : gl_mic->crts) {
        // Copies the code in memory over the stored one for CRTs and their lines only; other parts
        // of the manifest are saved with what they hold.
        c->operacion_dna = c->operacion;
        for (auto& l : c->lineas)
            l->operacion_dna = l->operacion;
    }
    gl_mic->salvo(false);
}

QStringList PruebaDae::mensaje(int mic, int empresa)
{
    QStringList l;
    gl_mics_a_enviar->armo_mensaje_ws(objetos_mensaje_dna(), empresa, mic, l);
    return l;
}

// Returns the first column of the first row, from the main database unless another is given. No
// row gives a null string, which compares equal to an empty column.
QString PruebaDae::texto(const QString& consulta, DBConn* base)
{
    TVtxQuery q(base ? *base : db());
    q.SQL.Add(consulta);
    q.Open();
    return q.Eof() ? QString() : q.Fields(0).AsString();
}

// No row gives 0, the same as a stored 0; where the difference matters, count the rows instead.
int PruebaDae::entero(const QString& consulta, DBConn* base)
{
    TVtxQuery q(base ? *base : db());
    q.SQL.Add(consulta);
    q.Open();
    return q.Eof() ? 0 : q.Fields(0).AsInteger();
}

}  // namespace dravolt::pruebas
