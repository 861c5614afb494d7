#pragma once
// "Envio de Consolidado a DNA": a consolidation with a pending action sent to customs for a
// company, and the answer's records listed. One send per opening. The objects it works through
// are handed to it (ContextoEnvioConsolidado).

#include "customs/envio_consolidado.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace dravolt {

class TfrmEnvConsDna : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEnvConsDna(const ContextoEnvioConsolidado& contexto, QWidget* parent = nullptr);

    void enviarClick();

    QLabel* Label1;
    QLabel* Label2;
    QComboBox* consolidados;
    QComboBox* empresa;
    QTreeWidget* respuestas;
    QPushButton* enviar;
    QPushButton* BitBtn2;

private:
    ContextoEnvioConsolidado ctx;
};

}  // namespace dravolt
