// The relay side of TSoapDNA: validation of an incoming declaration, the error answers, the
// re-signing with the declarant's certificate, the message journal and the archive of the
// relay service. The signature of a declaration is checked before anything is read from it, so
// a certificate pasted into a document never reaches the look-ups or the re-signing.
#include "platform/carpetas.h"
#include "base/ajustes.h"
#include "base/bitacora.h"
#include "base/errores.h"
#include "base/funciones.h"
#include "base/reloj.h"
#include "database/consultas.h"
#include "database/transaccion.h"
#include "xml/funciones_xml.h"
#include "customs/utilsoapdna.h"
#include "customs/valores_dae.h"

#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <optional>
#include <utility>

namespace dravolt {

namespace {

const QString kDeclaracionRecibida = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>");
const QString kDeclaracionRespuesta = QStringLiteral("<?xml version = \"1.0\" encoding = \"ISO-8859-1\"?>");

struct CodigoIntercambio {
    const char* tipo;
    int codigo;
};
constexpr CodigoIntercambio kCodigos[] = {
    {"VIAJES", 1}, {"FACTURAS", 2}, {"SOBRE", 3},  {"RELIQUIDACION", 4}, {"STOCK", 5},
    {"ORIGEN", 6}, {"MS", 7},       {"MANIF", 8},  {"IMAGEN", 9},        {"CONSOLIDA", 10},
    {"CONVALIDA", 11}, {"DECRETO", 12}, {"TELEDESP", 13}, {"COURIER", 14}, {"AMPARO", 15},
};

// The text of a base64 declaration, read as UTF-8; false when it is not base64.
bool decodifico(const QString& base64, QString& texto)
{
    const auto bytes = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        return false;
    // A document in UTF-16 or UTF-32 (its byte-order mark or first characters show it) is read in
    // its encoding, as the other loaders read it; anything else as UTF-8.
    const auto codificacion = QStringConverter::encodingForData(*bytes, u'<');
    if (codificacion && *codificacion != QStringConverter::Utf8 && *codificacion != QStringConverter::Latin1)
        texto = QStringDecoder(*codificacion).decode(*bytes);
    else
        texto = QString::fromUtf8(*bytes);
    return true;
}

// In what a client sends, "ÿ" stands for ">".
QString restauro_mayor(QString texto)
{
    return texto.replace(QChar(0x00FF), QLatin1Char('>'));
}

// The same inside the values of a document only (the text of elements, CDATA sections and
// attribute values), never in its markup: a "ÿ" inside a comment, a processing instruction or a
// document type stays, so the change can never turn something hidden there into elements. In
// text and attribute values it is written "&gt;"; in a CDATA section ">", unless it would close
// the section.
QString restauro_mayor_en_valores(const QString& t)
{
    constexpr QChar kY(0x00FF);
    if (!t.contains(kY))
        return t;
    const qsizetype n = t.size();
    QString r;
    r.reserve(n + n / 8);
    qsizetype i = 0;
    // Copies up to and including the next `fin` (the rest when it is missing).
    const auto copio_hasta = [&](QLatin1String fin, qsizetype desde) {
        const qsizetype j = t.indexOf(fin, desde);
        const qsizetype hasta = j < 0 ? n : j + fin.size();
        r += QStringView(t).mid(i, hasta - i);
        i = hasta;
    };
    while (i < n) {
        const QStringView resto = QStringView(t).mid(i);
        if (t.at(i) != QLatin1Char('<')) {
            if (t.at(i) == kY)
                r += QLatin1String("&gt;");
            else
                r += t.at(i);
            ++i;
        } else if (resto.startsWith(QLatin1String("<!--"))) {
            copio_hasta(QLatin1String("-->"), i + 4);
        } else if (resto.startsWith(QLatin1String("<?"))) {
            copio_hasta(QLatin1String("?>"), i + 2);
        } else if (resto.startsWith(QLatin1String("<![CDATA["))) {
            const qsizetype j = t.indexOf(QLatin1String("]]>"), i + 9);
            const qsizetype fin = j < 0 ? n : j;
            r += QLatin1String("<![CDATA[");
            for (qsizetype k = i + 9; k < fin; ++k) {
                if (t.at(k) != kY)
                    r += t.at(k);
                else if (r.endsWith(QLatin1String("]]")))
                    r += QLatin1String("]]><![CDATA[>");   // "]]" stays in this section, ">" opens the next
                else
                    r += QLatin1Char('>');
            }
            i = fin;
            if (j >= 0)
                copio_hasta(QLatin1String("]]>"), fin);
        } else {
            // A tag or a document type: up to its ">" outside quotes (and, for a document type,
            // outside its internal subset); only the quoted values of a tag change.
            const bool etiqueta = i + 1 < n && t.at(i + 1) != QLatin1Char('!');
            QChar comilla;
            int corchetes = 0;
            r += t.at(i++);
            while (i < n) {
                const QChar c = t.at(i++);
                if (!comilla.isNull()) {
                    if (c == comilla)
                        comilla = QChar();
                    r += c == kY && etiqueta ? QStringView(u"&gt;") : QStringView(&c, 1);
                    continue;
                }
                r += c;
                if (c == QLatin1Char('"') || c == QLatin1Char('\''))
                    comilla = c;
                else if (c == QLatin1Char('['))
                    ++corchetes;
                else if (c == QLatin1Char(']'))
                    --corchetes;
                else if (c == QLatin1Char('>') && corchetes <= 0)
                    break;
            }
        }
    }
    return r;
}

QString linea(const QString& etiqueta, const QString& valor)
{
    return QLatin1Char('<') + etiqueta + QLatin1Char('>') + escapo_texto_dae(valor) + QStringLiteral("</") + etiqueta
           + QLatin1Char('>');
}

// The namespace of an element's name, as its own and its ancestors' xmlns attributes bind its
// prefix (the document is read without namespace processing). A prefix bound nowhere gives a
// name no namespace has.
QString espacio_de(const QDomElement& e)
{
    const QString nombre = e.tagName();
    const qsizetype dos_puntos = nombre.indexOf(QLatin1Char(':'));
    const QString atributo = dos_puntos < 0 ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + nombre.left(dos_puntos);
    for (QDomNode n = e; n.isElement(); n = n.parentNode())
        if (n.toElement().hasAttribute(atributo))
            return n.toElement().attribute(atributo);
    return dos_puntos < 0 ? QString() : QStringLiteral("\n") + atributo;
}

enum class Hijo { Falta, Unico, Ambiguo };

// The element that says who sends and for what (TipoDocumento, IdDocumento, CodigoIntercambio):
// one child of the root named so, in the root's namespace, and no other element of that local
// name anywhere in the declaration (in any case): the relay must decide on the element that
// customs reads, and customs must not find a second one. Its trimmed text in `texto`.
Hijo hijo_unico(const QDomElement& raiz, const QString& nombre, QString& texto)
{
    QDomElement hallado;
    int cuantos = 0;
    for (QDomElement e = raiz.firstChildElement(); !e.isNull();) {
        if (quito_prefijo_nodo(e.tagName()).compare(nombre, Qt::CaseInsensitive) == 0) {
            ++cuantos;
            hallado = e;
        }
        // Every element of the tree once, in document order.
        if (QDomElement hijo = e.firstChildElement(); !hijo.isNull()) {
            e = hijo;
            continue;
        }
        while (!e.isNull() && e != raiz && e.nextSiblingElement().isNull())
            e = e.parentNode().toElement();
        e = e.isNull() || e == raiz ? QDomElement() : e.nextSiblingElement();
    }
    if (cuantos == 0)
        return Hijo::Falta;
    if (cuantos > 1 || hallado.parentNode() != raiz || quito_prefijo_nodo(hallado.tagName()) != nombre
        || espacio_de(hallado) != espacio_de(raiz))
        return Hijo::Ambiguo;
    texto = hallado.text().trimmed();
    return Hijo::Unico;
}

// The text of the root's only child of that name, "ÿ" for ">" undone and trimmed. False when
// there is none, or more than one or one outside its namespace (logged).
bool valor_hijo(const QDomElement& raiz, const QString& nombre, QString& texto)
{
    switch (hijo_unico(raiz, nombre, texto)) {
    case Hijo::Falta:
        return false;
    case Hijo::Ambiguo:
        qCInfo(lcGeneral).noquote() << "Relay: la declaración tiene más de un" << nombre
                                    << "o uno fuera de su espacio de nombres";
        return false;
    case Hijo::Unico:
        break;
    }
    texto = restauro_mayor(texto).trimmed();
    return true;
}

}  // namespace

AjustesRelay leo_ajustes_relay()
{
    AjustesRelay a;
    const QStringList v = leo_registros({QString::fromLatin1(VALOR_RELAY_RAIZ), QString::fromLatin1(VALOR_RELAY_CERTIFICADOS),
                                         QString::fromLatin1(VALOR_RELAY_CA)});
    a.raiz = v.at(0).trimmed();
    if (a.raiz.isEmpty())
        a.raiz = carpeta_datos() + QStringLiteral("/soapdna");
    a.carpeta_certificados = v.at(1).trimmed();
    if (a.carpeta_certificados.isEmpty())
        a.carpeta_certificados = a.raiz + QStringLiteral("/cert");
    a.archivo_ca = v.at(2).trimmed();
    if (a.archivo_ca.isEmpty())
        a.archivo_ca = a.carpeta_certificados + QStringLiteral("/autoridades.pem");
    return a;
}

void TSoapDNA::uso_base_relay(DBConn& db)
{
    base = &db;
    Cons = std::make_unique<TVtxQuery>(db);
}

TVtxQuery& TSoapDNA::consulta()
{
    if (!Cons)
        throw ErrorBase(QStringLiteral("El servicio de relay no tiene base de datos"));
    Cons->Close();
    return *Cons;
}

int TSoapDNA::doy_codigo_intercambio(const QString& tipo)
{
    const QString t = tipo.toUpper();
    for (const auto& c : kCodigos)
        if (t == QLatin1String(c.tipo))
            return c.codigo;
    return 0;
}

QString TSoapDNA::nombre_tipo_intercambio(const QString& tipo)
{
    const QString t = tipo.toUpper();
    for (const auto& c : kCodigos)
        if (t == QLatin1String(c.tipo))
            return QString::fromLatin1(c.tipo);
    return QString();
}

// ---- Look-ups ----------------------------------------------------------------------------------

bool TSoapDNA::existe_declarante(int tipo, const QString& nro, int intercambio)
{
    TVtxQuery& q = consulta();
    return hay_fila(q, {QStringLiteral("select id from wsdeclarantes where tipo_doc = %1 and nro_doc = %2 and intercambio = %3")
                            .arg(tipo)
                            .arg(q.StrQuoted(nro))
                            .arg(intercambio)});
}

QString TSoapDNA::doy_serial_declarante(int tipo, const QString& nro, int intercambio)
{
    TVtxQuery& q = consulta();
    return primer_campo(q, {QStringLiteral("select certserial from wsdeclarantes where tipo_doc = %1 and nro_doc = %2 and "
                                           "intercambio = %3")
                                .arg(tipo)
                                .arg(q.StrQuoted(nro))
                                .arg(intercambio)})
        .AsString()
        .trimmed();
}

int TSoapDNA::doy_id_declarante(const QString& serial)
{
    TVtxQuery& q = consulta();
    return primer_campo(q, {QStringLiteral("select id from wsdeclarantes where certserial = ") + q.StrQuoted(serial)}).AsInteger();
}

QString TSoapDNA::doy_pfx_declarante(int id)
{
    TVtxQuery& q = consulta();
    return primer_campo(q, {QStringLiteral("select pfxfile from wsdeclarantes where id = %1").arg(id)}).AsString().trimmed();
}

QString TSoapDNA::doy_clave_pfx_declarante(int id)
{
    TVtxQuery& q = consulta();
    return primer_campo(q, {QStringLiteral("select pfxpass from wsdeclarantes where id = %1").arg(id)}).AsString();
}

int TSoapDNA::doy_id_cliente(const QString& serial)
{
    TVtxQuery& q = consulta();
    return primer_campo(q, {QStringLiteral("select id from wsclientes where certserial = ") + q.StrQuoted(serial)}).AsInteger();
}

bool TSoapDNA::existe_autorizacion(int declarante, int cliente, int intercambio)
{
    TVtxQuery& q = consulta();
    return hay_fila(q, {QStringLiteral("select tipo_firmado from wsautorizaciones where iddeclarante = %1 and idcliente = %2 "
                                       "and intercambio = %3")
                            .arg(declarante)
                            .arg(cliente)
                            .arg(intercambio)});
}

int TSoapDNA::doy_tipo_firmado(int declarante, int cliente, int intercambio)
{
    TVtxQuery& q = consulta();
    return primer_campo(q, {QStringLiteral("select tipo_firmado from wsautorizaciones where iddeclarante = %1 and idcliente = %2 "
                                           "and intercambio = %3")
                                .arg(declarante)
                                .arg(cliente)
                                .arg(intercambio)})
        .AsInteger();
}

int TSoapDNA::doy_id_intercambio(const QString& nombre)
{
    TVtxQuery& q = consulta();
    return primer_campo(q, {QStringLiteral("select id from wsintercambio where nombre = ") + q.StrQuoted(nombre)}).AsInteger();
}

void TSoapDNA::actualizo_vencimiento(int kind, const QString& serial, const QDateTime& ValidTo)
{
    const QString tabla = kind == 1 ? QStringLiteral("wsdeclarantes") : kind == 2 ? QStringLiteral("wsclientes") : QString();
    if (tabla.isEmpty())
        return;
    TVtxQuery& q = consulta();
    ejecuto_sql(q, {QStringLiteral("update %1 set vencimiento = %2 where certserial = %3")
                        .arg(tabla, q.StrQuoted(ValidTo.toString(QStringLiteral("yyyyMMdd"))), q.StrQuoted(serial))});
}

bool TSoapDNA::Get_Certificate_Data(const QString& Rut, QString& PfxFile, QString& Pfxpass)
{
    TVtxQuery& q = consulta();
    abro_sql(q, {QStringLiteral("select pfxfile, pfxpass from wsdeclarantes where tipo_doc = 4 and nro_doc = ") + q.StrQuoted(Rut)});
    const bool hay = !q.Eof();
    if (hay) {
        PfxFile = q.FieldByName(QStringLiteral("pfxfile")).AsString();
        Pfxpass = q.FieldByName(QStringLiteral("pfxpass")).AsString();
    }
    q.Close();
    return hay;
}

// ---- Validation --------------------------------------------------------------------------------

void TSoapDNA::paso_log(const QString& texto)
{
    const qint64 ms = QDateTime::currentMSecsSinceEpoch() - m_inicio_ms;
    log << texto + QStringLiteral("%1:%2:%3")
                       .arg(ms / 60000 % 100, 2, 10, QLatin1Char('0'))
                       .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
                       .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

int TSoapDNA::GetXmlStatus(const QString& req, QString& DAE)
{
    olvido_mensaje_anterior();
    DAE.clear();

    QString recibido;
    if (!decodifico(req, recibido))
        return RelayNoCarga;
    // The escaped copy of the error answer (text only, never read as markup).
    _dae = escapo_texto_dae(restauro_mayor(QString(recibido).remove(kDeclaracionRecibida)));
    DAE = _dae;
    paso_log(QStringLiteral("remplazo caracteres "));
    // No reader, the signature's included, starts on a declaration that is too large, has an
    // element with too many attributes or an internal document type.
    if (const QString motivo = xml_revision_previa(recibido); !motivo.isEmpty()) {
        qCInfo(lcGeneral).noquote() << "Relay: declaración rechazada antes de leerla:" << motivo;
        return RelayNoCarga;
    }
    // The signature is checked on the text exactly as it came, and that same text is what is
    // read: nothing is replaced or removed before reading, so what the signature covers is what
    // the checks below see. "ÿ" for ">" is undone in the values read.
    const VerificacionFirma firma = verifico_firma_xml(recibido, relay.archivo_ca);
    if (!firma.valida)
        qCInfo(lcGeneral).noquote() << "Relay: firma no aceptada:" << firma.error;

    QDomDocument xml;
    if (!cargo_documento_xml(xml, recibido))
        return RelayNoCarga;
    paso_log(QStringLiteral("paso 1 "));
    const QDomElement raiz = xml.documentElement();
    if (raiz.isNull())
        return RelaySinRaiz;
    paso_log(QStringLiteral("paso 2 "));
    if (const int estado = leo_declaracion(raiz); estado != RelayAceptado)
        return estado;
    paso_log(QStringLiteral("paso 3 "));

    // Only a certificate whose signature, chain and validity were checked identifies a sender.
    if (!firma.valida)
        return RelaySinCertificado;
    cert = std::make_unique<TX509Certificate>();
    cert->LoadFromBase64(QString::fromLatin1(firma.certificado_der.toBase64()));
    paso_log(QStringLiteral("paso 4 "));
    if (const int estado = reviso_declarante(); estado != RelayAceptado)
        return estado;
    paso_log(QStringLiteral("paso 5 "));
    if (const int estado = reviso_cliente(); estado != RelayAceptado)
        return estado;
    paso_log(QStringLiteral("paso 6 "));
    if (const int estado = cargo_certificado_declarante(); estado != RelayAceptado)
        return estado;
    paso_log(QStringLiteral("paso 7 "));
    return RelayAceptado;
}

// Nothing of the previous message survives into this one.
void TSoapDNA::olvido_mensaje_anterior()
{
    Datos = TServicioWeb();
    _dae.clear();
    tipo_doc = 0;
    nro_doc.clear();
    id_mensaje = 0;
    codintercambio = 0;
    coddecla = 0;
    codcliente = 0;
    Intercambio.clear();
    cert.reset();
    certDecla.reset();
    sn_decla.clear();
    sn_mensaje.clear();
    tipo_de_firma = 0;
    log.clear();
    m_inicio_ms = QDateTime::currentMSecsSinceEpoch();
}

// The declarant's document type and number and the interchange code, each the root's only child
// of that name.
int TSoapDNA::leo_declaracion(const QDomElement& raiz)
{
    QString valor;
    if (!valor_hijo(raiz, QStringLiteral("TipoDocumento"), valor) || valor.isEmpty())
        return RelaySinTipoDocumento;
    tipo_doc = valor.toInt();
    if (!valor_hijo(raiz, QStringLiteral("IdDocumento"), valor) || valor.isEmpty())
        return RelaySinNroDocumento;
    nro_doc = valor;
    if (!valor_hijo(raiz, QStringLiteral("CodigoIntercambio"), valor))
        return RelaySinIntercambio;
    if (valor.isEmpty())
        return RelayIntercambioVacio;
    Intercambio = valor.toUpper();
    return RelayAceptado;
}

// The declarant enabled for the interchange, with the serial of its certificate; the sender's
// certificate's expiry recorded.
int TSoapDNA::reviso_declarante()
{
    codintercambio = doy_id_intercambio(Intercambio);
    if (!existe_declarante(tipo_doc, nro_doc, codintercambio))
        return RelayDeclaranteNoHabilitado;
    sn_mensaje = cert->SerialNumber();
    actualizo_vencimiento(2, sn_mensaje, cert->ValidTo());
    sn_decla = doy_serial_declarante(tipo_doc, nro_doc, codintercambio);
    if (sn_decla.isEmpty())
        return RelaySinSerialDeclarante;
    coddecla = doy_id_declarante(sn_decla);
    codcliente = doy_id_cliente(sn_mensaje);
    return RelayAceptado;
}

// A message signed by a client of the declarant: the client authorised for the interchange,
// and how the declaration is signed for it.
int TSoapDNA::reviso_cliente()
{
    if (sn_mensaje != sn_decla) {
        if (!existe_autorizacion(coddecla, codcliente, codintercambio))
            return RelayClienteNoHabilitado;
        tipo_de_firma = doy_tipo_firmado(coddecla, codcliente, codintercambio);
    }
    return RelayAceptado;
}

// For a client's message, the declarant's own certificate from its file; the expiry of the
// certificate the declaration goes out with recorded.
int TSoapDNA::cargo_certificado_declarante()
{
    if (sn_mensaje != sn_decla) {
        // The file name comes from the database: it must name a file inside the certificate folder.
        const QString pfx = doy_pfx_declarante(coddecla);
        const QString carpeta = QDir::cleanPath(relay.carpeta_certificados);
        const QString ruta = QDir::cleanPath(carpeta + QLatin1Char('/') + pfx);
        auto decla = std::make_unique<TX509Certificate>();
        if (pfx.isEmpty() || QFileInfo(pfx).isAbsolute() || QFileInfo(ruta).absolutePath() != QFileInfo(carpeta).absoluteFilePath()
            || !decla->LoadFromPfx(ruta, doy_clave_pfx_declarante(coddecla)))
            return RelaySinPfx;
        certDecla = std::move(decla);
        actualizo_vencimiento(1, certDecla->SerialNumber(), certDecla->ValidTo());
    } else {
        actualizo_vencimiento(1, cert->SerialNumber(), cert->ValidTo());
    }
    return RelayAceptado;
}

QString TSoapDNA::XmlError(int status)
{
    const std::optional<QStringList> l = lineas_error(status);
    if (!l)
        return QString();
    QStringList r{kDeclaracionRespuesta, QStringLiteral("<DAERespuesta>"), QStringLiteral("<Respuestas>"),
                  QStringLiteral("<Respuesta>"), QStringLiteral("<Tipo>S</Tipo>"),
                  QStringLiteral("<Codigo>I%1</Codigo>").arg(qAbs(status), 3, 10, QLatin1Char('0'))};
    r << *l << QStringLiteral("</Respuesta>") << QStringLiteral("</Respuestas>") << QStringLiteral("</DAERespuesta>");
    QString texto;
    for (const QString& s : r)
        texto += s + QStringLiteral("\r\n");
    return texto;
}

// The lines that describe the status; none for a status the relay does not answer.
std::optional<QStringList> TSoapDNA::lineas_error(int status)
{
    // The statuses a fixed description tells.
    static const std::pair<int, const char*> descripciones[] = {
        {RelaySinRaiz, "No hay Root"},
        {RelaySinIntercambio, "No se encontro tag de Codigo de Intercambio"},
        {RelayIntercambioVacio, "Tag de Codigo de Intercambio vacio"},
        {RelaySinTipoDocumento, "No se encontro Tipo de Documento del Declarante"},
        {RelaySinNroDocumento, "No se encontro Nro de Documento del Declarante"},
        {RelaySinCertificado, "No hay Certificado en Xml de Declaracion"},
    };
    for (const auto& [estado, descripcion] : descripciones)
        if (status == estado)
            return QStringList{linea(QStringLiteral("Descripcion"), QString::fromUtf8(descripcion))};
    QStringList l;
    const auto cn = [](const std::unique_ptr<TX509Certificate>& c) { return c ? c->Subject().CommonName : QString(); };
    const auto serie = [](const std::unique_ptr<TX509Certificate>& c) { return c ? c->SerialNumber() : QString(); };
    const QString declarante = QString::number(tipo_doc) + QStringLiteral(" - ") + nro_doc;
    switch (status) {
    case RelayNoCarga:
        l << linea(QStringLiteral("Descripcion"), QStringLiteral("Xml no tiene elemento de nivel 0"))
          << QStringLiteral("<Descripcion1>") + _dae + QStringLiteral("</Descripcion1>");
        break;
    case RelaySinWsdl:
        l << linea(QStringLiteral("Intercambio"), Intercambio) << linea(QStringLiteral("Detalle"), QStringLiteral("No hay definicion del WSDL"))
          << linea(QStringLiteral("Direccion"), Datos.direccion) << linea(QStringLiteral("Aplicacion"), Datos.aplicacion)
          << linea(QStringLiteral("Wsdl"), Datos.wsdl) << linea(QStringLiteral("Service"), Datos.Service)
          << linea(QStringLiteral("Port"), Datos.Port);
        break;
    case RelaySinCategoria:
        l << linea(QStringLiteral("Descripcion"), QStringLiteral("Declarante sin categoria. ") + declarante);
        break;
    case RelayDeclaranteNoHabilitado:
        l << linea(QStringLiteral("Descripcion"),
                   QStringLiteral("Declarante No habilitado para ") + Intercambio + QStringLiteral(" o no vigente. ") + declarante);
        break;
    case RelaySinSerialDeclarante:
        l << linea(QStringLiteral("Descripcion"),
                   QStringLiteral("Declarante sin Serial del Certificado o no vigente. ") + declarante);
        break;
    case RelayClienteNoHabilitado:
        l << linea(QStringLiteral("Descripcion"), QStringLiteral("Cliente no habilitado por Declarante para Intercambio"))
          << linea(QStringLiteral("Detalle"), QStringLiteral("Id Declarante: %1 Cliente: %2 Intercambio: %3")
                                                   .arg(coddecla)
                                                   .arg(codcliente)
                                                   .arg(codintercambio));
        break;
    case RelayErrorFirma: {
        QString texto_log;
        for (const QString& s : log)
            texto_log += s + QStringLiteral("\r\n");
        l << linea(QStringLiteral("Descripcion"), cn(certDecla)) << linea(QStringLiteral("Log"), texto_log);
        break;
    }
    case RelaySinPfx:
        l << linea(QStringLiteral("Descripcion"), QStringLiteral("No encontro el certificado. Serial:") + sn_decla)
          << QStringLiteral("<Detalle></Detalle>");
        break;
    case RelaySinPfxDeclarante:
        l << linea(QStringLiteral("Descripcion"), QStringLiteral("No encontro el certificado PFX del Declarante. Serial:") + sn_decla)
          << QStringLiteral("<Detalle></Detalle>");
        break;
    case RelayErrorAduana:
        l << linea(QStringLiteral("Descripcion"), QStringLiteral("Error en el request de Aduana")) << QStringLiteral("<Log></Log>");
        break;
    case RelayAceptado:
        l << linea(QStringLiteral("Serial"), serie(cert)) << linea(QStringLiteral("CN"), cn(cert))
          << linea(QStringLiteral("SerialDec"), serie(certDecla)) << linea(QStringLiteral("CNDec"), cn(certDecla));
        break;
    default:
        return std::nullopt;
    }
    return l;
}

QString TSoapDNA::SignDae(const QString& dae)
{
    QString texto;
    if (!decodifico(dae, texto))
        throw ErrorBase(QStringLiteral("La declaración recibida no está en base64"));
    texto = restauro_mayor_en_valores(texto);
    if (sn_mensaje != sn_decla && tipo_de_firma != 1) {
        if (!certDecla)
            throw ErrorBase(QStringLiteral("No hay certificado del declarante para firmar la declaración"));
        Sign->AssignX509Certificate(certDecla.get(), true, false);
        Sign->setAddX509Certificate(true);
        return Sign->SignXml(texto);
    }
    return texto;
}

// ---- Journal and archive -----------------------------------------------------------------------

int TSoapDNA::GetIdMensaje(const QString& hash, int intercambio)
{
    if (!base)
        throw ErrorBase(QStringLiteral("El servicio de relay no tiene base de datos"));
    const QString fecha = ahora().toString(QStringLiteral("yyyyMMddhhmmss"));
    TVtxQuery& q = consulta();
    // The number is the key this insert took: two equal messages in one second get two numbers.
    // The customs password is never stored.
    id_mensaje = inserto_proximo_numero(*base, QStringLiteral("mensajes"), QStringLiteral("select max(id) from mensajes"),
                                        [&](int n) {
                                            return QStringLiteral("insert into mensajes (id, hash, fecha, declarante, cliente, "
                                                                  "intercambio, userdna) values (%1, %2, %3, %4, %5, %6, %7)")
                                                .arg(n)
                                                .arg(q.StrQuoted(hash), q.StrQuoted(fecha))
                                                .arg(coddecla)
                                                .arg(codcliente)
                                                .arg(intercambio)
                                                .arg(q.StrQuoted(userdna));
                                        });
    return id_mensaje;
}

// <raiz>/<TIPO>/<today>, made when asked; <raiz>/<TIPO> when the day's folder cannot be made.
QString TSoapDNA::carpeta_del_dia(const QString& tipo, bool creo)
{
    const QString nombre = nombre_tipo_intercambio(tipo);
    if (nombre.isEmpty())
        throw ErrorBase(QStringLiteral("El tipo de mensaje \"%1\" no es un intercambio del servicio").arg(tipo));
    const QString carpeta_tipo = QDir::cleanPath(relay.raiz) + QLatin1Char('/') + nombre;
    const QString dia = carpeta_tipo + QLatin1Char('/') + hoy().toString(QStringLiteral("yyyyMMdd"));
    if (!creo)
        return dia;
    creo_carpeta_privada(carpeta_tipo);
    return creo_carpeta_privada(dia) ? dia : carpeta_tipo;
}

void TSoapDNA::escribo_archivo(const QString& carpeta, const QString& prefijo, const QString& texto)
{
    QSaveFile f(carpeta + QLatin1Char('/') + prefijo + QStringLiteral("%1.xml").arg(id_mensaje, 14, 10, QLatin1Char('0')));
    if (!f.open(QIODevice::WriteOnly) || f.write(texto.toUtf8()) < 0 || !f.commit())
        throw ErrorBase(QStringLiteral("No se pudo guardar el archivo del mensaje ") + f.fileName());
}

void TSoapDNA::salvo_archivo_in(const QString& DAE, const QString& tipo)
{
    const int intercambio = doy_codigo_intercambio(tipo);
    if (intercambio == 0)
        throw ErrorBase(QStringLiteral("El tipo de mensaje \"%1\" no es un intercambio del servicio").arg(tipo));
    QString texto;
    if (!decodifico(DAE, texto))
        throw ErrorBase(QStringLiteral("La declaración recibida no está en base64"));
    texto = restauro_mayor_en_valores(texto);
    GetIdMensaje(sha1ENC(texto), intercambio);
    escribo_archivo(carpeta_del_dia(tipo, true), QStringLiteral("IN"), texto + QStringLiteral("\r\n"));
}

void TSoapDNA::salvo_archivo_in_DNA(const QStringList& l, const QString& tipo)
{
    QString texto;
    for (const QString& s : l)
        texto += s + QStringLiteral("\r\n");
    escribo_archivo(carpeta_del_dia(tipo, false), QStringLiteral("IN"), texto);
}

void TSoapDNA::salvo_archivo_out(const QString& DAE, const QString& tipo)
{
    escribo_archivo(carpeta_del_dia(tipo, true), QStringLiteral("OU"), DAE + QStringLiteral("\r\n"));
}

// ---- Credentials of the onward call --------------------------------------------------------------

void TSoapDNA::setSoapuserPass(const QString& user_agent, const QString& authorization)
{
    userdna.clear();
    passdna.clear();
    for (const QString& campo : {user_agent, authorization}) {
        const QStringList partes = campo.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (partes.size() < 2 || partes[0].toUpper() != QLatin1String("BASIC"))
            continue;
        const auto bytes = QByteArray::fromBase64Encoding(partes[1].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes)
            continue;
        const QString par = QString::fromUtf8(*bytes);
        const int dos_puntos = par.indexOf(QLatin1Char(':'));
        userdna = dos_puntos < 0 ? par : par.left(dos_puntos);
        passdna = dos_puntos < 0 ? QString() : par.mid(dos_puntos + 1);
        if (!userdna.isEmpty())
            return;
    }
    userdna = leo_ini_archivo(QStringLiteral("aduana.ini"), QStringLiteral("CONFIGSOAP"), QStringLiteral("USER"));
    passdna = leo_ini_archivo(QStringLiteral("aduana.ini"), QStringLiteral("CONFIGSOAP"), QStringLiteral("PASS"));
}

}  // namespace dravolt
