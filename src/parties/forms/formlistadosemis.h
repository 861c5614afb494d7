#pragma once
// The trailer list "Listado de Semis": the trailers of an owner and of a plate, searched on
// "Buscar" and sent to a spreadsheet with "Planilla".

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace dravolt {

class TListViewEx;

class TfrmListadoSemis : public QDialog {
    Q_OBJECT
public:
    explicit TfrmListadoSemis(QWidget* parent = nullptr);      // the owners as filter

    QComboBox* cmbPropSemis;
    QLineEdit* txtMatriculaSemi;
    QPushButton* btnBuscarSemi;     // "Buscar"
    TListViewEx* lista;
    QPushButton* btnExcelSemis;     // "Planilla"

    void btnBuscarSemiClick();
    void btnExcelSemisClick();
};

}  // namespace dravolt
