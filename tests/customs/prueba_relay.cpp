// The relay side of the relay client on the relay database (SQLite and PostgreSQL): the checks of
// an incoming declaration (its signature first), the error answers, the re-signing for clients,
// the message journal and archive, the credentials of the onward call and the look-ups.
#include "customs/utilsoapdna.h"

#include "base/ajustes.h"
#include "database/consultas.h"
#include "base/errores.h"
#include "xml/funciones_xml.h"
#include "xml/lecturas_xml.h"
#include "base/reloj.h"
#include "platform/carpetas.h"

#include "support/bases_prueba.h"
#include "support/relay_prueba.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Runs a TSoapDNA against seeded test databases and checks how it answers signed customs
// declarations. The declaration tests sign a text, encode it in base64 and hand it to
// GetXmlStatus, which returns zero or a negative status and leaves what it read in the object.
// SignDae, XmlError and the archive methods then work from that kept state, so the order of calls
// within a test matters and one message can affect the next. A fixture gives each database test
// its own temporary folder holding the declarant's key. The last tests need no database and cover
// exchange codes, the credentials of the onward call and the decoding of answers.
QString b64(const QString& texto)
{
    return QString::fromLatin1(texto.toUtf8().toBase64());
}

// The exchange code goes in lower case on purpose: the relay is expected to report WS_MANIFIESTO,
// while doy_id_intercambio matches case exactly, so a declaration built here also exercises the
// change to upper case.
QString manifiesto(const QString& nro = kRutDeclarante)
{
    return declaracion_relay(QStringLiteral("4"), nro, QStringLiteral("ws_manifiesto"));
}

// Each test gets a fresh fixture, but within one test the same relay object serves all its
// messages, which is how the tests notice values left over from an earlier message.
class LadoRelay : public PruebaBD {
protected:
    void SetUp() override
    {
        PruebaBD::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so it has
        // to be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        siembro_relay(db());
        ajustes.raiz = carpeta.path() + QStringLiteral("/soapdna");
        ajustes.carpeta_certificados = ajustes.raiz + QStringLiteral("/cert");
        ajustes.archivo_ca = certificados_relay().archivo_ca;
        // QFile::copy does not create folders, so the certificate folder must exist before the
        // next line copies into it. The target name, declarante.p12, is the one the seeded row of
        // declarant 1 holds.
        QDir().mkpath(ajustes.carpeta_certificados);
        QFile::copy(certificados_relay().declarante, ajustes.carpeta_certificados + QStringLiteral("/declarante.p12"));
        // The settings are complete by now, and both they and the database must be in place before
        // a test sends its first message.
        relay.relay = ajustes;
        relay.uso_base_relay(db());
    }
    // Authorizes client 7 to send for declarant 1 in exchange 1, which is WS_MANIFIESTO in the
    // seeded data. With tipo_firmado 0 the relay signs again with the declarant's key; with 1 it
    // forwards the client's signature untouched.
    void autorizo(int tipo_firmado)
    {
        db().ejecuto(QStringLiteral("insert into wsautorizaciones (iddeclarante, idcliente, intercambio, tipo_firmado) "
                                    "values (1, 7, 1, %1)")
                         .arg(tipo_firmado));
    }
    // Returns the first field of the query as text. A date not yet written compares equal to an
    // empty string, which is how the tests tell that nothing was stored.
    QString valor(const QString& sql)
    {
        TVtxQuery q(db());
        return primer_campo(q, {sql}).AsString();
    }
    // Drops the escaped declaration and keeps the status alone. The call still changes relay, so
    // XmlError, SignDae and the public fields can be checked right after it.
    int estado(const QString& firmado)
    {
        QString dae;
        return relay.GetXmlStatus(b64(firmado), dae);
    }

    QTemporaryDir carpeta;
    AjustesRelay ajustes;
    TSoapDNA relay;
};

// The shortest accepted path: the signer is the declarant itself, so no authorization is needed,
// codcliente stays 0 and SignDae has nothing to replace.
TEST_P(LadoRelay, DeclaranteConSuPropiaFirma)
{
    const CertificadosRelay& c = certificados_relay();
    const QString firmado = firmo_con(c.declarante, manifiesto());
    QString dae;
    ASSERT_EQ(relay.GetXmlStatus(b64(firmado), dae), 0) << relay.XmlError(0).toStdString();
    EXPECT_EQ(relay.tipo_doc, 4);
    EXPECT_EQ(relay.nro_doc, kRutDeclarante);
    EXPECT_EQ(relay.Intercambio, QStringLiteral("WS_MANIFIESTO"));
    EXPECT_EQ(relay.codintercambio, 1);
    EXPECT_EQ(relay.coddecla, 1);
    EXPECT_EQ(relay.codcliente, 0);
    EXPECT_EQ(relay.sn_mensaje, c.serie_declarante);
    // The declaration comes back escaped, ready to be placed as text inside another XML document.
    EXPECT_TRUE(dae.contains(QStringLiteral("&lt;IdDocumento&gt;210000000012&lt;/IdDocumento&gt;")));
    // The ampersand was already written as &amp; in the signed text, so escaping it once more
    // gives &amp;amp;. A single &amp; here would mean the text had been decoded on the way.
    EXPECT_TRUE(dae.contains(QStringLiteral("Peña &amp;amp; Cía 🚚")));
    // The steps' log, each with its time.
    ASSERT_EQ(relay.log.size(), 8);
    // Entry 0 is the character replacement and entries 1 to 7 are the numbered steps, which makes
    // the eight entries counted above.
    EXPECT_TRUE(relay.log[0].startsWith(QStringLiteral("remplazo caracteres ")));
    EXPECT_TRUE(relay.log[7].startsWith(QStringLiteral("paso 7 ")));
    // The time has two digits, two digits and then three, as in 12:34:567; the anchors refuse
    // anything after it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^paso 1 \\d\\d:\\d\\d:\\d\\d\\d$")).match(relay.log[1]).hasMatch());
    // The declarant's end of validity, read from the checked certificate.
    EXPECT_EQ(valor(QStringLiteral("select vencimiento from wsdeclarantes where id = 1")).size(), 8);
    // Forwarded as it came.
    EXPECT_EQ(relay.SignDae(b64(firmado)), firmado);
    // This answer is requested although nothing failed, so its description is empty and the log
    // follows, one entry per line with CRLF between them.
    EXPECT_TRUE(relay.XmlError(RelayErrorFirma).contains(QStringLiteral("<Descripcion></Descripcion>\r\n<Log>") + relay.log[0]
                                                         + QStringLiteral("\r\n") + relay.log[1]));
    const QString respuesta = relay.XmlError(0);
    // SerialDec and CNDec are empty because the signer is the declarant. When a client signs,
    // Serial and CN name the client and SerialDec carries the declarant's serial.
    EXPECT_TRUE(respuesta.contains(QStringLiteral("<Codigo>I000</Codigo>\r\n<Serial>") + c.serie_declarante + QStringLiteral("</Serial>\r\n"
                                                                                                                       "<CN>DECLARANTE DE PRUEBA</CN>\r\n<SerialDec></SerialDec>\r\n<CNDec></CNDec>\r\n")))
        << respuesta.toStdString();
}

