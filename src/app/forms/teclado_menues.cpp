/*
 * Gives menu captions their mnemonics one level at a time, going down into each submenu, and ties
 * F10 to the menu bar. Only entries present at the time of the call are marked.
 */
#include "app/forms/teclado_menues.h"

#include "app/teclas_menu.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace dravolt {

namespace {

void marco(const QList<QAction*>& acciones)
{
    QStringList captions;
    for (const QAction* a : acciones)
        captions << a->text();
    // Separators stay in the list so that marcados[i] belongs to acciones[i]; this needs one text
    // back per caption, in the same order.
    const QStringList marcados = con_mnemonicos(captions);
    for (qsizetype i = 0; i < acciones.size(); ++i) {
        QAction* a = acciones[i];
        if (a->isSeparator())
            continue;
        a->setText(marcados[i]);
        if (QMenu* sub = a->menu()) {
            sub->setTitle(marcados[i]);
            marco(sub->actions());
        }
    }
}

}  // namespace

void pongo_mnemonicos(QMenuBar* barra)
{
    if (barra)
        marco(barra->actions());
}

void abro_menu_con_f10(QMainWindow* ventana, QMenuBar* barra)
{
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), ventana);
    f10->setObjectName(QStringLiteral("AbroMenuF10"));
    // With barra as context, the connection ends with the bar, so the captured pointer is not used
    // afterwards.
    QObject::connect(f10, &QShortcut::activated, barra, [barra] {
        for (QAction* a : barra->actions()) {
            if (a->isVisible() && a->isEnabled() && !a->isSeparator()) {
                barra->setFocus(Qt::MenuBarFocusReason);
                barra->setActiveAction(a);
                return;
            }
        }
    });
}

}  // namespace dravolt
