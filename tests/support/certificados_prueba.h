#pragma once
// Certificates made by the tests with OpenSSL: a key pair (EC P-256, quick to make, or RSA of the
// size asked for), a certificate with the subject, issuer, serial number and validity asked for,
// issued by itself or by a small test CA, and PKCS#12 files holding it with or without its
// private key. Nothing comes from outside the test.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <map>
#include <memory>
#include <stdexcept>

namespace dravolt::pruebas {

// An RSA key of `bits` bits, made once per test program and shared (keys of 4096 bits take a
// while to make). The caller gets its own reference.
inline EVP_PKEY* clave_rsa_prueba(int bits)
{
    static std::map<int, EVP_PKEY*> hechas;
    EVP_PKEY*& k = hechas[bits];
    if (!k)
        k = EVP_RSA_gen(static_cast<unsigned>(bits));
    if (!k)
        throw std::runtime_error("no se pudo crear la clave RSA");
    EVP_PKEY_up_ref(k);
    return k;
}

inline QByteArray pem_de(X509* x)
{
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(b, x);
    char* datos = nullptr;
    const long n = BIO_get_mem_data(b, &datos);
    QByteArray r(datos, static_cast<int>(n));
    BIO_free(b);
    return r;
}

// A test certification authority (RSA 2048, valid from a year before `desde` for ten years)
// that issues the test certificates whose `autoridad` names it.
class AutoridadPrueba {
public:
    explicit AutoridadPrueba(const QString& cn = QStringLiteral("AUTORIDAD DE PRUEBA"),
                             const QDateTime& desde = QDateTime::currentDateTimeUtc())
    {
        m_clave = EVP_RSA_gen(2048);
        m_cert = X509_new();
        X509_set_version(m_cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(m_cert), 1);
        ASN1_TIME_set(X509_getm_notBefore(m_cert), static_cast<time_t>(desde.addYears(-1).toSecsSinceEpoch()));
        ASN1_TIME_set(X509_getm_notAfter(m_cert), static_cast<time_t>(desde.addYears(10).toSecsSinceEpoch()));
        X509_NAME* n = X509_get_subject_name(m_cert);
        const QByteArray v = cn.toUtf8();
        X509_NAME_add_entry_by_NID(n, NID_commonName, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(v.constData()),
                                   -1, -1, 0);
        X509_set_issuer_name(m_cert, n);
        X509_set_pubkey(m_cert, m_clave);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, m_cert, m_cert, nullptr, nullptr, 0);
        for (const auto& [nid, valor] : {std::pair<int, const char*>{NID_basic_constraints, "critical,CA:TRUE"},
                                         {NID_key_usage, "critical,keyCertSign,cRLSign"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
            X509_add_ext(m_cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        if (!m_clave || X509_sign(m_cert, m_clave, EVP_sha256()) <= 0)
            throw std::runtime_error("no se pudo crear la autoridad de prueba");
    }
    ~AutoridadPrueba()
    {
        X509_free(m_cert);
        EVP_PKEY_free(m_clave);
    }
    AutoridadPrueba(const AutoridadPrueba&) = delete;
    AutoridadPrueba& operator=(const AutoridadPrueba&) = delete;

    X509* certificado() const { return m_cert; }
    EVP_PKEY* clave() const { return m_clave; }
    QByteArray pem() const { return pem_de(m_cert); }
    // Writes its certificate as PEM; returns the path.
    QString escribo_pem(const QString& carpeta, const QString& nombre = QStringLiteral("autoridad.pem")) const
    {
        const QString ruta = carpeta + QLatin1Char('/') + nombre;
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly) || f.write(pem()) <= 0)
            throw std::runtime_error("no se pudo escribir la autoridad de prueba");
        return ruta;
    }

private:
    EVP_PKEY* m_clave = nullptr;
    X509* m_cert = nullptr;
};

struct CertificadoPrueba {
    QString cn = QStringLiteral("PRUEBA");
    QDateTime desde = QDateTime::currentDateTimeUtc().addDays(-1);
    QDateTime hasta = QDateTime::currentDateTimeUtc().addYears(1);
    QByteArray serie = QByteArray::fromHex("0A");   // the serial number's bytes, most significant first
    // Subject attributes in order, before the common name (NID, value).
    QList<QPair<int, QString>> sujeto;
    // The issuer's attributes; empty: the certificate names itself as issuer.
    QList<QPair<int, QString>> emisor;
    bool con_clave = true;                          // the PKCS#12 holds the private key
    QString alias;                                  // the friendly name in the PKCS#12
    int bits_rsa = 0;                               // 0: an EC P-256 key; else an RSA key of that size
    const AutoridadPrueba* autoridad = nullptr;     // issues the certificate (its name as issuer)
};

namespace detalle {

inline X509_NAME* nombre_x509(const QList<QPair<int, QString>>& partes)
{
    X509_NAME* n = X509_NAME_new();
    for (const auto& p : partes) {
        const QByteArray v = p.second.toUtf8();
        X509_NAME_add_entry_by_NID(n, p.first, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(v.constData()),
                                   static_cast<int>(v.size()), -1, 0);
    }
    return n;
}

inline void pongo_fecha(ASN1_TIME* t, const QDateTime& d)
{
    ASN1_TIME_set(t, static_cast<time_t>(d.toSecsSinceEpoch()));
}

}  // namespace detalle

// The PKCS#12 bytes of a new certificate as described, protected by `clave`.
inline QByteArray creo_pkcs12(const CertificadoPrueba& c, const QString& clave)
{
    EVP_PKEY* k = c.bits_rsa > 0 ? clave_rsa_prueba(c.bits_rsa) : EVP_EC_gen("P-256");
    if (!k)
        throw std::runtime_error("no se pudo crear la clave");
    X509* x = X509_new();
    X509_set_version(x, 2);
    BIGNUM* bn = BN_bin2bn(reinterpret_cast<const unsigned char*>(c.serie.constData()),
                           static_cast<int>(c.serie.size()), nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(x));
    BN_free(bn);
    detalle::pongo_fecha(X509_getm_notBefore(x), c.desde);
    detalle::pongo_fecha(X509_getm_notAfter(x), c.hasta);
    QList<QPair<int, QString>> sujeto = c.sujeto;
    sujeto << qMakePair(static_cast<int>(NID_commonName), c.cn);
    X509_NAME* ns = detalle::nombre_x509(sujeto);
    X509_set_subject_name(x, ns);
    X509_NAME* ne = c.autoridad ? X509_NAME_dup(X509_get_subject_name(c.autoridad->certificado()))
                    : c.emisor.isEmpty() ? X509_NAME_dup(ns)
                                         : detalle::nombre_x509(c.emisor);
    X509_set_issuer_name(x, ne);
    X509_NAME_free(ns);
    X509_NAME_free(ne);
    X509_set_pubkey(x, k);
    X509_sign(x, c.autoridad ? c.autoridad->clave() : k, EVP_sha256());
    const QByteArray pass = clave.toUtf8();
    const QByteArray alias = c.alias.toUtf8();
    PKCS12* p12 = PKCS12_create(pass.constData(), c.alias.isEmpty() ? nullptr : alias.constData(),
                                c.con_clave ? k : nullptr, x, nullptr, 0, 0, 0, 0, 0);
    X509_free(x);
    EVP_PKEY_free(k);
    if (!p12)
        throw std::runtime_error("no se pudo crear el PKCS#12");
    unsigned char* buffer = nullptr;
    const int n = i2d_PKCS12(p12, &buffer);
    PKCS12_free(p12);
    QByteArray r(reinterpret_cast<const char*>(buffer), n);
    OPENSSL_free(buffer);
    return r;
}

// Writes the PKCS#12 of a new certificate to a file; returns its path.
inline QString escribo_pkcs12(const QString& carpeta, const QString& nombre, const CertificadoPrueba& c,
                              const QString& clave)
{
    const QString ruta = carpeta + QLatin1Char('/') + nombre;
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("no se pudo escribir el PKCS#12");
    f.write(creo_pkcs12(c, clave));
    return ruta;
}

}  // namespace dravolt::pruebas
