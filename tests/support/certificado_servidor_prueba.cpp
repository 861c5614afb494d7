/*
 * Creates a key, builds a certificate signed with that same key and writes both as PEM files. The
 * ok flag carries the outcome through building, signing and writing, so every path reaches the
 * frees at the end.
 */
#include "support/certificado_servidor_prueba.h"

#include <QDir>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <utility>

namespace dravolt::pruebas {

bool creo_certificado(const QString& carpeta, const QString& nombre, const QString& san, const QString& comun)
{
    EVP_PKEY* clave = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = clave && cert;
    if (ok) {
        // The version field counts from zero: 2 means X.509 v3, which extensions require.
        X509_set_version(cert, 2);
        // The mask keeps the low 31 bits of the clock, so the serial is never negative.
        ASN1_INTEGER_set(X509_get_serialNumber(cert), long(std::chrono::system_clock::now().time_since_epoch().count() & 0x7fffffff));
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
        X509_set_pubkey(cert, clave);
        X509_NAME* sujeto = X509_get_subject_name(cert);
        const QByteArray cn = (comun.isEmpty() ? nombre : comun).toUtf8();
        X509_NAME_add_entry_by_txt(sujeto, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.constData()), -1, -1, 0);
        X509_set_issuer_name(cert, sujeto);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        const QByteArray nombres = san.toUtf8();
        for (const auto& [nid, valor] : {std::pair<int, const char*>{NID_subject_alt_name, nombres.constData()},
                                         {NID_basic_constraints, "critical,CA:TRUE"},
                                         {NID_ext_key_usage, "serverAuth"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
            // X509_add_ext stores a copy, so the extension is freed here in every case, null
            // included.
            ok = ok && ext && X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // Signing comes last because the signature covers the names, dates, key and extensions set
        // above.
        ok = ok && X509_sign(cert, clave, EVP_sha256()) > 0;
    }
    if (ok) {
        QDir().mkpath(carpeta);
        const QByteArray ruta_cert = QFile::encodeName(QDir(carpeta).filePath(nombre + QStringLiteral(".crt")));
        const QByteArray ruta_clave = QFile::encodeName(QDir(carpeta).filePath(nombre + QStringLiteral(".key")));
        FILE* f = std::fopen(ruta_cert.constData(), "wb");
        ok = f && PEM_write_X509(f, cert);
        if (f)
            std::fclose(f);
        f = std::fopen(ruta_clave.constData(), "wb");
        // The file is opened before ok is tested, so it is closed below even if writing the
        // certificate failed.
        ok = ok && f && PEM_write_PrivateKey(f, clave, nullptr, nullptr, 0, nullptr, nullptr);
        if (f)
            std::fclose(f);
    }
    X509_free(cert);
    EVP_PKEY_free(clave);
    return ok;
}

}  // namespace dravolt::pruebas
