#pragma once
// The truck list "Listado de Camiones": the trucks of an owner and of a plate, searched on
// "Buscar" and sent to a spreadsheet with "Planilla".

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace dravolt {

class TListViewEx;

class TfrmListadoCamiones : public QDialog {
    Q_OBJECT
public:
    explicit TfrmListadoCamiones(QWidget* parent = nullptr);   // the owners as filter

    QWidget* btnBuscarCamion;       // the top panel with the filters
    QComboBox* cmbPropCamiones;
    QLineEdit* txtMatriculaCamion;
    QPushButton* Button1;           // "Buscar"
    TListViewEx* lista;
    QPushButton* btnExcelCamiones;  // "Planilla"

    void Button1Click();
    void btnExcelCamionesClick();
};

}  // namespace dravolt
