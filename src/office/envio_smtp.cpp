#include "office/envio_smtp.h"

#include "database/te_config.h"
#include "network/prueba_smtp.h"
#include "office/te_destinos.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>
#include <memory>

namespace dravolt {

namespace {

QString sin_saltos(QString s)
{
    s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

bool es_ascii(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() > 126 || c.unicode() < 32)
            return false;
    return true;
}

// Content-Disposition of an attachment: its file name quoted, in RFC 2231 form when not ASCII.
QByteArray disposicion(const QString& nombre)
{
    QString n = sin_saltos(nombre);
    if (es_ascii(n)) {
        n.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        return "Content-Disposition: attachment; filename=\"" + n.toLatin1() + '"';
    }
    return "Content-Disposition: attachment; filename*=UTF-8''" + QUrl::toPercentEncoding(n);
}

struct Lista {
    curl_slist* l = nullptr;
    ~Lista() { curl_slist_free_all(l); }
    void agrego(const QByteArray& b) { l = curl_slist_append(l, b.constData()); }
};

}  // namespace

QByteArray encabezado_rfc2047(const QString& valor)
{
    const QString v = sin_saltos(valor);
    if (es_ascii(v))
        return v.toLatin1();
    return "=?UTF-8?B?" + v.toUtf8().toBase64() + "?=";
}

QString mensaje_falta_remitente()
{
    return QStringLiteral("Falta la casilla del remitente: complete \"Remitente\" en Configuración > E-Mail "
                          "o la casilla de la cuenta elegida en \"De:\"");
}

DatosSmtp datos_smtp_configurados(const config& ajustes, const QString& casilla_cuenta)
{
    DatosSmtp d;
    d.host = ajustes.EnvioMail_Host;
    d.puerto = ajustes.EnvioMail_Port > 0 ? QString::number(ajustes.EnvioMail_Port) : QString();
    d.usuario = ajustes.EnvioMail_Username;
    d.clave = ajustes.EnvioMail_Password;
    const QString remitente = ajustes.EnvioMail_Remitente;
    d.remitente = remitente.trimmed().isEmpty() ? casilla_cuenta.trimmed() : remitente;
    d.nombre_remitente = ajustes.EnvioMail_Nombre;
    d.cco = ajustes.EnvioMail_cco;
    d.validar = ajustes.EnvioMail_valida_mail;
    return d;
}

namespace {

// One message as it goes to the server: its envelope and its headers' addresses in ASCII form,
// the server's address and the protection of the connection.
struct EnvioSmtp {
    MensajeSmtp m;
    QString remitente;
    QStringList destinatarios;      // the envelope's: to, copy and blind copy
    int puerto = 0;
    TlsSmtp tls = TlsSmtp::Ninguno;
    QByteArray url;
};

// The sender and the recipients, checked; the server is handed their ASCII form (an
// internationalised domain as its punycode). The reason when the message cannot go, else empty.
QString preparo_casillas(const DatosSmtp& datos, EnvioSmtp& e)
{
    e.remitente = (datos.remitente.trimmed().isEmpty() ? datos.usuario : datos.remitente).trimmed();
    e.destinatarios = e.m.para + e.m.cc;
    if (!datos.cco.trimmed().isEmpty())
        e.destinatarios << datos.cco.trimmed();
    if (e.remitente.isEmpty())
        return mensaje_falta_remitente();
    for (const QString& d : e.destinatarios + QStringList{e.remitente})
        if (!casilla_valida(d))
            return QStringLiteral("Casilla de correo incorrecta: ") + sin_saltos(d);
    for (QStringList* lista : {&e.destinatarios, &e.m.para, &e.m.cc})
        for (QString& d : *lista)
            d = casilla_ascii(d);
    e.remitente = casilla_ascii(e.remitente);
    if (e.m.para.isEmpty())
        return QStringLiteral("Casilla de correo incorrecta");
    return QString();
}

// The server's port, the connection's protection (`forzado`, or the settings' and the port's)
// and its address. The reason when the settings do not give them, else empty.
QString preparo_servidor(const DatosSmtp& datos, const TlsSmtp* forzado, EnvioSmtp& e)
{
    try {
        e.puerto = leo_puerto_smtp(datos.puerto.trimmed().isEmpty() ? QStringLiteral("25") : datos.puerto);
    } catch (const ErrorBase&) {
        e.puerto = -1;
    }
    e.tls = forzado ? *forzado : tls_smtp(datos.validar, e.puerto);
    try {
        if (e.puerto < 0)
            leo_puerto_smtp(datos.puerto);   // raises with the message naming the text
        e.url = url_smtp(datos.host, e.puerto, e.tls);
    } catch (const ErrorBase& error) {
        return error.texto();
    }
    return QString();
}

void agrego_cabeceras(Lista& cabeceras, const DatosSmtp& datos, const EnvioSmtp& e)
{
    const QString nombre = datos.nombre_remitente.trimmed();
    cabeceras.agrego("From: " + (nombre.isEmpty() ? QByteArray() : encabezado_rfc2047(nombre) + ' ') + '<'
                     + e.remitente.toUtf8() + '>');
    cabeceras.agrego("To: " + e.m.para.join(QStringLiteral(", ")).toUtf8());
    if (!e.m.cc.isEmpty())
        cabeceras.agrego("Cc: " + e.m.cc.join(QStringLiteral(", ")).toUtf8());
    cabeceras.agrego("Subject: " + encabezado_rfc2047(e.m.asunto));
    cabeceras.agrego("Date: " + QLocale::c().toString(QDateTime::currentDateTime(),
                                                     QStringLiteral("ddd, dd MMM yyyy HH:mm:ss t")).toLatin1());
    cabeceras.agrego("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@'
                     + e.remitente.section(QLatin1Char('@'), 1).toUtf8() + '>');
    cabeceras.agrego("MIME-Version: 1.0");
}

// The body's parts: the text, then each attachment with its type and its file name. The
// attachments' header lists are kept in `disposiciones` while the message goes.
void armo_partes(curl_mime* mime, const MensajeSmtp& m, std::vector<std::unique_ptr<Lista>>& disposiciones)
{
    curl_mimepart* texto = curl_mime_addpart(mime);
    // Lines end in CRLF: the quoted-printable encoder keeps those as line breaks and would write
    // a bare LF as "=0A", one long line to a reader of the raw message.
    QString texto_cuerpo = m.cuerpo;
    texto_cuerpo.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QByteArray cuerpo = texto_cuerpo.toUtf8();
    curl_mime_data(texto, cuerpo.constData(), size_t(cuerpo.size()));
    curl_mime_type(texto, "text/plain; charset=UTF-8");
    curl_mime_encoder(texto, "quoted-printable");
    for (const QString& a : m.adjuntos) {
        curl_mimepart* parte = curl_mime_addpart(mime);
        const QByteArray ruta = QFile::encodeName(a);
        curl_mime_filedata(parte, ruta.constData());
        curl_mime_filename(parte, nullptr);
        // Its type by its name (a voucher page is text/html), so that the reader's mail program
        // shows it.
        const QByteArray tipo = QMimeDatabase().mimeTypeForFile(a, QMimeDatabase::MatchExtension).name().toLatin1();
        curl_mime_type(parte, tipo.isEmpty() ? "application/octet-stream" : tipo.constData());
        curl_mime_encoder(parte, "base64");
        auto l = std::make_unique<Lista>();
        l->agrego(disposicion(QFileInfo(a).fileName()));
        curl_mime_headers(parte, l->l, 0);
        disposiciones.push_back(std::move(l));
    }
}

// One try at handing the message to the server on the connection `c`; `detalle` receives the
// library's words on a failure.
CURLcode intento_envio(CURL* c, const DatosSmtp& datos, const EnvioSmtp& e, char* detalle)
{
    configuro_conexion_smtp(c, e.url, e.tls, long(qMax(1, datos.espera_ms)), detalle);
    // Credentials only over TLS: a plain connection never carries them.
    const QByteArray u = datos.usuario.toUtf8();
    const QByteArray p = datos.clave.toUtf8();
    if (e.tls != TlsSmtp::Ninguno && !datos.usuario.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, u.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, p.constData());
    }
    const QByteArray de = '<' + e.remitente.toUtf8() + '>';
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, de.constData());
    Lista rcpt;
    for (const QString& d : e.destinatarios)
        rcpt.agrego('<' + d.toUtf8() + '>');
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.l);
    Lista cabeceras;
    agrego_cabeceras(cabeceras, datos, e);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabeceras.l);

    std::unique_ptr<curl_mime, void (*)(curl_mime*)> mime(curl_mime_init(c), curl_mime_free);
    std::vector<std::unique_ptr<Lista>> disposiciones;
    armo_partes(mime.get(), e.m, disposiciones);
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    const CURLcode r = CURLcode(ejecuto_smtp(c));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    return r;
}

