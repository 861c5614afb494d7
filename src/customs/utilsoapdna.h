#pragma once
// The relay client: carries a signed customs declaration to the relay service of the central
// web server and brings its answer back. The declaration is zipped in memory (one entry
// "<TYPE>.xml": the UTF-8 byte-order mark, the lines, each ended by CR LF), the archive encoded
// in base64 on one line, and that line posted form-encoded as the whole body, with the customs
// user and password in the User-Agent header. Each request and answer can be kept in the exchange
// archive (<data>/Intercambio).
//
// What the user sees (the missing-credentials notice, the busy cursor) goes through hooks the
// program installs; tests script them.

#include "customs/x509cert.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace dravolt {

// What the relay client shows: the notice that the customs user or password is missing (shown
// modally), and the busy cursor (on, then off on every exit).
struct GanchosSoapDna {
    std::function<void()> aviso_usuario_pass;
    std::function<void()> cursor_ocupado;
    std::function<void()> cursor_normal;
};
void instalo_ganchos_soap_dna(GanchosSoapDna ganchos);

class TSoapDNA {
public:
    TSoapDNA();
    ~TSoapDNA();
    TSoapDNA(const TSoapDNA&) = delete;
    TSoapDNA& operator=(const TSoapDNA&) = delete;

    // Sends one declaration of type `tipo` (any case) and returns the answer as text lines, each
    // ended by CR LF. `Desa` forces the test path (else the setting DESA); `Noti` allows the
    // missing-credentials notice. Raises ErrorBase, naming the server and whether the request
    // had gone out, on a type outside the table, a failed connection, a time-out, a cut answer
    // or a status other than 2xx.
    QString RequestSoapDna(const QString& tipo, const QStringList& Dae, const QString& username,
                           const QString& password, bool Desa, bool Noti);
    QString sha1ENC(const QString& Input);

    // The raw bytes and the HTTP status of the last whole answer.
    QByteArray ResponseStream;
    int httpRes = 0;
    bool notificado = false;      // the notice was shown in this run

    // Waits of every request (ms): to connect, of silence, and for the whole request.
    int espera_conexion_ms = 30000;
    int espera_inactividad_ms = 300000;
    int espera_total_ms = 600000;

    // The pieces of the request.
    // The 26 message types with a relay address.
    static const QStringList& tipos_mensaje();
    // The address for a type (upper case): the central server + "/soap/asWsDAE.exe" (+ "/desa");
    // empty for a type outside the table.
    static QString direccion(const QString& tipo, bool desa);
    // The zip archive of the declaration's lines under the entry "<tipo>.xml".
    static QByteArray zip_mensaje(const QString& tipo, const QStringList& Dae);
    // The body for a base64 line: split at its first "=", each side form-encoded, joined by "=".
    static QByteArray cuerpo_pedido(const QByteArray& base64);
    // The User-Agent: "BASIC " + base64 of "user:pass" when both are given; otherwise "Veltrasco"
    // before 04/11/2024, the program's own from that day (empty here: the HTTP engine's).
    static QString agente_usuario(const QString& username, const QString& password);

    // Relay side: the text transforms of the onward SOAP call.
    // The text of the first child of the first child of the SOAP body's first child; "error"
    // when the text (tabs and line breaks removed) does not parse; empty without a body.
    static QString ExtractResponse(const QString& source);
    // Rewrites a generated request of operation Request + ".Execute" into the customs services'
    // form and writes it back as one line; the stream ends at the new end.
    static void ConfigRequest(const QString& Request, QByteArray& SOAPRequest);
    // The file's lines, each ended by CR LF, in base64.
    static QString GetTestFile(const QString& archivo);
    // The answer holds the invalid-customs-user code I017.
    static bool Es_Respuesta_de_Usuario_Invalido(const QString& s);

private:
    bool guardo_intercambio_activo();
    void guardo_intercambio(const QString& kind, const QString& tipo, const QStringList& lines, bool con_bom);

    std::unique_ptr<TX509Signer> Sign;
};

// The relay client of the run.
extern std::unique_ptr<TSoapDNA> gl_soap_dna;

}  // namespace dravolt
