/*
 * Builds the common parts of dialogs with a list: the foot buttons, the list itself and its pop-up
 * menu, plus reading and setting the selected row. The widgets made here get a Qt parent, which
 * owns them. Rows count as chosen only when they are both current and selected.
 */
#include "crt/forms/utiles_consolidado.h"

#include "widgets/listviewex.h"

#include <QAction>
#include <QBoxLayout>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>

namespace dravolt {

void botones_aceptar_cancelar(QDialog* d, QPushButton*& ok, QPushButton*& cancelar, QBoxLayout* donde)
{
    ok = new QPushButton(QStringLiteral("Aceptar"), d);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    cancelar = new QPushButton(QStringLiteral("Cancelar"), d);
    cancelar->setObjectName(QStringLiteral("CancelBtn"));
    // In a dialog a push button with autoDefault becomes the default one when it gets the focus;
    // switching it off keeps "Aceptar" as the default.
    cancelar->setAutoDefault(false);
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    fila->addWidget(ok);
    fila->addWidget(cancelar);
    donde->addLayout(fila);
    QObject::connect(cancelar, &QPushButton::clicked, d, &QDialog::reject);
}

TListViewEx* nueva_lista(QWidget* padre, const char* nombre, const QStringList& columnas)
{
    auto* l = new TListViewEx(padre);
    l->setObjectName(QLatin1String(nombre));
    l->setHeaderLabels(columnas);
    l->setRootIsDecorated(false);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setAllColumnsShowFocus(true);
    return l;
}

QMenu* menu_de_lista(TListViewEx* lista, const char* nombre)
{
    auto* m = new QMenu(lista);
    m->setObjectName(QLatin1String(nombre));
    lista->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view the requested point is relative to the viewport, not the frame, so the
    // viewport must do the mapping or the menu would open displaced.
    QObject::connect(lista, &QWidget::customContextMenuRequested, lista,
                     [lista, m](const QPoint& p) { m->popup(lista->viewport()->mapToGlobal(p)); });
    return m;
}

QAction* item_menu(QMenu* menu, const char* nombre, const QString& texto)
{
    QAction* a = menu->addAction(texto);
    a->setObjectName(QLatin1String(nombre));
    return a;
}

// Current and selected are separate states in Qt: after clearSelection() a row can still be
// current, and this gives -1 for it.
int fila_elegida(const TListViewEx* lista)
{
    const QTreeWidgetItem* actual = lista->currentItem();
    return actual && actual->isSelected() ? TListViewEx::codigo_de(actual) : -1;
}

// Relies on new rows being added at the end. In an empty list the index is -1, topLevelItem()
// gives null and nothing happens.
void elijo_fila_nueva(TListViewEx* lista)
{
    QTreeWidgetItem* ultima = lista->topLevelItem(lista->topLevelItemCount() - 1);
    if (!ultima)
        return;
    lista->setCurrentItem(ultima);
    ultima->setSelected(true);
    lista->scrollToItem(ultima);
    lista->setFocus();
}

}  // namespace dravolt
