#pragma once
// A minimal mail server for the SMTP connection tests, on 127.0.0.1 at a free port, serving on a
// thread of its own until it is destroyed (at most a few connections, each bounded in time). It
// greets, answers EHLO, HELO, STARTTLS and QUIT, and records every command line it receives and
// the TLS version of each secured connection. Also a self-signed test certificate made with
// OpenSSL and the machine setting that makes the program trust it.

#include <QString>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dravolt::pruebas {

enum class ModoSmtp {
    Saludo,             // plain SMTP: greeting, EHLO, QUIT
    CierraEnSeguida,    // accepts and closes at once, without a word
    Mudo,               // accepts and never says anything
    Starttls,           // plain greeting, then the switch to TLS on STARTTLS
    TlsImplicito,       // TLS from the first byte, then SMTP inside it
};

struct OpcionesSmtp {
    ModoSmtp modo = ModoSmtp::Saludo;
    QString certificado;            // PEM files of the TLS modes
    QString clave;
    bool anuncio_starttls = true;   // Starttls: EHLO lists STARTTLS (and it is accepted)
    int version_tls_maxima = 0;     // OpenSSL protocol number (TLS1_1_VERSION ...); 0: no limit
};

class ServidorSmtpPrueba {
public:
    explicit ServidorSmtpPrueba(ModoSmtp modo);
    explicit ServidorSmtpPrueba(const OpcionesSmtp& opciones);
    ~ServidorSmtpPrueba();
    ServidorSmtpPrueba(const ServidorSmtpPrueba&) = delete;
    ServidorSmtpPrueba& operator=(const ServidorSmtpPrueba&) = delete;

    int puerto() const { return m_puerto; }

    // The command lines received, in order, as sent (without the line end).
    std::vector<std::string> comandos() const;
    int conexiones() const { return m_conexiones; }
    // The TLS versions negotiated ("TLSv1.3" ...), one per secured connection, in order.
    std::vector<std::string> versiones_tls() const;
    // Handshakes that failed.
    int fallos_tls() const { return m_fallos_tls; }

private:
    void sirvo();
    void atiendo(int cliente);

    OpcionesSmtp m_opciones;
    int m_socket = -1;
    int m_puerto = -1;
    std::atomic<bool> m_parando{false};
    std::atomic<int> m_conexiones{0};
    std::atomic<int> m_fallos_tls{0};
    std::thread m_hilo;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_comandos;
    std::vector<std::string> m_versiones;
};

// Sets or (with an empty path) removes the machine setting ARCHIVO_CA_HTTPS, the certificates
// trusted besides the system's.
void confio_en_certificado(const QString& archivo_pem);

}  // namespace dravolt::pruebas
