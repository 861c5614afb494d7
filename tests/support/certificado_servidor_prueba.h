#pragma once
// Server certificates for the tests' local TLS peers (HTTPS and SMTP).

#include <QString>

namespace dravolt::pruebas {

// A self-signed certificate (EC P-256, valid from an hour ago for a day) whose subject
// alternative names are `san` ("IP:127.0.0.1", "DNS:otro.example") and whose common name is
// `comun` (the file name when empty), written as PEM files <nombre>.crt and <nombre>.key in
// `carpeta`. False when OpenSSL fails.
bool creo_certificado(const QString& carpeta, const QString& nombre, const QString& san,
                      const QString& comun = QString());

}  // namespace dravolt::pruebas
