/*
 * Loads one X.509 certificate from the user's store, a file or base64 text and turns its names,
 * dates, serial number and tax number into plain text fields. Each successful load ends in tomo,
 * which replaces the certificate, its store index, its key and its friendly name together and then
 * refills the fields through cargo_datos. The store list is a snapshot with a version number: the
 * choices from it call almacen_al_dia first, and m_indice is meaningful only against the snapshot
 * held now. A key read along with a certificate stays in m_clave, while a store entry's key is
 * fetched on demand by clave_privada.
 */
#include "customs/x509cert.h"

#include "platform/archivo_limitado.h"
#include "platform/carpeta_abierta.h"
#include "base/errores.h"
#include "base/reloj.h"

#include <QFile>

#include <algorithm>
#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

namespace dravolt {

// Null until a holder is assigned; it owns that holder and deletes it when replaced or at exit.
std::unique_ptr<TX509Certificate> gl_x509_certificate;

namespace {

// Takes over the caller's reference: X509_free runs when the last copy goes, so x must not be
// freed elsewhere.
std::shared_ptr<x509_st> comparto(X509* x)
{
    return x ? std::shared_ptr<x509_st>(x, X509_free) : nullptr;
}

// The value converted to UTF-8 whatever its ASN.1 string type; a null or unconvertible one gives
// the empty text. OpenSSL allocates the buffer, so it is released here after the copy.
QString texto_asn1(const ASN1_STRING* s)
{
    unsigned char* utf8 = nullptr;
    const int largo = ASN1_STRING_to_UTF8(&utf8, s);
    if (largo < 0) {
        // Takes the failure off OpenSSL's per-thread error queue, where a later call that inspects
        // the queue could mistake it for its own.
        ERR_clear_error();
        return QString();
    }
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(utf8), largo);
    OPENSSL_free(utf8);
    return r;
}

// The short name of an attribute in the "/" form. The serialNumber attribute is "SN", so that
// the tax number is found after "/SN="; the surname, which OpenSSL also calls "SN", is written
// "surname".
QString nombre_corto(const ASN1_OBJECT* objeto)
{
    switch (OBJ_obj2nid(objeto)) {
    case NID_commonName: return QStringLiteral("CN");
    case NID_countryName: return QStringLiteral("C");
    case NID_localityName: return QStringLiteral("L");
    case NID_stateOrProvinceName: return QStringLiteral("ST");
    case NID_organizationName: return QStringLiteral("O");
    case NID_organizationalUnitName: return QStringLiteral("OU");
    case NID_serialNumber: return QStringLiteral("SN");
    case NID_surname: return QStringLiteral("surname");
    case NID_givenName: return QStringLiteral("G");
    case NID_pkcs9_emailAddress: return QStringLiteral("E");
    case NID_title: return QStringLiteral("T");
    case NID_streetAddress: return QStringLiteral("STREET");
    case NID_domainComponent: return QStringLiteral("DC");
    case NID_userId: return QStringLiteral("UID");
    default: break;
    }
    // Any other attribute is written as its dotted number (the last argument 1 asks for digits
    // even when OpenSSL knows a name). OBJ_obj2txt returns the full length but writes at most 127
    // characters and a terminator.
    char oid[128];
    const int n = OBJ_obj2txt(oid, sizeof oid, objeto, 1);
    return n > 0 ? QString::fromLatin1(oid) : QStringLiteral("?");
}

// The name returned belongs to the certificate: it is not to be freed and must not be used after
// the certificate is gone.
X509_NAME* nombre_de(X509* x, bool emisor)
{
    return emisor ? X509_get_issuer_name(x) : X509_get_subject_name(x);
}

// The first value of an attribute in a name; "" when it has none.
QString parte(X509_NAME* nombre, int nid)
{
    const int i = X509_NAME_get_index_by_NID(nombre, nid, -1);
    return i < 0 ? QString() : texto_asn1(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(nombre, i)));
}

// Overwrites the parts found in a name, with empty text for an absent attribute. The remaining
// members of d are left alone, so cargo_datos resets the structure before calling this.
void partes(X509_NAME* nombre, TCertData& d)
{
    d.Country = parte(nombre, NID_countryName);
    d.CommonName = parte(nombre, NID_commonName);
    d.Email = parte(nombre, NID_pkcs9_emailAddress);
    d.Locality = parte(nombre, NID_localityName);
    d.Organization = parte(nombre, NID_organizationName);
    d.OrganizationUnit = parte(nombre, NID_organizationalUnitName);
    d.State = parte(nombre, NID_stateOrProvinceName);
}