// Sends one and the same client message before authorization, with tipo_firmado 0 and with
// tipo_firmado 1, so the differences in outcome come from the wsautorizaciones row and not from
// the message.
TEST_P(LadoRelay, ClienteAutorizadoFirmadoDeNuevoSegunTipoDeFirma)
{
    const CertificadosRelay& c = certificados_relay();
    const QString firmado = firmo_con(c.cliente, manifiesto());
    // Not authorized yet.
    EXPECT_EQ(estado(firmado), RelayClienteNoHabilitado);
    // The detail gives database ids, not document numbers: declarant 1, client 7, exchange 1, the
    // same three values that autorizo inserts.
    EXPECT_TRUE(relay.XmlError(RelayClienteNoHabilitado)
                    .contains(QStringLiteral("<Detalle>Id Declarante: 1 Cliente: 7 Intercambio: 1</Detalle>\r\n")));

    autorizo(0);
    ASSERT_EQ(estado(firmado), 0) << relay.XmlError(RelayAceptado).toStdString();
    EXPECT_EQ(relay.codcliente, 7);
    // For a client's message the relay also loads the declarant's certificate from its PKCS#12
    // file; SignDae needs it for the new signature.
    EXPECT_EQ(relay.certDecla->SerialNumber(), c.serie_declarante);
    EXPECT_EQ(valor(QStringLiteral("select vencimiento from wsclientes where id = 7")).size(), 8);
    // SignDae receives the message again but relies on what the preceding GetXmlStatus decided, so
    // no other message may come between the two calls. One signature in the result means the
    // client's was removed rather than kept beside the new one.
    const QString refirmado = relay.SignDae(b64(firmado));
    EXPECT_EQ(refirmado.count(QStringLiteral("<Signature ")), 1);
    EXPECT_EQ(serie_del_firmante(refirmado), c.serie_declarante);
    // Here the ampersand is escaped once, since this is the document itself and not the escaped
    // copy that GetXmlStatus hands back.
    EXPECT_TRUE(refirmado.contains(QStringLiteral("Peña &amp; Cía 🚚")));
    EXPECT_TRUE(relay.XmlError(0).contains(QStringLiteral("<CN>CLIENTE DE PRUEBA</CN>\r\n<SerialDec>") + c.serie_declarante));
    // The same message sent as a UTF-16 document with its byte-order mark is read as the other
    // loaders read it: accepted and signed again.
    QString dae_utf16;
    // encode returns a lazy object that still refers to the encoder, so the QByteArray conversion
    // has to happen within this expression, while the temporary encoder exists. It also yields the
    // plain bytes, mark included, that toBase64 needs.
    const QString en_utf16 = QString::fromLatin1(
        QByteArray(QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom).encode(firmado)).toBase64());
    ASSERT_EQ(relay.GetXmlStatus(en_utf16, dae_utf16), 0) << relay.XmlError(RelayAceptado).toStdString();
    const QString refirmado_utf16 = relay.SignDae(en_utf16);
    EXPECT_EQ(refirmado_utf16.count(QStringLiteral("<Signature ")), 1);
    EXPECT_EQ(serie_del_firmante(refirmado_utf16), c.serie_declarante);
    EXPECT_TRUE(refirmado_utf16.contains(QStringLiteral("Peña &amp; Cía 🚚")));

    // tipo_firmado 1 keeps the client's signature.
    db().ejecuto(QStringLiteral("update wsautorizaciones set tipo_firmado = 1 where idcliente = 7"));
    ASSERT_EQ(estado(firmado), 0);
    // The comparison is of the whole text, so even a harmless change of layout would fail; a
    // changed document could also stop matching the client's signature.
    EXPECT_EQ(relay.SignDae(b64(firmado)), firmado);

    // The declarant's own message after it: nothing of the client's message survives.
    ASSERT_EQ(estado(firmo_con(c.declarante, manifiesto())), 0);
    // The previous message left client 7 in this same object, so an empty SerialDec and a zero
    // codcliente show that GetXmlStatus clears them.
    EXPECT_TRUE(relay.XmlError(0).contains(QStringLiteral("<SerialDec></SerialDec>")));
    EXPECT_EQ(relay.codcliente, 0);
}

