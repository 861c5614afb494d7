/*
 * Turns passwords into stored text and checks typed ones against what a user row holds. The
 * current form is one text of four parts joined by '$' (scheme, iteration count, salt, hash):
 * hash_clave writes it, leo_hash takes it apart, and verifico_hash derives again with the stored
 * salt and count and compares. verifico_clave decides for a whole row and turns to the older
 * Base64 and Blowfish forms when the row has no hash. The configured iteration count and the
 * running total of iterations are atomics shared by the whole process.
 */
#include "security/claves.h"

#include "platform/codificacion.h"
#include "base/ajustes.h"
#include "base/errores.h"
#include "base/funciones.h"

#include <QStringList>

#include <atomic>
#include <cryptopp/blowfish.h>
#include <cryptopp/modes.h>
#include <cryptopp/ripemd.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace dravolt {

namespace {

// 0 stands for no override; iteraciones_clave then gives ITERACIONES_CLAVE.
std::atomic<int> g_iteraciones{0};
std::atomic<long long> g_calculadas{0};

constexpr int LARGO_SAL = 16;
// leo_hash refuses a hash of another length, so changing this makes the hashes already stored
// unreadable.
constexpr int LARGO_HASH = 32;
const QString PREFIJO = QStringLiteral("pbkdf2-sha256");

QByteArray pbkdf2(const QByteArray& clave, const QByteArray& sal, int iteraciones)
{
    // Adds iterations, not calls, and does so before deriving, so a failed derivation counts too.
    g_calculadas += iteraciones;
    QByteArray salida(LARGO_HASH, '\0');
    // A failure comes back as an empty array: hash_clave raises on it and verifico_hash answers
    // false.
    if (PKCS5_PBKDF2_HMAC(clave.constData(), static_cast<int>(clave.size()),
                          reinterpret_cast<const unsigned char*>(sal.constData()), static_cast<int>(sal.size()),
                          iteraciones, EVP_sha256(), LARGO_HASH, reinterpret_cast<unsigned char*>(salida.data()))
        != 1)
        return {};
    return salida;
}

struct HashLeido {
    int iteraciones = 0;
    QByteArray sal;
    QByteArray hash;
};

std::optional<HashLeido> leo_hash(const QString& almacenado)
{
    // Base64 has no '$', so a well-formed text always splits into exactly four parts.
    const QStringList partes = almacenado.trimmed().split(QLatin1Char('$'));
    if (partes.size() != 4 || partes[0] != PREFIJO)
        return std::nullopt;
    bool ok = false;
    HashLeido h;
    h.iteraciones = partes[1].toInt(&ok);
    if (!ok || h.iteraciones < 1)
        return std::nullopt;
    const auto sal = QByteArray::fromBase64Encoding(partes[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(partes[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The exact size lets verifico_hash compare LARGO_HASH bytes without reading past the end.
    if (!sal || !hash || sal.decoded.isEmpty() || hash.decoded.size() != LARGO_HASH)
        return std::nullopt;
    h.sal = *sal;
    h.hash = *hash;
    return h;
}

// Text a keyboard of the region gives: printable ASCII and Latin-1 letters and signs. A wrong
// key or code page gives control characters, undefined bytes or far-away characters.
bool es_legible(const QString& texto)
{
    if (texto.isEmpty())
        return false;
    for (const QChar c : texto) {
        const ushort u = c.unicode();
        // 0x20ac is the euro sign, a Windows-1252 character that lies outside Latin-1, hence the
        // exception.
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || (u > 0xff && u != 0x20ac))
            return false;
    }
    return true;
}

QByteArray utf16le(const QString& s)
{
    QByteArray b;
    b.reserve(s.size() * 2);
    for (const QChar c : s) {
        // Low byte first: 'A' (0x0041) gives 41 00. A character outside the basic plane goes out
        // as its two surrogates.
        b.append(char(c.unicode() & 0xff));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

QString de_utf16le(const QByteArray& b)
{
    // Half a character is left over; the empty text returned is then refused by es_legible.
    if (b.size() % 2 != 0)
        return {};
    QString s;
    s.reserve(b.size() / 2);
    // The uchar casts stop a byte from 0x80 up from being sign-extended over the high byte: AC 20
    // must give 0x20AC.
    for (qsizetype i = 0; i < b.size(); i += 2)
        s.append(QChar(ushort(uchar(b[i]) | (uchar(b[i + 1]) << 8))));
    return s;
}

}  // namespace

int iteraciones_clave()
{
    // Read once, so the value tested is the value returned even if another thread changes it in
    // between.
    const int n = g_iteraciones.load();
    return n > 0 ? n : ITERACIONES_CLAVE;
}

void fijo_iteraciones_clave(int iteraciones)
{
    g_iteraciones.store(iteraciones > 0 ? iteraciones : 0);
}

QString hash_clave(const QString& clave, int iteraciones)
{
    if (iteraciones <= 0)
        iteraciones = iteraciones_clave();
    QByteArray sal(LARGO_SAL, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(sal.data()), LARGO_SAL) != 1)
        throw ErrorBase(QStringLiteral("No se pudo generar la sal de la contraseña"));
    const QByteArray hash = pbkdf2(clave.toUtf8(), sal, iteraciones);
    if (hash.isEmpty())
        throw ErrorBase(QStringLiteral("No se pudo calcular el resumen de la contraseña"));
    // The count travels with the hash, so a later change of the configured count leaves this text
    // verifiable.
    return PREFIJO + QLatin1Char('$') + QString::number(iteraciones) + QLatin1Char('$')
           + QString::fromLatin1(sal.toBase64()) + QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
}

bool verifico_hash(const QString& clave, const QString& almacenado)
{
    const auto h = leo_hash(almacenado);
    if (!h)
        return false;
    const QByteArray calculado = pbkdf2(clave.toUtf8(), h->sal, h->iteraciones);
    // The size goes first because a failed derivation is empty. CRYPTO_memcmp takes the same time
    // wherever the bytes differ.
    return calculado.size() == LARGO_HASH && CRYPTO_memcmp(calculado.constData(), h->hash.constData(), LARGO_HASH) == 0;
}

void gasto_como_un_hash(const QString& clave)
{
    // The hash of the typed text under a fixed salt, thrown away.
    pbkdf2(clave.toUtf8(), QByteArrayLiteral("dravolt-ficticio"), iteraciones_clave());
}

long long iteraciones_calculadas()
{
    return g_calculadas.load();
}

// With 2000 configured, a hash stored with 1000 is outdated and one with 2000 or 3000 is not. A
// text leo_hash cannot read gives false.
bool hash_desactualizado(const QString& almacenado)
{
    const auto h = leo_hash(almacenado);
    return h && h->iteraciones < iteraciones_clave();
}

int caracteres_tecleados(const QString& texto)
{
    // Counts code points: a character held as a surrogate pair is 1 here but 2 in QString::size().
    return int(texto.toUcs4().size());
}

// Units from 128 up become '?' before encoding: "ñu" turns into "?u" and gives "P3U=".
QString base64_plegado(const QString& clave)
{
    QByteArray bytes;
    bytes.reserve(clave.size());
    for (const QChar c : clave)
        bytes.append(c.unicode() < 128 ? char(c.unicode()) : '?');
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray ripemd128(const QByteArray& datos)
{
    CryptoPP::RIPEMD128 h;
    QByteArray salida(CryptoPP::RIPEMD128::DIGESTSIZE, '\0');
    h.CalculateDigest(reinterpret_cast<CryptoPP::byte*>(salida.data()),
                      reinterpret_cast<const CryptoPP::byte*>(datos.constData()), size_t(datos.size()));
    return salida;
}

// The Blowfish key is the 16-byte digest of clave_bytes, not the bytes themselves. The result is
// as long as the input, with no padding to remove, and a wrong key raises no error: it only gives
// other bytes, which is why the caller tests legibility.
QByteArray descifro_blowfish_cfb8(const QByteArray& cifrado, const QByteArray& clave_bytes)
{
    const QByteArray clave = ripemd128(clave_bytes);
    const auto* k = reinterpret_cast<const CryptoPP::byte*>(clave.constData());
    // The initial vector: the encryption of a zero block under the key.
    CryptoPP::BlowfishEncryption bloque(k, size_t(clave.size()));
    CryptoPP::byte iv[CryptoPP::Blowfish::BLOCKSIZE] = {};
    bloque.ProcessBlock(iv);
    CryptoPP::CFB_Mode<CryptoPP::Blowfish>::Decryption d(k, size_t(clave.size()), iv, 1);   // 8-bit feedback
    QByteArray claro(cifrado.size(), '\0');
    if (!cifrado.isEmpty())
        d.ProcessData(reinterpret_cast<CryptoPP::byte*>(claro.data()),
                      reinterpret_cast<const CryptoPP::byte*>(cifrado.constData()), size_t(cifrado.size()));
    return claro;
}

// Decrypts with the key text encoded in two ways, Windows-1252 and UTF-16LE, which give different
// Blowfish keys. Each legible reading is kept, the Windows-1252 one first, so the list holds none,
// one or two texts.
QStringList descifrados_legado(const QString& valor, const QString& clave_texto)
{
    const QString limpio = valor.trimmed();
    const auto cifrado = QByteArray::fromBase64Encoding(limpio.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!cifrado || cifrado.decoded.isEmpty() || limpio.size() % 4 != 0)
        return {};
    QStringList legibles;
    const QString ansi = texto_de_windows1252(descifro_blowfish_cfb8(*cifrado, windows1252_de_texto(clave_texto)));
    if (es_legible(ansi))
        legibles << ansi;
    const QString ancho = de_utf16le(descifro_blowfish_cfb8(*cifrado, utf16le(clave_texto)));
    if (es_legible(ancho))
        legibles << ancho;
    return legibles;
}

std::optional<QString> descifro_legado(const QString& valor, const QString& clave_texto)
{
    const QStringList l = descifrados_legado(valor, clave_texto);
    if (l.isEmpty())
        return std::nullopt;
    return l.first();
}

QString clave_legado_configurada()
{
    const QString v = leo_registro(QString::fromLatin1(VALOR_CLAVE_LEGADO));
    return v.isEmpty() ? QStringLiteral("MoLiXu") : v;
}

ResultadoClave verifico_clave(const QString& clave, const ClavesGuardadas& g, const QString& clave_legado)
{
    // A stored hash settles the matter alone: on a mismatch, or when it cannot be parsed, the
    // older columns are not tried.
    if (!g.passhash.trimmed().isEmpty())
        return verifico_hash(clave, g.passhash) ? ResultadoClave::Hash : ResultadoClave::NoCoincide;
    // An empty password never opens a legacy row, and an empty stored value is no password.
    if (clave.isEmpty())
        return ResultadoClave::NoCoincide;
    const QString passwrd = g.passwrd.trimmed();
    if (!passwrd.isEmpty() && passwrd == base64_plegado(clave))
        return ResultadoClave::Legado;
    if (!g.passwd.trimmed().isEmpty() && g.passwd != g.passwrd) {
        const QStringList claros = descifrados_legado(g.passwd, clave_legado);
        // Either reading may be the real one, so both are accepted. Once any is legible, the
        // direct comparison below is not reached.
        if (!claros.isEmpty())
            return claros.contains(clave) ? ResultadoClave::Legado : ResultadoClave::NoCoincide;
        // Reached when passwd has no legible decryption, for example "hola1", whose 5 characters
        // are not a multiple of 4. It is then compared as it stands, blanks included.
        if (g.passwd == clave)
            return ResultadoClave::Legado;
    }
    return ResultadoClave::NoCoincide;
}

}  // namespace dravolt
