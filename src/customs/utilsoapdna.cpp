/*
 * Sends one customs declaration to the relay over HTTP and turns the reply back into CR LF text.
 * RequestSoapDna drives the exchange: it settles the User-Agent and the type, keeps a copy of the
 * lines if the setting asks for it, zips and encodes them, posts them once, then checks and
 * decodes the answer. A failure on the way is raised as ErrorBase, worded by whether the message
 * may already have reached the relay. The screen effects go through one set of hooks shared by the
 * whole process. The remaining functions are text transforms that touch no state of the object.
 */
#include "customs/utilsoapdna.h"

#include "platform/carpetas.h"
#include "base/ajustes.h"
#include "base/errores.h"
#include "base/funciones.h"
#include "base/mensajes.h"
#include "base/reloj.h"
#include "network/peticion_http.h"
#include "network/servidor_central.h"
#include "xml/funciones_xml.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <curl/curl.h>
#include <zip.h>

namespace dravolt {

// Null until it is assigned, so that must happen before the first use through it.
std::unique_ptr<TSoapDNA> gl_soap_dna;

namespace {

// One set for the process, built at the first call. The hooks start empty and calling an empty
// std::function throws, hence the test before each use.
GanchosSoapDna& ganchos()
{
    static GanchosSoapDna g;
    return g;
}

// The busy cursor while it lives, put back on every exit.
class CursorOcupado {
public:
    CursorOcupado()
    {
        if (ganchos().cursor_ocupado)
            ganchos().cursor_ocupado();
    }
    ~CursorOcupado()
    {
        if (ganchos().cursor_normal)
            ganchos().cursor_normal();
    }
    // A copy would run cursor_normal a second time when destroyed, putting the normal cursor back
    // too early.
    CursorOcupado(const CursorOcupado&) = delete;
    CursorOcupado& operator=(const CursorOcupado&) = delete;
};

// The last line is ended too: an empty list gives no bytes, a list holding one empty line gives
// two.
QByteArray lineas_crlf(const QStringList& lineas)
{
    QByteArray r;
    for (const QString& l : lineas)
        r += l.toUtf8() + "\r\n";
    return r;
}

// Form encoding: everything but A-Z a-z 0-9 * - . _ as %XX (upper-case hexadecimal).
QByteArray codifico_formulario(const QByteArray& texto)
{
    // By default toPercentEncoding leaves "~" alone and encodes "*"; the two arguments reverse
    // that. A space becomes %20, not "+".
    return texto.toPercentEncoding(QByteArray("*"), QByteArray("~"));
}

// The request did not leave this machine: no name, no connection, no secure channel.
bool no_salio(int codigo)
{
    // A code not listed here, a time-out included, counts as sent: the user is then told to check
    // with customs rather than risk a duplicate declaration.
    switch (codigo) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Replaces the whole set: a hook left empty in g is switched off even if an earlier call had
// installed it.
void instalo_ganchos_soap_dna(GanchosSoapDna g)
{
    ganchos() = std::move(g);
}

TSoapDNA::TSoapDNA() : Sign(std::make_unique<TX509Signer>()) {}

TSoapDNA::~TSoapDNA() = default;

QString TSoapDNA::sha1ENC(const QString& Input)
{
    return TX509Signer::sha1ENC(Input);
}

// Decides which types can be sent, since direccion gives no address for others. The comparison is
// case-sensitive, so callers pass the type in upper case.
const QStringList& TSoapDNA::tipos_mensaje()
{
    static const QStringList tipos = {
        "VIAJES", "FACTURAS", "SOBRE",   "RELIQUIDACION", "IMAGEN",      "MS",          "DECRETO",
        "TELEDESP", "TRAMITE", "CORREL", "FORMDUA",       "NOTIFICA",    "DAS",         "STOCK",
        "MANIF",  "CONSOLIDA", "COURIER", "DSCA",         "ORIGEN",      "CONVALIDADA", "AMPARO",
        "DERIVADO", "CEDULA",  "DEX",     "ASODUACERT",   "DERIVADO_IMG"};
    return tipos;
}

// The type only decides whether there is an address and is not part of it; it travels as the name
// of the zip entry.
QString TSoapDNA::direccion(const QString& tipo, bool desa)
{
    if (!tipos_mensaje().contains(tipo))
        return QString();
    return doy_servidor_central() + QStringLiteral("/soap/asWsDAE.exe") + (desa ? QStringLiteral("/desa") : QString());
}

QByteArray TSoapDNA::zip_mensaje(const QString& tipo, const QStringList& Dae)
{
    const QByteArray contenido = QByteArray("\xEF\xBB\xBF") + lineas_crlf(Dae);
    const QByteArray nombre = (tipo + QStringLiteral(".xml")).toUtf8();
    // Deflate at the fastest level, as the relay has always received it.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* fuente = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!fuente)
        throw ErrorBase(QStringLiteral("No se pudo preparar el archivo comprimido del mensaje"));
    // The archive takes over one reference to the source and drops it on close or discard. This
    // extra one keeps the buffer alive so the finished zip can be read from it below.
    zip_source_keep(fuente);
    zip_t* z = zip_open_from_source(fuente, ZIP_TRUNCATE, &error);
    bool ok = z != nullptr;
    if (ok) {
        // libzip does not copy these bytes and reads them only in zip_close, so contenido must
        // live until then.
        zip_source_t* entrada = zip_source_buffer(z, contenido.constData(), static_cast<zip_uint64_t>(contenido.size()), 0);
        const zip_int64_t i = entrada ? zip_file_add(z, nombre.constData(), entrada, ZIP_FL_ENC_GUESS) : -1;
        // The archive owns the entry's source only once zip_file_add succeeds; before that it is
        // still ours to free.
        if (i < 0 && entrada)
            zip_source_free(entrada);
        ok = i >= 0 && zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 1) == 0
             && zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_DOS, 32) == 0
             && zip_file_set_mtime(z, static_cast<zip_uint64_t>(i), static_cast<time_t>(ahora().toSecsSinceEpoch()), 0) == 0;
        // The compressed bytes are written to the source only by zip_close; after a failed step
        // the archive is discarded instead.
        if (ok)
            ok = zip_close(z) == 0;
        else
            zip_discard(z);
    }
    QByteArray r;
    zip_stat_t st;
    if (ok && zip_source_open(fuente) == 0) {
        zip_stat_init(&st);
        if (zip_source_stat(fuente, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            r.resize(static_cast<qsizetype>(st.size));
            // A short read leaves r empty, which ends in the same error as a failed compression.
            if (zip_source_read(fuente, r.data(), st.size) != static_cast<zip_int64_t>(st.size))
                r.clear();
        }
        zip_source_close(fuente);
    }
    zip_source_free(fuente);
    zip_error_fini(&error);
    if (r.isEmpty())
        throw ErrorBase(QStringLiteral("No se pudo comprimir el mensaje %1").arg(tipo));
    return r;
}

// Only the first "=" stays literal, as if it parted a form name from its value. "QQ==" becomes
// "QQ=%3D"; without padding the whole line is encoded as one piece. "+" and "/" become %2B and
// %2F.
QByteArray TSoapDNA::cuerpo_pedido(const QByteArray& base64)
{
    const int igual = base64.indexOf('=');
    if (igual < 0)
        return codifico_formulario(base64);
    return codifico_formulario(base64.left(igual)) + '=' + codifico_formulario(base64.mid(igual + 1));
}

int TSoapDNA::espera_total_configurada_ms()
{
    const int s = leo_registro_entero(QLatin1String(VALOR_RELAY_ESPERA_TOTAL_S));
    // The cap of one day gives 86,400,000 ms, which fits an int; an uncapped 3,000,000 s would
    // overflow it when multiplied.
    return (s > 0 ? std::min(s, 24 * 3600) : 120) * 1000;
}

qint64 TSoapDNA::limite_respuesta_configurado()
{
    const int mb = leo_registro_entero(QLatin1String(VALOR_RELAY_LIMITE_RESPUESTA_MB));
    // Widened before multiplying, because 2048 MB already exceeds a 32-bit int. The default of 8
    // gives 8,388,608 bytes.
    return qint64(mb > 0 ? mb : 8) * 1024 * 1024;
}

QString TSoapDNA::agente_usuario(const QString& username, const QString& password)
{
    const QString u = username.trimmed();
    const QString p = password.trimmed();
    // "u" and "p" give "BASIC dTpw". setSoapuserPass splits at the first ":", so a password may
    // contain one but a user name may not.
    if (!u.isEmpty() && !p.isEmpty())
        return QStringLiteral("BASIC ") + QString::fromLatin1((u + QLatin1Char(':') + p).toUtf8().toBase64());
    if (hoy() < QDate(2024, 11, 4))
        return QStringLiteral("Veltrasco");
    return QString();
}

bool TSoapDNA::guardo_intercambio_activo()
{
    return leo_registro_entero(QStringLiteral("SAVEREQUESTWS")) == 1;
}

// The name carries no date or number, as in VIAJES_OU.xml, so each exchange replaces the previous
// one of its type and direction. A failure is reported to the user and the method returns instead
// of raising.
void TSoapDNA::guardo_intercambio(const QString& kind, const QString& tipo, const QStringList& lines, bool con_bom)
{
    if (!guardo_intercambio_activo())
        return;
    const QString carpeta = carpeta_datos() + QStringLiteral("/Intercambio");
    if (!creo_carpeta_privada(carpeta)) {
        muestro_mensaje_error(QStringLiteral("Se establecio guardar archivos de Intercambio y no se pudo crear ") + carpeta);
        return;
    }
    QSaveFile f(carpeta + QLatin1Char('/') + tipo + QLatin1Char('_') + kind + QStringLiteral(".xml"));
    // QSaveFile replaces the earlier file only at commit, so a failed write leaves that one
    // intact.
    if (!f.open(QIODevice::WriteOnly) || f.write((con_bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + lineas_crlf(lines)) < 0
        || !f.commit())
        muestro_mensaje_error(QStringLiteral("No se pudo guardar el archivo de Intercambio ") + f.fileName());
}

QString TSoapDNA::RequestSoapDna(const QString& tipo, const QStringList& Dae, const QString& username,
                                 const QString& password, bool Desa, bool Noti)
{
    CursorOcupado cursor;
    const bool desa = Desa || es_modo_desa();
    const bool con_credenciales = !username.trimmed().isEmpty() && !password.trimmed().isEmpty();
    // Shown once per object, and the send goes on without credentials afterwards.
    if (!con_credenciales && Noti && !notificado) {
        if (ganchos().aviso_usuario_pass)
            ganchos().aviso_usuario_pass();
        notificado = true;
    }
    const QString agente = agente_usuario(username, password);
    const QString t = tipo.toUpper();
    // The type names files and the entry: letters, digits and "_" only.
    static const QRegularExpression nombre_valido(QStringLiteral("^[A-Z0-9_]+$"));
    // Must come before guardo_intercambio, which builds a file path from t; a type with "/" or "."
    // stops here.
    if (!nombre_valido.match(t).hasMatch())
        throw ErrorBase(QStringLiteral("El tipo de mensaje \"%1\" no es válido: no se envió").arg(tipo));

    // Kept before the address is looked up, so a well-formed type outside the table leaves its
    // file although nothing is sent.
    guardo_intercambio(QStringLiteral("OU"), t, Dae, false);
    const QString url = direccion(t, desa);
    if (url.isEmpty())
        throw ErrorBase(QStringLiteral("El tipo de mensaje %1 no tiene dirección en el servicio de aduana: no se envió").arg(t));

    PeticionHttp p;
    p.metodo = "POST";
    p.url = url;
    p.cuerpo = cuerpo_pedido(zip_mensaje(t, Dae).toBase64());
    p.encabezados = {{QStringLiteral("Content-Type"), QStringLiteral("text/xml;charset=UTF-8")}};
    if (!agente.isEmpty())
        p.encabezados.append({QStringLiteral("User-Agent"), agente});
    p.proxy = ProxyHttp{};     // direct: no proxy, also none from the environment
    p.espera_conexion_ms = espera_conexion_ms;
    p.espera_total_ms = espera_total_ms > 0 ? espera_total_ms : espera_total_configurada_ms();
    // A silence longer than the whole exchange may take would never be noticed as one.
    p.espera_inactividad_ms = espera_inactividad_ms > 0 ? std::min(espera_inactividad_ms, p.espera_total_ms) : p.espera_total_ms;
    p.limite_cuerpo = limite_respuesta > 0 ? limite_respuesta : limite_respuesta_configurado();
    const RespuestaHttp r = ejecuto_peticion(p);
    const QString servidor = url_para_mostrar(url);
    if (!r.completa)
        throw ErrorBase(r.error
                        + (no_salio(r.codigo_error)
                               ? QStringLiteral(". El mensaje %1 no se envió.").arg(t)
                               : QStringLiteral(". El mensaje %1 se envió pero no llegó la respuesta entera: "
                                                "verificar en la aduana antes de enviarlo de nuevo.")
                                     .arg(t)));
    // Stored after the completeness check but before the status check: a cut answer leaves the
    // previous values, while a refused one can still be inspected by whoever catches the error.
    ResponseStream = r.cuerpo;
    httpRes = r.estado;
    if (r.estado < 200 || r.estado > 299)
        throw ErrorBase(QStringLiteral("El servidor %1 respondió con el estado %2: el mensaje %3 se envió y no fue aceptado")
                            .arg(servidor)
                            .arg(r.estado)
                            .arg(t));
    const QStringList lineas = lineas_de_texto(texto_respuesta(r.cuerpo));
    guardo_intercambio(QStringLiteral("IN"), t, lineas, true);
    QString respuesta;
    for (const QString& l : lineas)
        respuesta += l + QStringLiteral("\r\n");
    return respuesta;
}

QString TSoapDNA::ExtractResponse(const QString& source)
{
    QString texto = source;
    // Breaks inside the value go as well: "a", CR LF, "b" comes back as "ab".
    texto.remove(QLatin1Char('\t'));
    texto.remove(QLatin1Char('\n'));
    texto.remove(QLatin1Char('\r'));
    QDomDocument doc;
    if (!cargo_documento_xml(doc, texto))
        return QStringLiteral("error");
    QDomElement cuerpo;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.nodeName() == QLatin1String("SOAP-ENV:Body")) {
            cuerpo = e;
            break;
        }
    if (cuerpo.isNull())
        return QString();
    // With a Body holding r, r holding Out and Out holding the text "abc", the three steps reach
    // that text. A missing level yields a null node, whose value is empty, so no test is needed
    // between steps.
    const QDomNode n = cuerpo.firstChild().firstChild().firstChild();
    return n.isElement() ? n.toElement().text() : n.nodeValue();
}

void TSoapDNA::ConfigRequest(const QString& Request, QByteArray& SOAPRequest)
{
    QString texto = QString::fromUtf8(SOAPRequest);
    // Plain text replacement, so it depends on the exact spelling of the generated request. For
    // Request "X", Execute xmlns="u" becomes m:X.Execute xmlns:m="u". The CRs inserted here are
    // removed below, but the spaces after them stay.
    texto.replace(QStringLiteral("<Execute xmlns="),
                  QStringLiteral("\r        <m:") + Request + QStringLiteral(".Execute xmlns:m="));
    texto.replace(QStringLiteral("<In_>"), QStringLiteral("\r            <m:In>"));
    texto.replace(QStringLiteral("</In_>"), QStringLiteral("</m:In>"));
    texto.replace(QStringLiteral("</Execute>"), QStringLiteral("</m:") + Request + QStringLiteral(".Execute>"));
    texto.remove(QLatin1Char('\r'));
    texto.remove(QLatin1Char('\n'));
    SOAPRequest = texto.toUtf8();
}

QString TSoapDNA::GetTestFile(const QString& archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(lineas_crlf(lineas_de_texto(QString::fromUtf8(f.readAll()))).toBase64());
}

QString TSoapDNA::texto_respuesta(const QByteArray& cuerpo)
{
    const QByteArray bytes = cuerpo.startsWith("\xEF\xBB\xBF") ? cuerpo.mid(3) : cuerpo;
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() works lazily: the conversion happens on assignment to QString, and hasError() means
    // something only after it. Declaring texto as auto would break the test below.
    const QString texto = utf8.decode(bytes);
    if (!utf8.hasError())
        return texto;
    // Not UTF-8: the relay's own answers declare ISO-8859-1 and may be written so.
    static const QRegularExpression declaracion(
        QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"'](iso-8859-1|iso8859-1|latin-?1)[\"']"),
        QRegularExpression::CaseInsensitiveOption);
    // Latin-1 maps every byte to one character, so the declaration can be searched whatever the
    // rest holds. If it names no Latin-1, the UTF-8 reading is returned with its replacement
    // characters.
    if (declaracion.match(QString::fromLatin1(bytes.left(200))).hasMatch())
        return QString::fromLatin1(bytes);
    return texto;
}

bool TSoapDNA::Es_Respuesta_de_Usuario_Invalido(const QString& s)
{
    // XmlError writes codes of the same shape, but its statuses end at I016, so the two do not
    // collide.
    return s.contains(QLatin1String("<Codigo>I017</Codigo>"));
}

}  // namespace dravolt
