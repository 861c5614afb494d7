#pragma once
// The manifest listings:
// - "Listado de Manifiestos" (TfrmListadoMics): manifests of a company, state, crossing period
//   and number; "Ver CRTS" shows the CRT lines of the chosen manifest; "Planilla" sends the list
//   to a spreadsheet.
// - "Mercaderia por tractor - semi" (TfrmListadoMercaderiaPorTractor): the CRT lines carried by
//   a truck and/or trailer, of a company and a manifest type; "Excel" sends them to a spreadsheet.
// - "Listado de Mic's - Crt's" (TfrmListadoMICCRT): the CRT lines carried by the trucks of one
//   vehicle owner in a crossing period.
// The forms gather and check the filters; the manifest object's list queries fill the lists.

#include <QDate>
#include <QDialog>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;

namespace dravolt {

class TListViewEx;

// The crossing period of two date masks, checked in order: each start and end typed, each a
// date of the calendar, the end not before the start. A failure shows its message, focuses its
// field and gives false.
bool reviso_periodo(QLineEdit* mskDesde, QLineEdit* mskHasta, QDate& desde, QDate& hasta);

class TfrmListadoMics : public QDialog {
    Q_OBJECT
public:
    explicit TfrmListadoMics(QWidget* parent = nullptr);

    void Button1Click();
    void Button2Click();
    void VerCRTS1Click();

    QComboBox* empresas;
    QComboBox* filtro;
    QLineEdit* mskDesde;
    QLineEdit* mskHasta;
    QLineEdit* txtNumero;
    QPushButton* Button1;       // "Buscar"
    TListViewEx* LVMics;
    QMenu* PopupMenu1;
    QAction* VerCRTS1;
    QPushButton* Button2;       // "Planilla"
};

class TfrmListadoMercaderiaPorTractor : public QDialog {
    Q_OBJECT
public:
    explicit TfrmListadoMercaderiaPorTractor(QWidget* parent = nullptr);

    void btnBuscarClick();
    void btnExcelClick();
    void btnVistaPreviaClick();
    // The list to a spreadsheet; the preview does nothing.
    void exporto_lista(bool vista_previa);

    QComboBox* cboEmpresas;
    QComboBox* cboTractor;
    QComboBox* cboSemi;
    QComboBox* cboTipos;
    QPushButton* btnBuscar;
    TListViewEx* lista;
    QPushButton* btnExcel;
    QPushButton* btnVistaPrevia;
    QPushButton* btnCancelar;
};

class TfrmListadoMICCRT : public QDialog {
    Q_OBJECT
public:
    explicit TfrmListadoMICCRT(QWidget* parent = nullptr);

    void Button1Click();

    QComboBox* empresas;
    QLineEdit* mskDesde;
    QLineEdit* mskHasta;
    QPushButton* Button1;       // "Buscar"
    TListViewEx* listaCRT;
};

}  // namespace dravolt
