/*
 * Shows a caller's operators in a sorted list and adds, changes or removes them directly in the
 * caller's collection. Cargo_Form connects the collection, fills the list and runs the dialog.
 * Each row carries its operator's position in the collection, and the menu actions use that
 * position to find the operator. After an accepted change they set Modificado and rebuild the
 * list, which keeps rows and positions in step.
 */
#include "reference/forms/form_oea.h"

#include "base/mensajes.h"
#include "widgets/listviewex.h"
#include "reference/forms/form_operador.h"
#include "reference/obj_oea.h"
#include "reference/obj_paises.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

namespace dravolt {

TformOEA::TformOEA(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("formOEA"));
    setWindowTitle(QStringLiteral("Operadores Economicos Autorizados"));
    Lista = new TListViewEx(this);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->columnas({{QStringLiteral("Rol")}, {QStringLiteral("Pais")}, {QStringLiteral("Identificador Fiscal")}});
    Lista->setSorted(true);
    Lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Lista->setSelectionMode(QAbstractItemView::SingleSelection);
    Lista->setAllColumnsShowFocus(true);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Nuevo1 = PopupMenu1->addAction(QStringLiteral("Nuevo"));
    Nuevo1->setObjectName(QStringLiteral("Nuevo1"));
    Modificar1 = PopupMenu1->addAction(QStringLiteral("Modificar"));
    Modificar1->setObjectName(QStringLiteral("Modificar1"));
    Eliminar1 = PopupMenu1->addAction(QStringLiteral("Eliminar"));
    Eliminar1->setObjectName(QStringLiteral("Eliminar1"));
    Lista->setContextMenuPolicy(Qt::CustomContextMenu);
    // The list reports the click in viewport coordinates, so the viewport, not the list widget,
    // has to map it to the screen.
    connect(Lista, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(Lista->viewport()->mapToGlobal(p)); });
    connect(Nuevo1, &QAction::triggered, this, [this] { Nuevo1Click(); });
    connect(Modificar1, &QAction::triggered, this, [this] { Modificar1Click(); });
    connect(Eliminar1, &QAction::triggered, this, [this] { Eliminar1Click(); });

    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Lista);
}

void TformOEA::cargo_lista()
{
    Lista->limpio();
    if (!Operadores)
        return;
    for (int i = 0; i < Operadores->Count(); ++i) {
        const TOperadorEconomicoAutorizado& o = *Operadores->Get_Item(i);
        // If the role or country table is not loaded, that name is left empty but the operator
        // still gets its row.
        const QString rol = gl_operador_economico_autorizado ? gl_operador_economico_autorizado->doy_nombre(o.Rol) : QString();
        const QString pais = gl_paises ? gl_paises->doy_nombre(o.Pais) : QString();
        Lista->agrego_fila({rol, pais, o.IdFiscal}, i, false);      // the row carries its position
    }
}

// Sorting separates the visible order from the collection's: the operator at position 0 may be
// shown third, and choosing it still gives 0. A current row that is not selected counts as no
// choice and gives -1, so the actions do nothing.
int TformOEA::fila_elegida() const
{
    const QTreeWidgetItem* actual = Lista->currentItem();
    return actual && actual->isSelected() ? TListViewEx::codigo_de(actual) : -1;
}

void TformOEA::Nuevo1Click()
{
    if (!Operadores)
        return;
    // The operator joins the collection before the form opens, so that the form can write straight
    // into it.
    TOperadorEconomicoAutorizado& nuevo = Operadores->add();
    TformOperador f(this);
    f.Op = &nuevo;
    if (f.exec() == QDialog::Accepted) {
        Operadores->Modificado = true;
        cargo_lista();
    } else {
        // The form is modal, so the last operator is still the one just added; cancelling takes it
        // off again.
        Operadores->elimino(Operadores->Count() - 1);
    }
}

void TformOEA::Modificar1Click()
{
    const int i = fila_elegida();
    if (!Operadores || i < 0 || !Operadores->Get_Item(i))
        return;
    TformOperador f(this);
    f.Op = Operadores->Get_Item(i);
    f.cargo_form();
    if (f.exec() == QDialog::Accepted) {
        Operadores->Modificado = true;
        cargo_lista();
    }
}

void TformOEA::Eliminar1Click()
{
    const int i = fila_elegida();
    if (!Operadores || i < 0 || !Operadores->Get_Item(i))
        return;
    if (!pregunto_confirmacion(QStringLiteral("Seguro desea eliminar Operador?")))
        return;
    // Removal moves later operators down: after position 1 of 0, 1, 2 goes, the former 2 is at 1.
    // The rows must be rebuilt before another choice, or they would point to the wrong operator.
    Operadores->elimino(i);
    Operadores->Modificado = true;
    cargo_lista();
}

void Cargo_Form(TOperadoresEconomicosAutorizados& operadores, QWidget* parent)
{
    TformOEA f(parent);
    f.Operadores = &operadores;
    // Operadores has to be set first, because cargo_lista leaves the list empty without it.
    f.cargo_lista();
    f.exec();
}

}  // namespace dravolt
