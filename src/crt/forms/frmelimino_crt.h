#pragma once
// "Eliminar Crt's NO Afectados": a company's CRTs created between two dates that no manifest
// carries, deleted when ticked; and "Saldar Crt's": a company's CRTs with balance, settled when
// ticked. Both ask before acting.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace dravolt {

class TListViewEx;

class Tfrmelimino_crt : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmelimino_crt(QWidget* parent = nullptr);

    QComboBox* empresa;
    QLineEdit* txtFechaDesde;
    QLineEdit* txtFechaHasta;
    QPushButton* btnBuscar;
    TListViewEx* lista;
    QCheckBox* CheckBox1;           // "Marcar Todos"
    QToolButton* SpeedButton1;      // "Eliminar Marcados"

    void btnBuscarClick();
    void SpeedButton1Click();

private:
    void busco();
};

class Tfrm_saldar_crts : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_saldar_crts(QWidget* parent = nullptr);

    QComboBox* empresa;
    TListViewEx* lista;
    QCheckBox* CheckBox1;           // "Marcar Todos"
    QToolButton* SpeedButton1;      // "Saldar Marcados"

    void empresaChange();
    void SpeedButton1Click();
};

}  // namespace dravolt
