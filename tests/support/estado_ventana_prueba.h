#pragma once
// Everything a clerk could see or reach in a window, control by control (the controls it made
// and named): shown, enabled, colour, texts, choices, ticks, rows and whether an edit can be
// undone. Two windows with the same list look and act the same.

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTreeWidget>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace dravolt::pruebas {

inline QStringList estado_ventana(const QWidget& ventana)
{
    QStringList r;
    for (const QWidget* w : ventana.findChildren<QWidget*>()) {
        const QString nombre = w->objectName();
        if (nombre.isEmpty() || nombre.startsWith(QLatin1String("qt_")))
            continue;
        QString e = nombre + QStringLiteral(" oculto=%1 deshabilitado=%2 paleta=%3/%4")
                                 .arg(w->isHidden())
                                 .arg(w->testAttribute(Qt::WA_Disabled))
                                 .arg(w->palette().color(QPalette::Base).name(), w->palette().color(QPalette::WindowText).name());
        if (auto* x = qobject_cast<const QLineEdit*>(w))
            e += QStringLiteral(" texto=") + x->text() + QStringLiteral(" deshacer=%1").arg(x->isUndoAvailable());
        else if (auto* c = qobject_cast<const QComboBox*>(w))
            e += QStringLiteral(" items=%1 elegido=%2 %3").arg(c->count()).arg(c->currentIndex()).arg(c->currentText());
        else if (auto* b = qobject_cast<const QCheckBox*>(w))
            e += QStringLiteral(" marcada=%1").arg(b->isChecked());
        else if (auto* t = qobject_cast<const QTreeWidget*>(w))
            e += QStringLiteral(" filas=%1").arg(t->topLevelItemCount());
        else if (auto* p = qobject_cast<const QPlainTextEdit*>(w))
            e += QStringLiteral(" texto=") + p->toPlainText() + QStringLiteral(" deshacer=%1").arg(p->document()->isUndoAvailable());
        else if (auto* l = qobject_cast<const QLabel*>(w))
            e += QStringLiteral(" texto=") + l->text();
        r << e;
    }
    r.sort();   // showing a page puts it last among its siblings
    return r;
}

// A shown window's tab bar as it is drawn: the parts of it that show (its scroll buttons among
// them) and a digest of its picture.
inline QStringList barra_dibujada(QTabWidget* paginas)
{
    QTabBar* barra = paginas->tabBar();
    QStringList r;
    for (const QWidget* w : barra->findChildren<QWidget*>())
        r << w->objectName() + (w->isVisible() ? QStringLiteral(" visible") : QStringLiteral(" oculto"));
    r.sort();
    const QImage imagen = barra->grab().toImage();
    r << QStringLiteral("%1x%2 ").arg(imagen.width()).arg(imagen.height())
             + QString::fromLatin1(QCryptographicHash::hash(QByteArrayView(imagen.constBits(), imagen.sizeInBytes()),
                                                            QCryptographicHash::Sha256)
                                       .toHex());
    return r;
}

// A kept editor (Editor::guardado) shown for three documents in turn draws its tab bar as a new
// editor does: Qt's scroll buttons come and go as the tabs need them, not as the reset left them.
// `vacio` empties the document object before each opening.
template <typename Editor, typename Vacio>
void comparo_pestanas_con_un_editor_nuevo(Vacio vacio)
{
    QWidget ventana;
    for (int vez = 0; vez < 3; ++vez) {
        SCOPED_TRACE(testing::Message() << "apertura " << vez + 1);
        vacio();
        Editor* g = Editor::guardado(&ventana);
        ASSERT_NE(g, nullptr);
        g->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(g));
        const QStringList guardado = barra_dibujada(g->paginas);
        g->paginas->setCurrentIndex(vez % g->paginas->count());
        g->hide();
        vacio();
        Editor nuevo(&ventana);
        nuevo.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&nuevo));
        EXPECT_EQ(guardado, barra_dibujada(nuevo.paginas));
        nuevo.hide();
    }
}

}  // namespace dravolt::pruebas
