// The password service: new hashes, and the legacy forms read only to be replaced.

#include "platform/codificacion.h"
#include "security/claves.h"
#include "seguridad_prueba.h"
#include "support/qt_gtest.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Scope guard for tests that hash several passwords: it lowers the iteration count to 1000, and
// its destructor passes 0, which brings back the default even when a failed ASSERT returns early.
struct Iteraciones {
    Iteraciones() { fijo_iteraciones_clave(1000); }
    ~Iteraciones() { fijo_iteraciones_clave(0); }
};

}  // namespace

TEST(Claves, ElHashVerificaSoloSuClave)
{
    // Must come before the first hash_clave call, because the count is written into the hash and
    // the prefix check below expects 1000.
    Iteraciones it;
    struct Caso { QString clave; QString otra; };
    // Each otra is a near miss: other case, letters replaced by question marks, accents removed,
    // outer blanks trimmed, or one blank against a null string. The last row also requires that a
    // null password hashes and verifies like any other at this level.
    const Caso casos[] = {
        {QStringLiteral("quobrenit"), QStringLiteral("Quobrenit")},
        {QStringLiteral("ñandú"), QStringLiteral("?and?")},          // no folding: the letters count
        {QStringLiteral("ñandú"), QStringLiteral("nandu")},
        {QStringLiteral("😀 x"), QStringLiteral("? x")},
        {QStringLiteral(" con blancos "), QStringLiteral("con blancos")},
        {QString(), QStringLiteral(" ")},
    };
    for (const auto& c : casos) {
        const QString h = hash_clave(c.clave);
        EXPECT_TRUE(h.startsWith(QStringLiteral("pbkdf2-sha256$1000$"))) << h.toStdString();
        EXPECT_TRUE(verifico_hash(c.clave, h)) << c.clave.toStdString();
        EXPECT_FALSE(verifico_hash(c.otra, h)) << c.clave.toStdString();
        // Two hashes of one password differ, so stored values can't be compared as text.
        // verifico_hash gets just the password and h, so the salt has to travel inside h.
        EXPECT_NE(hash_clave(c.clave), h) << "the salt must be new each time";
    }
}

TEST(Claves, TextosQueNoSonHashNuncaCoinciden)
{
    Iteraciones it;
    const QString bueno = hash_clave(QStringLiteral("x"));
    // section() counts fields from 0, so these keep parts of a good hash and spoil one: zero
    // iterations, a third field outside the Base64 alphabet, a last field cut to AAAA, or another
    // algorithm name. Each must give false for the right password.
    for (const QString& malo : {QString(), QStringLiteral("x"), QStringLiteral("pbkdf2-sha256$0$AAAA$AAAA"),
                                QStringLiteral("pbkdf2-sha256$1000$!!$") + bueno.section(QLatin1Char('$'), 3),
                                bueno.section(QLatin1Char('$'), 0, 2) + QStringLiteral("$AAAA"),
                                QStringLiteral("md5$1$") + bueno.section(QLatin1Char('$'), 2)})
        EXPECT_FALSE(verifico_hash(QStringLiteral("x"), malo)) << malo.toStdString();
}

TEST(Claves, UnHashConMenosIteracionesSeRenueva)
{
    // The count is set by hand here because the test needs 2000 and then the default. The second
    // argument of hash_clave fixes the count of that one hash: 1000 is below 2000 and outdated,
    // 2000 is not.
    fijo_iteraciones_clave(2000);
    EXPECT_TRUE(hash_desactualizado(hash_clave(QStringLiteral("a"), 1000)));
    EXPECT_FALSE(hash_desactualizado(hash_clave(QStringLiteral("a"), 2000)));
    // Zero selects the default again, read back as 600000 below, and leaves that default for the
    // tests that follow.
    fijo_iteraciones_clave(0);
    EXPECT_EQ(iteraciones_clave(), 600000);
    EXPECT_TRUE(hash_desactualizado(hash_clave(QStringLiteral("a"), 1000)));
}

TEST(Claves, Ripemd128VectoresPublicados)
{
    struct Caso { const char* entrada; const char* resumen; };
    const Caso casos[] = {
        {"", "cdf26213a150dc3ecb610f18f6b38b46"},
        {"a", "86be7afa339d0fc7cfc785e72f578d33"},
        {"abc", "c14a12199c66e4ba84636b0f69144c77"},
        {"message digest", "9e327b3d6e523062afc1132d7df9d1b8"},
        {"abcdefghijklmnopqrstuvwxyz", "fd2aa607f71dc8f510714922b371834e"},
    };
    // toHex() writes lower-case digits, so the expected digests must be lower case too.
    for (const auto& c : casos)
        EXPECT_EQ(ripemd128(QByteArray(c.entrada)).toHex(), QByteArray(c.resumen)) << c.entrada;
}

