#pragma once
// Sending a consolidation's pending action to customs and applying the answer, apart from its
// screen: the chosen consolidation's message is signed with the company representative's
// certificate and posted with the program-wide customs user of config01; the request and the
// answer are kept in <data>/pub/ (consolida.xml, consolidaResp.xml). The objects it works through
// are handed to it (ContextoEnvioConsolidado).

#include <QString>

#include <vector>

namespace dravolt {

class config;
class Consolidado;
class empresa;
class Tipo_Doc_Personal;
class TSoapDNA;
class TX509Certificate;
class TX509Signer;

// The objects a consolidation send works through.
struct ContextoEnvioConsolidado {
    Consolidado& consolidados;              // loaded with the consolidation sent
    empresa& compania;                      // loaded with the company chosen on the screen
    // Optional: without it the representative's document kind goes empty.
    Tipo_Doc_Personal* tipos_documento;
    TX509Certificate& certificado;
    TX509Signer& firmante;
    TSoapDNA& servicio;                     // the customs web service
    const config& configuracion;            // the customs login
};

// One row of the answer list: the record's Descripcion and its status text.
struct FilaRespuestaConsolidado {
    QString descripcion;
    QString ayuda;
};

// One record of a consolidation's answer, with the trip number in force once it was read.
struct RegistroRespuestaConsolidado {
    QString tipo;
    QString codigo;
    QString descripcion;
    QString ayuda;
    QString vje;
};

// "Enviar" for the consolidation `consolidado` and the company `empresa` (keys). Fills `filas`
// with the answer's rows. False when it stopped before sending (the message shown); a relay or
// database failure raises ErrorBase.
bool envio_consolidado(const ContextoEnvioConsolidado& ctx, int consolidado, int empresa,
                       std::vector<FilaRespuestaConsolidado>& filas);

// Reads an answer: the records are the children of the root's first element child. A text that
// is not XML raises.
std::vector<RegistroRespuestaConsolidado> proceso_respuesta_consolidado(const QByteArray& respuesta);

// Applies an answer read: an accepted record ("CD00") to `consolidado` in one transaction. The
// rows of the answer list, each with the status in force once its record was applied.
std::vector<FilaRespuestaConsolidado> aplico_respuesta_consolidado(Consolidado& consolidado,
                                                                   const std::vector<RegistroRespuestaConsolidado>& registros);

}  // namespace dravolt