bool envio(const DatosSmtp& datos, const MensajeSmtp& dado, const TlsSmtp* forzado, QString* error)
{
    auto falla = [&](const QString& texto) {
        if (error)
            *error = texto;
        return false;
    };
    if (datos.host.trimmed().isEmpty())
        return falla(QStringLiteral("Faltan los datos de configuracion de mail"));
    for (const QString& a : dado.adjuntos)
        if (!QFileInfo(a).isFile())
            return falla(QStringLiteral("No se encontro el archivo del voucher"));
    EnvioSmtp e;
    e.m = dado;
    if (const QString motivo = preparo_casillas(datos, e); !motivo.isEmpty())
        return falla(motivo);
    if (const QString motivo = preparo_servidor(datos, forzado, e); !motivo.isEmpty())
        return falla(motivo);
    const QString servidor = datos.host.trimmed() + QLatin1Char(':') + QString::number(e.puerto);

    QString ultimo;
    for (int intento = 0; intento < 2; ++intento) {
        std::unique_ptr<CURL, void (*)(CURL*)> c(curl_easy_init(), curl_easy_cleanup);
        if (!c)
            return falla(QStringLiteral("No se pudo preparar la comunicación"));
        char detalle[CURL_ERROR_SIZE] = {0};
        const CURLcode r = intento_envio(c.get(), datos, e, detalle);
        if (r == CURLE_OK)
            return true;
        ultimo = texto_error_smtp(int(r), servidor, detalle, e.tls);
        // Only a connection that was never made is tried again: the message cannot have gone.
        if (r != CURLE_COULDNT_CONNECT && r != CURLE_OPERATION_TIMEDOUT && r != CURLE_COULDNT_RESOLVE_HOST)
            break;
    }
    return falla(ultimo);
}

}  // namespace

bool envio_smtp(const DatosSmtp& datos, const MensajeSmtp& m, QString* error)
{
    return envio(datos, m, nullptr, error);
}

bool envio_smtp_con_tls(const DatosSmtp& datos, const MensajeSmtp& m, TlsSmtp tls, QString* error)
{
    return envio(datos, m, &tls, error);
}

}  // namespace dravolt
