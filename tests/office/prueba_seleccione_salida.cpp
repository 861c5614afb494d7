// The "Seleccione Salida" dialog, driven offscreen, alone and as the choice of a new
// spreadsheet when both programs are installed.
#include "base/ajustes.h"
#include "entorno_prueba.h"
#include "widgets/formselectsalidaplanilla.h"
#include "spreadsheets/planillacalculo.h"
#include "support/grabador_mensajes.h"
#include "support/qt_gtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Checks the dialog that lets the user pick a spreadsheet program, first on its own and then as
// the choice made while a TCeldas is built. The standalone tests fill the combo, press OK and read
// back the state and the stored choice. In the last test the answer is queued before the
// spreadsheet is constructed, because the dialog is modal and holds the constructor until it
// closes. The choice stored by one step decides whether the next one asks again.
int indice_de(const QComboBox* c, const QString& texto)
{
    return c->findText(texto);
}

// Answers the dialog that is about to open: picks `programa` (by its name), ticks "always"
// when asked, and presses OK.
void respondo_dialogo(const QString& programa, bool siempre)
{
    // The zero timer fires only once an event loop runs, which here is the dialog's own modal
    // loop, so this must be called before the code that opens it. The captures are by value
    // because the function has returned by then.
    QTimer::singleShot(0, [programa, siempre] {
        auto* f = qobject_cast<TfrmSelectSalidaPlanilla*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        f->cboProgramas->setCurrentIndex(indice_de(f->cboProgramas, programa));
        f->chkSiempre->setChecked(siempre);
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    });
}

}  // namespace

TEST(SeleccioneSalida, NombresTextosYListaOrdenada)
{
    TfrmSelectSalidaPlanilla f;
    // OpenOffice goes in first on purpose, so that sorting by name changes the order and the row
    // differs from the place in the list.
    f.CargoComboxLista({"1=OpenOffice", "0=Microsoft Excel"});
    EXPECT_EQ(f.objectName(), "frmSelectSalidaPlanilla");
    EXPECT_EQ(f.windowTitle(), "Seleccione Salida");
    EXPECT_FALSE(f.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(f.findChild<QLabel*>("Label1")->text(), "Se han detectado más de un programa para el manejo de planillas.");
    EXPECT_EQ(f.findChild<QLabel*>("Label2")->text(), "Seleccione el Deseado:");
    EXPECT_EQ(f.findChild<QCheckBox*>("chkSiempre")->text(), "Usar el seleccionado siempre.");
    QComboBox* c = f.findChild<QComboBox*>("cboProgramas");
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->isEditable());
    ASSERT_EQ(c->count(), 2);
    EXPECT_EQ(c->itemText(0), "Microsoft Excel");      // sorted by name
    EXPECT_EQ(c->itemText(1), "OpenOffice");
    EXPECT_EQ(c->itemData(0).toInt(), 1);               // each carries its place in the list
    EXPECT_EQ(c->itemData(1).toInt(), 0);
    EXPECT_EQ(c->currentIndex(), -1);
    EXPECT_EQ(f.programa_elegido(), -1);
    c->setCurrentIndex(1);
    // Row 1 is OpenOffice, whose place in the list is 0 and whose key is 1, so the value returned
    // is not the place stored as item data.
    EXPECT_EQ(f.programa_elegido(), 1);
}

TEST(SeleccioneSalida, SinProgramaElegidoAvisaYSigueAbierto)
{
    ProgramasDePrueba programas;
    GrabadorMensajes mensajes;
    TfrmSelectSalidaPlanilla f;
    f.CargoComboxLista(kProgramasPlanilla);
    f.show();
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(mensajes.textos(TipoMensaje::Informacion), std::vector<QString>{"Debe seleccionar un programa"});
    EXPECT_TRUE(f.isVisible());
    // A QDialog starts with result 0, so this shows that the refused OK did not finish the dialog.
    EXPECT_EQ(f.result(), 0);
    QTest::keyClick(&f, Qt::Key_Escape);               // no way out but OK
    EXPECT_TRUE(f.isVisible());
    f.cboProgramas->setCurrentIndex(0);
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(tipo_guardado().isEmpty());             // not ticked: nothing stored
}

TEST(SeleccioneSalida, SiempreGuardaLaClaveDelElegido)
{
    struct Caso { const char* programa; const char* guardado; };
    // Both programs are tried so that a fixed value could not pass: OpenOffice must store "1" and
    // Microsoft Excel "0".
    for (const Caso c : {Caso{"OpenOffice", "1"}, Caso{"Microsoft Excel", "0"}}) {
        ProgramasDePrueba programas;
        TfrmSelectSalidaPlanilla f;
        f.CargoComboxLista(kProgramasPlanilla);
        f.show();
        f.cboProgramas->setCurrentIndex(indice_de(f.cboProgramas, c.programa));
        f.chkSiempre->setChecked(true);
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        EXPECT_EQ(tipo_guardado(), c.guardado) << c.programa;
    }
}

TEST(SeleccioneSalida, ConAmbosProgramasPreguntaHastaQueSeEligeSiempre)
{
    ProgramasDePrueba programas(true, true);
    // The dialog itself is the choice, as in the program.
    EntornoPlanilla dialogo;
    dialogo.elijo = elijo_programa_planilla;
    // The environment outlives this test, so the previous one is kept and put back at the end.
    const EntornoPlanilla previo = instalo_entorno_planilla(dialogo);
    // "2" matches neither key, 0 nor 1, so the question has to be asked. It also serves as a
    // marker: finding it intact later proves that an unticked choice stored nothing.
    grabo_registro_cfg(QStringLiteral("PLANILLA"), QStringLiteral("TIPO"), QStringLiteral("2"));   // no such program

    respondo_dialogo(QStringLiteral("OpenOffice"), false);
    {
        TCeldas primera;
        EXPECT_EQ(primera.Tipo, 1);
    }
    EXPECT_EQ(tipo_guardado(), "2");                      // chosen for this spreadsheet only

    respondo_dialogo(QStringLiteral("OpenOffice"), true);
    {
        TCeldas segunda;
        EXPECT_EQ(segunda.Tipo, 1);
    }
    EXPECT_EQ(tipo_guardado(), "1");
    // One detection for each of the two spreadsheets that had to ask; the third must leave the
    // count at 2.
    EXPECT_EQ(programas.detecciones, 2);

    {
        TCeldas tercera;                                  // remembered: no detection, no question
        EXPECT_EQ(tercera.Tipo, 1);
    }
    EXPECT_EQ(programas.detecciones, 2);
    instalo_entorno_planilla(previo);
}
