/*
 * Runs an HTTP relay and a customs stub inside the test process. A posted declaration is decoded
 * from base64 and zip, recorded, and answered with a preset reply, by a script, or by TSoapDNA,
 * which checks it, signs it and has it forwarded by SOAP to a customs address. The stub unwraps
 * that envelope, records the declaration and returns a fixed or constructed reply. Handlers share
 * settings and records with the test under a mutex, copying what they need and releasing it before
 * slow work. Certificates are made once per process, and RaizRelay provides the folder and SQLite
 * database the relay works on.
 */
#include "support/relay_prueba.h"

#include "database/consultas.h"
#include "xml/funciones_xml.h"
#include "network/peticion_http.h"
#include "customs/valores_dae.h"
#include "support/bases_prueba.h"
#include "support/certificados_prueba.h"
#include "support/verificadores_firma.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <zip.h>

namespace dravolt::pruebas {

const CertificadosRelay& certificados_relay()
{
    // Built on the first call; C++ makes other threads wait while a function static is
    // initialised, so the certificates are generated once.
    static const CertificadosRelay c = [] {
        // Static because the returned paths point into this folder: a local QTemporaryDir would
        // delete it as soon as the lambda returned.
        static QTemporaryDir carpeta;
        static AutoridadPrueba autoridad(QStringLiteral("AUTORIDAD DEL RELAY"));
        CertificadosRelay r;
        r.carpeta = carpeta.path();
        r.archivo_ca = autoridad.escribo_pem(r.carpeta);
        CertificadoPrueba d;
        d.cn = QStringLiteral("DECLARANTE DE PRUEBA");
        d.bits_rsa = 2048;
        d.autoridad = &autoridad;
        d.serie = QByteArray::fromHex("0A11CE");
        // This is the serialNumber attribute of the subject name, which is separate from the
        // certificate's own serial number set just above.
        d.sujeto = {qMakePair(static_cast<int>(NID_serialNumber), QStringLiteral("RUC") + kRutDeclarante)};
        r.declarante = escribo_pkcs12(r.carpeta, QStringLiteral("declarante.p12"), d, kClavePfx);
        // Starts from the declarant's data, so key size and issuer are the same; the name, the
        // serial and the emptied subject attributes differ.
        CertificadoPrueba c = d;
        c.cn = QStringLiteral("CLIENTE DE PRUEBA");
        c.serie = QByteArray::fromHex("0C11E7");
        c.sujeto.clear();
        r.cliente = escribo_pkcs12(r.carpeta, QStringLiteral("cliente.p12"), c, kClavePfx);
        // Keeps the declarant's name, subject and serial but not its issuer, so a check of the
        // serial alone could not tell the two apart.
        CertificadoPrueba f = d;
        f.autoridad = nullptr;    // issued by itself
        r.falso = escribo_pkcs12(r.carpeta, QStringLiteral("falso.p12"), f, kClavePfx);
        // The serials are read back from the files, not taken from the hex above, so they have the
        // form SerialNumber() gives when other code reads the same certificates. The object is
        // reused, so each serial is taken before the next load.
        TX509Certificate x;
        x.LoadFromPfx(r.declarante, kClavePfx);
        r.serie_declarante = x.SerialNumber();
        x.LoadFromPfx(r.cliente, kClavePfx);
        r.serie_cliente = x.SerialNumber();
        return r;
    }();
    return c;
}

QString declaracion_relay(const QString& tipo_doc, const QString& nro_doc, const QString& intercambio, const QString& objeto)
{
    // The texts go in unescaped, since objeto is itself XML, so callers must pass valid content.
    // The four values are replaced in a single pass, so a "%1" inside one of them stays as it is.
    return QStringLiteral("<DAE xmlns=\"urn:lucia:dae\">\n<TipoDocumento>%1</TipoDocumento>\n<IdDocumento>%2</IdDocumento>\n"
                          "<CodigoIntercambio>%3</CodigoIntercambio>\n%4\n</DAE>")
        .arg(tipo_doc, nro_doc, intercambio, objeto);
}

QString firmo_con(const QString& pkcs12, const QString& texto)
{
    TX509Certificate c;
    // Throwing stops the test at its cause, instead of letting a signature made without a key fail
    // somewhere later.
    if (!c.LoadFromPfx(pkcs12, kClavePfx))
        throw std::runtime_error("no se pudo leer el PKCS#12 de prueba");
    TX509Signer firmante;
    firmante.AssignX509Certificate(&c, true, false);
    return firmante.SignXml(texto);
}

QString serie_del_firmante(const QString& texto)
{
    // The signature has to pass two independent checks, verifico_firma_xml and then xmlsec1. A
    // failure returns a text in parentheses with the reason, so a comparison with the expected
    // serial fails and shows why.
    const VerificacionFirma v = verifico_firma_xml(texto, certificados_relay().archivo_ca);
    if (!v.valida)
        return QStringLiteral("(no verifica: ") + v.error + QLatin1Char(')');
    const Veredicto xmlsec1 = verifico_con_xmlsec1(texto, certificados_relay().archivo_ca);
    if (!xmlsec1.valida)
        return QStringLiteral("(xmlsec1 no verifica: ") + xmlsec1.salida + QLatin1Char(')');
    // The serial comes from the certificate the first check returned, in the same SerialNumber()
    // form that certificados_relay() keeps.
    TX509Certificate quien;
    quien.LoadFromBase64(QString::fromLatin1(v.certificado_der.toBase64()));
    return quien.SerialNumber();
}

// Expects a database without the relay's tables. It leaves one declarant for exchange 1, a second
// exchange with no declarant, and client 7; wsautorizaciones stays empty, so a test that needs an
// authorisation has to insert it.
void siembro_relay(DBConn& db)
{
    const CertificadosRelay& c = certificados_relay();
    creo_tablas_relay(db);
    db.ejecuto(QStringLiteral("insert into wsintercambio (id, nombre) values (1, 'WS_MANIFIESTO')"));
    db.ejecuto(QStringLiteral("insert into wsintercambio (id, nombre) values (2, 'WS_CONSOLIDA_DUA')"));
    // The file name is relative: RaizRelay copies the declarant's file under this name into the
    // certificate folder. Quotes in the password are doubled because it is pasted into an SQL
    // literal, and the QString copy is there because replace() changes the string it is called on.
    db.ejecuto(QStringLiteral("insert into wsdeclarantes (id, tipo_doc, nro_doc, intercambio, certserial, pfxfile, pfxpass, "
                              "vencimiento) values (1, 4, '%1', 1, '%2', 'declarante.p12', '%3', '')")
                   .arg(kRutDeclarante, c.serie_declarante, QString(kClavePfx).replace(QLatin1Char('\''), QStringLiteral("''"))));
    db.ejecuto(QStringLiteral("insert into wsclientes (id, certserial, vencimiento) values (7, '%1', '')").arg(c.serie_cliente));
}

RaizRelay::RaizRelay()
{
    // The object's address is added to the time so that two objects alive together get different
    // folders even within the same millisecond.
    carpeta = carpeta_temporal_pruebas() + QStringLiteral("/relay-") + QString::number(QDateTime::currentMSecsSinceEpoch())
              + QLatin1Char('-') + QString::number(reinterpret_cast<quintptr>(this));
    ajustes.raiz = carpeta + QStringLiteral("/soapdna");
    ajustes.carpeta_certificados = ajustes.raiz + QStringLiteral("/cert");
    ajustes.archivo_ca = certificados_relay().archivo_ca;
    // mkpath creates the missing parents as well, including carpeta, where the database file is
    // created next.
    QDir().mkpath(ajustes.carpeta_certificados);
    QFile::copy(certificados_relay().declarante, ajustes.carpeta_certificados + QStringLiteral("/declarante.p12"));
    base_sqlite = carpeta + QStringLiteral("/relay.db");
    // An empty file is a valid empty SQLite database; the temporary QFile closes it at the end of
    // the statement.
    QFile(base_sqlite).open(QIODevice::WriteOnly);
    DBConn db;
    TDBParameters p;
    p.Path = base_sqlite;
    if (!db.Connect(p))
        throw std::runtime_error("no se pudo abrir la base del relay");
    siembro_relay(db);
}

RaizRelay::~RaizRelay()
{
    // Takes the database and the certificates away, so a relay serving from this folder must have
    // finished its requests first.
    QDir(carpeta).removeRecursively();
}

void creo_tablas_relay(DBConn& db)
{
    for (const char* sentencia : {
             "create table wsdeclarantes (id integer primary key, tipo_doc integer, nro_doc varchar(30), intercambio integer, "
             "certserial varchar(80), pfxfile varchar(200), pfxpass varchar(100), vencimiento varchar(8))",
             "create table wsclientes (id integer primary key, certserial varchar(80), vencimiento varchar(8))",
             "create table wsautorizaciones (iddeclarante integer, idcliente integer, intercambio integer, tipo_firmado integer)",
             "create table wsintercambio (id integer primary key, nombre varchar(50))",
             "create table mensajes (id integer primary key, hash varchar(60), fecha varchar(14), declarante integer, "
             "cliente integer, intercambio integer, userdna varchar(100), passdna varchar(100))",
         })
        db.ejecuto(QString::fromLatin1(sentencia));
}

// Undoes the percent-encoding of a posted body while keeping base64 padding. "QQ==" splits at the
// first '=' into "QQ" and "=", and is joined again as "QQ=="; "QQ%3D%3D" has no bare '=' and gives
// the same. A '+' stays a '+', not a space, which matters because it is a base64 digit.
QByteArray base64_de_cuerpo(const QByteArray& cuerpo)
{
    const int igual = cuerpo.indexOf('=');
    if (igual < 0)
        return QByteArray::fromPercentEncoding(cuerpo);
    return QByteArray::fromPercentEncoding(cuerpo.left(igual)) + '=' + QByteArray::fromPercentEncoding(cuerpo.mid(igual + 1));
}

// Lists the entries of an archive held in memory and adds raw header fields to the first one.
// Returns false when the archive cannot be opened or the content of an entry comes out short; in
// the second case entradas still holds what was gathered.
bool leo_zip(const QByteArray& zip, std::vector<EntradaZip>& entradas)
{
    entradas.clear();
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the bytes: they still belong to zip, which must outlive the
    // archive handle.
    zip_source_t* fuente = zip_source_buffer_create(zip.constData(), static_cast<zip_uint64_t>(zip.size()), 0, &error);
    zip_t* z = fuente ? zip_open_from_source(fuente, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!z) {
        // An open that fails leaves the source with the caller, while a successful one hands it to
        // the archive, and zip_close then releases it.
        if (fuente)
            zip_source_free(fuente);
        zip_error_fini(&error);
        return false;
    }
    // ZIP stores its numbers little-endian. These readers check no bounds, so each use needs a
    // size check before it.
    const auto u16 = [&zip](qsizetype i) { return qFromLittleEndian<quint16>(zip.constData() + i); };
    const auto u32 = [&zip](qsizetype i) { return qFromLittleEndian<quint32>(zip.constData() + i); };
    bool ok = true;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        EntradaZip e;
        zip_stat_t st;
        zip_stat_init(&st);
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        e.nombre = QString::fromUtf8(st.name);
        e.metodo = st.comp_method;
        zip_uint8_t sistema = 0;
        zip_uint32_t atributos = 0;
        zip_file_get_external_attributes(z, static_cast<zip_uint64_t>(i), 0, &sistema, &atributos);
        e.sistema = sistema;
        e.atributos_externos = atributos;
        if (zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0)) {
            e.contenido.resize(static_cast<qsizetype>(st.size));
            // Once false, ok stays false, and the short circuit skips reading the content of later
            // entries.
            ok = ok && zip_fread(f, e.contenido.data(), st.size) == static_cast<zip_int64_t>(st.size);
            zip_fclose(f);
        }
        entradas.push_back(e);
    }
    zip_close(z);
    // The raw fields of the first entry: local header at 0, central directory after the data.
    if (!entradas.empty() && zip.size() >= 30 && u32(0) == 0x04034b50) {
        // libzip is closed by now, but the offsets are read from the caller's bytes, which are
        // still there. In a local header, offsets 4, 6 and 28 hold the version needed, the flags
        // and the length of the extra field, all within the 30 bytes checked above.
        EntradaZip& e = entradas.front();
        e.version_necesaria = u16(4);
        e.banderas = u16(6);
        e.extra_local = u16(28);
        const qsizetype central = zip.indexOf(QByteArray("PK\x01\x02", 4));
        // The fixed part of a central directory record is 46 bytes long, with the length of its
        // extra field at offset 30, so the whole record must fit before it is read.
        if (central > 0 && central + 46 <= zip.size())
            e.extra_central = u16(central + 30);
    }
    zip_error_fini(&error);
    return ok;
}

