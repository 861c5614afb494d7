/*
 * Sends HTTP requests for callers that set plain fields first and then call one method. Get, Post,
 * PostFile and Put differ only in how they prepare the body; they meet in ejecuto, which copies
 * the fields into a request and keeps the status, raw body, error and decoded text. Each call
 * overwrites the previous outcome, so httpRes and the error must be read before the next one. Text
 * travels as Windows-1252, except the file PostFile rewrites from a stream, which is UTF-8.
 */
#include "network/httpsclientx.h"

#include "platform/codificacion.h"
#include "base/ajustes.h"
#include "base/funciones.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace dravolt {

namespace {

// Every line gets its break, the last one included: "a" and "b" become a, CRLF, b, CRLF.
QByteArray lineas_ansi(const QStringList& lineas)
{
    QString texto;
    for (const QString& l : lineas)
        texto += l + QLatin1String("\r\n");
    return windows1252_de_texto(texto);
}

// Opens a closed device and rewinds one that can seek, so a stream just written is sent whole. A
// sequential device is read from where it stands. The device is left open.
QByteArray leo_desde_el_principio(QIODevice& d)
{
    if (!d.isOpen())
        d.open(QIODevice::ReadOnly);
    if (!d.isSequential())
        d.seek(0);
    return d.readAll();
}

}  // namespace

THttpsClient::THttpsClient()
{
    Ss.open(QIODevice::ReadWrite);
    seteo_proxy();
}

void THttpsClient::seteo_proxy()
{
    // A host already set wins; the registry's proxy is read only when the host is blank.
    if (!Proxy.host.trimmed().isEmpty())
        return;
    Proxy = leo_proxy_registro();
}

// Replaces the credentials with those of ADUANA.INI, and must be called before the request that
// needs them.
void THttpsClient::SetDnaPass()
{
    UserName = leo_ini_archivo(QStringLiteral("ADUANA.INI"), QStringLiteral("CONFIG"), QStringLiteral("USER"));
    Password = leo_ini_archivo(QStringLiteral("ADUANA.INI"), QStringLiteral("CONFIG"), QStringLiteral("PASS"));
}

QList<QPair<QString, QString>> THttpsClient::agrego_headers() const
{
    QList<QPair<QString, QString>> h;
    if (!SoapAction.isEmpty())
        h.append({QStringLiteral("SOAPAction"), SoapAction});
    if (!Authorization.isEmpty())
        h.append({QStringLiteral("Authorization"), Authorization});
    for (const QString& linea : FHeaders) {
        // Splits at the first colon only, so a value may hold more of them: "X-Hora: 10:30" gives
        // the name X-Hora and the value 10:30. Quotes are dropped from the name alone, and a line
        // without a colon becomes a name with an empty value.
        const qsizetype dos_puntos = linea.indexOf(QLatin1Char(':'));
        QString nombre = dos_puntos < 0 ? linea : linea.left(dos_puntos);
        nombre.remove(QLatin1Char('"'));
        const QString valor = dos_puntos < 0 ? QString() : linea.mid(dos_puntos + 1).trimmed();
        h.append({nombre.trimmed(), valor});
    }
    return h;
}

QString THttpsClient::ejecuto(const QByteArray& metodo, const QString& url, const QByteArray& cuerpo,
                              const QList<ParteFormulario>& partes)
{
    PeticionHttp p;
    p.metodo = metodo;
    p.url = url;
    p.cuerpo = cuerpo;
    p.partes = partes;
    p.encabezados = agrego_headers();
    p.usuario = UserName;
    p.clave = Password;
    p.autenticacion_preventiva = true;
    p.proxy = Proxy;   // an empty host: no proxy, whatever the environment says
    // One setting serves both the wait to connect and the wait without data; the total limit is
    // separate.
    p.espera_conexion_ms = SocketTimeout;
    p.espera_inactividad_ms = SocketTimeout;
    p.espera_total_ms = TotalTimeout;
    const RespuestaHttp r = ejecuto_peticion(p);
    httpRes = r.estado;
    m_cuerpo = r.cuerpo;
    // Filled only when the response did not complete. A complete answer with an error status
    // leaves it empty, so callers need to look at httpRes as well.
    m_error = r.completa ? QString() : r.error;
    m_salida = texto_de_windows1252(m_cuerpo);
    return m_salida;
}

QString THttpsClient::Get(const QString& AUrl)
{
    return ejecuto("GET", AUrl, QByteArray());
}

