#pragma once
// "Restaurar desde DNA": downloads what customs holds of a manifest and applies it to the
// manifest in memory, showing each step. Its result: 5 "Guardar", 1 "Guardar y Abrir"; anything
// else cancels (the caller saves).

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace dravolt {

class mic;

class Trestaurar : public QDialog {
    Q_OBJECT
public:
    Trestaurar(mic& manifiesto, QWidget* parent = nullptr);

    static constexpr int kGuardar = 5;
    static constexpr int kGuardarYAbrir = 1;

    void Timer1Timer();
    int estado = 0;     // 0 download, 3 done, 99 finished

    QProgressBar* Animate1;
    QLabel* Label1;
    QLabel* imgerror;
    QLabel* imgok;
    QPushButton* ok;
    QPushButton* okopen;
    QTimer* Timer1;

protected:
    void showEvent(QShowEvent* e) override;

private:
    mic& m_mic;
};

// Installs the restore window as the document commands' customs restore service.
void instalo_restauro_dna();

}  // namespace dravolt
