/*
 * Forwards the CRT side's two look-ups to the held mic object, while setting an operation goes to
 * Mic_CRTS, on the query the caller passes.
 */
#include "mic/manifiestos_del_crt_mic.h"

#include "mic/te_mic.h"

namespace dravolt {

QString ManifiestosDelCrtMic::doy_numero(int cod_mic)
{
    return m_manifiestos.doy_numero(cod_mic);
}

QString ManifiestosDelCrtMic::doy_mic_por_crt_afectado(int cod_crt)
{
    return m_manifiestos.doy_mic_por_crt_afectado(cod_crt);
}

void ManifiestosDelCrtMic::seteo_operacion_crt(int cod_mic, int cod_crt, const QString& operacion, TVtxQuery& cons)
{
    Mic_CRTS::seteo_operacion(cod_mic, cod_crt, operacion, cons);
}

}  // namespace dravolt
