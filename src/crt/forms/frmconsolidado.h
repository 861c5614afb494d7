#pragma once
// The consolidation editor "Consolidacion de Carga": name, trip start, plates, declarations and
// deposits of the consolidation in gl_consolidado. It works on a copy: "Aceptar" checks the
// name, the date and that each plate given is one of the fleet (the tractor a truck, the trailer
// and the semi-trailer semi-trailers), writes the copy into gl_consolidado and saves it (a
// failed save leaves gl_consolidado as it was and the editor open with what was typed);
// "Cancelar" leaves gl_consolidado as its opener prepared it.
//
// On a consolidation registered at customs, a declaration added is marked "A" (action "G") and
// a registered declaration removed is marked "B" (action "Q") and stays listed, struck out,
// until customs accepts its removal.
//
// Insert adds a declaration or a deposit to its list, Enter changes the current declaration; a
// row added is selected and has the focus.

#include "crt/te_consolidado.h"

#include <QDialog>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;

namespace dravolt {

class AvisoCambios;

class TListViewEx;

class TfrmConsolidado : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConsolidado(QWidget* parent = nullptr);

    // Shows gl_consolidado.
    void cargo_form();

    // The working copy.
    const registro_consolidado& datos() const { return m_datos; }

    QLineEdit* nombre;
    QLineEdit* fecha;
    QLineEdit* matriculatractora;
    QLineEdit* MatriculaRemolque;
    QLineEdit* MatriculaSemiRemolque;
    TListViewEx* listaDuas;
    QMenu* PopupMenu1;
    QAction* Agregar1;
    QAction* Modificar1;
    QAction* Eliminar1;
    TListViewEx* listaDepo;
    QMenu* PopupMenu2;
    QAction* Agregar2;
    QAction* Eliminar2;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    void muestro_duas();
    void muestro_depositos();
    void Agregar1Click();
    void Modificar1Click();
    void Eliminar1Click();
    void Agregar2Click();
    void Eliminar2Click();
    void OKBtnClick();

    registro_consolidado m_datos;

public:
    void reject() override;     // asks before unsaved changes are dropped

private:
    AvisoCambios* aviso = nullptr;   // asks before unsaved changes are dropped
};

}  // namespace dravolt
