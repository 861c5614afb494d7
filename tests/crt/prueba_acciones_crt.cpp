// The main window's CRT actions on a real main window: each opens its form, the forms fit a
// 1366x768 screen less a panel, and the editor and the picker work from the keyboard alone.
#include "formularios_crt.h"

#include "app/forms/acciones_crt.h"
#include "app/forms/principal.h"
#include "crt/forms/frm_crt.h"
#include "crt/forms/frm_crt_imagenes.h"
#include "crt/forms/frmelimino_crt.h"
#include "crt/forms/frmlistadocrts.h"
#include "crt/forms/sel_crt.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Adds a real main window to the fixture. It is made after the database objects the forms work
// with and destroyed before the base TearDown; a base SetUp that skips or fails leaves it null.
class AccionesCrt : public PruebaFormulariosCrt {
protected:
    void SetUp() override
    {
        PruebaFormulariosCrt::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ventana = std::make_unique<TPrincipal>();
        instalo_acciones_crt(*ventana);
    }
    void TearDown() override
    {
        ventana.reset();
        PruebaFormulariosCrt::TearDown();
    }
    void ejecuto(const char* nombre)
    {
        QAction* a = ventana->busco_accion(QLatin1String(nombre));
        ASSERT_NE(a, nullptr) << nombre;
        // trigger() on a disabled action does nothing, so that case is caught here by name and not
        // later as a form that did not open.
        ASSERT_TRUE(a->isEnabled()) << nombre;
        a->trigger();
    }
    static void cabe(QWidget* w)
    {
        // The larger of the present size and the layout's minimum, in each direction: 800x700 with
        // a hint of 820x650 counts as 820x700. The height limit of 728 is 768 less a 40 pixel
        // panel.
        const QSize s = w->size().expandedTo(w->minimumSizeHint());
        EXPECT_LE(s.width(), 1366) << w->objectName().toStdString();
        EXPECT_LE(s.height(), 728) << w->objectName().toStdString();
    }

    std::unique_ptr<TPrincipal> ventana;
};

TEST_P(AccionesCrt, CadaAccionAbreSuFormulario)
{
    const int cod = guardo_crt(QStringLiteral("A-1"), empresa_sur, {1});
    PasosDialogos pasos;
    // Eight steps for six actions, queued before the first trigger and in the order the forms
    // open: modificar_crt and crt_imagenes go through the picker first, so each of them uses two
    // steps.
    pasos.luego<TFrm_Crt>([](TFrm_Crt* f) {
             cabe(f);
             EXPECT_TRUE(f->alta);
             EXPECT_TRUE(f->ok->isDefault());
             f->reject();
         })
        .luego<Tsel_crt>([](Tsel_crt* s) {
            cabe(s);
            s->Lista->setCurrentItem(s->Lista->topLevelItem(0));
            s->ok->click();
        })
        .luego<TFrm_Crt>([](TFrm_Crt* f) {
            EXPECT_FALSE(f->alta);
            EXPECT_EQ(f->numero->text(), "A-1");
            f->reject();
        })
        .luego<Tfrmelimino_crt>([](Tfrmelimino_crt* f) {
            cabe(f);
            f->reject();
        })
        .luego<Tfrm_saldar_crts>([](Tfrm_saldar_crts* f) {
            cabe(f);
            f->reject();
        })
        .luego<TfrmListadoCrts>([](TfrmListadoCrts* f) {
            cabe(f);
            f->reject();
        })
        .luego<Tsel_crt>([](Tsel_crt* s) {
            s->Lista->setCurrentItem(s->Lista->topLevelItem(0));
            s->ok->click();
        })
        .luego<TfrmCrtImagenes>([cod](TfrmCrtImagenes* f) {
            cabe(f);
            EXPECT_EQ(f->codCrt, cod);
            EXPECT_EQ(f->txtCrt->text(), "A-1");
            f->reject();
        });
    for (const char* a : {"nuevo_crt", "modificar_crt", "eliminar_crt", "saldar_crt", "listadocrt", "crt_imagenes"})
        ejecuto(a);
    // Catches an action that opened nothing, which would leave its step waiting.
    EXPECT_TRUE(pasos.terminados());
}

TEST_P(AccionesCrt, EditorDesdeElTeclado)
{
    gl_crt->inicializo();
    TFrm_Crt f;
    f.show();
    // focusWidget() gives a widget only while its window is active, and the keys below go to
    // whatever has the focus.
    QApplication::setActiveWindow(&f);
    f.numero->setFocus();
    // Tab walks the head in reading order; Ctrl+Tab changes page; Escape cancels, a closed
    // combo box's Escape included.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.empresa);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(f.paginas->currentIndex(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(f.paginas->currentIndex(), 0);
    // Fatal, because the Escape below must reach the combo box to prove that a closed one lets it
    // through to the dialog.
    ASSERT_EQ(QApplication::focusWidget(), f.empresa);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    // Rejected is also the result a dialog starts with, so it is the hidden window that shows
    // Escape was handled.
    EXPECT_FALSE(f.isVisible());
    f.show();
    QApplication::setActiveWindow(&f);
    f.numero->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_FALSE(f.isVisible());
}

INSTANCIO_MOTORES(AccionesCrt);

}  // namespace
