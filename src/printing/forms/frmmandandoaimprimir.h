#pragma once
// The batch-print window ("Imprimiendo"): prints the queued manifests or CRTs one after another
// with a progress bar and closes itself. Printing starts 500 ms after the window is first
// shown; each queued document prints in its own turn of the event loop. A cancelled print
// dialog skips only its document; an engine error ends the batch with its message, and the
// window still closes. It has no title-bar buttons and Escape does not close it while it
// prints.

#include "printing/contexto_impresion.h"
#include "printing/documentos_impresion.h"

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QTimer;

namespace dravolt {

class TfrmMandandoAImprimir : public QDialog {
    Q_OBJECT
public:
    // Resets the print selection: the first document of the batch shows the print dialog. The
    // documents print through `contexto`.
    explicit TfrmMandandoAImprimir(const ContextoSalidaImpresion& contexto, QWidget* padre = nullptr);

    QString tipo;                   // "MIC", "CRT" or "DORSOMIC"
    TDocumentosImprimir lista;

    QLabel* Label1;
    QProgressBar* pb;
    QTimer* Timer1;

    // The documents printed (dialog not cancelled, no error) so far.
    int impresos() const { return m_impresos; }

public slots:
    void Timer1Timer();
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void imprimo_siguiente();
    void termino();

    ContextoSalidaImpresion m_contexto;
    bool primera = true;
    bool m_terminado = false;
    int m_k = 0;
    int m_impresos = 0;
    bool m_mics = false;
};

}  // namespace dravolt
