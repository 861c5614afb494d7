#pragma once
// "Listado de Conocimientos": the CRT lines of a company between two dates (or of a number),
// with balance or not, sent to a spreadsheet; its pop-up shows the manifests that carry the
// chosen CRT in "Listado de afectaciones a manifiestos". The manifest listing opens it for one
// manifest with the filter panel hidden.

#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;

namespace dravolt {

class TListViewEx;

class TfrmListadoCrts : public QDialog {
    Q_OBJECT
public:
    explicit TfrmListadoCrts(QWidget* parent = nullptr);

    // The lines of the CRTs one manifest carries, the filter panel hidden.
    void muestro_de_mic(int codMic);

    QWidget* Panel1;
    QComboBox* empresas;
    QLineEdit* mskDesde;
    QLineEdit* mskHasta;
    QLineEdit* txtNumero;
    QCheckBox* con_saldo;
    QPushButton* Button1;           // "Buscar"
    TListViewEx* lvCrt;
    QMenu* PopupMenu1;
    QAction* VerMicsafectados1;
    QPushButton* Button2;           // "Planilla"

    void Button1Click();
    void Button2Click();
    void VerMicsafectados1Click();
};

class TfrmAfectacionesManifiestos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAfectacionesManifiestos(QWidget* parent = nullptr);

    TListViewEx* lvMics;
    QPushButton* btnCancelar;
    QPushButton* Button2;           // "Planilla"

    void Button2Click();
};

}  // namespace dravolt
