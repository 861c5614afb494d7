#pragma once
// Printing CRTs and manifests (with their continuation sheets) and blank back sides on the
// system's print queues, through the report engine, on the first print bundle the caller hands
// (ContextoSalidaImpresion::documentos).
//
// Every print job is one sheet: its template's definition with the stored values of the sheet
// in memory (no definition or data files), the footer "Pie" set for the copy pass. The passes
// of a document are one per ticked copy legend, printed "Cantidad de impresiones" times each,
// plus one pass of the extra copies ("Via Copias") with the footer "Copia" ("Copia " on a
// continuation sheet). A manifest prints all the passes of its cover, then all the passes of
// continuation sheet 1, of sheet 2, and so on.
//
// Printers are chosen and kept by name (PRINTERMIC, PRINTERCRT, PRINTERCONT) and every job goes
// to the named queue. Jobs reach the paper through a replaceable output maker (tests record
// them); the print dialog and the system's print dialog of the back sides are replaceable
// hooks that the forms install.

#include "printing/contexto_impresion.h"
#include "printing/motor/motor.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace dravolt {

// The choices of the last print dialog, kept from one document of a batch to the next.
struct SeleccionImpresion {
    QString impresora_doc;          // covers and CRTs
    QString impresora_cont;         // continuation sheets
    int mantener_config = -1;       // 1: the rest of the batch prints without the dialog
    bool imprime_doc = true;        // print a manifest's cover
    bool imprime_cont = true;       // print a manifest's continuation sheets
    int cant_impresiones = 1;       // copies of each legend pass
    int hoja_continuacion = 0;      // the one continuation sheet to print; 0 all of them
    bool cancelada = false;         // the last dialog was closed without "Imprimir"
};

SeleccionImpresion& seleccion_impresion();
// Printers cleared, the dialog shown again, one print, every sheet, not cancelled; the templates
// read are forgotten (a batch reads each template it needs once).
void inicializo_seleccion_impresion();
bool impresion_cancelada();

// What the print dialog is shown with.
struct PedidoImpresion {
    QString empresa;
    QString numero;
    int tipo = 0;                   // 1 manifest, 2 CRT
    int hojas = 0;                  // continuation sheets (0: the group stays hidden)
};
// What it answered with "Imprimir". The dialog itself ticks the program's copy legends, sets
// their extra copies and keeps the printer names in the registry.
struct RespuestaImpresion {
    QString impresora_doc;
    QString impresora_cont;
    bool imprime_doc = true;
    bool imprime_cont = true;
    bool mantener = false;          // "Aplicar configuración a todas las impresiones"
    int hoja = 0;                   // 0: "Todos"; else the sheet number typed
    int cant_impresiones = 1;       // 0 counts as 1
};
// Shows the print dialog; nothing when it was cancelled.
using DialogoImpresion = std::function<std::optional<RespuestaImpresion>(const PedidoImpresion&)>;
// Installs the dialog; returns the previous one. Without one every print is cancelled.
DialogoImpresion instalo_dialogo_impresion(DialogoImpresion dialogo);

// The system's print dialog of the back sides: the queue chosen, nothing when cancelled.
using DialogoImpresora = std::function<std::optional<QString>(const QString& titulo)>;
DialogoImpresora instalo_dialogo_impresora(DialogoImpresora dialogo);

// Where a job goes: an output for the named queue, the number of copies and the job's title.
// The default sends to the CUPS queue (motor::SalidaImpresora). Installing an empty maker
// restores the default; the previous one is returned.
using FabricaSalida =
    std::function<std::unique_ptr<motor::Salida>(const QString& impresora, int copias, const QString& titulo)>;
FabricaSalida instalo_fabrica_salida(FabricaSalida fabrica);

// The text of an engine error as it reaches the user: "Ocurrio un error al intentar imprimir el
// documento. Verifique la plantilla." + CR + " Error: " + the engine's message.
QString error_impresion(const QString& mensaje);

// Shows the print dialog (unless the previous one said to keep the choice) and stores the
// answer in the selection; a cancelled dialog leaves the selection as it was, cancelled.
void muestro_seleccion_impresion(const QString& empresa, const QString& numero, int tipo, int hojas);

// Prints one page on the named queue with that many copies; an engine error raises ErrorBase
// with error_impresion's text.
void imprimo_reporte(const motor::PaginaInforme& pagina, const QString& impresora, int copias,
                     const motor::OpcionesMotor& opciones, const QString& titulo);

// The manifest / CRT with that key, every pass, after the print dialog. Messages go through the
// message functions; an engine error raises (the remaining passes are not printed).
void imprimo_mic(const ContextoSalidaImpresion& ctx, int codigo);
void imprimo_crt(const ContextoSalidaImpresion& ctx, int codigo);
// The back side of reference template `codigo` (5 manifest, 6 CRT, 7 continuation sheet),
// `copias` copies on the queue chosen in the system's print dialog, scaled by AJUSTO_MIC and
// HOJA_MIC. An engine error raises.
void imprimo_dorso(const ContextoSalidaImpresion& ctx, int codigo, int copias);

// The footer of copy pass `copia` (from 1): the text of the copia-th ticked legend of `copias`
// while there are legends; after them "Copia" (`continuacion`: "Copia ", also for a legend with
// an empty text).
QString pie_de_pasada(const leyendas& copias, int copia, bool continuacion);

}  // namespace dravolt