// The relay acts on the very text whose signature it checked: markup hidden in a processing
// instruction or a CDATA section of the signed text never becomes elements, neither for the
// checks nor in what is forwarded; "ÿ" meant as ">" in a value still reads as ">".
TEST_P(LadoRelay, ActuaSoloSobreElTextoFirmado)
{
    const CertificadosRelay& c = certificados_relay();
    autorizo(0);
    const QString y = QStringLiteral("\u00FF");
    const QString escondido = QStringLiteral("<IdDocumento>210000000012</IdDocumento>");
    // The four values go through one arg call, which fills the placeholders in a single pass.
    // Chained calls would also replace a %1 that happened to stand inside an inserted value.
    const auto declaracion = [](const QString& antes, const QString& id, const QString& despues, const QString& nombre) {
        return QStringLiteral("<DAE xmlns=\"urn:lucia:dae\">\n<TipoDocumento>4</TipoDocumento>\n%1<IdDocumento>%2</IdDocumento>%3\n"
                              "<CodigoIntercambio>WS_MANIFIESTO</CodigoIntercambio>\n<Objeto><Nombre>%4</Nombre></Objeto>\n</DAE>")
            .arg(antes, id, despues, nombre);
    };
    // A parser sees one processing instruction here: it opens at the first <?x and ends at the
    // first real ?>, which is the last two characters, so the IdDocumento inside is no element.
    // Turning ÿ into > before parsing would close it early and let the IdDocumento out as an
    // element.
    const QString pi = QStringLiteral("<?x ?") + y + escondido + QStringLiteral("<?x ?>");
    // As signed, the CDATA section runs to the final ]]>, because the first ]] is followed by
    // <?xml and not by >. Cutting the XML declaration out of the text would join ]] with the last
    // >, close the section there and turn the hidden IdDocumento into an element.
    const QString cdata = QStringLiteral("<![CDATA[ x]]<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>>")
                          + escondido + QStringLiteral("<![CDATA[ ]]>");
    // In the first two cases the visible number 219999999999 belongs to no enabled declarant while
    // the hidden one does, so acceptance would mean that the hidden one was read. The last case
    // ends in ]]>, which XML does not allow raw in text, so the forwarded document must write it
    // in a form that still parses.
    const struct {
        const char* caso;
        QString texto;
        int estado;
        const char* nro_doc;
        const char* nombre;   // in the declaration forwarded, when accepted
    } casos[] = {
        {"IdDocumento escondido en una instrucción de proceso", declaracion(pi, QStringLiteral("219999999999"), QString(), QStringLiteral("x")),
         RelayDeclaranteNoHabilitado, "219999999999", nullptr},
        {"IdDocumento escondido en un CDATA junto a una declaración XML",
         declaracion(cdata, QStringLiteral("219999999999"), QString(), QStringLiteral("x")), RelayDeclaranteNoHabilitado,
         "219999999999", nullptr},
        {"instrucción de proceso después del IdDocumento", declaracion(QString(), kRutDeclarante, pi, QStringLiteral("x")), 0,
         "210000000012", "x"},
        {"ÿ por > en un valor", declaracion(QString(), kRutDeclarante, QString(), QStringLiteral("1 ") + y + QStringLiteral(" 0 ]]") + y),
         0, "210000000012", "1 > 0 ]]>"},
    };
    for (const auto& caso : casos) {
        const QString firmado = firmo_con(c.cliente, caso.texto);
        // Confirms that the signature itself is valid and the client's, so a refusal further down
        // comes from the declaration's content.
        ASSERT_EQ(serie_del_firmante(firmado), c.serie_cliente) << caso.caso;
        EXPECT_EQ(estado(firmado), caso.estado) << caso.caso;
        EXPECT_EQ(relay.nro_doc, QString::fromLatin1(caso.nro_doc)) << caso.caso;
        // A null name marks the refused cases; they have nothing to forward.
        if (!caso.nombre)
            continue;
        // Forwarded re-signed by the declarant, with only the elements the client signed.
        const QString reenviado = relay.SignDae(b64(firmado));
        EXPECT_EQ(serie_del_firmante(reenviado), c.serie_declarante) << caso.caso;
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(reenviado)) << caso.caso << "\n" << reenviado.toStdString();
        const QDomNodeList ids = doc.elementsByTagName(QStringLiteral("IdDocumento"));
        // elementsByTagName looks at every depth, so a count of one also rules out an IdDocumento
        // that surfaced from the processing instruction.
        ASSERT_EQ(ids.size(), 1) << caso.caso << "\n" << reenviado.toStdString();
        EXPECT_EQ(ids.at(0).toElement().text(), kRutDeclarante) << caso.caso;
        EXPECT_EQ(doc.elementsByTagName(QStringLiteral("Nombre")).at(0).toElement().text(), QString::fromUtf8(caso.nombre)) << caso.caso;
    }
}

// Each case must end like a message without a certificate: the same status, no serial and no
// certificate object, so later steps have no sender to act on.
TEST_P(LadoRelay, FirmasQueNoIdentificanAlRemitente)
{
    const CertificadosRelay& c = certificados_relay();
    const QString firmado = firmo_con(c.declarante, manifiesto());
    QString cambiado = firmado;
    // One letter changes after signing, so the text no longer matches its signature although the
    // certificate in it is intact.
    cambiado.replace(QStringLiteral("Cía"), QStringLiteral("Cia"));
    QString sin_certificado = firmado;
    // Without the dot option the pattern would not cross line breaks, and a KeyInfo element laid
    // out over several lines would stay in the text.
    sin_certificado.replace(QRegularExpression(QStringLiteral("<KeyInfo>.*</KeyInfo>"),
                                               QRegularExpression::DotMatchesEverythingOption),
                            QString());
    // The second case shows that a serial number is not enough: the certificate carries the
    // declarant's serial, yet the status is still RelaySinCertificado.
    const struct {
        const char* caso;
        QString texto;
    } casos[] = {
        {"sin firma", manifiesto()},
        {"certificado falso con la serie del declarante", firmo_con(c.falso, manifiesto())},
        {"un caracter cambiado", cambiado},
        {"sin certificado", sin_certificado},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(estado(caso.texto), RelaySinCertificado) << caso.caso;
        EXPECT_EQ(relay.sn_mensaje, QString()) << caso.caso;
        EXPECT_FALSE(relay.cert) << caso.caso;
    }
    // Nothing was written from an unchecked certificate.
    EXPECT_EQ(valor(QStringLiteral("select vencimiento from wsdeclarantes where id = 1")), QString());
    // The whole answer is compared, down to the CRLF after the last tag, so any change to the
    // shared frame of the answers shows up here.
    EXPECT_EQ(relay.XmlError(RelaySinCertificado),
              QStringLiteral("<?xml version = \"1.0\" encoding = \"ISO-8859-1\"?>\r\n<DAERespuesta>\r\n<Respuestas>\r\n<Respuesta>\r\n"
                             "<Tipo>S</Tipo>\r\n<Codigo>I009</Codigo>\r\n"
                             "<Descripcion>No hay Certificado en Xml de Declaracion</Descripcion>\r\n"
                             "</Respuesta>\r\n</Respuestas>\r\n</DAERespuesta>\r\n"));
}

