#pragma once
// Sending a consolidation's pending action to customs and applying the answer, apart from its
// screen: the chosen consolidation's message is signed with the company representative's
// certificate and posted with the program-wide customs user of config01; the request and the
// answer are kept in <data>/pub/ (consolida.xml, consolidaResp.xml).

#include <QString>

#include <vector>

namespace dravolt {

// One row of the answer list: the record's Descripcion and its status text.
struct FilaRespuestaConsolidado {
    QString descripcion;
    QString ayuda;
};

// "Enviar" for the consolidation `consolidado` and the company `empresa` (keys). Fills `filas`
// with the answer's rows. False when it stopped before sending (the message shown); a relay or
// database failure raises ErrorBase.
bool envio_consolidado(int consolidado, int empresa, std::vector<FilaRespuestaConsolidado>& filas);

// Reads an answer (the records are the children of the root's first element child) and applies
// an accepted one ("CD00") to gl_consolidado in one transaction. A text that is not XML raises.
std::vector<FilaRespuestaConsolidado> proceso_respuesta_consolidado(const QByteArray& respuesta);

}  // namespace dravolt
