#pragma once
// "Errores y Mensajes de MIC/DTA": the customs errors and messages stored for one manifest, each
// with its kind, the catalogue's name of its code and the text customs sent; a code that blocks
// the manifest shows the first icon, any other the second. Rows stay sorted by their kind.

#include <QDialog>

class QLabel;
class QPushButton;

namespace dravolt {

class TListViewEx;

class Tpanta_err : public QDialog {
    Q_OBJECT
public:
    explicit Tpanta_err(QWidget* parent = nullptr);

    // The errors of the manifest of that key, its number in the label.
    void muestro(int codigo_mic, const QString& numero);

    // The icon index a row shows: 0 a blocking code, 1 any other.
    static int icono_de(int fila, const TListViewEx* lista);

    QLabel* mic;
    TListViewEx* lista;
    QPushButton* btnCerrar;
};

}  // namespace dravolt