// Pairs statuses with the code and description that clients receive. The table uses the plain
// numbers because they are visible outside: status -10 becomes I010.
TEST_P(LadoRelay, CadaRespuestaDeError)
{
    const CertificadosRelay& c = certificados_relay();
    // Signs as the declarant, so the cases about missing or empty fields get past the signature
    // check. The first two cases skip it, since their input already fails to load as XML.
    const auto firmo = [&](const QString& texto) { return b64(firmo_con(c.declarante, texto)); };
    const QString tipo4 = QStringLiteral("4");
    const struct {
        const char* caso;
        QString req;
        int estado;
        const char* linea;
    } casos[] = {
        {"base64 dañado", QStringLiteral("@@no es base64@@"), -1, "<Descripcion>Xml no tiene elemento de nivel 0</Descripcion>"},
        {"no es XML", b64(QStringLiteral("<DAE><sin cerrar")), -1, "<Descripcion>Xml no tiene elemento de nivel 0</Descripcion>"},
        {"sin TipoDocumento", firmo(QStringLiteral("<DAE>\n<IdDocumento>1</IdDocumento>\n<CodigoIntercambio>X</CodigoIntercambio>\n</DAE>")),
         -6, "<Descripcion>No se encontro Tipo de Documento del Declarante</Descripcion>"},
        {"IdDocumento vacío", firmo(declaracion_relay(tipo4, QStringLiteral(" "), QStringLiteral("WS_MANIFIESTO"))), -7,
         "<Descripcion>No se encontro Nro de Documento del Declarante</Descripcion>"},
        {"sin CodigoIntercambio", firmo(QStringLiteral("<DAE>\n<TipoDocumento>4</TipoDocumento>\n<IdDocumento>1</IdDocumento>\n</DAE>")),
         -3, "<Descripcion>No se encontro tag de Codigo de Intercambio</Descripcion>"},
        {"CodigoIntercambio vacío", firmo(declaracion_relay(tipo4, kRutDeclarante, QString())), -4,
         "<Descripcion>Tag de Codigo de Intercambio vacio</Descripcion>"},
        {"declarante desconocido", firmo(manifiesto(QStringLiteral("9'9 ñ"))), -10,
         "<Descripcion>Declarante No habilitado para WS_MANIFIESTO o no vigente. 4 - 9'9 ñ</Descripcion>"},
        {"otro intercambio", firmo(declaracion_relay(tipo4, kRutDeclarante, QStringLiteral("WS_CONSOLIDA_DUA"))), -10,
         "<Descripcion>Declarante No habilitado para WS_CONSOLIDA_DUA o no vigente. 4 - 210000000012</Descripcion>"},
    };
    for (const auto& caso : casos) {
        QString dae;
        EXPECT_EQ(relay.GetXmlStatus(caso.req, dae), caso.estado) << caso.caso;
        const QString respuesta = relay.XmlError(caso.estado);
        // The sign is dropped and the number padded to three digits, so -1 gives I001 and -10
        // gives I010.
        EXPECT_TRUE(respuesta.contains(QStringLiteral("<Codigo>I%1</Codigo>\r\n").arg(-caso.estado, 3, 10, QLatin1Char('0')) + QString::fromUtf8(caso.linea)
                                       + QStringLiteral("\r\n")))
            << caso.caso << "\n" << respuesta.toStdString();
        // Values from the declaration are repeated in the answer, for instance 9'9 ñ, and the
        // result must still be well-formed XML.
        QDomDocument doc;
        EXPECT_TRUE(doc.setContent(respuesta)) << caso.caso;
    }
    // -1 carries the declaration, escaped.
    QString dae;
    relay.GetXmlStatus(b64(QStringLiteral("<DAE a='&amp;'><sin")), dae);
    // The & of &amp; and the angle brackets are escaped, giving &amp;amp; for the entity, while
    // the apostrophes stay as they are.
    EXPECT_TRUE(relay.XmlError(-1).contains(QStringLiteral("<Descripcion1>&lt;DAE a='&amp;amp;'&gt;&lt;sin</Descripcion1>\r\n")));

    // The declarant without a serial, then with a PKCS#12 that cannot be opened or leaves its folder.
    db().ejecuto(QStringLiteral("update wsdeclarantes set certserial = '' where id = 1"));
    EXPECT_EQ(estado(firmo_con(c.declarante, manifiesto())), RelaySinSerialDeclarante);
    EXPECT_TRUE(relay.XmlError(-11).contains(
        QStringLiteral("<Descripcion>Declarante sin Serial del Certificado o no vigente. 4 - 210000000012</Descripcion>")));
    // Puts the serial back; otherwise the cases below would stop at the missing serial and never
    // reach the PKCS#12 file.
    db().ejecuto(QStringLiteral("update wsdeclarantes set certserial = '%1' where id = 1").arg(c.serie_declarante));
    // The declarant's key file matters when a client signs, so the remaining cases need an
    // authorized client and a message signed by it.
    autorizo(0);
    const QString de_cliente = firmo_con(c.cliente, manifiesto());
    // A good PKCS#12 outside the certificate folder.
    ASSERT_TRUE(QFile::copy(c.declarante, ajustes.raiz + QStringLiteral("/fuera.p12")));
    // In order: a wrong password, a relative path that climbs out of cert, an absolute path, a
    // file that does not exist and an empty name. All share RelaySinPfx, so the client cannot tell
    // them apart.
    const QList<QPair<QString, QString>> pfx = {{QStringLiteral("declarante.p12"), QStringLiteral("otra")},
                                                {QStringLiteral("../fuera.p12"), kClavePfx},
                                                {ajustes.raiz + QStringLiteral("/fuera.p12"), kClavePfx},
                                                {QStringLiteral("no-existe.p12"), kClavePfx},
                                                {QString(), kClavePfx}};
    for (const auto& [archivo, clave] : pfx) {
        db().ejecuto(QStringLiteral("update wsdeclarantes set pfxfile = '%1', pfxpass = '%2' where id = 1").arg(archivo, clave));
        EXPECT_EQ(estado(de_cliente), RelaySinPfx) << archivo.toStdString();
        const QString respuesta = relay.XmlError(RelaySinPfx);
        EXPECT_TRUE(respuesta.contains(QStringLiteral("<Descripcion>No encontro el certificado. Serial:") + c.serie_declarante
                                       + QStringLiteral("</Descripcion>\r\n<Detalle></Detalle>\r\n")));
        // Matters in the first round, where the stored password is otra: the answer names the
        // certificate's serial but must not carry the password.
        EXPECT_FALSE(respuesta.contains(QStringLiteral("otra")));
    }
    // Statuses offered for the relay's own use, and one that has no answer.
    EXPECT_TRUE(relay.XmlError(-16).contains(QStringLiteral("<Codigo>I016</Codigo>\r\n<Descripcion>Error en el request de Aduana</Descripcion>\r\n<Log></Log>\r\n")));
    relay.Datos.direccion = QStringLiteral("http://a?b=1&c=2");
    // The address goes into the answer as XML text, so the & between its parameters has to become
    // &amp;.
    EXPECT_TRUE(relay.XmlError(-5).contains(QStringLiteral("<Direccion>http://a?b=1&amp;c=2</Direccion>")));
    // A number without an answer of its own gives an empty string and not a generic error, so
    // callers must send statuses that XmlError knows.
    EXPECT_EQ(relay.XmlError(-17), QString());
    EXPECT_EQ(relay.XmlError(3), QString());
}

