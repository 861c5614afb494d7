#pragma once
// Local web servers for the HTTP tests: plain or TLS, on 127.0.0.1 at a free port, answering on
// a thread of their own until they are destroyed, and recording every request they receive.
// Also self-signed test certificates made with OpenSSL.

// The packaged server library is built with TLS support, which changes the layout of its classes.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT 1
#endif
#include <httplib.h>

#include "support/certificado_servidor_prueba.h"

#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dravolt::pruebas {

// What a server received.
struct PedidoRecibido {
    std::string metodo;
    std::string camino;        // the path, decoded; for a request through a proxy, the whole URL
    std::string destino;       // the request target as sent
    httplib::Headers encabezados;
    std::string cuerpo;
    httplib::Params parametros;
    httplib::MultipartFormDataMap archivos;

    bool tiene(const std::string& encabezado) const { return encabezados.count(encabezado) > 0; }
    std::string valor(const std::string& encabezado) const;
};

class ServidorPrueba {
public:
    ServidorPrueba();                                                   // http
    ServidorPrueba(const QString& certificado, const QString& clave);   // https
    ~ServidorPrueba();
    ServidorPrueba(const ServidorPrueba&) = delete;
    ServidorPrueba& operator=(const ServidorPrueba&) = delete;

    // Routes are added before arranco(); every request is recorded before its handler runs.
    void get(const std::string& patron, httplib::Server::Handler h);
    void post(const std::string& patron, httplib::Server::Handler h);
    void put(const std::string& patron, httplib::Server::Handler h);
    void arranco();

    int puerto() const { return m_puerto; }
    QString base() const;     // "http://127.0.0.1:<port>" or "https://..."

    std::vector<PedidoRecibido> pedidos() const;
    size_t cantidad_pedidos() const;

    // Waits up to `ms`, returning early when the server is being stopped (for slow answers).
    void espero(int ms) const;

private:
    httplib::Server::Handler registro(httplib::Server::Handler h);

    std::unique_ptr<httplib::Server> m_srv;
    std::thread m_hilo;
    int m_puerto = -1;
    bool m_seguro = false;
    std::atomic<bool> m_parando{false};
    mutable std::mutex m_mutex;
    std::vector<PedidoRecibido> m_pedidos;
};

// A server that answers one request with 200 "ok" and keeps the request's head exactly as it was
// sent (the other server drops headers whose value is empty).
class ServidorCrudo {
public:
    ServidorCrudo();
    ~ServidorCrudo();
    int puerto() const { return m_puerto; }
    std::string cabecera();   // waits for the request (at most 5 s)

private:
    int m_socket = -1;
    int m_puerto = -1;
    std::thread m_hilo;
    std::mutex m_mutex;
    std::string m_cabecera;
};

// A clean start for a test: no proxy in the environment, no Proxy key, and neither the central
// server's address nor the extra certificate file set.
void limpio_ajustes_http();
// Sets or (with an empty value) removes a text value of the program key of the machine hive.
void fijo_ajuste_maquina(const char* nombre, const QString& valor);

}  // namespace dravolt::pruebas
