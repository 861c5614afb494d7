#pragma once
// Certificates made by the tests with OpenSSL: a key pair (EC P-256, quick to make), a
// certificate with the subject, issuer, serial number and validity asked for, and PKCS#12 files
// holding it with or without its private key. Nothing comes from outside the test.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <stdexcept>

namespace dravolt::pruebas {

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
    EVP_PKEY* k = EVP_EC_gen("P-256");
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
    X509_NAME* ne = c.emisor.isEmpty() ? X509_NAME_dup(ns) : detalle::nombre_x509(c.emisor);
    X509_set_issuer_name(x, ne);
    X509_NAME_free(ns);
    X509_NAME_free(ne);
    X509_set_pubkey(x, k);
    X509_sign(x, k, EVP_sha256());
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