// The elements that say who sends and for what must be one each, children of the declaration in
// its namespace: with two, the relay would decide on one and customs might read the other. Each
// declaration here is signed by the declarant itself, so only these checks stand in the way.
TEST_P(LadoRelay, UnSoloRemitenteEnElEspacioDeLaDeclaracion)
{
    const CertificadosRelay& c = certificados_relay();
    const QString rut = kRutDeclarante;
    // Declares the default namespace on the root, which unprefixed children inherit. That is what
    // lets a case move a single element elsewhere with its own xmlns.
    const auto declaracion = [](const QString& cuerpo) {
        return QStringLiteral("<DAE xmlns=\"urn:lucia:dae\">\n%1\n<Objeto><Nombre>x</Nombre></Objeto>\n</DAE>").arg(cuerpo);
    };
    const QString tipo = QStringLiteral("<TipoDocumento>4</TipoDocumento>\n");
    const QString id = QStringLiteral("<IdDocumento>%1</IdDocumento>\n").arg(rut);
    const QString codigo = QStringLiteral("<CodigoIntercambio>WS_MANIFIESTO</CodigoIntercambio>");
    // Elements are matched by namespace and local name, not by prefix: d: bound to urn:lucia:dae
    // is accepted, o: bound to urn:otro is refused. A second element counts even when nested in
    // Objeto or written in capitals. An empty xmlns takes the element out of the inherited
    // namespace. The status tells which of the three elements was at fault.
    const struct {
        const char* caso;
        QString texto;
        int estado;
    } casos[] = {
        {"los tres una vez", declaracion(tipo + id + codigo), RelayAceptado},
        {"IdDocumento con un prefijo del mismo espacio",
         declaracion(tipo + QStringLiteral("<d:IdDocumento xmlns:d=\"urn:lucia:dae\">%1</d:IdDocumento>\n").arg(rut) + codigo),
         RelayAceptado},
        {"dos IdDocumento", declaracion(tipo + id + QStringLiteral("<IdDocumento>219999999999</IdDocumento>\n") + codigo),
         RelaySinNroDocumento},
        {"dos IdDocumento, el otro primero", declaracion(tipo + QStringLiteral("<IdDocumento>219999999999</IdDocumento>\n") + id + codigo),
         RelaySinNroDocumento},
        {"IdDocumento en otro espacio de nombres",
         declaracion(tipo + QStringLiteral("<IdDocumento xmlns=\"urn:otro\">%1</IdDocumento>\n").arg(rut) + codigo), RelaySinNroDocumento},
        {"IdDocumento con un prefijo de otro espacio",
         declaracion(tipo + QStringLiteral("<o:IdDocumento xmlns:o=\"urn:otro\">%1</o:IdDocumento>\n").arg(rut) + codigo),
         RelaySinNroDocumento},
        {"un segundo IdDocumento dentro del objeto",
         declaracion(tipo + id + codigo + QStringLiteral("<Objeto><IdDocumento>219999999999</IdDocumento></Objeto>")),
         RelaySinNroDocumento},
        {"un segundo IDDOCUMENTO en mayúsculas", declaracion(tipo + id + QStringLiteral("<IDDOCUMENTO>219999999999</IDDOCUMENTO>\n") + codigo),
         RelaySinNroDocumento},
        {"dos TipoDocumento", declaracion(tipo + QStringLiteral("<TipoDocumento>2</TipoDocumento>\n") + id + codigo),
         RelaySinTipoDocumento},
        {"TipoDocumento en otro espacio",
         declaracion(QStringLiteral("<TipoDocumento xmlns=\"urn:otro\">4</TipoDocumento>\n") + id + codigo), RelaySinTipoDocumento},
        {"dos CodigoIntercambio",
         declaracion(tipo + id + codigo + QStringLiteral("\n<CodigoIntercambio>WS_CONSOLIDA_DUA</CodigoIntercambio>")),
         RelaySinIntercambio},
        {"CodigoIntercambio en otro espacio",
         declaracion(tipo + id + QStringLiteral("<CodigoIntercambio xmlns=\"\">WS_MANIFIESTO</CodigoIntercambio>")),
         RelaySinIntercambio},
    };
    for (const auto& caso : casos) {
        const QString firmado = firmo_con(c.declarante, caso.texto);
        // A signature broken by the unusual namespaces would be refused for another reason, so
        // this is settled before the status is judged.
        ASSERT_EQ(serie_del_firmante(firmado), c.serie_declarante) << caso.caso;
        EXPECT_EQ(estado(firmado), caso.estado) << caso.caso;
        if (caso.estado == RelayAceptado) {
            EXPECT_EQ(relay.nro_doc, rut) << caso.caso;
        }
    }
}