RelayPrueba::RelayPrueba(const Rutas& rutas)
{
    instalo(rutas);
}

RelayPrueba::RelayPrueba(const QString& certificado, const QString& clave, const Rutas& rutas) : m_servidor(certificado, clave)
{
    instalo(rutas);
}

void RelayPrueba::guion(Guion g)
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_guion = std::move(g);
}

// Registers the handlers first and starts the server last, so the first request already finds its
// route. Both addresses share one handler body, and desa records which of them was called.
void RelayPrueba::instalo(const Rutas& rutas)
{
    auto atiendo = [this](bool desa) {
        return [this, desa](const httplib::Request& req, httplib::Response& res) {
            PedidoRelay p;
            p.http.metodo = req.method;
            p.http.camino = req.path;
            p.http.encabezados = req.headers;
            p.http.cuerpo = req.body;
            p.desa = desa;
            p.base64 = base64_de_cuerpo(QByteArray::fromStdString(req.body));
            // Without the abort option Qt skips invalid characters, and a damaged body would count
            // as valid base64.
            const auto zip = QByteArray::fromBase64Encoding(p.base64, QByteArray::AbortOnBase64DecodingErrors);
            p.base64_valido = static_cast<bool>(zip);
            // The result of leo_zip is not kept: bytes that are no archive leave entradas empty
            // while base64_valido is true, and atiendo_relay refuses that by the number of
            // entries.
            if (zip)
                leo_zip(*zip, p.entradas);
            int estado;
            QByteArray cuerpo;
            std::string tipo;
            int demora;
            int corte;
            bool servicio;
            Guion guion;
            int numero;
            {
                // The request is recorded and the settings are copied under one lock, so a client
                // that already has its answer finds the request in pedidos(). numero is the index
                // in that list, so the first request gets 0.
                std::lock_guard<std::mutex> l(m_mutex);
                m_pedidos.push_back(p);
                numero = static_cast<int>(m_pedidos.size()) - 1;
                guion = m_guion;
                estado = m_estado;
                cuerpo = m_cuerpo;
                tipo = m_tipo;
                demora = m_demora;
                corte = m_corte;
                servicio = m_servicio;
            }
            if (servicio)
                cuerpo = atiendo_relay(p, req);
            // A script has the last word on status, body, delay and cut, even over the answer of
            // the service, whose work has already been done by then. It runs without the lock, so
            // it may call pedidos() or respondo() without blocking itself.
            if (guion) {
                const RespuestaGuion g = guion(p, numero);
                estado = g.estado;
                cuerpo = g.cuerpo;
                demora = g.demora;
                corte = g.corte;
            }
            if (demora > 0)
                m_servidor.espero(demora);
            res.status = estado;
            // A negative corte sends the whole body. Otherwise it is the number of bytes sent
            // before the break: with a body of 100 and a corte of 40, the client is promised 100
            // and gets 40; with 0 it gets only the headers.
            if (corte < 0) {
                res.set_content(cuerpo.toStdString(), tipo);
                return;
            }
            // The whole length announced, part of the body sent, the connection dropped.
            const std::string parte = cuerpo.left(corte).toStdString();
            // httplib calls the provider after this handler has returned, when cuerpo no longer
            // exists, so parte is captured by value. Returning false makes httplib drop the
            // connection.
            res.set_content_provider(static_cast<size_t>(cuerpo.size()), tipo,
                                     [parte](size_t, size_t, httplib::DataSink& sink) {
                                         if (!parte.empty())
                                             sink.write(parte.data(), parte.size());
                                         return false;
                                     });
        };
    };
    m_servidor.post("/soap/asWsDAE.exe", atiendo(false));
    m_servidor.post("/soap/asWsDAE.exe/desa", atiendo(true));
    // Extra routes of the test are added before the server starts, like the two above.
    if (rutas)
        rutas(m_servidor);
    m_servidor.arranco();
}

