// The XML signer's operations: the signature of customs declarations and its variants for other
// documents, signature skeletons, hashes, certificates in signed documents, SOAP envelopes, the
// tax office's encryption and the external signing services.
#include "platform/carpetas.h"
#include "platform/codificacion.h"
#include "base/errores.h"
#include "base/funciones.h"
#include "base/mensajes.h"
#include "base/reloj.h"
#include "network/httpsclientxii.h"
#include "network/peticion_http.h"
#include "xml/funciones_xml.h"
#include "customs/x509cert.h"
#include "customs/x509cert_xml.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDomDocument>
#include <QUrl>

#include <algorithm>
#include <libxml/tree.h>
#include <xmlsec/crypto.h>
#include <xmlsec/keys.h>
#include <xmlsec/keysmngr.h>
#include <xmlsec/openssl/app.h>
#include <xmlsec/openssl/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/transforms.h>
#include <xmlsec/xmlenc.h>
#include <xmlsec/xmlsec.h>

namespace dravolt {

namespace {

const QLatin1String kDsigQ("http://www.w3.org/2000/09/xmldsig#");

// Deletes the characters without putting a space in their place, so "a\nb" becomes "ab"; words
// kept apart by nothing but a line break are joined.
QString sin_tabs_ni_saltos(QString s)
{
    s.remove(QLatin1Char('\t'));
    s.remove(QLatin1Char('\n'));
    s.remove(QLatin1Char('\r'));
    return s;
}

// Low byte first whatever the machine's own order, with no byte order mark: "A" (U+0041) gives 41
// 00 and "€" (U+20AC) gives AC 20. A character outside the basic plane is two QChars and so gives
// four bytes.
QByteArray utf16le(const QString& s)
{
    QByteArray r;
    r.reserve(s.size() * 2);
    for (const QChar c : s) {
        r += static_cast<char>(c.unicode() & 0xFF);
        r += static_cast<char>(c.unicode() >> 8);
    }
    return r;
}

// Takes null, so a search result can be passed straight in. The node is unlinked first because
// xmlFreeNode does not detach it: parent and siblings would keep pointing at freed memory.
void quito_hijo(xmlNodePtr n)
{
    if (n) {
        xmlUnlinkNode(n);
        xmlFreeNode(n);
    }
}

// The last child element whose node name (prefix included), upper-cased, is `nombre`.
QDomElement ultimo_hijo_qdom(const QDomNode& padre, const QString& nombre)
{
    // Stays null when nothing matches or `padre` is itself null, so searches can be chained and
    // checked once at the end.
    QDomElement r;
    for (QDomElement e = padre.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.nodeName().toUpper() == nombre)
            r = e;
    return r;
}

// An element without children counts as text too, with an empty value. A child element, a comment
// or a second text node makes the answer false.
bool es_elemento_texto(const QDomNode& n)
{
    const QDomNodeList hijos = n.childNodes();
    return hijos.isEmpty() || (hijos.size() == 1 && (hijos.at(0).isText() || hijos.at(0).isCDATASection()));
}

QString escapo_atributo(QString v)
{
    v.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    v.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // The pair goes before the lone characters: "a\r\nb" gives one space, while replacing "\r"
    // first would leave two.
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

// A CDATA section that holds any text ("]]>" split across two sections).
QString cdata(const QString& texto)
{
    QString t = texto;
    // "a]]>b" becomes "<![CDATA[a]]]]><![CDATA[>b]]>": the first section ends after "a]]" and the
    // second opens with ">b", so a parser reads the original text back.
    t.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
    return QStringLiteral("<![CDATA[") + t + QStringLiteral("]]>");
}

// The Envelope tag is left open on purpose: the caller adds more namespace declarations or just
// the ">", and then opens the Body that kSobreFin closes.
const QString kSobreInicio = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"");
const QString kSobreFin = QStringLiteral("</SOAP-ENV:Body></SOAP-ENV:Envelope>");

// A name usable as an element name (letters, digits, "_", "-", "." and one optional prefix).
bool es_nombre_xml(const QString& n)
{
    // The name goes unescaped into an opening and a closing tag, so spaces, quotes and angle
    // brackets must not get through. A digit, "-" or "." is accepted further on but not as the
    // first character.
    if (n.isEmpty() || !(n[0].isLetter() || n[0] == QLatin1Char('_')))
        return false;
    return std::all_of(n.begin(), n.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.')
               || c == QLatin1Char(':');
    });
}

}  // namespace