// A declaration with an element of 100.000 attributes is refused before any reader, the
// signature's included, starts on it (each would take half a minute on it): no reader is given
// the document at all.
TEST_P(LadoRelay, RechazaAntesDeLeerUnaDeclaracionConDemasiadosAtributos)
{
    const CertificadosRelay& c = certificados_relay();
    QString atributos;
    // The numbered names a0 to a99999 differ from one another because XML forbids repeating an
    // attribute within an element; the refusal must come from their quantity.
    for (int i = 0; i < 100000; ++i)
        atributos += QStringLiteral(" a%1=\"v\"").arg(i);
    const QString firmado = firmo_con(c.declarante, manifiesto());
    // Works on a copy because QString::replace changes the string in place and the unmodified
    // firmado is needed at the end. The signature no longer matches, which does not matter, as the
    // refusal has to come before it is checked.
    const QString pesado = QString(firmado).replace(QStringLiteral("<Objeto"), QStringLiteral("<Objeto") + atributos);
    // Fails if the declaration has no <Objeto to extend, in which case the heavy text would be
    // just the ordinary one.
    ASSERT_NE(pesado, firmado);
    // The apostrophe in the second case stands inside a comment, where it opens no quoted value.
    // That text also has the 100,000 attributes, yet the reason given must be the internal
    // declarations.
    const struct {
        const char* caso;
        QString texto;
        const char* motivo;
    } casos[] = {
        {"100.000 atributos", pesado, "atributos"},
        {"tipo de documento con subconjunto interno", QStringLiteral("<!DOCTYPE DAE [<!-- ' -->]>") + pesado,
         "declaraciones internas"},
    };
    for (const auto& caso : casos) {
        // The counter accumulates, so it is sampled again before each of the two calls and
        // compared for equality, not with zero.
        qint64 lecturas = lecturas_xml_iniciadas();
        const VerificacionFirma v = verifico_firma_xml(caso.texto, ajustes.archivo_ca);
        EXPECT_FALSE(v.valida) << caso.caso;
        EXPECT_TRUE(v.error.contains(QString::fromUtf8(caso.motivo))) << caso.caso << ": " << v.error.toStdString();
        EXPECT_EQ(lecturas_xml_iniciadas(), lecturas) << caso.caso << ": la verificación de la firma leyó el documento";
        lecturas = lecturas_xml_iniciadas();
        // RelayNoCarga, and not the RelaySinCertificado of a bad signature, shows that the
        // validation stopped before the signature step.
        EXPECT_EQ(estado(caso.texto), RelayNoCarga) << caso.caso;
        EXPECT_EQ(lecturas_xml_iniciadas(), lecturas) << caso.caso << ": la validación leyó el documento";
        EXPECT_TRUE(relay.XmlError(RelayNoCarga).contains(QStringLiteral("<Codigo>I001</Codigo>"))) << caso.caso;
    }
    // The counter moves when a reader does start: the signed declaration itself is read.
    const qint64 lecturas = lecturas_xml_iniciadas();
    // Without this check the equalities above would also hold for a counter that never moved.
    EXPECT_TRUE(verifico_firma_xml(firmado, ajustes.archivo_ca).error.isEmpty());
    EXPECT_GT(lecturas_xml_iniciadas(), lecturas);
}