void RelayPrueba::respondo(int estado, const QByteArray& cuerpo, const std::string& tipo)
{
    // Takes effect from the next request that copies the settings. While the service is on, the
    // status and type set here still apply, but the body is replaced by the service's answer.
    std::lock_guard<std::mutex> l(m_mutex);
    m_estado = estado;
    m_cuerpo = cuerpo;
    m_tipo = tipo;
}

std::vector<PedidoRelay> RelayPrueba::pedidos() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    // Returns a copy, so the test can walk it while handlers go on adding requests.
    return m_pedidos;
}

}  // namespace dravolt::pruebas

namespace dravolt::pruebas {

void RelayPrueba::sirvo(const AjustesRelay& ajustes, const QString& base_sqlite, const QString& aduana)
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_servicio = true;
    m_ajustes = ajustes;
    m_base_sqlite = base_sqlite;
    m_aduana = aduana;
    // The relay reports its refusals in the body, so the HTTP status goes back to 200 whatever
    // respondo() had set before.
    m_estado = 200;
}

std::vector<RelayPrueba::Atendido> RelayPrueba::atendidos() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_atendidos;
}

namespace {

// The relay's own answers are declared ISO-8859-1 and written so.
QByteArray respuesta_relay(const QString& texto)
{
    return texto.toLatin1();
}

}  // namespace

