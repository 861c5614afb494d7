/*
 * Saves a CRT together with the registration of its number, and deletes CRTs that have no MIC.
 * Each save or deletion is one unit of work, so a failure leaves none of its steps half done.
 * Expected refusals come back as results, a GuardadoCrt value or a list of numbers.
 */
#include "crt/guardado_crt.h"

#include "base/bitacora.h"
#include "base/errores.h"
#include "base/mensajes.h"
#include "database/guardado_confirmado.h"
#include "database/transaccion.h"
#include "parties/te_empresa.h"
#include "crt/lineas_crt.h"

namespace dravolt {

bool numero_cumple_formato(empresa& e, const QString& numero, int pais)
{
    // The country's own row wins and the row of country 0 is the fallback. With neither, or with
    // an empty format, any number is accepted.
    const Numeracion* fila = e.Numeraciones.doy_numeracion_para_pais(pais);
    if (!fila)
        fila = e.Numeraciones.doy_numeracion_para_pais(0);
    if (!fila || fila->formato_crt.trimmed().isEmpty())
        return true;
    // The check is a round trip: a text that yields 45 passes only if formatting 45 gives back
    // exactly the same text.
    const int n = empresa::extraigo_numero(fila->formato_crt, numero, 1);
    return n > 0 && empresa::formateo_numero(n, fila->formato_crt) == numero;
}

GuardadoCrt salvo_crt_con_numeracion(crt& c, empresa* numeracion)
{
    GuardadoCrt r = GuardadoCrt::Guardado;
    try {
        // Returning false from the lambda abandons the save, and r, captured by reference, carries
        // the reason out.
        guardo_sellado(c.base(), ClaveGuardada{c.Codigo, c.incierto}, [&] {
            bloqueo_asignacion_claves(c.base(), QStringLiteral("TR600004"));
            c.Numero = c.Numero.trimmed();
            if (c.existe(c.Numero, c.empresa, c.Codigo)) {
                r = GuardadoCrt::NumeroExiste;
                return false;
            }
            // A null `numeracion` saves the CRT without registering its number.
            if (numeracion)
                numeracion->registro_numero(QStringLiteral("CRT"), c.Numero, c.PaisDestino, c.numero_automatico);
            if (!c.salvo()) {
                r = GuardadoCrt::Fallo;     // its message was shown; the transaction is undone
                return false;
            }
            c.marco_falta_desglose(c.Codigo, false);    // the editor saves only with the split
            return true;
        });
        return r;
    } catch (const ErrorBase& e) {
        qCWarning(lcBD).noquote() << "No se guardó el crt" << c.Numero << ":" << e.texto();
        muestro_mensaje_error(QStringLiteral("Ocurrieron errores al intentar guardar el crt. Error: ") + e.texto());
        return GuardadoCrt::Fallo;
    }
}

// Each CRT has its own transaction, so one refusal does not undo the others: for codes 5, 6 and 7
// where 6 has a MIC, 5 and 7 are deleted and the number of 6 is returned.
QStringList elimino_crts_sin_mic(crt& c, const QList<int>& codigos)
{
    QStringList afectados;
    for (int cod : codigos) {
        Transaccion tx(c.base());
        // The lock is requested before looking for MICs; asking afterwards would leave a gap
        // between the check and the deletion.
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
