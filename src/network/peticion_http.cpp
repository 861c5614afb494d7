/*
 * Performs HTTP exchanges through libcurl and holds the settings and text helpers that go with
 * them. ejecuto_peticion works on a copy of the request and calls un_pedido once per hop, deciding
 * itself whether and how a redirect is followed. un_pedido creates a fresh libcurl handle, fills
 * in its options in steps, runs it and lets leo_resultado translate the outcome into a
 * RespuestaHttp. During the transfer two callbacks share state with un_pedido through pointers:
 * recibo collects the body within its limit, and vigilo measures silence and reports progress.
 */
#include "network/peticion_http.h"

#include "platform/codificacion.h"
#include "platform/registro.h"
#include "base/ajustes.h"

#include <QFile>
#include <QStringConverter>
#include <QStringDecoder>
#include <QUrl>

#include <chrono>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace dravolt {

// The info level is enabled by default, so the qCInfo lines below are logged without further
// configuration.
Q_LOGGING_CATEGORY(lcHttp, "dravolt.http", QtInfoMsg)

ErrorHttp::ErrorHttp(const QString& texto, int codigo) : ErrorBase(texto), m_codigo(codigo) {}

// ---- settings -----------------------------------------------------------------------------------

ProxyHttp leo_proxy_registro()
{
    // Returned as it stands when the key cannot be created or HOST is blank, so the caller sees an
    // empty host and USER, PASS and PORT are not even read.
    ProxyHttp proxy;
    Registro reg(Colmena::Usuario);
    const QString clave = QLatin1String(CLAVE_PROXY);
    if (!reg.existe_clave(clave) && !reg.creo_clave(clave))
        return proxy;
    // Missing values are written with neutral contents, so that the key shows all the names that
    // can be filled in; existing values are left alone.
    for (const char* nombre : {"HOST", "USER", "PASS"}) {
        if (!reg.existe_valor(clave, QLatin1String(nombre)))
            reg.grabo_texto(clave, QLatin1String(nombre), QString());
    }
    for (const char* nombre : {"PORT", "AUTENTICATION"}) {
        if (!reg.existe_valor(clave, QLatin1String(nombre)))
            reg.grabo_entero(clave, QLatin1String(nombre), 0);
    }
    const auto host = reg.leo_texto(clave, QStringLiteral("HOST"));
    if (!host.leido() || host.valor.trimmed().isEmpty())
        return proxy;
    proxy.host = host.valor.trimmed();
    proxy.usuario = reg.leo_texto(clave, QStringLiteral("USER")).valor;
    proxy.clave = reg.leo_texto(clave, QStringLiteral("PASS")).valor;
    proxy.puerto = reg.leo_entero(clave, QStringLiteral("PORT")).valor;
    // Taken over unchecked; tipo_autenticacion_proxy later maps unknown numbers to no
    // authentication.
    proxy.autenticacion = reg.leo_entero(clave, QStringLiteral("AUTENTICATION")).valor;
    return proxy;
}

QString archivo_ca_adicional()
{
    // Comes from the machine hive, unlike the proxy, which belongs to the user. An empty result
    // means that no additional certificate file is configured.
    const auto valor = Registro(Colmena::Maquina).leo_texto(clave_programa(), QLatin1String(VALOR_ARCHIVO_CA));
    return valor.leido() ? valor.valor.trimmed() : QString();
}

// ---- texts --------------------------------------------------------------------------------------

QByteArray charset_declarado(const QByteArray& tipo_contenido)
{
    const QList<QByteArray> partes = tipo_contenido.split(';');
    // Starts at 1 because element 0 is the media type itself. For text/html; Charset="utf-8" the
    // loop finds the parameter regardless of case and returns utf-8 without the quotes.
    for (qsizetype i = 1; i < partes.size(); ++i) {
        const QByteArray p = partes[i].trimmed();
        const qsizetype igual = p.indexOf('=');
        if (igual < 0 || p.left(igual).trimmed().toLower() != "charset")
            continue;
        QByteArray valor = p.mid(igual + 1).trimmed();
        if (valor.size() >= 2 && valor.startsWith('"') && valor.endsWith('"'))
            valor = valor.mid(1, valor.size() - 2);
        return valor.trimmed();
    }
    return QByteArray();
}