// Handles one message as the relay would: checks the wrapping, asks GetXmlStatus, stores the
// message, signs it, sends it to customs and stores the reply. Once the database is open, every
// way out passes through termino, so each message leaves one record in m_atendidos; a refusal by
// customs still has id_mensaje and reenviado filled in.
QByteArray RelayPrueba::atiendo_relay(const PedidoRelay& p, const httplib::Request& req)
{
    AjustesRelay ajustes;
    QString base_sqlite;
    QString aduana;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        ajustes = m_ajustes;
        base_sqlite = m_base_sqlite;
        aduana = m_aduana;
    }
    // This thread's own connection and relay object: one message at a time per object.
    DBConn db;
    TDBParameters parametros;
    parametros.Path = base_sqlite;
    if (!db.Connect(parametros))
        return "relay sin base";
    TSoapDNA relay;
    relay.relay = ajustes;
    relay.uso_base_relay(db);
    Atendido atendido;
    // Takes the mutex itself, so it must not be called with the lock held; std::mutex is not
    // recursive.
    const auto termino = [&](const QByteArray& r) {
        std::lock_guard<std::mutex> l(m_mutex);
        m_atendidos.push_back(atendido);
        return r;
    };
    const auto rechazo = [&](int estado) {
        atendido.estado = estado;
        return termino(respuesta_relay(relay.XmlError(estado)));
    };

    // The front: the content type, one entry "<TYPE>.xml" of an exchange type, the byte-order mark.
    if (req.get_header_value("Content-Type") != "text/xml;charset=UTF-8" || !p.base64_valido || p.entradas.size() != 1)
        return rechazo(RelayNoCarga);
    const EntradaZip& e = p.entradas.front();
    // "ABC.xml" gives the type "ABC"; a name with another ending gives an empty type, which is
    // refused below.
    const QString tipo = e.nombre.endsWith(QStringLiteral(".xml")) ? e.nombre.chopped(4) : QString();
    // The type must come back unchanged from nombre_tipo_intercambio. The separate test for an
    // empty type is needed because an empty result would compare equal to it.
    if (TSoapDNA::nombre_tipo_intercambio(tipo) != tipo || tipo.isEmpty() || e.atributos_externos != 32
        || !e.contenido.startsWith("\xEF\xBB\xBF"))
        return rechazo(RelayNoCarga);
    // Drops the three bytes of the byte-order mark and at most one final line break, so "<DAE/>"
    // and "<DAE/>\r\n" after the mark reach the relay as the same bytes.
    QByteArray xml = e.contenido.mid(3);
    if (xml.endsWith("\r\n"))
        xml.chop(2);
    const QString b64 = QString::fromLatin1(xml.toBase64());

    relay.setSoapuserPass(QString::fromStdString(req.get_header_value("User-Agent")),
                          QString::fromStdString(req.get_header_value("Authorization")));
    QString dae;
    // Nothing is stored, signed or sent until this status is RelayAceptado; another value goes
    // back to the client as the refusal code.
    const int estado = relay.GetXmlStatus(b64, dae);
    if (estado != RelayAceptado)
        return rechazo(estado);
    relay.salvo_archivo_in(b64, tipo);
    atendido.id_mensaje = relay.id_mensaje;
    atendido.reenviado = relay.SignDae(b64);

    // The onward SOAP call; line breaks of the signed text travel as character references, since
    // the request rewriting removes every line break.
    QString contenido = escapo_texto_dae(atendido.reenviado);
    // Comes after the escaping; the other way round, the ampersands of these references would be
    // escaped too and customs would read them as plain text.
    contenido.replace(QLatin1Char('\r'), QStringLiteral("&#13;")).replace(QLatin1Char('\n'), QStringLiteral("&#10;"));
    QByteArray sobre = (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
                                       "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">\n<SOAP-ENV:Body>\n"
                                       "<Execute xmlns=\"urn:aduana:dae\">\n<In_>")
                        + contenido + QStringLiteral("</In_>\n</Execute>\n</SOAP-ENV:Body>\n</SOAP-ENV:Envelope>\n"))
                           .toUtf8();
    // Has to run before sobre is copied into the request, so that the rewritten envelope is the
    // one sent.
    TSoapDNA::ConfigRequest(QStringLiteral("wsDAE"), sobre);
    PeticionHttp peticion;
    peticion.metodo = "POST";
    peticion.url = aduana;
    peticion.cuerpo = sobre;
    peticion.encabezados = {{QStringLiteral("Content-Type"), QStringLiteral("text/xml; charset=UTF-8")},
                            {QStringLiteral("Authorization"),
                             QStringLiteral("Basic ") + QString::fromLatin1((relay.userdna + QLatin1Char(':') + relay.passdna).toUtf8().toBase64())}};
    peticion.proxy = ProxyHttp{};
    peticion.espera_total_ms = 20000;
    const RespuestaHttp r = ejecuto_peticion(peticion);
    // An incomplete exchange and an HTTP status other than 200 end in the same refusal, as does an
    // answer from which no usable text can be extracted.
    if (!r.completa || r.estado != 200)
        return rechazo(RelayErrorAduana);
    const QString respuesta = TSoapDNA::ExtractResponse(QString::fromUtf8(r.cuerpo));
    if (respuesta.isEmpty() || respuesta == QLatin1String("error"))
        return rechazo(RelayErrorAduana);
    // Only an answer that passed these checks is stored. It goes back in UTF-8, while the refusals
    // are written in ISO-8859-1.
    relay.salvo_archivo_out(respuesta, tipo);
    return termino(respuesta.toUtf8());
}

