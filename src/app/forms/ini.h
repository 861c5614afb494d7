#pragma once
// The splash window shown while the program starts: progress text, version, holiday picture.

#include <QWidget>

class QLabel;

namespace dravolt {

class Tinicio : public QWidget {
    Q_OBJECT
public:
    explicit Tinicio(QWidget* parent = nullptr);

    // Shows a progress text and repaints at once.
    void muestro_proceso(const QString& texto);

    QLabel* Image3 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* fiestas = nullptr;
    QLabel* lblProceso = nullptr;
    QLabel* version = nullptr;
    QLabel* opsys = nullptr;

protected:
    void paintEvent(QPaintEvent* e) override;
};

extern Tinicio* inicio;

}  // namespace dravolt
