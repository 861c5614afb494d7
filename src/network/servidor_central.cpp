/*
 * Asks the central server for the latest update number and for the lines of one update, through
 * THttpsClientXII. Both requests build their address from the machine setting and a shared path,
 * accept only status 200 and turn an ErrorBase into a logged failure result. The number request
 * runs under one short wait and a small size limit, while the download takes its limits from the
 * caller, who can read them beforehand with limites_descarga_configurados.
 */
#include "network/servidor_central.h"

#include "platform/codificacion.h"
#include "platform/registro.h"
#include "base/ajustes.h"
#include "base/funciones.h"
#include "network/httpsclientxii.h"
#include "network/peticion_http.h"

#include <QUrl>

namespace dravolt {

namespace {

QString programa_o_propio(const QString& programa)
{
    return programa.isEmpty() ? nombre_programa() : programa;
}

QString camino_actualizacion(const QString& programa)
{
    // Encoding the name keeps it a single query value: a "&" in it becomes %26 and cannot start
    // another parameter.
    return QStringLiteral("/ws/update.exe?PROGRAMA=") + QString::fromLatin1(QUrl::toPercentEncoding(programa));
}

// The whole number at the start of the text, after blanks and control characters; 0 when there
// is none or it does not fit.
int numero_al_principio(const QString& texto)
{
    qsizetype i = 0;
    while (i < texto.size() && es_blanco(texto.at(i)))
        ++i;
    const qsizetype desde = i;
    // Only ASCII digits count, and there is no sign: " 123abc" gives 123, "-5" gives 0 and
    // "99999999999", too large for an int, gives 0.
    while (i < texto.size() && texto.at(i) >= QLatin1Char('0') && texto.at(i) <= QLatin1Char('9'))
        ++i;
    bool ok = false;
    const int n = texto.mid(desde, i - desde).toInt(&ok);
    return ok ? n : 0;
}

}  // namespace

QString doy_servidor_central()
{
    const auto valor = Registro(Colmena::Maquina).leo_texto(clave_programa(), QLatin1String(VALOR_SERVIDOR_CENTRAL));
    QString base = valor.leido() ? valor.valor.trimmed() : QString();
    if (base.isEmpty())
        base = QLatin1String(SERVIDOR_CENTRAL_POR_DEFECTO);
    if (!base.contains(QLatin1String("://")))
        base.prepend(QLatin1String("https://"));
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QString url_servidor_central(const QString& camino_y_consulta)
{
    return doy_servidor_central() + camino_y_consulta;
}

int doy_ultima_actualizacion_online(const QString& programa, int espera_ms)
{
    THttpsClientXII cliente;
    cliente.ConnectionTimeout = espera_ms;
    cliente.ResponseTimeout = espera_ms;
    // The total limit is needed besides the other two: a server sending a few bytes at a time
    // would never be silent long enough to end the request.
    cliente.TotalTimeout = espera_ms;
    cliente.LimiteRespuesta = 64 * 1024;   // a number: a longer answer is not one
    try {
        const QString texto = cliente.Get(url_servidor_central(camino_actualizacion(programa_o_propio(programa))));
        if (cliente.httpRes != 200) {
            qCInfo(lcHttp).noquote() << "Número de actualización: el servidor respondió" << cliente.httpRes;
            return 0;
        }
        return numero_al_principio(texto);
    } catch (const ErrorBase& e) {
        qCInfo(lcHttp).noquote() << "Número de actualización:" << e.texto();
        return 0;
    }
}

LimitesDescarga limites_descarga_configurados()
{
    LimitesDescarga l;
    // Widened to qint64 before multiplying, because 2048 MB in bytes no longer fits an int. A
    // setting of 50 gives 52428800 bytes.
    if (const int mb = leo_registro_entero(QLatin1String(VALOR_ACT_LIMITE_MB)); mb > 0)
        l.bytes = qint64(mb) * 1024 * 1024;
    if (const int s = leo_registro_entero(QLatin1String(VALOR_ACT_TIEMPO_TOTAL)); s > 0)
        l.total_ms = s * 1000;
    if (const int s = leo_registro_entero(QLatin1String(VALOR_ACT_SILENCIO)); s > 0)
        l.silencio_ms = s * 1000;
    return l;
}

bool descargo_actualizacion(int n, QStringList& lista, const QString& programa, QString* motivo,
                            const LimitesDescarga& limites, const std::function<void(qint64, qint64)>& progreso)
{
    lista.clear();
    // Stores the reason if the caller wants it, logs it and returns false, so each failing step
    // can return its result directly. The list was cleared before, so it stays empty.
    auto fallo = [motivo](const QString& texto) {
        if (motivo)
            *motivo = texto;
        qCInfo(lcHttp).noquote() << "Descarga de actualización:" << texto;
        return false;
    };
    const QString url = url_servidor_central(camino_actualizacion(programa_o_propio(programa).toUpper())
                                             + QStringLiteral("&Act=") + QString::number(n));
    THttpsClientXII cliente;
    cliente.LimiteRespuesta = limites.bytes;
    cliente.TotalTimeout = limites.total_ms;
    cliente.ResponseTimeout = limites.silencio_ms;
    // Connecting may not outlast the whole download, so a total limit shorter than the client's
    // connection wait lowers that wait.
    cliente.ConnectionTimeout = qMin(cliente.ConnectionTimeout, limites.total_ms);
    cliente.Progreso = progreso;
    QByteArray cuerpo;
    try {
        cliente.Get(url, cuerpo);
    } catch (const ErrorBase& e) {
        return fallo(e.texto());
    }
    if (cliente.httpRes != 200)
        return fallo(QStringLiteral("el servidor respondió con el estado %1").arg(cliente.httpRes));
    // Checked before decoding, so that a binary answer is refused instead of being split into
    // meaningless lines. An empty body passes.
    if (!es_texto_bien_formado(cuerpo))
        return fallo(QStringLiteral("la respuesta del servidor no es un texto válido"));
    lista = lineas_de_texto(texto_de_ansi_o_bom(cuerpo));
    // Clears a reason left over from an earlier failed call that used the same string.
    if (motivo)
        motivo->clear();
    return true;
}

bool verifico_dll(const QString&)
{
    return true;
}

}  // namespace dravolt
