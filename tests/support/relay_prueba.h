#pragma once
// The loopback relay of the tests (front half): a local web server on 127.0.0.1, plain or TLS,
// that takes the relay client's requests at /soap/asWsDAE.exe and /soap/asWsDAE.exe/desa,
// undoes the wire form (form decoding around the first "=", base64, the zip archive) and records
// what arrived, then answers as the test scripted: a text with a status, or a stall.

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

// Decodes a relay request body: each side of the first "=" percent-decoded, joined by "=".
QByteArray base64_de_cuerpo(const QByteArray& cuerpo);
// The entries of a zip archive with their raw header fields; false when it is not one.
bool leo_zip(const QByteArray& zip, std::vector<EntradaZip>& entradas);

class RelayPrueba {
public:
    RelayPrueba();                                                    // http
    RelayPrueba(const QString& certificado, const QString& clave);   // https
    RelayPrueba(const RelayPrueba&) = delete;
    RelayPrueba& operator=(const RelayPrueba&) = delete;

    // The answer to every request from now on.
    void respondo(int estado, const QByteArray& cuerpo, const std::string& tipo = "text/xml; charset=UTF-8");
    void demoro(int ms) { m_demora = ms; }   // waits before answering

    QString base() const { return m_servidor.base(); }
    std::vector<PedidoRelay> pedidos() const;

private:
    void instalo();

    ServidorPrueba m_servidor;
    mutable std::mutex m_mutex;
    std::vector<PedidoRelay> m_pedidos;
    int m_estado = 200;
    QByteArray m_cuerpo = "<DAERespuesta/>";
    std::string m_tipo = "text/xml; charset=UTF-8";
    int m_demora = 0;
};

}  // namespace dravolt::pruebas
