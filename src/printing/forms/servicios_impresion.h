#pragma once
// Installs the printing services: the print dialog and the system's print dialog for the print
// routines, and the batch window and the back-side dialog and print in the table of the main
// window's document commands. Called in main.cpp before the actions are wired, with what gives
// the objects the documents print through (asked at each print, a missing one told as an error).

#include "mic/editor_mic.h"
#include "printing/contexto_impresion.h"
#include "printing/forms/servicios_documentos.h"

#include <QString>
#include <QVector>

#include <functional>
#include <optional>

class QWidget;

namespace dravolt {

void instalo_servicios_impresion(std::function<ContextoSalidaImpresion()> contexto);

// The services themselves.
// The measure of an itinerary in box 40 of the cover template of a company and destination
// country, the box built by that cover's assembly rules for the manifest being edited (the
// manifest editor's room shown and refusal); empty when no template or rule measures it.
MedidaRuta medida_ruta_en_caratula(const ContextoImpresion& contexto, int empresa, int pais_destino);
// The batch window over the queue (nothing shown for an empty queue); the documents printed.
int imprimo_lote(const ContextoSalidaImpresion& contexto, QWidget* padre, const QString& tipo,
                 const QVector<documento_en_cola>& cola);
std::optional<eleccion_dorso> elijo_dorso(QWidget* padre);
// The back side of template code `tipo` (5, 6, 7) with the engine error shown as a message.
void imprimo_dorso_con_mensajes(const ContextoSalidaImpresion& contexto, int tipo, int copias);
// The system's print dialog, offering first the printer last chosen for manifests: the queue
// chosen, nothing when cancelled or when it prints to a file.
std::optional<QString> elijo_impresora_sistema(const QString& titulo);

}  // namespace dravolt
