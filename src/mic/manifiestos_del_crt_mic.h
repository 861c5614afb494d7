#pragma once
// The manifests' answers to the CRT side, given by the manifest object it is handed.

#include "crt/manifiestos_del_crt.h"

namespace dravolt {

class mic;

class ManifiestosDelCrtMic : public ManifiestosDelCrt {
public:
    explicit ManifiestosDelCrtMic(mic& manifiestos) : m_manifiestos(manifiestos) {}

    QString doy_numero(int cod_mic) override;
    QString doy_mic_por_crt_afectado(int cod_crt) override;
    void seteo_operacion_crt(int cod_mic, int cod_crt, const QString& operacion, TVtxQuery& cons) override;

private:
    mic& m_manifiestos;
};

}  // namespace dravolt
