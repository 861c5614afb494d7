// The signature of customs declarations: its exact form, read again from the returned text, and
// its validity under two independent verifiers (xmlsec1 and xml-crypto), which must also refuse
// the same document with one character changed; the key's password; bad documents and
// certificates; the relay side's verification.
#include "customs/x509cert.h"

#include "base/errores.h"
#include "xml/funciones_xml.h"
#include "base/reloj.h"
#include "platform/almacen_certificados.h"

#include "support/certificados_prueba.h"
#include "support/qt_gtest.h"
#include "support/utiles_prueba.h"
#include "support/verificadores_firma.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// The namespace of XML Signature, which a second parse must find declared on the Signature element
// itself.
const QString kDsig = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");

// The test CA and RSA certificates it issued, made once for the whole program.
struct Firmantes {
    // The folder and the CA are declared first because members are built in order, and the
    // constructor's body writes the CA file and issues certificates with them.
    QTemporaryDir carpeta;
    AutoridadPrueba autoridad;
    QString archivo_ca;
    std::map<int, QString> pkcs12;      // by key size

    Firmantes()
    {
        archivo_ca = autoridad.escribo_pem(carpeta.path());
        for (int bits : {1024, 2048, 4096})
            pkcs12[bits] = emito(QStringLiteral("FIRMANTE %1").arg(bits), bits, &autoridad);
    }
    // Makes one PKCS#12 file and returns its path. Zero bits ask for an elliptic curve key instead
    // of RSA, a null ca gives a certificate that signs itself, and con_clave false leaves the
    // private key out of the file.
    QString emito(const QString& cn, int bits, const AutoridadPrueba* ca,
                  const QDateTime& hasta = QDateTime::currentDateTimeUtc().addYears(1), bool con_clave = true)
    {
        CertificadoPrueba c;
        c.cn = cn;
        c.bits_rsa = bits;
        c.autoridad = ca;
        c.hasta = hasta;
        c.con_clave = con_clave;
        c.serie = QByteArray::fromHex("0100");
        // The counter lives as long as the program and gives each file its own name, c1.p12,
        // c2.p12 and so on, so a later certificate never overwrites one a test still uses. The
        // constructor takes the first three.
        static int n = 0;
        return escribo_pkcs12(carpeta.path(), QStringLiteral("c%1.p12").arg(++n), c, QStringLiteral("clave"));
    }
};

// Built on the first call and kept until the program ends, so the slow 4096-bit key is generated
// once.
Firmantes& firmantes()
{
    static Firmantes f;
    return f;
}

// A failed load marks the test as failed but still returns the object. The caller owns it and has
// to keep it alive while a signer works with the raw pointer.
std::unique_ptr<TX509Certificate> cargo(const QString& p12)
{
    auto c = std::make_unique<TX509Certificate>();
    EXPECT_TRUE(c->LoadFromPfx(p12, QStringLiteral("clave")));
    return c;
}

// A line feed, then pieces of 64 characters, each followed by a line feed. For 344 characters that
// is five full lines and one of 24; an empty text gives a single line feed.
QString en_lineas_64(const QString& b64)
{
    QString r(QLatin1Char('\n'));
    for (int i = 0; i < b64.size(); i += 64)
        r += b64.mid(i, 64) + QLatin1Char('\n');
    return r;
}

