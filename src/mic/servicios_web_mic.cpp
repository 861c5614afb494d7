/*
 * Asks the central server for a manifest by its DNA number, turns the XML answer into a
 * LecturaDatosMic, copies that data into a mic and stores it as numbered. A failed read is
 * reported through fallo and motivo, which explico_fallo_datos_mic words for the user. The two
 * lleno_ functions resolve plates, company and cities to codes through Maestros and only change
 * the object in memory. Storing is left to guardo_mic_numerado, which relies on the number, DNA
 * number and company being filled in before it runs. The cursor hooks and the wait are state
 * shared by the whole process.
 */
#include "mic/servicios_web_mic.h"

#include "database/transaccion.h"
#include "network/httpsclientx.h"
#include "network/peticion_http.h"
#include "network/servidor_central.h"
#include "xml/funciones_xml.h"
#include "reference/te_ciudades.h"
#include "parties/maestros.h"
#include "parties/te_camiones.h"
#include "parties/te_empresa.h"
#include "parties/te_semis.h"
#include "mic/nodos_xml_mic.h"
#include "mic/te_mic.h"
#include "mic/te_mic_interno.h"

#include <QDate>
#include <QDomDocument>
#include <QLoggingCategory>
#include <QUrl>

#include <limits>

namespace dravolt {

namespace {

Q_LOGGING_CATEGORY(lcServiciosMic, "dravolt.mic.servicios")

GanchosServiciosMic& ganchos()
{
    // Built on first use, so hooks can be installed even while other static objects are still
    // being initialised.
    static GanchosServiciosMic g;
    return g;
}

// With ancho 0 the text has no limit; otherwise a longer one raises ErrorBase, which
// leo_respuesta_datos_mic turns into a malformed answer.
QString texto(const QDomElement& raiz, const QString& nombre, int ancho = 0)
{
    return mic_interno::texto_nodo_limitado(raiz, nombre, ancho);
}

int entero(const QDomElement& raiz, const QString& nombre)
{
    return entero_estricto(doy_texto_nodo(raiz, nombre));
}

}  // namespace

void instalo_ganchos_servicios_mic(GanchosServiciosMic g)
{
    ganchos() = std::move(g);
}

// Milliseconds, returned by reference so that a caller can change the wait for the requests that
// follow.
int& espera_servicios_mic_ms()
{
    static int espera = 30000;
    return espera;
}

// The constructor and destructor pair the two hooks, so the normal cursor comes back even if the
// request throws. A hook that was not installed is skipped.
CursorServiciosMic::CursorServiciosMic()
{
    if (ganchos().cursor_ocupado)
        ganchos().cursor_ocupado();
}

CursorServiciosMic::~CursorServiciosMic()
{
    if (ganchos().cursor_normal)
        ganchos().cursor_normal();
}

// Reads an optionally signed decimal that fits an int, ignoring spaces around it, and gives 0 for
// anything else. " -15 " gives -15, while "12a", "1.5" and an empty text give 0, so a caller
// cannot tell a bad number from a real zero.
int entero_estricto(const QString& texto)
{
    const QString s = texto.trimmed();
    if (s.isEmpty())
        return 0;
    // Digits start after the sign, if there is one; a sign alone leaves i equal to the size and
    // counts as no number.
    qsizetype i = (s.at(0) == QLatin1Char('+') || s.at(0) == QLatin1Char('-')) ? 1 : 0;
    if (i == s.size())
        return 0;
    for (qsizetype j = i; j < s.size(); ++j)
        if (s.at(j) < QLatin1Char('0') || s.at(j) > QLatin1Char('9'))
            return 0;
    // Parsed in 64 bits so that the range can be checked before narrowing: 2147483648 parses here
    // but exceeds an int and gives 0.
    bool bien = false;
    const qlonglong v = s.toLongLong(&bien);
    if (!bien || v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return 0;
    return int(v);
}

// The digits are checked one by one and then the calendar: 20240229 is accepted, while 20230229
// has eight digits but is no real day.
bool es_fecha_yyyymmdd(const QString& texto)
{
    if (texto.size() != 8)
        return false;
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return QDate::fromString(texto, QStringLiteral("yyyyMMdd")).isValid();
}

// Never returns half-read data: either every field was read, or fallo is MalFormado, motivo tells
// why and datos is empty.
LecturaDatosMic leo_respuesta_datos_mic(const QByteArray& cuerpo)
{
    LecturaDatosMic r;
    QDomDocument doc;
    QString error;
    // Text that parses but has no root element leaves no parser error, hence the reason supplied
    // below.
    if (!cargo_documento_xml(doc, cuerpo, &error) || doc.documentElement().isNull()) {
        r.fallo = FalloDatosMic::MalFormado;
        r.motivo = error.isEmpty() ? QStringLiteral("Respuesta sin elemento raíz") : error;
        return r;
    }
    const QDomElement raiz = doc.documentElement();
    DatosMicDna& d = r.datos;
    try {
        d.nro_dna = texto(raiz, QStringLiteral("NRO_DNA"), mic::kNumeroDna);
        d.nro_original = texto(raiz, QStringLiteral("NRO_ORIGINAL"), mic::kNumero);
        d.nom_emp_transp = texto(raiz, QStringLiteral("NOM_EMP_TRANSP"));
        const QString fecha = texto(raiz, QStringLiteral("CTFCHNUM"));
        // A date that is not a real yyyymmdd day is dropped rather than failing the whole answer.
        d.fecha_num = es_fecha_yyyymmdd(fecha) ? fecha : QString();
        d.deposito = texto(raiz, QStringLiteral("CTDEPO"), mic::kDeposito);
        // An absent office and an office 0 both read as 0, so these flags keep whether the element
        // carried text; lleno_mic_autorizacion depends on them.
        d.hay_aduana_ingreso = !texto(raiz, QStringLiteral("CTADUING")).isEmpty();
        d.hay_aduana_salida = !texto(raiz, QStringLiteral("CTADUSAL")).isEmpty();
        d.aduana_ingreso = entero(raiz, QStringLiteral("CTADUING"));
        d.aduana_salida = entero(raiz, QStringLiteral("CTADUSAL"));
        d.tipo = entero(raiz, QStringLiteral("CTTPOMIC"));
        d.tipo_transp = entero(raiz, QStringLiteral("CTTPOTTRANSP"));
        d.lastre = texto(raiz, QStringLiteral("CTLASTRE"));
        d.pais_origen = entero(raiz, QStringLiteral("CTPAISORI"));
        d.pais_destino = entero(raiz, QStringLiteral("CTPAISDEST"));
        d.camion = texto(raiz, QStringLiteral("CTCAMION"));
        d.semi = texto(raiz, QStringLiteral("CTSEMI"));
        d.lugar_partida = texto(raiz, QStringLiteral("CTLUGPARTI"));
        d.lugar_destino = texto(raiz, QStringLiteral("CTLUGDESTI"));
        d.fecha_oficializacion = texto(raiz, QStringLiteral("CTFCHOFI"), mic::kOficializacion);
        // When the element is missing this is a null element, whose first child is null too, so
        // the loop does not run and the list stays empty.
        const QDomElement conocimientos = mic_interno::hijo_nodo(raiz, QStringLiteral("CONOCIMIENTO_DRAVOLTRE"));
        for (QDomElement e = conocimientos.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            ConocimientoDna c;
            c.conoc = texto(e, QStringLiteral("CONOC"));
            c.nro_dna = entero(e, QStringLiteral("NRO_DNA"));
            // Only FILA_LINEA children are lines, whatever their prefix or case; the entry's other
            // children are skipped.
            for (QDomElement l = e.firstChildElement(); !l.isNull(); l = l.nextSiblingElement())
                if (quito_prefijo_nodo(l.nodeName()).compare(QLatin1String("FILA_LINEA"), Qt::CaseInsensitive) == 0)
                    c.lineas << entero(l, QStringLiteral("NROLIN"));
            d.conocimientos << c;
        }
    } catch (const ErrorBase& e) {
        // A text over its column's width lands here; the fields read before it are discarded.
        r.fallo = FalloDatosMic::MalFormado;
        r.motivo = e.texto();
        r.datos = DatosMicDna{};
    }
    return r;
}

QString explico_fallo_datos_mic(const LecturaDatosMic& r)
{
    const QString servidor = url_para_mostrar(url_servidor_central(QStringLiteral("/ws/afmtexml.exe")));
    switch (r.fallo) {
    case FalloDatosMic::Ninguno:
        return QString();
    case FalloDatosMic::NumeroInvalido:
        return r.motivo;
    case FalloDatosMic::SinRespuesta:
        // A status other than 200 explains more than the client's message. With no status, or a
        // 200 whose transfer failed, motivo is shown instead.
        if (r.estado_http > 0 && r.estado_http != 200)
            return QStringLiteral("el servidor central (%1) respondió con el estado HTTP %2").arg(servidor).arg(r.estado_http);
        return QStringLiteral("no hubo respuesta del servidor central (%1): %2").arg(servidor, r.motivo);
    case FalloDatosMic::MalFormado:
        return QStringLiteral("la respuesta del servidor central (%1) no es válida: %2").arg(servidor, r.motivo);
    }
    return r.motivo;
}

// Checks the number before touching the network, so an invalid one costs no request. Failures of
// the request and of the parse are logged and returned in the result, with the HTTP status once a
// request was made.
LecturaDatosMic leo_datos_mic_dna(const QString& numero_dna)
{
    LecturaDatosMic r;
    const QString numero = numero_dna.trimmed();
    bool control = false;
    for (const QChar c : numero)
        if (c.unicode() < 32 || c.unicode() == 127)
            control = true;
    if (numero.isEmpty() || numero.size() > mic::kNumeroDna || control) {
        r.fallo = FalloDatosMic::NumeroInvalido;
        r.motivo = QStringLiteral("Número DNA inválido");
        return r;
    }
    // Encoding keeps the number a single query text: "AB/1 2" travels as "AB%2F1%202".
    const QString url = url_servidor_central(QStringLiteral("/ws/afmtexml.exe?")
                                             + QString::fromLatin1(QUrl::toPercentEncoding(numero)));
    THttpsClient cliente;
    cliente.SocketTimeout = espera_servicios_mic_ms();
    cliente.TotalTimeout = espera_servicios_mic_ms();
    QByteArray cuerpo;
    {
        // The inner block ends the busy cursor as soon as the request returns, before any logging
        // or parsing.
        CursorServiciosMic cursor;
        cliente.Get(url, cuerpo);
    }
    r.estado_http = cliente.httpRes;
    // Both are needed, since the client can report an error even after a 200 status has arrived.
    if (cliente.httpRes != 200 || !cliente.UltimoError().isEmpty()) {
        r.fallo = FalloDatosMic::SinRespuesta;
        r.motivo = cliente.UltimoError().isEmpty() ? QStringLiteral("Estado HTTP %1").arg(cliente.httpRes)
                                                   : cliente.UltimoError();
        qCWarning(lcServiciosMic).noquote() << "Datos del manifiesto" << url_para_mostrar(url) << ":" << r.motivo;
        return r;
    }
    // Parsing starts from a fresh result, so the status has to be copied into it afterwards.
    LecturaDatosMic leida = leo_respuesta_datos_mic(cuerpo);
    leida.estado_http = r.estado_http;
    if (!leida.correcta())
        qCWarning(lcServiciosMic).noquote() << "Datos del manifiesto" << url_para_mostrar(url) << ":" << leida.motivo;
    return leida;
}

namespace {


int camion_por_matricula(const Maestros& maestros, const QString& matricula)
{
    return matricula.isEmpty() ? 0 : maestros.flota.doy_codigo(matricula);
}

int semi_por_matricula(const Maestros& maestros, const QString& matricula)
{
    return matricula.isEmpty() ? 0 : maestros.semirremolques.doy_codigo(matricula);
}

}  // namespace

// Overwrites the manifest with the server's data, except for the offices, truck and semitrailer
// the answer leaves out, which keep their values. The DNA number is the one asked for, not the one
// in the answer.
void lleno_mic_autorizacion(mic& m, const Maestros& maestros, const QString& numero_dna, const DatosMicDna& d)
{
    m.numero = d.nro_original;
    m.fecha_manif = d.fecha_num;
    if (d.hay_aduana_ingreso)
        m.aduana_ingreso = d.aduana_ingreso;
    if (d.hay_aduana_salida)
        m.aduana_partida = d.aduana_salida;
    m.tipo = d.tipo;
    m.deposito = d.deposito;
    m.tipo_transp = d.tipo_transp;
    // Only an exact "N" gives 0; an empty text gives 1 as well.
    m.lastre_aut = d.lastre == QLatin1String("N") ? 0 : 1;
    m.pais_origen = d.pais_origen;
    m.pais_destino = d.pais_destino;
    if (!d.camion.isEmpty())
        m.camion = camion_por_matricula(maestros, d.camion);
    if (!d.semi.isEmpty())
        m.semi = semi_por_matricula(maestros, d.semi);
    m.numero_dna = numero_dna.trimmed();
    m.numerado = true;
    m.modificado = true;
    m.estado = 1;
    m.tipo_reg = QStringLiteral("M");
}

// Unlike lleno_mic_autorizacion, an empty plate or an absent office sets 0 here instead of keeping
// the earlier value, and the DNA number comes from the answer.
void lleno_mic_descarga(mic& m, const Maestros& maestros, const DatosMicDna& d)
{
    m.numero_dna = d.nro_dna;
    m.numero = d.nro_original;
    m.empresa = d.nom_emp_transp.isEmpty() ? 0 : maestros.companias.doy_codigo(d.nom_emp_transp);
    m.tipo = d.tipo;
    m.tipo_transp = d.tipo_transp;
    m.estado = 5;
    m.deposito = d.deposito;
    m.fecha_manif = d.fecha_num;
    const QDate cruce = QDate::fromString(d.fecha_num, QStringLiteral("yyyyMMdd"));
    // Without a valid date the manifest keeps the crossing date it had.
    if (cruce.isValid())
        m.fecha_cruce = cruce;
    m.tipo_reg.clear();
    m.camion = camion_por_matricula(maestros, d.camion);
    m.semi = semi_por_matricula(maestros, d.semi);
    m.pais_origen = d.pais_origen;
    m.pais_destino = d.pais_destino;
    Ciudades& c = maestros.ciudades;
    // Cities are looked up within a country, so both countries must be assigned before these two
    // lines.
    m.ciudad_partida = d.lugar_partida.isEmpty() ? 0 : c.doy_Codigo_Por_Pais_y_Nombre(m.pais_origen, d.lugar_partida);
    m.ciudad_destino = d.lugar_destino.isEmpty() ? 0 : c.doy_Codigo_Por_Pais_y_Nombre(m.pais_destino, d.lugar_destino);
    m.aduana_ingreso = d.aduana_ingreso;
    m.aduana_partida = d.aduana_salida;
    m.numerado = true;
    m.FechaOficializacion = d.fecha_oficializacion;
    if (d.lastre == QLatin1String("S"))
        m.lastre_aut = 1;
}

// Stores the manifest and marks it numbered inside guardo_sellado. With reemplazo, the manifest
// already holding this DNA number for the company is removed first; 0 means there is none.
void guardo_mic_numerado(mic& m, bool reemplazo)
{
    // A save of this manifest whose outcome stayed unknown is asked of the server first: stored,
    // this save updates it, and its own stored number is not taken for another's.
    m.guardo_sellado([&] {
        const int anterior = reemplazo ? m.doy_codigo_por_nro_dna_empresa(m.numero_dna, m.empresa) : 0;
        // The own number is one per company, checked first of this save's locks as every writer of
        // it checks; the manifest this one replaces does not hold it.
        m.numero = m.numero.trimmed();
        // Checked before the deletion, so a number taken by another manifest stops the save with
        // the old one not yet deleted. If manifest 40 is being replaced, 40 is the code passed as
        // the exception; otherwise it is this manifest's own id.
        if (!m.numero.isEmpty() && !m.numero_libre(m.numero, m.empresa, anterior > 0 ? anterior : m.id()))
            throw ErrorBase(QStringLiteral("Nro de MIC/DTA ya existe: ") + m.numero);
        // The manifest this one replaces, unless it is this very one (stored by that earlier save).
        if (anterior > 0 && anterior != m.id())
            m.eliminar(anterior);
        // Saved before seteo_numerado, which needs the id the object holds once stored.
        m.salvo(false);
        m.seteo_numerado(m.id(), true);
        return true;
    });
}

}  // namespace dravolt
