// Lists and page controls from the keyboard alone, offscreen: a list reached with Tab shows a
// chosen row so Enter acts on it; the row Insert added is the one Enter changes next; Delete
// asks before removing a row with data (No keeps it); Ctrl+Tab changes page from any field.

#include "widgets/listviewex.h"
#include "widgets/teclado_formularios.h"
#include "support/espera_prueba.h"
#include "support/grabador_mensajes.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// A dialog with a field, a sorted list of three rows and an "Aceptar" default button.
struct VentanaLista {
    // The widgets are children of d, which deletes them. With no explicit tab order set, Qt
    // follows the order of creation: campo, then lista, then aceptar. The Tab and Backtab steps in
    // the tests depend on that order.
    VentanaLista()
    {
        auto* l = new QVBoxLayout(&d);
        campo = new QLineEdit(&d);
        lista = new TListViewEx(&d);
        lista->columnas({{QStringLiteral("Numero"), 100}, {QStringLiteral("Dato"), 100}});
        for (const char* n : {"A", "C", "E"})
            new QTreeWidgetItem(lista, {QString::fromLatin1(n), QStringLiteral("x")});
        aceptar = new QPushButton(QStringLiteral("Aceptar"), &d);
        // An Enter that the focused widget does not consume reaches the dialog and presses this
        // button, so a leaked Enter shows up as an accepted, hidden dialog.
        aceptar->setDefault(true);
        QObject::connect(aceptar, &QPushButton::clicked, &d, &QDialog::accept);
        l->addWidget(campo);
        l->addWidget(lista);
        l->addWidget(aceptar);
        d.show();
    }
    // Gives the text of the row that is both current and selected. A row that is merely current
    // yields an empty string, the same as no row at all, and so does a chosen row whose first
    // column is empty.
    QString actual() const
    {
        const QTreeWidgetItem* it = lista->currentItem();
        return it && it->isSelected() ? it->text(0) : QString();
    }
    QDialog d;
    QLineEdit* campo;
    TListViewEx* lista;
    QPushButton* aceptar;
};

}  // namespace

TEST(TecladoListas, TabHastaLaListaEligeUnaFilaYEnterLaUsa)
{
    VentanaLista v;
    QStringList usadas;
    QObject::connect(v.lista, &QTreeWidget::itemActivated, &v.d, [&](QTreeWidgetItem* it) { usadas << it->text(0); });
    ASSERT_FOCO(v.campo);
    // Nothing is chosen before the list gets focus, so the "A" expected below can only come from
    // the focus arriving.
    EXPECT_EQ(v.actual(), QString());
    QTest::keyClick(v.campo, Qt::Key_Tab);
    ASSERT_ESPERA(v.lista->hasFocus());
    EXPECT_EQ(v.actual(), "A") << "the first row, chosen without a click";
    QTest::keyClick(v.lista, Qt::Key_Down);
    EXPECT_EQ(v.actual(), "C");
    // Back to the list: the row chosen before stays chosen.
    QTest::keyClick(v.lista, Qt::Key_Tab);
    // The key goes to whichever widget now has the focus. Coming back must keep "C"; a list that
    // chose its first row on every entry would show "A" here.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_ESPERA(v.lista->hasFocus());
    EXPECT_EQ(v.actual(), "C");
    QTest::keyClick(v.lista, Qt::Key_Return);
    EXPECT_EQ(usadas, QStringList{"C"});
}

TEST(TecladoListas, EnterDespuesDeAgregarCambiaLaFilaAgregada)
{
    VentanaLista v;
    QStringList cambiadas;
    // The callbacks are, in order, for Insert, Enter and Delete; an empty one leaves that key
    // without an action.
    teclas_lista(
        v.lista,
        [&] {
            // The callback adds and sorts but does not choose the row. The order becomes A, B, C,
            // E, so choosing the last row after Insert would give "E" instead of "B".
            new QTreeWidgetItem(v.lista, {QStringLiteral("B"), QStringLiteral("y")});
            v.lista->sortItems(0, Qt::AscendingOrder);      // the new row lands between others
        },
        [&] { cambiadas << v.actual(); }, {});
    ASSERT_FOCO(v.lista);
    QTest::keyClick(v.lista, Qt::Key_Insert);
    EXPECT_EQ(v.lista->topLevelItemCount(), 4);
    EXPECT_EQ(v.actual(), "B");
    QTest::keyClick(v.lista, Qt::Key_Return);
    EXPECT_EQ(cambiadas, QStringList{"B"});
    // A dialog's result starts at 0 and accept() would set it to 1 and hide the dialog, hence both
    // checks.
    EXPECT_EQ(v.d.result(), 0) << "Enter used by the list never presses Aceptar";
    EXPECT_TRUE(v.d.isVisible());
}