// Checks the contract's form on the returned text, byte by byte, and on a second parse of it.
// Returns the text before the signature.
QString reviso_forma(const QString& firmado, const QString& raiz, TX509Certificate& cert, int bits)
{
    EXPECT_FALSE(firmado.contains(QLatin1String("<?xml")));
    EXPECT_EQ(firmado, firmado.trimmed());
    EXPECT_FALSE(firmado.contains(QLatin1Char('\r')));
    // The pattern is tied to the end of the text but not to its start, so whatever precedes the
    // signature is left over for the caller. An older Signature earlier in the document does not
    // match, as its content differs. The digest is fixed at 27 characters and one "=", the base64
    // of 20 bytes.
    static const QRegularExpression forma(QStringLiteral(
        "<Signature xmlns=\"http://www\\.w3\\.org/2000/09/xmldsig#\"><SignedInfo>"
        "<CanonicalizationMethod Algorithm=\"http://www\\.w3\\.org/TR/2001/REC-xml-c14n-20010315\"/>"
        "<SignatureMethod Algorithm=\"http://www\\.w3\\.org/2000/09/xmldsig#rsa-sha1\"/>"
        "<Reference URI=\"\"><Transforms>"
        "<Transform Algorithm=\"http://www\\.w3\\.org/2000/09/xmldsig#enveloped-signature\"/></Transforms>"
        "<DigestMethod Algorithm=\"http://www\\.w3\\.org/2000/09/xmldsig#sha1\"/>"
        "<DigestValue>([A-Za-z0-9+/]{27}=)</DigestValue></Reference></SignedInfo>"
        "<SignatureValue>([A-Za-z0-9+/=\\n]*)</SignatureValue>"
        "<KeyInfo><X509Data><X509Certificate>([A-Za-z0-9+/=\\n]*)</X509Certificate></X509Data></KeyInfo>"
        "</Signature></([A-Za-z_:]+)>$"));
    const auto m = forma.match(firmado);
    EXPECT_TRUE(m.hasMatch()) << firmado.right(3000).toStdString();
    // Without a match all captures are empty and the checks below would only add noise; the empty
    // string returned makes the caller's comparison fail as well.
    if (!m.hasMatch())
        return QString();
    EXPECT_EQ(m.captured(4), raiz);
    // SignatureValue: a line feed, then 64-character lines each ended by one (RSA: bits/8 bytes).
    QString valor = m.captured(2);
    valor.remove(QLatin1Char('\n'));
    // An RSA signature is as long as its key: 2048 bits give 256 bytes.
    EXPECT_EQ(QByteArray::fromBase64(valor.toLatin1()).size(), bits / 8);
    EXPECT_EQ(m.captured(2), en_lineas_64(valor));
    // 256 bytes take 344 base64 characters, 5 x 64 + 24. Splitting at the line feeds adds an empty
    // piece at each end, hence eight, with the last full line at index 5 and the short one at
    // index 6.
    if (bits == 2048) {
        const QStringList lineas = m.captured(2).split(QLatin1Char('\n'));
        EXPECT_EQ(lineas.size(), 8);      // "", 5 x 64, 24, ""
        EXPECT_EQ(lineas.value(5).size(), 64);
        EXPECT_EQ(lineas.value(6).size(), 24);
    }
    // Decoding and encoding again gives one unbroken line, whatever layout GetEncodeCert uses, so
    // the split into lines can be applied to it.
    const QString certificado = QString::fromLatin1(QByteArray::fromBase64(cert.GetEncodeCert().toLatin1()).toBase64());
    EXPECT_EQ(m.captured(3), en_lineas_64(certificado));

    // Read again: the signature is the root's last child, with its parts in order.
    QDomDocument doc;
    QString error;
    EXPECT_TRUE(cargo_documento_xml(doc, firmado, &error)) << error.toStdString();
    const QDomElement firma = doc.documentElement().lastChildElement();
    EXPECT_EQ(firma.nodeName(), QStringLiteral("Signature"));
    EXPECT_EQ(firma.attribute(QStringLiteral("xmlns")), kDsig);
    QStringList partes;
    // Walks all nodes and not only elements, so a blank or a line break between the parts would
    // show up in the list and fail the comparison.
    for (QDomNode n = firma.firstChild(); !n.isNull(); n = n.nextSibling())
        partes << n.nodeName();
    EXPECT_EQ(partes, (QStringList{"SignedInfo", "SignatureValue", "KeyInfo"}));
    EXPECT_TRUE(firma.nextSibling().isNull());
    return firmado.left(m.capturedStart(0));
}

// The certificate store, the remembered passwords and the password prompt are shared by the whole
// program. The fixture clears all three before and after each test, so no test depends on the
// order they run in.
class FirmaXml : public ::testing::Test {
protected:
    void SetUp() override
    {
        firmantes();
        QDir(carpeta_certificados()).removeRecursively();
        olvido_claves_certificados();
        instalo_pido_clave_firma({});
    }
    void TearDown() override
    {
        // Tests install prompts that hold references to their local variables, and those are gone
        // by now. Removing the prompt keeps a later signature from calling it.
        instalo_pido_clave_firma({});
        olvido_claves_certificados();
        QDir(carpeta_certificados()).removeRecursively();
    }
};

// One signing case. The texts are UTF-8 and are converted when used; the root has to be DAE and
// the content has to include "Montevideo", because the test changes that word to break the
// signature.
struct CasoFirma {
    const char* nombre;
    const char* entrada;
    int bits;
    const char* antes_de_la_firma;   // the returned text before the signature
    int firmas;                       // Signature elements of any prefix in the result
};

