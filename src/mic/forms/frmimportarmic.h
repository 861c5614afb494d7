#pragma once
// "Importar manifiestos": lists the XML files of the import folder ("Directorio", the configured
// import folder at first, or while none is set the one the configuration proposes) and imports them one after the other ("Comenzar"), showing the
// progress; each file's row shows whether its imports gave messages and which, and "Errores" (the
// list's pop-up, or Enter or a double click on the row) shows them all. The import itself is
// ImportacionMic.

#include "mic/importacion_mic.h"

#include <QDialog>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace dravolt {

class config;

class TfrmImportarMic : public QDialog {
    Q_OBJECT
public:
    // Lists the import folder `configuracion` names (none: the folder starts empty); the import
    // works through the objects of `contexto`.
    TfrmImportarMic(const ContextoImportacionMic& contexto, const config* configuracion, QWidget* parent = nullptr);

    QLineEdit* txtDir;          // "Directorio"
    QTreeWidget* lvArchivos;    // "Archivo", "Detalle"
    QLabel* labProgreso;
    QProgressBar* barra;
    QPushButton* btnIniciar;    // "Comenzar"
    QMenu* popup;
    QAction* Errores1;          // "Errores"

    // The folder browser offered when "Directorio" names no folder; empty when none was chosen.
    std::function<QString(QWidget*)> elijo_carpeta;

    void btnIniciarClick();
    void Errores1Click();
    // One row per listed file: its name, and its reasons with the "error" icon when its imports
    // gave messages; otherwise the "done" icon when `importados` (after a run), else none.
    void muestro_archivos(bool importados = true);
    ImportacionMic& importacion() { return archivos; }

private:
    ImportacionMic archivos;
};

}  // namespace dravolt