// ---- The customs stub --------------------------------------------------------------------------

AduanaPrueba::AduanaPrueba()
{
    m_servidor.post("/aduana/wsDAE", [this](const httplib::Request& req, httplib::Response& res) {
        PedidoAduana p;
        p.autorizacion = req.get_header_value("Authorization");
        QDomDocument doc;
        // A body that is not XML leaves declaracion empty, but the request is still recorded and
        // answered.
        if (cargo_documento_xml(doc, QString::fromUtf8(QByteArray::fromStdString(req.body)))) {
            // nodeName() includes the prefix, so the envelope must use SOAP-ENV literally. The
            // declaration is then taken by position, as the text of the first child of the first
            // child of the body.
            for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
                if (e.nodeName() == QLatin1String("SOAP-ENV:Body"))
                    p.declaracion = e.firstChildElement().firstChildElement().text();
        }
        QString respuesta;
        int estado;
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_pedidos.push_back(p);
            respuesta = m_respuesta;
            estado = m_estado;
        }
        // A reply set with respondo() wins; an empty one brings back the constructed acceptance.
        if (respuesta.isEmpty())
            respuesta = acepto(p.declaracion);
        res.status = estado;
        // An XML parser turns a raw CR LF into a single LF, so each CR travels as a character
        // reference and the line ends of the reply survive.
        const QString sobre = QStringLiteral("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                             "<SOAP-ENV:Body><m:wsDAE.ExecuteResponse xmlns:m=\"urn:aduana:dae\"><Out>")
                              + escapo_texto_dae(respuesta).replace(QLatin1Char('\r'), QStringLiteral("&#13;"))
                              + QStringLiteral("</Out></m:wsDAE.ExecuteResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>");
        res.set_content(sobre.toUtf8().toStdString(), "text/xml; charset=UTF-8");
    });
    m_servidor.arranco();
}