QString texto_segun_charset(const QByteArray& cuerpo, const QByteArray& tipo_contenido)
{
    const QByteArray charset = charset_declarado(tipo_contenido);
    if (!charset.isEmpty()) {
        // A declared character set takes precedence over a byte-order mark. A name the decoder
        // does not know is no error: the text is then decoded as if nothing had been declared.
        QStringDecoder d(charset.constData());
        if (d.isValid())
            return d.decode(cuerpo);
    }
    return texto_de_ansi_o_bom(cuerpo);
}

bool es_texto_bien_formado(const QByteArray& cuerpo)
{
    if (cuerpo.isEmpty())
        return true;
    // Without an expected first character, Qt recognizes the encoding by the byte-order mark
    // alone; a body without one takes the Windows-1252 branch.
    const auto codificacion = QStringConverter::encodingForData(cuerpo);
    QString texto;
    if (codificacion) {
        QStringDecoder d(*codificacion);
        texto = d.decode(cuerpo);
        if (d.hasError())
            return false;
    } else {
        texto = texto_de_windows1252(cuerpo);
    }
    // A zero character marks binary data. It also rejects UTF-16 without a byte-order mark, where
    // the letter A arrives as the bytes 41 00 and the second one becomes a zero character.
    return !texto.contains(QChar(0));
}

QStringList lineas_de_texto(const QString& texto)
{
    QStringList lineas;
    qsizetype inicio = 0;
    const qsizetype n = texto.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lineas << texto.mid(inicio, i - inicio);
            // Carriage return plus line feed counts as one line end; without this step each such
            // pair would add an empty line.
            if (c == QLatin1Char('\r') && i + 1 < n && texto.at(i + 1) == QLatin1Char('\n'))
                ++i;
            inicio = i + 1;
        }
        ++i;
    }
    // Text after the last line end is a line of its own, but a closing line end adds none: "a"
    // plus line feed gives one line, and "a", two line feeds, "b" gives three, the middle one
    // empty.
    if (inicio < n)
        lineas << texto.mid(inicio);
    return lineas;
}

QString url_para_mostrar(const QString& url)
{
    const QUrl u(url);
    if (!u.isValid() || u.host().isEmpty())
        return QStringLiteral("(dirección no válida)");
    // User info, query and fragment can hold credentials or personal data, so they are removed
    // before the address reaches a log or a message.
    return u.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString(QUrl::FullyEncoded);
}

// ---- the engine ---------------------------------------------------------------------------------

