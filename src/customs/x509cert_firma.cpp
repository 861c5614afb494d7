// The XML signer's signatures and their verification. libxml2 and xmlsec1 (OpenSSL engine) are
// used here and in nowhere else of the program.
#include "platform/codificacion.h"
#include "base/errores.h"
#include "base/reloj.h"
#include "xml/funciones_xml.h"
#include "xml/lecturas_xml.h"
#include "customs/x509cert.h"
#include "customs/x509cert_xml.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLoggingCategory>

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>
#include <malloc.h>
#include <mutex>
#include <optional>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/keys.h>
#include <xmlsec/keysmngr.h>
#include <xmlsec/openssl/app.h>
#include <xmlsec/openssl/crypto.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/templates.h>
#include <xmlsec/transforms.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

namespace dravolt {

std::unique_ptr<TX509Signer> gl_x509_signer;

namespace {

Q_LOGGING_CATEGORY(lcFirma, "dravolt.firma")

const char* const kDsig = "http://www.w3.org/2000/09/xmldsig#";
const char* const kC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
const char* const kRsaSha1 = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
const char* const kSha1 = "http://www.w3.org/2000/09/xmldsig#sha1";
const char* const kEnveloped = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";

PidoClaveCertificado& pido_clave_firma()
{
    static PidoClaveCertificado f;
    return f;
}

// The last error libxml2 or xmlsec reported on this thread (they never hold key material).
thread_local QString t_ultimo_error;

void anoto_error_xmlsec(const char* file, int line, const char* func, const char* errorObject,
                        const char* errorSubject, int reason, const char* msg)
{
    QString texto = QString::fromUtf8(msg ? msg : "");
    if (errorSubject)
        texto = QString::fromUtf8(errorSubject) + QStringLiteral(": ") + texto;
    t_ultimo_error = texto;
}

void anoto_error_xml(void*, const char* formato, ...)
{
    // The structured handler below carries the text; this one only keeps libxml2 off stderr.
}

void anoto_error_estructurado(void*, xmlErrorPtr e)
{
    if (e && e->message)
        t_ultimo_error = QString::fromUtf8(e->message).trimmed();
}

QString ultimo_error()
{
    const QString r = t_ultimo_error;
    t_ultimo_error.clear();
    return r;
}

}  // namespace

void inicio_xmlsec()
{
    static std::once_flag una_vez;
    std::call_once(una_vez, [] {
        // A signature builds and frees a few hundred kilobytes of tree and buffers; with glibc's
        // default the heap is handed back to the system and faulted in again on every call,
        // which more than doubles the time of a signature.
        mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TOP_PAD, 1024 * 1024);
        xmlInitParser();
        xmlSetGenericErrorFunc(nullptr, anoto_error_xml);
        xmlSetStructuredErrorFunc(nullptr, anoto_error_estructurado);
        // Without this xmlsec puts line feeds between the template's elements, and they would
        // end up inside the signed SignedInfo.
        xmlSecSetDefaultLineFeed(BAD_CAST "");
        if (xmlSecInit() < 0 || xmlSecCheckVersion() != 1 || xmlSecOpenSSLAppInit(nullptr) < 0
            || xmlSecOpenSSLInit() < 0)
            qCWarning(lcFirma) << "No se pudo iniciar la biblioteca de firma XML";
        xmlSecErrorsSetCallback(anoto_error_xmlsec);
    });
}

// ---- Documents ------------------------------------------------------------------------------

namespace {

struct EstadoLectura {
    bool con_tipo = false;
};

void rechazo_tipo_documento(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*)
{
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    static_cast<EstadoLectura*>(ctxt->_private)->con_tipo = true;
    xmlStopParser(ctxt);
}

}  // namespace

