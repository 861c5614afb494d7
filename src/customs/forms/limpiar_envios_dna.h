#pragma once
// The clearing of the pending sends of every company: a progress label and bar, "Aceptar" when
// done (also after a failure, which is shown).

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace dravolt {

class Tfrm_limpiarEnviosDNA : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_limpiarEnviosDNA(QWidget* parent = nullptr);

    void timerProcesoTimer();

    QLabel* lblProcesando;
    QProgressBar* pbarLimpiarEnviadosDNA;
    QPushButton* btnOk;
    QTimer* timerProceso;

protected:
    void reject() override;     // Escape only once the work is over
};

}  // namespace dravolt