namespace {

void inicio_biblioteca()
{
    static std::once_flag una_vez;
    // The global set-up has to finish before any other use of libcurl; call_once makes a second
    // thread wait until the first has completed it.
    std::call_once(una_vez, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The three deleters let unique_ptr release libcurl's objects on each way out of a function.
struct LiberoEasy {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct LiberoLista {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct LiberoMime {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};

// Where the body goes, and how much of it may come.
struct Recepcion {
    QByteArray* cuerpo = nullptr;
    qint64 limite = 0;
    bool excedida = false;
};

// Called by libcurl for each piece of the body. With a limit of 1000 and 900 bytes held, a piece
// of 200 is refused whole and the body stays at 900; reaching exactly 1000 is accepted. The flag
// excedida lets leo_resultado tell this stop from other write errors.
size_t recibo(char* datos, size_t tam, size_t n, void* destino)
{
    auto* r = static_cast<Recepcion*>(destino);
    if (r->limite > 0 && r->cuerpo->size() + qint64(tam * n) > r->limite) {
        r->excedida = true;
        return 0;   // ends the transfer with a write error
    }
    r->cuerpo->append(datos, qsizetype(tam * n));
    return tam * n;
}

// The silence watch: the clock starts once the request is on its way (connecting has its own
// time-out) and restarts with every byte that moves either way.
struct Vigilancia {
    CURL* curl = nullptr;
    int espera_ms = 0;
    bool en_camino = false;
    // The start value -1 differs from every real count, so the first check after the request is on
    // its way registers as movement even at 0 bytes.
    curl_off_t bajado = -1;
    curl_off_t subido = -1;
    std::chrono::steady_clock::time_point ultimo;
    bool vencida = false;
    const std::function<void(qint64, qint64)>* progreso = nullptr;
};

// libcurl calls this regularly during the transfer, also while nothing moves, which is what lets
// it notice silence. A result of 0 continues; any other value aborts the transfer.
int vigilo(void* p, curl_off_t, curl_off_t bajado, curl_off_t, curl_off_t subido)
{
    auto* v = static_cast<Vigilancia*>(p);
    const auto ahora = std::chrono::steady_clock::now();
    if (!v->en_camino) {
        curl_off_t previo = 0;
        // This time stays 0 until connection and handshake are done, so the connecting phase is
        // not counted as silence.
        curl_easy_getinfo(v->curl, CURLINFO_PRETRANSFER_TIME_T, &previo);
        if (previo <= 0)
            return 0;
        v->en_camino = true;
        v->ultimo = ahora;
    }
    if (bajado != v->bajado || subido != v->subido) {
        // The pointer may be null and the function behind it empty, so both are tested. Uploaded
        // bytes restart the clock but are not reported.
        if (v->progreso && *v->progreso && bajado != v->bajado) {
            // libcurl gives -1 when the server announced no size; the callback receives 0 instead.
            curl_off_t total = -1;
            curl_easy_getinfo(v->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
            (*v->progreso)(qint64(bajado), qint64(qMax<curl_off_t>(total, 0)));
        }
        v->bajado = bajado;
        v->subido = subido;
        v->ultimo = ahora;
        return 0;
    }
    if (v->espera_ms > 0
        && std::chrono::duration_cast<std::chrono::milliseconds>(ahora - v->ultimo).count() > v->espera_ms) {
        // The abort reaches un_pedido as a generic callback error; this flag is what lets
        // texto_error name the time-out.
        v->vencida = true;
        return 1;
    }
    return 0;
}

// Header names and values never carry a line break into the request.
QByteArray limpio_encabezado(const QString& texto)
{
    // Removing the breaks joins the pieces into one line, so a value with a line break in it
    // cannot start a second header.
    QString t = texto;
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    return t.trimmed().toUtf8();
}

bool tiene_encabezado(const PeticionHttp& p, const char* nombre)
{
    for (const auto& e : p.encabezados)
        if (e.first.trimmed().compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString servidor_de(const QString& url)
{
    const QUrl u(url);
    if (u.host().isEmpty())
        return QStringLiteral("(dirección no válida)");
    // QUrl::port gives -1 when the address names no port, so "host:8080" keeps its port and a
    // plain host stays plain.
    return u.port() > 0 ? u.host() + QLatin1Char(':') + QString::number(u.port()) : u.host();
}

QString texto_error(CURLcode codigo, const QString& servidor, const char* detalle, bool vencida)
{
    // libcurl's own words (English) go to the log only; the message says it in Spanish.
    const QString det = QString::fromUtf8(detalle && *detalle ? detalle : curl_easy_strerror(codigo)).trimmed();
    qCInfo(lcHttp).noquote() << "libcurl" << int(codigo) << servidor << det;
    // Checked before the code, because a transfer stopped by vigilo carries the callback-abort
    // code and would otherwise end in the default text.
    if (vencida)
        return QStringLiteral("El servidor %1 dejó de responder (tiempo de espera agotado)").arg(servidor);
    switch (codigo) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("La dirección %1 no es válida (solo se admiten http y https)").arg(servidor);
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("No se encontró el servidor proxy configurado");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("No se encontró el servidor %1").arg(servidor);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("No se pudo conectar con el servidor %1: el servidor no acepta conexiones o no se puede llegar a él")
            .arg(servidor);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("El servidor %1 no respondió a tiempo").arg(servidor);
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("El certificado del servidor %1 no es válido para esa dirección o no es de confianza").arg(servidor);
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("No se pudo leer el archivo de certificados de confianza");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("No se pudo establecer la conexión segura con %1").arg(servidor);
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("La comunicación con el servidor %1 se interrumpió").arg(servidor);
    default:
        return QStringLiteral("Error de comunicación con el servidor %1 (código %2)").arg(servidor).arg(int(codigo));
    }
}

long tipo_autenticacion_proxy(int tipo)
{
    // A number outside the enumeration matches no case and falls through to CURLAUTH_NONE.
    switch (static_cast<AutenticacionProxy>(tipo)) {
    case AutenticacionProxy::Basica: return CURLAUTH_BASIC;
    case AutenticacionProxy::Digest: return CURLAUTH_DIGEST;
    case AutenticacionProxy::Ntlm: return CURLAUTH_NTLM;
    case AutenticacionProxy::Ninguna: break;
    }
    return CURLAUTH_NONE;
}

// The address (http and https only, no redirect followed), the check of the server's certificate,
// the program's name and the waits, watched by `vigilancia`. libcurl keeps its own copy of each
// text; the error buffer is the caller's.
void opciones_conexion(CURL* c, const PeticionHttp& p, char* detalle, Vigilancia& vigilancia)
{
    const QByteArray url = QUrl(p.url).toEncoded();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are left to ejecuto_peticion, which checks the new address and drops the
    // credentials before contacting another server.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its time-outs, which matters when requests run on
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detalle);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = QFile::encodeName(archivo_ca_adicional());
    if (!ca.isEmpty()) {
        // This option replaces the library's default certificate file. The library's certificate
        // directory, when it has one, is therefore named explicitly so that it stays in use next
        // to the additional file.
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
        if (const char* sistema = curl_version_info(CURLVERSION_NOW)->capath)
            curl_easy_setopt(c, CURLOPT_CAPATH, sistema);
    }
    const QByteArray agente = "Dravolt/" + doy_version(4).toLatin1();
    curl_easy_setopt(c, CURLOPT_USERAGENT, agente.constData());

    // libcurl reads 0 as its own default of 300 seconds, hence the lower bound of 1 ms.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(qMax(1, p.espera_conexion_ms)));
    if (p.espera_total_ms > 0)
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(p.espera_total_ms));
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, vigilo);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &vigilancia);
    // Progress calls are off by default; without this line vigilo would never run and silence
    // would go unnoticed.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
}

// The proxy, when the request names one ("" turns every proxy off), with its credentials.
void opciones_proxy(CURL* c, const PeticionHttp& p)
{
    // Setting nothing leaves libcurl free to use the proxy environment variables, which is
    // different from setting an empty host.
    if (!p.proxy)
        return;
    const QByteArray proxy_host = p.proxy->host.trimmed().toUtf8();
    curl_easy_setopt(c, CURLOPT_PROXY, proxy_host.constData());
    if (proxy_host.isEmpty())
        return;
    // A port outside 1 to 65535 is not passed on; libcurl then uses the port in the host text or
    // its own default.
    if (p.proxy->puerto > 0 && p.proxy->puerto <= 65535)
        curl_easy_setopt(c, CURLOPT_PROXYPORT, long(p.proxy->puerto));
    const long auth = tipo_autenticacion_proxy(p.proxy->autenticacion);
    if (auth != CURLAUTH_NONE) {
        const QByteArray proxy_usuario = p.proxy->usuario.toUtf8();
        const QByteArray proxy_clave = p.proxy->clave.toUtf8();
        curl_easy_setopt(c, CURLOPT_PROXYAUTH, auth);
        curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, proxy_usuario.constData());
        curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, proxy_clave.constData());
    }
}

// The server's credentials, never handed on to another server.
void opciones_credenciales(CURL* c, const PeticionHttp& p)
{
    const QByteArray usuario = p.usuario.toUtf8();
    const QByteArray clave = p.clave.toUtf8();
    // A password without a user name is not sent.
    if (!p.usuario.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, clave.constData());
        // With CURLAUTH_BASIC the credentials go out in the first request; with CURLAUTH_ANY
        // libcurl first asks without them and then picks a method the server offers.
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, p.autenticacion_preventiva ? CURLAUTH_BASIC : CURLAUTH_ANY);
    }
    curl_easy_setopt(c, CURLOPT_UNRESTRICTED_AUTH, 0L);
}