// Certificate times are read as UTC; a time that cannot be read gives an invalid QDateTime.
QDateTime momento(const ASN1_TIME* t)
{
    struct tm m = {};
    // The null test matters because ASN1_TIME_to_tm fills in the current time for a null argument.
    if (!t || ASN1_TIME_to_tm(t, &m) != 1)
        return QDateTime();
    // struct tm counts years from 1900 and months from 0: tm_year 125, tm_mon 0, tm_mday 31 is
    // 2025-01-31.
    return QDateTime(QDate(m.tm_year + 1900, m.tm_mon + 1, m.tm_mday), QTime(m.tm_hour, m.tm_min, m.tm_sec),
                     Qt::UTC);
}

QString nombre_comun(X509* x)
{
    return parte(X509_get_subject_name(x), NID_commonName);
}

// The tax number a subject carries: the 12 characters that begin `salto` characters after "/SN=".
QString rut_de(X509* x, bool requiero_ruc)
{
    const QString barras = nombre_en_barras(x, false);
    const QString marca = requiero_ruc ? QStringLiteral("/SN=RUC") : QStringLiteral("/SN=");
    const int i = barras.indexOf(marca);
    // The offset 7 is the length of "/SN=RUC": "/SN=RUC123456789012" gives "123456789012". Without
    // requiero_ruc the mark is only "/SN=", yet the same 7 skips whatever three characters follow
    // it. A shorter value makes the 12 characters run on into the next attribute or end early.
    return i < 0 ? QString() : barras.mid(i + 7, 12);
}

// The DER bytes, empty on failure; recargo_almacen compares them to tell whether two entries are
// the same certificate.
QByteArray der_de(X509* x)
{
    unsigned char* buffer = nullptr;
    const int n = i2d_X509(x, &buffer);
    if (n <= 0)
        return QByteArray();
    QByteArray r(reinterpret_cast<const char*>(buffer), n);
    OPENSSL_free(buffer);
    return r;
}

X509* lee_der(const QByteArray& der)
{
    // d2i_X509 moves the pointer it is given, so it gets a local copy. The caller owns the result,
    // which is null when the bytes do not parse.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    return d2i_X509(nullptr, &p, der.size());
}

}  // namespace

QString hex_a_decimal(const QString& hex)
{
    if (hex.isEmpty())
        return QString();
    BIGNUM* n = nullptr;
    const QByteArray h = hex.toLatin1();
    // BN_hex2bn returns how many characters it consumed, so "0G" gives 1 against a size of 2 and
    // is refused. The number may already be allocated by then and has to be freed.
    if (BN_hex2bn(&n, h.constData()) != h.size() || !n) {
        BN_free(n);
        ERR_clear_error();
        return QString();
    }
    QString r;
    // Zero leaves r empty, so "00" gives the empty text and not "0".
    if (!BN_is_zero(n)) {
        char* dec = BN_bn2dec(n);
        r = QString::fromLatin1(dec);
        OPENSSL_free(dec);
    }
    BN_free(n);
    return r;
}

QString nombre_en_barras(x509_st* certificado, bool emisor)
{
    if (!certificado)
        return QString();
    X509_NAME* nombre = nombre_de(certificado, emisor);
    QString r;
    for (int i = 0; i < X509_NAME_entry_count(nombre); ++i) {
        const X509_NAME_ENTRY* e = X509_NAME_get_entry(nombre, i);
        r += QLatin1Char('/') + nombre_corto(X509_NAME_ENTRY_get_object(e)) + QLatin1Char('=')
             + texto_asn1(X509_NAME_ENTRY_get_data(e));
    }
    return r;
}

TX509Certificate::TX509Certificate()
{
    recargo_almacen();
}

TX509Certificate::~TX509Certificate() = default;

void TX509Certificate::recargo_almacen()
{
    // The loaded certificate keeps its place in the new list when it is still there.
    QByteArray actual;
    // Taken before the list is replaced, since the old index says nothing about the new order.
    // Certificates that did not come from the store have index -1 and need no search.
    if (m_indice >= 0 && cert)
        actual = der_de(cert.get());
    // The version is read before the list: if the store changes between the two calls, the older
    // number is kept and the next almacen_al_dia reads again.
    m_version_almacen = version_almacen_certificados();
    m_almacen = listo_certificados();
    if (m_indice < 0)
        return;
    // If the certificate is no longer listed the index stays -1: cert and the fields remain
    // loaded, but its key can no longer be reached through the store. Of identical entries the
    // last one wins.
    m_indice = -1;
    for (int i = 0; i < static_cast<int>(m_almacen.size()); ++i)
        if (der_de(m_almacen[static_cast<size_t>(i)].certificado.get()) == actual)
            m_indice = i;
}

void TX509Certificate::almacen_al_dia()
{
    if (m_version_almacen != version_almacen_certificados())
        recargo_almacen();
}

