#include "crt/guardado_crt.h"

#include "crt/lineas_crt.h"

#include "base/bitacora.h"
#include "base/errores.h"
#include "base/mensajes.h"
#include "database/transaccion.h"
#include "parties/te_empresa.h"

#include <cmath>

namespace dravolt {

bool numero_cumple_formato(empresa& e, const QString& numero, int pais)
{
    const Numeracion* fila = e.Numeraciones.doy_numeracion_para_pais(pais);
    if (!fila)
        fila = e.Numeraciones.doy_numeracion_para_pais(0);
    if (!fila || fila->formato_crt.trimmed().isEmpty())
        return true;
    const int n = empresa::extraigo_numero(fila->formato_crt, numero, 1);
    return n > 0 && empresa::formateo_numero(n, fila->formato_crt) == numero;
}

GuardadoCrt salvo_crt_con_numeracion(crt& c, empresa* numeracion)
{
    const int codigo_antes = c.Codigo;
    try {
        Transaccion tx(c.base());
        bloqueo_asignacion_claves(c.base(), QStringLiteral("TR600004"));
        c.Numero = c.Numero.trimmed();
        if (c.existe(c.Numero, c.empresa, c.Codigo))
            return GuardadoCrt::NumeroExiste;
        if (numeracion)
            numeracion->registro_numero(QStringLiteral("CRT"), c.Numero, c.PaisDestino, c.numero_automatico);
        if (!c.salvo())
            return GuardadoCrt::Fallo;      // its message was shown; the transaction is undone
        c.marco_falta_desglose(c.Codigo, false);    // the editor saves only with the split
        tx.commit();
        return GuardadoCrt::Guardado;
    } catch (const ErrorBase& e) {
        const int codigo_escrito = c.Codigo;
        c.Codigo = codigo_antes;
        QString motivo = e.texto();
        const auto* bd = dynamic_cast<const ErrorBD*>(&e);
        if (bd && bd->sqlstate() == QLatin1String("08007")) {
            // The answer to the commit was lost: what the server holds now says whether it was stored.
            const BusquedaGuardado b = busco_crt_guardado(c, codigo_escrito);
            if (b == BusquedaGuardado::Guardado) {
                c.Codigo = codigo_escrito;
                return GuardadoCrt::Guardado;
            }
            motivo = motivo_confirmacion_perdida(b);
        }
        qCWarning(lcBD).noquote() << "No se guardó el crt" << c.Numero << ":" << e.texto();
        muestro_mensaje_error(QStringLiteral("Ocurrieron errores al intentar guardar el crt. Error: ") + motivo);
        return GuardadoCrt::Fallo;
    }
}

BusquedaGuardado busco_crt_guardado(crt& hecho, int codigo)
{
    if (codigo <= 0)
        return BusquedaGuardado::NoGuardado;
    try {
        hecho.base().verifico_conexion();
        crt guardado(hecho.base());
        if (!guardado.cargo(codigo) || guardado.Numero != hecho.Numero || guardado.empresa != hecho.empresa
            || guardado.remitente != hecho.remitente || guardado.destinatario != hecho.destinatario
            || guardado.Count() != hecho.Count())
            return BusquedaGuardado::NoGuardado;
        const std::vector<crt_lin> a = guardado.copia_lineas();
        const std::vector<crt_lin> b = hecho.copia_lineas();
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].linea != b[i].linea || milesimas(a[i].bultos) != milesimas(b[i].bultos)
                || milesimas(a[i].pesobruto) != milesimas(b[i].pesobruto)
                || std::llround(a[i].valor * 100) != std::llround(b[i].valor * 100)
                || a[i].tipobulto.trimmed() != b[i].tipobulto.trimmed()
                || a[i].descripcion_corta().trimmed() != b[i].descripcion_corta().trimmed())
                return BusquedaGuardado::NoGuardado;
        qCWarning(lcBD).noquote() << "El crt" << hecho.Numero << "quedó guardado aunque se perdió la respuesta al confirmarlo";
        return BusquedaGuardado::Guardado;
    } catch (const ErrorBase& e) {
        qCWarning(lcBD).noquote() << "No se pudo ver si el crt" << hecho.Numero << "quedó guardado:" << e.texto();
        return BusquedaGuardado::NoSeSabe;
    }
}

QString motivo_confirmacion_perdida(BusquedaGuardado b)
{
    if (b == BusquedaGuardado::NoGuardado)
        return QStringLiteral("Se perdió la conexión con la base de datos al confirmar los cambios y el crt no quedó "
                              "guardado; guárdelo nuevamente.");
    return QStringLiteral("Se perdió la conexión con la base de datos al confirmar los cambios; no se sabe si el crt "
                          "quedó guardado. Verifíquelo cuando vuelva la conexión.");
}

QStringList elimino_crts_sin_mic(crt& c, const QList<int>& codigos)
{
    QStringList afectados;
    for (int cod : codigos) {
        Transaccion tx(c.base());
        bloqueo_crts_para_saldos(c.base(), {cod});
        if (!mics_del_crt(c.base(), cod).empty()) {
            afectados << c.doy_numero(cod);
            continue;
        }
        c.elimino(cod);
        tx.commit();
    }
    return afectados;
}

}  // namespace dravolt
