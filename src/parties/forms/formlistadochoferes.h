#pragma once
// The driver list "Listado de Choferes": the drivers whose name and document number contain
// the texts typed, searched on "Buscar" and sent to a spreadsheet with "Planilla".

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace dravolt {

class TListViewEx;

class TfrmListadoChoferes : public QDialog {
    Q_OBJECT
public:
    explicit TfrmListadoChoferes(QWidget* parent = nullptr);

    QLineEdit* txtNombre;
    QLineEdit* txtDocumento;
    QPushButton* btnBuscar;         // "Buscar"
    TListViewEx* lista;
    QPushButton* btnExcel;          // "Planilla"

    void btnBuscarClick();
    void btnExcelClick();
};

}  // namespace dravolt
