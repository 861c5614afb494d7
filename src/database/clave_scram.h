#pragma once
// The SCRAM-SHA-256 verifier of a PostgreSQL role's password, computed here so that the password
// itself never travels to the server (CREATE ROLE ... PASSWORD '<verifier>' is stored as given):
//
//   SCRAM-SHA-256$<iterations>:<salt, Base64>$<StoredKey, Base64>:<ServerKey, Base64>
//
// SaltedPassword = PBKDF2-HMAC-SHA-256(password, salt, iterations); ClientKey = HMAC(SaltedPassword,
// "Client Key"); StoredKey = SHA-256(ClientKey); ServerKey = HMAC(SaltedPassword, "Server Key").
// The password is prepared as PostgreSQL's client library prepares it before logging in
// (SASLprep; the raw UTF-8 bytes when it does not apply), so both sides derive the same keys.

#include <QByteArray>
#include <QString>

namespace dravolt {

inline constexpr int ITERACIONES_SCRAM = 4096;

// The bytes the keys are derived from.
QByteArray clave_scram_preparada(const QString& clave);
// The verifier; a fresh random 16-byte salt when `sal` is empty. Raises ErrorBase when the
// cryptographic library fails.
QString verificador_scram(const QString& clave, const QByteArray& sal = {}, int iteraciones = ITERACIONES_SCRAM);

}  // namespace dravolt