// The request's headers, each without line breaks, and none of the ones the library would add
// on its own.
std::unique_ptr<curl_slist, LiberoLista> encabezados(const PeticionHttp& p)
{
    std::unique_ptr<curl_slist, LiberoLista> lista;
    auto agrego = [&lista](const QByteArray& linea) {
        curl_slist* nueva = curl_slist_append(lista.get(), linea.constData());
        // A null result means the append failed and the old list is still valid, so it is kept. On
        // success the head is usually the same pointer as before; without the release, reset would
        // free the very list it is about to hold.
        if (nueva) {
            (void)lista.release();
            lista.reset(nueva);
        }
    };
    for (const auto& [nombre, valor] : p.encabezados) {
        const QByteArray n = limpio_encabezado(nombre);
        if (n.isEmpty())
            continue;
        const QByteArray v = limpio_encabezado(valor);
        // libcurl takes "Name;" as a header with an empty value, whereas "Name:" with nothing
        // after it would suppress the header.
        agrego(v.isEmpty() ? n + ';' : n + ": " + v);
    }
    // Removes the Expect: 100-continue that libcurl may add to larger bodies, and with it the wait
    // for the server's go-ahead.
    agrego("Expect:");
    const bool con_cuerpo = p.metodo == "POST" || p.metodo == "PUT";
    // Forms of parts are left out because libcurl must write their Content-Type itself, including
    // the boundary that separates the parts.
    if (con_cuerpo && p.partes.isEmpty() && !tiene_encabezado(p, "Content-Type"))
        agrego("Content-Type:");   // a raw body goes without the form type the library would add
    return lista;
}

