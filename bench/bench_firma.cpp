// Signing the message of a manifest with 50 CRTs and 200 lines (TX509Signer::SignXml: the signed
// document as text) against the least work that writes the same signed document, done directly
// with libxml2 and OpenSSL: parse, C14N and SHA-1 of the document, one RSA-SHA1 signature of the
// canonical SignedInfo, the Signature element added and the document serialised (see piso()).
// Before the timing the floor's document must equal the program's byte for byte and pass
// `xmlsec1 --verify`. Program and floor run in turns; the fastest of each and their ratio are
// printed (target: at most 2).
// The floor was: parse, C14N, SHA-1 and an RSA-SHA1 signature of 600 bytes standing in for the
// SignedInfo, with no Signature element and no document written.
#include "resumen_bench.h"

#include "customs/x509cert.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <cstdio>
#include <string>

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

constexpr const char* kDsig = "http://www.w3.org/2000/09/xmldsig#";

// Base64 of `n` bytes, in lines of 64 after a line feed when longer than 64 (as the program writes
// the signature value and the certificate), else on one line.
std::string base64(const unsigned char* datos, size_t n, bool en_lineas)
{
    std::string b(4 * ((n + 2) / 3) + 1, '\0');
    b.resize(static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b.data()), datos, static_cast<int>(n))));
    if (!en_lineas || b.size() <= 64)
        return b;
    std::string r(1, '\n');
    r.reserve(b.size() + b.size() / 64 + 2);
    for (size_t i = 0; i < b.size(); i += 64)
        r.append(b, i, 64).push_back('\n');
    return r;
}