DocXml lee_documento_xml(const QString& texto)
{
    // A received document is checked before the parser sees it: an element with thousands of
    // attributes costs the parser time with the square of their number.
    if (const QString motivo = xml_revision_previa(texto); !motivo.isEmpty())
        throw ErrorBase(motivo);
    inicio_xmlsec();
    const QByteArray utf8 = texto.toUtf8();
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt)
        throw ErrorBase(QStringLiteral("No hay memoria para leer el documento XML"));
    EstadoLectura estado;
    ctxt->_private = &estado;
    ctxt->sax->internalSubset = rechazo_tipo_documento;
    ultimo_error();
    // White-space text is kept (it is digested); no network, no entity substitution, no DTD. The
    // text is already decoded: the encoding its declaration names (UTF-16 for a document read from
    // such a file) is not the one of the bytes handed here, which are always UTF-8.
    anoto_lectura_xml();
    xmlDocPtr d = xmlCtxtReadMemory(ctxt, utf8.constData(), static_cast<int>(utf8.size()), "documento.xml", "UTF-8",
                                    XML_PARSE_NONET | XML_PARSE_IGNORE_ENC);
    const bool bien_formado = ctxt->wellFormed;
    xmlFreeParserCtxt(ctxt);
    DocXml doc(d);
    if (estado.con_tipo)
        throw ErrorBase(QStringLiteral("El documento XML trae una declaración de tipo de documento (DOCTYPE), que no se acepta"));
    if (!d || !bien_formado || !xmlDocGetRootElement(d)) {
        const QString motivo = ultimo_error();
        throw ErrorBase(QStringLiteral("El texto no es un documento XML bien formado")
                        + (motivo.isEmpty() ? QString() : QStringLiteral(": ") + motivo));
    }
    return doc;
}

QString nombre_nodo(xmlNodePtr n)
{
    const QString local = QString::fromUtf8(reinterpret_cast<const char*>(n->name));
    if (n->ns && n->ns->prefix)
        return QString::fromUtf8(reinterpret_cast<const char*>(n->ns->prefix)) + QLatin1Char(':') + local;
    return local;
}

xmlNodePtr ultimo_hijo_llamado(xmlNodePtr padre, const QString& nombre_mayusculas)
{
    xmlNodePtr r = nullptr;
    for (xmlNodePtr n = padre ? padre->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && nombre_nodo(n).toUpper() == nombre_mayusculas)
            r = n;
    return r;
}

xmlNodePtr ultimo_hijo_local(xmlNodePtr padre, const QString& nombre)
{
    xmlNodePtr r = nullptr;
    for (xmlNodePtr n = padre ? padre->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE
            && QString::fromUtf8(reinterpret_cast<const char*>(n->name)).compare(nombre, Qt::CaseInsensitive) == 0)
            r = n;
    return r;
}

QString serializo(xmlDocPtr doc, const char* codificacion)
{
    xmlChar* memoria = nullptr;
    int largo = 0;
    xmlDocDumpMemoryEnc(doc, &memoria, &largo, codificacion);
    if (!memoria)
        throw ErrorBase(QStringLiteral("No se pudo escribir el documento firmado"));
    const QByteArray bytes(reinterpret_cast<const char*>(memoria), largo);
    xmlFree(memoria);
    if (qstricmp(codificacion, "ISO-8859-1") == 0)
        return texto_de_latin1(bytes);
    return QString::fromUtf8(bytes);
}

QString quito_declaracion_xml(const QString& texto)
{
    if (!texto.contains(QLatin1String("<?xml")))
        return texto;
    return texto.mid(texto.indexOf(QLatin1Char('>')) + 1);
}

QByteArray c14n_de(xmlDocPtr doc, xmlNodePtr apice)
{
    struct Visible {
        static int es(void* user, xmlNodePtr nodo, xmlNodePtr padre)
        {
            xmlNodePtr n = (nodo && nodo->type != XML_NAMESPACE_DECL) ? nodo : padre;
            for (; n; n = n->parent)
                if (n == static_cast<xmlNodePtr>(user))
                    return 1;
            return 0;
        }
    };
    xmlOutputBufferPtr salida = xmlAllocOutputBuffer(nullptr);
    const int r = xmlC14NExecute(doc, apice ? &Visible::es : nullptr, apice, XML_C14N_1_0, nullptr, 0, salida);
    QByteArray bytes;
    if (r >= 0)
        bytes = QByteArray(reinterpret_cast<const char*>(xmlOutputBufferGetContent(salida)),
                           static_cast<int>(xmlOutputBufferGetSize(salida)));
    xmlOutputBufferClose(salida);
    if (r < 0)
        throw ErrorBase(QStringLiteral("No se pudo canonizar el documento"));
    return bytes;
}

QString contenido(xmlNodePtr n)
{
    xmlChar* c = xmlNodeGetContent(n);
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(c ? c : BAD_CAST ""));
    xmlFree(c);
    return r;
}

