#pragma once
// The objects each business unit works through, gathered from the program's start-up objects:
// the units are handed these instead of reaching for the globals themselves. Each raises
// ErrorBase "El objeto <global> no fue creado" when one of its objects does not exist yet.

#include "customs/envio_consolidado.h"
#include "customs/envio_dna.h"
#include "mic/importacion_mic.h"
#include "mic/te_mic.h"

namespace dravolt {

ContextoImportacionMic contexto_importacion_mic();
ObjetosMensajeDna objetos_mensaje_dna();
ObjetosOficializacion objetos_oficializacion();
ContextoEnvioDna contexto_envio_dna();
ContextoEnvioConsolidado contexto_envio_consolidado();

}  // namespace dravolt
