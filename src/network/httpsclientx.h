#pragma once
// The HTTP(S) client of the manifest officialization and the manifest download: one call per GET,
// POST or PUT, the answer as text (Windows-1252), the status kept in httpRes. A request that
// fails never raises: the answer is then empty (or what arrived before the failure) and httpRes
// is 0 when no answer came. It adds the SOAPAction, Authorization and free headers of its fields,
// goes through the proxy of the user's Proxy key, waits at most SocketTimeout to connect and on a
// silent connection, and verifies the server's certificate.

#include "network/peticion_http.h"

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace dravolt {

class THttpsClient {
public:
    // Creates the client and takes the proxy of the registry (seteo_proxy).
    THttpsClient();
    THttpsClient(const THttpsClient&) = delete;
    THttpsClient& operator=(const THttpsClient&) = delete;

    QString Get(const QString& AUrl);
    // The same, and the answer's body into `Ms` (cleared first).
    QString Get(const QString& AUrl, QByteArray& Ms);
    // The answer text, written (Windows-1252) into Ss, which is rewound and stays the client's.
    QBuffer& GetStream(const QString& AUrl);

    // POST of the stream's bytes from its start.
    QString Post(const QString& AUrl, QIODevice& ASource);
    // POST of the lines, each followed by carriage return and line feed, in Windows-1252.
    QString Post(const QString& AUrl, const QStringList& ASource);
    // POST of the text followed by carriage return and line feed, in Windows-1252.
    QString Post(const QString& AUrl, const QString& Source);

    // Form POST with the field upload=Upload and the file as a file field named after the file
    // (without its folder).
    QString PostFile(const QString& AUrl, const QString& FileName);
    // The stream's text lines written as UTF-8 into a file of that name (without its folder) in a
    // temporary folder of this call, posted as above, and deleted.
    QString PostFile(const QString& AUrl, QIODevice& Stream, const QString& FileName);

    // PUT of the list's text, of the stream's text, or of the text, in Windows-1252.
    QString Put(const QString& AUrl, const QStringList& ASource);
    QString Put(const QString& AUrl, QIODevice& ASource);
    QString Put(const QString& AUrl, const QString& ASource);

    // Takes the proxy from the user's key Software\Veltrasco\Proxy (creating the key and its
    // missing values) unless the client already has a proxy host. AUTENTICATION 0 none, 1 basic,
    // 2 digest, 3 NTLM; any other number sends no proxy credentials.
    void seteo_proxy();
    // UserName and Password from USER and PASS of section CONFIG of ADUANA.INI.
    void SetDnaPass();

    // The headers added to every request, in order: SOAPAction and Authorization when not empty,
    // then each line of Headers split at its first colon (name and value trimmed, double quotes
    // removed from the name); the value keeps everything after that colon, and a line without a
    // colon is a header with an empty value.
    QList<QPair<QString, QString>> agrego_headers() const;

    QStringList& Headers() { return FHeaders; }
    const QString& OutputString() const { return m_salida; }   // the last answer as text
    QByteArray OutputStream() const { return m_cuerpo; }       // a copy of the last answer's body

    QBuffer Ss;                       // the last answer of GetStream
    int httpRes = 0;                  // status of the last request; 0 when no answer came
    QString SoapAction;
    QString Authorization;            // never logged
    QStringList FHeaders;             // "Name: value" lines
    QString UserName;                 // sent as Basic credentials to the addressed server
    QString Password;                 // never logged
    ProxyHttp Proxy;                  // the proxy in use; an empty host means none
    int SocketTimeout = 300000;       // ms, to connect and on a silent connection
    int TotalTimeout = 0;             // ms for the whole request; 0: no limit beyond SocketTimeout

    // Why the last request failed; empty when an answer came.
    const QString& UltimoError() const { return m_error; }

private:
    QString ejecuto(const QByteArray& metodo, const QString& url, const QByteArray& cuerpo,
                    const QList<ParteFormulario>& partes = {});

    QString m_salida;
    QByteArray m_cuerpo;
    QString m_error;
};

}  // namespace dravolt