// Replaces the whole state of the loaded certificate at once, so that no key or index of the
// previous one survives. The friendly name has to be set before cargo_datos, which copies it into
// the subject's FullName.
void TX509Certificate::tomo(std::shared_ptr<x509_st> x, int indice_almacen, std::shared_ptr<evp_pkey_st> clave,
                            const QString& nombre_amigable)
{
    cert = std::move(x);
    m_indice = indice_almacen;
    m_clave = std::move(clave);
    m_nombre_amigable = nombre_amigable;
    cargo_datos();
}

bool TX509Certificate::LoadByCommonName(const QString& CommonName)
{
    // Must come before the loop, because a reload afterwards would make the chosen index point
    // into another list.
    almacen_al_dia();
    const QDateTime ya = ahora();
    int elegido = -1;
    for (int i = 0; i < static_cast<int>(m_almacen.size()); ++i) {
        X509* x = m_almacen[static_cast<size_t>(i)].certificado.get();
        if (nombre_comun(x) == CommonName && momento(X509_get0_notAfter(x)) > ya)
            elegido = i;
    }
    if (elegido < 0)
        return false;
    const CertificadoAlmacenado& c = m_almacen[static_cast<size_t>(elegido)];
    // The null key clears one left from an earlier file; clave_privada gets this entry's key
    // through its index.
    tomo(c.certificado, elegido, nullptr, c.nombre_amigable);
    return true;
}

// Answers from the key already held or the entry's tiene_clave flag, without asking for a
// password.
bool TX509Certificate::HasPrivateKey() const
{
    if (!cert)
        return false;
    if (m_clave)
        return true;
    return m_indice >= 0 && m_indice < static_cast<int>(m_almacen.size())
           && m_almacen[static_cast<size_t>(m_indice)].tiene_clave;
}

void TX509Certificate::cargo_combo_certificados(ListaItems& combo, bool vigentes, bool Pk)
{
    almacen_al_dia();
    combo.limpio();
    for (const CertificadoOfrecido& c : certificados_ofrecidos(m_almacen, ahora(), vigentes, Pk))
        combo.agrego(c.nombre_comun, c.indice);
    combo.ordeno();
}

bool TX509Certificate::LoadFromPfx(const QString& filename, const QString& pass)
{
    QByteArray datos;
    QString error;
    if (!leo_archivo_regular(filename, TAMANO_MAXIMO_CERTIFICADO, datos, error))
        return false;
    const auto contenido = abro_pkcs12(datos, pass, nullptr);
    if (!contenido)
        return false;
    // Index -1 keeps the store out of it: the key comes from the file itself. The failures above
    // return before this, leaving the earlier certificate loaded.
    tomo(contenido->certificado, -1, contenido->clave, contenido->nombre_amigable);
    return true;
}

bool TX509Certificate::LoadFromBase64(const QString& encodedCert)
{
    QByteArray texto;
    // White space is dropped because the strict decoding below rejects it. A character outside
    // ASCII becomes "?", which is not in the base64 alphabet, so the text is refused and not
    // silently altered.
    for (const QChar c : encodedCert)
        if (!c.isSpace())
            texto += static_cast<char>(c.unicode() < 128 ? c.toLatin1() : '?');
    const auto decodificado = QByteArray::fromBase64Encoding(texto, QByteArray::AbortOnBase64DecodingErrors);
    X509* x = decodificado ? lee_der(*decodificado) : nullptr;
    ERR_clear_error();
    if (!x)
        throw ErrorBase(QStringLiteral("El texto no es un certificado en base64"));
    tomo(comparto(x), -1, nullptr, QString());
    return true;
}

// Tries PEM, then DER, then PKCS#7, and PKCS#12 last, the one form here that can bring a private
// key. A file that fits none returns false and leaves the loaded certificate unchanged.
bool TX509Certificate::LoadFromFile(const QString& Filename)
{
    QFile f(Filename);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray datos = f.readAll();
    X509* x = nullptr;
    {
        BIO* b = BIO_new_mem_buf(datos.constData(), static_cast<int>(datos.size()));
        x = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
        BIO_free(b);
    }
    if (!x)
        x = lee_der(datos);
    if (!x) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(datos.constData());
        if (PKCS7* p7 = d2i_PKCS7(nullptr, &p, datos.size())) {
            if (PKCS7_type_is_signed(p7) && p7->d.sign && p7->d.sign->cert && sk_X509_num(p7->d.sign->cert) > 0) {
                x = sk_X509_value(p7->d.sign->cert, 0);
                // sk_X509_value only lends the certificate, which PKCS7_free would destroy with
                // its container; the extra reference keeps it alive for comparto to own.
                X509_up_ref(x);
            }
            PKCS7_free(p7);
        }
    }
    // Each form that did not fit has left errors in the queue, even when a later one succeeded.
    ERR_clear_error();
    if (x) {
        tomo(comparto(x), -1, nullptr, QString());
        return true;
    }
    const auto contenido = abro_pkcs12(datos, QString(), nullptr);
    if (!contenido)
        return false;
    tomo(contenido->certificado, -1, contenido->clave, contenido->nombre_amigable);
    return true;
}