// Together the cases fix how the text is prepared: the declaration goes, CR LF becomes a line feed
// and blanks after the root disappear. An unprefixed signature at the end is replaced whatever its
// capitals, while an earlier one or one with a prefix stays, which is why two cases expect 2
// signatures.
const CasoFirma kCasos[] = {
    {"acentos_y_escapes",
     "<DAE xmlns=\"urn:dae\">\n<Nombre>Peña &amp; Cía &lt;Ñandú&gt; \"€\" 😀</Nombre>\n<Ciudad a=\"x&amp;y\">Montevideo</Ciudad>\n</DAE>",
     2048,
     "<DAE xmlns=\"urn:dae\">\n<Nombre>Peña &amp; Cía &lt;Ñandú&gt; \"€\" 😀</Nombre>\n<Ciudad a=\"x&amp;y\">Montevideo</Ciudad>\n",
     1},
    {"lineas_crlf_y_declaracion",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<DAE>\r\n<TipoDocumento>MANIF</TipoDocumento>\r\n<Ciudad>Montevideo</Ciudad>\r\n</DAE>\r\n",
     2048, "<DAE>\n<TipoDocumento>MANIF</TipoDocumento>\n<Ciudad>Montevideo</Ciudad>\n", 1},
    // A document read from a UTF-16 file keeps its declaration.
    {"declaracion_utf16",
     "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<DAE>\r\n<Ciudad>Montevideo</Ciudad>\r\n<Nombre>Peña</Nombre>\r\n</DAE>\r\n",
     2048, "<DAE>\n<Ciudad>Montevideo</Ciudad>\n<Nombre>Peña</Nombre>\n", 1},
    {"firma_vieja_mayusculas", "<DAE><Ciudad>Montevideo</Ciudad><SIGNATURE>vieja</SIGNATURE></DAE>", 2048,
     "<DAE><Ciudad>Montevideo</Ciudad>", 1},
    {"firma_vieja_sin_prefijo",
     "<DAE><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo/></Signature><Ciudad>Montevideo</Ciudad>"
     "<signature>la última</signature></DAE>",
     2048,
     "<DAE><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo/></Signature><Ciudad>Montevideo</Ciudad>", 2},
    {"ds_signature_queda",
     "<DAE xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"><Ciudad>Montevideo</Ciudad><ds:Signature>anterior</ds:Signature></DAE>",
     2048,
     "<DAE xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"><Ciudad>Montevideo</Ciudad><ds:Signature>anterior</ds:Signature>", 2},
    {"clave_1024", "<DAE><Ciudad>Montevideo</Ciudad></DAE>", 1024, "<DAE><Ciudad>Montevideo</Ciudad>", 1},
    {"clave_4096", "<DAE>\n  <Ciudad>Montevideo</Ciudad>\n</DAE>", 4096, "<DAE>\n  <Ciudad>Montevideo</Ciudad>\n", 1},
};

}  // namespace

