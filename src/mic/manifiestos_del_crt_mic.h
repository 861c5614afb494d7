#pragma once
// The manifests' answers to the CRT side, given by the manifest object of the run (gl_mic).

#include "crt/manifiestos_del_crt.h"

namespace dravolt {

class ManifiestosDelCrtMic : public ManifiestosDelCrt {
public:
    // Without a manifest object the numbers are empty.
    QString doy_numero(int cod_mic) override;
    QString doy_mic_por_crt_afectado(int cod_crt) override;
    void seteo_operacion_crt(int cod_mic, int cod_crt, const QString& operacion, TVtxQuery& cons) override;
};

}  // namespace dravolt