// The method and the body: a form of parts, a raw body, or a GET. The form returned lives as
// long as the exchange; a raw body is the request's own.
std::unique_ptr<curl_mime, LiberoMime> metodo_y_cuerpo(CURL* c, const PeticionHttp& p)
{
    // Stays null unless the request has parts. The caller must keep it until the transfer has
    // ended, since the handle only refers to it.
    std::unique_ptr<curl_mime, LiberoMime> formulario;
    const bool con_cuerpo = p.metodo == "POST" || p.metodo == "PUT";
    if (!p.partes.isEmpty()) {
        formulario.reset(curl_mime_init(c));
        for (const auto& parte : p.partes) {
            curl_mimepart* mp = curl_mime_addpart(formulario.get());
            curl_mime_name(mp, parte.nombre.constData());
            // Copies the bytes, and the explicit size lets zero bytes through.
            curl_mime_data(mp, parte.datos.constData(), size_t(parte.datos.size()));
            if (!parte.nombre_archivo.isEmpty())
                curl_mime_filename(mp, parte.nombre_archivo.toUtf8().constData());
        }
        // Makes the request a POST; for PUT the custom request below changes just the method word
        // and leaves the form as it is.
        curl_easy_setopt(c, CURLOPT_MIMEPOST, formulario.get());
        if (p.metodo == "PUT")
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "PUT");
    } else if (con_cuerpo) {
        // The explicit size keeps a body with zero bytes whole, as libcurl would otherwise measure
        // it as a C string. CURLOPT_POSTFIELDS stores only the pointer, so p.cuerpo must not
        // change or vanish before the transfer ends.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(p.cuerpo.size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, p.cuerpo.constData());
        if (p.metodo == "PUT")
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "PUT");
    } else {
        // Without parts, any method other than POST and PUT ends up here as a GET.
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }
    return formulario;
}

// What came back: the status, the content type, and where a redirect points; or the error.
void leo_resultado(CURL* c, CURLcode res, const PeticionHttp& p, const char* detalle, bool vencida, bool excedida,
                   QString* redireccion, RespuestaHttp& r)
{
    long estado = 0;
    // Read on failure too, because an exchange can break off after the status line; without any
    // answer the value is 0.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &estado);
    r.estado = int(estado);
    const char* tipo = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &tipo) == CURLE_OK && tipo)
        r.tipo_contenido = QByteArray(tipo);
    if (res == CURLE_OK) {
        r.completa = true;
        const char* destino = nullptr;
        // libcurl has already resolved a relative Location against the current address, so the
        // text is absolute.
        if (redireccion && curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &destino) == CURLE_OK && destino)
            *redireccion = QString::fromUtf8(destino);
    } else {
        r.codigo_error = int(res);
        r.error = texto_error(res, servidor_de(p.url), detalle, vencida);
        // Covers both ways of exceeding the limit: excedida when recibo counted too many bytes,
        // CURLE_FILESIZE_EXCEEDED when the announced size was already too large. It replaces the
        // general text, which was logged just before.
        if (excedida || res == CURLE_FILESIZE_EXCEEDED)
            r.error = QStringLiteral("La respuesta del servidor %1 supera el tamaño máximo admitido (%2 bytes)")
                          .arg(servidor_de(p.url))
                          .arg(p.limite_cuerpo);
    }
}

