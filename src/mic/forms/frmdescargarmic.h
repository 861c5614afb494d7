#pragma once
// "Descargar MIC": stores a manifest that is not yet in the database exactly as customs holds
// it, fetched from the central server by its customs number, numbered and in state 5. Every
// outcome is told in labInfo; the form stays open for another number. Works on gl_mic.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace dravolt {

class TfrmDescargarMIC : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDescargarMIC(QWidget* parent = nullptr);

    QLineEdit* txtDna;          // "DNA: "
    QPushButton* btnDescargar;  // "Descargar"
    QLabel* labInfo;

    void btnDescargarClick();
};

}  // namespace dravolt
