// The signer's further operations: hashes and codings over their byte forms, the own canonical
// text, signature skeletons, certificates read from signed documents, SOAP envelopes, the
// variants that sign one node (checked by recomputing its C14N digest with xmllint and the
// signature value with OpenSSL), the tax office's encryption (decrypted again with xmlsec1) and
// the external signing services against a local server.
#include "customs/x509cert.h"

#include "base/errores.h"
#include "xml/funciones_xml.h"
#include "base/reloj.h"
#include "platform/almacen_certificados.h"
#include "platform/carpetas.h"

#include "support/certificados_prueba.h"
#include "support/espera_prueba.h"
#include "support/grabador_mensajes.h"
#include "support/qt_gtest.h"
#include "support/servidor_prueba.h"
#include "support/verificadores_firma.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

QString b64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// A SHA-1 digest is 20 bytes, so the result has 28 characters, the last one "=". That is the form
// a DigestValue element carries, so results can be compared with it directly.
QString sha1_b64(const QByteArray& bytes)
{
    return b64(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
}

// The canonical form (C14N 1.0) xmllint gives for a fragment of a signed text, once the
// namespace declarations in scope at its place are written on its first tag.
QByteArray c14n_xmllint(QString fragmento, const QString& declaraciones)
{
    // The declarations go in just before the first ">", so the fragment has to begin with an
    // ordinary start tag: "<lista>" plus " xmlns:p=..." becomes "<lista xmlns:p=...>". A tag that
    // closes itself, or a ">" inside an attribute of the first tag, would put them in the wrong
    // place. The text is taken by value, so the caller's copy is untouched.
    const int fin = fragmento.indexOf(QLatin1Char('>'));
    fragmento.insert(fin, declaraciones);
    QTemporaryDir d;
    QFile f(d.filePath(QStringLiteral("f.xml")));
    f.open(QIODevice::WriteOnly);
    f.write(fragmento.toUtf8());
    // Closing flushes the buffered text to disk; xmllint is another process and would otherwise
    // read a short or empty file.
    f.close();
    QProcess p;
    // With --c14n xmllint writes the canonical bytes to standard output. They are returned raw,
    // since a digest over them must not pass through any text conversion.
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--c14n"), f.fileName()});
    p.waitForFinished(kLimiteEspera);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// Cuts from the first desde to the next hasta, both markers included: in "a<b>1</b>" the markers
// "<b>" and "</b>" give "<b>1</b>". A missing marker gives an empty string.
QString entre(const QString& texto, const QString& desde, const QString& hasta)
{
    const int i = texto.indexOf(desde);
    // Searching from i skips a closing marker that stands before the opening one. If i is -1 the
    // value of j is meaningless, but the next line discards it.
    const int j = texto.indexOf(hasta, i);
    return (i < 0 || j < 0) ? QString() : texto.mid(i, j + hasta.size() - i);
}

// The text inside the first element of that name. It only finds a start tag without attributes,
// because the marker is the bare "<name>".
QString texto_de(const QString& texto, const QString& elemento)
{
    QString t = entre(texto, QLatin1Char('<') + elemento + QLatin1Char('>'), QStringLiteral("</") + elemento + QLatin1Char('>'));
    // The cuts are the lengths of "<name>" and "</name>": for DigestValue, 11 letters, 13
    // characters go from the front and 14 from the end. On an empty string both cuts do nothing,
    // so a missing element gives empty text.
    t.remove(0, elemento.size() + 2);
    t.chop(elemento.size() + 3);
    return t;
}

// Checks a signature whose digest is the C14N of one node: the digest recomputed over that
// node, the value over SignedInfo with the certificate's key.
void reviso_firma_de_nodo(const QString& firmado, const QString& inicio, const QString& nodo, const QString& ns_nodo,
                          const QString& ns_firma, X509* certificado)
{
    // The slice ends at the first closing tag of that name, so the signature has to stand outside
    // it. Cutting the node out loses what its ancestors declare, and C14N 1.0 writes all
    // namespaces in scope on the top element; ns_nodo puts them back, or the digest would differ.
    const QByteArray c14n = c14n_xmllint(entre(firmado, inicio, QStringLiteral("</") + nodo + QLatin1Char('>')), ns_nodo);
    EXPECT_EQ(texto_de(firmado, QStringLiteral("DigestValue")), sha1_b64(c14n));
    // The signature value covers the canonical SignedInfo, not the node itself; the node is bound
    // to it only through the DigestValue checked above. That is why both steps are needed.
    // SignedInfo inherits its default namespace from Signature, hence a separate ns_firma.
    const QByteArray info = c14n_xmllint(entre(firmado, QStringLiteral("<SignedInfo>"), QStringLiteral("</SignedInfo>")),
                                         ns_firma);
    QString valor = texto_de(firmado, QStringLiteral("SignatureValue"));
    valor.remove(QLatin1Char('\n'));
    const QByteArray firma = QByteArray::fromBase64(valor.toLatin1());
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Both calls return 1 only on success, and the verification may return 0 or a negative number
    // otherwise, so each is compared with 1. The key from X509_get0_pubkey still belongs to the
    // certificate and is not freed here.
    const bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha1(), nullptr, X509_get0_pubkey(certificado)) == 1
                    && EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(firma.constData()),
                                        static_cast<size_t>(firma.size()),
                                        reinterpret_cast<const unsigned char*>(info.constData()),
                                        static_cast<size_t>(info.size()))
                           == 1;
    EVP_MD_CTX_free(ctx);
    EXPECT_TRUE(ok) << "el valor de la firma no verifica con la clave del certificado";
    // In XML Signature an empty URI refers to the whole document, while the digest here covers one
    // node. A general verifier would therefore digest something else, which is why these variants
    // are checked by hand.
    EXPECT_TRUE(firmado.contains(QStringLiteral("<Reference URI=\"\">")));
}

