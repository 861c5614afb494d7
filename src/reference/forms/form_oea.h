#pragma once
// The list "Operadores Economicos Autorizados" of a manifest's operators, with "Nuevo",
// "Modificar" and "Eliminar" on its pop-up menu. It edits the list in memory; the manifest's
// save stores it.

#include <QDialog>

class QAction;
class QMenu;

namespace dravolt {

class TListViewEx;
class TOperadoresEconomicosAutorizados;

class TformOEA : public QDialog {
    Q_OBJECT
public:
    explicit TformOEA(QWidget* parent = nullptr);

    // Fills the list from `Operadores`: role name, country name, tax identifier.
    void cargo_lista();

    TOperadoresEconomicosAutorizados* Operadores = nullptr;     // not owned

    TListViewEx* Lista;
    QMenu* PopupMenu1;
    QAction* Nuevo1;
    QAction* Modificar1;
    QAction* Eliminar1;

private:
    void Nuevo1Click();
    void Modificar1Click();
    void Eliminar1Click();
    int fila_elegida() const;
};

// Shows the operators of a manifest in the list form, modally, for editing in memory.
void Cargo_Form(TOperadoresEconomicosAutorizados& operadores, QWidget* parent = nullptr);

}  // namespace dravolt
