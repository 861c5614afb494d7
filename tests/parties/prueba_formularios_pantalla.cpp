// Every parties and fleet form, filled with the longest values its columns allow, fits a
// 1366 x 768 screen less its panel (1366 x 728) and shows its title and captions whole.
#include "formularios_partes.h"

#include "widgets/apariencia_programa.h"
#include "parties/forms/formlistadocamiones.h"
#include "parties/forms/formlistadochoferes.h"
#include "parties/forms/formlistadosemis.h"
#include "parties/forms/formselrep.h"
#include "parties/forms/frm_numeraciones.h"
#include "parties/forms/frmempresas.h"
#include "parties/forms/frmrepresentante.h"
#include "parties/forms/frmcliente.h"
#include "parties/forms/frmchofer.h"
#include "parties/forms/frmsemi.h"
#include "parties/forms/prop.h"
#include "parties/forms/frmcamion.h"

#include <QLabel>

#include <functional>
#include <memory>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

constexpr int kAnchoPantalla = 1366;
// The 40 pixels of the panel are already off the height, 768 - 40 = 728, so a form's size is
// compared with these two limits as it comes.
constexpr int kAltoPantalla = 728;

// Adds nothing to the base fixture. It gives these tests a suite name of their own, which TEST_P
// and INSTANCIO_MOTORES must both use.
class FormulariosEnPantalla : public PruebaFormulariosPartes {};

// The widest text a name column of 240 characters can hold.
QString nombre_largo(QChar letra) { return QString(240, letra); }

// Measures one form and reports with EXPECT, not ASSERT, so a single run lists all the captions
// cut in it; nombre goes into each message because the same checks run for many forms. The caller
// keeps ownership of the dialog.
void reviso_formulario(QDialog& f, const char* nombre)
{
    // Widgets get their final geometry from the layout once they are shown, and part of that work
    // waits in the event queue. Measuring before processEvents could read sizes that the layout
    // has not yet settled.
    f.show();
    QApplication::processEvents();
    const QSize tam = f.size();
    EXPECT_LE(tam.width(), kAnchoPantalla) << nombre;
    EXPECT_LE(tam.height(), kAltoPantalla) << nombre;
    EXPECT_GE(tam.width(), ancho_para_titulo(&f)) << nombre << ": title cut";
    for (const QLabel* l : f.findChildren<QLabel*>()) {
        // isVisibleTo leaves out labels hidden on purpose inside the form. A label with word wrap
        // breaks its text over several lines, so the width of the text on one line says nothing
        // about whether it is cut.
        if (!l->isVisibleTo(&f) || l->wordWrap() || l->text().isEmpty())
            continue;
        EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << nombre << ": \""
                                                                            << l->text().toStdString() << "\" cut";
    }
    // A check box shows its caption whole, inside the form.
    for (const QCheckBox* c : f.findChildren<QCheckBox*>()) {
        if (!c->isVisibleTo(&f))
            continue;
        // The size hint counts the box and its spacing as well as the caption, so the width of the
        // text alone would be too low a limit.
        EXPECT_GE(c->width(), c->sizeHint().width()) << nombre << ": \"" << c->text().toStdString() << "\" cut";
        // A widget's position is relative to its parent, so it is mapped to the form first. A box
        // at (10, 20) in a group at (300, 100) is tested at (310, 120).
        EXPECT_TRUE(f.rect().contains(QRect(c->mapTo(&f, QPoint()), c->size())))
            << nombre << ": \"" << c->text().toStdString() << "\" outside the form";
    }
    for (const QComboBox* c : f.findChildren<QComboBox*>()) {
        if (!c->isVisibleTo(&f))
            continue;
        // Half the screen is 683 pixels. A combo that grew with a 240 character name would go far
        // past it.
        EXPECT_LE(c->width(), kAnchoPantalla / 2) << nombre << ": " << c->objectName().toStdString();
        // With no row chosen the index is -1 and there is no text to compare. Otherwise the tool
        // tip must give the whole name, since the combo may be too narrow to show it.
        if (c->currentIndex() >= 0) {
            EXPECT_EQ(c->toolTip(), c->currentText()) << nombre << ": " << c->objectName().toStdString();
        }
    }
    if (qEnvironmentVariableIsSet("DRAVOLT_CAPTURAS"))
        f.grab().save(qEnvironmentVariable("DRAVOLT_CAPTURAS") + QStringLiteral("/") + QString::fromUtf8(nombre)
                      + QStringLiteral(".png"));
}

}  // namespace

