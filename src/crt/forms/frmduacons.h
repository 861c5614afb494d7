#pragma once
// The declaration dialog "Dua Consolidado": number, year and customs office (among the home
// country's) of one declaration of a consolidation, and its seals. The seals are edited on a
// copy that "Aceptar" writes back into the declaration; the opener reads number, year and
// office after "Aceptar".

#include "crt/te_consolidado.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;

namespace dravolt {

class AvisoCambios;

class TListViewEx;

class TfrmDuaCons : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDuaCons(QWidget* parent = nullptr);

    // Shows the declaration `d` holds, with a copy of its seals.
    void cargo_form();

    int numero_dua() const;     // the whole number typed in "Dua:" (0 when none)
    int ano_dua() const;        // the same for "Año:"
    int aduana() const;         // the code of the chosen office; 0 when none

    TDuaConsolidado* d = nullptr;   // the declaration edited; set by the opener, not owned

    QLineEdit* dua;
    QLineEdit* ano;
    QComboBox* aduanas;
    TListViewEx* precintos;
    QMenu* PopupMenu1;
    QAction* Agregar1;
    QAction* Eliminar1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    void muestro_precintos();
    void Agregar1Click();
    void Eliminar1Click();
    void OKBtnClick();

    TPrecintos m_precintos;

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

}  // namespace dravolt
