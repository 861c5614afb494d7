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

#include "database/dbobj.h"
#include "database/vtxquery.h"
#include "customs/x509cert.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QDomElement;

namespace dravolt {

// What the relay client shows: the notice that the customs user or password is missing (shown
// modally), and the busy cursor (on, then off on every exit).
struct GanchosSoapDna {
    std::function<void()> aviso_usuario_pass;
    std::function<void()> cursor_ocupado;
    std::function<void()> cursor_normal;
};
void instalo_ganchos_soap_dna(GanchosSoapDna ganchos);

// The web service named in one of the relay's error answers.
struct TServicioWeb {
    QString detalle;
    QString direccion;
    QString aplicacion;
    QString wsdl;
    QString Service;
    QString Port;
};

// Where the relay side keeps its files: the archive root (folders <raiz>/<TYPE>/<yyyyMMdd>), the
// declarants' PKCS#12 files, and the PEM file of the certification authorities whose
// certificates may sign a declaration.
struct AjustesRelay {
    QString raiz;
    QString carpeta_certificados;
    QString archivo_ca;
};
// Settings RELAY_RAIZ (default <data>/soapdna), RELAY_CERTIFICADOS (default <raiz>/cert) and
// RELAY_CA (default <certificados>/autoridades.pem) of the program key.
inline constexpr const char* VALOR_RELAY_RAIZ = "RELAY_RAIZ";
inline constexpr const char* VALOR_RELAY_CERTIFICADOS = "RELAY_CERTIFICADOS";
inline constexpr const char* VALOR_RELAY_CA = "RELAY_CA";
// User setting: the largest answer of the relay, in MB; missing, 0 or negative: 8.
inline constexpr const char* VALOR_RELAY_LIMITE_RESPUESTA_MB = "RELAY_LIMITE_RESPUESTA_MB";
// User setting: the longest a whole exchange with the relay may take (connection, request and
// answer), in seconds; missing, 0 or negative: 120. A relay that keeps the connection alive
// with a byte now and then cannot hold a send longer than this.
inline constexpr const char* VALOR_RELAY_ESPERA_TOTAL_S = "RELAY_ESPERA_TOTAL_S";
AjustesRelay leo_ajustes_relay();

// Status of the relay's validation (GetXmlStatus / XmlError).
enum EstadoRelay {
    RelayAceptado = 0,
    RelayNoCarga = -1,
    RelaySinRaiz = -2,
    RelaySinIntercambio = -3,
    RelayIntercambioVacio = -4,
    RelaySinWsdl = -5,
    RelaySinTipoDocumento = -6,
    RelaySinNroDocumento = -7,
    RelaySinCategoria = -8,
    RelaySinCertificado = -9,
    RelayDeclaranteNoHabilitado = -10,
    RelaySinSerialDeclarante = -11,
    RelayClienteNoHabilitado = -12,
    RelayErrorFirma = -13,
    RelaySinPfx = -14,
    RelaySinPfxDeclarante = -15,
    RelayErrorAduana = -16,
};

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

    // Waits of every request (ms): to connect, of silence (never longer than the whole request),
    // and for the whole request (0: the setting RELAY_ESPERA_TOTAL_S, read at each request).
    int espera_conexion_ms = 30000;
    int espera_inactividad_ms = 60000;
    int espera_total_ms = 0;
    static int espera_total_configurada_ms();
    // The largest answer read, in bytes; a longer one fails as an answer that did not arrive
    // whole. 0: the setting RELAY_LIMITE_RESPUESTA_MB, read at each request (default 8).
    qint64 limite_respuesta = 0;
    static qint64 limite_respuesta_configurado();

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

    // The text of an answer's bytes: a byte-order mark skipped; UTF-8, unless the bytes are not
    // UTF-8 and the XML declaration names ISO-8859-1 (or Latin-1), which is then
    // what they are read as.
    static QString texto_respuesta(const QByteArray& cuerpo);

    // ---- Relay side ----------------------------------------------------------------------------
    // The operations of the relay service, on the relay database handed over with
    // uso_base_relay (tables wsdeclarantes, wsclientes, wsautorizaciones, wsintercambio and
    // mensajes, which the program never creates). One message at a time per object: validate
    // (GetXmlStatus), answer an error (XmlError), or journal and archive the message
    // (salvo_archivo_in), re-sign it (SignDae) and archive what goes on (salvo_archivo_out).

    // The connection the relay side works on (the caller's; it must outlive this object).
    void uso_base_relay(DBConn& base);
    AjustesRelay relay = leo_ajustes_relay();