TEST(Claves, BlowfishLegadoContraUnVectorDeOpenssl)
{
    // The openssl side takes the 16-byte digest as its key, while the decryption below takes the
    // key string, so it must derive the same digest itself.
    const QByteArray clave = ripemd128("MoLiXu");
    for (const QString& claro : {QStringLiteral("secreto1"), QStringLiteral("ñandú"), QStringLiteral("Contraseña larga de prueba")}) {
        // CFB8 works byte by byte without padding, and Windows-1252 uses one byte per letter, so
        // "ñandú" gives 5 bytes. Any other size stops the test before the comparisons.
        const QByteArray cifrado = cifro_cfb8_openssl(clave, windows1252_de_texto(claro));
        ASSERT_EQ(cifrado.size(), windows1252_de_texto(claro).size()) << "openssl with the legacy provider is needed";
        EXPECT_EQ(descifro_blowfish_cfb8(cifrado, "MoLiXu"), windows1252_de_texto(claro));
        EXPECT_EQ(descifro_legado(QString::fromLatin1(cifrado.toBase64()), QStringLiteral("MoLiXu")), claro);
        // Another key string reads nothing readable from it.
        EXPECT_FALSE(descifrados_legado(QString::fromLatin1(cifrado.toBase64()), QStringLiteral("OtraClave")).contains(claro));
    }
}

TEST(Claves, FormasLegadasYSuOrden)
{
    Iteraciones it;
    const QString llave = QStringLiteral("MoLiXu");
    // Decoding and encoding again normalises the text, as fromBase64 skips characters outside the
    // alphabet, such as a line end.
    const QByteArray cifrado = QByteArray::fromBase64(cifro_legado_openssl("MoLiXu", "pato123").toLatin1());
    const QString bf = QString::fromLatin1(cifrado.toBase64());
    const QString b64 = base64_plegado(QStringLiteral("quobrenit"));
    EXPECT_EQ(b64, QStringLiteral("cXVvYnJlbml0"));
    // Letters the folding can't keep become question marks, so "ñandú" is stored as the Base64 of
    // "?and?". That is why typing "?and?" is accepted in a row below, though a new hash refuses
    // it.
    EXPECT_EQ(base64_plegado(QStringLiteral("ñandú")), QString::fromLatin1(QByteArray("?and?").toBase64()));
    struct Caso { const char* nombre; ClavesGuardadas g; QString tipeada; ResultadoClave esperado; };
    const QString nulo;
    // The braces hold the hash, passwrd and passwd, in that order. A hash decides alone: with one
    // for "nueva", the old "quobrenit" fails although the other two hold it. Without a hash one
    // legacy value is enough, so "pato123" opens through passwd while passwrd says "otra". Typing
    // the stored Base64 or cipher text itself must fail.
    const Caso casos[] = {
        {"base64 en passwrd", {nulo, b64, b64}, QStringLiteral("quobrenit"), ResultadoClave::Legado},
        {"base64 tipeado", {nulo, b64, b64}, b64, ResultadoClave::NoCoincide},
        {"plegado acepta la letra cambiada", {nulo, base64_plegado(QStringLiteral("ñandú")), nulo}, QStringLiteral("?and?"), ResultadoClave::Legado},
        {"blowfish", {nulo, nulo, bf}, QStringLiteral("pato123"), ResultadoClave::Legado},
        {"blowfish con passwrd desencriptado", {nulo, base64_plegado(QStringLiteral("otra")), bf}, QStringLiteral("pato123"), ResultadoClave::Legado},
        {"blowfish tipeado", {nulo, nulo, bf}, bf, ResultadoClave::NoCoincide},
        {"texto plano", {nulo, nulo, QStringLiteral("viejo!")}, QStringLiteral("viejo!"), ResultadoClave::Legado},
        {"texto plano distinto", {nulo, nulo, QStringLiteral("viejo!")}, QStringLiteral("viejo"), ResultadoClave::NoCoincide},
        {"nulos no coinciden", {nulo, nulo, nulo}, QString(), ResultadoClave::NoCoincide},
        // Nothing empty matches: a stored empty value is no password, an empty one opens nothing.
        {"vacio guardado", {nulo, QStringLiteral(""), nulo}, QString(), ResultadoClave::NoCoincide},
        {"vacio guardado en passwd", {nulo, nulo, QStringLiteral("")}, QStringLiteral(""), ResultadoClave::NoCoincide},
        {"blanco guardado", {nulo, QStringLiteral(" "), QStringLiteral(" ")}, QStringLiteral(" "), ResultadoClave::NoCoincide},
        {"vacia contra base64 y passwd vacio", {nulo, b64, QStringLiteral("")}, QStringLiteral(""), ResultadoClave::NoCoincide},
        {"la real con passwd vacio", {nulo, b64, QStringLiteral("")}, QStringLiteral("quobrenit"), ResultadoClave::Legado},
        {"vacia contra hash vacio", {QStringLiteral(""), b64, QStringLiteral("")}, QString(), ResultadoClave::NoCoincide},
        {"hash manda", {hash_clave(QStringLiteral("nueva")), b64, b64}, QStringLiteral("quobrenit"), ResultadoClave::NoCoincide},
        {"hash", {hash_clave(QStringLiteral("nueva")), nulo, nulo}, QStringLiteral("nueva"), ResultadoClave::Hash},
    };
    for (const auto& c : casos)
        EXPECT_EQ(verifico_clave(c.tipeada, c.g, llave), c.esperado) << c.nombre;
}