// Follows a message into the mensajes table and the dated folders; both use id_mensaje, so a row
// and its files can be matched by number.
TEST_P(LadoRelay, DiarioYArchivo)
{
    const CertificadosRelay& c = certificados_relay();
    const QString firmado = firmo_con(c.declarante, manifiesto());
    // Freezes the clock, so the folder date and the stored time can be compared exactly and a run
    // across midnight cannot split them.
    RelojFijo reloj(QDateTime::currentDateTime());
    ASSERT_EQ(estado(firmado), 0);
    relay.setSoapuserPass(QStringLiteral("BASIC ") + QString::fromLatin1(QByteArray("usuario:clave-dna").toBase64()), QString());
    relay.salvo_archivo_in(b64(firmado), QStringLiteral("manif"));
    EXPECT_EQ(relay.id_mensaje, 1);
    // The answer takes the number left by the last salvo_archivo_in, which is why this file is
    // OU00000000000001; saving another message first would file it under that one.
    relay.salvo_archivo_out(QStringLiteral("<DAERespuesta>uno</DAERespuesta>"), QStringLiteral("MANIF"));
    relay.salvo_archivo_in(b64(firmado), QStringLiteral("MANIF"));     // the same message in the same second
    // Identical content in the same second still gets its own row and number, so neither the hash
    // nor the time may be treated as unique.
    EXPECT_EQ(relay.id_mensaje, 2);

    const QString dia = ajustes.raiz + QStringLiteral("/MANIF/") + hoy().toString(QStringLiteral("yyyyMMdd"));
    // An unreadable file yields a marker text, so a missing one shows as such in the failure
    // message and is not confused with an empty file.
    auto leo = [](const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(falta)");
    };
    // The number is padded to 14 digits. The file holds the decoded declaration in UTF-8, not the
    // base64 that was passed in, plus one CRLF.
    EXPECT_EQ(leo(dia + QStringLiteral("/IN00000000000001.xml")), firmado.toUtf8() + "\r\n");
    EXPECT_EQ(leo(dia + QStringLiteral("/OU00000000000001.xml")), QByteArray("<DAERespuesta>uno</DAERespuesta>\r\n"));
    EXPECT_EQ(leo(dia + QStringLiteral("/IN00000000000002.xml")), firmado.toUtf8() + "\r\n");

    TVtxQuery q(db());
    abro_sql(q, {QStringLiteral("select id, hash, fecha, declarante, cliente, intercambio, userdna, passdna from mensajes order by id")});
    for (int id : {1, 2}) {
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.FieldByName(QStringLiteral("id")).AsInteger(), id);
        // The hash is taken over the decoded text, so it can be recomputed from the archived file
        // once its final CRLF is removed.
        EXPECT_EQ(q.FieldByName(QStringLiteral("hash")).AsString(), TX509Signer::sha1ENC(firmado));
        EXPECT_EQ(q.FieldByName(QStringLiteral("fecha")).AsString(), ahora().toString(QStringLiteral("yyyyMMddhhmmss")));
        EXPECT_EQ(q.FieldByName(QStringLiteral("declarante")).AsInteger(), 1);
        EXPECT_EQ(q.FieldByName(QStringLiteral("cliente")).AsInteger(), 0);
        // This is 8, the code of the MANIF message type, and not the 1 that WS_MANIFIESTO has as
        // an exchange; the two numberings are separate.
        EXPECT_EQ(q.FieldByName(QStringLiteral("intercambio")).AsInteger(), 8);
        EXPECT_EQ(q.FieldByName(QStringLiteral("userdna")).AsString(), QStringLiteral("usuario"));
        // The user name is journalled but the password is left null, although setSoapuserPass
        // received both.
        EXPECT_TRUE(q.FieldByName(QStringLiteral("passdna")).IsNull());
        q.Next();
    }
    q.Close();

    // A journal number 42 names IN00000000000042.xml; the lines of a customs answer beside it.
    db().ejecuto(QStringLiteral("insert into mensajes (id, hash) values (41, 'x')"));
    relay.salvo_archivo_in(b64(firmado), QStringLiteral("MANIF"));
    // The relay's own last number was 2, so 42 shows that numbering follows the rows in the table
    // and not a count kept in the object.
    EXPECT_EQ(relay.id_mensaje, 42);
    EXPECT_TRUE(QFile::exists(dia + QStringLiteral("/IN00000000000042.xml")));
    relay.salvo_archivo_in_DNA({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("MANIF"));
    // The lines are written under the current number and the same IN name, so the file then holds
    // just a and b, each ended by CRLF, in place of the declaration saved before.
    EXPECT_EQ(leo(dia + QStringLiteral("/IN00000000000042.xml")), QByteArray("a\r\nb\r\n"));

    // Types outside the exchange table name no folder.
    for (const char* tipo : {"../MANIF", "MANIF/..", "OTRO", "CONVALIDADA", ""}) {
        EXPECT_THROW(relay.salvo_archivo_in(b64(firmado), QString::fromLatin1(tipo)), ErrorBase) << tipo;
        EXPECT_THROW(relay.salvo_archivo_out(QStringLiteral("x"), QString::fromLatin1(tipo)), ErrorBase) << tipo;
    }
    // Rows 1, 2, 41 and 42: the refused types left none behind.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mensajes")), QStringLiteral("4"));
    // QDir sorts by name ignoring case by default, which puts cert before MANIF. No other folder
    // was created under the root.
    EXPECT_EQ(QDir(ajustes.raiz).entryList(QDir::Dirs | QDir::NoDotAndDotDot), (QStringList{QStringLiteral("cert"), QStringLiteral("MANIF")}));
}

TEST_P(LadoRelay, DatosDelCertificadoYBusquedas)
{
    QString archivo = QStringLiteral("antes");
    QString clave = QStringLiteral("antes");
    // The quotes must reach the database as part of the value; as SQL they would match every row.
    // On failure both output arguments keep what they had, hence the text antes set beforehand.
    EXPECT_FALSE(relay.Get_Certificate_Data(QStringLiteral("' or '1'='1"), archivo, clave));
    EXPECT_EQ(archivo, QStringLiteral("antes"));
    EXPECT_EQ(clave, QStringLiteral("antes"));
    EXPECT_TRUE(relay.Get_Certificate_Data(kRutDeclarante, archivo, clave));
    EXPECT_EQ(archivo, QStringLiteral("declarante.p12"));
    EXPECT_EQ(clave, kClavePfx);

    const CertificadosRelay& c = certificados_relay();
    EXPECT_TRUE(relay.existe_declarante(4, kRutDeclarante, 1));
    // The declarant exists but is enabled for exchange 1 alone, so the exchange is part of the
    // question and not just the document.
    EXPECT_FALSE(relay.existe_declarante(4, kRutDeclarante, 2));
    EXPECT_EQ(relay.doy_serial_declarante(4, kRutDeclarante, 1), c.serie_declarante);
    EXPECT_EQ(relay.doy_id_declarante(c.serie_declarante), 1);
    // Zero stands for not found in these look-ups, so no real row may use it as its id.
    EXPECT_EQ(relay.doy_id_declarante(QStringLiteral("FF")), 0);
    EXPECT_EQ(relay.doy_pfx_declarante(1), QStringLiteral("declarante.p12"));
    EXPECT_EQ(relay.doy_id_cliente(c.serie_cliente), 7);
    EXPECT_EQ(relay.doy_id_intercambio(QStringLiteral("WS_CONSOLIDA_DUA")), 2);
    // The look-up is exact about case, so callers have to convert the code to upper case first.
    EXPECT_EQ(relay.doy_id_intercambio(QStringLiteral("ws_consolida_dua")), 0);
    EXPECT_FALSE(relay.existe_autorizacion(1, 7, 1));
    // No authorization and an authorization with tipo_firmado 0 both give 0, so
    // existe_autorizacion must be consulted before this value is used.
    EXPECT_EQ(relay.doy_tipo_firmado(1, 7, 1), 0);
    autorizo(3);
    EXPECT_TRUE(relay.existe_autorizacion(1, 7, 1));
    EXPECT_EQ(relay.doy_tipo_firmado(1, 7, 1), 3);
    // A first argument of 2 updates wsclientes, found by the certificate's serial. The time of day
    // is dropped: 3 February 2031 at 04:05 is stored as 20310203.
    relay.actualizo_vencimiento(2, c.serie_cliente, QDateTime(QDate(2031, 2, 3), QTime(4, 5)));
    EXPECT_EQ(valor(QStringLiteral("select vencimiento from wsclientes where id = 7")), QStringLiteral("20310203"));
}

