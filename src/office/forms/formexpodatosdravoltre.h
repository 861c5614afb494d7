#pragma once
// "Exportacion de Datos": asks for a folder and writes the master data into
// ExportacionDravoltre.xml there, with one progress bar per kind of record.

#include "office/expo_datos_dravoltre.h"

#include <QDialog>

#include <functional>
#include <map>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace dravolt {

class TfrmExpoDatosDravoltre : public QDialog {
    Q_OBJECT
public:
    // `maestros` gives the master tables exported, asked when the export starts.
    explicit TfrmExpoDatosDravoltre(std::function<Maestros()> maestros, QWidget* parent = nullptr);

    void btnRutaClick();
    // Checks the folder, then exports; the form closes with OK when the file was written.
    void okClick();

    QLineEdit* edtDestino;
    QPushButton* btnRuta;
    QPushButton* ok;
    QTimer* Timer1;               // switched on by the main window; it has no work
    std::map<ExportacionDatos::Seccion, QProgressBar*> barras;

private:
    std::function<Maestros()> m_maestros;
};

}  // namespace dravolt
