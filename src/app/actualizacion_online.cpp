#include "app/actualizacion_online.h"

#include "common/funciones.h"
#include "common/mensajes.h"
#include "common/peticion_http.h"
#include "common/transaccion.h"

namespace dravolt {

QString texto_procesando_actualizaciones(int pasada, int pendientes)
{
    return QStringLiteral("Procesando ") + QString::number(pasada) + QStringLiteral(" de ")
           + QString::number(pendientes) + QStringLiteral(" actualizaciones");
}

ActualizacionOnline::ActualizacionOnline(DBConn& dna) : m_db(dna), cons(dna) {}

int ActualizacionOnline::doy_ult_online()
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select ult_online from config01"));
    cons.Open();
    const int n = cons.Eof() ? 0 : cons.FieldByName(QStringLiteral("ult_online")).AsInteger();
    cons.Close();
    return n;
}

void ActualizacionOnline::salvo_ult_online(int n)
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("update config01"));
    cons.SQL.Add(QStringLiteral("set ult_online=") + QString::number(n));
    cons.SQL.Add(QStringLiteral("where 1=1"));
    cons.ExecSQL();
    if (cons.FilasAfectadas() == 0) {
        // Without its row the number would never be kept and every run would apply everything again.
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("insert into config01 (ult_online) values (") + QString::number(n) + QStringLiteral(")"));
        cons.ExecSQL();
    }
}

bool ActualizacionOnline::aplico_actualizacion_online(int n, const QStringList& lista)
{
    Transaccion tx(m_db);
    // Holds the config01 row until the end, so another workstation applying the same update
    // waits and then finds it applied.
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("update config01 set ult_online=ult_online where 1=1"));
    cons.ExecSQL();
    if (doy_ult_online() >= n)
        return false;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QString linea = recorto(lista.at(i));
        if (linea.isEmpty())
            continue;
        const QString donde = QStringLiteral("línea ") + QString::number(i + 1) + QStringLiteral(": ");
        if (!TVtxQuery::tieneWhere(linea))
            throw ErrorBase(donde + QStringLiteral("Falta el where en la consulta"));
        cons.SQL.Clear();
        cons.SQL.Add(linea);
        try {
            cons.ExecSQL();
        } catch (const ErrorBD& e) {
            throw ErrorBase(donde + e.texto());
        }
    }
    salvo_ult_online(n);
    tx.commit();
    return true;
}

QString resumen_actualizacion_online(const ResultadoActualizacionOnline& r)
{
    if (!r.error.isEmpty())
        return QString();
    if (r.publicada <= 0)
        return QStringLiteral("No se pudo consultar el servidor de actualizaciones: no respondió o no tiene "
                              "actualizaciones publicadas.");
    if (r.aplicadas <= 0)
        return QStringLiteral("Los datos de Aduana están al día: no hay actualizaciones nuevas.");
    if (r.aplicadas == 1)
        return QStringLiteral("Se aplicó 1 actualización de los datos de Aduana (número %1).").arg(r.aplicada);
    return QStringLiteral("Se aplicaron %1 actualizaciones de los datos de Aduana (hasta la número %2).")
        .arg(r.aplicadas)
        .arg(r.aplicada);
}

EstadoActualizacionOnline ActualizacionOnline::verifico(int espera_ms)
{
    EstadoActualizacionOnline e;
    e.publicada = doy_ultima_actualizacion_online(programa, espera_ms);
    try {
        e.aplicada = doy_ult_online();
    } catch (const ErrorBase& error) {
        e.error = QStringLiteral("No se pudo leer la última actualización aplicada: ") + error.texto();
        qCInfo(lcHttp).noquote() << e.error;
    }
    return e;
}

ResultadoActualizacionOnline ActualizacionOnline::aplico_pendientes(const AvisosActualizacion& avisos)
{
    ResultadoActualizacionOnline r;
    auto informo_error = [&avisos, &r](const QString& texto) {
        r.error = texto;
        if (avisos.error)
            avisos.error(texto);
        else
            muestro_mensaje_error(texto);
    };
    auto progreso = [&avisos](int pasada, int pendientes, const QString& texto) {
        if (avisos.progreso)
            avisos.progreso(pasada, pendientes, texto);
    };

    r.publicada = doy_ultima_actualizacion_online(programa);
    try {
        r.aplicada = doy_ult_online();
    } catch (const ErrorBase& e) {
        informo_error(QStringLiteral("No se pudo leer la última actualización aplicada: ") + e.texto());
        return r;
    }
    const int pendientes = r.publicada - r.aplicada;
    if (pendientes <= 0)
        return r;

    int pasada = 0;
    for (int i = r.aplicada + 1; i <= r.publicada; ++i) {
        ++pasada;
        progreso(pasada, pendientes, texto_procesando_actualizaciones(pasada, pendientes));
        QStringList lineas;
        QString motivo;
        if (!descargo_actualizacion(i, lineas, programa, &motivo)) {
            informo_error(QStringLiteral("No se pudo descargar la actualización ") + QString::number(i)
                          + QStringLiteral(": ") + motivo);
            break;
        }
        try {
            if (aplico_actualizacion_online(i, lineas))
                ++r.aplicadas;
            r.aplicada = i;
        } catch (const ErrorBase& e) {
            informo_error(QStringLiteral("No se pudo aplicar la actualización ") + QString::number(i)
                          + QStringLiteral(": ") + e.texto());
            break;
        }
    }
    progreso(0, 0, QString());
    return r;
}

}  // namespace dravolt
