#pragma once
// "Numeracion Manual del Crt": the customs order number, image and image sequence of one CRT of
// a numbered manifest, typed by hand. The manifest editor fills it and applies the numbers.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace dravolt {

class AvisoCambios;

class TFrm_numera_manual : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_numera_manual(QWidget* parent = nullptr);

    // The whole number typed; 0 when empty or not a number.
    static int entero(const QLineEdit* edit);

    QLineEdit* conoc;
    QLineEdit* nro_dna;
    QLineEdit* imagen;
    QLineEdit* secuencial;
    QPushButton* ok;
    QPushButton* cancelar;

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

}  // namespace dravolt