void pongo_contenido(xmlNodePtr n, const QString& texto)
{
    const QByteArray utf8 = texto.toUtf8();
    xmlChar* escapado = xmlEncodeSpecialChars(n->doc, BAD_CAST utf8.constData());
    xmlNodeSetContent(n, escapado);
    xmlFree(escapado);
}

// ---- Signing --------------------------------------------------------------------------------

namespace {

QString en_lineas_64(const QString& base64)
{
    QString limpio;
    for (const QChar c : base64)
        if (!c.isSpace())
            limpio += c;
    if (limpio.size() <= 64)
        return limpio;
    QString r(QLatin1Char('\n'));
    for (int i = 0; i < limpio.size(); i += 64)
        r += limpio.mid(i, 64) + QLatin1Char('\n');
    return r;
}

// Every descendant element of `n` named `nombre` in the signature namespace.
void busco_dsig(xmlNodePtr n, const char* nombre, QList<xmlNodePtr>& r)
{
    for (xmlNodePtr c = n ? n->children : nullptr; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        if (xmlSecCheckNodeName(c, BAD_CAST nombre, BAD_CAST kDsig))
            r << c;
        busco_dsig(c, nombre, r);
    }
}

// SignatureValue and the certificates written as the contract wants them: a line feed, then
// 64-character lines each ended by a line feed. Both are outside SignedInfo.
void formateo_base64(xmlNodePtr firma)
{
    QList<xmlNodePtr> nodos;
    busco_dsig(firma, "SignatureValue", nodos);
    busco_dsig(firma, "X509Certificate", nodos);
    for (xmlNodePtr n : nodos)
        pongo_contenido(n, en_lineas_64(contenido(n)));
}

QByteArray der_certificado(X509* x)
{
    unsigned char* buffer = nullptr;
    const int n = i2d_X509(x, &buffer);
    QByteArray r;
    if (n > 0)
        r = QByteArray(reinterpret_cast<const char*>(buffer), n);
    OPENSSL_free(buffer);
    return r;
}

struct LiberoClave {
    void operator()(xmlSecKeyPtr k) const { xmlSecKeyDestroy(k); }
};
struct LiberoContexto {
    void operator()(xmlSecDSigCtxPtr c) const { xmlSecDSigCtxDestroy(c); }
};
struct LiberoGestor {
    void operator()(xmlSecKeysMngrPtr m) const { xmlSecKeysMngrDestroy(m); }
};

// The signature template, as the last child of the document element: default namespace, C14N 1.0,
// RSA-SHA1, one Reference URI="" with the enveloped transform and SHA-1, KeyInfo with the parts
// asked for.
xmlNodePtr creo_plantilla(xmlDocPtr doc, bool con_certificado, bool con_emisor_serie)
{
    xmlNodePtr firma = xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
    if (!firma)
        throw ErrorBase(QStringLiteral("No se pudo preparar la firma"));
    xmlAddChild(xmlDocGetRootElement(doc), firma);
    xmlNodePtr referencia = xmlSecTmplSignatureAddReference(firma, xmlSecTransformSha1Id, nullptr, BAD_CAST "", nullptr);
    if (!referencia || !xmlSecTmplReferenceAddTransform(referencia, xmlSecTransformEnvelopedId))
        throw ErrorBase(QStringLiteral("No se pudo preparar la firma"));
    if (con_certificado || con_emisor_serie) {
        xmlNodePtr info = xmlSecTmplSignatureEnsureKeyInfo(firma, nullptr);
        xmlNodePtr datos = info ? xmlSecTmplKeyInfoAddX509Data(info) : nullptr;
        if (!datos || (con_certificado && !xmlSecTmplX509DataAddCertificate(datos))
            || (con_emisor_serie && !xmlSecTmplX509DataAddIssuerSerial(datos)))
            throw ErrorBase(QStringLiteral("No se pudo preparar la firma"));
    }
    return firma;
}

// When signing fails: tells a system policy that refuses RSA-SHA1 from other causes.
QString motivo_fallo_firma(EVP_PKEY* clave)
{
    const QString detalle = ultimo_error();
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t largo = 0;
    const unsigned char prueba[] = "prueba";
    bool sha1_ok = ctx && EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, clave) == 1
                   && EVP_DigestSign(ctx, nullptr, &largo, prueba, sizeof prueba) == 1;
    QByteArray sig(static_cast<int>(largo), '\0');
    sha1_ok = sha1_ok && EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &largo, prueba, sizeof prueba) == 1;
    EVP_MD_CTX_free(ctx);
    ERR_clear_error();
    if (!sha1_ok)
        return QStringLiteral("La política criptográfica del sistema no permite firmar con RSA-SHA1, que exige el destinatario");
    return QStringLiteral("No se pudo firmar el documento")
           + (detalle.isEmpty() ? QString() : QStringLiteral(" (") + detalle + QLatin1Char(')'));
}

}  // namespace