TEST_F(FirmaXml, FormaExactaYDosVerificadoresIndependientes)
{
    for (const CasoFirma& caso : kCasos) {
        SCOPED_TRACE(caso.nombre);
        auto cert = cargo(firmantes().pkcs12.at(caso.bits));
        TX509Signer firmante;
        EXPECT_EQ(firmante.AssignX509Certificate(cert.get(), true, false), 0);
        firmante.setAddX509Certificate(true);
        const QString firmado = firmante.SignXml(QString::fromUtf8(caso.entrada));
        EXPECT_EQ(reviso_forma(firmado, QStringLiteral("DAE"), *cert, caso.bits), QString::fromUtf8(caso.antes_de_la_firma));
        // The name has to match in capitals but may carry a prefix, so this counts the new
        // signature plus any older ones that were left in place.
        EXPECT_EQ(firmado.count(QRegularExpression(QStringLiteral("<([a-z]+:)?Signature[ >]"))), caso.firmas);

        const QByteArray pem = pem_de(cert->certificado());
        // The two outside verifiers are fed differently: xmlsec1 gets the CA and has to build the
        // chain from the certificate in the document, xml-crypto gets the signer's certificate
        // directly.
        const Veredicto xmlsec = verifico_con_xmlsec1(firmado, firmantes().archivo_ca);
        EXPECT_TRUE(xmlsec.valida) << xmlsec.salida.toStdString();
        const Veredicto xmlcrypto = verifico_con_xmlcrypto(firmado, pem);
        EXPECT_TRUE(xmlcrypto.valida) << xmlcrypto.salida.toStdString();
        const VerificacionFirma propia = verifico_firma_xml(firmado, firmantes().archivo_ca);
        EXPECT_TRUE(propia.valida) << propia.error.toStdString();
        // The own verifier also returns the certificate it accepted, so a caller can tell who
        // signed.
        EXPECT_EQ(propia.certificado_der.toBase64(), cert->GetEncodeCert().toLatin1());

        // One character changed in the signed content.
        QString cambiado = firmado;
        cambiado.replace(QStringLiteral("Montevideo"), QStringLiteral("Montevidea"));
        // Proves that the replacement found the word. Without it the refusals below could be
        // testing an unchanged text.
        ASSERT_NE(cambiado, firmado);
        EXPECT_FALSE(verifico_con_xmlsec1(cambiado, firmantes().archivo_ca).valida);
        EXPECT_FALSE(verifico_con_xmlcrypto(cambiado, pem).valida);
        EXPECT_FALSE(verifico_firma_xml(cambiado, firmantes().archivo_ca).valida);
    }
}

TEST_F(FirmaXml, ElFirmanteSeReusaYCadaFirmaEsDeSuDocumento)
{
    auto cert = cargo(firmantes().pkcs12.at(2048));
    TX509Signer firmante;
    firmante.AssignX509Certificate(cert.get(), true, false);
    const QString a = firmante.SignXml(QStringLiteral("<DAE><N>1</N></DAE>"));
    // The digest leaves the signature out, so the content signed is the same both times and the
    // whole text must come out equal.
    const QString b = firmante.SignXml(a);      // signing a signed text replaces its signature
    EXPECT_EQ(b.count(QStringLiteral("<Signature ")), 1);
    EXPECT_EQ(a, b);                            // RSA PKCS#1 v1.5 is deterministic
    EXPECT_TRUE(verifico_firma_xml(b, firmantes().archivo_ca).valida);
}

