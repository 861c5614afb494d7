#pragma once
// Checks that every entry of a menu level, and of the menus under it, carries a mnemonic that no
// other entry of its level has.

#include "app/teclas_menu.h"

#include <QAction>
#include <QMenu>
#include <QSet>

#include <gtest/gtest.h>

namespace dravolt::pruebas {

inline void reviso_mnemonicos(const QList<QAction*>& nivel)
{
    QSet<QChar> vistas;
    for (const QAction* a : nivel) {
        if (a->isSeparator())
            continue;
        const QChar m = mnemonico_de(a->text());
        EXPECT_FALSE(m.isNull()) << a->text().toStdString();
        EXPECT_FALSE(vistas.contains(m)) << a->text().toStdString();
        vistas.insert(m);
        if (a->menu())
            reviso_mnemonicos(a->menu()->actions());
    }
}

}  // namespace dravolt::pruebas