// Fixture that splits its state by cost: the CA, the folder and the PKCS#12 file with a 2048-bit
// key are made once per suite and shared, while each test gets its own certificate object and
// signer. Tests must leave the shared file as it is, because SetUp loads it again each time.
class OperacionesFirma : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        carpeta = new QTemporaryDir;
        autoridad = new AutoridadPrueba;
        archivo_ca = autoridad->escribo_pem(carpeta->path());
        CertificadoPrueba c;
        c.cn = QStringLiteral("FIRMANTE");
        c.bits_rsa = 2048;
        c.autoridad = autoridad;
        // Bytes 01 00, which is 256 in decimal. The tests that read the serial number expect
        // "256".
        c.serie = QByteArray::fromHex("0100");
        // The password given here has to match the one SetUp and the decryption test use to open
        // the file.
        p12 = escribo_pkcs12(carpeta->path(), QStringLiteral("f.p12"), c, QStringLiteral("clave"));
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the folder on disk, with the CA file and the
        // PKCS#12 file in it.
        delete autoridad;
        delete carpeta;
    }
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs with a
        // certificate that did not load.
        ASSERT_TRUE(cert.LoadFromPfx(p12, QStringLiteral("clave")));
        firmante.AssignX509Certificate(&cert, true, false);
    }

    static QTemporaryDir* carpeta;
    static AutoridadPrueba* autoridad;
    static QString archivo_ca;
    static QString p12;
    // The signer is handed the address of cert. Members are destroyed in reverse order, so
    // declaring cert first makes it outlive firmante.
    TX509Certificate cert;
    TX509Signer firmante;
};

QTemporaryDir* OperacionesFirma::carpeta = nullptr;
AutoridadPrueba* OperacionesFirma::autoridad = nullptr;
QString OperacionesFirma::archivo_ca;
QString OperacionesFirma::p12;

}  // namespace

