#pragma once
// The password service of the user security. New passwords are stored as salted slow hashes
// in SEG_USUARIOS.passhash:
//
//   pbkdf2-sha256$<iterations>$<salt, Base64>$<32-byte PBKDF2-HMAC-SHA256, Base64>
//
// over the UTF-8 bytes of the password as typed. Older databases still hold one of the legacy
// forms, which are only ever read, once, at a login, and then replaced by a hash:
//   - `passwrd`: the Base64 text of the password with every character from 128 up folded to "?";
//   - `passwd`: the same password encrypted with Blowfish (key: the RIPEMD-128 digest of a key
//     string; 8-bit cipher feedback, the initial vector being the encryption of a zero block),
//     Base64 text; or, in very old rows, the password in plain text.
// Nothing here writes Base64 or encrypts, and no password or hash is ever logged.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace dravolt {

// The iterations of a new hash. Tests lower it with fijo_iteraciones_clave.
inline constexpr int ITERACIONES_CLAVE = 600000;
int iteraciones_clave();
void fijo_iteraciones_clave(int iteraciones);     // 0 or less: back to ITERACIONES_CLAVE

// A new hash of `clave` (fresh 16-byte random salt) in the stored form above.
QString hash_clave(const QString& clave, int iteraciones = 0);
// True when `almacenado` is a hash of the stored form and `clave` matches it (constant-time
// comparison). A text of any other form never matches.
bool verifico_hash(const QString& clave, const QString& almacenado);
// The work of one verifico_hash at the current iterations, matching nothing: a login for a user
// name with no hash to check costs what a wrong password for a known user costs.
void gasto_como_un_hash(const QString& clave);
// The PBKDF2 iterations this process has computed so far (what a login attempt cost).
long long iteraciones_calculadas();
// True when the stored hash uses fewer iterations than the current ones (rehashed at login).
bool hash_desactualizado(const QString& almacenado);

// The number of characters a person typed (an emoji is one), as password bounds and text
// columns count them.
int caracteres_tecleados(const QString& texto);

// The legacy Base64 form: each character below 128 as its byte, any other as "?".
QString base64_plegado(const QString& clave);

// The digest the legacy cipher is keyed with.
QByteArray ripemd128(const QByteArray& datos);
// Decrypts a legacy `passwd` value: Base64, Blowfish keyed by RIPEMD-128 of `clave_texto`,
// 8-bit cipher feedback. The key string and the plain text are read as Windows-1252 bytes first
// and, when that gives no readable text, as UTF-16LE. Nothing when neither gives readable text
// (printable characters only, not empty).
std::optional<QString> descifro_legado(const QString& valor, const QString& clave_texto);
// Every readable text the value decrypts to (Windows-1252 first, then UTF-16LE).
QStringList descifrados_legado(const QString& valor, const QString& clave_texto);
// The raw decryption of the bytes (for the tests of the cipher).
QByteArray descifro_blowfish_cfb8(const QByteArray& cifrado, const QByteArray& clave_bytes);

// The legacy key string: the user value CLAVE_LEGADO_SEGURIDAD, "MoLiXu" when it is missing.
inline constexpr const char* VALOR_CLAVE_LEGADO = "CLAVE_LEGADO_SEGURIDAD";
QString clave_legado_configurada();

// The columns of one SEG_USUARIOS row that hold a password (null where the column is missing
// or NULL).
struct ClavesGuardadas {
    QString passhash;
    QString passwrd;
    QString passwd;
};

enum class ResultadoClave {
    NoCoincide,
    Hash,          // matched the stored hash
    Legado,        // matched a legacy form: the caller stores a hash and clears both
};

// Checks a typed password against a row: a row with a hash against it alone; without one,
// against the legacy forms in order (NULL or empty never matching, an empty typed password
// matching none): `passwrd` equal to base64_plegado; `passwd`, when it differs from `passwrd`,
// decrypting to the typed text or, only when it does not decrypt to readable text, equal to it.
// A stored encoded value typed as a password therefore never matches.
ResultadoClave verifico_clave(const QString& clave, const ClavesGuardadas& guardadas,
                              const QString& clave_legado);

}  // namespace dravolt
