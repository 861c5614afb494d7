/*
 * Turns a role's password into the verifier text PostgreSQL stores. verificador_scram settles the
 * salt, has clave_scram_preparada normalise the password, stretches the result with PBKDF2 and
 * derives both stored values from that one salted secret. The small predicates classify code
 * points for the preparation, which does not reject a password: where its rules do not admit one,
 * it gives back the raw UTF-8 bytes.
 */
#include "database/clave_scram.h"

#include "base/errores.h"

#include <QList>

#include <initializer_list>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <utility>

namespace dravolt {

namespace {

using Rango = std::pair<char32_t, char32_t>;

// Both ends of a range are included, so a single character is written as a pair of equal values.
bool en(char32_t c, std::initializer_list<Rango> rangos)
{
    for (const Rango& r : rangos)
        if (c >= r.first && c <= r.second)
            return true;
    return false;
}

// Spaces other than the ASCII one: they become it.
bool espacio_no_ascii(char32_t c)
{
    return en(c, {{0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200B}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000}});
}

// Characters that are dropped (soft hyphen, joiners, variation selectors...).
bool se_omite(char32_t c)
{
    return en(c, {{0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x1806, 0x1806}, {0x180B, 0x180D}, {0x200B, 0x200D},
                  {0x2060, 0x2060}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}});
}

// Characters a prepared password may not hold: spaces other than ASCII, controls, private use,
// non-characters, surrogates, and those that change display or are deprecated.
bool prohibido(char32_t c)
{
    // The mask catches the last two code points of each plane: 0x1FFFE and 0x1FFFF both give
    // 0xFFFE, while 0x1FFFD gives 0xFFFC. Unassigned needs its own test because Qt numbers it
    // below the real versions, so the "greater than" comparison would miss it.
    return espacio_no_ascii(c)
           || en(c, {{0x0000, 0x001F}, {0x007F, 0x009F}, {0x0340, 0x0341}, {0x06DD, 0x06DD}, {0x070F, 0x070F},
                     {0x180E, 0x180E}, {0x200C, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x2063}, {0x206A, 0x206F},
                     {0x2FF0, 0x2FFB}, {0xD800, 0xF8FF}, {0xFDD0, 0xFDEF}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFD},
                     {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F}, {0xF0000, 0x10FFFF}})
           || (c & 0xFFFE) == 0xFFFE
           // Unassigned in the Unicode version the preparation is defined on.
           || QChar::unicodeVersion(c) == QChar::Unicode_Unassigned || QChar::unicodeVersion(c) > QChar::Unicode_3_2;
}

bool de_derecha_a_izquierda(char32_t c)
{
    // Hebrew letters are DirR and Arabic letters DirAL; Arabic-Indic digits have another class and
    // do not count.
    const QChar::Direction d = QChar::direction(c);
    return d == QChar::DirR || d == QChar::DirAL;
}

QByteArray hmac(const QByteArray& clave, const QByteArray& datos)
{
    unsigned char salida[EVP_MAX_MD_SIZE];
    unsigned int largo = 0;
    if (!HMAC(EVP_sha256(), clave.constData(), int(clave.size()), reinterpret_cast<const unsigned char*>(datos.constData()),
              size_t(datos.size()), salida, &largo))
        throw ErrorBase(QStringLiteral("No se pudo calcular el verificador de la contraseña"));
    return QByteArray(reinterpret_cast<const char*>(salida), int(largo));
}

}  // namespace

QByteArray clave_scram_preparada(const QString& clave)
{
    const QByteArray cruda = clave.toUtf8();
    bool ascii = true;
    for (const char b : cruda)
        ascii = ascii && uchar(b) < 0x80;
    // The steps below would give the same bytes for ASCII: mapping and normalisation leave it
    // alone, and a forbidden control character returns the raw text too.
    if (ascii)
        return cruda;
    QString mapeada;
    for (const char32_t c : clave.toUcs4()) {
        // The order matters for U+200B, which is in both tables: tested as a space first, it
        // becomes one instead of being dropped.
        if (espacio_no_ascii(c))
            mapeada += QLatin1Char(' ');
        else if (!se_omite(c))
            mapeada += QString::fromUcs4(&c, 1);
    }
    // Normalising comes before the checks, so they see the final characters; "ª", for example, is
    // already "a" by then.
    const QList<uint> normal = mapeada.normalized(QString::NormalizationForm_KC).toUcs4();
    bool hay_rtl = false, hay_ltr = false;
    for (const uint c : normal) {
        if (prohibido(c))
            return cruda;
        hay_rtl = hay_rtl || de_derecha_a_izquierda(c);
        hay_ltr = hay_ltr || QChar::direction(c) == QChar::DirL;
    }
    // Right-to-left text may not mix with left-to-right letters and must begin and end with a
    // right-to-left character: Hebrew letters followed by "1" return raw. Testing hay_rtl first
    // also keeps front() and back() away from an empty list.
    if (hay_rtl && (hay_ltr || !de_derecha_a_izquierda(normal.front()) || !de_derecha_a_izquierda(normal.back())))
        return cruda;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(normal.constData()), normal.size()).toUtf8();
}

QString verificador_scram(const QString& clave, const QByteArray& sal_dada, int iteraciones)
{
    QByteArray sal = sal_dada;
    // A salt passed in makes the result repeatable: the same password, salt and iterations give
    // the same text.
    if (sal.isEmpty()) {
        sal.resize(16);
        if (RAND_bytes(reinterpret_cast<unsigned char*>(sal.data()), int(sal.size())) != 1)
            throw ErrorBase(QStringLiteral("No se pudo generar la sal de la contraseña"));
    }
    const QByteArray preparada = clave_scram_preparada(clave);
    // The size of this buffer is also the key length asked of PBKDF2, 32 bytes.
    QByteArray salada(SHA256_DIGEST_LENGTH, '\0');
    if (PKCS5_PBKDF2_HMAC(preparada.constData(), int(preparada.size()), reinterpret_cast<const unsigned char*>(sal.constData()),
                          int(sal.size()), iteraciones, EVP_sha256(), int(salada.size()),
                          reinterpret_cast<unsigned char*>(salada.data()))
        != 1)
        throw ErrorBase(QStringLiteral("No se pudo calcular el verificador de la contraseña"));
    // The client key itself stays out of the verifier; just its SHA-256 goes in.
    const QByteArray cliente = hmac(salada, QByteArrayLiteral("Client Key"));
    QByteArray guardada(SHA256_DIGEST_LENGTH, '\0');
    SHA256(reinterpret_cast<const unsigned char*>(cliente.constData()), size_t(cliente.size()),
           reinterpret_cast<unsigned char*>(guardada.data()));
    const QByteArray servidor = hmac(salada, QByteArrayLiteral("Server Key"));
    // The first arg() fills %1 and the second call fills the other three in one pass. With the
    // default iterations the text starts "SCRAM-SHA-256$4096:", a 16-byte salt takes 24 Base64
    // characters and each 32-byte key takes 44.
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(iteraciones)
        .arg(QString::fromLatin1(sal.toBase64()), QString::fromLatin1(guardada.toBase64()),
             QString::fromLatin1(servidor.toBase64()));
}

}  // namespace dravolt