TEST(TecladoListas, SuprPreguntaAntesDeQuitarUnaFilaConDatos)
{
    VentanaLista v;
    GrabadorMensajes m;
    int quitadas = 0;
    // The wrapper asks first and runs the inner callback only on a yes, so quitadas counts real
    // removals. Deleting a QTreeWidgetItem also takes it out of its tree.
    teclas_lista(v.lista, {}, {}, preguntando_al_eliminar(v.lista, [&] {
                     ++quitadas;
                     delete v.lista->currentItem();
                 }));
    ASSERT_FOCO(v.lista);
    QTest::keyClick(v.lista, Qt::Key_Down);
    ASSERT_EQ(v.actual(), "C");
    // The answer is set before the key because the question is asked while keyClick is still
    // running.
    m.respondo({false});
    QTest::keyClick(v.lista, Qt::Key_Delete);
    EXPECT_EQ(m.textos(TipoMensaje::Confirmacion), std::vector<QString>{"¿Desea eliminar la fila seleccionada?"});
    EXPECT_EQ(quitadas, 0) << "No keeps the row";
    EXPECT_EQ(v.lista->topLevelItemCount(), 3);
    // Clears the recorded texts, so the count of one below belongs to the second Delete alone.
    m.limpio();
    m.respondo({true});
    QTest::keyClick(v.lista, Qt::Key_Delete);
    EXPECT_EQ(m.textos(TipoMensaje::Confirmacion).size(), 1u);
    EXPECT_EQ(quitadas, 1);
    EXPECT_EQ(v.lista->topLevelItemCount(), 2);
    // A row without data goes without a question.
    auto* vacia = new QTreeWidgetItem(v.lista, {QString(), QStringLiteral(" ")});
    // The new row must be made current, since Delete acts on the current row. Its cells are empty
    // and a single blank, so blanks do not count as data.
    v.lista->setCurrentItem(vacia);
    m.limpio();
    QTest::keyClick(v.lista, Qt::Key_Delete);
    EXPECT_TRUE(m.textos(TipoMensaje::Confirmacion).empty());
    EXPECT_EQ(quitadas, 2);
}

TEST(TecladoListas, CtrlTabCambiaDePaginaDesdeCualquierCampo)
{
    QDialog d;
    auto* l = new QVBoxLayout(&d);
    auto* paginas = new QTabWidget(&d);
    QLineEdit* campos[3];
    for (int i = 0; i < 3; ++i) {
        auto* p = new QWidget;
        campos[i] = new QLineEdit(p);
        (new QVBoxLayout(p))->addWidget(campos[i]);
        paginas->addTab(p, QStringLiteral("P%1").arg(i));
    }
    // Page 1 is disabled, so going forward runs from 0 to 2 and then wraps to 0.
    paginas->setTabEnabled(1, false);
    auto* fuera = new QLineEdit(&d);         // a field outside the pages
    l->addWidget(paginas);
    l->addWidget(fuera);
    paginas_con_ctrl_tab(paginas);
    d.show();
    ASSERT_FOCO(fuera);
    QTest::keyClick(fuera, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(paginas->currentIndex(), 2) << "a page switched off is passed over";
    QTest::keyClick(fuera, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(paginas->currentIndex(), 0) << "after the last page, the first";
    ASSERT_FOCO(campos[0]);
    // Qt delivers Shift+Tab as Key_Backtab. Going back from page 0 wraps to page 2.
    QTest::keyClick(campos[0], Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(paginas->currentIndex(), 2);
}
