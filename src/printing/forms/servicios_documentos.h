#pragma once
// The services the main window's document commands hand their work to: PDF import and export,
// batch printing, the printed-fields screen, back-side printing, the copy of a CRT's stored print
// values, the restore from customs and the voucher page. Each entry stays empty until the
// subsystem that does the work installs it (before the main window's actions are wired, in
// main.cpp); an action whose service is empty stays disabled.

#include <QString>
#include <QVector>

#include <functional>
#include <optional>

class QWidget;

namespace dravolt {

class mic;

// One row of the batch-print queue: the document's key, its kind (1 manifest, 2 CRT) and the
// caption shown while it prints.
struct documento_en_cola {
    int codigo = 0;
    int tipo = 0;
    QString descripcion;
};

// What the back-side dialog answered: the index of its list and the number of copies.
struct eleccion_dorso {
    int indice = 0;
    int copias = 0;
};

struct ServiciosDocumentos {
    // PDF import into gl_mic (already cleared, record type "A") or into gl_crt; true when
    // something was imported.
    std::function<bool(QWidget* padre, const QString& archivo)> importo_mic_pdf;
    std::function<bool(QWidget* padre, const QString& archivo)> importo_crt_pdf;

    // PDF export of a manifest by key, or of the CRT loaded in gl_crt with that key: the path
    // written, or an empty text.
    std::function<QString(int codigo)> exporto_mic_pdf;
    std::function<QString(int codigo)> exporto_crt_pdf;

    // The batch-print window (tipo "MIC" or "CRT") over a non-empty queue, shown modally.
    std::function<void(QWidget* padre, const QString& tipo, const QVector<documento_en_cola>& cola)>
        imprimo_lote;

    // The printed-fields screen of a document already loaded and assembled, shown modally:
    // kind (1 manifest, 2 CRT), company, destination country, key, and preview or editing.
    std::function<void(QWidget* padre, int tipo, int empresa, int pais, int codigo, bool vista_previa)>
        campos_impresion;

    // Back-side printing: the choice dialog (nothing when cancelled) and the print of kind
    // `tipo` with `copias` copies.
    std::function<std::optional<eleccion_dorso>(QWidget* padre)> elijo_dorso;
    std::function<void(int tipo, int copias)> imprimo_dorso;

    // Copies the stored print values of CRT `origen` to the saved copy `nuevo` whose number is
    // `numero_nuevo`.
    std::function<void(int origen, int nuevo, const QString& numero_nuevo)> copio_valores_impresion;

    // The restore-from-customs window over a manifest with a customs number; its modal result
    // (5 "Guardar", 1 "Guardar y Abrir", anything else cancels). Changes stay in `manifiesto`.
    std::function<int(QWidget* padre, mic& manifiesto)> restauro_desde_dna;

    // The voucher of a numbered manifest: shown on screen (`en_pantalla`) or printed.
    std::function<void(QWidget* padre, int codigo_mic, bool en_pantalla)> voucher;
};

// The program's one table.
ServiciosDocumentos& servicios_documentos();

}  // namespace dravolt