evp_pkey_st* TX509Signer::clave_para_firmar(std::shared_ptr<evp_pkey_st>& guardo)
{
    if (!Cert || !Cert->certificado())
        throw ErrorBase(QStringLiteral("No hay un certificado para firmar"));
    X509* x = Cert->certificado();
    if (EVP_PKEY_base_id(X509_get0_pubkey(x)) != EVP_PKEY_RSA)
        throw ErrorBase(QStringLiteral("El certificado %1 no tiene una clave RSA: las firmas de aduana son RSA-SHA1")
                            .arg(Cert->Subject().CommonName));
    if (Cert->ValidTo().isValid() && Cert->ValidTo() <= ahora())
        throw ErrorBase(QStringLiteral("El certificado %1 venció el %2")
                            .arg(Cert->Subject().CommonName,
                                 Cert->ValidTo().toUTC().toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
    if (!Cert->HasPrivateKey())
        throw ErrorBase(QStringLiteral("El certificado %1 no tiene clave privada").arg(Cert->Subject().CommonName));
    QString error;
    guardo = Cert->clave_privada(pido_clave_firma(), &error);
    if (!guardo)
        throw ErrorBase(error + QStringLiteral(": no se firmó el documento"));
    return guardo.get();
}

void TX509Signer::firmo_documento(xmlDocPtr doc, EVP_PKEY* clave)
{
    // The same signature xmlsec writes, written directly: the enveloped reference digests the
    // document as it is before the signature is appended (nothing else is added with it), and
    // xmlsec's C14N through a node set and its transform chain cost more than twice the plain
    // C14N. The issuer and serial are left to xmlsec, which writes the issuer's name its own way.
    if (!m_incluyo_emisor_serie) {
        firmo_a_mano(doc, nullptr, clave);
        return;
    }
    xmlNodePtr firma = creo_plantilla(doc, m_incluyo_certificado, m_incluyo_emisor_serie);
    std::unique_ptr<xmlSecKey, LiberoClave> k(xmlSecKeyCreate());
    EVP_PKEY_up_ref(clave);
    xmlSecKeyDataPtr valor = xmlSecOpenSSLEvpKeyAdopt(clave);
    if (!valor)
        EVP_PKEY_free(clave);
    if (!k || !valor || xmlSecKeySetValue(k.get(), valor) < 0)
        throw ErrorBase(QStringLiteral("No se pudo preparar la clave del certificado"));
    xmlSecKeyDataPtr x509 = xmlSecKeyEnsureData(k.get(), xmlSecOpenSSLKeyDataX509Id);
    // xmlsec only reads the certificate: it gets a reference of its own rather than a copy (a
    // copy decodes the whole certificate and its public key again on every signature).
    const auto adopto = [x509, cert = Cert->certificado()](int (*adopta)(xmlSecKeyDataPtr, X509*)) {
        X509_up_ref(cert);
        if (adopta(x509, cert) < 0) {
            X509_free(cert);
            return false;
        }
        return true;
    };
    if (!x509 || !adopto(xmlSecOpenSSLKeyDataX509AdoptKeyCert) || !adopto(xmlSecOpenSSLKeyDataX509AdoptCert))
        throw ErrorBase(QStringLiteral("No se pudo preparar el certificado para la firma"));
    std::unique_ptr<xmlSecDSigCtx, LiberoContexto> ctx(xmlSecDSigCtxCreate(nullptr));
    if (!ctx)
        throw ErrorBase(QStringLiteral("No se pudo preparar la firma"));
    ctx->signKey = k.release();
    ultimo_error();
    if (xmlSecDSigCtxSign(ctx.get(), firma) < 0)
        throw ErrorBase(motivo_fallo_firma(clave));
    formateo_base64(firma);
}

void TX509Signer::firmo_a_mano(xmlDocPtr doc, xmlNodePtr firmado, EVP_PKEY* clave)
{
    // The digest of the node's C14N goes into a reference that reads URI="" (as the receivers of
    // these documents expect), so a standard verifier does not check it.
    const QByteArray digesto = QCryptographicHash::hash(c14n_de(doc, firmado), QCryptographicHash::Sha1).toBase64();
    xmlNodePtr firma = creo_plantilla(doc, m_incluyo_certificado, m_incluyo_emisor_serie);
    QList<xmlNodePtr> nodos;
    busco_dsig(firma, "DigestValue", nodos);
    pongo_contenido(nodos.value(0), QString::fromLatin1(digesto));
    nodos.clear();
    busco_dsig(firma, "SignedInfo", nodos);
    const QByteArray info = c14n_de(doc, nodos.value(0));

    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t largo = 0;
    const auto* datos = reinterpret_cast<const unsigned char*>(info.constData());
    bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, clave) == 1
              && EVP_DigestSign(ctx, nullptr, &largo, datos, static_cast<size_t>(info.size())) == 1;
    QByteArray valor(static_cast<int>(largo), '\0');
    ok = ok && EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(valor.data()), &largo, datos,
                              static_cast<size_t>(info.size())) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok)
        throw ErrorBase(motivo_fallo_firma(clave));
    valor.truncate(static_cast<int>(largo));
    nodos.clear();
    busco_dsig(firma, "SignatureValue", nodos);
    pongo_contenido(nodos.value(0), QString::fromLatin1(valor.toBase64()));

    nodos.clear();
    busco_dsig(firma, "X509Certificate", nodos);
    for (xmlNodePtr n : nodos)
        pongo_contenido(n, QString::fromLatin1(der_certificado(Cert->certificado()).toBase64()));
    nodos.clear();
    busco_dsig(firma, "X509IssuerSerial", nodos);
    for (xmlNodePtr n : nodos) {
        QList<xmlNodePtr> partes;
        busco_dsig(n, "X509IssuerName", partes);
        for (xmlNodePtr p : partes)
            pongo_contenido(p, Cert->Issuer().UniqueID);
        partes.clear();
        busco_dsig(n, "X509SerialNumber", partes);
        for (xmlNodePtr p : partes)
            pongo_contenido(p, Cert->SerialNumberDec());
    }
    formateo_base64(firma);
}