QString THttpsClient::Get(const QString& AUrl, QByteArray& Ms)
{
    Ms.clear();
    const QString texto = ejecuto("GET", AUrl, QByteArray());
    // Hands over the bytes as received, while the returned text is the decoded form.
    Ms = m_cuerpo;
    return texto;
}

QBuffer& THttpsClient::GetStream(const QString& AUrl)
{
    const QString texto = ejecuto("GET", AUrl, QByteArray());
    // QBuffer ignores setData while it is open, so it is closed first and reopened at the start.
    // The caller gets a reference to this client's own buffer, which the next GetStream
    // overwrites.
    Ss.close();
    Ss.setData(windows1252_de_texto(texto));
    Ss.open(QIODevice::ReadWrite);
    Ss.seek(0);
    return Ss;
}

QString THttpsClient::Post(const QString& AUrl, QIODevice& ASource)
{
    return ejecuto("POST", AUrl, leo_desde_el_principio(ASource));
}

QString THttpsClient::Post(const QString& AUrl, const QStringList& ASource)
{
    return ejecuto("POST", AUrl, lineas_ansi(ASource));
}

// The text is sent as one line and gains a final CRLF, unlike the Put that takes a single text.
QString THttpsClient::Post(const QString& AUrl, const QString& Source)
{
    return ejecuto("POST", AUrl, lineas_ansi({Source}));
}

QString THttpsClient::PostFile(const QString& AUrl, const QString& FileName)
{
    QFile archivo(FileName);
    if (!archivo.open(QIODevice::ReadOnly)) {
        // No request is made, so the outcome of an earlier one is wiped; status 0 with an error
        // text tells the caller nothing was sent.
        httpRes = 0;
        m_cuerpo.clear();
        m_salida.clear();
        m_error = QStringLiteral("No se pudo leer el archivo %1").arg(QFileInfo(FileName).fileName());
        return m_salida;
    }
    const QString nombre = QFileInfo(FileName).fileName();
    // The form has two parts: a fixed one without a file name, then the file, whose name serves
    // both as the part's name and as its file name.
    ParteFormulario upload{"upload", "Upload", QString()};
    ParteFormulario parte{nombre.toUtf8(), archivo.readAll(), nombre};
    return ejecuto("POST", AUrl, QByteArray(), {upload, parte});
}

// Rewrites the stream as UTF-8 text with CRLF line ends in a temporary file and sends that through
// the other PostFile. It is meant for text, since binary content would be changed by the
// conversion.
QString THttpsClient::PostFile(const QString& AUrl, QIODevice& Stream, const QString& FileName)
{
    // Only the file's own name is kept, so the file stays inside this call's temporary folder.
    const QString nombre = QFileInfo(FileName).fileName();
    QTemporaryDir carpeta(QDir(doy_dir_temp()).filePath(QStringLiteral("dravolt-XXXXXX")));
    if (nombre.isEmpty() || nombre == QLatin1String("..") || !carpeta.isValid()) {
        httpRes = 0;
        m_cuerpo.clear();
        m_salida.clear();
        m_error = QStringLiteral("No se pudo preparar el archivo a enviar");
        return m_salida;
    }
    const QString ruta = carpeta.filePath(nombre);
    {
        // The inner block closes the file, and so flushes it, before PostFile opens it by path.
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            httpRes = 0;
            m_cuerpo.clear();
            m_salida.clear();
            m_error = QStringLiteral("No se pudo preparar el archivo a enviar");
            return m_salida;
        }
        QString texto;
        for (const QString& l : lineas_de_texto(texto_de_ansi_o_bom(leo_desde_el_principio(Stream))))
            texto += l + QLatin1String("\r\n");
        f.write(texto.toUtf8());
    }
    const QString resultado = PostFile(AUrl, ruta);
    // The file goes as soon as it is sent; the folder follows when `carpeta` is destroyed on
    // return.
    QFile::remove(ruta);
    return resultado;
}

QString THttpsClient::Put(const QString& AUrl, const QStringList& ASource)
{
    return ejecuto("PUT", AUrl, lineas_ansi(ASource));
}

QString THttpsClient::Put(const QString& AUrl, QIODevice& ASource)
{
    // The bytes are decoded and encoded again as Windows-1252 rather than passed on untouched,
    // with no line breaks added.
    return ejecuto("PUT", AUrl, windows1252_de_texto(texto_de_windows1252(leo_desde_el_principio(ASource))));
}

QString THttpsClient::Put(const QString& AUrl, const QString& ASource)
{
    return ejecuto("PUT", AUrl, windows1252_de_texto(ASource));
}

}  // namespace dravolt
