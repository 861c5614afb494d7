#pragma once
// The HTTP(S) client of the online updates, the HTML page templates and the security
// definitions: GET and POST in one call, the status kept in httpRes and the body in OutputStream.
// It answers the server's authentication challenge with UserName and Password (only for the
// server it was addressed to), uses the system's proxy (the proxy environment variables), waits
// at most ConnectionTimeout to connect and ResponseTimeout on a silent connection, and verifies
// the server's certificate. A failed GET or PostFile raises ErrorHttp and leaves httpRes and
// OutputStream as they were; a failed Post returns an empty text with httpRes 0.

#include "network/peticion_http.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

namespace dravolt {

class THttpsClientXII {
public:
    THttpsClientXII() = default;
    THttpsClientXII(const THttpsClientXII&) = delete;
    THttpsClientXII& operator=(const THttpsClientXII&) = delete;

    // GET; the body decoded in the character set the answer declares (without one: the encoding
    // of its byte-order mark, else Windows-1252). Raises ErrorHttp.
    QString Get(const QString& AUrl);
    // GET into `Ms` (cleared first). The body is read as text lines (Windows-1252 unless it starts
    // with a byte-order mark); the result is these lines, each followed by carriage return and
    // line feed, with every "ISO-8859-1" replaced by "UTF-8". `Ms` and OutputStream keep the
    // original bytes. Raises ErrorHttp.
    QString Get(const QString& AUrl, QByteArray& Ms);

    // POST of the stream's bytes from its start; the answer decoded as Windows-1252.
    QString Post(const QString& AUrl, QIODevice& ASource);
    // POST of the list's name=value lines as a URL-encoded form; the answer decoded in its
    // declared character set.
    QString Post(const QString& AUrl, const QStringList& ASource);
    // Multipart form POST with one part named "VERSIONDUA" holding the stream's bytes under the
    // file name. Raises ErrorHttp.
    QString PostFile(const QString& AUrl, QIODevice& ASource, const QString& FileName);

    // UserName and Password from USER and PASS of section CONFIG of aduana.ini in the Windows
    // folder.
    void SetDnaPass();

    QString UserName;
    QString Password;                       // never logged
    int httpRes = 0;                        // status of the last request
    QByteArray OutputStream;                // body of the last answer
    int ConnectionTimeout = 600000;         // ms to connect
    int ResponseTimeout = 600000;           // ms of silence once the request is on its way
    int TotalTimeout = 0;                   // ms for the whole request; 0: no limit beyond those
    qint64 LimiteRespuesta = 0;             // largest body accepted, in bytes; 0: none
    // Called on the request's thread as the body arrives (received, announced size or 0).
    std::function<void(qint64, qint64)> Progreso;

private:
    RespuestaHttp pido(const QByteArray& metodo, const QString& url, const QByteArray& cuerpo,
                       const QByteArray& tipo_contenido, const QList<ParteFormulario>& partes = {}) const;
};

}  // namespace dravolt