void AduanaPrueba::respondo(const QString& dae_respuesta)
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_respuesta = dae_respuesta;
}

std::vector<PedidoAduana> AduanaPrueba::pedidos() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_pedidos;
}

// Accepts whatever is declared: one answer per manifest, then one per Conocimiento in it, each
// followed by those of its lines. A manifest with one Conocimiento of two lines gives four answers
// of types M, C, L and L.
QString AduanaPrueba::acepto(const QString& declaracion)
{
    QStringList l{QStringLiteral("<DAERespuesta>"), QStringLiteral("<Respuestas>")};
    const auto respuesta = [&l](const QList<QPair<QString, QString>>& referencias) {
        l << QStringLiteral("<Respuesta>") << QStringLiteral("<Tipo>N</Tipo>") << QStringLiteral("<Codigo>1450</Codigo>")
          << QStringLiteral("<Descripcion>Aceptado</Descripcion>") << QStringLiteral("<Referencias>");
        for (const auto& r : referencias)
            l << QStringLiteral("<Ref><Codigo>%1</Codigo><Valor>%2</Valor></Ref>").arg(r.first, escapo_texto_dae(r.second));
        l << QStringLiteral("</Referencias>") << QStringLiteral("</Respuesta>");
    };
    QDomDocument doc;
    int manifiestos = 0;
    if (cargo_documento_xml(doc, declaracion)) {
        const QDomNodeList lista = doc.elementsByTagName(QStringLiteral("Manifiesto"));
        for (int i = 0; i < lista.count(); ++i) {
            const QDomElement m = lista.at(i).toElement();
            QString numero = m.firstChildElement(QStringLiteral("ManifiestoNumero")).text().trimmed();
            // A manifest that brings its number keeps it; the others are numbered from 1 within
            // this declaration, padded to six digits. Three manifests numbered "", "X" and "" get
            // 2025MAN000001, X and 2025MAN000002.
            if (numero.isEmpty())
                numero = QStringLiteral("2025MAN%1").arg(++manifiestos, 6, 10, QLatin1Char('0'));
            respuesta({{QStringLiteral("RespuestaTipo"), QStringLiteral("M")}, {QStringLiteral("ManifiestoNumero"), numero}});
            const QDomNodeList crts = m.elementsByTagName(QStringLiteral("Conocimiento"));
            for (int j = 0; j < crts.count(); ++j) {
                const QDomElement c = crts.at(j).toElement();
                const QString original = c.firstChildElement(QStringLiteral("ConocimientoOriginalNumero")).text().trimmed();
                const QString secuencial = c.firstChildElement(QStringLiteral("ConocimientoNumeroSecuencial")).text().trimmed();
                // The sequence number passes through toInt(), so "007" is returned as 7, and an
                // absent or non-numeric one as 0.
                respuesta({{QStringLiteral("RespuestaTipo"), QStringLiteral("C")},
                           {QStringLiteral("ConocimientoOriginalNumero"), original},
                           {QStringLiteral("ConocimientoNumeroDna"), QString::number(secuencial.toInt())}});
                const QDomNodeList lineas = c.elementsByTagName(QStringLiteral("Linea"));
                for (int k = 0; k < lineas.count(); ++k)
                    respuesta({{QStringLiteral("RespuestaTipo"), QStringLiteral("L")},
                               {QStringLiteral("ConocimientoOriginalNumero"), original},
                               {QStringLiteral("LineaNumero"),
                                lineas.at(k).toElement().firstChildElement(QStringLiteral("LineaNumero")).text().trimmed()}});
            }
        }
    }
    // The list still has just its two opening tags when the declaration could not be parsed or
    // holds no manifest; one M answer without a number is given then.
    if (l.size() == 2)
        respuesta({{QStringLiteral("RespuestaTipo"), QStringLiteral("M")}});
    l << QStringLiteral("</Respuestas>") << QStringLiteral("</DAERespuesta>");
    // join() puts line breaks only between the entries, so the last one is added by hand.
    return l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

}  // namespace dravolt::pruebas
