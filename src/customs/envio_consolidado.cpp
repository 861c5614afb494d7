// Sending a consolidation to customs and applying its answer.
#include "customs/envio_consolidado.h"

#include "platform/carpetas.h"
#include "base/ajustes.h"
#include "base/errores.h"
#include "base/mensajes.h"
#include "database/te_config.h"
#include "xml/espacio_dae.h"
#include "xml/funciones_xml.h"
#include "reference/te_tipo_doc_personal.h"
#include "parties/te_empresa.h"
#include "crt/te_consolidado.h"
#include "customs/envio_dna.h"
#include "customs/respuesta_dna.h"
#include "customs/utilsoapdna.h"
#include "customs/x509cert.h"

#include <QDir>
#include <QFile>

namespace dravolt {

std::vector<RegistroRespuestaConsolidado> proceso_respuesta_consolidado(const QByteArray& respuesta)
{
    QDomDocument doc;
    QString motivo;
    if (!cargo_respuesta_dna(respuesta, doc, &motivo))
        throw ErrorBase(QStringLiteral("La respuesta de la aduana no se pudo leer: ") + motivo);
    std::vector<RegistroRespuestaConsolidado> registros;
    // Kept outside the loop because leo_registro_dna works on the same references for every
    // record: a trip number found in one record is still there for those after it.
    ReferenciasDna refs;
    // A root without an element child gives a null element, whose children are null too, so the
    // result is an empty list and not an error.
    const QDomElement lista = doc.documentElement().firstChildElement();
    for (QDomElement e = lista.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const RegistroDna r = leo_registro_dna(e, refs, false);
        registros.push_back({r.tipo, r.codigo, r.descripcion, r.ayuda, refs.vje});
    }
    return registros;
}

std::vector<FilaRespuestaConsolidado> aplico_respuesta_consolidado(Consolidado& consolidado,
                                                                   const std::vector<RegistroRespuestaConsolidado>& registros)
{
    std::vector<FilaRespuestaConsolidado> filas;
    // Carries over from record to record: after a record of type "S" with help text "X", a
    // following record that sets no status also gets "X" in its row. Rows before the first status
    // have it empty.
    QString status;
    for (const RegistroRespuestaConsolidado& r : registros) {
        // Tested before the type, so an accepted record takes its status from aplico_aceptacion
        // and not from its own help text, even when its type is "S". An empty text from there
        // keeps the earlier status.
        if (r.codigo == QLatin1String("CD00")) {
            const QString texto = consolidado.aplico_aceptacion(r.vje);
            if (!texto.isEmpty())
                status = texto;
        } else if (r.tipo == QLatin1String("S")) {
            status = r.ayuda;
        }
        filas.push_back({r.descripcion, status});
    }
    return filas;
}

bool envio_consolidado(const ContextoEnvioConsolidado& ctx, int consolidado, int empresa_,
                       std::vector<FilaRespuestaConsolidado>& filas)
{
    // Emptied before the first check, so a send that stops early leaves no rows of a former
    // answer.
    filas.clear();
    if (consolidado <= 0)
        return false;
    if (espacio_nombres_dae_sin_configurar()) {
        muestro_mensaje_error(QString::fromUtf8(MSJ_SIN_NAMESPACE_DAE));
        return false;
    }
    // Loads the consolidation into the shared object that builds the message below and later
    // receives the acceptance, so it must not be reloaded with another key in between.
    if (!ctx.consolidados.Cargo(consolidado)) {
        muestro_mensaje_error(QStringLiteral("No se encontro el Consolidado."));
        return false;
    }
    empresa& emp = ctx.compania;
    if (!emp.cargo(empresa_)) {
        muestro_mensaje_error(QStringLiteral("No se encontro la empresa elegida."));
        return false;
    }
    // Needs the company loaded just above, whose representative's document number picks the
    // certificate. The callee shows its own messages, so nothing is added here.
    if (!preparo_certificado_firma(ctx.certificado, ctx.firmante, emp.nro_doc_rep,
                                   QStringLiteral("No se encontro certificado Digital del Representante")))
        return false;
    const QString cod_doc =
        ctx.tipos_documento ? ctx.tipos_documento->doy_cod_doc_por_codigo(emp.tipo_doc_rep) : QString();
    const QString mensaje = ctx.consolidados.DAE(cod_doc, emp.nro_doc_rep);
    const QString firmado = ctx.firmante.SignXml(mensaje);
    const QDir pub(carpeta_publica_envio());
    // The signed request is on disk before it is posted, and a failed write raises, so nothing
    // goes out without its copy.
    if (!escribo_archivo_privado(pub.filePath(QStringLiteral("consolida.xml")), firmado.toUtf8()))
        throw ErrorBase(QStringLiteral("No se pudo escribir ") + QDir::toNativeSeparators(pub.filePath(QStringLiteral("consolida.xml"))));
    ctx.servicio.RequestSoapDna(QStringLiteral("CONSOLIDA"), {firmado}, ctx.configuracion.userDna, ctx.configuracion.pwdDna, false, true);
    const QString archivo = pub.filePath(QStringLiteral("consolidaResp.xml"));
    // Saved before it is parsed: an answer that cannot be read as XML raises further on, but its
    // bytes remain in the folder.
    if (!escribo_archivo_privado(archivo, ctx.servicio.ResponseStream))
        throw ErrorBase(QStringLiteral("No se pudo escribir ") + QDir::toNativeSeparators(archivo));
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorBase(QStringLiteral("No se pudo leer ") + QDir::toNativeSeparators(archivo));
    // The answer is read in full before any of it is applied, so unreadable XML leaves the
    // consolidation untouched.
    filas = aplico_respuesta_consolidado(ctx.consolidados, proceso_respuesta_consolidado(f.readAll()));
    return true;
}

}  // namespace dravolt
