#pragma once
// PDF export of a manifest (cover and continuation sheets) and of a CRT, drawn by the report
// engine from the reference templates 1 (cover), 3 (continuation sheet) and 2 (CRT) with the
// stored print values of each sheet. One PDF per document, its sheets in order.
//
// The questions and messages go through the message functions (base/mensajes.h), so a test
// answers them. The values pass to the engine in memory: no definition or data files are
// written. The file is written whole to a temporary file beside it and renamed over an
// existing one, so a failed export neither leaves half a file nor loses the previous one.
//
// Both exports take the objects they work through from their caller (ContextoSalidaImpresion) and,
// bound to them, fit a service table entry `std::function<QString(int)>` (ServicioExportoPdf):
// they take the document's key and return the full path written, or an empty text.

#include "printing/contexto_impresion.h"
#include "printing/motor/motor.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace dravolt {

class crt;

using ServicioExportoPdf = std::function<QString(int codigo)>;

// Exports the manifest with key `codigo` to "<number>_MIC.pdf". Asks "¿Desea exportar MIC
// Carátula. Numero: <number>?" and, when the manifest has continuation sheets stored, "¿Desea
// exportar continuaciones?"; every stored sheet is exported. The values are assembled first when
// the manifest has none (no rebuild). Answering No to both writes nothing and leaves an existing
// file alone.
QString exporto_mic_pdf(const ContextoSalidaImpresion& ctx, int codigo);

// Exports the CRT with key `codigo` to "<number>.pdf": the CRT the editor holds when it holds that
// key (the caller loaded it), otherwise read into an object of its own. Asks "¿Desea exportar
// CRT. Numero: <number>?".
QString exporto_crt_pdf(const ContextoSalidaImpresion& ctx, int codigo);
// The same for a CRT already loaded.
QString exporto_crt_pdf(const ContextoSalidaImpresion& ctx, const crt& documento);

// The folder the PDF files go to: DIR_PDF of the settings, else (also without settings) the "pdf"
// working folder of the data folder (never the temporary folder, which the next export empties).
QString carpeta_pdf(const config* configuracion);

// The file a document number exports to inside `carpeta`: every "/" becomes "-", then every
// character outside A-Z a-z 0-9 . _ - becomes "-", followed by `sufijo` ("_MIC.pdf", ".pdf").
// Empty when the number is empty or made only of dots, or the path would leave the folder.
QString ruta_pdf(const QString& carpeta, const QString& numero, const QString& sufijo);

// Opening files (and http/https addresses) with the desktop's program for them. The default opener goes through
// QDesktopServices, and gives false without trying when the desktop has no program for the
// file's type; tests install one that records. Installing an empty opener restores the
// default; the previous one is returned.
using AbridorEscritorio = std::function<bool(const QString& archivo)>;
AbridorEscritorio instalo_abridor_escritorio(AbridorEscritorio abridor);
bool abro_en_escritorio(const QString& archivo);
// Opens every non-empty path of the list; the number opened.
int abro_pdfs(const QStringList& archivos);

}  // namespace dravolt