TEST_F(FirmaXml, DocumentosQueNoSeFirman)
{
    auto cert = cargo(firmantes().pkcs12.at(2048));
    TX509Signer firmante;
    firmante.AssignX509Certificate(cert.get(), true, false);
    // Each case pairs a text with a piece of the expected message. Any DOCTYPE is refused, even a
    // bare one, which covers both nested entities, where b would grow to 60 letters, and an
    // external DTD.
    const struct {
        const char* texto;
        const char* error;
    } casos[] = {
        {"<DAE><Ciudad>Montevideo</DAE>", "bien formado"},
        {"", "bien formado"},
        {"texto suelto", "bien formado"},
        {"<!DOCTYPE DAE [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]><DAE>&b;</DAE>", "DOCTYPE"},
        {"<!DOCTYPE DAE SYSTEM \"http://127.0.0.1:9/dae.dtd\"><DAE/>", "DOCTYPE"},
        {"<!DOCTYPE DAE><DAE/>", "DOCTYPE"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        try {
            firmante.SignXml(QString::fromUtf8(c.texto));
            ADD_FAILURE() << "se firmó";
        } catch (const ErrorBase& e) {
            EXPECT_TRUE(e.texto().contains(QString::fromUtf8(c.error))) << e.texto().toStdString();
        }
    }
}

TEST_F(FirmaXml, CertificadosQueNoFirman)
{
    Firmantes& f = firmantes();
    // Counts how often the password is asked for. It has to stay at zero: these certificates are
    // refused for other reasons, and the user should not be bothered first.
    int pedidos = 0;
    instalo_pido_clave_firma([&pedidos](const QString&) {
        ++pedidos;
        return std::optional<QString>(QStringLiteral("clave"));
    });
    const struct {
        const char* nombre;
        QString p12;
        const char* error;
    } casos[] = {
        {"clave EC", f.emito(QStringLiteral("CURVA"), 0, &f.autoridad), "RSA"},
        {"vencido", f.emito(QStringLiteral("VIEJO"), 2048, &f.autoridad, QDateTime::currentDateTimeUtc().addDays(-1)), "venció"},
        {"sin clave", f.emito(QStringLiteral("SIN CLAVE"), 2048, &f.autoridad, QDateTime::currentDateTimeUtc().addYears(1), false),
         "clave privada"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // All three load without error, even the one with no private key; the refusal comes only
        // when signing is tried.
        auto cert = cargo(c.p12);
        TX509Signer firmante;
        firmante.AssignX509Certificate(cert.get(), true, false);
        try {
            firmante.SignXml(QStringLiteral("<DAE/>"));
            ADD_FAILURE() << "se firmó";
        } catch (const ErrorBase& e) {
            EXPECT_TRUE(e.texto().contains(QString::fromUtf8(c.error))) << e.texto().toStdString();
        }
    }
    TX509Signer sin_certificado;
    // A signer that was never given a certificate throws too, instead of returning an empty text.
    EXPECT_THROW(sin_certificado.SignXml(QStringLiteral("<DAE/>")), ErrorBase);
    EXPECT_EQ(pedidos, 0);
}

// The store's certificate: its password is asked the first time it signs in the run, and kept.
TEST_F(FirmaXml, LaClaveSePideUnaVezPorCorrida)
{
    CertificadoPrueba c;
    c.cn = QStringLiteral("REPRESENTANTE");
    c.bits_rsa = 2048;
    c.autoridad = &firmantes().autoridad;
    const QString secreta = QStringLiteral("Secreta-Ñ-123");
    QTemporaryDir origen;
    // Written to a folder of its own, so the store only holds the certificate through the import.
    const QString p12 = escribo_pkcs12(origen.path(), QStringLiteral("rep.p12"), c, secreta);
    // The import asks for the password through its own callback, so the prompt for signing is not
    // involved and its count starts clean.
    ASSERT_TRUE(importo_pkcs12(p12, [&](const QString&) { return std::optional<QString>(secreta); }).importado);
    olvido_claves_certificados();     // a new run

    TX509Certificate almacen;
    ASSERT_TRUE(almacen.LoadByCommonName(QStringLiteral("REPRESENTANTE")));
    ASSERT_TRUE(almacen.HasPrivateKey());
    TX509Signer firmante;
    firmante.AssignX509Certificate(&almacen, true, false);
    LogCapturado log;

    // Cancelled, then wrong: nothing signed, a clear message without the password.
    std::vector<std::optional<QString>> respuestas{std::nullopt, QStringLiteral("Equivocada-987"), secreta};
    // Index of the next answer and, at the end, the number of questions. A question beyond the
    // third would make at() throw, so an extra prompt cannot go unnoticed.
    int pedidos = 0;
    instalo_pido_clave_firma([&](const QString& pregunta) {
        EXPECT_TRUE(pregunta.contains(QLatin1String("REPRESENTANTE")));
        return respuestas.at(static_cast<size_t>(pedidos++));
    });
    // The first two answers fail in turn, a cancelled prompt and a wrong password. Neither is
    // remembered, since the following attempt has to ask again.
    for (const char* esperado : {"No se ingresó la contraseña", "contraseña del certificado es incorrecta"}) {
        try {
            firmante.SignXml(QStringLiteral("<DAE><N>1</N></DAE>"));
            ADD_FAILURE() << "se firmó";
        } catch (const ErrorBase& e) {
            EXPECT_TRUE(e.texto().contains(QString::fromUtf8(esperado))) << e.texto().toStdString();
            EXPECT_FALSE(e.texto().contains(QLatin1String("Equivocada")));
        }
    }
    const QString uno = firmante.SignXml(QStringLiteral("<DAE><N>1</N></DAE>"));
    const QString dos = firmante.SignXml(QStringLiteral("<DAE><N>2</N></DAE>"));
    EXPECT_EQ(pedidos, 3);    // the third answer opened the key; the second signature asked nothing
    EXPECT_TRUE(verifico_firma_xml(uno, firmantes().archivo_ca).valida);
    EXPECT_TRUE(verifico_firma_xml(dos, firmantes().archivo_ca).valida);
    // Neither the right password nor the wrong one may reach the log, whether signing failed or
    // succeeded.
    EXPECT_FALSE(log.todo().contains(secreta));
    EXPECT_FALSE(log.todo().contains(QLatin1String("Equivocada")));
}

TEST_F(FirmaXml, VerificacionDelLadoDelRelay)
{
    Firmantes& f = firmantes();
    auto cert = cargo(f.pkcs12.at(2048));
    TX509Signer firmante;
    firmante.AssignX509Certificate(cert.get(), true, false);
    const QString firmado = firmante.SignXml(QStringLiteral("<DAE><Ciudad>Montevideo</Ciudad></DAE>"));
    // The starting point has to be valid, or the refusals of the altered copies further down would
    // prove nothing.
    ASSERT_TRUE(verifico_firma_xml(firmado, f.archivo_ca).valida);

    // A certificate that issued itself, with a valid signature of its own.
    auto propio = cargo(f.emito(QStringLiteral("AUTOFIRMADO"), 2048, nullptr));
    TX509Signer otro;
    otro.AssignX509Certificate(propio.get(), true, false);
    const QString autofirmado = otro.SignXml(QStringLiteral("<DAE><Ciudad>Montevideo</Ciudad></DAE>"));
    // The signature itself is correct, so the later refusal of this text can only come from its
    // certificate not leading to the CA.
    EXPECT_TRUE(verifico_con_xmlcrypto(autofirmado, pem_de(propio->certificado())).valida);

    // Another signature's certificate put in place of the signer's.
    QString ajeno = firmado;
    // Encoded again as one line, so that breaking it in lines of 64 gives exactly the text found
    // in the document and the replacement works.
    const QString b64_firmante = QString::fromLatin1(QByteArray::fromBase64(cert->GetEncodeCert().toLatin1()).toBase64());
    const auto otro_cert = cargo(f.pkcs12.at(1024));
    const QString b64_otro = QString::fromLatin1(QByteArray::fromBase64(otro_cert->GetEncodeCert().toLatin1()).toBase64());
    ajeno.replace(en_lineas_64(b64_firmante), en_lineas_64(b64_otro));
    ASSERT_NE(ajeno, firmado);

    QString otra_uri = firmado;
    otra_uri.replace(QStringLiteral("<Reference URI=\"\">"), QStringLiteral("<Reference URI=\"#x\">"));
    QString otra_transformacion = firmado;
    otra_transformacion.replace(QStringLiteral("xmldsig#enveloped-signature\"/>"),
                                QStringLiteral("xmldsig#enveloped-signature\"/><Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"));
    QString sha256 = firmado;
    // Changes only the digest method. The signature method ends in "rsa-sha1" and does not contain
    // the searched text.
    sha256.replace(QStringLiteral("xmldsig#sha1\""), QStringLiteral("xmlenc#sha256\""));
    QString prefijada = firmado;
    prefijada.replace(QStringLiteral("<Signature xmlns="), QStringLiteral("<ds:Signature xmlns:ds="));
    prefijada.replace(QStringLiteral("</Signature>"), QStringLiteral("</ds:Signature>"));

    // Each case gives the message expected. An empty one matches any message, so for the swapped
    // certificate only the refusal is fixed and not its wording.
    const struct {
        const char* nombre;
        QString texto;
        const char* error;
    } casos[] = {
        {"autofirmado", autofirmado, "verificar"},
        {"certificado cambiado", ajeno, ""},
        {"otra URI", otra_uri, "forma"},
        {"dos transformaciones", otra_transformacion, "forma"},
        {"otro resumen", sha256, "forma"},
        {"firma con prefijo", prefijada, "no está firmado"},
        {"sin firma", QStringLiteral("<DAE/>"), "no está firmado"},
        {"no es XML", QStringLiteral("<DAE>"), "bien formado"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const VerificacionFirma v = verifico_firma_xml(c.texto, f.archivo_ca);
        EXPECT_FALSE(v.valida);
        EXPECT_TRUE(v.error.contains(QString::fromUtf8(c.error))) << v.error.toStdString();
        // A refused document gives no certificate back, so a caller cannot take a signer's
        // identity from a result that is not valid.
        EXPECT_TRUE(v.certificado_der.isEmpty());
    }
    // Years later the certificate is no longer valid.
    {
        // The certificates last one year from the start of the run, so three years later the same
        // text is refused although nothing in it changed.
        RelojFijo despues(QDateTime::currentDateTimeUtc().addYears(3));
        EXPECT_FALSE(verifico_firma_xml(firmado, f.archivo_ca).valida);
    }
    // A CA file that does not exist makes the result invalid instead of throwing or accepting the
    // signature without a chain.
    EXPECT_FALSE(verifico_firma_xml(firmado, f.carpeta.filePath(QStringLiteral("no-existe.pem"))).valida);
}