// A TEST_P body runs only once its suite is instantiated, so without this line none of the
// fixture's tests would be executed.
INSTANCIO_MOTORES(LadoRelay);

// Case is ignored but the whole name must match: Convalida gives 11, while CONVALIDADA gives 0. An
// empty folder name goes with code 0 and no other, so either can be used to refuse a type.
TEST(LadoRelaySinBase, CodigosDeIntercambio)
{
    const struct {
        const char* tipo;
        int codigo;
    } casos[] = {{"VIAJES", 1},   {"facturas", 2}, {"SOBRE", 3},    {"RELIQUIDACION", 4}, {"STOCK", 5},   {"ORIGEN", 6},
                 {"MS", 7},       {"manif", 8},    {"IMAGEN", 9},   {"CONSOLIDA", 10},    {"Convalida", 11}, {"DECRETO", 12},
                 {"TELEDESP", 13}, {"COURIER", 14}, {"AMPARO", 15}, {"CONVALIDADA", 0},  {"DAS", 0},     {"TRAMITE", 0},
                 {"../MANIF", 0}, {"", 0}};
    for (const auto& c : casos) {
        EXPECT_EQ(TSoapDNA::doy_codigo_intercambio(QString::fromLatin1(c.tipo)), c.codigo) << c.tipo;
        EXPECT_EQ(TSoapDNA::nombre_tipo_intercambio(QString::fromLatin1(c.tipo)).isEmpty(), c.codigo == 0) << c.tipo;
    }
    EXPECT_EQ(TSoapDNA::nombre_tipo_intercambio(QStringLiteral("manif")), QStringLiteral("MANIF"));
}

// Credentials are sought in the agent text, then in the authorization header, then in aduana.ini;
// the first source that yields a user name supplies both values.
TEST(LadoRelaySinBase, CredencialesDeLaLlamadaAAduana)
{
    // The password holds a colon and a non-ASCII letter: the split must happen at the first colon,
    // giving cla:ve ñ, and the decoded bytes must be read as UTF-8.
    const QString basic = QStringLiteral("BASIC ") + QString::fromLatin1(QByteArray("usuario:cla:ve ñ").toBase64());
    const QString otro = QStringLiteral("Basic ") + QString::fromLatin1(QByteArray("otro:clave2").toBase64());
    QFile ini(QDir(doy_directorio_windows()).filePath(QStringLiteral("aduana.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[CONFIGSOAP]\r\nUSER=proveedor\r\nPASS=clave-proveedor\r\n");
    // Closing flushes the text to disk; until then the relay might find the file empty.
    ini.close();
    // Text that is not valid base64, and a pair with nothing before the colon, count as no
    // credentials, so :sin-usuario does not lend its password to the provider's user.
    const struct {
        QString agente;
        QString autorizacion;
        const char* usuario;
        const char* clave;
    } casos[] = {
        {basic, otro, "usuario", "cla:ve ñ"},            // what clients send comes first
        {QStringLiteral("Dravolt/1.0"), otro, "otro", "clave2"},
        {QString(), otro, "otro", "clave2"},
        {QStringLiteral("BASIC @@@"), QString(), "proveedor", "clave-proveedor"},
        {QStringLiteral("Veltrasco"), QString(), "proveedor", "clave-proveedor"},
        {QStringLiteral("BASIC ") + QString::fromLatin1(QByteArray(":sin-usuario").toBase64()), QString(), "proveedor",
         "clave-proveedor"},
    };
    // One object serves all the cases, so each call must replace both values left by the one
    // before.
    TSoapDNA relay;
    for (const auto& c : casos) {
        relay.setSoapuserPass(c.agente, c.autorizacion);
        EXPECT_EQ(relay.userdna, QString::fromUtf8(c.usuario)) << c.agente.toStdString();
        EXPECT_EQ(relay.passdna, QString::fromUtf8(c.clave)) << c.agente.toStdString();
    }
    QFile::remove(ini.fileName());
    // With the file gone the user becomes empty, although the last case had left proveedor; the
    // file is therefore consulted again on each such call.
    relay.setSoapuserPass(QString(), QString());
    EXPECT_EQ(relay.userdna, QString());
}

TEST(LadoRelaySinBase, TextoDeLaRespuesta)
{
    // Bytes that are valid UTF-8 are read as such even when the declaration says ISO-8859-1;
    // otherwise the declared encoding applies, and without one a bad byte becomes U+FFFD. The
    // byte-order mark is dropped and the declaration left as it came. The literals are split after
    // \xF1 because a hex escape would swallow the following a as another digit.
    const struct {
        const char* caso;
        QByteArray bytes;
        QString texto;
    } casos[] = {
        {"UTF-8 con BOM", "\xEF\xBB\xBF<R>Peña</R>", QStringLiteral("<R>Peña</R>")},
        {"ISO-8859-1 declarado", "<?xml version = \"1.0\" encoding = \"ISO-8859-1\"?>\r\n<R>Pe\xF1" "a</R>",
         QStringLiteral("<?xml version = \"1.0\" encoding = \"ISO-8859-1\"?>\r\n<R>Peña</R>")},
        {"latin1 declarado", "<?xml version='1.0' encoding='latin1'?><R>\xE1</R>", QStringLiteral("<?xml version='1.0' encoding='latin1'?><R>á</R>")},
        {"UTF-8 aunque declare ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R>Peña</R>",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R>Peña</R>")},
        {"bytes sueltos sin declaración", "<R>Pe\xF1" "a</R>", QStringLiteral("<R>Pe\uFFFDa</R>")},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TSoapDNA::texto_respuesta(c.bytes), c.texto) << c.caso;
}

}  // namespace