bool TX509Signer::preparo_clave(QString* error)
{
    try {
        std::shared_ptr<evp_pkey_st> clave;
        clave_para_firmar(clave);
        return true;
    } catch (const ErrorBase& e) {
        if (error)
            *error = e.texto();
        return false;
    }
}

void instalo_pido_clave_firma(PidoClaveCertificado pido)
{
    pido_clave_firma() = std::move(pido);
}

// ---- Verification ---------------------------------------------------------------------------

namespace {

QString atributo(xmlNodePtr n, const char* nombre, bool* presente = nullptr)
{
    xmlChar* v = xmlGetProp(n, BAD_CAST nombre);
    if (presente)
        *presente = v != nullptr;
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(v ? v : BAD_CAST ""));
    xmlFree(v);
    return r;
}

QList<xmlNodePtr> hijos_dsig(xmlNodePtr n, const char* nombre)
{
    QList<xmlNodePtr> r;
    for (xmlNodePtr c = n ? n->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlSecCheckNodeName(c, BAD_CAST nombre, BAD_CAST kDsig))
            r << c;
    return r;
}

// The signature's form is the contract's: C14N 1.0, RSA-SHA1, one Reference URI="" whose only
// transform is the enveloped one, SHA-1. Empty when it is; the reason otherwise.
QString reviso_forma(xmlNodePtr firma)
{
    const auto info = hijos_dsig(firma, "SignedInfo");
    if (info.size() != 1)
        return QStringLiteral("la firma no tiene un SignedInfo");
    const auto c14n = hijos_dsig(info[0], "CanonicalizationMethod");
    const auto metodo = hijos_dsig(info[0], "SignatureMethod");
    const auto referencias = hijos_dsig(info[0], "Reference");
    if (c14n.size() != 1 || atributo(c14n[0], "Algorithm") != QLatin1String(kC14N))
        return QStringLiteral("la canonización no es C14N 1.0");
    if (metodo.size() != 1 || atributo(metodo[0], "Algorithm") != QLatin1String(kRsaSha1))
        return QStringLiteral("el método de firma no es RSA-SHA1");
    if (referencias.size() != 1)
        return QStringLiteral("la firma no tiene exactamente una referencia");
    bool con_uri = false;
    if (atributo(referencias[0], "URI", &con_uri) != QString() || !con_uri)
        return QStringLiteral("la referencia no es al documento entero (URI=\"\")");
    const auto transformaciones = hijos_dsig(referencias[0], "Transforms");
    const auto lista = transformaciones.size() == 1 ? hijos_dsig(transformaciones[0], "Transform") : QList<xmlNodePtr>();
    if (lista.size() != 1 || atributo(lista[0], "Algorithm") != QLatin1String(kEnveloped))
        return QStringLiteral("la referencia no tiene sólo la transformación de firma envuelta");
    const auto digesto = hijos_dsig(referencias[0], "DigestMethod");
    if (digesto.size() != 1 || atributo(digesto[0], "Algorithm") != QLatin1String(kSha1))
        return QStringLiteral("el resumen de la referencia no es SHA-1");
    return QString();
}

