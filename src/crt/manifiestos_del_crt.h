#pragma once
// What the CRT side asks of the manifests that carry CRT lines. The manifests live in the layer
// above the CRT, so the CRT owns this interface and the manifest layer answers it; the program
// creates that answer at start-up, after the manifest object, as gl_manifiestos_del_crt.

#include "database/vtxquery.h"

#include <QString>

#include <memory>

namespace dravolt {

class ManifiestosDelCrt {
public:
    virtual ~ManifiestosDelCrt() = default;

    // The number of the manifest with that key; empty when there is none.
    virtual QString doy_numero(int cod_mic) = 0;
    // The numbers of the manifests that carry the CRT, newest first, joined by CR; empty when none.
    virtual QString doy_mic_por_crt_afectado(int cod_crt) = 0;
    // Marks the manifest modified and its CRT with the operation to send, through `cons`, in one
    // transaction (a savepoint inside the caller's); errors raise.
    virtual void seteo_operacion_crt(int cod_mic, int cod_crt, const QString& operacion, TVtxQuery& cons) = 0;
};

// The manifests' answers of this run; none until the start-up creates them.
extern std::unique_ptr<ManifiestosDelCrt> gl_manifiestos_del_crt;

}  // namespace dravolt