    // Validates a declaration (base64 of its text): its signature first, on the text as
    // received (the certificate in it, chained to relay.archivo_ca, valid now), then the
    // declarant, the client and the authorization. 0 when accepted, else a negative status;
    // DAE receives the declaration escaped for XML.
    int GetXmlStatus(const QString& req, QString& DAE);
    // The answer document (DAERespuesta, ISO-8859-1 declared, CR LF lines) for a status; empty
    // for a status that has none. Every value in it is escaped.
    QString XmlError(int status);
    // The declaration to forward (base64 in, text out): re-signed with the declarant's PKCS#12
    // when a client signed it and the authorization does not keep the client's signature.
    QString SignDae(const QString& dae);
    // Journals an incoming message (base64) of `tipo` and archives it as
    // <raiz>/<TIPO>/<yyyyMMdd>/IN<14-digit journal number>.xml. A type outside the exchange
    // table raises ErrorBase.
    void salvo_archivo_in(const QString& DAE, const QString& tipo);
    void salvo_archivo_in_DNA(const QStringList& l, const QString& tipo);
    void salvo_archivo_out(const QString& DAE, const QString& tipo);
    // A new journal row for the current message; its number.
    int GetIdMensaje(const QString& hash, int intercambio);
    // The customs user and password of the onward call, from the request's User-Agent
    // ("BASIC " + base64 of "user:pass"), else its Authorization, else aduana.ini [CONFIGSOAP].
    void setSoapuserPass(const QString& user_agent, const QString& authorization);
    // The PKCS#12 file name and password of the declarant whose RUT (document type 4) is `Rut`;
    // false, both left as they were, when there is none.
    bool Get_Certificate_Data(const QString& Rut, QString& PfxFile, QString& Pfxpass);
    // The exchange code of a message type (1 to 15; 0 outside the table) and its name there.
    static int doy_codigo_intercambio(const QString& tipo);
    static QString nombre_tipo_intercambio(const QString& tipo);

    // Look-ups on the relay database (0 or the empty text when the row is missing).
    bool existe_declarante(int tipo_doc, const QString& nro_doc, int intercambio);
    QString doy_serial_declarante(int tipo_doc, const QString& nro_doc, int intercambio);
    int doy_id_declarante(const QString& serial);
    QString doy_pfx_declarante(int id);
    QString doy_clave_pfx_declarante(int id);
    int doy_id_cliente(const QString& serial);
    bool existe_autorizacion(int declarante, int cliente, int intercambio);
    int doy_tipo_firmado(int declarante, int cliente, int intercambio);
    int doy_id_intercambio(const QString& nombre);
    void actualizo_vencimiento(int kind, const QString& serial, const QDateTime& ValidTo);

    // What the last validation found (reset at the start of each).
    TServicioWeb Datos;
    QString _dae;
    int tipo_doc = 0;
    QString nro_doc;
    int id_mensaje = 0;
    int codintercambio = 0;
    int coddecla = 0;
    int codcliente = 0;
    QString Intercambio;
    std::unique_ptr<TX509Certificate> cert;        // the certificate that signed the message
    std::unique_ptr<TX509Certificate> certDecla;   // the declarant's, from its PKCS#12
    QString sn_decla;
    QString sn_mensaje;
    QStringList log;
    int tipo_de_firma = 0;
    QString userdna;
    QString passdna;            // kept in memory for the onward call only; never stored

private:
    bool guardo_intercambio_activo();
    void guardo_intercambio(const QString& kind, const QString& tipo, const QStringList& lines, bool con_bom);

    TVtxQuery& consulta();
    void paso_log(const QString& texto);
    // GetXmlStatus's steps; each gives RelayAceptado to go on, else the status to answer.
    void olvido_mensaje_anterior();
    int leo_declaracion(const QDomElement& raiz);
    int reviso_declarante();
    int reviso_cliente();
    int cargo_certificado_declarante();
    // XmlError's lines of the status.
    std::optional<QStringList> lineas_error(int status);
    QString carpeta_del_dia(const QString& tipo, bool creo);
    void escribo_archivo(const QString& carpeta, const QString& prefijo, const QString& texto);

    std::unique_ptr<TX509Signer> Sign;
    DBConn* base = nullptr;
    std::unique_ptr<TVtxQuery> Cons;
    qint64 m_inicio_ms = 0;
};

// The relay client of the run.
extern std::unique_ptr<TSoapDNA> gl_soap_dna;

}  // namespace dravolt