TEST_P(FormulariosEnPantalla, CadaFormularioCabeConLosTextosMasLargos)
{
    ajusto_formularios(*qApp);
    // W and M are among the widest letters of a proportional font. The owner's code is kept
    // because the trailer and the truck below are both stored under that owner.
    const int dueno = propietario(nombre_largo(QLatin1Char('W')));
    chofer_(nombre_largo(QLatin1Char('M')));
    semi(QStringLiteral("WWWWWWWWWW"), dueno);
    camion(QStringLiteral("MMMMMMMMMM"), dueno);

    // Each case holds a function that builds the form, not the form itself, so nothing is
    // constructed until the loop reaches it.
    struct Caso {
        const char* nombre;
        std::function<std::unique_ptr<QDialog>()> creo;
    };
    const Caso casos[] = {
        {"frmcamion",
         [&] {
             gl_camiones->inicializo();
             auto f = std::make_unique<Tfrmcamion>();
             // Selecting the 240 letter names puts the combos in their widest state before the
             // form is measured.
             elijo(f->propietarios, nombre_largo(QLatin1Char('W')));
             elijo(f->chofer, nombre_largo(QLatin1Char('M')));
             return std::unique_ptr<QDialog>(std::move(f));
         }},
        {"frmSemi",
         [&] {
             gl_semis->inicializo();
             auto f = std::make_unique<TfrmSemi>();
             elijo(f->cmbpropietarios, nombre_largo(QLatin1Char('W')));
             return std::unique_ptr<QDialog>(std::move(f));
         }},
        {"prop", [] { return std::unique_ptr<QDialog>(std::make_unique<Tprop>()); }},
        {"frmChofer", [] { return std::unique_ptr<QDialog>(std::make_unique<TfrmChofer>()); }},
        {"frmcliente", [] { return std::unique_ptr<QDialog>(std::make_unique<Tfrmcliente>()); }},
        {"frmEmpresas", [] { return std::unique_ptr<QDialog>(std::make_unique<TfrmEmpresas>()); }},
        {"frmRepresentante", [] { return std::unique_ptr<QDialog>(std::make_unique<TfrmRepresentante>()); }},
        {"FormSelRep", [] { return std::unique_ptr<QDialog>(std::make_unique<TFormSelRep>()); }},
        {"frm_numeraciones", [] { return std::unique_ptr<QDialog>(std::make_unique<Tfrm_numeraciones>()); }},
        {"frmListadoCamiones",
         [] {
             auto f = std::make_unique<TfrmListadoCamiones>();
             // The button is pressed before the form is returned, so the check measures the form
             // as the press leaves it.
             pulso(f->Button1);
             return std::unique_ptr<QDialog>(std::move(f));
         }},
        {"frmListadoSemis", [] { return std::unique_ptr<QDialog>(std::make_unique<TfrmListadoSemis>()); }},
        {"frmListadoChoferes", [] { return std::unique_ptr<QDialog>(std::make_unique<TfrmListadoChoferes>()); }},
    };
    for (const Caso& c : casos) {
        // The pointer dies at the end of each turn, so a form is destroyed before the next one is
        // built.
        std::unique_ptr<QDialog> f = c.creo();
        reviso_formulario(*f, c.nombre);
    }
}

INSTANCIO_MOTORES(FormulariosEnPantalla);
