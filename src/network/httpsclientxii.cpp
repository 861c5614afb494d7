/*
 * Runs one GET or POST per call and turns the bytes of the answer into text. Each request method
 * prepares its body and hands it to pido, which copies the public fields into a PeticionHttp and
 * runs it; the method then stores status and body in httpRes and OutputStream. The fields are read
 * at the time of the call, so credentials, waits and the size limit must be set beforehand. A
 * status such as 404 is still an answer and lands in httpRes; the error path is for exchanges that
 * did not complete.
 */
#include "network/httpsclientxii.h"

#include "platform/codificacion.h"
#include "base/ajustes.h"

#include <QDir>
#include <QUrl>

namespace dravolt {

namespace {

QByteArray leo_desde_el_principio(QIODevice& d)
{
    if (!d.isOpen())
        d.open(QIODevice::ReadOnly);
    // A sequential device cannot seek, so it yields whatever is still unread.
    if (!d.isSequential())
        d.seek(0);
    return d.readAll();
}

// name=value lines as an application/x-www-form-urlencoded body (UTF-8, percent-encoded).
QByteArray formulario_url(const QStringList& lineas)
{
    QByteArray cuerpo;
    for (const QString& linea : lineas) {
        // The first equals sign separates name and value: "a=b=c" becomes a=b%3Dc, and a line
        // without one, "x", becomes x= with an empty value.
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        const QString nombre = igual < 0 ? linea : linea.left(igual);
        const QString valor = igual < 0 ? QString() : linea.mid(igual + 1);
        if (!cuerpo.isEmpty())
            cuerpo += '&';
        cuerpo += QUrl::toPercentEncoding(nombre) + '=' + QUrl::toPercentEncoding(valor);
    }
    return cuerpo;
}

}  // namespace

RespuestaHttp THttpsClientXII::pido(const QByteArray& metodo, const QString& url, const QByteArray& cuerpo,
                                   const QByteArray& tipo_contenido, const QList<ParteFormulario>& partes) const
{
    PeticionHttp p;
    p.metodo = metodo;
    p.url = url;
    p.cuerpo = cuerpo;
    p.partes = partes;
    if (!tipo_contenido.isEmpty())
        p.encabezados.append({QStringLiteral("Content-Type"), QString::fromLatin1(tipo_contenido)});
    p.usuario = UserName;
    p.clave = Password;
    // The credentials wait for the server's challenge instead of going out with the first request.
    p.autenticacion_preventiva = false;
    p.espera_conexion_ms = ConnectionTimeout;
    p.espera_inactividad_ms = ResponseTimeout;
    p.espera_total_ms = TotalTimeout;
    p.limite_cuerpo = LimiteRespuesta;
    p.progreso = Progreso;
    return ejecuto_peticion(p);
}

QString THttpsClientXII::Get(const QString& AUrl)
{
    const RespuestaHttp r = pido("GET", AUrl, QByteArray(), QByteArray());
    if (!r.completa)
        throw ErrorHttp(r.error, r.codigo_error);
    httpRes = r.estado;
    OutputStream = r.cuerpo;
    return texto_segun_charset(r.cuerpo, r.tipo_contenido);
}

QString THttpsClientXII::Get(const QString& AUrl, QByteArray& Ms)
{
    // Cleared before the request, so after a failure Ms is empty while OutputStream still holds
    // the previous body.
    Ms.clear();
    const RespuestaHttp r = pido("GET", AUrl, QByteArray(), QByteArray());
    if (!r.completa)
        throw ErrorHttp(r.error, r.codigo_error);
    httpRes = r.estado;
    Ms = r.cuerpo;
    OutputStream = r.cuerpo;
    QString texto;
    // Unifies the line ends: a body of "a", line feed, "b" comes out as two lines, both closed by
    // carriage return and line feed.
    for (const QString& linea : lineas_de_texto(texto_de_ansi_o_bom(r.cuerpo)))
        texto += linea + QLatin1String("\r\n");
    // The match is case-sensitive, so a lower-case "iso-8859-1" stays as it is.
    return texto.replace(QLatin1String("ISO-8859-1"), QLatin1String("UTF-8"));
}

QString THttpsClientXII::Post(const QString& AUrl, QIODevice& ASource)
{
    // With no content type given, the raw body is sent without a Content-Type header.
    const RespuestaHttp r = pido("POST", AUrl, leo_desde_el_principio(ASource), QByteArray());
    if (!r.completa) {
        httpRes = 0;
        OutputStream.clear();
        return QString();
    }
    httpRes = r.estado;
    OutputStream = r.cuerpo;
    return texto_de_windows1252(r.cuerpo);
}

QString THttpsClientXII::Post(const QString& AUrl, const QStringList& ASource)
{
    const RespuestaHttp r = pido("POST", AUrl, formulario_url(ASource), "application/x-www-form-urlencoded");
    if (!r.completa) {
        httpRes = 0;
        OutputStream.clear();
        return QString();
    }
    httpRes = r.estado;
    OutputStream = r.cuerpo;
    return texto_segun_charset(r.cuerpo, r.tipo_contenido);
}

QString THttpsClientXII::PostFile(const QString& AUrl, QIODevice& ASource, const QString& FileName)
{
    // The file name makes libcurl send the part as a file field; the request's own body stays
    // empty because the parts replace it.
    const ParteFormulario parte{"VERSIONDUA", leo_desde_el_principio(ASource), FileName};
    const RespuestaHttp r = pido("POST", AUrl, QByteArray(), QByteArray(), {parte});
    if (!r.completa)
        throw ErrorHttp(r.error, r.codigo_error);
    httpRes = r.estado;
    OutputStream = r.cuerpo;
    return texto_segun_charset(r.cuerpo, r.tipo_contenido);
}

void THttpsClientXII::SetDnaPass()
{
    const QString archivo = QDir(doy_directorio_windows()).filePath(QStringLiteral("aduana.ini"));
    UserName = leo_ini_archivo(archivo, QStringLiteral("CONFIG"), QStringLiteral("USER"));
    Password = leo_ini_archivo(archivo, QStringLiteral("CONFIG"), QStringLiteral("PASS"));
}

}  // namespace dravolt