// One exchange, without following redirects.
RespuestaHttp un_pedido(const PeticionHttp& p, QString* redireccion)
{
    RespuestaHttp r;
    inicio_biblioteca();
    std::unique_ptr<CURL, LiberoEasy> curl(curl_easy_init());
    if (!curl) {
        r.error = QStringLiteral("No se pudo preparar la comunicación");
        r.codigo_error = CURLE_FAILED_INIT;
        return r;
    }
    CURL* c = curl.get();
    // Starts empty so that texto_error falls back to libcurl's standard text when no detail was
    // written.
    char detalle[CURL_ERROR_SIZE] = {0};
    Vigilancia vigilancia;
    vigilancia.curl = c;
    vigilancia.espera_ms = p.espera_inactividad_ms;
    vigilancia.progreso = &p.progreso;
    opciones_conexion(c, p, detalle, vigilancia);
    opciones_proxy(c, p);
    opciones_credenciales(c, p);
    // Held in a variable until after the transfer because libcurl does not copy the header list.
    const std::unique_ptr<curl_slist, LiberoLista> lista = encabezados(p);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, lista.get());
    const std::unique_ptr<curl_mime, LiberoMime> formulario = metodo_y_cuerpo(c, p);

    Recepcion recepcion;
    // The bytes go straight into the result, so what arrived before a failure remains in r.cuerpo.
    recepcion.cuerpo = &r.cuerpo;
    recepcion.limite = p.limite_cuerpo;
    // Stops an answer whose announced size is too large before its body is read; recibo handles
    // answers that announce none.
    if (p.limite_cuerpo > 0)
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(p.limite_cuerpo));   // an announced size
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, recibo);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &recepcion);

    const CURLcode res = curl_easy_perform(c);
    leo_resultado(c, res, p, detalle, vigilancia.vencida, recepcion.excedida, redireccion, r);
    return r;
}

// Scheme, host and port: where credentials may go.
bool mismo_origen(const QUrl& a, const QUrl& b)
{
    // Fills in the default port, so an https address without a port equals the same one with 443.
    // A change from http to https on one host is still a different origin, because scheme and port
    // differ.
    auto puerto = [](const QUrl& u) { return u.port(u.scheme() == QLatin1String("https") ? 443 : 80); };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && puerto(a) == puerto(b);
}

constexpr int MAXIMO_REDIRECCIONES = 5;

}  // namespace

RespuestaHttp ejecuto_peticion(const PeticionHttp& peticion)
{
    // Hops change this copy alone: credentials dropped on the way stay dropped for later hops,
    // even if one leads back to the first server.
    PeticionHttp p = peticion;
    const QUrl origen(peticion.url);
    // Judged on the first address, so a request that began with https refuses a redirect to plain
    // http at any hop.
    const bool segura = origen.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    for (int salto = 0;; ++salto) {
        QString destino;
        RespuestaHttp r = un_pedido(p, &destino);
        if (!r.completa) {
            qCInfo(lcHttp).noquote() << p.metodo << url_para_mostrar(p.url) << "falló:" << r.error;
            return r;
        }
        const bool es_redireccion = r.estado == 301 || r.estado == 302 || r.estado == 303 || r.estado == 307
                                    || r.estado == 308;
        // A redirect status without a target address is handed back as an ordinary answer, as are
        // other 3xx codes such as 304.
        if (!es_redireccion || destino.isEmpty())
            return r;
        const QUrl nueva(destino);
        const QString esquema = nueva.scheme().toLower();
        if ((esquema != QLatin1String("http") && esquema != QLatin1String("https"))
            || (segura && esquema != QLatin1String("https"))) {
            // A new result is built so that the body of the redirect page is not passed on; the
            // redirect status itself is kept.
            RespuestaHttp error;
            error.estado = r.estado;
            error.codigo_error = CURLE_UNSUPPORTED_PROTOCOL;
            error.error = QStringLiteral("El servidor %1 redirige a una dirección no segura o no admitida: %2")
                              .arg(servidor_de(p.url), url_para_mostrar(destino));
            qCInfo(lcHttp).noquote() << error.error;
            return error;
        }
        // salto starts at 0, so the redirects met at 0 to 4 are followed and the sixth one fails,
        // after at most six exchanges.
        if (salto >= MAXIMO_REDIRECCIONES) {
            RespuestaHttp error;
            error.estado = r.estado;
            error.codigo_error = CURLE_TOO_MANY_REDIRECTS;
            error.error = QStringLiteral("El servidor %1 redirige demasiadas veces").arg(servidor_de(peticion.url));
            return error;
        }
        // Compares with the hop just made and must run before p.url is replaced below; afterwards
        // both sides would be the same address.
        if (!mismo_origen(QUrl(p.url), nueva)) {
            // Credentials, and headers that may carry them, stay with the server they were meant for.
            p.usuario.clear();
            p.clave.clear();
            p.encabezados.clear();
        }
        // A 303 turns any method into a GET, and a 301 or 302 does so for POST. A PUT answered
        // with 301 or 302, and any request answered with 307 or 308, is repeated with its method
        // and body.
        if (r.estado == 303 || ((r.estado == 301 || r.estado == 302) && p.metodo == "POST")) {
            p.metodo = "GET";
            p.cuerpo.clear();
            p.partes.clear();
        }
        p.url = destino;
    }
}

}  // namespace dravolt