// Where the signature is and whether it has the agreed form; empty when it does.
QString reviso_firma(xmlNodePtr firma)
{
    if (!firma)
        return QStringLiteral("El documento no está firmado");
    if (!xmlSecCheckNodeName(firma, BAD_CAST "Signature", BAD_CAST kDsig))
        return QStringLiteral("La firma no está en el espacio de nombres de XML-DSig");
    if (const QString forma = reviso_forma(firma); !forma.isEmpty())
        return QStringLiteral("La firma no tiene la forma acordada: ") + forma;
    return QString();
}

// The certificate the signature carries (the one the relay reads), in DER; none when it carries
// none.
std::optional<QByteArray> certificado_de_la_firma(xmlNodePtr firma)
{
    xmlNodePtr info = ultimo_hijo_llamado(firma, QStringLiteral("KEYINFO"));
    xmlNodePtr datos = ultimo_hijo_local(info, QStringLiteral("X509Data"));
    xmlNodePtr cert = ultimo_hijo_local(datos, QStringLiteral("X509Certificate"));
    if (!cert)
        return std::nullopt;
    QByteArray b64 = contenido(cert).toLatin1();
    b64.replace(' ', '+');
    return QByteArray::fromBase64(b64.simplified().replace(' ', ""));
}

// A key manager that trusts the certificates of the authorities' file; none, with the reason,
// when the file cannot be read or holds none.
std::unique_ptr<xmlSecKeysMngr, LiberoGestor> gestor_de_confianza(const QString& archivo_ca, QString& motivo)
{
    QFile ca(archivo_ca);
    if (!ca.open(QIODevice::ReadOnly)) {
        motivo = QStringLiteral("No se pudo leer el archivo de autoridades de confianza ") + archivo_ca;
        return nullptr;
    }
    const QByteArray pem = ca.readAll();
    std::unique_ptr<xmlSecKeysMngr, LiberoGestor> gestor(xmlSecKeysMngrCreate());
    if (!gestor || xmlSecOpenSSLAppDefaultKeysMngrInit(gestor.get()) < 0) {
        motivo = QStringLiteral("No se pudo preparar la verificación");
        return nullptr;
    }
    int confiables = 0;
    BIO* bio = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
    while (X509* x = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
        const QByteArray der = der_certificado(x);
        X509_free(x);
        if (xmlSecOpenSSLAppKeysMngrCertLoadMemory(gestor.get(), reinterpret_cast<const xmlSecByte*>(der.constData()),
                                                   static_cast<xmlSecSize>(der.size()), xmlSecKeyDataFormatDer,
                                                   xmlSecKeyDataTypeTrusted)
            == 0)
            ++confiables;
    }
    BIO_free(bio);
    ERR_clear_error();
    if (confiables == 0) {
        motivo = QStringLiteral("El archivo de autoridades de confianza no tiene certificados: ") + archivo_ca;
        return nullptr;
    }
    return gestor;
}

