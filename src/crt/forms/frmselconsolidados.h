#pragma once
// The chooser "Seleccion de Consolidado": every consolidation by name, newest first. Its items
// carry the consolidation keys, so that two consolidations stored with one name stay apart.

#include <QDialog>

class QComboBox;
class QPushButton;

namespace dravolt {

class TfrmSelConsolidados : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelConsolidados(QWidget* parent = nullptr);

    // The key of the chosen consolidation; 0 when none is chosen.
    int consolidado() const;

    QComboBox* consolidados;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};

}  // namespace dravolt