// ---- The signer -----------------------------------------------------------------------------

TX509Signer::TX509Signer() : Cert(nullptr), m_propio(std::make_unique<TX509Certificate>())
{
    // Cert is a plain pointer to the certificate in use, here the signer's own. Assigning another
    // one leaves m_propio alive and still owned by the signer.
    Cert = m_propio.get();
    inicio_xmlsec();
}

TX509Signer::~TX509Signer() = default;

// Keeps the pointer, not a copy: the certificate has to live as long as it is used for signing.
// IncludeIssuerSerial also picks the route in firmo_documento: xmlsec signs when it is true,
// firmo_a_mano when it is false.
int TX509Signer::AssignX509Certificate(TX509Certificate* Certificate, bool IncludeX509Cert, bool IncludeIssuerSerial)
{
    Cert = Certificate;
    m_incluyo_certificado = IncludeX509Cert;
    m_incluyo_emisor_serie = IncludeIssuerSerial;
    m_datos_clave = true;
    return 0;
}

// Changes the certificate alone; the KeyInfo choices of the last AssignX509Certificate stay in
// force.
void TX509Signer::AssignCert(TX509Certificate* X509Cert)
{
    Cert = X509Cert;
}

QString TX509Signer::SignXml(const QString& xml)
{
    DocXml doc = lee_documento_xml(xml);
    // The earlier signature is removed before the digest is taken, so signing a signed document
    // again replaces the signature instead of covering it.
    quito_hijo(ultimo_hijo_llamado(xmlDocGetRootElement(doc.get()), QStringLiteral("SIGNATURE")));
    // Holds the key while the raw pointer from clave_para_firmar is in use; it has to stay in
    // scope until the signature is written.
    std::shared_ptr<evp_pkey_st> clave;
    firmo_documento(doc.get(), clave_para_firmar(clave));
    // The XML declaration is no part of the canonical form, so cutting it off after signing does
    // not alter the digest.
    return recorto(quito_declaracion_xml(serializo(doc.get(), "UTF-8")));
}

QString TX509Signer::SignXmlANP(const QString& xml)
{
    DocXml doc = lee_documento_xml(xml);
    xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
    quito_hijo(ultimo_hijo_llamado(raiz, QStringLiteral("SIGNATURE")));
    std::shared_ptr<evp_pkey_st> clave;
    evp_pkey_st* k = clave_para_firmar(clave);
    // With a `lista` under the root the digest covers that element alone, though the signature is
    // still appended to the root. Without it the whole document is signed as in SignXml.
    if (xmlNodePtr lista = ultimo_hijo_local(raiz, QStringLiteral("lista")))
        firmo_a_mano(doc.get(), lista, k);
    else
        firmo_documento(doc.get(), k);
    // The digest was taken over C14N, which is UTF-8 whatever the output encoding. Characters that
    // ISO-8859-1 lacks are written as numeric references, which a parser turns back into the same
    // characters.
    return recorto(quito_declaracion_xml(serializo(doc.get(), "ISO-8859-1")));
}

QString TX509Signer::SignXmlDGI(const QString& xml)
{
    // Tabs and line breaks go before parsing, so the digest is taken over the text without them.
    // An earlier signature is not looked for here: it would be digested as part of the content.
    DocXml doc = lee_documento_xml(sin_tabs_ni_saltos(xml));
    std::shared_ptr<evp_pkey_st> clave;
    firmo_documento(doc.get(), clave_para_firmar(clave));
    // The second pass takes out the line feeds that formateo_base64 puts into SignatureValue and
    // the certificate. They lie outside SignedInfo and Base64 ignores them, so the signature still
    // holds.
    return recorto(sin_tabs_ni_saltos(quito_declaracion_xml(serializo(doc.get(), "utf-8"))));
}