// The signed document the program writes, built with the least calls: the text parsed once; the
// C14N of the whole document (what the enveloped reference digests: the signature is not there
// yet) and its SHA-1; the canonical SignedInfo written as text around that digest (a fixed
// template) and signed with RSA-SHA1; the Signature element added as the document element's last
// child (the digest, the value and the certificate, its base64 made once per certificate, as the
// program's keeps it); the document serialised to UTF-8 bytes without the XML declaration.
std::string piso(const QByteArray& texto, EVP_PKEY* k, const std::string& certificado)
{
    xmlDocPtr doc = xmlReadMemory(texto.constData(), static_cast<int>(texto.size()), "b.xml", "UTF-8", XML_PARSE_NONET);
    xmlChar* c14n = nullptr;
    const int n = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_1_0, nullptr, 0, &c14n);
    unsigned char digesto[EVP_MAX_MD_SIZE];
    unsigned int largo_digesto = 0;
    EVP_Digest(c14n, static_cast<size_t>(n), digesto, &largo_digesto, EVP_sha1(), nullptr);
    xmlFree(c14n);
    const std::string valor_digesto = base64(digesto, largo_digesto, false);

    std::string info;
    info.reserve(700);
    info.append("<SignedInfo xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"
                "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"></CanonicalizationMethod>"
                "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"></SignatureMethod>"
                "<Reference URI=\"\"><Transforms>"
                "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"></Transform></Transforms>"
                "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"></DigestMethod><DigestValue>")
        .append(valor_digesto)
        .append("</DigestValue></Reference></SignedInfo>");
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char firma[1024];
    size_t largo = sizeof firma;
    EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, k);
    EVP_DigestSign(ctx, firma, &largo, reinterpret_cast<const unsigned char*>(info.data()), info.size());
    EVP_MD_CTX_free(ctx);

    const auto hijo = [](xmlNodePtr padre, const char* nombre, const char* texto = nullptr) {
        return xmlNewChild(padre, nullptr, BAD_CAST nombre, BAD_CAST texto);
    };
    const auto con_algoritmo = [&hijo](xmlNodePtr padre, const char* nombre, const char* algoritmo) {
        xmlNewProp(hijo(padre, nombre), BAD_CAST "Algorithm", BAD_CAST algoritmo);
    };
    xmlNodePtr s = xmlNewNode(nullptr, BAD_CAST "Signature");
    xmlSetNs(s, xmlNewNs(s, BAD_CAST kDsig, nullptr));
    xmlAddChild(xmlDocGetRootElement(doc), s);
    xmlNodePtr si = hijo(s, "SignedInfo");
    con_algoritmo(si, "CanonicalizationMethod", "http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
    con_algoritmo(si, "SignatureMethod", "http://www.w3.org/2000/09/xmldsig#rsa-sha1");
    xmlNodePtr ref = hijo(si, "Reference");
    xmlNewProp(ref, BAD_CAST "URI", BAD_CAST "");
    con_algoritmo(hijo(ref, "Transforms"), "Transform", "http://www.w3.org/2000/09/xmldsig#enveloped-signature");
    con_algoritmo(ref, "DigestMethod", "http://www.w3.org/2000/09/xmldsig#sha1");
    hijo(ref, "DigestValue", valor_digesto.c_str());
    hijo(s, "SignatureValue", base64(firma, largo, true).c_str());
    hijo(hijo(hijo(s, "KeyInfo"), "X509Data"), "X509Certificate", certificado.c_str());

    xmlBufferPtr buffer = xmlBufferCreate();
    xmlSaveCtxtPtr guardo = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_NO_DECL);
    xmlSaveDoc(guardo, doc);
    xmlSaveClose(guardo);
    std::string r(reinterpret_cast<const char*>(xmlBufferContent(buffer)), static_cast<size_t>(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    xmlFreeDoc(doc);
    return r;
}

// Whether xmlsec1 accepts the signed document (as the tests check the program's signatures:
// the certificate as the trusted one, only URI="" references, the document element's last child as
// the signature); else why not.
QString verifico_con_xmlsec1(const QTemporaryDir& d, const std::string& firmado, X509* certificado)
{
    const QString ruta_pem = d.filePath(QStringLiteral("bench.pem"));
    FILE* f = std::fopen(ruta_pem.toLocal8Bit().constData(), "w");
    PEM_write_X509(f, certificado);
    std::fclose(f);
    const QString ruta = d.filePath(QStringLiteral("firmado.xml"));
    QFile doc(ruta);
    doc.open(QIODevice::WriteOnly);
    doc.write(firmado.data(), static_cast<qint64>(firmado.size()));
    doc.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), ruta_pem,
                                        QStringLiteral("--enabled-reference-uris"), QStringLiteral("empty"),
                                        QStringLiteral("--node-xpath"), QStringLiteral("/*/*[last()]"), ruta});
    if (!p.waitForStarted() || !p.waitForFinished(60000))
        return QStringLiteral("xmlsec1 no se pudo ejecutar");
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString::fromUtf8(p.readAll());
    return {};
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

    // Before the timing: the floor's document is the program's, byte for byte, and xmlsec1 accepts it.
    unsigned char* der = nullptr;
    const int largo_der = i2d_X509(cert.certificado(), &der);
    const std::string certificado = base64(der, static_cast<size_t>(largo_der), true);
    OPENSSL_free(der);
    const QByteArray del_programa = firmante.SignXml(texto).toUtf8();
    std::string del_piso = piso(bytes, k, certificado);
    while (!del_piso.empty() && (del_piso.back() == '\n' || del_piso.back() == ' '))
        del_piso.pop_back();
    if (!del_programa.contains("SignatureValue")) {
        std::fprintf(stderr, "el programa no firmó el manifiesto\n");
        return 1;
    }
    if (del_programa != QByteArray::fromStdString(del_piso)) {
        std::fprintf(stderr, "el documento firmado del piso no es el del programa:\n%s\n----\n%s\n",
                     del_programa.right(1500).constData(), del_piso.substr(del_piso.size() > 1500 ? del_piso.size() - 1500 : 0).c_str());
        return 1;
    }
    if (const QString motivo = verifico_con_xmlsec1(d, del_piso, cert.certificado()); !motivo.isEmpty()) {
        std::fprintf(stderr, "xmlsec1 no verifica la firma del piso: %s\n", qPrintable(motivo));
        return 1;
    }

    // Program and floor in turns, the fastest of each; `n` rounds at least.
    qsizetype total = 0;
    size_t escritos = 0;
    bench::Vueltas vueltas;
    vueltas.vueltas = n;
    vueltas.vueltas_minimas = n;
    const std::vector<double> t = bench::alterno({{nullptr, [&] { total += firmante.SignXml(texto).size(); }, "programa"},
                                                  {nullptr, [&] { escritos += piso(bytes, k, certificado).size(); }, "piso"}},
                                                 vueltas);
    EVP_PKEY_free(k);
    const double programa = t[0] * 1e3;
    const double directo = t[1] * 1e3;
    std::printf("manifiesto de %lld bytes, firmado de %zu: SignXml %.2f ms, libxml2+OpenSSL %.2f ms, relación %.2f (meta <= 2) [%lld %zu]\n",
                static_cast<long long>(bytes.size()), del_piso.size(), programa, directo, programa / directo,
                static_cast<long long>(total), escritos);
    bench::resumen("firma de manifiesto", "-", programa / 1e3, directo / 1e3);
    return 0;
}
