#pragma once
// Restoring a manifest's customs numbering from what customs holds, and clearing the pending
// sends of every company: the work of their screens, without widgets.

#include "mic/servicios_web_mic.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace dravolt {

class mic;

// Applies the manifest data answer to the manifest in memory: every CRT back to new and
// unnumbered, then the header's date and deposit (when customs knows the manifest), and the
// customs numbers of the CRTs and lines it lists. Nothing is saved.
void analizo_informacion(mic& m, const DatosMicDna& datos);

// The steps of the restore screen.
enum class PasoRestauro { Descargando, Analizando, Procesado, Fallido };
struct ResultadoRestauro {
    bool correcto = false;
    QString texto;      // what the screen's label ends with
};
// Downloads the customs data of the manifest (its numero_dna) and applies it; on success the
// manifest gets state 1, no pending operation, numbered and not modified, all in memory. `paso`
// hears each step's text before it runs.
ResultadoRestauro restauro_desde_dna(mic& m, const std::function<void(const QString& texto)>& paso = {});
// The same from an answer already received (the HTTP status and body).
ResultadoRestauro restauro_con_respuesta(mic& m, const LecturaDatosMic& lectura);

// What clearing the pending sends asks of the manifests.
class EnviosPendientes {
public:
    virtual ~EnviosPendientes() = default;
    // The keys of the manifests waiting to be sent.
    virtual QStringList lista_envios_pendientes() = 0;
    // Sets (1) or clears (0) a manifest's pending flag; a database failure raises.
    virtual void seteo_valorModificado(int codigo, int valor) = 0;
};

// The manifests' own answers.
class EnviosPendientesMic final : public EnviosPendientes {
public:
    explicit EnviosPendientesMic(mic& manifiestos) : m_manifiestos(manifiestos) {}
    QStringList lista_envios_pendientes() override;
    void seteo_valorModificado(int codigo, int valor) override;

private:
    mic& m_manifiestos;
};

// Clears the pending flag of every pending manifest of `manifiestos`, one at a time. `progreso`
// hears (k, n) before each and after each with the bar's value; returns the label's final text.
// A database failure raises after what was cleared stays cleared.
struct ProgresoLimpieza {
    std::function<void(const QString& texto)> etiqueta;
    std::function<void(int valor)> barra;
};
QString limpio_envios_dna(EnviosPendientes& manifiestos, const ProgresoLimpieza& progreso);

}  // namespace dravolt
