// Signing the message of a manifest with 50 CRTs and 200 lines (TX509Signer::SignXml) against
// the raw work of one signature of the same text done directly with libxml2 and OpenSSL: parse,
// C14N, SHA-1 and one RSA-SHA1 signature. Prints both times per signature and their ratio
// (target: at most 2).
#include "resumen_bench.h"

#include "customs/x509cert.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <libxml/c14n.h>
#include <libxml/parser.h>

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <cstdio>

using namespace dravolt;

namespace {

QString manifiesto()
{
    QStringList l;
    l << QStringLiteral("<DAE xmlns=\"urn:dravolt:bench\">") << QStringLiteral("<TipoDocumento>MANIF</TipoDocumento>");
    for (int c = 0; c < 50; ++c) {
        l << QStringLiteral("<Objeto><Numero>UY%1</Numero><Remitente>Peña &amp; Cía</Remitente>").arg(c, 6, 10, QLatin1Char('0'));
        for (int i = 0; i < 4; ++i)
            l << QStringLiteral("<Linea><Item>%1</Item><Descripcion>Mercadería %1 ñandú</Descripcion><Peso>%2.50</Peso></Linea>")
                     .arg(c * 4 + i)
                     .arg(100 + i);
        l << QStringLiteral("</Objeto>");
    }
    l << QStringLiteral("</DAE>");
    return l.join(QStringLiteral("\r\n"));
}

QString pkcs12(const QTemporaryDir& d, EVP_PKEY* k)
{
    X509* x = X509_new();
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 86400);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(x), "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("BENCH"), -1, -1, 0);
    X509_set_issuer_name(x, X509_get_subject_name(x));
    X509_set_pubkey(x, k);
    X509_sign(x, k, EVP_sha256());
    PKCS12* p = PKCS12_create("clave", nullptr, k, x, nullptr, 0, 0, 0, 0, 0);
    unsigned char* buffer = nullptr;
    const int n = i2d_PKCS12(p, &buffer);
    const QString ruta = d.filePath(QStringLiteral("bench.p12"));
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(reinterpret_cast<const char*>(buffer), n);
    OPENSSL_free(buffer);
    PKCS12_free(p);
    X509_free(x);
    return ruta;
}

// Parse, C14N of the whole document, SHA-1, and one RSA-SHA1 signature over a SignedInfo-sized text.
size_t crudo(const QByteArray& texto, EVP_PKEY* k)
{
    xmlDocPtr doc = xmlReadMemory(texto.constData(), static_cast<int>(texto.size()), "b.xml", "UTF-8", XML_PARSE_NONET);
    xmlChar* c14n = nullptr;
    const int n = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_1_0, nullptr, 0, &c14n);
    unsigned char digesto[EVP_MAX_MD_SIZE];
    unsigned int largo_digesto = 0;
    EVP_Digest(c14n, static_cast<size_t>(n), digesto, &largo_digesto, EVP_sha1(), nullptr);
    QByteArray info(600, 'x');
    info.append(reinterpret_cast<const char*>(digesto), static_cast<int>(largo_digesto));
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char firma[1024];
    size_t largo = sizeof firma;
    EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, k);
    EVP_DigestSign(ctx, firma, &largo, reinterpret_cast<const unsigned char*>(info.constData()), static_cast<size_t>(info.size()));
    EVP_MD_CTX_free(ctx);
    xmlFree(c14n);
    xmlFreeDoc(doc);
    return largo;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir d;
    qputenv("DRAVOLT_DATA_DIR", d.path().toLocal8Bit());
    EVP_PKEY* k = EVP_RSA_gen(2048);
    TX509Certificate cert;
    if (!cert.LoadFromPfx(pkcs12(d, k), QStringLiteral("clave"))) {
        std::fprintf(stderr, "no se pudo cargar el certificado\n");
        return 1;
    }
    TX509Signer firmante;
    firmante.AssignX509Certificate(&cert, true, false);
    const QString texto = manifiesto();
    const QByteArray bytes = texto.toUtf8();
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 50;
    if (!firmante.SignXml(texto).contains(QLatin1String("SignatureValue"))) {     // warm-up
        std::fprintf(stderr, "el programa no firmó el manifiesto\n");
        return 1;
    }
    crudo(bytes, k);

    QElapsedTimer t;
    t.start();
    qsizetype total = 0;
    for (int i = 0; i < n; ++i)
        total += firmante.SignXml(texto).size();
    const double programa = t.nsecsElapsed() / 1e6 / n;
    t.restart();
    size_t firmas = 0;
    for (int i = 0; i < n; ++i)
        firmas += crudo(bytes, k);
    const double directo = t.nsecsElapsed() / 1e6 / n;
    EVP_PKEY_free(k);
    std::printf("manifiesto de %lld bytes: SignXml %.2f ms, libxml2+OpenSSL %.2f ms, relación %.2f (meta <= 2) [%lld %zu]\n",
                static_cast<long long>(bytes.size()), programa, directo, programa / directo,
                static_cast<long long>(total), firmas);
    bench::resumen("firma de manifiesto", "-", programa / 1e3, directo / 1e3);
    return 0;
}
