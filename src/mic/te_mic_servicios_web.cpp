// The manifest's calls to the central web server's officialization service.
#include "base/mensajes.h"
#include "network/httpsclientx.h"
#include "network/servidor_central.h"
#include "xml/funciones_xml.h"
#include "reference/te_tipo_doc_personal.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_empresa.h"
#include "parties/te_representante.h"
#include "parties/te_semis.h"
#include "mic/servicios_web_mic.h"
#include "mic/te_mic.h"
#include "mic/te_mic_interno.h"

#include <QLoggingCategory>
#include <QUrl>

namespace dravolt {

using namespace mic_interno;

namespace {

Q_LOGGING_CATEGORY(lcOficializacion, "dravolt.mic.oficializacion")

// Ballast manifests that crossed before this date are never looked for.
const QString kDesdeOficializacionWeb = QStringLiteral("20210620");

// Only the value is escaped; the name goes in as it is, so it must already be a valid tag name.
// The local `n` hides the number helper of the same name here.
QString etiqueta(const char* nombre, const QString& valor)
{
    const QString n = QLatin1String(nombre);
    return QLatin1Char('<') + n + QLatin1Char('>') + escapo_xml(valor) + QStringLiteral("</") + n + QLatin1Char('>');
}

// Must run before the request, since the client copies its limits when it sends. The same wait
// bounds both a single socket step and the whole exchange.
void preparo_cliente(THttpsClient& cliente)
{
    cliente.SocketTimeout = espera_servicios_mic_ms();
    cliente.TotalTimeout = espera_servicios_mic_ms();
}

}  // namespace

// Loads the manifest's driver, company, representative, truck and semi-trailer into the shared
// objects handed in, replacing what they held, and writes the request one element per line. The
// five objects are dereferenced unchecked and must exist; only the document type catalogue may be
// null.
QStringList mic::lineas_oficializacion(const ObjetosOficializacion& o)
{
    auto& ch = *o.maestros.choferes;
    auto& em = *o.maestros.companias;
    auto& rep = *o.maestros.representantes;
    auto& cam = *o.maestros.flota;
    auto& se = *o.maestros.semirremolques;

    // Each record is cleared first: a code without a record sends empty values, never those of
    // the record loaded before.
    ch.inicializo();
    if (chofer > 0)
        ch.cargo(chofer);
    em.inicializo();
    if (empresa > 0)
        em.cargo(empresa);
    rep.inicializo();
    // Depends on the company being loaded first, as its document fields are the search key. A
    // result below 1 means no representative, and Email then goes out empty.
    const int cod_rep = rep.doy_rep_por_tipo_y_nro_doc(0, em.tipo_doc_rep, em.nro_doc_rep);
    if (cod_rep >= 1)
        rep.cargo(cod_rep);
    cam.inicializo();
    if (camion > 0)
        cam.cargo(camion);
    // The load's own result decides whether there is a semi-trailer, so a code whose record is not
    // found also sends the empty tag.
    const bool con_semi = semi > 0 && se.cargo(semi);
    if (!con_semi)
        se.inicializo();
    // Without a catalogue, or with a type of 0, the element is still sent but empty.
    const QString tipo_doc =
        o.maestros.tipos_documento && em.tipo_doc > 0 ? o.maestros.tipos_documento->doy_cod_doc_por_codigo(em.tipo_doc) : QString();

    return {QStringLiteral("<xml>"),
            etiqueta("NroDna", numero_dna),
            etiqueta("NroOriginal", numero),
            etiqueta("Nro_Doc_Chofer", ch.nro_doc),
            etiqueta("Nombre_Chofer", ch.nombre),
            etiqueta("Nombre_Transportista", em.nombre),
            etiqueta("Nro_Doc_Transportista", em.nro_doc),
            etiqueta("Tipo_Doc_Transportista", tipo_doc),
            etiqueta("Rut_Declarante", em.nro_doc_rep),
            etiqueta("Camion", cam.matricula),
            con_semi ? etiqueta("Semi", se.matricula) : QStringLiteral("<Semi></Semi>"),
            etiqueta("Email", rep.email),
            QStringLiteral("</xml>")};
}

// Sends a manifest without CRT entries to the officialization service and sorts the answer into a
// result. The result is returned whether the user is notified or not.
ResultadoOficializacion mic::WebServiceOficializacion(const ObjetosOficializacion& o, bool Oficializa, bool Notifica)
{
    // Leaves before anything is loaded or sent unless the manifest has no CRT entries, is numbered
    // and the caller asked for it.
    if (crts.Count() > 0 || !numerado || !Oficializa)
        return ResultadoOficializacion::NoCorresponde;
    const QStringList lineas = lineas_oficializacion(o);
    THttpsClient cliente;
    preparo_cliente(cliente);
    QString respuesta;
    {
        // Lives only for the exchange, so it is gone before any notice is shown.
        CursorServiciosMic cursor;
        respuesta = cliente.Post(url_servidor_central(QStringLiteral("/ws/ofimic.exe/in")), lineas);
    }
    ResultadoOficializacion r;
    QString aviso;
    // The status is tested before the body: a 500 is a failure whatever its text, while a 200
    // whose body contains "Error" is a rejection and that body becomes the notice. The match is
    // case-sensitive.
    if (cliente.httpRes != 200) {
        r = ResultadoOficializacion::Fallido;
        aviso = QStringLiteral("No se pudo enviar: Error ") + QString::number(cliente.httpRes);
    } else if (respuesta.contains(QLatin1String("Error"))) {
        r = ResultadoOficializacion::Rechazado;
        aviso = respuesta;
    } else {
        r = ResultadoOficializacion::Enviado;
        aviso = QStringLiteral("Mic Enviado");
    }
    if (Notifica)
        muestro_informacion(aviso);
    else if (r == ResultadoOficializacion::Enviado)
        qCInfo(lcOficializacion).noquote() << "Oficializacion del Mic" << numero << "enviada, estado" << cliente.httpRes;
    else
        qCWarning(lcOficializacion).noquote() << "Oficializacion del Mic" << numero << "no aceptada, estado"
                                              << cliente.httpRes;
    return r;
}

// Looks for another numbered ballast manifest of the same truck with no officialization stored,
// and asks the server about it. A number comes back whenever such a manifest is found, even if the
// server's date has just been stored; an empty text means none was found.
QString mic::Lastre_Anterior_Sin_Oficializar()
{
    // Asked at every "Aceptar": bound and kept prepared on the connection.
    lineas_sql(cons, {QStringLiteral("select numero,numero_dna from TR600007"), QStringLiteral("where codigo<>?"),
                      QStringLiteral("and camion=?"), QStringLiteral("and numerado=1"), QStringLiteral("and lastre=1"),
                      QStringLiteral("and (oficializacion=? or oficializacion is null)"), QStringLiteral("and fecha_cruce>=?"),
                      QStringLiteral("order by fecha_cruce desc")});
    // The values follow the order of the '?' marks: this manifest's own code to leave it out, the
    // truck, the officialization value and the earliest crossing date.
    cons.AbroPreparada({codigoID, camion, texto_ligado(cons, QString()), texto_ligado(cons, kDesdeOficializacionWeb)});
    QString nro;
    QString nro_dna;
    // Only the first row counts, which the descending order makes the latest crossing.
    if (!cons.Eof()) {
        nro = t(cons, "numero");
        nro_dna = t(cons, "numero_dna");
    }
    // The query is released before the wait on the network and before the update below.
    cons.Close();
    if (nro.isEmpty())
        return QString();

    THttpsClient cliente;
    preparo_cliente(cliente);
    QString respuesta;
    {
        CursorServiciosMic cursor;
        respuesta = cliente.Get(url_servidor_central(QStringLiteral("/ws/ofimic.exe/fechaofi?NroDna=")
                                                     + QString::fromLatin1(QUrl::toPercentEncoding(nro_dna))));
    }
    const QString fecha = respuesta.trimmed();
    // Both checks are needed: a transfer can break off after a 200 status has arrived, and its
    // partial body must not be taken for an answer.
    const bool contesto = cliente.httpRes == 200 && cliente.UltimoError().isEmpty();
    // The server gives only a day, so noon is added: 20240315 is stored as 20240315120000. An
    // empty answer means not officialized, and other text counts as a failed consultation.
    if (contesto && es_fecha_yyyymmdd(fecha))
        seteo_oficializacion_por_dna(nro_dna, fecha + QStringLiteral("120000"));
    else if (contesto && fecha.isEmpty())
        muestro_mensaje_error(QStringLiteral("Atencion: el Mic Lastre ") + nro
                              + QStringLiteral(" con la misma matricula se encuentra sin oficializar"));
    else
        muestro_mensaje_error(QStringLiteral("No se pudo consultar al servidor la oficializacion del Mic Lastre ") + nro);
    return nro;
}

}  // namespace dravolt
