#pragma once
// The loopback relay of the tests: a local web server on 127.0.0.1, plain or TLS, that takes the
// relay client's requests at /soap/asWsDAE.exe and /soap/asWsDAE.exe/desa, undoes the wire form
// (form decoding around the first "=", base64, the zip archive) and records what arrived. It
// answers as the test scripted (a text with a status, a stall, a cut answer), or, once given a
// relay service, as the relay does: the program's relay side on a SQLite relay database, then
// the re-signed declaration forwarded to a customs stub (AduanaPrueba) whose answer goes back.

#include "database/dbobj.h"
#include "customs/utilsoapdna.h"
#include "support/servidor_prueba.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <mutex>
#include <vector>

namespace dravolt::pruebas {

// One entry of a received zip archive, with the header fields the relay's unzip relies on.
struct EntradaZip {
    QString nombre;
    QByteArray contenido;
    quint32 atributos_externos = 0;
    quint8 sistema = 0xFF;              // the "made by" system (0: MS-DOS)
    quint16 version_necesaria = 0;      // of the local header
    quint16 banderas = 0;               // general-purpose flags of the local header
    quint16 extra_local = 0;            // extra field lengths
    quint16 extra_central = 0;
    int metodo = -1;
};

// What the relay received in one request.
struct PedidoRelay {
    PedidoRecibido http;
    bool desa = false;
    QByteArray base64;                  // rebuilt from the body
    bool base64_valido = false;
    std::vector<EntradaZip> entradas;   // empty when the zip could not be read
};

// The five tables of the relay database (the relay service's own; the program never makes them).
void creo_tablas_relay(DBConn& db);

// Test certificates of the relay, made once per test program: a test CA (its PEM file), the
// declarant's and a client's certificates issued by it, and a forged one that issued itself
// with the declarant's name and serial number; all PKCS#12 files with the password kClavePfx.
inline const QString kClavePfx = QStringLiteral("clave \"pfx\" ñ");
inline const QString kRutDeclarante = QStringLiteral("210000000012");
struct CertificadosRelay {
    QString carpeta;
    QString archivo_ca;
    QString declarante;
    QString cliente;
    QString falso;
    QString serie_declarante;   // as the program reads it (upper-case hexadecimal)
    QString serie_cliente;
};
const CertificadosRelay& certificados_relay();

// A declaration for the relay (one text, LF line ends) and the same signed with a PKCS#12 file.
QString declaracion_relay(const QString& tipo_doc, const QString& nro_doc, const QString& intercambio,
                          const QString& objeto = QStringLiteral("<Objeto><Nombre>Peña &amp; Cía 🚚</Nombre></Objeto>"));
QString firmo_con(const QString& pkcs12, const QString& texto);
// The serial number of the certificate whose signature a text carries, when both the program's
// relay-side check and xmlsec1 accept it against the relay's test CA; else why not.
QString serie_del_firmante(const QString& texto);

// A relay root folder with the declarant's PKCS#12 in its certificate folder, and a relay database
// (SQLite file) with the five tables, the exchanges WS_MANIFIESTO (1) and WS_CONSOLIDA_DUA (2),
// the declarant (id 1, RUT kRutDeclarante, exchange 1, declarante.p12) and the client (id 7).
struct RaizRelay {
    RaizRelay();
    ~RaizRelay();
    AjustesRelay ajustes;
    QString base_sqlite;
    QString carpeta;
};
// Seeds an open relay database as RaizRelay does (without authorizations).
void siembro_relay(DBConn& db);

// The customs stub: takes the relay's SOAP call at /aduana/wsDAE (Basic credentials, the
// declaration in <m:In>) and answers a SOAP envelope holding a DAERespuesta: the scripted one,
// or one accepting each record of the declaration (1450 for the manifest, each CRT and line).
struct PedidoAduana {
    std::string autorizacion;
    QString declaracion;
};
class AduanaPrueba {
public:
    AduanaPrueba();
    QString direccion() const { return m_servidor.base() + QStringLiteral("/aduana/wsDAE"); }
    void respondo(const QString& dae_respuesta);    // empty: accept each record
    void fallo(int estado) { m_estado = estado; }   // answers this status instead
    std::vector<PedidoAduana> pedidos() const;
    // The DAERespuesta accepting each record of a declaration.
    static QString acepto(const QString& declaracion);

private:
    ServidorPrueba m_servidor;
    mutable std::mutex m_mutex;
    std::vector<PedidoAduana> m_pedidos;
    QString m_respuesta;
    int m_estado = 200;
};

// Decodes a relay request body: each side of the first "=" percent-decoded, joined by "=".
QByteArray base64_de_cuerpo(const QByteArray& cuerpo);
// The entries of a zip archive with their raw header fields; false when it is not one.
bool leo_zip(const QByteArray& zip, std::vector<EntradaZip>& entradas);

class RelayPrueba {
public:
    // Further routes of the central server (restore, officialization...), added before it starts.
    using Rutas = std::function<void(ServidorPrueba&)>;
    explicit RelayPrueba(const Rutas& rutas = {});                                                   // http
    RelayPrueba(const QString& certificado, const QString& clave, const Rutas& rutas = {});         // https
    RelayPrueba(const RelayPrueba&) = delete;
    RelayPrueba& operator=(const RelayPrueba&) = delete;

    // The answer to every request from now on.
    void respondo(int estado, const QByteArray& cuerpo, const std::string& tipo = "text/xml; charset=UTF-8");
    void demoro(int ms) { m_demora = ms; }   // waits before answering
    // Announces the whole answer but sends only its first `bytes` bytes and closes (-1: whole).
    void corto(int bytes) { m_corte = bytes; }
    // Answers each request by a script, given the request and its number from 0 (instead of
    // respondo, demoro and corto).
    struct RespuestaGuion {
        int estado = 200;
        QByteArray cuerpo;
        int demora = 0;
        int corte = -1;
    };
    using Guion = std::function<RespuestaGuion(const PedidoRelay& pedido, int numero)>;
    void guion(Guion g);
    // From now on answers as the relay service: the relay side on the database file, with its
    // folders, forwarding to the customs stub at `aduana`.
    void sirvo(const AjustesRelay& ajustes, const QString& base_sqlite, const QString& aduana);
    // What the relay service answered each request, with the status of its validation.
    struct Atendido {
        int estado = 0;
        int id_mensaje = 0;
        QString reenviado;        // the declaration forwarded to customs
    };
    std::vector<Atendido> atendidos() const;

    QString base() const { return m_servidor.base(); }
    std::vector<PedidoRelay> pedidos() const;

private:
    void instalo(const Rutas& rutas);

    ServidorPrueba m_servidor;
    mutable std::mutex m_mutex;
    std::vector<PedidoRelay> m_pedidos;
    int m_estado = 200;
    QByteArray m_cuerpo = "<DAERespuesta/>";
    std::string m_tipo = "text/xml; charset=UTF-8";
    int m_demora = 0;
    int m_corte = -1;
    Guion m_guion;
    bool m_servicio = false;
    AjustesRelay m_ajustes;
    QString m_base_sqlite;
    QString m_aduana;
    std::vector<Atendido> m_atendidos;

    // The relay's answer to one received request.
    QByteArray atiendo_relay(const PedidoRelay& p, const httplib::Request& req);
};

}  // namespace dravolt::pruebas