bool TX509Certificate::SaveToFile(const QString& Filename)
{
    if (!cert)
        return false;
    // Builds a PKCS#7 signed-data structure that carries the certificate but no signer.
    // PKCS7_add_certificate takes its own reference, so freeing p7 leaves cert intact.
    PKCS7* p7 = PKCS7_new();
    bool ok = p7 && PKCS7_set_type(p7, NID_pkcs7_signed) == 1 && PKCS7_content_new(p7, NID_pkcs7_data) == 1
              && PKCS7_add_certificate(p7, cert.get()) == 1;
    QByteArray der;
    if (ok) {
        unsigned char* buffer = nullptr;
        const int n = i2d_PKCS7(p7, &buffer);
        ok = n > 0;
        if (ok)
            der = QByteArray(reinterpret_cast<const char*>(buffer), n);
        OPENSSL_free(buffer);
    }
    PKCS7_free(p7);
    ERR_clear_error();
    if (!ok)
        return false;
    // escribo_archivo_pedido returns a text, and an empty one counts as success.
    return escribo_archivo_pedido(Filename, der).isEmpty();
}

bool TX509Certificate::LoadByRUT(const QString& Rut)
{
    almacen_al_dia();
    int elegido = -1;
    for (int i = 0; i < static_cast<int>(m_almacen.size()); ++i) {
        X509* x = m_almacen[static_cast<size_t>(i)].certificado.get();
        // The test for "/SN=" keeps an empty Rut from matching a certificate without that
        // attribute, for which rut_de also returns the empty text.
        if (nombre_en_barras(x, false).contains(QStringLiteral("/SN=")) && rut_de(x, false) == Rut)
            elegido = i;
    }
    if (elegido < 0)
        return false;
    const CertificadoAlmacenado& c = m_almacen[static_cast<size_t>(elegido)];
    tomo(c.certificado, elegido, nullptr, c.nombre_amigable);
    return true;
}

bool TX509Certificate::LoadByIssuerSerial(const QString&, const QString&)
{
    return false;
}

QString TX509Certificate::GetEncodeCert() const
{
    return cert ? QString::fromLatin1(der_de(cert.get()).toBase64()) : QString();
}

void TX509Certificate::cargo_datos()
{
    X509* x = cert.get();
    if (!x)
        return;
    FValidFrom = momento(X509_get0_notBefore(x));
    FValidTo = momento(X509_get0_notAfter(x));

    FSubjectData = TCertData();
    partes(X509_get_subject_name(x), FSubjectData);
    FSubjectData.FullName = m_nombre_amigable;

    const ASN1_INTEGER* serie = X509_get0_serialNumber(x);
    QString hex;
    // Two digits for each byte, zero-padded: the bytes 01 and 0A give "010A", which hex_a_decimal
    // turns into "266".
    for (int i = 0; i < ASN1_STRING_length(serie); ++i)
        hex += QStringLiteral("%1").arg(static_cast<uint>(ASN1_STRING_get0_data(serie)[i]), 2, 16, QLatin1Char('0')).toUpper();
    FSubjectData.SerialNumber = hex;
    FSerialNumber = hex;
    FSerialNumberDec = hex_a_decimal(hex);

    // Stays empty unless the subject has "/SN=RUC", which is stricter than the match in LoadByRUT.
    FRut = rut_de(x, true);

    FIssuerData = TCertData();
    partes(X509_get_issuer_name(x), FIssuerData);
    FIssuerData.FullName = FIssuerData.CommonName;
    // The leading "/" is cut so that split yields no empty first part: "/C=UY/O=X/CN=Y" becomes
    // "CN=Y,O=X,C=UY".
    QStringList partes_emisor = nombre_en_barras(x, true).mid(1).split(QLatin1Char('/'));
    std::reverse(partes_emisor.begin(), partes_emisor.end());
    FIssuerData.UniqueID = partes_emisor.join(QLatin1Char(','));
}

// A key read with the certificate is returned at once, without calling pido_clave. Otherwise the
// certificate must have an entry in the current list; if not, the result is null and the reason is
// written when error is given.
std::shared_ptr<evp_pkey_st> TX509Certificate::clave_privada(const PidoClaveCertificado& pido_clave, QString* error)
{
    if (m_clave)
        return m_clave;
    if (!cert || m_indice < 0 || m_indice >= static_cast<int>(m_almacen.size())) {
        if (error)
            *error = QStringLiteral("El certificado no tiene clave privada");
        return nullptr;
    }
    // The qualifier is needed: inside the class the plain name finds this method and hides the
    // namespace function.
    return dravolt::clave_privada(m_almacen[static_cast<size_t>(m_indice)], pido_clave, error);
}

}  // namespace dravolt