// A verification of the agreed algorithms only, of a document-wide reference, with an X.509
// key checked at the program's clock; none when it cannot be prepared.
std::unique_ptr<xmlSecDSigCtx, LiberoContexto> contexto_de_verificacion(xmlSecKeysMngr* gestor)
{
    std::unique_ptr<xmlSecDSigCtx, LiberoContexto> ctx(xmlSecDSigCtxCreate(gestor));
    if (!ctx)
        return nullptr;
    ctx->enabledReferenceUris = xmlSecTransformUriTypeEmpty;
    ctx->keyInfoReadCtx.certsVerificationTime = static_cast<time_t>(ahora().toSecsSinceEpoch());
    xmlSecPtrListAdd(&ctx->keyInfoReadCtx.enabledKeyData, BAD_CAST xmlSecOpenSSLKeyDataX509Id);
    if (xmlSecDSigCtxEnableSignatureTransform(ctx.get(), xmlSecTransformInclC14NId) < 0
        || xmlSecDSigCtxEnableSignatureTransform(ctx.get(), xmlSecTransformRsaSha1Id) < 0
        || xmlSecDSigCtxEnableReferenceTransform(ctx.get(), xmlSecTransformEnvelopedId) < 0
        || xmlSecDSigCtxEnableReferenceTransform(ctx.get(), xmlSecTransformInclC14NId) < 0
        || xmlSecDSigCtxEnableReferenceTransform(ctx.get(), xmlSecTransformSha1Id) < 0)
        return nullptr;
    return ctx;
}

}  // namespace

VerificacionFirma verifico_firma_xml(const QString& texto, const QString& archivo_ca)
{
    VerificacionFirma r;
    auto fallo = [&r](const QString& motivo) {
        r.valida = false;
        r.error = motivo;
        r.certificado_der.clear();
        return r;
    };
    DocXml doc;
    try {
        doc = lee_documento_xml(texto);
    } catch (const ErrorBase& e) {
        return fallo(e.texto());
    }
    xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
    xmlNodePtr firma = ultimo_hijo_llamado(raiz, QStringLiteral("SIGNATURE"));
    if (const QString motivo = reviso_firma(firma); !motivo.isEmpty())
        return fallo(motivo);

    // The certificate the relay reads (X509CertOnXml) must be the one that signed.
    const std::optional<QByteArray> der_leido = certificado_de_la_firma(firma);
    if (!der_leido)
        return fallo(QStringLiteral("La firma no trae el certificado"));
    QString motivo;
    const std::unique_ptr<xmlSecKeysMngr, LiberoGestor> gestor = gestor_de_confianza(archivo_ca, motivo);
    if (!gestor)
        return fallo(motivo);
    const std::unique_ptr<xmlSecDSigCtx, LiberoContexto> ctx = contexto_de_verificacion(gestor.get());
    if (!ctx)
        return fallo(QStringLiteral("No se pudo preparar la verificación"));
    ultimo_error();
    if (xmlSecDSigCtxVerify(ctx.get(), firma) < 0) {
        const QString detalle = ultimo_error();
        return fallo(QStringLiteral("No se pudo verificar la firma")
                     + (detalle.isEmpty() ? QString() : QStringLiteral(" (") + detalle + QLatin1Char(')')));
    }
    if (ctx->status != xmlSecDSigStatusSucceeded)
        return fallo(QStringLiteral("La firma no es válida: el documento cambió después de firmado o la firma no es de ese certificado"));
    if (xmlSecPtrListGetSize(&ctx->signedInfoReferences) != 1)
        return fallo(QStringLiteral("La firma no tiene exactamente una referencia"));
    xmlSecKeyDataPtr x509 = ctx->signKey ? xmlSecKeyGetData(ctx->signKey, xmlSecOpenSSLKeyDataX509Id) : nullptr;
    X509* firmante = x509 ? xmlSecOpenSSLKeyDataX509GetKeyCert(x509) : nullptr;
    if (!firmante)
        return fallo(QStringLiteral("No se sabe qué certificado firmó"));
    r.certificado_der = der_certificado(firmante);
    if (r.certificado_der != *der_leido)
        return fallo(QStringLiteral("La firma no es del certificado que trae el documento"));
    r.valida = true;
    return r;
}

}  // namespace dravolt