TEST(HashesFirma, FormasDeBytes)
{
    // The text "abc" in UTF-16 little-endian, two bytes per letter. The explicit length of 6 is
    // needed because a plain C string would end at the first zero byte.
    const QByteArray abc_utf16(reinterpret_cast<const char*>("a\0b\0c\0"), 6);
    // The well-known SHA-1 of no bytes at all: an empty string is hashed like any other and does
    // not give an empty result.
    EXPECT_EQ(TX509Signer::sha1ENC(QString()), QStringLiteral("2jmj7l5rSw0yVb/vlWAYkK/YBwk="));
    EXPECT_EQ(TX509Signer::sha1ENC(QStringLiteral("abc")), sha1_b64(abc_utf16));
    // Guards the byte form: hashing the three 8-bit letters gives another value, so a switch to
    // UTF-8 would break digests made by sha1ENC.
    EXPECT_NE(TX509Signer::sha1ENC(QStringLiteral("abc")), sha1_b64("abc"));
    EXPECT_EQ(TX509Signer::sha1ENC(QStringLiteral("ñ")), sha1_b64(QByteArray("\xF1\x00", 2)));
    EXPECT_EQ(TX509Signer::sha1ENC(QStringLiteral("x")).size(), 28);
    EXPECT_EQ(TX509Signer::md5ENC(QStringLiteral("abc")), b64(QCryptographicHash::hash(abc_utf16, QCryptographicHash::Md5)));
    // MD5 gives 16 bytes, which take 24 characters in base64, even for an empty string.
    EXPECT_EQ(TX509Signer::md5ENC(QString()).size(), 24);
    // Unlike md5ENC, this one hashes the UTF-8 bytes and answers in lower-case hexadecimal. The
    // "ñ" case below fixes that, as its two bytes are C3 B1.
    EXPECT_EQ(TX509Signer::md5(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(TX509Signer::md5(QStringLiteral("ñ")),
              QString::fromLatin1(QCryptographicHash::hash("\xC3\xB1", QCryptographicHash::Md5).toHex()));
    // The base64 decodes to C3 B1 61 6E 64 C3 BA, seven bytes that only read as five letters when
    // taken as UTF-8.
    EXPECT_EQ(TX509Signer::Decode(QStringLiteral("w7FhbmTDug==")), QStringLiteral("ñandú"));

    // Streams read as Windows-1252, from their start.
    QByteArray bytes("\xF1\x80 x");
    QBuffer flujo(&bytes);
    flujo.open(QIODevice::ReadOnly);
    // The stream is left on its last byte, so getting the full text back proves that the call
    // rewinds. Byte 80 is "€" in Windows-1252 but a control character in Latin-1, which tells the
    // two codings apart.
    flujo.seek(3);
    EXPECT_EQ(TX509Signer::MemoryStreamToString(&flujo), QStringLiteral("ñ€ x"));
    EXPECT_EQ(TX509Signer::Sha1Body(flujo), TX509Signer::sha1ENC(QStringLiteral("ñ€ x")));
    EXPECT_EQ(TX509Signer::MemoryStreamToString(nullptr), QString());
}

TEST(HashesFirma, EscapeIsoDeFirma)
{
    // Characters 161 to 255 become decimal references, with 173 as the exception: "ñ" is 241, so
    // "&#241;". Markup characters and "€", which lies above 255, pass through, so the function
    // does not make a text well formed by itself.
    const struct {
        QString entrada;
        QString salida;
    } casos[] = {
        {QStringLiteral("ñ"), QStringLiteral("&#241;")},
        {QStringLiteral("Peña Ñandú"), QStringLiteral("Pe&#241;a &#209;and&#250;")},
        {QString(QChar(0xAD)), QString(QChar(0xAD))},            // the soft hyphen stays
        {QString(QChar(0xA0)), QString(QChar(0xA0))},            // 160 stays
        {QString(QChar(0xA1)) + QChar(0xFF), QStringLiteral("&#161;&#255;")},
        {QStringLiteral("abc~<&> €"), QStringLiteral("abc~<&> €")},
        {QString(), QString()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TX509Signer::EscXmlFirmaIso(c.entrada), c.salida) << c.entrada.toStdString();
}

TEST(CanonicoPropio, DosFormas)
{
    QDomDocument doc;
    // The sample packs the cases that matter: attributes out of order, an empty element in both
    // spellings, carriage returns and tabs as references, and a namespace declared below the root.
    ASSERT_TRUE(cargo_documento_xml(
        doc, QStringLiteral("<r xmlns=\"urn:a\" b=\"2\" A=\"1\"><x/><y>t&#13;&#10;u&#13;v</y>"
                            "<z xmlns:p=\"urn:p\" p:c=\"&quot;q&#9;w&#10;\"></z><w><v>1</v></w></r>")));
    const QDomElement r = doc.documentElement();
    // Attributes are sorted with capitals first, so A comes before b, and the default namespace
    // precedes them. In text both CR LF and a lone CR become one line feed; in an attribute the
    // tab and the line feed become a space. The declaration of prefix p on z is left out.
    EXPECT_EQ(TX509Signer::canonizo_nodo(r, false),
              QStringLiteral("<r xmlns=\"urn:a\" A=\"1\" b=\"2\"><x></x><y>t\nu\nv</y><z p:c=\"&quot;q w \"></z>"
                             "<w><v>1</v></w></r>"));
    // The second argument picks the short form of empty elements. It applies to z as well,
    // although the source wrote it with a separate closing tag.
    EXPECT_EQ(TX509Signer::canonizo_nodo(r, true),
              QStringLiteral("<r xmlns=\"urn:a\" A=\"1\" b=\"2\"><x/><y>t\nu\nv</y><z p:c=\"&quot;q w \"/>"
                             "<w><v>1</v></w></r>"));
    const QDomElement z = r.firstChildElement(QStringLiteral("z"));
    // The third argument brings back the prefix declaration that the two calls above drop.
    EXPECT_EQ(TX509Signer::canonizo_nodo(z, true, true), QStringLiteral("<z xmlns:p=\"urn:p\" p:c=\"&quot;q w \"/>"));
    TX509Signer firmante;
    // HashNode uses the short form and the UTF-16 bytes of sha1ENC, so its result is not the
    // standard XML Signature digest of the node.
    EXPECT_EQ(firmante.HashNode(r), TX509Signer::sha1ENC(TX509Signer::canonizo_nodo(r, true)));
}

TEST(CanonicoPropio, EsqueletosDeFirma)
{
    // No certificate is assigned: the skeleton holds a digest and no signature value, so it needs
    // no key.
    TX509Signer firmante;
    QDomDocument doc;
    ASSERT_TRUE(cargo_documento_xml(doc, QStringLiteral("<DAE><a>1 &amp; 2</a></DAE>")));
    // Taken before the call, because AddSignedInfo appends the Signature element to this same
    // document.
    const QString antes = TX509Signer::canonizo_nodo(doc.documentElement(), false);
    const QString despues = firmante.AddSignedInfo(doc, QStringLiteral("#dae"));
    const QDomElement firma = doc.documentElement().lastChildElement();
    EXPECT_EQ(firma.tagName(), QStringLiteral("Signature"));
    EXPECT_EQ(firma.attribute(QStringLiteral("xmlns")), QStringLiteral("http://www.w3.org/2000/09/xmldsig#"));
    const QDomElement referencia = firma.firstChildElement().firstChildElement(QStringLiteral("Reference"));
    EXPECT_EQ(referencia.attribute(QStringLiteral("URI")), QStringLiteral("#dae"));
    // The digest is made over the canonical text with its angle brackets written as references.
    // The ampersand stays bare, as the own canonical text holds "1 & 2" and not "1 &amp; 2".
    EXPECT_EQ(referencia.firstChildElement(QStringLiteral("DigestValue")).text(),
              TX509Signer::sha1ENC(QStringLiteral("&lt;DAE&gt;&lt;a&gt;1 &amp; 2&lt;/a&gt;&lt;/DAE&gt;")));
    EXPECT_EQ(antes, QStringLiteral("<DAE><a>1 & 2</a></DAE>"));
    EXPECT_TRUE(despues.startsWith(QStringLiteral("<DAE><a>1 & 2</a><Signature><SignedInfo><CanonicalizationMethod")));

    QDomDocument dae;
    ASSERT_TRUE(cargo_documento_xml(dae, QStringLiteral("<DAE><a>1</a></DAE>")));
    // Computed before the document is changed. This variant digests the document's own
    // serialisation without indentation, toString(-1), trimmed, and not the canonical text used
    // above.
    const QString digesto = TX509Signer::sha1ENC(dae.toString(-1).trimmed());
    const QString texto = firmante.AddSignedInfoDAE(dae);
    EXPECT_TRUE(texto.contains(QStringLiteral("<Reference URI=\"\">")));
    EXPECT_TRUE(texto.contains(QStringLiteral("<DigestValue>") + digesto + QStringLiteral("</DigestValue>")));
}

TEST_F(OperacionesFirma, CertificadoDeUnDocumentoFirmado)
{
    const QString firmado = firmante.SignXml(QStringLiteral("<DAE><a>1</a></DAE>"));
    QDomDocument doc;
    ASSERT_TRUE(cargo_documento_xml(doc, firmado));
    const auto leido = firmante.X509CertOnXml(doc.documentElement());
    ASSERT_TRUE(leido);
    EXPECT_EQ(leido->GetEncodeCert(), cert.GetEncodeCert());
    EXPECT_EQ(leido->SerialNumberDec(), QStringLiteral("256"));
    QString enc = firmante.GetSignCertificateEnc(doc.documentElement());
    // The document carries the certificate in broken lines, GetEncodeCert in one; the line feeds
    // have to go before comparing.
    enc.remove(QLatin1Char('\n'));
    EXPECT_EQ(enc, cert.GetEncodeCert());

    QString prefijado = firmado;
    // Only the Signature tags get a prefix, its children keep their names. The lookup goes by the
    // unprefixed name, so this document counts as unsigned.
    prefijado.replace(QStringLiteral("<Signature xmlns="), QStringLiteral("<ds:Signature xmlns:ds="));
    prefijado.replace(QStringLiteral("</Signature>"), QStringLiteral("</ds:Signature>"));
    QString sin_datos = firmado;
    // The dot has to match line feeds too, since the certificate's text runs over several lines.
    sin_datos.replace(QRegularExpression(QStringLiteral("<X509Data>.*</X509Data>"),
                                         QRegularExpression::DotMatchesEverythingOption),
                      QString());
    // A prefixed signature, one without certificate data and a document without signature all
    // answer the same way: a null pointer and an empty string, with no exception.
    for (const QString& texto : {prefijado, sin_datos, QStringLiteral("<DAE/>")}) {
        QDomDocument d;
        ASSERT_TRUE(cargo_documento_xml(d, texto));
        EXPECT_EQ(firmante.X509CertOnXml(d.documentElement()), nullptr);
        EXPECT_EQ(firmante.GetSignCertificateEnc(d.documentElement()), QString());
    }
    // Blanks in the certificate's text stand for "+".
    QString con_blancos = firmado;
    const int i = con_blancos.indexOf(QLatin1Char('+'), con_blancos.indexOf(QStringLiteral("<X509Certificate>")));
    // The certificate is made anew for the run and its base64 may happen to hold no "+"; the check
    // is then skipped instead of failing by chance.
    if (i > 0) {
        con_blancos[i] = QLatin1Char(' ');
        QDomDocument d;
        ASSERT_TRUE(cargo_documento_xml(d, con_blancos));
        const auto c = firmante.X509CertOnXml(d.documentElement());
        ASSERT_TRUE(c);
        EXPECT_EQ(c->GetEncodeCert(), cert.GetEncodeCert());
    }
}

TEST_F(OperacionesFirma, DatosDelEmisor)
{
    // The line ends are CR LF and the issuer appears as its bare name, without "CN=". The serial
    // number is the decimal form of the bytes 01 00.
    EXPECT_EQ(firmante.get_Issuer_Info_node(),
              QStringLiteral("<KeyInfo>\r\n<X509Data>\r\n<X509IssuerSerial>\r\n<X509IssuerName>AUTORIDAD DE PRUEBA"
                             "</X509IssuerName>\r\n<X509SerialNumber>256</X509SerialNumber>\r\n</X509IssuerSerial>\r\n"
                             "</X509Data>\r\n</KeyInfo>"));
}

TEST(SobresSoap, ContenidoIntacto)
{
    // The content is hard on an envelope: a loose ampersand, an unclosed tag and "]]>", which
    // would end a CDATA section early. It must come back letter for letter after parsing.
    const QString fuente = QStringLiteral("<CFE a=\"1\">Peña & <b> ]]> fin</CFE>");
    QDomDocument doc;
    // The quotation mark in the namespace would end the attribute if it were not escaped; that the
    // result parses and gives the mark back shows that it is.
    ASSERT_TRUE(cargo_documento_xml(doc, TX509Signer::create_ENV_DGI(fuente, QStringLiteral("Recepcion"),
                                                                     QStringLiteral("http://dgi.example/\"x"))));
    EXPECT_EQ(doc.documentElement().tagName(), QStringLiteral("SOAP-ENV:Envelope"));
    const QDomElement accion = busco_nodo(doc.documentElement(), QStringLiteral("Body")).firstChildElement();
    EXPECT_EQ(accion.tagName(), QStringLiteral("Recepcion"));
    EXPECT_EQ(accion.attribute(QStringLiteral("xmlns")), QStringLiteral("http://dgi.example/\"x"));
    EXPECT_EQ(accion.firstChildElement(QStringLiteral("Datain")).firstChildElement(QStringLiteral("xmlData")).text(), fuente);
    // With an empty namespace the attribute is left out altogether instead of being written empty.
    EXPECT_FALSE(TX509Signer::create_ENV_DGI(fuente, QStringLiteral("Recepcion"), QString()).contains(QStringLiteral("xmlns=\"\"")));
    // The action becomes a tag name, so text that would open another tag is refused with an
    // exception.
    EXPECT_THROW(TX509Signer::create_ENV_DGI(fuente, QStringLiteral("a><b"), QString()), ErrorBase);

    QDomDocument rpc;
    ASSERT_TRUE(cargo_documento_xml(rpc, TX509Signer::create_ENV_rpc(fuente)));
    const QDomElement cuerpo = busco_nodo(rpc.documentElement(), QStringLiteral("Body"));
    EXPECT_EQ(cuerpo.attribute(QStringLiteral("SOAP-ENV:encodingStyle")), QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/"));
    const QDomElement add = cuerpo.firstChildElement();
    EXPECT_EQ(add.tagName(), QStringLiteral("NS1:Add"));
    EXPECT_EQ(add.firstChildElement(QStringLiteral("Data")).attribute(QStringLiteral("xsi:type")), QStringLiteral("xsd:string"));
    EXPECT_EQ(add.firstChildElement(QStringLiteral("Data")).text(), fuente);
}

TEST_F(OperacionesFirma, VarianteDgiSinSaltos)
{
    const QString firmado = firmante.SignXmlDGI(QStringLiteral("<CFE>\r\n\t<Dato>Peña</Dato>\n</CFE>"));
    // The check covers the whole result, signature included: its base64 is written without line
    // breaks too.
    EXPECT_FALSE(firmado.contains(QLatin1Char('\n')) || firmado.contains(QLatin1Char('\t')) || firmado.contains(QLatin1Char('\r')));
    EXPECT_TRUE(firmado.startsWith(QStringLiteral("<CFE><Dato>Peña</Dato><Signature xmlns=")));
    // The breaks are taken out before the digest is made, so the returned text verifies as it
    // stands. This variant signs the whole document, which lets both outside verifiers check it.
    EXPECT_TRUE(verifico_con_xmlsec1(firmado, archivo_ca).valida);
    EXPECT_TRUE(verifico_con_xmlcrypto(firmado, pem_de(cert.certificado())).valida);
}

TEST_F(OperacionesFirma, VarianteAnpFirmaLaLista)
{
    const QString firmado = firmante.SignXmlANP(
        QStringLiteral("<ANP xmlns=\"urn:anp\" xmlns:p=\"urn:p\"><cab>x</cab><lista><item p:a=\"1\">Peña &amp; 😀</item></lista>"
                       "<Signature>vieja</Signature></ANP>"));
    EXPECT_FALSE(firmado.contains(QLatin1String("<?xml")));
    EXPECT_FALSE(firmado.contains(QLatin1String("vieja")));
    // "ñ" exists in ISO-8859-1 and stays a letter. The emoji does not, so it is written as its
    // code point, U+1F600, 128512 in decimal.
    EXPECT_TRUE(firmado.contains(QStringLiteral("Peña &amp; &#128512;")));   // written as ISO-8859-1
    // The list inherits both declarations of the root. Signature declares a default namespace of
    // its own, so there only the prefix p is inherited; C14N 1.0 writes it even though SignedInfo
    // never uses it.
    reviso_firma_de_nodo(firmado, QStringLiteral("<lista>"), QStringLiteral("lista"), QStringLiteral(" xmlns=\"urn:anp\" xmlns:p=\"urn:p\""),
                         QStringLiteral(" xmlns=\"http://www.w3.org/2000/09/xmldsig#\" xmlns:p=\"urn:p\""), cert.certificado());
    // Without a list the whole document is signed.
    const QString entero = firmante.SignXmlANP(QStringLiteral("<ANP><cab>ñ</cab></ANP>"));
    EXPECT_TRUE(verifico_con_xmlsec1(entero, archivo_ca).valida);
}

TEST_F(OperacionesFirma, VarianteFacturaElectronica)
{
    // The signing time comes from this clock, so the stamp expected below can be an exact text.
    RelojFijo reloj(QDateTime(QDate(2024, 11, 4), QTime(13, 30), Qt::UTC));
    const QString cfe = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<EnvioCFE xmlns=\"http://cfe.example/\" xmlns:ns0=\"urn:ns0\">"
        "<Caratula><RUC>210000000019</RUC><X509Certificate/></Caratula>"
        "<CFE version=\"1.0\"><eTck><Encabezado>e</Encabezado></eTck><Detalle ns0:x=\"1\">ñ</Detalle></CFE>"
        "<ADENDA>quitar</ADENDA></EnvioCFE>");
    const QString firmado = firmante.SignXmlEFact(cfe);
    EXPECT_TRUE(firmado.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<EnvioCFE")));
    EXPECT_FALSE(firmado.contains(QStringLiteral("ADENDA")));
    // Signing fills the empty X509Certificate of the header. Only the first 40 characters are
    // compared, so a line break further on would not matter.
    EXPECT_TRUE(firmado.contains(QStringLiteral("<X509Certificate>") + cert.GetEncodeCert().left(40)));
    // The stamp is added as the last child of eTck, inside the CFE, and is therefore part of what
    // the digest covers.
    EXPECT_TRUE(firmado.contains(QStringLiteral("<eTck><Encabezado>e</Encabezado><TmstFirma>2024-11-04T13:30:00Z</TmstFirma></eTck>")));
    reviso_firma_de_nodo(firmado, QStringLiteral("<CFE version=\"1.0\">"), QStringLiteral("CFE"),
                         QStringLiteral(" xmlns=\"http://cfe.example/\" xmlns:ns0=\"urn:ns0\""),
                         QStringLiteral(" xmlns=\"http://www.w3.org/2000/09/xmldsig#\" xmlns:ns0=\"urn:ns0\""),
                         cert.certificado());
    // Signed already: back unchanged. A signing time already written stays.
    EXPECT_EQ(firmante.SignXmlEFact(firmado), firmado);
    // The clock still stands in 2024, so finding the 2020 stamp in the result shows that it was
    // not overwritten.
    const QString con_hora = firmante.SignXmlEFact(QStringLiteral(
        "<EnvioCFE><Caratula><X509Certificate/></Caratula><CFE><eTck><TmstFirma>2020-01-01T00:00:00Z</TmstFirma></eTck></CFE></EnvioCFE>"));
    EXPECT_TRUE(con_hora.contains(QStringLiteral("<TmstFirma>2020-01-01T00:00:00Z</TmstFirma>")));
}

TEST_F(OperacionesFirma, OperacionesVacias)
{
    GrabadorMensajes grabador;
    // With a certificate assigned these operations return an empty string and report nothing,
    // which the empty recorder confirms. A caller cannot tell from a message that nothing was
    // signed.
    EXPECT_EQ(firmante.SignXmlDAE(QStringLiteral("<DAE/>"), QStringLiteral("x.pem")), QString());
    EXPECT_EQ(firmante.SignHash(QStringLiteral("abc")), QString());
    EXPECT_EQ(firmante.SignCode(QStringLiteral("abc")), QString());
    EXPECT_TRUE(grabador.mensajes.empty());
    // Without a certificate the result is empty as well, but SignCode now reports exactly one
    // error message and throws nothing.
    TX509Signer sin_clave;
    EXPECT_EQ(sin_clave.SignCode(QStringLiteral("abc")), QString());
    EXPECT_EQ(grabador.textos(TipoMensaje::Error), std::vector<QString>{QStringLiteral("No hay Clave Privada Disponible para firmar.")});
    // Well-formed input gives an empty string, while input that does not parse throws: the text is
    // read before anything else is decided.
    EXPECT_EQ(firmante.Canonico(QStringLiteral("<a>\n\t<b/>\r\n</a>")), QString());
    EXPECT_THROW(firmante.Canonico(QStringLiteral("<a>")), ErrorBase);
}

TEST_F(OperacionesFirma, CifradoParaLaOficinaDeImpuestos)
{
    const QString doc = QStringLiteral("<CFE><Dato>1</Dato><Compl_Fiscal_Data><RUC>210000000019</RUC><Secreto>Peña</Secreto>"
                                       "</Compl_Fiscal_Data></CFE>");
    const QString pem = carpeta_datos() + QStringLiteral("/dgi/cert/dgi.pem");
    // The path lies in the program's data folder and not in a temporary one, so a file may be left
    // from before; the first pass needs it to be absent.
    QFile::remove(pem);
    // Two passes: the empty entry writes nothing and so tests a missing file, the second leaves a
    // PEM whose body cannot be decoded. Both must end in the same message.
    for (const QByteArray& contenido : {QByteArray(), QByteArray("-----BEGIN CERTIFICATE-----\nroto\n-----END CERTIFICATE-----\n")}) {
        if (!contenido.isEmpty()) {
            QDir().mkpath(QFileInfo(pem).path());
            QFile f(pem);
            f.open(QIODevice::WriteOnly);
            f.write(contenido);
        }
        try {
            firmante.Encrypt_Complemento(doc);
            ADD_FAILURE() << "se cifró sin certificado";
        } catch (const ErrorBase& e) {
            EXPECT_TRUE(e.texto().startsWith(QStringLiteral("Encrypted data saving failed. ("))) << e.texto().toStdString();
        }
    }
    {
        // Opening for writing truncates the broken file. The block closes this one, and so flushes
        // it, before Encrypt_Complemento reads the path.
        QFile f(pem);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The test certificate stands in for the office's, because its private key is at hand to
        // decrypt the result further down.
        f.write(pem_de(cert.certificado()));
    }
    const QString cifrado = firmante.Encrypt_Complemento(doc);
    EXPECT_FALSE(cifrado.contains(QStringLiteral("Secreto")));
    EXPECT_FALSE(cifrado.contains(QLatin1Char('\n')));
    EXPECT_FALSE(cifrado.contains(QLatin1String("<?xml")));
    // The EncryptedData element takes the exact place of Compl_Fiscal_Data; the rest of the
    // document stays readable.
    EXPECT_TRUE(cifrado.startsWith(QStringLiteral("<CFE><Dato>1</Dato><EncryptedData")));
    EXPECT_TRUE(cifrado.contains(QStringLiteral("tripledes-cbc")));
    EXPECT_TRUE(cifrado.contains(QStringLiteral("rsa-1_5")));
    EXPECT_TRUE(cifrado.contains(QStringLiteral("<KeyName>CERT_DGI_EFACTURA</KeyName>")));

    // The holder of the key reads it back.
    const auto contenido = abro_pkcs12([] {
        QFile f(p12);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }(), QStringLiteral("clave"), nullptr);
    ASSERT_TRUE(contenido && contenido->clave);
    QTemporaryDir d;
    const QByteArray clave_pem = [&] {
        // The key is written without a cipher, so xmlsec1 can open it without asking for a
        // password.
        BIO* b = BIO_new(BIO_s_mem());
        PEM_write_bio_PrivateKey(b, contenido->clave.get(), nullptr, nullptr, 0, nullptr, nullptr);
        char* datos = nullptr;
        const long n = BIO_get_mem_data(b, &datos);
        // BIO_get_mem_data gives a pointer into the BIO's own buffer, so the bytes are copied
        // here, before BIO_free releases it.
        QByteArray r(datos, static_cast<int>(n));
        BIO_free(b);
        return r;
    }();
    QFile k(d.filePath(QStringLiteral("k.pem")));
    k.open(QIODevice::WriteOnly);
    k.write(clave_pem);
    k.close();
    QFile c(d.filePath(QStringLiteral("c.xml")));
    c.open(QIODevice::WriteOnly);
    c.write(cifrado.toUtf8());
    c.close();
    QProcess p;
    // The name after the colon is the KeyName written in the document; xmlsec1 uses it to pair the
    // encrypted key with this file.
    p.start(QStringLiteral("xmlsec1"), {QStringLiteral("--decrypt"), QStringLiteral("--privkey-pem:CERT_DGI_EFACTURA"),
                                        k.fileName(), c.fileName()});
    p.waitForFinished(kLimiteEspera);
    const QString claro = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The document declares no encoding, so xmlsec1 writes "ñ" as a hexadecimal reference. It is
    // the same character, U+00F1.
    EXPECT_TRUE(claro.contains(QStringLiteral("<Compl_Fiscal_Data><RUC>210000000019</RUC><Secreto>Pe&#xF1;a</Secreto></Compl_Fiscal_Data>")))
        << claro.toStdString();
}

TEST_F(OperacionesFirma, ServiciosDeFirmaExternos)
{
    limpio_ajustes_http();
    // Services 1 and 3 send the text over HTTP, so an empty address is an error before any request
    // is made.
    for (int servicio : {1, 3}) {
        try {
            firmante.Firmador_extermo(servicio, QString(), QStringLiteral("<CFE/>"));
            ADD_FAILURE() << "se envió sin dirección";
        } catch (const ErrorBase& e) {
            EXPECT_TRUE(e.texto().contains(QStringLiteral("dirección"))) << e.texto().toStdString();
        }
    }
    // An address of blanks only counts as none, even when there are bytes to send.
    EXPECT_THROW(firmante.Firmador_extermo(3, QStringLiteral(" "), QString(), QByteArray("x")), ErrorBase);
    // Service 2 needs no address: it hands the text back with CR LF turned into a single line
    // feed. Bytes alone, without text, give an empty result.
    EXPECT_EQ(firmante.Firmador_extermo(2, QString(), QStringLiteral("a\r\nb")), QStringLiteral("a\nb"));
    EXPECT_EQ(firmante.Firmador_extermo(2, QString(), QString(), QByteArray("x")), QString());

    ServidorPrueba servidor;
    servidor.post("/soap", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                        "<SOAP-ENV:Body><NS1:firmarArchivoResponse xmlns:NS1=\"urn:GetFirmaPortTypeIntf-IGetFirmaPortType\">"
                        "<return>FIRMADO &amp; listo</return></NS1:firmarArchivoResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>",
                        "text/xml; charset=utf-8");
    });
    servidor.post("/form", [](const httplib::Request&, httplib::Response& res) { res.set_content("RESPUESTA", "text/plain"); });
    servidor.post("/mal", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    servidor.arranco();

    const QString texto = QStringLiteral("<CFE>\r\nPeña & <b>\r\n</CFE>");
    EXPECT_EQ(firmante.Firmador_extermo(1, servidor.base() + QStringLiteral("/soap"), texto), QStringLiteral("FIRMADO & listo"));
    // A fatal check, because the next line takes the first element of the list.
    ASSERT_EQ(servidor.cantidad_pedidos(), 1u);
    const PedidoRecibido soap = servidor.pedidos()[0];
    EXPECT_EQ(soap.valor("SOAPAction"), "\"urn:GetFirmaPortTypeIntf-IGetFirmaPortType#firmarArchivo\"");
    QDomDocument sobre;
    ASSERT_TRUE(cargo_documento_xml(sobre, QByteArray::fromStdString(soap.cuerpo)));
    const QDomElement llamada = busco_nodo(sobre.documentElement(), QStringLiteral("Body")).firstChildElement();
    EXPECT_EQ(llamada.tagName(), QStringLiteral("NS1:firmarArchivo"));
    // The line breaks are gone, not just turned into line feeds as in service 2, and the loose
    // markup arrives intact as the text of inputFile.
    EXPECT_EQ(llamada.firstChildElement(QStringLiteral("inputFile")).text(), QStringLiteral("<CFE>Peña & <b></CFE>"));

    EXPECT_EQ(firmante.Firmador_extermo(3, servidor.base() + QStringLiteral("/form"), texto), QStringLiteral("RESPUESTA"));
    // The text is coded twice, percent-encoding first and base64 over that. The body is
    // percent-decoded once before comparing, and only its start is checked, so something may
    // follow the coded text.
    const QByteArray esperado = QUrl::toPercentEncoding(QStringLiteral("<CFE>Peña & <b></CFE>")).toBase64();
    const QByteArray recibido = QByteArray::fromPercentEncoding(QByteArray::fromStdString(servidor.pedidos()[1].cuerpo));
    EXPECT_TRUE(recibido.startsWith(esperado)) << recibido.toStdString();

    // When bytes are given they go out as the body unchanged, without the codings used for text.
    EXPECT_EQ(firmante.Firmador_extermo(3, servidor.base() + QStringLiteral("/form"), QString(), QByteArray("\x01\x02 bytes")),
              QStringLiteral("RESPUESTA"));
    EXPECT_EQ(servidor.pedidos()[2].cuerpo, std::string("\x01\x02 bytes"));
    EXPECT_THROW(firmante.Firmador_extermo(1, servidor.base() + QStringLiteral("/mal"), texto), ErrorBase);
}