QString TX509Signer::SignXmlEFact(const QString& xml)
{
    DocXml doc = lee_documento_xml(xml);
    xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
    // A document that already has a signature goes back exactly as it came, before the key is
    // asked for, so this case works without a certificate.
    if (ultimo_hijo_llamado(raiz, QStringLiteral("SIGNATURE")))
        return xml;
    std::shared_ptr<evp_pkey_st> clave;
    evp_pkey_st* k = clave_para_firmar(clave);

    xmlNodePtr caratula = ultimo_hijo_local(raiz, QStringLiteral("Caratula"));
    // ultimo_hijo_local accepts a null parent, so a missing Caratula also ends in a null
    // `certificado` and one check covers both cases.
    xmlNodePtr certificado = ultimo_hijo_local(caratula, QStringLiteral("X509Certificate"));
    if (!certificado)
        throw ErrorBase(QStringLiteral("El comprobante no tiene Caratula con X509Certificate"));
    // Filled in before signing: when there is no CFE the whole document is digested, this element
    // included.
    pongo_contenido(certificado, Cert->GetEncodeCert());

    xmlNodePtr cfe = ultimo_hijo_local(raiz, QStringLiteral("CFE"));
    xmlNodePtr primero = cfe ? xmlFirstElementChild(cfe) : nullptr;
    // The time belongs to the first element inside CFE, which is part of what gets digested, so it
    // must be in place before firmo_a_mano runs. A time already present is kept.
    if (primero) {
        xmlNodePtr momento = ultimo_hijo_local(primero, QStringLiteral("TmstFirma"));
        // Created in the parent's namespace, as its last child; with another namespace it would be
        // a different element for the receiver.
        if (!momento)
            momento = xmlNewChild(primero, primero->ns, BAD_CAST "TmstFirma", nullptr);
        // The signing time in UTC, as its "Z" says.
        if (contenido(momento).isEmpty())
            pongo_contenido(momento, ahora().toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")));
    }
    // The ADENDA is dropped before either route signs, so it is neither digested nor returned.
    quito_hijo(ultimo_hijo_local(raiz, QStringLiteral("ADENDA")));
    if (cfe)
        firmo_a_mano(doc.get(), cfe, k);
    else
        firmo_documento(doc.get(), k);
    // Unlike the other variants, this one returns the text with its XML declaration.
    return recorto(serializo(doc.get(), "UTF-8"));
}

QString TX509Signer::SignXmlDAE(const QString&, const QString&)
{
    return QString();
}

QString TX509Signer::SignHash(const QString&)
{
    return QString();
}

QString TX509Signer::SignCode(const QString&)
{
    if (!Cert || !Cert->HasPrivateKey())
        muestro_mensaje_error(QStringLiteral("No hay Clave Privada Disponible para firmar."));
    return QString();
}

// ---- Skeletons and the own canonical text ----------------------------------------------------

QString TX509Signer::atributos_canonicos(const QDomNode& nodo, bool espacios_de_nombres)
{
    // Two lists, so that namespace declarations come before the other attributes whatever order
    // the DOM map gives: b="1" xmlns:x="u" A="2" comes out as xmlns:x="u" A="2" b="1".
    QStringList ns;
    QStringList otros;
    const QDomNamedNodeMap atributos = nodo.attributes();
    for (int i = 0; i < atributos.count(); ++i) {
        const QDomAttr a = atributos.item(i).toAttr();
        const QString item = a.name() + QStringLiteral("=\"") + escapo_atributo(a.value()) + QLatin1Char('"');
        (a.name().toLower().startsWith(QLatin1String("xmlns")) ? ns : otros) << item;
    }
    auto ordeno = [](QStringList& l) {
        // The whole name="value" text is compared without regard to case. Attributes that compare
        // equal keep the order in which the map gave them.
        std::stable_sort(l.begin(), l.end(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    };
    ordeno(ns);
    ordeno(otros);
    QString r;
    if (espacios_de_nombres)
        for (const QString& i : ns)
            r += QLatin1Char(' ') + i.trimmed();
    for (const QString& i : otros)
        r += QLatin1Char(' ') + i.trimmed();
    return r;
}

QString TX509Signer::canonizo_nodo(const QDomNode& nodo, bool segunda_forma, bool espacios_de_nombres)
{
    if (!nodo.isElement())
        return QString();
    const QString nombre = nodo.nodeName();
    // The document element writes its namespace declarations even when the caller did not ask for
    // them; nested elements write theirs just when `espacios_de_nombres` is set.
    const bool raiz = nodo == nodo.ownerDocument().documentElement();
    const QString atributos = atributos_canonicos(nodo, espacios_de_nombres || raiz);
    if (es_elemento_texto(nodo)) {
        QString texto = nodo.firstChild().nodeValue();
        texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // The two forms differ in empty elements: <a/> in the second, <a></a> in the first. A
        // digest over one does not match a digest over the other.
        if (segunda_forma && texto.isEmpty())
            return QLatin1Char('<') + nombre + atributos + QStringLiteral("/>");
        return QLatin1Char('<') + nombre + atributos + QLatin1Char('>') + texto + QStringLiteral("</") + nombre
               + QLatin1Char('>');
    }
    QString r = QLatin1Char('<') + nombre + atributos;
    bool con_hijos = false;
    QString interior;
    // Just child elements are visited, so the white space between them does not reach the result:
    // <a> <b>1</b> </a> gives <a><b>1</b></a>.
    for (QDomElement e = nodo.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        interior += canonizo_nodo(e, segunda_forma, espacios_de_nombres);
        con_hijos = true;
    }
    // Reached without child elements when, for example, the element holds nothing but a comment;
    // it is then written as an empty one.
    if (segunda_forma && !con_hijos)
        return r + QStringLiteral("/>");
    r += QLatin1Char('>') + interior;
    if (!segunda_forma || con_hijos)
        r += QStringLiteral("</") + nombre + QLatin1Char('>');
    return r;
}

namespace {

// Signature / SignedInfo with the Reference given, without a value, appended to the root.
void agrego_esqueleto(QDomDocument& xml, const QString& uri, const QString& digesto)
{
    QDomElement raiz = xml.documentElement();
    auto hijo = [&xml](QDomElement padre, const QString& nombre, const QString& algoritmo = QString()) {
        QDomElement e = xml.createElement(nombre);
        // A null algorithm, the default, leaves the attribute out; an empty but non-null string
        // would still write Algorithm="".
        if (!algoritmo.isNull())
            e.setAttribute(QStringLiteral("Algorithm"), algoritmo);
        padre.appendChild(e);
        return e;
    };
    QDomElement firma = xml.createElement(QStringLiteral("Signature"));
    // Set as an ordinary attribute because createElement makes elements without a namespace. Once
    // the text is parsed again, the children inherit it.
    firma.setAttribute(QStringLiteral("xmlns"), kDsigQ);
    raiz.appendChild(firma);
    QDomElement info = hijo(firma, QStringLiteral("SignedInfo"));
    hijo(info, QStringLiteral("CanonicalizationMethod"),
         QStringLiteral("http://www.w3.org/TR/2001/REC-xml-c14n-20010315"));
    hijo(info, QStringLiteral("SignatureMethod"), QStringLiteral("http://www.w3.org/2000/09/xmldsig#rsa-sha1"));
    QDomElement referencia = hijo(info, QStringLiteral("Reference"));
    referencia.setAttribute(QStringLiteral("URI"), uri);
    QDomElement transformaciones = hijo(referencia, QStringLiteral("Transforms"));
    hijo(transformaciones, QStringLiteral("Transform"),
         QStringLiteral("http://www.w3.org/2000/09/xmldsig#enveloped-signature"));
    hijo(referencia, QStringLiteral("DigestMethod"), QStringLiteral("http://www.w3.org/2000/09/xmldsig#sha1"));
    hijo(referencia, QStringLiteral("DigestValue")).appendChild(xml.createTextNode(digesto));
}

}  // namespace

QString TX509Signer::AddSignedInfo(QDomDocument& xml, const QString& Url)
{
    // The digest has to be taken before the skeleton is appended, or it would cover the Signature
    // itself. It is computed over the escaped canonical text, while the text returned below is
    // unescaped and includes the skeleton.
    const QString digesto = sha1ENC(escapo_xml(canonizo_nodo(xml.documentElement(), false)));
    agrego_esqueleto(xml, Url, digesto);
    return canonizo_nodo(xml.documentElement(), false);
}

QString TX509Signer::AddSignedInfoDAE(QDomDocument& xml)
{
    // An indent of -1 makes Qt add no white space, so the digest follows the document's own text.
    // As in AddSignedInfo, it comes before the skeleton, and `xml` is changed in place.
    const QString digesto = sha1ENC(recorto(xml.toString(-1)));
    agrego_esqueleto(xml, QString(""), digesto);
    return xml.toString(-1);
}

QString TX509Signer::HashNode(const QDomNode& node)
{
    // Uses the second form and no escaping, so the result can differ from the digest AddSignedInfo
    // computes for the same element.
    return sha1ENC(canonizo_nodo(node, true));
}

// ---- Hashes and coding ------------------------------------------------------------------------

QString TX509Signer::sha1ENC(const QString& Input)
{
    // The hash runs over UTF-16LE bytes, not UTF-8: "A" is hashed as 41 00. The 20 bytes of the
    // digest become 28 Base64 characters.
    return QString::fromLatin1(QCryptographicHash::hash(utf16le(Input), QCryptographicHash::Sha1).toBase64());
}

QString TX509Signer::md5ENC(const QString& Input)
{
    return QString::fromLatin1(QCryptographicHash::hash(utf16le(Input), QCryptographicHash::Md5).toBase64());
}

QString TX509Signer::md5(const QString& Input)
{
    // Hashes UTF-8 and writes 32 hexadecimal digits, whereas md5ENC hashes UTF-16LE and writes 24
    // Base64 characters; the two are not interchangeable.
    return QString::fromLatin1(QCryptographicHash::hash(Input.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString TX509Signer::Decode(const QString& texto)
{
    // Characters outside the Base64 alphabet are skipped, so text broken into lines decodes as
    // well.
    return QString::fromUtf8(QByteArray::fromBase64(texto.toLatin1()));
}

QString TX509Signer::MemoryStreamToString(QIODevice* M)
{
    if (!M)
        return QString();
    // A device with random access is read from its start wherever its position was. A sequential
    // one cannot go back, so it gives what is still unread.
    if (!M->isSequential())
        M->seek(0);
    return texto_de_windows1252(M->readAll());
}

QString TX509Signer::Sha1Body(QIODevice& Request)
{
    // Each byte becomes one Windows-1252 character and then two bytes for the hash: a UTF-8 "ñ"
    // (C3 B1) is hashed as C3 00 B1 00, not as the single character F1 00.
    return sha1ENC(MemoryStreamToString(&Request));
}

QString TX509Signer::EscXmlFirmaIso(const QString& source)
{
    QString r;
    r.reserve(source.size());
    for (const QChar c : source) {
        const ushort u = c.unicode();
        // "ñ" (241) becomes "&#241;". The codes 160 and 173 pass unchanged, and so does anything
        // above 255, such as "€" (8364). Markup characters are below the range, so tags stay
        // intact.
        if (u >= 161 && u <= 255 && u != 173)
            r += QStringLiteral("&#") + QString::number(u) + QLatin1Char(';');
        else
            r += c;
    }
    return r;
}

QString TX509Signer::Canonico(const QString& Source)
{
    lee_documento_xml(sin_tabs_ni_saltos(Source));
    return QString();
}

// ---- Certificates in documents ----------------------------------------------------------------

std::unique_ptr<TX509Certificate> TX509Signer::X509CertOnXml(const QDomNode& RootNode)
{
    const QDomElement firma = ultimo_hijo_qdom(RootNode, QStringLiteral("SIGNATURE"));
    QDomElement info;
    // Both spellings of the name are accepted because nodeName() includes the prefix. When several
    // match, the last one counts, as in certificado_de_la_firma.
    for (QDomElement e = firma.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.nodeName().toUpper() == QLatin1String("KEYINFO") || e.nodeName().toUpper() == QLatin1String("DS:KEYINFO"))
            info = e;
    const QDomElement datos = busco_nodo(info, QStringLiteral("X509Data"));
    const QDomElement certificado = busco_nodo(datos, QStringLiteral("X509Certificate"));
    if (certificado.isNull())
        return nullptr;
    QString texto = certificado.text().trimmed();
    // A space is not a Base64 character, so one inside the text is taken for a "+" that was lost
    // on the way. The trim comes first, or the blanks around the text would turn into "+" too.
    texto.replace(QLatin1Char(' '), QLatin1Char('+'));
    auto r = std::make_unique<TX509Certificate>();
    r->LoadFromBase64(texto);
    return r;
}

QString TX509Signer::GetSignCertificateEnc(const QDomNode& node)
{
    QDomNode n = node;
    // Goes down one level per name. A level that is missing leaves `n` null and the remaining
    // searches null as well. Names are compared with their prefix, so a "ds:KeyInfo" is not found
    // here.
    for (const char* nombre : {"SIGNATURE", "KEYINFO", "X509DATA", "X509CERTIFICATE"})
        n = ultimo_hijo_qdom(n, QString::fromLatin1(nombre));
    if (n.isNull() || !es_elemento_texto(n))
        return QString();
    return n.toElement().text();
}

QString TX509Signer::get_Issuer_Info_node()
{
    // Eight lines joined by CR LF, with no namespace of their own: the fragment takes the one of
    // the element it is put into. Cert must be set, since it is used without a check.
    return QStringList{QStringLiteral("<KeyInfo>"), QStringLiteral("<X509Data>"), QStringLiteral("<X509IssuerSerial>"),
                       QStringLiteral("<X509IssuerName>") + quito_acentos_xml(Cert->Issuer().FullName, 0)
                           + QStringLiteral("</X509IssuerName>"),
                       QStringLiteral("<X509SerialNumber>") + Cert->SerialNumberDec() + QStringLiteral("</X509SerialNumber>"),
                       QStringLiteral("</X509IssuerSerial>"), QStringLiteral("</X509Data>"), QStringLiteral("</KeyInfo>")}
        .join(QStringLiteral("\r\n"));
}

// ---- Envelopes ------------------------------------------------------------------------------

QString TX509Signer::create_ENV_DGI(const QString& source, const QString& action, const QString& xmlns)
{
    // Checked before anything is built because `action` is written as a tag name, where escaping
    // cannot help. `xmlns` is an attribute value and is escaped instead.
    if (!es_nombre_xml(action))
        throw ErrorBase(QStringLiteral("La operación del sobre SOAP no es un nombre XML: ") + action);
    const QString espacio = xmlns.isEmpty() ? QString()
                                            : QStringLiteral(" xmlns=\"") + escapo_xml(xmlns) + QLatin1Char('"');
    // The document travels as character data inside xmlData, so the receiver gets its markup as
    // text and not as elements of the envelope.
    return kSobreInicio + QStringLiteral("><SOAP-ENV:Body>") + QLatin1Char('<') + action + espacio
           + QStringLiteral("><Datain><xmlData>") + cdata(source) + QStringLiteral("</xmlData></Datain></") + action
           + QLatin1Char('>') + kSobreFin;
}

QString TX509Signer::create_ENV_rpc(const QString& source)
{
    // Here the document is escaped instead of wrapped in CDATA: "<a>" travels as "&lt;a&gt;" and
    // is a plain string for the receiver.
    QString texto = source.toHtmlEscaped();
    return kSobreInicio + QStringLiteral(" xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\">")
           + QStringLiteral("<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">")
           + QStringLiteral("<NS1:Add xmlns:NS1=\"urn:DravoltFirmaIntf-IDravoltFirma\">")
           + QStringLiteral("<Data xsi:type=\"xsd:string\">") + texto + QStringLiteral("</Data></NS1:Add>")
           + kSobreFin;
}

// ---- The tax office's encryption --------------------------------------------------------------

QString TX509Signer::Encrypt_Complemento(const QString& s)
{
    DocXml doc = lee_documento_xml(s);
    xmlNodePtr nodo = nullptr;
    // Walks the tree in document order without recursion and stops at the first match. The local
    // name is compared, so a prefix makes no difference.
    for (xmlNodePtr n = xmlDocGetRootElement(doc.get()); n && !nodo;) {
        if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST "Compl_Fiscal_Data"))
            nodo = n;
        else if (n->children)
            n = n->children;
        else {
            // At the end of a branch it climbs to the nearest ancestor with a next sibling. Above
            // the document node there is no parent, so `n` becomes null and the search ends.
            while (n && !n->next)
                n = n->parent;
            if (n)
                n = n->next;
        }
    }
    auto fallo = [](const QString& motivo) {
        return ErrorBase(QStringLiteral("Encrypted data saving failed. (%1)").arg(motivo));
    };
    if (!nodo)
        throw fallo(QStringLiteral("el documento no tiene Compl_Fiscal_Data"));

    // The destructor frees the manager, and any key it adopted, on the exits by exception too.
    struct Gestor {
        xmlSecKeysMngrPtr m = xmlSecKeysMngrCreate();
        ~Gestor() { xmlSecKeysMngrDestroy(m); }
    } gestor;
    if (!gestor.m || xmlSecOpenSSLAppDefaultKeysMngrInit(gestor.m) < 0)
        throw fallo(QStringLiteral("no se pudo preparar el cifrado"));
    // The tax office's certificate; one that cannot be read leaves no key to encrypt with.
    const QByteArray archivo = (carpeta_datos() + QStringLiteral("/dgi/cert/dgi.pem")).toLocal8Bit();
    if (xmlSecKeyPtr clave = xmlSecOpenSSLAppKeyLoad(archivo.constData(), xmlSecKeyDataFormatCertPem, nullptr, nullptr, nullptr)) {
        // The name must equal the KeyName written in the template below, as that is how xmlsec
        // finds the key in the manager. Once adopted, the key belongs to the manager; if either
        // call fails it is still ours and is destroyed here.
        if (xmlSecKeySetName(clave, BAD_CAST "CERT_DGI_EFACTURA") < 0
            || xmlSecOpenSSLAppDefaultKeysMngrAdoptKey(gestor.m, clave) < 0)
            xmlSecKeyDestroy(clave);
    }

    // Two layers: the element is encrypted with triple DES under a session key, and that key
    // travels in an EncryptedKey encrypted with RSA. The element type means the whole
    // Compl_Fiscal_Data is replaced, tags included.
    xmlNodePtr datos = xmlSecTmplEncDataCreate(doc.get(), xmlSecTransformDes3CbcId, nullptr, xmlSecTypeEncElement,
                                               nullptr, nullptr);
    // Each step yields null if the one before failed, so the single check on `info_clave` covers
    // the chain.
    xmlNodePtr info = datos && xmlSecTmplEncDataEnsureCipherValue(datos) ? xmlSecTmplEncDataEnsureKeyInfo(datos, nullptr)
                                                                          : nullptr;
    xmlNodePtr clave_cifrada = info ? xmlSecTmplKeyInfoAddEncryptedKey(info, xmlSecTransformRsaPkcs1Id, nullptr, nullptr, nullptr)
                                    : nullptr;
    xmlNodePtr info_clave = clave_cifrada && xmlSecTmplEncDataEnsureCipherValue(clave_cifrada)
                                ? xmlSecTmplEncDataEnsureKeyInfo(clave_cifrada, nullptr)
                                : nullptr;
    if (!info_clave || !xmlSecTmplKeyInfoAddKeyName(info_clave, BAD_CAST "CERT_DGI_EFACTURA")) {
        // The template is not yet linked into the document, so freeing the document would not free
        // it.
        if (datos)
            xmlFreeNode(datos);
        throw fallo(QStringLiteral("no se pudo preparar la plantilla"));
    }
    xmlSecEncCtxPtr ctx = xmlSecEncCtxCreate(gestor.m);
    if (!ctx) {
        xmlFreeNode(datos);
        throw fallo(QStringLiteral("no se pudo preparar el cifrado"));
    }
    // 192 bits are the three 8-byte keys of triple DES, generated anew on each call. The context
    // owns the key and destroys it with itself.
    ctx->encKey = xmlSecKeyGenerate(xmlSecKeyDataDesId, 192, xmlSecKeyDataTypeSession);
    const int r = ctx->encKey ? xmlSecEncCtxXmlEncrypt(ctx, datos, nodo) : -1;
    xmlSecEncCtxDestroy(ctx);
    // After success the template stands in the document in place of `nodo` and is freed with it,
    // so `nodo` must not be used any more. After a failure it is still ours to free.
    if (r < 0) {
        xmlFreeNode(datos);
        throw fallo(QStringLiteral("no se pudo cifrar con el certificado %1").arg(QString::fromLocal8Bit(archivo)));
    }
    return recorto(sin_tabs_ni_saltos(quito_declaracion_xml(serializo(doc.get(), "UTF-8"))));
}

// ---- External signing services ----------------------------------------------------------------

namespace {

void exijo_direccion(const QString& addr)
{
    if (recorto(addr).isEmpty())
        throw ErrorBase(QStringLiteral("No hay una dirección configurada para el servicio de firma externo: "
                                       "el documento no se envió"));
}

}  // namespace

QString TX509Signer::Firmador_extermo(int id_Firmador, const QString& addr, const QString& Texto)
{
    QString texto = Texto;
    texto.remove(QLatin1Char('\r'));
    // Any other id means no external service: the text returns with its carriage returns removed
    // but its line feeds kept, and no address is needed.
    if (id_Firmador != 1 && id_Firmador != 3)
        return texto;
    texto.remove(QLatin1Char('\n'));
    exijo_direccion(addr);
    if (id_Firmador == 3) {
        THttpsClientXII cliente;
        // Percent-encoding first turns the text into ASCII, and Base64 then makes one line of it:
        // "ñ" becomes "%C3%B1" and then "JUMzJUIx".
        const QByteArray linea = QUrl::toPercentEncoding(texto).toBase64();
        return cliente.Post(addr, QStringList{QString::fromLatin1(linea)});
    }
    // firmarArchivo of IGetFirmaPortType, an RPC-encoded SOAP 1.1 call.
    const QString espacio = QStringLiteral("urn:GetFirmaPortTypeIntf-IGetFirmaPortType");
    const QString sobre = kSobreInicio + QStringLiteral(" xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\">")
                          + QStringLiteral("<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">")
                          + QStringLiteral("<NS1:firmarArchivo xmlns:NS1=\"") + espacio + QStringLiteral("\">")
                          + QStringLiteral("<inputFile xsi:type=\"xsd:string\">") + texto.toHtmlEscaped()
                          + QStringLiteral("</inputFile></NS1:firmarArchivo>") + kSobreFin;
    PeticionHttp p;
    p.metodo = "POST";
    p.url = addr;
    p.cuerpo = sobre.toUtf8();
    p.encabezados = {{QStringLiteral("Content-Type"), QStringLiteral("text/xml; charset=utf-8")},
                     {QStringLiteral("SOAPAction"), QLatin1Char('"') + espacio + QStringLiteral("#firmarArchivo\"")}};
    // Half a minute to connect, but ten minutes in all for the service to sign and answer.
    p.espera_conexion_ms = 30000;
    p.espera_total_ms = 600000;
    const RespuestaHttp r = ejecuto_peticion(p);
    if (!r.completa)
        throw ErrorBase(r.error);
    if (r.estado < 200 || r.estado > 299)
        throw ErrorBase(QStringLiteral("El servicio de firma externo respondió con el estado %1").arg(r.estado));
    QDomDocument respuesta;
    QString error;
    if (!cargo_documento_xml(respuesta, r.cuerpo, &error))
        throw ErrorBase(QStringLiteral("La respuesta del servicio de firma externo no es XML: ") + error);
    // Envelope / Body / firmarArchivoResponse / return
    const QDomElement cuerpo = busco_nodo(respuesta.documentElement(), QStringLiteral("Body"));
    const QDomElement operacion = cuerpo.firstChildElement();
    // SOAP 1.1 faults normally come with status 500 and were already refused by the status check
    // above; this one catches a fault sent with a 2xx status.
    if (busco_nodo(cuerpo, QStringLiteral("Fault")).isElement())
        throw ErrorBase(QStringLiteral("El servicio de firma externo devolvió un error: ")
                        + doy_texto_nodo(busco_nodo(cuerpo, QStringLiteral("Fault")), QStringLiteral("faultstring")));
    // Taken by position, not by name: the first element inside the first element of Body. If
    // either is missing the result is an empty string.
    return operacion.firstChildElement().text();
}

QString TX509Signer::Firmador_extermo(int id_Firmador, const QString& addr, const QString&, const QByteArray& Ms)
{
    // Just service 3 takes raw bytes; for any other id the result is empty and nothing is sent.
    if (id_Firmador != 3)
        return QString();
    exijo_direccion(addr);
    THttpsClientXII cliente;
    // QBuffer needs an array it may modify, hence the copy. It is declared before the buffer so
    // that it outlives it. The bytes go out as they are, without the Base64 of the text variant.
    QByteArray copia = Ms;
    QBuffer flujo(&copia);
    flujo.open(QIODevice::ReadOnly);
    return cliente.Post(addr, flujo);
}

}  // namespace dravolt
