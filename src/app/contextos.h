#pragma once
// The objects each business unit works through, gathered from the program's start-up objects:
// the units are handed these instead of reaching for the globals themselves. Each raises
// ErrorBase "El objeto <global> no fue creado" when one of its objects does not exist yet.

#include "parties/maestros.h"
#include "mic/importacion_mic.h"
#include "mic/te_mic.h"
#include "office/te_voucher.h"
#include "printing/contexto_impresion.h"
#include "printing/ganchos_impresion.h"
#include "customs/envio_consolidado.h"
#include "customs/envio_dna.h"

namespace dravolt {

// The master tables, for units that look names and codes up.
Maestros maestros();
// The manifest and CRT objects and the master tables a voucher is filled from.
ObjetosVoucher objetos_voucher();
ContextoImportacionMic contexto_importacion_mic();
ObjetosMensajeDna objetos_mensaje_dna();
ObjetosOficializacion objetos_oficializacion();
ContextoEnvioDna contexto_envio_dna();
ContextoEnvioConsolidado contexto_envio_consolidado();
ContextoImpresion contexto_impresion();
// The settings and the CRT editor's object join it when they exist.
ContextoSalidaImpresion contexto_salida_impresion();
ObjetosGanchosImpresion objetos_ganchos_impresion();

}  // namespace dravolt
